// Chip identification predicates of the first-generation (Wexa) family, the
// bond-id handling, the partner port of a dual-port chip, and four byte-level
// helpers (CRC-32, byte swaps, string-list lookup) used across the chip
// support.
//
// The chip revision word chip_rev_id holds the ASIC revision in the bits from
// 12 up (0x3001 -> 3; the later chips carry part-number-like revisions such as
// 0x5717) and the stepping in bits 8-11 (0 A, 1 B).
//
// Every predicate answers 1 or 0. Unless noted "any NIC type", a predicate is
// 0 for a record whose adapter.nic_type is not 2 (first generation).
#ifndef VTDM_CORE_CHIP_PREDICATES_H
#define VTDM_CORE_CHIP_PREDICATES_H

#include "TslyUtils.h"

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// The ASIC revision of a chip revision word (the word shifted right 12 bits).
inline uint32_t AsicRev(uint32_t chip_rev_id) { return chip_rev_id >> 12; }

// 1 when ASF management is possible for the adapter (first generation of
// the maker's vendor id, supported driver, an ASF-capable part), else 0.
int IsASFPossible(const _ADAPTER_INFO* adapter);
// 1 for a Morvik record (nic_type 5) of vendor 0x1E6C with subsystem id 0xEC
// or 0x22ED, else 0.
int IsVeltrinZV2(const _ADAPTER_INFO* adapter);
int IsK274(const _ADAPTER_INFO* adapter);
int IsNICfe(const _ADAPTER_INFO* adapter);
int IsK376(const _ADAPTER_INFO* adapter);
int IsK371(const _ADAPTER_INFO* adapter);
int IsK376OrLater(const _ADAPTER_INFO* adapter);
int IsK371Only(const _ADAPTER_INFO* adapter);
int IsK377(const _ADAPTER_INFO* adapter);
int IsK374(const _ADAPTER_INFO* adapter);
int IsK346(const _ADAPTER_INFO* adapter);
int IsZBRE(const _ADAPTER_INFO* adapter);
int IsK319(const _ADAPTER_INFO* adapter);
int IsK311(const _ADAPTER_INFO* adapter);
int IsK573(const _ADAPTER_INFO* adapter);
int IsK328(const _ADAPTER_INFO* adapter);
int IsKelmer(const _ADAPTER_INFO* adapter);   // logs its answer at level 1
int IsHirsel(const _ADAPTER_INFO* adapter);
int IsBratch(const _ADAPTER_INFO* adapter);
int IsNinder(const _ADAPTER_INFO* adapter);
int IsDrumlin(const _ADAPTER_INFO* adapter);  // logs its answer at level 1
int IsDravon(const _ADAPTER_INFO* adapter);
int IsPollet(const _ADAPTER_INFO* adapter);
int IsQuenbyC0(const _ADAPTER_INFO* adapter);
int IsToven(const _ADAPTER_INFO* adapter);    // logs its answer at level 2
int IsQuenby(const _ADAPTER_INFO* adapter);
int IsK326M(const _ADAPTER_INFO* adapter);
int IsK336M(const _ADAPTER_INFO* adapter);
// Reads the miscellaneous configuration register (0x6804) through Wt3RegRd;
// a failed read answers 0.
int IsK390(_ADAPTER_INFO* adapter);
int IsTS_C2_23_Only(_ADAPTER_INFO* adapter);
int IsTS_C2_23(_ADAPTER_INFO* adapter);
int IsK339(const _ADAPTER_INFO* adapter);
int IsK391(const _ADAPTER_INFO* adapter);
int IsSeraManage(const _ADAPTER_INFO* adapter);
int IsWexa3(const _ADAPTER_INFO* adapter);
int IsLockSupported(const _ADAPTER_INFO* adapter);  // flash write lock available
int IsDeviceSupportManufactureIIRegion(const _ADAPTER_INFO* adapter);
int SB_IsSelfbootCapable(const _ADAPTER_INFO* adapter);
int IsWt3DualPort(const _ADAPTER_INFO* adapter);
int IsWt3MultiPort(const _ADAPTER_INFO* adapter);
// Port 0 on function 1, or a non-zero port on function 0, of a dual-port chip.
int Is2ndPort(const _ADAPTER_INFO* adapter, uint32_t port);
// Any NIC type.
int HasAPE(const _ADAPTER_INFO* adapter);
int IsKelmerOrLater(const _ADAPTER_INFO* adapter);
int IsUTP(const _ADAPTER_INFO* adapter);
int IsAx(const _ADAPTER_INFO* adapter);
int IsBx(const _ADAPTER_INFO* adapter);

// The bond-id bits valid for the chip.
uint32_t util_get_bond_mask(const _ADAPTER_INFO* adapter);
// Refreshes bond_id and chip_rev_id of a supported first-generation adapter
// from its bond-id registers.
void HandleChipBondId(_ADAPTER_INFO* adapter);
// The other function of a dual-port chip in the list (same bus and device):
// both records' partner fields are linked, the partner is copied whole into
// out and returned; null when there is none, the chip is not dual-port or out
// is null.
_ADAPTER_INFO* FindPartnerAdapter(_ADAPTER_INFO* adapter, _ADAPTER_INFO* head, _ADAPTER_INFO* out);

// Wt3ComputeCrc32: the reflected CRC-32 of the base library (TslyUtils.h).
uint32_t SwapByteU32(uint32_t value);
// Byte-reverses each of count words in place.
void Swap_Buffer(uint32_t* words, uint32_t count);
// String index (from 1) of a list of terminated strings that ends with an
// empty string; null for index 0 or an index past the end.
const char* FindString(const char* list, uint32_t index);

#endif
