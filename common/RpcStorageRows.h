// The agent's end of the storage and iSCSI records (wire/StorageWire.h):
// its address conversions and its side. The stores of targets, LUNs and
// volumes serve the FCoE and the iSCSI side alike.
#ifndef VTLX_RPC_STORAGE_ROWS_H
#define VTLX_RPC_STORAGE_ROWS_H

#include "RpcFieldRules.h"
#include "RpcWireSide.h"
#include "StorageWire.h"

namespace vtlx {

// Sixteen address bytes, one per element; the address's texts stay empty.
inline void CopyV6Bytes(IPAddress& dst, const VtDM_UINT8 (&bytes)[16]) {
  for (int k = 0; k < 16; ++k) dst.wIPAddress[k] = static_cast<short>(bytes[k]);
}

// The agent's conversions of a portal's addresses toward the wire: the IPv6
// bytes as above, the IPv4 text by the library. The agent reads no portal
// with the shared converter.
inline void PortalV4Text(char (&dst)[16], VtDM_UINT32 address) {
  AddressScratch scratch;
  IPv4Text(dst, address, scratch);
}
inline constexpr vtwire::PortalAddresses kAgentPortalAddresses{CopyV6Bytes, nullptr, PortalV4Text, nullptr};

// A portal by the portal rule of its place; iUniqueId, devices and next are
// the caller's.
inline void FillPortal(IscsiPortalInfo& out, const VtDM_PORTAL_R_INFO& in, vtwire::PortalPlace place) {
  vtwire::PortalToWire(out, in, kAgentSide, place, kAgentPortalAddresses);
}

// A storage or iSCSI record into its wire twin by the shared converters with
// the agent's side; place: the handle it was read with and where it travels.
template <class W, class R>
void StoreRecord(W& out, const R& in, const vtwire::StoragePlace& place = {}) {
  vtwire::StorageToWire(out, in, kAgentSide, place, kAgentPortalAddresses);
}

}  // namespace vtlx

#endif
