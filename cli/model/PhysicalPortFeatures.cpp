// What a port offers: the feature tests that displays and commands ask
// before they show or change something.
#include "PhysicalPortImp.h"

#include "Function.h"
#include "PhysicalAdapter.h"
#include "CliDebugLog.h"
#include "Utility.h"
#include "VendorIds.h"

#include <cstring>

// Decides which features, boot protocols and option-ROM link speeds a port offers, largely from
// the cached adapter, function and port records. IsThisFeatureSupported first wants all three
// records read (a Version of 0 marks one that was not) and an adapter type of 4, 5 or 6. The boot
// codes are then settled by the port's own boot configurations, other codes by the parent adapter,
// and FCoE must also pass the adapter's prevention flag. The PHY tests read the second byte of the
// PHY configuration words, and IsBootLinkSpeedSupported builds on them for ports that are not Zr4.
bool PhysicalPortImp::IsThisFeatureSupported(uint32_t code) {
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  // A failed read is only remembered here, because the EEE branch alone depends on the OS data.
  const bool systemRead = GetSystemInfo(system) == 0;
  if (mFuncInfo.Version == 0 || mPortRecord.Version == 0 || mAdapterEntry.Version == 0) return false;
  const uint32_t type = mAdapterEntry.AdapterType;
  if (type != 4 && type != 5 && type != 6) return false;
  if (code == kFeatureEee) {
    // The EEE record is not offered on this platform, so no port qualifies.
    if (!systemRead || system.OSType != 0) return false;
    if (system.Version1 == 5 && system.Version2 == 2 && system.PlatformId == 2) return false;
    return GetEEEInfo(nullptr) == 0;
  }
  if (code == kFeatureRbxBoot) {
    RbxBootCfgRecord rbx;
    // A successful read is not enough, since the record carries a valid word of its own.
    return GetRBXBootCfg(rbx) == 0 && rbx.Valid != 0;
  }
  if (code == kFeatureIscsiBoot) return IscsiBootOffered();
  if (code == kFeatureFcoeBoot) return FcoeBootOffered();
  // Every other code is the adapter's verdict, and FCoE stays off where
  // the adapter's configuration in force prevents it.
  auto* adapter = static_cast<PhysicalAdapter*>(GetParentAdapter());
  if (adapter == nullptr || !adapter->IsThisFeatureSupported(code)) return false;
  if (code == kFeatureFcoe) {
    bool prevented = false;
    // Only a flag that was read and is set turns FCoE off. When the flag cannot be read, the
    // adapter's verdict above stands.
    if (GetPreventFcoeFlag(prevented) == kModelOk && prevented) return false;
  }
  return true;
}

// Without a PhysicalAdapter as parent, out is left untouched, so callers must check the status
// before they look at the flag.
uint32_t PhysicalPortImp::GetPreventFcoeFlag(bool& out) {
  auto* adapter = dynamic_cast<PhysicalAdapter*>(GetParent());
  if (adapter == nullptr) return kModelNoAnswer;
  return adapter->IsFCoEPrevented(out);
}

// Zero stands both for no flags and for no answer. The function number is range-checked while
// still signed; a -1 cast first would become 4294967295.
uint32_t PhysicalPortImp::GetFunctionPartitionFlags(DataObject* function) {
  if (mPortRecord.Version == 0 || mPortRecord.PortNumber >= 4 || function == nullptr) return 0;
  const int32_t number = static_cast<Function*>(function)->GetFunctionNumber();
  if (number < 0 || number >= 8) return 0;
  auto* adapter = dynamic_cast<PhysicalAdapter*>(GetParent());
  return adapter == nullptr ? 0 : adapter->GetFunctionProtocolFlags(static_cast<uint32_t>(number));
}

