// The Gorse family's resource reservations: the change of one key, the
// rules that keep the TOE and iSCSI shares of the pool within it, and the
// write of the changed configuration.
#include "GorseResourceCxtInfo.h"

#include <cstring>

#include "CliConsole.h"
#include "CliStatus.h"
#include "Function.h"
#include "ResourceWords.h"
#include "ResourceWrite.h"
#include "Utility.h"

using resource_words::Is;
using resource_words::Number;
using resource_words::PowerOfTwo;

namespace {

constexpr int kGorseRulesLoadFailed = 1041;
constexpr int kGorseRulesNotConfigurable = 1053;
constexpr int kGorseRulesReadOnly = 20;
constexpr int kGorseRulesInvalidValue = 26;
constexpr int kGorseRulesInvalidKey = 25;
constexpr int kUsage = 2;

}  // namespace

void GorseResourceCxtInfo::SetOffloadMode(bool reserved) {
  if (reserved) {
    m_pendingFlags |= kResReserved;
    m_fcfs = false;
  } else {
    m_pendingFlags &= ~kResReserved;
    m_fcfs = true;
  }
  FillRows();
  ComputeLimits();
  if (reserved && m_toeConnections == 0 && m_iscsiConnections == 0) ComputeCurrentValues();
  if (reserved && (m_toeConnections == 0 || m_iscsiConnections == 0)) {
    if (m_toeFlag && m_iscsiFlag) {
      m_toeConnections = m_mode == 1 ? 740 : 1020;
      m_iscsiConnections = 4;
      m_iscsiPendingTasks = 128;
    } else if (m_toeFlag) {
      m_toeConnections = m_toeMax;
    } else if (m_iscsiFlag) {
      m_iscsiConnections = m_iscsiMax;
    }
  }
  RecomputePercentages();
}

void GorseResourceCxtInfo::SetProtocol(const TslyStringT<char>& key, bool enable) {
  if (Is(key, "NDIS")) {
    if (enable == m_ndisFlag) return;
    if (!enable && !m_iscsiFlag) {
      LogPrintf(kColourPlain, "\t\tDisable NDIS is not allowed right now.\n");
      LogPrintf(kColourPlain, "\t\tEither NDIS or iSCSI has to be present.\n");
      return;
    }
    m_pendingFlags = enable ? (m_pendingFlags | kResChanged | kResL2) : ((m_pendingFlags & ~kResL2) | kResChanged);
    FillRows();
    OnProtocolChange(kToeKind, enable, false);
    // RDMA runs over NDIS: it goes with it, and stays as it was when NDIS
    // comes back.
    if (!enable) m_pendingFlags &= ~kResRdma;
  } else if (Is(key, "TOE")) {
    if (enable == m_toeFlag) return;
    m_toeMin = enable ? GetMinConnections(kToeKind) : 0;
    OnProtocolChange(kToeKind, enable, true);
  } else if (Is(key, "ISCSI")) {
    if (enable == m_iscsiFlag) return;
    if (!enable && !m_ndisFlag) {
      LogPrintf(kColourPlain, "\t\tDisable iSCSI is not allowed right now.\n");
      LogPrintf(kColourPlain, "\t\tEither NDIS or iSCSI has to be present.\n");
      return;
    }
    if (enable) {
      m_iscsiPtMin = 32;
      m_iscsiPendingTasks = 128;
      m_iscsiMin = GetMinConnections(kIscsiKind);
    } else {
      m_iscsiMin = m_iscsiPtMin = 0;
    }
    OnProtocolChange(kIscsiKind, enable, true);
  } else if (Is(key, "RDMA")) {
    if (enable == m_rdmaFlag) return;
    m_pendingFlags = enable ? (m_pendingFlags | kResChanged | kResRdma) : (m_pendingFlags & ~kResRdma);
  }
  FillRows();
  RecomputePercentages();
}

