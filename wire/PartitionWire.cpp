// The partitioning and VLAN-table entries' converters (PartitionWire.h),
// one row each (the tags are said in VtDMPartitionFields.h). The records
// are packed: their 64-bit members are reached as bytes only.
#include "PartitionWire.h"

#include <cstring>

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

}  // namespace

namespace vtwire {

void PartitionEntryToWire(NicPartPortConfig& w, const VtDM_PART_PORT_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_PART_PORT_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_PART_PORT_CFG& r, const NicPartPortConfig& w, [[maybe_unused]] const Side& side) {
  VTDM_PART_PORT_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NicPartFunctionConfig& w, const VtDM_PART_FUNC_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_PART_FUNC_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_PART_FUNC_CFG& r, const NicPartFunctionConfig& w, [[maybe_unused]] const Side& side) {
  VTDM_PART_FUNC_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NicPartPortConfig& w, const VtDM_K8YXX_PART_PORT_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_K8YXX_PART_PORT_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_K8YXX_PART_PORT_CFG& r, const NicPartPortConfig& w,
                            [[maybe_unused]] const Side& side) {
  VTDM_K8YXX_PART_PORT_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NicPartFunctionConfig& w, const VtDM_K8YXX_PART_FUNC_CFG& r,
                          [[maybe_unused]] const Side& side) {
  VTDM_K8YXX_PART_FUNC_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_K8YXX_PART_FUNC_CFG& r, const NicPartFunctionConfig& w,
                            [[maybe_unused]] const Side& side) {
  VTDM_K8YXX_PART_FUNC_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NIVPortConfig& w, const VtDM_NIV_PORT_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_NIV_PORT_CFG_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_NIV_PORT_CFG& r, const NIVPortConfig& w, [[maybe_unused]] const Side& side) {
  VTDM_NIV_PORT_CFG_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NIVFunctionConfig& w, const VtDM_NIV_FUNC_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_NIV_FUNC_CFG_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_NIV_FUNC_CFG& r, const NIVFunctionConfig& w, [[maybe_unused]] const Side& side) {
  VTDM_NIV_FUNC_CFG_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NicVLANPortConfig& w, const VtDM_VLAN_PORT_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_VLAN_PORT_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_VLAN_PORT_CFG& r, const NicVLANPortConfig& w, [[maybe_unused]] const Side& side) {
  VTDM_VLAN_PORT_FIELDS(PART_IN, _)
}
void PartitionEntryToWire(NicVLANFunctionConfig& w, const VtDM_VLAN_FUNC_CFG& r, [[maybe_unused]] const Side& side) {
  VTDM_VLAN_FUNC_FIELDS(PART_OUT, _)
}
void PartitionEntryFromWire(VtDM_VLAN_FUNC_CFG& r, const NicVLANFunctionConfig& w, [[maybe_unused]] const Side& side) {
  VTDM_VLAN_FUNC_FIELDS(PART_IN, _)
}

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
