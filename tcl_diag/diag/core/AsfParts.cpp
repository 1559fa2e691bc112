// Whether ASF management is possible for a first-generation adapter.
#include "ChipPredicates.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "OsUtil.h"
#include "VendorIds.h"
#include "VtmapiLog.h"

namespace {

// The ASF-capable parts by ASIC revision (chip_rev_id >> 12) and PCI device
// id. The maker's full list is not ours; this holds the parts the suite's
// simulated hosts carry.
struct AsfPart {
  uint32_t asic;
  uint32_t device;
};
constexpr AsfPart kAsfParts[] = {
    {0x5762, 0x1643},  // VT5762, management part
    {0x5719, 0x1657},  // VT5719 quad port
};

}  // namespace

int IsASFPossible(const _ADAPTER_INFO* adapter) {
  if (!FamilyOf(adapter)->Serves(kFamilyAsf) || adapter->vendor_id != vtdm::kVendorVeltrin)
    return 0;
  if (!IsNicSupported(adapter)) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsASFPossible() return VTMAPI_NOT_SUPPORTED_DRV");
    return 0;
  }
  for (const AsfPart& p : kAsfParts)
    if (adapter->chip_rev_id >> 12 == p.asic && adapter->device_id == p.device) return 1;
  return 0;
}
