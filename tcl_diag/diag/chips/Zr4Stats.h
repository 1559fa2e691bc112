// Zr4 port data the statistics entry points read: the FEC mode and error
// counts, the link data of the management firmware, and the RoCE counters of
// the RDMA driver.
//
// Link data and FEC data live in the register window, one block per port of
// the chip, at the places of ChipRegs.h (kZr4RegLinkDataBase,
// kZr4RegFecBase): the link data in the slot order of get_link_data, the FEC
// block as type code, corrected-error count at +4, uncorrected at +8.
// The RoCE counters come from the RDMA driver's debugfs file
// "/sys/kernel/debug/ozdr/<rdma device>/stats", one "name: value" line each.
#ifndef VTDM_CHIPS_ZR4_STATS_H
#define VTDM_CHIPS_ZR4_STATS_H

#include "ChipFamily.h"
#include "ChipRegs.h"

#include <cstdint>

struct _ADAPTER_INFO;

namespace vtdm {
namespace zr4 {
constexpr uint32_t kLinkDataSlots = chipregs::kZr4LinkDataWords;
constexpr uint32_t kRoceStatSlots = 24;
static_assert(kLinkDataSlots == kFamilyLinkDataSlots && kRoceStatSlots == kFamilyRoceStatSlots,
              "the family's statistics hooks fill the descriptor's slot counts");
// The RoCE counter names in slot order.
extern const char* const kRoceStatNames[kRoceStatSlots];
}  // namespace zr4
}  // namespace vtdm

// 0 with the FEC mode, corrected and uncorrected error counts of the port;
// non-zero when the port cannot be identified or a register read fails.
uint32_t get_fec_data(_ADAPTER_INFO* adapter, uint32_t* mode, uint32_t* corrected,
                      uint32_t* uncorrected);

// 0 with the 23 link-data slots (record zero-filled by the caller); non-zero
// on failure.
uint32_t get_link_data(_ADAPTER_INFO* adapter, uint64_t* slots);

// 0 with the 24 RoCE counters of the adapter's RDMA interface (record
// zero-filled by the caller); 200 when the host has no RoCE interface for
// it, 1 when memory runs out, the errno of a failed interface listing, or 28
// when the statistics file cannot be read.
uint32_t get_K8Yxx_roce_stats(const _ADAPTER_INFO* adapter, uint64_t* slots);

#endif