// A protocol switched on or off: the connection counts of both kinds follow
// (fromUser: the user's own key, which also changes the pending flags or the
// requested TOE state).
void GorseResourceCxtInfo::OnProtocolChange(Kind kind, bool on, bool fromUser) {
  if (kind == kIscsiKind) {
    RecomputeIscsiMax();
    if (fromUser) {
      m_pendingFlags = on ? (m_pendingFlags | kResChanged | kResIscsi) : ((m_pendingFlags & ~kResIscsi) | kResChanged);
      FillRows();
    }
    if (!on) {
      m_iscsiPendingTasks = m_iscsiPtMin;
      m_iscsiConnections = m_iscsiMin;
      if (m_toeFlag && !m_fcfs) {
        RecomputeToeMax();
        m_toeConnections = m_toeMax;
      }
      return;
    }
    if (!m_fcfs) m_iscsiConnections = m_toeFlag ? m_iscsiMin : m_iscsiMax;
    RecomputeToeMax();
    return;
  }
  if (kind != kToeKind) return;
  if (fromUser) {
    m_chimneyRequested = on;
    FillRows();
  }
  RecomputeToeMax();
  if (on) {
    RecomputeIscsiMax();
    if (!m_fcfs) m_toeConnections = m_iscsiFlag ? m_toeMin : m_toeMax;
    return;
  }
  m_toeConnections = m_toeMin;
  if (m_iscsiFlag && !m_fcfs) m_iscsiConnections = m_iscsiMax;
}

bool GorseResourceCxtInfo::IsValidValue(const TslyStringT<char>& key, uint32_t v) const {
  if (Is(key, "TOECONN")) return m_toeMin <= v && v <= m_toeMax;
  if (Is(key, "ISCSICONN")) return m_iscsiMin <= v && v <= m_iscsiMax;
  if (Is(key, "ISCSIPT")) return m_iscsiPtMin <= v && v <= m_iscsiPtMax && PowerOfTwo(v);
  return false;
}

// A number for a kind (pendingTasks: the iSCSI pending tasks per
// connection), then the other kind kept at its minimum.
void GorseResourceCxtInfo::SetValue(Kind kind, uint32_t value, bool pendingTasks) {
  if (pendingTasks) {
    m_pendingTaskChange = true;
    ApplyValue(kIscsiKind, value);
    if (m_mode == 1) {
      ApplyValue(kToeKind, m_toeConnections);
      if (m_toeConnections < m_toeMin) m_toeConnections = m_toeMin;
    }
    m_pendingTaskChange = false;
  } else {
    ApplyValue(kind, value);
    if (kind == kToeKind && m_iscsiConnections < m_iscsiMin) m_iscsiConnections = m_iscsiMin;
    if (kind == kIscsiKind && m_toeConnections < m_toeMin) m_toeConnections = m_toeMin;
  }
  RecomputePercentages();
}

// One kind's new number on a K373 or K372 (mode 1); false when it failed.
bool GorseResourceCxtInfo::ApplyValue(Kind kind, uint32_t value) {
  if (m_mode == 2) return ApplyValueK375(kind, value);
  if (kind == kToeKind) {
    if ((m_available & 0x1) == 0) return false;
    if (m_pendingTaskChange) {
      RecomputeToeMax();
      m_toeMin = m_chimneyRequested ? 1 : 0;
      if (m_toeConnections > m_toeMax) m_toeConnections = m_toeMax;
    }
    const uint32_t current = m_toeConnections;
    if (value == current || value < m_toeMin || (value < current && !m_iscsiFlag && value != 0)) return true;
    const uint32_t oldCost = ToeCost(current);
    m_toeConnections = value;
    const uint32_t newCost = ToeCost(value);
    if (m_iscsiFlag && newCost < oldCost) {
      const uint32_t room = newCost < m_pool ? (m_pool - newCost) / IscsiCost(1, m_iscsiPendingTasks) : 0;
      m_iscsiConnections = room < m_iscsiMax ? room : m_iscsiMax;
    }
  } else {
    const uint32_t oldCost = IscsiCost(m_iscsiConnections, m_iscsiPendingTasks);
    if (m_pendingTaskChange) {
      m_iscsiPendingTasks = value;
      RecomputeIscsiMax();
      if (m_iscsiConnections > m_iscsiMax) m_iscsiConnections = m_iscsiMax;
    } else {
      const uint32_t current = m_iscsiConnections;
      if (value == current || (value < current && !m_toeFlag && value != 0)) return true;
      m_iscsiConnections = value;
    }
    const uint32_t newCost = IscsiCost(m_iscsiConnections, m_iscsiPendingTasks);
    if (newCost < oldCost) {
      if (m_pendingTaskChange) {
        const uint32_t toePool = ToeCost(m_toeConnections);
        m_iscsiConnections = toePool < m_pool ? (m_pool - toePool) / IscsiCost(1, m_iscsiPendingTasks) : 0;
      } else if (m_toeFlag) {
        const uint32_t room = newCost < m_pool ? (m_pool - newCost) / ToeCost(1) : 0;
        m_toeConnections = room < m_toeMax ? room : m_toeMax;
      }
    }
  }
  RecomputePercentages();
  if (m_reservedTotal > m_pool) RebalanceAllocations(kind, m_toePercent + m_iscsiPercent);
  return true;
}

