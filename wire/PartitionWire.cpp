// The partitioning and VLAN-table entries' converters (PartitionWire.h),
// one row each (the tags are said in VtDMPartitionFields.h). The records
// are packed: their 64-bit members are reached as bytes only.
#include "PartitionWire.h"

#include <cstring>

#include "WireKinds.h"

namespace {

// Record to wire (r to w).
#define PART_OUT(a, kind, n, name, wire, wname) VTDM_CAT(PART_OUT_, wire)(name, wname)
#define PART_OUT_NO_W(name, wname)
#define PART_OUT_W_AS(name, wname) w.wname = static_cast<int>(r.name);
#define PART_OUT_W_MAC(name, wname) PartitionMacToWire(w.wname, r.name);
#define PART_OUT_W_WWN(name, wname) PartitionWwnToWire(w.wname, r.name);
#define PART_OUT_W_FLAG(name, wname) w.wname = r.name != 0 ? 1 : 0;
#define PART_OUT_W_BYTES(name, wname) PartitionSameBytes(w.wname, r.name);
#define PART_OUT_W_HEAD16(name, wname) memcpy(w.wname, r.name, 16);
#define PART_OUT_W_FIRST(name, wname)
#define PART_OUT_W_LOW32(name, wname) \
  if (side.agentRows) w.wname = static_cast<int>(static_cast<VtDM_UINT32>(r.name));
#define PART_OUT_W_NAME(name, wname) SriovNameToWire(w.wname, r.name, side);
#define PART_OUT_W_HDR(name, wname) vtwire::SriovToWire(w.wname, r.name);
#define PART_OUT_W_CNT(name, wname) vtwire::CounterToWire(w.wname, r.name);

// Wire to record (w to r): numbers keep their low-order bits.
#define PART_IN(a, kind, n, name, wire, wname) VTDM_CAT(PART_IN_, wire)(name, wname)
#define PART_IN_NO_W(name, wname)
#define PART_IN_W_AS(name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define PART_IN_W_MAC(name, wname) r.name = PartitionMacFromWire(w.wname);
#define PART_IN_W_WWN(name, wname) memcpy(&r.name, w.wname.acWWN, sizeof r.name);
#define PART_IN_W_FLAG(name, wname) r.name = w.wname != 0 ? 1 : 0;
#define PART_IN_W_BYTES(name, wname) PartitionSameBytes(r.name, w.wname);
#define PART_IN_W_HEAD16(name, wname) memcpy(r.name, w.wname, 16);
#define PART_IN_W_FIRST(name, wname) \
  if (side.agentRows) r.name[0] = static_cast<VtDM_UINT8>(w.wname);
#define PART_IN_W_LOW32(name, wname)
#define PART_IN_W_NAME(name, wname) SriovNameFromWire(r.name, w.wname);
#define PART_IN_W_HDR(name, wname) vtwire::SriovFromWire(r.name, w.wname);
#define PART_IN_W_CNT(name, wname) r.name = vtwire::CounterFromWire(w.wname);

// A MAC address kept in the first six bytes of a 64-bit member (the other
// two 0), one byte a 16-bit element of the wire.
void PartitionMacToWire(MACAddress& dst, VtDM_UINT64 value) {
  VtDM_UINT8 bytes[8];
  memcpy(bytes, &value, sizeof bytes);
  for (int i = 0; i < 6; ++i) dst.acbytes[i] = static_cast<short>(bytes[i]);
}
VtDM_UINT64 PartitionMacFromWire(const MACAddress& src) {
  VtDM_UINT8 bytes[8] = {};
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<VtDM_UINT8>(src.acbytes[i]);
  VtDM_UINT64 value = 0;
  memcpy(&value, bytes, sizeof value);
  return value;
}
void PartitionWwnToWire(WWN& dst, VtDM_UINT64 value) { memcpy(dst.acWWN, &value, sizeof dst.acWWN); }

// Byte arrays of one width, either way.
template <class D, class S, size_t N>
void PartitionSameBytes(D (&dst)[N], const S (&src)[N]) {
  static_assert(sizeof(D) == 1 && sizeof(S) == 1, "byte arrays");
  memcpy(dst, src, N);
}

// A name of 16-bit characters, one narrow character a unit, at most the
// wire's width less its terminator. The agent's stops at a zero unit or one
// without a narrow form and answers the length it sent when the name was
// cut; the client's keeps each unit's low byte and sends the length whole.
void SriovNameToWire(SRIOVName& dst, const VtDM_SRIOV_NAME& src, const vtwire::Side& side) {
  const size_t room = sizeof dst.acName - 1;
  const size_t n = src.length < room ? src.length : room;
  const bool agent = side.texts == vtwire::TextRule::kAgent;
  size_t i = 0;
  for (; i < n && src.name[i] != 0 && (!agent || src.name[i] < 0x80); ++i)
    dst.acName[i] = static_cast<char>(src.name[i] & 0xFF);
  if (agent) dst.acName[i] = '\0';
  dst.iLength = !agent || src.length <= room ? src.length : static_cast<int>(room);
}
// The length as it travels, the characters at most as many as both hold.
void SriovNameFromWire(VtDM_SRIOV_NAME& dst, const SRIOVName& src) {
  const size_t room = sizeof src.acName - 1;
  dst.length = static_cast<VtDM_UINT16>(src.iLength);
  const size_t n = src.iLength < 0 ? 0 : (static_cast<size_t>(src.iLength) < room ? src.iLength : room);
  for (size_t i = 0; i < n && src.acName[i] != '\0'; ++i) dst.name[i] = static_cast<unsigned char>(src.acName[i]);
}

}  // namespace

