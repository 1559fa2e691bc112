// The SR-IOV records into the wire, expanded from their field lists' wire
// column (the tags are said in VtDMPartitionFields.h; these records use
// W_AS, W_NAME, W_HDR, W_CNT and NO_W): VTLX_PART_FILL fills a wire record
// (out) from a management record (in). The partitioning and
// VLAN-table entries cross by the shared converters (wire/PartitionWire.h).
#ifndef VTLX_RPC_PARTITION_ROWS_H
#define VTLX_RPC_PARTITION_ROWS_H

#include "AgentWrappers.h"
#include "RpcFieldRules.h"

#define VTLX_PART_FILL(a, kind, n, name, wire, wname) VTDM_CAT(VTLX_PF_, wire)(name, wname)
#define VTLX_PF_NO_W(name, wname)
#define VTLX_PF_W_AS(name, wname) out.wname = static_cast<int>(in.name);
#define VTLX_PF_W_NAME(name, wname) vtlx::NameToWire(out.wname, in.name);
#define VTLX_PF_W_HDR(name, wname) vtlx::FillVfHeader(out.wname, in.name);
#define VTLX_PF_W_CNT(name, wname) vtlx::Counter64(out.wname, in.name);

namespace vtlx {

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