// One kind's new number on a K375 (mode 2), whose connections cost one unit
// each (three over IPv6) with at most 5888 units of iSCSI task memory.
bool GorseResourceCxtInfo::ApplyValueK375(Kind kind, uint32_t value) {
  bool applied = true;
  if (kind == kToeKind) {
    if ((m_available & 0x1) == 0) return false;
    m_toeConnections = value;
    if (!ToeFits(value, m_iscsiConnections)) {
      const uint32_t used = ToeCost(value);
      const uint32_t room = used < kPoolMode2 ? (kPoolMode2 - used) / IscsiCost(1, m_iscsiPendingTasks) : 0;
      if (room < m_iscsiMin || room > m_iscsiMax) applied = false;
      else m_iscsiConnections = room;
    }
    RecomputeToeMax();
    m_toePool = ToeCost(m_toeConnections);
  } else if (!m_pendingTaskChange) {
    m_iscsiConnections = value;
    const uint32_t used = IscsiCost(value, m_iscsiPendingTasks);
    const uint32_t one = ToeCost(1);
    if (used > kPoolMode2 || (kPoolMode2 - used) / one < m_toeConnections)
      m_toeConnections = used < kPoolMode2 ? (kPoolMode2 - used) / one : 0;
    const uint32_t old = m_iscsiPendingTasks;
    if (IscsiCapacity(old) < value) {
      // Halve the pending tasks (not below 32) until they leave room for the
      // connections, and once more after that.
      uint32_t candidate = old;
      for (;;) {
        const bool reached = IscsiCapacity(candidate) >= value;
        const uint32_t next = candidate / 2 < 32 ? 32 : candidate / 2;
        const bool lowest = next == candidate;
        candidate = next;
        if (reached || lowest) break;
      }
      m_iscsiPendingTasks = candidate;
    }
    const uint32_t unit = gUtil.RoundUpToMultiple(old / 2 + gUtil.DivideRoundUp(66 * m_iscsiPendingTasks, 128) + 5, 8);
    if (5888 / unit < value) applied = false;
    RecomputeIscsiMax();
  } else {
    m_iscsiPendingTasks = value;
    if (m_iscsiConnections > 128) {
      applied = false;
    } else {
      const uint32_t capacity = IscsiCapacity(value);
      if (m_iscsiConnections > capacity) m_iscsiConnections = capacity;
    }
    RecomputeIscsiMax();
  }
  RecomputePercentages();
  if (m_reservedTotal > kPoolMode2) RebalanceAllocations(kind, m_toePercent + m_iscsiPercent);
  return applied;
}

