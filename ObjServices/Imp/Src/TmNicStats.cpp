// The maker-statistics record of the object model, filled from the
// device-access record by the field list's om and src columns.
#include "TmNicStats.h"

#include "TmPhysicalAdapterTypes.h"  // eNicType

namespace {

// The three fills of the record, each taking the rows of its tags.
enum Part { kCommon, kFec, kLinkDiag };

// The histograms and the output counters that some NIC types leave out.
bool HasOutputCounters(U32 nicType) { return nicType != kNIC_TSLYK373; }
bool HasHistograms(U32 nicType) { return nicType != kNIC_TSLYK373 && nicType != kNIC_TSLYK8V47; }

// One row: the counter of tsly_statistics (s) or of the extended record (ex)
// that the row's tag names, narrowed to the field's width.
#define TM_TSLY_SET(when, name, from) \
  if (when) info.name = static_cast<decltype(info.name)>(from);
#define TM_TSLY_FILL(a, kind, n, name, om, src, ...) VTDM_CAT(TM_TSLY_FILL_, om)(name, src)
#define TM_TSLY_FILL_S(name, src) TM_TSLY_SET(part == kCommon, name, s.src)
#define TM_TSLY_FILL_S_KEEP TM_TSLY_FILL_S
#define TM_TSLY_FILL_S_NOT4(name, src) TM_TSLY_SET(part == kCommon && HasOutputCounters(nicType), name, s.src)
#define TM_TSLY_FILL_S_NOT45(name, src) TM_TSLY_SET(part == kCommon && HasHistograms(nicType), name, s.src)
#define TM_TSLY_FILL_EX(name, src) TM_TSLY_SET(part == kCommon, name, ex.name)
#define TM_TSLY_FILL_FEC(name, src) TM_TSLY_SET(part == kFec, name, ex.name)
#define TM_TSLY_FILL_DIAG(name, src) TM_TSLY_SET(part == kLinkDiag, name, ex.name)
#define TM_TSLY_FILL_CALLER(name, src)
#define TM_TSLY_FILL_UNFILLED(name, src)
#define TM_TSLY_FILL_NO_OM(name, src)

void Fill(const Vt_TSLY_STATISTICS_EX& ex, U32 nicType, Part part, NDIS_TSLY_STATS_INFO& info) {
  const Vt_TSLY_STATISTICS& s = ex.tsly_statistics;
  VTDM_NIC_VLTN_STATS_FIELDS(TM_TSLY_FILL, _)
}

}  // namespace

void FillTslyStatsInfo(const Vt_TSLY_STATISTICS_EX& ex, U32 nicType, NDIS_TSLY_STATS_INFO& info) {
  Fill(ex, nicType, kCommon, info);
}

void CopyFecCounters(const Vt_TSLY_STATISTICS_EX& ex, NDIS_TSLY_STATS_INFO& info) {
  Fill(ex, 0, kFec, info);
}

void CopyLinkDiagCounters(const Vt_TSLY_STATISTICS_EX& ex, NDIS_TSLY_STATS_INFO& info) {
  Fill(ex, 0, kLinkDiag, info);
}

#undef TM_TSLY_SET
#undef TM_TSLY_FILL
#undef TM_TSLY_FILL_S
#undef TM_TSLY_FILL_S_KEEP
#undef TM_TSLY_FILL_S_NOT4
#undef TM_TSLY_FILL_S_NOT45
#undef TM_TSLY_FILL_EX
#undef TM_TSLY_FILL_FEC
#undef TM_TSLY_FILL_DIAG
#undef TM_TSLY_FILL_CALLER
#undef TM_TSLY_FILL_UNFILLED
#undef TM_TSLY_FILL_NO_OM