namespace vtwire {

#define PART_SRIOV(R, W, list)                                                \
  void SriovToWire(W& w, const R& r, [[maybe_unused]] const Side& side) {    \
    list(PART_OUT, _)                                                         \
  }                                                                           \
  void SriovFromWire(R& r, const W& w) { list(PART_IN, _) }
VTWIRE_SRIOV_RECORDS(PART_SRIOV)
void SriovToWire(SriovVFHeader& w, const VtDM_SRIOV_VF_HDR& r) { VTDM_SRIOV_VF_HDR_FIELDS(PART_OUT, _) }
void SriovFromWire(VtDM_SRIOV_VF_HDR& r, const SriovVFHeader& w) { VTDM_SRIOV_VF_HDR_FIELDS(PART_IN, _) }

#define PART_ENTRY(R, W, list)                                                       \
  void PartitionEntryToWire(W& w, const R& r, [[maybe_unused]] const Side& side) {   \
    list(PART_OUT, _)                                                                \
  }                                                                                  \
  void PartitionEntryFromWire(R& r, const W& w, [[maybe_unused]] const Side& side) { \
    list(PART_IN, _)                                                                 \
  }
VTWIRE_PARTITION_ENTRIES(PART_ENTRY)

}  // namespace vtwire

#undef PART_OUT
#undef PART_OUT_NO_W
#undef PART_OUT_W_AS
#undef PART_OUT_W_MAC
#undef PART_OUT_W_WWN
#undef PART_OUT_W_FLAG
#undef PART_OUT_W_BYTES
#undef PART_OUT_W_HEAD16
#undef PART_OUT_W_FIRST
#undef PART_OUT_W_LOW32
#undef PART_IN
#undef PART_IN_NO_W
#undef PART_IN_W_AS
#undef PART_IN_W_MAC
#undef PART_IN_W_WWN
#undef PART_IN_W_FLAG
#undef PART_IN_W_BYTES
#undef PART_IN_W_HEAD16
#undef PART_IN_W_FIRST
#undef PART_IN_W_LOW32
#undef PART_OUT_W_NAME
#undef PART_OUT_W_HDR
#undef PART_OUT_W_CNT
#undef PART_IN_W_NAME
#undef PART_IN_W_HDR
#undef PART_IN_W_CNT
#undef PART_SRIOV
#undef PART_ENTRY