// The pool overrun after a change of one kind: the other kinds give up
// their share (or take what was freed), whole connections are taken back
// until the pool holds them, and what is left goes to TOE. RDMA reserves
// nothing here.
void GorseResourceCxtInfo::RebalanceAllocations(Kind changed, uint32_t requested) {
  struct Share {
    Kind kind;
    uint32_t* connections;
    uint32_t* pool;
    uint32_t* percent;
    uint32_t max;
    uint32_t maxPercent;
  };
  Share shares[] = {{kToeKind, &m_toeConnections, &m_toePool, &m_toePercent, m_toeMax, m_toeMaxPercent},
                    {kIscsiKind, &m_iscsiConnections, &m_iscsiPool, &m_iscsiPercent, m_iscsiMax, m_iscsiMaxPercent}};
  const auto cost = [&](const Share& s, uint32_t n) {
    return s.kind == kToeKind ? ToeCost(n) : IscsiCost(n, m_iscsiPendingTasks);
  };
  const auto recost = [&](Share& s) {
    *s.pool = cost(s, *s.connections);
    *s.percent = Percent(*s.pool);
  };
  const bool shrink = requested >= 100 || requested < m_allocatedPercent;
  uint32_t left = requested > 100 ? requested - 100
                  : requested < m_allocatedPercent ? m_allocatedPercent - requested
                                                   : requested - m_allocatedPercent;
  while (left > 0) {
    uint32_t movable = 0;
    for (const Share& s : shares)
      if (s.kind != changed && (shrink ? *s.percent > 0 : *s.percent < s.maxPercent)) ++movable;
    if (movable == 0) break;
    uint32_t step = (left + movable / 2) / movable;
    if (step < 1) step = 1;
    if (step > left) step = left;
    for (Share& s : shares) {
      if (s.kind == changed || left == 0) continue;
      uint32_t room = shrink ? *s.percent : (s.maxPercent > *s.percent ? s.maxPercent - *s.percent : 0);
      uint32_t delta = step < room ? step : room;
      if (delta > left) delta = left;
      if (delta == 0) continue;
      *s.percent = shrink ? *s.percent - delta : *s.percent + delta;
      left -= delta;
      *s.pool = static_cast<uint32_t>((static_cast<uint64_t>(*s.percent) * m_pool + 50) / 100);
      const uint32_t one = cost(s, 1);
      *s.connections = one != 0 ? *s.pool / one : 0;
      if (*s.connections == 0 || *s.connections > s.max || *s.pool > m_pool) {
        *s.connections = 1;
        recost(s);
      }
    }
  }
  // Whole connections back from the last kind that has any.
  for (;;) {
    const uint32_t percents = m_toePercent + m_iscsiPercent;
    const uint32_t used = m_toePool + m_iscsiPool;
    if (percents <= 100 && used <= m_pool) break;
    Share* donor = nullptr;
    for (int i = 1; i >= 0 && donor == nullptr; --i)
      if (shares[i].kind != changed && *shares[i].connections > 0) donor = &shares[i];
    if (donor == nullptr) break;
    --*donor->connections;
    recost(*donor);
  }
  // Memory left over goes to TOE.
  const uint32_t used = m_toePool + m_iscsiPool;
  if (used < m_pool && (m_available & 0x1) != 0 && m_toeFlag) {
    const uint32_t grown = m_toeConnections + (m_pool - used) / ToeCost(1);
    if (m_mode != 2 || grown + m_iscsiConnections <= kPoolMode2) m_toeConnections = grown;
  }
  recost(shares[0]);
  m_reservedTotal = m_toePool + m_iscsiPool;
  m_allocatedPercent = m_toePercent + m_iscsiPercent;
}

// TOEPROTOCOL or ISCSIPROTOCOL: IPv4 or IPv6. A connection over IPv6 costs
// three units, so a change to IPv6 divides the kind's connections by three;
// back to IPv4 keeps the number.
int GorseResourceCxtInfo::CheckIpv6Changed(const TslyStringT<char>& key, const TslyStringT<char>& value) {
  if (Is(value, "NA")) return kGorseRulesInvalidValue;
  bool ipv6 = false;
  if (Is(value, "Ipv6")) ipv6 = true;
  else if (!Is(value, "Ipv4")) return kGorseRulesInvalidValue;
  const bool toe = Is(key, "TOEPROTOCOL");
  if (!toe && !Is(key, "ISCSIPROTOCOL")) return 0;
  bool& choice = toe ? m_toeIpv6 : m_iscsiIpv6;
  const bool wasIpv4 = !choice;
  choice = ipv6;
  if (ipv6 || wasIpv4) {
    const uint32_t one = toe ? ToeCost(1) : IscsiCost(1, m_iscsiPendingTasks);
    const uint32_t min = toe ? m_toeMin : m_iscsiMin;
    uint32_t n = (toe ? m_toeConnections : m_iscsiConnections) / one;
    if (n < min) n = min;
    SetValue(toe ? kToeKind : kIscsiKind, n, false);
  }
  RecomputePercentages();
  return 0;
}

