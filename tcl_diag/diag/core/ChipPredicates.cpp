// Chip identification predicates of the first-generation family, bond ids,
// partner ports and the byte-level helpers (see ChipPredicates.h).
#include "ChipPredicates.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "CoreRegs.h"
#include "OsUtil.h"
#include "PciDev.h"
#include "RegAccess.h"
#include "VendorIds.h"
#include "VtmapiLog.h"

#include <cstring>
#include <initializer_list>

namespace {

using namespace vtdm::chipregs;

constexpr uint32_t kVendorWexa = 0x1E6B;

uint32_t Asic(const _ADAPTER_INFO* a) { return AsicRev(a->chip_rev_id); }

bool FirstGen(const _ADAPTER_INFO* a) { return a != nullptr && FamilyOf(a)->Serves(kFamilyRevisionPredicates); }

bool In(uint32_t v, std::initializer_list<uint32_t> set) {
  for (uint32_t x : set)
    if (x == v) return true;
  return false;
}

bool InRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

// A first-generation record whose ASIC revision is one of the set.
int AsicOf(const _ADAPTER_INFO* a, std::initializer_list<uint32_t> set) {
  return FirstGen(a) && In(Asic(a), set) ? 1 : 0;
}

// The later chips, named by their part-number-like ASIC revisions.
bool LaterChip(uint32_t asic) {
  return In(asic, {0x5717, 0x5719, 0x5720, 0x5761, 0x5762, 0x5764, 0x5784, 0x5785, 0x57766, 0x57780, 0x57785});
}

int Logged(int result, const char* name) {
  LogMsg(VTMAPI_LOG_INFO, "%s: return %s\n", name, result ? "TRUE" : "FALSE");
  return result;
}

}  // namespace

int IsK274(const _ADAPTER_INFO* a) {
  return FirstGen(a) && a->vendor_id == kVendorWexa && In(a->device_id, {0x4401, 0x170c}) ? 1 : 0;
}

int IsNICfe(const _ADAPTER_INFO* a) {
  return FirstGen(a) && In(a->device_id, {0x166e, 0x167e, 0x167f, 0x169a, 0x16fe, 0x170c, 0x170d, 0x170e,
                                           0x170f, 0x1712, 0x1713, 0x4401})
             ? 1
             : 0;
}

int IsK376(const _ADAPTER_INFO* a) { return FirstGen(a) && Asic(a) == 2 && a->device_id != 0x4401 ? 1 : 0; }

int IsK371(const _ADAPTER_INFO* a) {
  return AsicOf(a, {3, 4, 5, 6, 8, 9, 0xA, 0xB, 0xC, 0x5717, 0x5719, 0x5720, 0x5761, 0x5762, 0x5764, 0x5784,
                    0x5785, 0x57766, 0x57780, 0x57785, 0x57786});
}

int IsK376OrLater(const _ADAPTER_INFO* a) { return IsK376(a) || IsK371(a) ? 1 : 0; }
int IsK371Only(const _ADAPTER_INFO* a) { return AsicOf(a, {3}); }
int IsK377(const _ADAPTER_INFO* a) { return AsicOf(a, {7}); }
int IsK374(const _ADAPTER_INFO* a) { return FirstGen(a) && a->chip_rev_id < 0x1000 ? 1 : 0; }
int IsK346(const _ADAPTER_INFO* a) { return AsicOf(a, {5, 8, 9}); }
int IsZBRE(const _ADAPTER_INFO* a) { return AsicOf(a, {8}); }
int IsK319(const _ADAPTER_INFO* a) { return AsicOf(a, {6}); }
int IsK311(const _ADAPTER_INFO* a) { return AsicOf(a, {0xA}); }
int IsK573(const _ADAPTER_INFO* a) { return AsicOf(a, {0xC}); }
int IsK328(const _ADAPTER_INFO* a) { return AsicOf(a, {0xB, 0x5764, 0x5784, 0x5785, 0x57780}); }
int IsKelmer(const _ADAPTER_INFO* a) { return Logged(AsicOf(a, {0x5717}), "IsKelmer"); }
int IsHirsel(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5719}); }
int IsBratch(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5720}); }
int IsNinder(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5761}); }
int IsDrumlin(const _ADAPTER_INFO* a) { return Logged(AsicOf(a, {0x5762}), "IsDrumlin"); }
int IsDravon(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5764, 0x5784}); }
int IsPollet(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5785}); }
int IsQuenbyC0(const _ADAPTER_INFO* a) { return AsicOf(a, {0x57766}); }

