// The remembered hosts: written to "PelorPersist.dat" at exit, read back and
// reconnected at start-up. The shell hands in its connection routine (the one
// that shows progress dots); without one a host is connected directly.
#ifndef VTDM_CLI_MODEL_PERSISTEDHOSTS_H
#define VTDM_CLI_MODEL_PERSISTEDHOSTS_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

class CmdSettingsObj;
class DataObject;
struct _xmlDoc;
struct _xmlNode;
struct _xmlTextWriter;

typedef uint32_t (*ConnectHostWithProgressFn)(CmdSettingsObj* profile);
void SetConnectHostWithProgress(ConnectHostWithProgressFn connect);

uint32_t SavePersitHost(const TslyStringT<char>& filter);
uint32_t LoadPersistedHostsDoc(_xmlDoc** doc);
uint32_t MergePersistedHosts(const std::vector<DataObject*>& hosts, const TslyStringT<char>& filter,
                             _xmlTextWriter* writer);
uint32_t WriteHostSettings(CmdSettingsObj* profile, _xmlTextWriter* writer);
uint32_t WriteTMSettings(CmdSettingsObj* profile, _xmlTextWriter* writer);
// The caller owns the profile handed out.
uint32_t ParseHostSettings(_xmlNode* element, CmdSettingsObj*& profile);
uint32_t ConnectPersistedHost(CmdSettingsObj* profile);

class Dunmar {
 public:
  static uint32_t ReadPersitHost(const TslyStringT<char>& filter);
};

#endif
