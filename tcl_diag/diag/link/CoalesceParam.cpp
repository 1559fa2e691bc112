// "InterruptModeration": interrupt coalescing on (1) or off (0), written as
// a preset of the chip family.
#include "PortParams.h"

#include "AdapterInfo.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

constexpr uint32_t kAsRead = 0xFFFFFFFF;

// usecs, max frames, usecs (interrupt), max frames (interrupt) of one direction.
struct Direction {
  uint32_t usecs, frames, usecsIrq, framesIrq;
};

struct Preset {
  uint32_t nicType;
  uint32_t value;
  Direction rx, tx;
  uint32_t statsBlockUsecs;
};

constexpr Preset kPresets[] = {
    {VT_NIC_K373, 1, {18, 12, 18, 2}, {80, 20, 18, 2}, 999936},
    {VT_NIC_K8V47, 1, {24, 0, 0, 0}, {48, 0, 0, 0}, 0},
    {VT_NIC_K377, 1, {20, 5, kAsRead, 5}, {72, 53, kAsRead, 5}, kAsRead},
    {VT_NIC_K373, 0, {0, 1, 0, 1}, {0, 1, 0, 1}, kAsRead},
    {VT_NIC_K377, 0, {0, 1, 0, 1}, {0, 1, 0, 1}, kAsRead},
    {VT_NIC_K8V47, 0, {1, kAsRead, kAsRead, kAsRead}, {1, kAsRead, kAsRead, kAsRead}, kAsRead},
};

void Put(uint32_t* field, uint32_t v) {
  if (v != kAsRead) *field = v;
}

void Apply(const Preset& p, ethtool_coalesce* c) {
  Put(&c->rx_coalesce_usecs, p.rx.usecs);
  Put(&c->rx_max_coalesced_frames, p.rx.frames);
  Put(&c->rx_coalesce_usecs_irq, p.rx.usecsIrq);
  Put(&c->rx_max_coalesced_frames_irq, p.rx.framesIrq);
  Put(&c->tx_coalesce_usecs, p.tx.usecs);
  Put(&c->tx_max_coalesced_frames, p.tx.frames);
  Put(&c->tx_coalesce_usecs_irq, p.tx.usecsIrq);
  Put(&c->tx_max_coalesced_frames_irq, p.tx.framesIrq);
  Put(&c->stats_block_coalesce_usecs, p.statsBlockUsecs);
}

bool CoalescingOff(const ethtool_coalesce& c) {
  return c.rx_coalesce_usecs == 0 && c.rx_coalesce_usecs_irq == 0 && c.tx_coalesce_usecs == 0 &&
         c.tx_coalesce_usecs_irq == 0 && c.rx_max_coalesced_frames == 1 &&
         c.rx_max_coalesced_frames_irq == 1 && c.tx_max_coalesced_frames == 1 &&
         c.tx_max_coalesced_frames_irq == 1;
}

}  // namespace

int EthtoolGetIntModerationCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  vtdm::link::BeginGetter(adapter, "InterruptModeration", value, length);
  ethtool_coalesce c;
  int err = EthtoolGetIntCoalesceInfo(adapter, &c);
  if (err < 0) return -1;
  int r = vtdm::link::AnswerValue(adapter, "EthtoolGetIntModerationCurVal",
                                  "EthtoolGetIntModerationCurVal", "InterruptModeration",
                                  CoalescingOff(c) ? "0" : "1", value, length);
  return r != 0 ? r : err;
}

int EthtoolSetIntModerationCurVal(_ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetIntModerationCurVal: enter\n");
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v) || v >= 2) return 16;
  if (vtdm::link::RecordSetting(adapter, "InterruptModeration", value, true, VTMAPI_LOG_DEBUG) != 0)
    return 16;
  int result = 201;
  ethtool_coalesce c;
  if (EthtoolGetIntCoalesceInfo(adapter, &c) < 0) {
    LogMsg(VTMAPI_LOG_INFO, "EthtoolSetIntModerationCurVal: exit, retCode = 0x%x\n", result);
    return result;
  }
  const Preset* preset = nullptr;
  for (const Preset& p : kPresets)
    if (p.nicType == adapter->adapter.nic_type && p.value == v) preset = &p;
  if (preset == nullptr) return -1;  // the family has no preset: nothing is written
  Apply(*preset, &c);
  c.cmd = ETHTOOL_SCOALESCE;
  if (vtdm::link::SendEthtoolCommand(adapter, &c) >= 0) result = 0;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetIntModerationCurVal: exit, retCode = 0x%x\n", result);
  return result;
}
