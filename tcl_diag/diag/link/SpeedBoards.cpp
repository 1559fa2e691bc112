// Board tables of the Zr4 family, the autonegotiation test and the bandwidth
// scaler of the speed-and-duplex parameter.
#include "SpeedDuplex.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Ethtool.h"
#include "PortParamUtil.h"
#include "VendorIds.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

struct BoardId {
  uint16_t vendor;
  uint16_t device;
  uint16_t subsysVendor;
  uint16_t subsys;
};

constexpr uint16_t kP = vtdm::kVendorPartnerA;
constexpr uint16_t kC = vtdm::kVendorPartnerC;

constexpr BoardId kl_25G_devices[] = {
    {kP, 0x8070, kP, 0x000b}, {kP, 0x8070, kP, 0x000c}, {kP, 0x8070, kP, 0x000d},
    {kP, 0x8070, kP, 0x000f}, {kP, 0x8070, kP, 0x0010}, {kP, 0x8070, kP, 0x0011},
    {kP, 0x8070, kC, 0x021d}, {kP, 0x8070, kC, 0x021f}, {kP, 0x8070, kC, 0x021b},
};
constexpr BoardId kl_50G_devices[] = {{kP, 0x8070, kP, 0x0000}};
constexpr BoardId split4x10_adapter[] = {
    {kP, 0x1666, kP, 0xe4f3}, {kP, 0x1666, kP, 0xe4f4}, {kP, 0x1666, kP, 0xe4f8}};
constexpr BoardId autoneg_off_adapter[] = {{kP, 0x8070, kP, 0x0006}};

// The device id is compared only when withDevice is set.
template <size_t N>
bool Matches(const _ADAPTER_INFO* a, const BoardId (&rows)[N], bool withDevice) {
  if (!FamilyOf(a)->Serves(kFamilyMultiSpeedPorts)) return false;
  for (const BoardId& r : rows) {
    if (a->vendor_id == r.vendor && a->subsystem_vendor_id == r.subsysVendor &&
        a->subsystem_id == r.subsys && (!withDevice || a->device_id == r.device))
      return true;
  }
  return false;
}

void SpeedBoardsLogSset(const char* who, const _ADAPTER_INFO* a, const ethtool_cmd& ecmd) {
  LogMsg(VTMAPI_LOG_INFO,
         "%s: ioctl() %s ETHTOOL_SSET, autoneg = 0x%x, speed = 0x%x, duplex = 0x%x, "
         "advertising = 0x%x, supported = 0x%x\n",
         who, a->service_name, ecmd.autoneg, ethtool_cmd_speed(&ecmd), ecmd.duplex,
         ecmd.advertising, ecmd.supported);
}

}  // namespace

int IsKL_25G_DEVICE(const _ADAPTER_INFO* adapter) { return Matches(adapter, kl_25G_devices, false); }

int IsKL_50G_DEVICE(const _ADAPTER_INFO* adapter) { return Matches(adapter, kl_50G_devices, false); }

int Is4X10SplitAdapter(const _ADAPTER_INFO* adapter) {
  if (!Matches(adapter, split4x10_adapter, true)) return 0;
  LogMsg(VTMAPI_LOG_INFO, "Split Mode 4X10 detected");
  return 1;
}

int IsAutoNegOffAdapter(const _ADAPTER_INFO* adapter) {
  if (!Matches(adapter, autoneg_off_adapter, true)) return 0;
  LogMsg(VTMAPI_LOG_INFO, "AutoNeg Off adapter detected");
  return 1;
}

int IsAutoNegSupported(_ADAPTER_INFO* adapter, uint32_t* supported) {
  LogMsg(VTMAPI_LOG_INFO, "IsAutonegSupported: enter\n");
  if (supported == nullptr) return 5;
  *supported = 0;
  EthtoolLinkInfo info;
  if (GetEthtoolLinkInfo(adapter, &info) == 0) {
    *supported = info.autoneg == 1 ? 1 : 0;
    return 0;
  }
  ethtool_cmd ecmd;
  memset(&ecmd, 0, sizeof ecmd);
  if (EthtoolGetSettingsInfo(adapter, &ecmd) < 0) return 8;
  LogMsg(VTMAPI_LOG_INFO, "IsAutoNegSupported:ecmd.supported: 0x%x\n", ecmd.supported);
  *supported = (ecmd.supported >> kLinkModeAutonegBit) & 1;
  return 0;
}

int EthtoolSetSpeedWithBW(_ADAPTER_INFO* adapter, uint16_t percent) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedWithBW: enter, maxBW = %d percent\n", percent);
  ethtool_cmd ecmd;
  memset(&ecmd, 0, sizeof ecmd);
  int err = EthtoolGetSettingsInfo(adapter, &ecmd);
  if (err < 0) {
    LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedWithBW: exit, err = 0x%x\n", err);
    return err;
  }
  ecmd.cmd = ETHTOOL_SSET;
  // The whole speed is scaled: a 100G port (0x186a0) carries a high half,
  // which scaling only the low 16 bits would turn into a wrong speed.
  uint32_t speed = ethtool_cmd_speed(&ecmd);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedWithBW: speed = %d\n", static_cast<int>(speed));
  uint64_t scaled = static_cast<uint64_t>(speed) * percent / 100;
  ethtool_cmd_speed_set(&ecmd, static_cast<uint32_t>(scaled > 0xFFFFFFFFull ? 0xFFFFFFFFull : scaled));
  SpeedBoardsLogSset("EthtoolSetSpeedWithBW", adapter, ecmd);
  err = vtdm::link::SendEthtoolCommand(adapter, &ecmd);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedWithBW: send_ethtool_ioctl() return err = 0x%x\n", err);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedWithBW: exit, err = 0x%x\n", err);
  return err;
}