int IsToven(const _ADAPTER_INFO* a) {
  int r = AsicOf(a, {0x57780});
  LogMsg(VTMAPI_LOG_WARNING, "IsToven: return bRet = %d\n", r);
  return r;
}

int IsQuenby(const _ADAPTER_INFO* a) { return AsicOf(a, {0x57785}); }
int IsK326M(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5784}) && a->bond_id == 0x4000 ? 1 : 0; }
int IsK336M(const _ADAPTER_INFO* a) { return AsicOf(a, {0x5784}) && a->bond_id == 0xC000 ? 1 : 0; }

int IsK390(_ADAPTER_INFO* a) {
  if (!AsicOf(a, {0x5784})) return 0;
  uint32_t v = 0;
  if (!Wt3RegRd(a, kRegMiscConfig, &v)) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsK390() Wt3RegRd() failed\r\n");
    return 0;
  }
  return (v & util_get_bond_mask(a) & ~0xC000u) == 0x8000000u ? 1 : 0;
}

int IsTS_C2_23_Only(_ADAPTER_INFO* a) { return IsK326M(a) || IsK336M(a) || IsK390(a) ? 1 : 0; }
int IsTS_C2_23(_ADAPTER_INFO* a) { return IsTS_C2_23_Only(a) || IsPollet(a) || IsToven(a) ? 1 : 0; }

int IsK339(const _ADAPTER_INFO* a) {
  return IsDrumlin(a) && a->bond_id == 0 && a->device_id == 0x1687 ? 1 : 0;
}

int IsK391(const _ADAPTER_INFO* a) {
  return IsDrumlin(a) && a->bond_id == 0x80000000u && a->device_id == 0x1643 ? 1 : 0;
}

int IsSeraManage(const _ADAPTER_INFO* a) {
  if (AsicOf(a, {0x5761})) return 1;
  return AsicOf(a, {0x5762}) && (IsK391(a) || IsK339(a)) ? 1 : 0;
}

int IsWexa3(const _ADAPTER_INFO* a) {
  if (!FirstGen(a) || a->vendor_id != kVendorWexa || IsK274(a)) return 0;
  uint32_t asic = Asic(a);
  return asic <= 0xC || LaterChip(asic) ? 1 : 0;
}

int IsLockSupported(const _ADAPTER_INFO* a) {
  if (!FirstGen(a) || IsK274(a)) return 0;
  uint32_t asic = Asic(a);
  return InRange(asic, 1, 6) || InRange(asic, 8, 0xC) || LaterChip(asic) ? 1 : 0;
}

int IsDeviceSupportManufactureIIRegion(const _ADAPTER_INFO* a) {
  return IsHirsel(a) || IsKelmer(a) || IsBratch(a) || IsDrumlin(a) ? 1 : 0;
}

int SB_IsSelfbootCapable(const _ADAPTER_INFO* a) {
  return IsK328(a) || IsQuenby(a) || IsQuenbyC0(a) || IsKelmer(a) || IsHirsel(a) || IsBratch(a) || IsDrumlin(a)
             ? 1
             : 0;
}

int IsWt3DualPort(const _ADAPTER_INFO* a) {
  return IsK376(a) || IsK346(a) || IsKelmer(a) || IsBratch(a) ? 1 : 0;
}

int IsWt3MultiPort(const _ADAPTER_INFO* a) { return IsWt3DualPort(a) || IsHirsel(a) ? 1 : 0; }

int Is2ndPort(const _ADAPTER_INFO* a, uint32_t port) {
  if (!IsWt3DualPort(a)) return 0;
  return (port == 0 && a->function_no == 1) || (port != 0 && a->function_no == 0) ? 1 : 0;
}

int HasAPE(const _ADAPTER_INFO* a) {
  return a != nullptr && In(Asic(a), {0x5717, 0x5719, 0x5720, 0x5761, 0x5762}) ? 1 : 0;
}

int IsKelmerOrLater(const _ADAPTER_INFO* a) {
  if (a == nullptr) return 0;
  uint32_t asic = Asic(a);
  return asic <= 0xC || In(asic, {0x5761, 0x5764, 0x5784, 0x5785, 0x57766, 0x57780, 0x57785}) ? 0 : 1;
}

