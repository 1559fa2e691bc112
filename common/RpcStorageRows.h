// The storage records into the wire, expanded from their field lists' wire
// column (VtDMStorageFields.h, VtDMIscsiFields.h). Every list is expanded
// with a StoreContext as its argument: the handle the record was read with,
// and where the record travels. The fills of targets, LUNs and volumes serve
// the FCoE and the iSCSI side alike.
#ifndef VTLX_RPC_STORAGE_ROWS_H
#define VTLX_RPC_STORAGE_ROWS_H

#include <cstring>

#include "PortalWire.h"
#include "RpcFieldRules.h"
#include "RpcWireSide.h"

namespace vtlx {

struct StoreContext {
  VtDM_UINT32 handle = 0;     // the handle the record was read with
  bool hostLevel = false;     // a host-level iSCSI target
  bool tree = true;           // the sessions' counters of the adapter tree
  AddressScratch scratch;
};

// The value's bytes as they lie in memory into a byte field of its width.
template <class T, size_t N>
void CopyRaw(char (&dst)[N], const T& value) {
  static_assert(sizeof(T) == N, "a field of the value's width");
  memcpy(dst, &value, N);
}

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

}  // namespace vtlx

#define VTLX_STORE_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTLX_STORE_, wire)(a, kind, n, name, wname)
#define VTLX_STORE_NO_W(a, kind, n, name, wname)
#define VTLX_STORE_VERSION(a, kind, n, name, wname)
#define VTLX_STORE_CLIENT(a, kind, n, name, wname)
#define VTLX_STORE_W(a, kind, n, name, wname) VTDM_CAT(VTLX_STORE_W_, kind)(n, name, wname)
#define VTLX_STORE_AGENT(a, kind, n, name, wname) VTLX_STORE_W(a, kind, n, name, wname)
#define VTLX_STORE_W_TREE(a, kind, n, name, wname) \
  if (a.tree) {                                    \
    VTLX_STORE_W(a, kind, n, name, wname)          \
  }
#define VTLX_STORE_HOST(a, kind, n, name, wname) \
  if (a.hostLevel) {                             \
    VTLX_STORE_W(a, kind, n, name, wname)        \
  }
#define VTLX_STORE_ID(a, kind, n, name, wname) out.wname = static_cast<int>(a.handle);
#define VTLX_STORE_BYTES(a, kind, n, name, wname) vtlx::CopyRaw(out.wname, in.name);
#define VTLX_STORE_V4TEXT(a, kind, n, name, wname) vtlx::IPv4Text(out.wname, in.name, a.scratch);
#define VTLX_STORE_V6(a, kind, n, name, wname) vtlx::CopyV6Bytes(out.wname, in.name);
#define VTLX_STORE_PORTAL(a, kind, n, name, wname) vtlx::FillPortal(out.wname, in.name, vtwire::PortalPlace::kInside);
#define VTLX_STORE_W_U64(n, name, wname) vtlx::Counter64(out.wname, in.name);
#define VTLX_STORE_W_U32(n, name, wname) out.wname = static_cast<int>(in.name);
#define VTLX_STORE_W_I32(n, name, wname) out.wname = static_cast<int>(in.name);
#define VTLX_STORE_W_U8(n, name, wname) out.wname = static_cast<int>(in.name);
#define VTLX_STORE_W_ENUM(n, name, wname) out.wname = static_cast<int>(in.name);
#define VTLX_STORE_W_BOOL(n, name, wname) out.wname = in.name;
#define VTLX_STORE_W_TEXT(n, name, wname) vtlx::CopyText(out.wname, in.name);
#define VTLX_STORE_W_REC(n, name, wname) VTDM_CAT(VTLX_STORE_REC_, n)(name, wname)
#define VTLX_STORE_REC_VtDM_WWN(name, wname) vtlx::CopyWwn(out.wname, in.name);
#define VTLX_STORE_REC_VtDM_MAC(name, wname) vtlx::CopyMac(out.wname, in.name);

namespace vtlx {

// A target read with handle; its alias and persistency only at host level.
inline void FillTarget(VtTarget& out, const VtDM_TARGET_R_INFO& in, VtDM_UINT32 handle, bool hostLevel) {
  StoreContext ctx;
  ctx.handle = handle;
  ctx.hostLevel = hostLevel;
  VTDM_TARGET_FIELDS(VTLX_STORE_ROW, ctx)
}

inline void FillLun(VtLUN& out, const VtDM_LUN_R_INFO& in, VtDM_UINT32 handle) {
  StoreContext ctx;
  ctx.handle = handle;
  VTDM_LUN_FIELDS(VTLX_STORE_ROW, ctx)
}

inline void FillVolume(VolumeInfo& out, const VtDM_VOLUME_R_INFO& in) {
  StoreContext ctx;
  VTDM_VOLUME_FIELDS(VTLX_STORE_ROW, ctx)
}

inline void FillLunSession(LUNSession& out, const VtDM_LUN_SESSION_R_INFO& in) {
  StoreContext ctx;
  VTDM_LUN_SESSION_FIELDS(VTLX_STORE_ROW, ctx)
}

}  // namespace vtlx

#endif
