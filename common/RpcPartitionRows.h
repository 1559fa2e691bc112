// The partitioning, VLAN-table and SR-IOV entries between the management
// records and the wire, expanded from their field lists' wire column (the
// tags are said in VtDMPartitionFields.h). VTLX_PART_FILL fills a wire record
// (out) from a management record (in); VTLX_PART_TAKE fills a management
// record (out) from a request's wire record (in), keeping the low-order bits
// of each number that fit the field.
#ifndef VTLX_RPC_PARTITION_ROWS_H
#define VTLX_RPC_PARTITION_ROWS_H

#include "AgentWrappers.h"
#include "RpcFieldRules.h"

#define VTLX_PART_FILL(a, kind, n, name, wire, wname) VTDM_CAT(VTLX_PF_, wire)(name, wname)
#define VTLX_PF_NO_W(name, wname)
#define VTLX_PF_W_AS(name, wname) out.wname = static_cast<int>(in.name);
#define VTLX_PF_W_MAC(name, wname) vtlx::MacToWire(out.wname, in.name);
#define VTLX_PF_W_WWN(name, wname) vtlx::WwnToWire(out.wname, in.name);
#define VTLX_PF_W_BYTES(name, wname) vtlx::SameBytes(out.wname, in.name);
#define VTLX_PF_W_HEAD16(name, wname) memcpy(out.wname, in.name, 16);
#define VTLX_PF_W_FIRST(name, wname)
#define VTLX_PF_W_LOW32(name, wname) out.wname = static_cast<int>(static_cast<VtDM_UINT32>(in.name));
#define VTLX_PF_W_NAME(name, wname) vtlx::NameToWire(out.wname, in.name);
#define VTLX_PF_W_HDR(name, wname) vtlx::FillVfHeader(out.wname, in.name);
#define VTLX_PF_W_CNT(name, wname) vtlx::Counter64(out.wname, in.name);

#define VTLX_PART_TAKE(a, kind, n, name, wire, wname) VTDM_CAT(VTLX_PT_, wire)(name, wname)
#define VTLX_PT_NO_W(name, wname)
#define VTLX_PT_W_AS(name, wname) out.name = static_cast<decltype(out.name)>(in.wname);
#define VTLX_PT_W_MAC(name, wname) out.name = vtlx::MacFromWire(in.wname);
#define VTLX_PT_W_WWN(name, wname) memcpy(&out.name, in.wname.acWWN, sizeof out.name);
#define VTLX_PT_W_BYTES(name, wname) vtlx::SameBytes(out.name, in.wname);
#define VTLX_PT_W_HEAD16(name, wname) memcpy(out.name, in.wname, 16);
#define VTLX_PT_W_FIRST(name, wname) out.name[0] = static_cast<VtDM_UINT8>(in.wname);
#define VTLX_PT_W_LOW32(name, wname)

namespace vtlx {

// A MAC address kept in the first six bytes of a 64-bit member.
inline void MacToWire(MACAddress& dst, VtDM_UINT64 value) {
  VtDM_UINT8 bytes[8];
  memcpy(bytes, &value, sizeof bytes);
  CopyMac(dst, bytes);
}
inline VtDM_UINT64 MacFromWire(const MACAddress& src) {
  VtDM_UINT8 bytes[8] = {};
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<VtDM_UINT8>(src.acbytes[i]);
  VtDM_UINT64 value = 0;
  memcpy(&value, bytes, sizeof value);
  return value;
}
inline void WwnToWire(WWN& dst, VtDM_UINT64 value) { memcpy(dst.acWWN, &value, sizeof dst.acWWN); }

// Byte arrays of one width, either way.
template <class D, class S, size_t N>
void SameBytes(D (&dst)[N], const S (&src)[N]) {
  static_assert(sizeof(D) == 1 && sizeof(S) == 1, "byte arrays");
  memcpy(dst, src, N);
}

// A name of 16-bit characters: each unit one narrow character, up to a zero
// unit or one without a narrow form, cut to the wire's width less its
// terminator. The length is the library's unless the name was cut, so that a
// client never reads past the characters sent.
inline void NameToWire(SRIOVName& dst, const VtDM_SRIOV_NAME& src) {
  const size_t room = sizeof dst.acName - 1;
  const size_t n = src.length < room ? src.length : room;
  size_t i = 0;
  for (; i < n && src.name[i] != 0 && src.name[i] < 0x80; ++i) dst.acName[i] = static_cast<char>(src.name[i]);
  dst.acName[i] = '\0';
  dst.iLength = src.length <= room ? src.length : static_cast<int>(room);
}

inline void FillVfHeader(SriovVFHeader& out, const VtDM_SRIOV_VF_HDR& in) {
  VTDM_SRIOV_VF_HDR_FIELDS(VTLX_PART_FILL, _)
}

}  // namespace vtlx

#endif