int IsUTP(const _ADAPTER_INFO* a) { return a != nullptr && a->media_type == 1 ? 1 : 0; }
int IsAx(const _ADAPTER_INFO* a) { return a != nullptr && ((a->chip_rev_id >> 8) & 0xF) == 0 ? 1 : 0; }
int IsBx(const _ADAPTER_INFO* a) { return a != nullptr && ((a->chip_rev_id >> 8) & 0xF) == 1 ? 1 : 0; }

uint32_t util_get_bond_mask(const _ADAPTER_INFO* a) {
  if (a == nullptr) return 0;
  switch (Asic(a)) {
    case 0x5762: return 0xFFFFFFFFu;
    case 0xA: return 0xC8018000u;
    case 0x5761: return 0xD801E000u;
    case 0x5784:
    case 0x5785:
    case 0x57780: return 0x801E000u;
    case 0x57766:
    case 0x57785:
    case 0x57786: return 0xFFFFu;
    default: return 0x1E000u;
  }
}

void HandleChipBondId(_ADAPTER_INFO* a) {
  if (a == nullptr || !IsNicSupported(a) || !FirstGen(a)) return;
  uint32_t raw = 0;
  uint32_t asic = Asic(a);
  if (IsDrumlin(a)) {
    uint32_t v0 = 0, v1 = 0;
    if (!Wt3RegRd(a, kRegDrumlinBond0, &v0) || !Wt3RegRd(a, kRegDrumlinBond1, &v1)) {
      LogMsg(VTMAPI_LOG_DEBUG, "HandleChipBondId(): Wt3RegRd() failed\r\n");
      return;
    }
    raw = (v0 & 0xE0000000u) | (v1 & 0x20000u);
  } else if (asic == 0x57785 || asic == 0x57766) {
    if (!Wt3RegRd(a, kRegBondIdAlt, &raw)) {
      LogMsg(VTMAPI_LOG_DEBUG, "HandleChipBondId(): failed to read Bond ID register\r\n");
      return;
    }
  } else if (!Wt3RegRd(a, kRegMiscConfig, &raw)) {
    LogMsg(VTMAPI_LOG_DEBUG, "HandleChipBondId() GRC_MISC_CONFIG failed\r\n");
    return;
  }
  a->bond_id = raw & util_get_bond_mask(a);
  if (asic == 5) {
    // These bond options are the ASIC revision 6 part in a revision 5 package.
    if (a->bond_id == 0 || a->bond_id == 0x8000) a->chip_rev_id = (a->chip_rev_id & ~0xF000u) | 0x6000u;
  } else {
    a->chip_rev_id = MapChipRev(a);
  }
}

_ADAPTER_INFO* FindPartnerAdapter(_ADAPTER_INFO* adapter, _ADAPTER_INFO* head, _ADAPTER_INFO* out) {
  if (adapter == nullptr || out == nullptr || !IsWt3DualPort(adapter)) return nullptr;
  for (_ADAPTER_INFO* p = head; p != nullptr; p = p->next) {
    if (p->bus_no != adapter->bus_no || p->device_no != adapter->device_no ||
        p->function_no == adapter->function_no)
      continue;
    adapter->partner = p;
    p->partner = adapter;
    memcpy(out, p, sizeof *out);
    return p;
  }
  return nullptr;
}

uint32_t SwapByteU32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void Swap_Buffer(uint32_t* words, uint32_t count) {
  for (uint32_t i = 0; words != nullptr && i < count; ++i) words[i] = SwapByteU32(words[i]);
}

const char* FindString(const char* list, uint32_t index) {
  if (list == nullptr || index == 0) return nullptr;
  const char* p = list;
  for (uint32_t i = 1; *p != '\0'; ++i) {
    if (i == index) return p;
    p += strlen(p) + 1;
  }
  return nullptr;
}

int IsVeltrinZV2(const _ADAPTER_INFO* adapter) {
  return FamilyOf(adapter)->Serves(kFamilyMultiFunction) && adapter->vendor_id == vtdm::kVendorPartnerA &&
                 (adapter->subsystem_id == 0xEC || adapter->subsystem_id == 0x22ED)
             ? 1
             : 0;
}
