// PCI vendor ids of the maker and its partners: the only place they are named.
#ifndef VTDM_VENDOR_IDS_H
#define VTDM_VENDOR_IDS_H

#include <cstdint>

namespace vtdm {

constexpr uint16_t kVendorVeltrin = 0x1E6B;     // the maker
constexpr uint16_t kVendorPartnerA = 0x1E6C;
constexpr uint16_t kVendorPartnerB = 0x1E6D;
constexpr uint16_t kVendorPartnerC = 0x1E6E;
constexpr uint16_t kVendorPartnerD = 0x1E6F;
constexpr uint16_t kVendorPartnerE = 0x1E70;
constexpr uint16_t kVendorPartnerF = 0x1E71;

constexpr uint16_t kManagedVendorIds[] = {kVendorVeltrin,  kVendorPartnerA, kVendorPartnerB,
                                          kVendorPartnerC, kVendorPartnerD, kVendorPartnerE,
                                          kVendorPartnerF};

inline bool IsManagedVendor(uint16_t vendor) {
  for (uint16_t v : kManagedVendorIds)
    if (v == vendor) return true;
  return false;
}

}  // namespace vtdm

#endif
