// The Gorse family's resource reservations: the load, the costs and limits
// of the shared pool, the rows and the two displays.
#include "GorseResourceCxtInfo.h"

#include <cmath>
#include <cstring>

#include "CliConsole.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "ResourceWords.h"
#include "Utility.h"

using resource_words::kDashes;

namespace {

// Loads a function's resource record, works out how TOE and iSCSI connections share a fixed pool,
// and prints the result either as a plain listing or with the keys and their valid settings.
// LoadResourceInfo has to run first, since the calculations and rows work on the members it fills.
// ComputeCurrentValues then turns the record into connection counts and percentages, FillRows
// turns those into texts and read-only marks, and ComputeLimits works out the ranges. Two cost
// models exist, chosen by m_mode: 2 for a K375 adapter and 1 for the others.
constexpr int kGorseResourceLoadFailed = 1041;

void GorseResourcePlain(const char* format, const char* text) { LogPrintf(kColourPlain, format, text); }

}  // namespace

GorseResourceCxtInfo::GorseResourceCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}

Function* GorseResourceCxtInfo::SelectedFunction() const {
  DataObject* object = GetSelectedObject();
  if (!Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

int GorseResourceCxtInfo::LoadResourceInfo() {
  Function* function = SelectedFunction();
  Host* host = nullptr;
  if (function == nullptr || function->GetHost(host) != 0 || host == nullptr) return kGorseResourceLoadFailed;
  int chimney = 4;
  // The chimney state is stored only when the host could report it; otherwise the member keeps the
  // value it had.
  if (host->GetTOEChimneyState(chimney) == 0) m_systemChimney = chimney;
  // A record with version 0 is treated like a failed read.
  if (function->GetResourceCfg(m_record) != 0 || m_record.Version == 0) return kGorseResourceLoadFailed;
  m_pendingFlags = m_record.Flags;
  m_privileged = function->HasAdminPrivilege();
  m_toeIpv6 = (m_record.ProtocolFlags & 0x1) != 0;
  m_iscsiIpv6 = (m_record.ProtocolFlags & 0x2) != 0;
  // First come, first served is the absence of the reserved bit. It turns the connection counts to
  // 0 and makes their rows read-only.
  m_fcfs = (m_record.Flags & kResReserved) == 0;
  // A bit mask: 1 is TOE, 2 is iSCSI and 4 is RDMA. A system chimney state of 0 gives 6, which
  // takes TOE away and keeps the other two.
  m_available = m_systemChimney == 0 ? 6 : 7;
  uint8_t state = 1;
  if (function->GetToeChimney(state) == 0) m_chimneyRead = m_chimneyRequested = state != 0;
  m_mode = function->IsK375Adapter() ? 2 : 1;
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  // A failure here returns after the record and the flags above have been stored, but without
  // setting m_systemKnown.
  if (function->GetSystemInfo(system) != 0) return kGorseResourceLoadFailed;
  m_systemKnown = true;
  m_win2008 = gUtil.IsWin2008ServerOrLater(system);
  // Has to follow the record, the mode and the system check, as it overrides the bit read earlier.
  // In mode 2, TOE over IPv6 is kept only on Windows Server 2008 or later, and the choice triples
  // the cost in ToeCost.
  if (m_mode == 2 && !m_win2008) m_toeIpv6 = false;
  Ndis* ndis = nullptr;
  // The tests run left to right, so the NDIS device is looked up only on systems older than Vista.
  // On later ones the flag is false.
  m_teamMember = !gUtil.IsVistaOrLater(system) && function->GetNDIS(ndis) == 0 && ndis != nullptr &&
                 ndis->IsTeamMember() && (m_available & 0x1) != 0;
  return 0;
}

uint32_t GorseResourceCxtInfo::ToeCost(uint32_t n) const {
  // Mode 1 charges a fixed 448 units per connection. Mode 2 counts in connections, with IPv6
  // taking three: 10 connections cost 10 or 30.
  if (m_mode == 1) return 448 * n;
  return m_toeIpv6 ? n * 3 : n;
}

uint32_t GorseResourceCxtInfo::IscsiCost(uint32_t n, uint32_t p) const {
  // The price grows with the pending tasks p. For p = 32, 36 * 32 + 392 = 1544 rounds up to 1664,
  // and adding 2112 and 64 gives 3840 per connection; for p = 128 it is 13632.
  if (m_mode == 1) return n * (gUtil.RoundUpToMultiple(36 * p + 392, 128) + 66 * p + 64);
  return m_iscsiIpv6 ? n * 3 : n;
}

uint32_t GorseResourceCxtInfo::Percent(uint32_t cost) const {
  // An unset pool gives 0 percent instead of a division by zero.
  if (m_pool == 0) return 0;
  // Adding a half before the floor rounds to the nearest whole number: 1 of 8 is 12.5 and becomes
  // 13.
  return static_cast<uint32_t>(std::floor(static_cast<float>(cost) * 100.0f / static_cast<float>(m_pool) + 0.5f));
}

bool GorseResourceCxtInfo::ToeFits(uint32_t toe, uint32_t iscsi) const {
  const uint32_t used = iscsi * IscsiCost(1, m_iscsiPendingTasks);
  // The values are unsigned, so this test must come before the subtraction, which would otherwise
  // wrap to a huge amount of room.
  if (used > kPoolMode2) return false;
  return (kPoolMode2 - used) / ToeCost(1) >= toe;
}

bool GorseResourceCxtInfo::IscsiFits(uint32_t toe, uint32_t iscsi, uint32_t p) const {
  const uint32_t used = toe * ToeCost(1);
  if (used <= kPoolMode2 && (kPoolMode2 - used) / IscsiCost(1, p) >= iscsi) return true;
  if (iscsi < 128) return true;
  return iscsi * gUtil.RoundUpToMultiple(gUtil.DivideRoundUp(66 * p, 128) + p / 2 + 5, 8) <= 5888;
}

// How many iSCSI connections a K375 holds at p pending tasks each.
uint32_t GorseResourceCxtInfo::IscsiCapacity(uint32_t p) const {
  // For p = 128 the sum is 64 + 66 + 5 = 135, rounded up to 136, and 5888 / 136 gives 43
  // connections. For p = 32 it is 16 + 17 + 5 = 38, rounded up to 40, which gives 147.
  return 5888 / gUtil.RoundUpToMultiple(p / 2 + gUtil.DivideRoundUp(66 * p, 128) + 5, 8);
}

uint32_t GorseResourceCxtInfo::MaxToe() const {
  uint32_t pool = m_pool;
  // Room for one iSCSI connection is set aside while that protocol is enabled. If that one alone
  // exceeds the pool, the answer is 1.
  if (m_iscsiFlag) {
    const uint32_t one = IscsiCost(1, m_iscsiPendingTasks);
    if (one > pool) return 1;
    pool -= one;
  }
  return pool / ToeCost(1);
}

uint32_t GorseResourceCxtInfo::MaxIscsi() const {
  uint32_t pool = m_pool;
  // Sets aside one TOE connection in the same way, but falls to 0 when nothing is left after it.
  if (m_toeFlag) pool = pool > ToeCost(1) ? pool - ToeCost(1) : 0;
  uint32_t max = pool / IscsiCost(1, m_iscsiPendingTasks);
  if (m_mode == 2) {
    // Mode 2 takes the smallest of three limits: the pool, 128, and the capacity for this many
    // pending tasks. At 32 tasks the capacity of 147 is cut to 128; at 128 tasks the capacity of
    // 43 is the tighter one.
    const uint32_t capacity = IscsiCapacity(m_iscsiPendingTasks);
    if (max > 128) max = 128;
    if (max > capacity) max = capacity;
  }
  return max;
}

// The most connections of a kind the pool holds beside one connection of
// the other kind (when that kind is enabled).
uint32_t GorseResourceCxtInfo::GetMaxConnections(Kind kind) const { return kind == kIscsiKind ? MaxIscsi() : MaxToe(); }

// The fewest connections of a kind that leave no room the other kind at its
// maximum could not use; 1 when that is 0 or not below the kind's maximum.
uint32_t GorseResourceCxtInfo::GetMinConnections(Kind kind) const {
  uint32_t used = 0, one = 0, max = 0;
  if (kind == kIscsiKind) {
    used = GetMaxConnections(kToeKind) * ToeCost(1);
    one = IscsiCost(1, m_iscsiPendingTasks);
    max = GetMaxConnections(kIscsiKind);
  } else {
    used = GetMaxConnections(kIscsiKind) * IscsiCost(1, m_iscsiPendingTasks);
    one = ToeCost(1);
    max = GetMaxConnections(kToeKind);
  }
  // In mode 2 with both protocols on, IPv4 and 128 pending tasks, a pool that allows 43 iSCSI
  // connections leaves pool - 43 as the TOE minimum, against a maximum of pool - 1.
  const uint32_t min = used < m_pool && one != 0 ? (m_pool - used) / one : 0;
  return min == 0 || min >= max ? 1 : min;
}

void GorseResourceCxtInfo::RecomputeToeMax() {
  m_toeMax = GetMaxConnections(kToeKind);
  m_toeMaxPercent = Percent(ToeCost(m_toeMax));
}

void GorseResourceCxtInfo::RecomputeIscsiMax() {
  m_iscsiMax = GetMaxConnections(kIscsiKind);
  m_iscsiMaxPercent = Percent(IscsiCost(m_iscsiMax, m_iscsiPendingTasks));
}

void GorseResourceCxtInfo::RecomputePercentages() {
  m_toePool = ToeCost(m_toeConnections);
  m_toePercent = Percent(m_toePool);
  m_iscsiPool = IscsiCost(m_iscsiConnections, m_iscsiPendingTasks);
  m_iscsiPercent = Percent(m_iscsiPool);
  m_reservedTotal = m_toePool + m_iscsiPool;
  m_allocatedPercent = m_toePercent + m_iscsiPercent;
  // The two shares are rounded separately and can add up to one too many: 50.5 and 49.5 become 51
  // and 50, and the 101 is brought back to 100.
  if (m_allocatedPercent % 100 < 2 && m_allocatedPercent > 100) m_allocatedPercent = 100;
  m_unavailablePercent = m_unreservedPercent = 0;
  // With something left in the pool, the rounded shares add up to 100 at most, so the unsigned
  // subtractions below do not wrap. The rest is called unavailable when resources are reserved and
  // unreserved under first come, first served.
  if (m_reservedTotal < m_pool) {
    if (!m_fcfs) m_unavailablePercent = 100 - m_allocatedPercent;
    else m_unreservedPercent = 100 - m_allocatedPercent;
  }
}

void GorseResourceCxtInfo::ComputeCurrentValues() {
  Function* function = SelectedFunction();
  // For another adapter the function returns before touching the pool, the counts or the
  // percentages.
  if (function == nullptr || !function->IsZVIIIAdapter()) return;
  m_pool = function->IsK375Adapter() ? kPoolMode2 : kPoolMode1;
  m_toeConnections = m_iscsiConnections = 0;
  const bool iscsiBit = (m_record.Flags & kResIscsi) != 0;
  // Settled before the counts, because the iSCSI cost used in their checks depends on it. A
  // recorded value counts only from 32 to 128 with iSCSI available and enabled: 64 is kept, 20
  // becomes 128.
  m_iscsiPendingTasks = 128;
  if ((m_available & 0x2) != 0 && iscsiBit && m_record.IscsiPendingTasks >= 32 && m_record.IscsiPendingTasks <= 128)
    m_iscsiPendingTasks = m_record.IscsiPendingTasks;
  if ((m_available & 0x1) != 0 && !m_fcfs) {
    const uint32_t fallback = m_mode == 1 ? 740 : 1020;
    uint32_t n = m_record.ToeReservedConnections;
    if (m_chimneyRequested) {
      const bool tooBig = ToeCost(n) > m_pool;
      // A recorded count of 0, or one that does not fit, is replaced by the mode's fallback. In
      // mode 2 the fit is judged beside the recorded iSCSI count. With the chimney off the result
      // is 0 whatever the record holds.
      if (n == 0 || tooBig || (m_mode == 2 && !ToeFits(n, m_record.IscsiReservedConnections))) n = fallback;
    } else {
      n = 0;
    }
    m_toeConnections = n;
  }
  if ((m_available & 0x2) != 0 && !m_fcfs && iscsiBit) {
    uint32_t m = m_record.IscsiReservedConnections;
    if (m_mode == 1) {
      if (m == 0 || IscsiCost(m, m_iscsiPendingTasks) > m_pool) m = 4;
    } else if (!IscsiFits(m_record.ToeReservedConnections, m, m_iscsiPendingTasks)) {
      const uint32_t used = m_record.ToeReservedConnections * ToeCost(1);
      // The fallback is 4 connections or as many as still fit: room for 2 gives 2, room for 90
      // gives 4. When TOE already uses the whole pool the room is 0, which also avoids an unsigned
      // wrap.
      const uint32_t room = used < kPoolMode2 ? (kPoolMode2 - used) / IscsiCost(1, m_iscsiPendingTasks) : 0;
      m = room < 4 ? room : 4;
    }
    m_iscsiConnections = m;
  }
  RecomputePercentages();
}

void GorseResourceCxtInfo::ComputeLimits() {
  Function* function = SelectedFunction();
  if (function != nullptr) m_pool = function->IsK375Adapter() ? kPoolMode2 : kPoolMode1;
  if ((m_available & 0x1) != 0) {
    RecomputeToeMax();
    m_toeMin = m_chimneyRequested ? 1 : 0;
  }
  if ((m_available & 0x2) != 0) {
    m_iscsiPtMax = 128;
    // Needs the current pending task count, since the price of a connection depends on it.
    RecomputeIscsiMax();
    const bool iscsiBit = (m_record.Flags & kResIscsi) != 0;
    // Without the iSCSI bit both minimums are 0, and DisplayConfigurableKeys takes a task minimum
    // of 0 as a sign to list no valid values.
    m_iscsiMin = iscsiBit ? 1 : 0;
    m_iscsiPtMin = iscsiBit ? 32 : 0;
  }
}

void GorseResourceCxtInfo::FillRows() {
  // Every row starts out empty, so one that is skipped below cannot keep text from an earlier
  // pass.
  for (Row& row : m_rows) row = Row();
  char buffer[128];
  auto value = [&](const char* label, uint32_t n) {
    std::string text = label;
    // The order of the tests matters: a team member with a count of 0 shows "Auto", even under
    // first come, first served.
    if (m_teamMember && n == 0) text += ":\t\t\tAuto\n";
    else if (m_fcfs) text += ":\t\t\t0\n";
    else {
      snprintf(buffer, sizeof buffer, ":\t\t\t%u\n", n);
      text += buffer;
    }
    return text;
  };
  if (!m_teamMember && m_available != 0) {
    m_rows[kOffload] = {std::string(":\t\t\t") + (m_fcfs ? "First Come First Served" : "Reserved Resources") + "\n",
                        true, !m_privileged};
  }
  // Cleared first, so a team member ends up with all four off. The rows below and MaxToe and
  // MaxIscsi read these flags.
  m_ndisFlag = m_toeFlag = m_iscsiFlag = m_rdmaFlag = false;
  if (!m_teamMember) {
    // Bit 0 of the flags is TOE over IPv6 as read, not a protocol: the
    // protocols are listed from their own bits.
    m_ndisFlag = (m_pendingFlags & kResL2) != 0;
    std::string text = m_ndisFlag ? ":\t\tNDIS\n" : ":\n";
    // TOE depends on NDIS being enabled as well as on its own request; iSCSI and RDMA need only
    // their availability and their bit.
    m_toeFlag = (m_available & 0x1) != 0 && m_ndisFlag && m_chimneyRequested;
    m_iscsiFlag = (m_available & 0x2) != 0 && (m_pendingFlags & kResIscsi) != 0;
    m_rdmaFlag = (m_available & 0x4) != 0 && (m_pendingFlags & kResRdma) != 0;
    if (m_toeFlag) text += "\t\t\t\t\tTCP Offload Engine(TOE)\n";
    if (m_iscsiFlag) text += "\t\t\t\t\tiSCSI Offload Engine\n";
    if (m_rdmaFlag) text += "\t\t\t\t\tRemote Direct Memory Access\n";
    m_rows[kProtocols] = {text, true, !m_privileged};
  }
  m_rows[kToeConn] = {value("\n  TOE Connections", m_toeConnections), true,
                      (m_available & 0x1) == 0 || !m_toeFlag || !m_ndisFlag || m_fcfs || !m_privileged ||
                          m_teamMember};
  m_rows[kToeAlloc] = {value("  TOE Allocation(%)", m_toePercent), true, false};
  if (m_systemKnown) {
    // A protocol choice applies only to reserved resources in mode 2 on Windows Server 2008 or
    // later with TOE enabled. In every other case the row shows "N/A" and is read-only.
    const bool na = m_fcfs || m_mode == 1 || !m_toeFlag || (m_mode == 2 && !m_win2008);
    m_rows[kToeProto] = {std::string(":\t\t\t") + (na ? "N/A" : m_toeIpv6 ? "Ipv6" : "Ipv4") + "\n", true,
                         !m_privileged || m_teamMember || na};
  }
  m_rows[kIscsiConn] = {value("\n  iSCSI Connections", m_iscsiConnections), true,
                        (m_available & 0x2) == 0 || !m_iscsiFlag || m_fcfs || !m_privileged || m_teamMember};
  m_rows[kIscsiAlloc] = {value("  iSCSI Allocation(%)", m_iscsiPercent), true, false};
  const bool iscsiNa = !(!m_fcfs && m_mode == 2 && m_iscsiFlag);
  m_rows[kIscsiProto] = {std::string(":\t\t\t") + (iscsiNa ? "N/A" : m_iscsiIpv6 ? "Ipv6" : "Ipv4") + "\n", true,
                         !m_privileged || m_teamMember || iscsiNa};
  // For a team member with iSCSI available the row stays unfilled, and both displays then skip it.
  if (!((m_available & 0x2) != 0 && m_teamMember)) {
    snprintf(buffer, sizeof buffer, ":\t%u\n", m_iscsiPendingTasks);
    m_rows[kIscsiPt] = {std::string("  iSCSI Pending Tasks Per Connection") + buffer, true,
                        !((m_available & 0x2) != 0 && m_iscsiFlag && m_privileged && !m_teamMember)};
  }
  if (!m_fcfs) {
    snprintf(buffer, sizeof buffer, ":\t\t%u\n", m_available != 0 ? m_allocatedPercent : 0);
    m_rows[kPreAllocated] = {buffer, true, true};
  }
}

void GorseResourceCxtInfo::Recompute() {
  // The order is fixed: the rows need the counts, and the limits need the protocol flags that
  // FillRows sets. Computing the limits earlier would use flags from the previous pass.
  ComputeCurrentValues();
  FillRows();
  ComputeLimits();
}

void GorseResourceCxtInfo::DisplayAllKeys() {
  GorseResourcePlain("\n%s\n", "Resource Reservations");
  LogPrintf(kColourPlain, "---------------------\n");
  // No limits are computed here because this listing prints no ranges.
  ComputeCurrentValues();
  FillRows();
  const Row* r = m_rows;
  if (r[kOffload].filled) {
    GorseResourcePlain("%s", "Offload Configuration");
    GorseResourcePlain("%s\n", r[kOffload].text.c_str());
  }
  if (r[kProtocols].filled) {
    GorseResourcePlain("%s", "Pre-Allocated Resources");
    GorseResourcePlain("%s\n", r[kProtocols].text.c_str());
  }
  // The rows printed without a check are the ones FillRows fills in every case. The TOE protocol
  // row is tested because it is missing while the system is unknown.
  GorseResourcePlain("%s", "TCP Offload Engine(TOE)");
  GorseResourcePlain("%s", r[kToeConn].text.c_str());
  GorseResourcePlain("%s", r[kToeAlloc].text.c_str());
  if (r[kToeProto].filled) {
    GorseResourcePlain("  %s", "TOE Protocol Type");
    GorseResourcePlain("%s", r[kToeProto].text.c_str());
  }
  GorseResourcePlain("%s", "iSCSI Offload Engine");
  GorseResourcePlain("%s", r[kIscsiConn].text.c_str());
  GorseResourcePlain("%s", r[kIscsiAlloc].text.c_str());
  GorseResourcePlain("  %s", "iSCSI Protocol Type");
  GorseResourcePlain("%s", r[kIscsiProto].text.c_str());
  if (r[kIscsiPt].filled) GorseResourcePlain("%s", r[kIscsiPt].text.c_str());
  if (r[kPreAllocated].filled) {
    GorseResourcePlain("%s", "Pre-Allocated Resources(%)");
    GorseResourcePlain("%s", r[kPreAllocated].text.c_str());
  }
  GorseResourcePlain("%s", "Unavailable(%)");
  LogPrintf(kColourPlain, ":\t\t\t\t%d\n", static_cast<int>(m_unavailablePercent));
  GorseResourcePlain("%s", "Unreserved(%)");
  LogPrintf(kColourPlain, ":\t\t\t\t%d\n", static_cast<int>(m_unreservedPercent));
}

void GorseResourceCxtInfo::PrintRange(const char* label, const char* key, uint32_t current, int row, uint32_t min,
                                      uint32_t max) {
  resource_words::PrintKeyHead(label, key, current);
  // A read-only row replaces its range with the read-only notice, so the limits passed in are not
  // shown.
  if (m_rows[row].readOnly) {
    resource_words::PrintReadOnly();
    return;
  }
  LogPrintf(kColourPlain, "Valid settings:\t\t\t\tfrom %d to %d\n\n", static_cast<int>(min), static_cast<int>(max));
}

void GorseResourceCxtInfo::PrintProtocolType(const char* label, const char* key, int row) {
  LogPrintf(kColourPlain, "%s (%s)\n", label, key);
  LogPrintf(kColourPlain, "%s", kDashes);
  // The setting is recovered from the row's text, so the "Ipv4" and "Ipv6" spellings must match
  // those in FillRows. An unfilled row has no text and reads as "N/A".
  const std::string& text = m_rows[row].text;
  const char* type = text.find("Ipv6") != std::string::npos   ? "Ipv6"
                     : text.find("Ipv4") != std::string::npos ? "Ipv4"
                                                              : nullptr;
  GorseResourcePlain("Current setting:\t\t\t%s\n", type != nullptr ? type : "N/A");
  if (m_rows[row].readOnly) resource_words::PrintReadOnly();
  else if (type != nullptr) LogPrintf(kColourPlain, "Valid settings:\t\t\t\t%s or %s\n\n", "Ipv4", "Ipv6");
  else LogPrintf(kColourPlain, "Valid settings:\t\t\t\tN/A\n\n");
}

void GorseResourceCxtInfo::DisplayConfigurableKeys() {
  GorseResourcePlain("\n%s\n", "Resource Reservations");
  LogPrintf(kColourPlain, "---------------------\n");
  Recompute();
  const Row* r = m_rows;
  if (r[kOffload].filled) {
    LogPrintf(kColourPlain, "%s (%s)\n", "Offload Configuration", "CONFIG");
    LogPrintf(kColourPlain, "%s", kDashes);
    GorseResourcePlain("Current setting:\t\t\t%s\n", m_fcfs ? "FCFS" : "RSVD");
    if (r[kOffload].readOnly) resource_words::PrintReadOnly();
    else LogPrintf(kColourPlain, "Valid settings:\t\t\t\t%s or %s\n\n", "FCFS", "RSVD");
  }
  if (r[kProtocols].filled) {
    LogPrintf(kColourPlain, "%s (%s, %s, %s)\n", "Pre-Allocated Resources", "NDIS", "TOE", "ISCSI");
    LogPrintf(kColourPlain, "%s", kDashes);
    LogPrintf(kColourPlain, "Current setting:\n");
    const std::string& text = r[kProtocols].text;
    // Whether a protocol is enabled is decided by finding its name in the row's text. The names
    // passed below must therefore stay identical to those FillRows writes, or the protocol would
    // print as "Disable".
    auto line = [&](const char* key, const char* listed) {
      GorseResourcePlain(text.find(listed) != std::string::npos ? "%s:\t\t\t\t\tEnable\n" : "%s:\t\t\t\t\tDisable\n", key);
    };
    line("NDIS", "NDIS");
    if ((m_available & 0x1) != 0) line("TOE", "TCP Offload Engine(TOE)");
    if ((m_available & 0x2) != 0) line("ISCSI", "iSCSI Offload Engine");
    if (r[kProtocols].readOnly) GorseResourcePlain("Valid setting:\t\t\t\tParameter is %s\n", "Read Only");
    else LogPrintf(kColourPlain, "Valid setting:\t\t\t\tDisable or Enable\n\n");
  }
  PrintRange("TOE Connections", "TOECONN", m_toeConnections, kToeConn, m_toeMin, m_toeMax);
  PrintRange("iSCSI Connections", "ISCSICONN", m_iscsiConnections, kIscsiConn, m_iscsiMin, m_iscsiMax);
  if (r[kIscsiPt].filled) {
    resource_words::PrintKeyHead("iSCSI Pending Tasks Per Connection", "ISCSIPT", m_iscsiPendingTasks);
    if (r[kIscsiPt].readOnly) {
      resource_words::PrintReadOnly();
    } else if (m_iscsiPtMin != 0) {
      std::string list;
      char number[16];
      // The values double from the minimum, so 32 to 128 lists "32, 64, 128". The test for a
      // nonzero minimum is essential: doubling 0 would never pass the maximum and the loop would
      // not end.
      for (uint32_t v = m_iscsiPtMin; v <= m_iscsiPtMax; v *= 2) {
        snprintf(number, sizeof number, "%d", static_cast<int>(v));
        if (!list.empty()) list += ", ";
        list += number;
      }
      GorseResourcePlain("Valid settings:\t\t\t\t%s\n\n", list.c_str());
    }
  }
  PrintProtocolType("TOE Protocol Type", "TOEPROTOCOL", kToeProto);
  PrintProtocolType("iSCSI Protocol Type", "ISCSIPROTOCOL", kIscsiProto);
}
