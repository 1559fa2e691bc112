// PHY access through the MII ioctls (SIOCGMIIPHY for the PHY address,
// SIOCGMIIREG, SIOCSMIIREG): on a fresh datagram socket when ethtool access
// is possible, else on the first-generation adapter's cached socket through
// DoNicIOCTL (RegAccess.h). Boolean routines answer 1 or 0; a failure leaves
// the caller's value unchanged.
#ifndef VTDM_CORE_PHY_ACCESS_H
#define VTDM_CORE_PHY_ACCESS_H

#include <cstdint>

struct _ADAPTER_INFO;

// Reads a PHY register (zero-extended to 32 bits); keeps the PHY address in
// phy_addr.
int EthtoolPhyRd(_ADAPTER_INFO* adapter, uint32_t reg, uint32_t* value);
// Writes the low 16 bits of value.
int EthtoolPhyWr(_ADAPTER_INFO* adapter, uint32_t reg, uint32_t value);
int Wt3PhyRd(_ADAPTER_INFO* adapter, uint32_t reg, uint32_t* value);
int Wt3PhyWr(_ADAPTER_INFO* adapter, uint32_t reg, uint32_t value);

// The device-access API's PHY calls: the ethtool road when ethtool access is
// possible, else the first-generation road for NIC type 2; 1 read or written,
// 0 failed. An adapter neither road serves answers 0 (its callers take any
// non-zero result for success, so "not supported" must not be a number).
int VtmapiPhyRd(_ADAPTER_INFO* adapter, uint32_t reg, uint32_t* value);
int VtmapiPhyWr(_ADAPTER_INFO* adapter, uint32_t reg, uint32_t value);

#endif