// Each subsystem pair has to match as a whole: 0x00CF counts only under kVendorPartnerC and 0xE4F8
// only under kVendorVeltrin.
bool PhysicalPortImp::IsOemPciIdSet1() {
  return mAdapterEntry.VendorID == vtdm::kVendorVeltrin && mAdapterEntry.DeviceID == 0x1656 &&
         ((mAdapterEntry.SubsystemVendorID == vtdm::kVendorPartnerC && mAdapterEntry.SubsystemID == 0x00CF) ||
          (mAdapterEntry.SubsystemVendorID == vtdm::kVendorVeltrin && mAdapterEntry.SubsystemID == 0xE4F8));
}

bool PhysicalPortImp::IsOemPciIdSet2() {
  if (mAdapterEntry.VendorID == vtdm::kVendorVeltrin && mAdapterEntry.DeviceID == 0x1634) return true;
  static const uint32_t kDevices[] = {0x1664, 0x1666, 0x165C, 0x165E, 0x1636, 0x1637,
                                      0x1638, 0x1639, 0x1630, 0x8270, 0x8A70};
  for (uint32_t device : kDevices)
    if (mAdapterEntry.DeviceID == device) return true;
  return false;
}

// Ports 2 and 3 of two Ardent boards offer no iSCSI or FCoE boot.
bool PhysicalPortImp::ArdentUpperPort() {
  auto* adapter = dynamic_cast<PhysicalAdapter*>(GetParentAdapter());
  if (adapter == nullptr || !gUtil.IsArdentAdapter(mAdapterEntry)) return false;
  PhysicalAdapterInfo info;
  if (adapter->GetAdapterInfo(info) != 0) return false;
  return info.vendorId == vtdm::kVendorVeltrin && info.subVendorId == vtdm::kVendorPartnerC &&
         (info.deviceId == 0x00EC || info.deviceId == 0x22ED) && mPortRecord.PortNumber >= 2;
}

bool PhysicalPortImp::IscsiBootOffered() {
  auto* adapter = dynamic_cast<PhysicalAdapter*>(GetParent());
  if (adapter == nullptr) return false;
  if (adapter->IsZr4Adapter()) {
    MultiFunctionCfgForZr4 cfg;
    // Zeroing covers a call that fills in nothing: flags and the default capabilities stay 0, and
    // iSCSI boot is refused.
    memset(&cfg, 0, sizeof cfg);
    cfg.version = kZr4PartCfgVersion;
    adapter->GetK8YXXNicPartCfg(cfg);
    // With flags set the function entries alone decide and the boot configuration is not read.
    // Port 2 looks at entries 2 to 15; a port number of 16 or more looks at none and is refused.
    if (cfg.flags != 0) {
      // Every function entry from the port's own onwards counts.
      for (uint32_t i = mPortRecord.PortNumber; i < 16; ++i)
        if ((cfg.func[i].func_cap & 0x4) != 0) return true;
      return false;
    }
    // With flags clear, bit 0x4 of the default capabilities is only a first hurdle; the boot
    // configuration below must be valid too.
    if ((cfg.default_mode_dev_caps & 0x4) == 0) return false;
  } else if (ArdentUpperPort()) {
    return false;
  }
  ISCSI_BOOT_CFG_INFO boot;
  return GetISCSIBootCfg(boot) == 0 && boot.Valid != 0;
}

bool PhysicalPortImp::FcoeBootOffered() {
  auto* adapter = dynamic_cast<PhysicalAdapter*>(GetParent());
  if (adapter == nullptr) return false;
  if (!adapter->IsZr2OrLaterAdapter() && mAdapterEntry.AdapterType != 6) {
    TslyDebugPelorCli::Print(kCliLogInfo, "IsThisFeatureSupported() Adapter check failure.\n");
    return false;
  }
  bool prevented = false;
  if (GetPreventFcoeFlag(prevented) == kModelOk && prevented) {
    TslyDebugPelorCli::Print(kCliLogInfo, "IsThisFeatureSupported() GetPreventFcoeFlag returned false.\n");
    return false;
  }
  if (ArdentUpperPort()) return false;
  FCOE_BOOT_CFG_INFO boot;
  if (GetFCOEBootCfg(boot) != 0) {
    TslyDebugPelorCli::Print(kCliLogInfo, "IsThisFeatureSupported() GetFCOEBootCfg() returned failure.\n");
    return false;
  }
  if (boot.Valid != 0) return true;
  TslyDebugPelorCli::Print(kCliLogInfo, "IsThisFeatureSupported() !cfg.valid.\n");
  return false;
}

