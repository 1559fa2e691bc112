// The NIC device's converters (NdisWire.h), one row each by the wire column
// of its list: W rows by their kind, W_CLIENT rows carried by the client
// (the counters' read always), W_AGENT rows written always and read with the
// agent's rows, MAC and V4_V6 rows as the list says, VERSION rows 1 when read.
#include "NdisWire.h"

#include "VtDMNdisInfoFields.h"
#include "VtDMNdisStatsFields.h"
#include "VtDMNicVltnStatsFields.h"
#include "WireKinds.h"

namespace {

// The interface record: the tags of WireKinds.h, and MAC and V4_V6 rows.
#define NDIS_OUT(a, kind, n, name, om, src, wire, wname) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define NDIS_IN(a, kind, n, name, om, src, wire, wname) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_W_NAME(kind, name, wname) wname
#define VTWIRE_OUT_TAG_MAC(kind, n, name, wname) vtwire::MacToWire(w.wname, r.name);
#define VTWIRE_IN_TAG_MAC(kind, n, name, wname) vtwire::MacFromWire(r.name, w.wname);
#define VTWIRE_OUT_TAG_V4_V6(kind, n, name, wname) addresses.toWire(w.wname##v4, w.wname##v6, r.name);
#define VTWIRE_IN_TAG_V4_V6(kind, n, name, wname) addresses.fromWire(r.name, w.wname##v4, w.wname##v6);

// The counters: a 64-bit counter as its eight bytes, a 32-bit one in the
// first four of them.
#define NDIS_COUNTER_OUT(kind, dst, value) VTDM_CAT(NDIS_COUNTER_OUT_, kind)(dst, value)
#define NDIS_COUNTER_OUT_U64(dst, value) vtwire::CounterToWire(dst, value);
#define NDIS_COUNTER_OUT_U32(dst, value) NdisCounter32ToWire(dst, value);
#define NDIS_STATS_OUT(a, kind, n, name, om, wire, ...) VTDM_CAT(NDIS_STATS_OUT_, wire)(kind, name)
#define NDIS_STATS_OUT_NO_W(kind, name)
#define NDIS_STATS_OUT_W(kind, name) NDIS_COUNTER_OUT(kind, w.i##name, r.name)
#define NDIS_STATS_OUT_W_CLIENT(kind, name) \
  if (side.clientRows) { NDIS_STATS_OUT_W(kind, name) }
#define NDIS_STATS_IN(a, kind, n, name, om, wire, ...) VTDM_CAT(NDIS_STATS_IN_, wire)(kind, name)
#define NDIS_STATS_IN_NO_W(kind, name)
#define NDIS_STATS_IN_W(kind, name) r.name = VTDM_CAT(NDIS_STATS_READ_, kind)(w.i##name);
#define NDIS_STATS_IN_W_CLIENT NDIS_STATS_IN_W
#define NDIS_STATS_READ_U64 read
#define NDIS_STATS_READ_U32 NdisLow32
#define NDIS_VLTN_OUT(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(NDIS_VLTN_OUT_, wire)(kind, name, wname)
#define NDIS_VLTN_OUT_NO_W(kind, name, wname)
#define NDIS_VLTN_OUT_W(kind, name, wname) NDIS_COUNTER_OUT(kind, w.i##name, r.name)
#define NDIS_VLTN_OUT_W_AS(kind, name, wname) NDIS_COUNTER_OUT(kind, w.wname, r.name)
#define NDIS_VLTN_OUT_W_AGENT NDIS_VLTN_OUT_W_AS
#define NDIS_VLTN_IN(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(NDIS_VLTN_IN_, wire)(kind, name, wname)
#define NDIS_VLTN_IN_NO_W(kind, name, wname)
#define NDIS_VLTN_IN_W(kind, name, wname) NDIS_VLTN_IN_W_AS(kind, name, i##name)
#define NDIS_VLTN_IN_W_AS(kind, name, wname) r.name = static_cast<VTWIRE_TYPE(r.name)>(read(w.wname));
#define NDIS_VLTN_IN_W_AGENT(kind, name, wname) \
  if (side.agentRows) { NDIS_VLTN_IN_W_AS(kind, name, wname) }
#define NDIS_GENERAL_OUT(a, kind, n, name, om, wire, ...) VTDM_CAT(NDIS_GENERAL_OUT_, wire)(name)
#define NDIS_GENERAL_OUT_NO_W(name)
#define NDIS_GENERAL_OUT_W(name) vtwire::CounterToWire(w.name, r.name);
#define NDIS_GENERAL_IN(a, kind, n, name, om, wire, ...) VTDM_CAT(NDIS_GENERAL_IN_, wire)(name)
#define NDIS_GENERAL_IN_NO_W(name)
#define NDIS_GENERAL_IN_W(name) r.name = read(w.name);

void NdisCounter32ToWire(char (&dst)[8], VtDM_UINT32 value) {
  memset(dst, 0, sizeof dst);
  memcpy(dst, &value, sizeof value);
}

VtDM_UINT32 NdisLow32(const char (&src)[8]) {
  VtDM_UINT32 value = 0;
  memcpy(&value, src, sizeof value);
  return value;
}

}  // namespace