int GorseResourceCxtInfo::CommitResourceInfo() {
  Function* function = SelectedFunction();
  RESOURCE_CFG fresh;
  memset(&fresh, 0, sizeof fresh);
  if (function == nullptr || function->GetResourceCfg(fresh) != 0) return kGorseRulesLoadFailed;
  m_record.Flags = m_pendingFlags;
  m_record.ToeReservedConnections = m_toeConnections;
  m_record.IscsiReservedConnections = m_iscsiConnections;
  m_record.IscsiPendingTasks = m_iscsiPendingTasks;
  m_record.RdmaReservedConnections = m_rdmaConnections;
  m_record.ProtocolFlags = (m_toeIpv6 ? 0x1u : 0u) | (m_iscsiIpv6 ? 0x2u : 0u);
  const bool changed = ((m_record.Flags & kResChanged) != 0 && m_record.Flags != fresh.Flags) ||
                       m_record.ProtocolFlags != fresh.ProtocolFlags ||
                       m_record.ToeReservedConnections != fresh.ToeReservedConnections ||
                       m_record.IscsiReservedConnections != fresh.IscsiReservedConnections ||
                       m_record.IscsiPendingTasks != fresh.IscsiPendingTasks ||
                       m_record.RdmaReservedConnections != fresh.RdmaReservedConnections ||
                       m_chimneyRequested != m_chimneyRead;
  if (!changed) return 0;
  const ResourceToeWrites toe = {m_systemChimney != 0 && m_chimneyRequested != m_chimneyRead, m_chimneyRequested,
                                 false, false};
  const int status = WriteResourceChange(function, m_record, toe);
  if (status != 0) return status;
  memset(&m_record, 0, sizeof m_record);
  LoadResourceInfo();
  return 0;
}

int GorseResourceCxtInfo::setResourceInfo(const TslyStringT<char>& key, const TslyStringT<char>& value) {
  if (SelectedFunction() == nullptr) return kGorseRulesLoadFailed;
  if (!m_privileged) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kGorseRulesReadOnly));
    return kGorseRulesReadOnly;
  }
  Recompute();
  const auto refuse = [](const char* text, int status) {
    LogPrintf(kColourError, "%s", text);
    return status;
  };
  const auto invalid = [&](int status) {
    LogPrintf(kColourError, "Invalid Resource Value specified, %s.\n", value.GetString());
    return status;
  };
  if (Is(key, "CONFIG")) {
    if (!m_rows[kOffload].filled) return refuse("The parameter is not configurable.\n", kGorseRulesNotConfigurable);
    if (m_rows[kOffload].readOnly) return refuse("The parameter is read only.\n", kGorseRulesReadOnly);
    if (Is(value, "FCFS")) SetOffloadMode(false);
    else if (Is(value, "RSVD")) SetOffloadMode(true);
    else return kUsage;
    return CommitResourceInfo();
  }
  if (Is(key, "NDIS") || Is(key, "TOE") || Is(key, "ISCSI") || Is(key, "RDMA")) {
    if (!m_rows[kProtocols].filled || (Is(key, "TOE") && !m_ndisFlag))
      return refuse("The parameter is not configurable.\n", kGorseRulesNotConfigurable);
    if (m_rows[kProtocols].readOnly) return refuse("The parameter is read only.\n", kGorseRulesReadOnly);
    if (!Is(value, "Enable") && !Is(value, "Disable")) return invalid(kGorseRulesInvalidValue);
    SetProtocol(key, Is(value, "Enable"));
    return CommitResourceInfo();
  }
  if (Is(key, "TOECONN") || Is(key, "ISCSICONN") || Is(key, "ISCSIPT")) {
    const int row = Is(key, "TOECONN") ? kToeConn : Is(key, "ISCSICONN") ? kIscsiConn : kIscsiPt;
    if (m_rows[row].readOnly) return refuse("The parameter is read only.\n", kGorseRulesReadOnly);
    const uint32_t v = Number(value);
    if (!IsValidValue(key, v)) return invalid(kGorseRulesInvalidValue);
    SetValue(row == kToeConn ? kToeKind : kIscsiKind, v, row == kIscsiPt);
    return CommitResourceInfo();
  }
  if (Is(key, "TOEPROTOCOL") || Is(key, "ISCSIPROTOCOL")) {
    if (m_rows[Is(key, "TOEPROTOCOL") ? kToeProto : kIscsiProto].readOnly)
      return refuse("The parameter is read only.\n", kGorseRulesReadOnly);
    if (CheckIpv6Changed(key, value) != 0) return invalid(kGorseRulesInvalidValue);
    return CommitResourceInfo();
  }
  LogPrintf(kColourError, "Invalid Resource Parameter specified, %s.\n", key.GetString());
  return kGorseRulesInvalidKey;
}
