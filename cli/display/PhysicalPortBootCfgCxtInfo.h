// The pre-boot configurations of one physical port (the option ROM's, called
// RBX, iSCSI boot and FCoE boot): shown on the console, saved to XML files
// and restored from them. A restore starts from the port's configuration in
// force; the first refused value stops it and nothing is written, and it
// leaves the status its command ends with (RestoreStatus).
#ifndef VTDM_CLI_DISPLAY_PHYSICAL_PORT_BOOT_CFG_CXT_INFO_H
#define VTDM_CLI_DISPLAY_PHYSICAL_PORT_BOOT_CFG_CXT_INFO_H

#include "BaseCategoryItem.h"
#include "TslyString.h"

#include <cstdint>

class PhysicalPort;

class PhysicalPortBootCfgCxtInfo : public BaseCategoryItem {
 public:
  // The kinds of ShowBootCfg.
  enum BootKind { kIscsi = 0, kFcoe = 1, kRbx = 2, kAllKinds = 3 };

  explicit PhysicalPortBootCfgCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  // The filter is "all", "General", "Initiator", "Target" or "Mpio".
  bool ShowBootCfg(const TslyStringT<char>& filter, int kind);
  bool SaveRbxBootCfg(const TslyStringT<char>& path);
  bool RestoreRbxBootCfg(const TslyStringT<char>& path);
  bool SaveIscsiBootCfg(const TslyStringT<char>& path);
  bool RestoreIscsiBootCfg(const TslyStringT<char>& path);
  bool SaveFcoeBootCfg(const TslyStringT<char>& path);
  bool RestoreFcoeBootCfg(const TslyStringT<char>& path);
  // The status of the last restore: 0 when the port took the file, 16 for a
  // port without that kind of boot configuration, the port's status when it
  // refused the commit, kCliOperationFailed for a file refused before the
  // commit (its message printed already, if any).
  int RestoreStatus() const { return m_restoreStatus; }
  // The text of an option-ROM link speed code on this port.
  static TslyStringT<char> GetLinkSpeedText(uint32_t code, PhysicalPort* port);
  // The text of the port's extended-speed parameter; "UNKNOWN" for a port
  // without BriskAN or without the parameter.
  static TslyStringT<char> GetExtendedSpeedText(PhysicalPort* port);

 private:
  int m_restoreStatus = 0;
};

#endif