namespace vtwire {

void NdisInfoToWire(NicFunction& w, const VtDM_NDIS_R_INFO& r, const Side& side, const NdisAddresses& addresses) {
  VTDM_NDIS_INFO_FIELDS(NDIS_OUT, _)
}
void NdisInfoFromWire(VtDM_NDIS_R_INFO& r, const NicFunction& w, const Side& side,
                      const NdisAddresses& addresses) {
  VTDM_NDIS_INFO_FIELDS(NDIS_IN, _)
}
void NdisStatsToWire(NICStats& w, const VtDM_NDIS_STATS_INFO& r, const Side& side) {
  VTDM_NDIS_STATS_FIELDS(NDIS_STATS_OUT, _)
}
void NdisStatsFromWire(VtDM_NDIS_STATS_INFO& r, const NICStats& w, const Side& side, CounterRead read) {
  (void)side;
  VTDM_NDIS_STATS_FIELDS(NDIS_STATS_IN, _)
}
void NdisVltnStatsToWire(NICVLTNStats& w, const VtDM_NIC_VLTN_STATS_INFO& r, const Side& side) {
  (void)side;
  VTDM_NIC_VLTN_STATS_FIELDS(NDIS_VLTN_OUT, _)
}
void NdisVltnStatsFromWire(VtDM_NIC_VLTN_STATS_INFO& r, const NICVLTNStats& w, const Side& side, CounterRead read) {
  VTDM_NIC_VLTN_STATS_FIELDS(NDIS_VLTN_IN, _)
}
void NdisGeneralToWire(NDISGeneralStatisticsEx& w, const VtDM_NDIS_GENERAL_STATISTICS_EX& r) {
  VTDM_NDIS_GENERAL_FIELDS(NDIS_GENERAL_OUT, _)
}
void NdisGeneralFromWire(VtDM_NDIS_GENERAL_STATISTICS_EX& r, const NDISGeneralStatisticsEx& w, CounterRead read) {
  VTDM_NDIS_GENERAL_FIELDS(NDIS_GENERAL_IN, _)
}

}  // namespace vtwire

#undef NDIS_OUT
#undef NDIS_IN
#undef VTWIRE_W_NAME
#undef VTWIRE_OUT_TAG_MAC
#undef VTWIRE_IN_TAG_MAC
#undef VTWIRE_OUT_TAG_V4_V6
#undef VTWIRE_IN_TAG_V4_V6
#undef NDIS_COUNTER_OUT
#undef NDIS_COUNTER_OUT_U64
#undef NDIS_COUNTER_OUT_U32
#undef NDIS_STATS_OUT
#undef NDIS_STATS_OUT_NO_W
#undef NDIS_STATS_OUT_W
#undef NDIS_STATS_OUT_W_CLIENT
#undef NDIS_STATS_IN
#undef NDIS_STATS_IN_NO_W
#undef NDIS_STATS_IN_W
#undef NDIS_STATS_IN_W_CLIENT
#undef NDIS_STATS_READ_U64
#undef NDIS_STATS_READ_U32
#undef NDIS_VLTN_OUT
#undef NDIS_VLTN_OUT_NO_W
#undef NDIS_VLTN_OUT_W
#undef NDIS_VLTN_OUT_W_AS
#undef NDIS_VLTN_OUT_W_AGENT
#undef NDIS_VLTN_IN
#undef NDIS_VLTN_IN_NO_W
#undef NDIS_VLTN_IN_W
#undef NDIS_VLTN_IN_W_AS
#undef NDIS_VLTN_IN_W_AGENT
#undef NDIS_GENERAL_OUT
#undef NDIS_GENERAL_OUT_NO_W
#undef NDIS_GENERAL_OUT_W
#undef NDIS_GENERAL_IN
#undef NDIS_GENERAL_IN_NO_W
#undef NDIS_GENERAL_IN_W