bool PhysicalPortImp::HasFixedSpeedPhy() {
  if (mFuncInfo.Version == 0 || mPortRecord.Version == 0) return false;
  // On Zr3 and Zr4 adapters bit 25 settles the matter when set. When it is clear, the PHY type
  // below still decides.
  if ((IsZr3Adapter() || IsZr4Adapter()) && (mFuncInfo.port_default_cfg & 0x2000000) != 0) return true;
  // The PHY type is the second byte: 0x00000F00 gives 0x0F and counts as fixed speed, 0x00000300
  // gives 0x03 and does not.
  const uint32_t phy = (mPortRecord.ext_phy_config & 0xFF00) >> 8;
  return phy == 0x09 || phy == 0x0F || phy == 0xFF;
}

// Only adapter type 5 can have a second PHY, and both 0x00 and 0xFF in its type byte mean that
// there is none.
bool PhysicalPortImp::HasSecondPhyConfig() {
  if (mAdapterEntry.Version == 0 || mPortRecord.Version == 0 || mAdapterEntry.AdapterType != 5) return false;
  const uint32_t phy = (mPortRecord.ext_phy_config2 & 0xFF00) >> 8;
  return phy != 0x00 && phy != 0xFF;
}

// Not the plain opposite of HasSecondPhyConfig: when either record is unread, both answer false.
bool PhysicalPortImp::HasSinglePhyConfig() {
  return mAdapterEntry.Version != 0 && mPortRecord.Version != 0 && !HasSecondPhyConfig();
}

// Which option-ROM link speed codes may be set: on a Zr4 port by the
// adapter's speeds, elsewhere by whether the PHY runs at a fixed speed.
bool PhysicalPortImp::IsBootLinkSpeedSupported(uint32_t code) {
  // A LinkSetting of 0x00010022 leaves 0x22. On a Zr4 port that allows code 12, and code 8 unless
  // the port is 1G only, but not 6, 10, 11 or 13.
  const uint32_t bits = mAdapterEntry.LinkSetting & 0xFFFF;
  if (IsZr4Adapter()) {
    switch (code) {
      // Media of types 1, 9 and 10 auto-negotiate; the other media's
      // boards answer the same.
      case 0: return true;
      case 6: return !gUtil.GAMAPI_Is_Block1GSupportAdapter(mAdapterEntry) && (bits & 0x1) != 0;
      case 8: return !Is1GOnly() && (bits & 0x2) != 0;
      case 10: return (bits & 0x8) != 0;
      case 11: return (bits & 0x10) != 0;
      case 12: return (bits & 0x20) != 0;
      case 13: return (bits & 0x40) != 0;
      default: return false;
    }
  }
  // A second PHY configuration cancels the fixed speed, which turns the answers below around: code
  // 0 needs a port without a fixed speed, codes 6, 8 and 9 need one with it.
  const bool fixed = HasFixedSpeedPhy() && !HasSecondPhyConfig();
  const bool fixedBoard = gUtil.IsHaldenAdapter(mAdapterEntry) || gUtil.GAMAPI_IsZr3CorrinAdapter(mAdapterEntry);
  switch (code) {
    case 0: return !fixed;
    case 6: return fixed && (fixedBoard || (gUtil.IsArdentAdapter(mAdapterEntry) && (bits & 0x1) != 0));
    // Every fixed-speed PHY boots at 10G.
    case 8: return fixed;
    case 9: return fixed && gUtil.IsArdentAdapter(mAdapterEntry) && (bits & 0x4) != 0;
    default: return false;
  }
}
