// Logins to iSCSI targets and logouts of sessions, as the host, the iSCSI
// device and the iSCSI target contexts give them: the login options, the
// portal record and authentication kind they make, the HBA named by its MAC
// address, the session named by its identifier, and the model's login and
// logout with what follows a success.
#ifndef VTDM_CLI_COMMANDS_ISCSI_LOGIN_H
#define VTDM_CLI_COMMANDS_ISCSI_LOGIN_H

#include <cstdint>

#include "BaseCategoryItem.h"
#include "CmdProcessor.h"
#include "StorageRecords.h"

class DataObject;
class Host;
class iSCSI;

namespace iscsi_login {

// What a login or logout command names; a value not given stays empty.
struct Options {
  TslyStringT<char> host, mac, target, address, port, chapName, chapSecret, initiatorChapName,
      initiatorChapSecret, iface, session;
  bool persistent = false, headerDigest = false, dataDigest = false, mpio = false, mutual = false,
       iser = false;
  ~Options();  // the secrets are wiped
};

// How a value option walks the words. kSkipValue: it takes the next word
// (none when it is the last) and the walk goes on after it. kRevisitValue
// (the iSCSI device context): it counts only when a word follows, takes it,
// and the walk visits that word as well.
enum class Walk { kSkipValue, kRevisitValue };
void ParseOptions(const CmdArgs& args, Walk walk, Options& out);

// The login's portal: IPv4, else IPv6 (no family for neither), with the
// port ("-n" as a decimal number, 3260 when not given).
IpAddrRecord PortalRecord(const Options& options);
// 0 none; with CHAP name and secret both given 1, or 2 with "-mu".
uint8_t AuthKind(const Options& options);

// The first HBA of the host whose MAC text equals mac ignoring case; null
// for none.
iSCSI* HbaOfMac(Host* host, const TslyStringT<char>& mac);
// Whether the HBA's PCI function offers iSCSI management.
bool ManagementSupported(DataObject* hba);
// The first session of the HBA whose identifier equals id ignoring case and
// whose record can be read.
bool FindSession(iSCSI* hba, const TslyStringT<char>& id, IscsiSessionInfo& out);

// Logs out of the first session of the host's HBAs whose identifier is id:
// 0 with the HBA and the session's record; "Cannot find the session." and
// 1058, 1002 when the HBA's function offers no iSCSI management, "Failed to
// logout." and 1058.
int LogoutOfHost(Host* host, const TslyStringT<char>& id, iSCSI*& owner, IscsiSessionInfo& session);

// The model's login of the HBA to the target with the options: 0, or
// "Failed to login the Target." and 1058.
int LoginCall(iSCSI* hba, const TslyStringT<char>& target, const Options& options);
// After a login or logout: the host's targets listed anew and the target of
// the name read again.
void RefreshTarget(DataObject* hba, Host* host, const TslyStringT<char>& target);


}  // namespace iscsi_login

// The iSCSI target context's login, logout and persistency removal: the
// selection is the target, the HBA is named by its MAC and the host by name.
class IscsiTargetMgmt : public BaseCategoryItem {
 public:
  explicit IscsiTargetMgmt(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override { return true; }

  int Login(const CmdArgs& args);
  int Logout(const CmdArgs& args);
  int RemovePersistentTarget(const CmdArgs& args);
  // 0 and the item of the current target list whose target has the name
  // (ignoring case); 1058 when none has.
  int FindTargetItemByName(const TslyStringT<char>& name, TargetItem& out);

 private:
  // The selection moved to the rebuilt item of the same target.
  void Reselect();
};

#endif
