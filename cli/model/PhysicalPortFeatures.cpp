// What a port offers: the feature tests that displays and commands ask
// before they show or change something.
#include "PhysicalPortImp.h"

#include "Function.h"
#include "PhysicalAdapter.h"
#include "CliDebugLog.h"
#include "Utility.h"
#include "VendorIds.h"

#include <cstring>

bool PhysicalPortImp::IsThisFeatureSupported(uint32_t code) {
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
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
    return GetRBXBootCfg(rbx) == 0 && rbx.Valid != 0;
  }
  if (code == kFeatureIscsiBoot) return IscsiBootOffered();
  if (code == kFeatureFcoeBoot) return FcoeBootOffered();
  // Every other code the port asks of its adapter.
  if (GetParentAdapter() == nullptr) return false;
  return gUtil.IsFeatureSupported(code, mAdapterEntry, mFuncInfo, system);
}

// Whether the adapter's partitioning configuration in force keeps FCoE off.
bool PhysicalPortImp::FcoePrevented(PhysicalAdapter* adapter) {
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  uint32_t partStatus = 0, nivStatus = 0;
  return adapter->GetActiveMFCfg(cfg, partStatus, nivStatus) && cfg.prevent_fcoe != 0;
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
    memset(&cfg, 0, sizeof cfg);
    cfg.version = kZr4PartCfgVersion;
    adapter->GetK8YXXNicPartCfg(cfg);
    if (cfg.flags != 0) {
      // Every function entry from the port's own onwards counts.
      for (uint32_t i = mPortRecord.PortNumber; i < 16; ++i)
        if ((cfg.func[i].func_cap & 0x4) != 0) return true;
      return false;
    }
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
  if (FcoePrevented(adapter)) {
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

bool PhysicalPortImp::IsSpeedLockedMedia() {
  if (mFuncInfo.Version == 0 || mPortRecord.Version == 0) return false;
  if ((IsZr3Adapter() || IsZr4Adapter()) && (mFuncInfo.port_default_cfg & 0x2000000) != 0) return true;
  const uint32_t phy = (mPortRecord.ext_phy_config & 0xFF00) >> 8;
  return phy == 0x09 || phy == 0x0F || phy == 0xFF;
}

bool PhysicalPortImp::HasSpeedMediaOverride() {
  if (mAdapterEntry.Version == 0 || mPortRecord.Version == 0 || mAdapterEntry.AdapterType != 5) return false;
  const uint32_t phy = (mPortRecord.ext_phy_config2 & 0xFF00) >> 8;
  return phy != 0x00 && phy != 0xFF;
}

// Which option-ROM link speed codes may be set: on a Zr4 port by the
// adapter's speeds, elsewhere by whether the PHY runs at a fixed speed.
bool PhysicalPortImp::IsBootLinkSpeedSupported(uint32_t code) {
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
  const bool fixed = IsSpeedLockedMedia() && !HasSpeedMediaOverride();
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
