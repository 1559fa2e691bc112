// A port's DCBX configuration (shown, saved to and restored from an XML file
// whose root is "DcbxConfiguration", or changed one parameter at a time) and
// its function-level reset (FLR) setting.
#ifndef VTDM_CLI_DISPLAY_PORT_CFG_DCBX_CXT_INFO_H
#define VTDM_CLI_DISPLAY_PORT_CFG_DCBX_CXT_INFO_H

#include <cstdint>

#include "BaseCategoryItem.h"
#include "ModelRecords.h"
#include "TslyString.h"

// The application entries of a configuration are found by their AppId.
constexpr uint32_t kDcbxFcoeAppId = 0x8906;  // the FCoE EtherType
constexpr uint32_t kDcbxIscsiAppId = 3260;   // the iSCSI TCP port

// The priority of the first valid entry with the AppId, else -1.
int32_t GetAppPriority(const DcbxConfig& cfg, uint32_t appId);
// Sets Valid and the priority of the first entry with the AppId, valid or
// not; nothing when no entry has it. An entry keeps its priority as a bit
// mask (bit p for priority p), as the host's records carry it.
void SetAppPriority(DcbxConfig& cfg, uint32_t appId, int32_t priority);
// Prints every rule the configuration breaks; true when it breaks none.
bool ValidateDcbxCfg(const DcbxConfig& cfg);

class PhysicalPortCfgDcbxCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
  // "all" prints every row, an element name that row alone.
  bool ShowDcbx(const TslyStringT<char>& key);
  bool SaveDcbxFile(const TslyStringT<char>& path);
  bool RestoreDcbxFile(const TslyStringT<char>& path);
  // "name=value": changes one value and writes the configuration.
  bool SetDcbxParameter(const TslyStringT<char>& text);
};

class PhysicalPortCfgFlrCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
  // "enabled" or "disabled"; a command status.
  int SetFlr(const TslyStringT<char>& word);
};

#endif
