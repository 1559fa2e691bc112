// Applying the statistic name tables, and marking the counters of the 64-bit
// pair that the driver did not deliver.
#include "StatTables.h"

#include <cstring>
#include <strings.h>

namespace vtdm {
namespace stats {
namespace {

// The 64-bit records hold the first counters of their version-3 twins, in
// the same order.
uint64_t* Counter64(Vt_GENERAL_STATISTICS64* rec, uint32_t bit) {
  return bit < sizeof *rec / 8 ? &rec->xmit_ok + bit : nullptr;
}
uint64_t* Counter64(Vt_ETHERNET_STATISTICS64* rec, uint32_t bit) {
  return bit < sizeof *rec / 8 ? &rec->rcv_error_alignment + bit : nullptr;
}

const PairRow* StatTableApplyFind(const Table<PairRow>& t, const char* name) {
  for (size_t i = 0; i < t.count; ++i)
    if (strcasecmp(t.rows[i].name, name) == 0) return &t.rows[i];
  return nullptr;
}

}  // namespace

void ApplyPair64(const PairTables& t, Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth,
                 const char* name, uint64_t value) {
  const PairRow* row = nullptr;
  uint64_t* field = nullptr;
  if (gen != nullptr && (row = StatTableApplyFind(t.general64, name)) != nullptr)
    field = Counter64(gen, row->bit);
  else if (eth != nullptr && (row = StatTableApplyFind(t.ethernet, name)) != nullptr)
    field = Counter64(eth, row->bit);
  // The first value delivered for a field stays.
  if (field != nullptr && *field == 0) *field = value;
}

void ApplyPairV3(const PairTables& t, Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                 const char* name, uint64_t value) {
  const PairRow* row = nullptr;
  if (gen != nullptr && (row = StatTableApplyFind(t.generalV3, name)) != nullptr) {
    *GeneralStatCounter(gen, row->bit) = value;
    gen->SupportedStatistics |= 1ull << row->bit;
  } else if (eth != nullptr && (row = StatTableApplyFind(t.ethernet, name)) != nullptr) {
    *EthernetStatCounter(eth, row->bit) = value;
    eth->SupportedStatistics |= 1ull << row->bit;
  }
}

void ApplyMaker(const Table<MakerRow>& t, Vt_TSLY_STATISTICS* stats, const char* name,
                uint64_t value) {
  for (size_t i = 0; i < t.count; ++i) {
    const MakerRow& r = t.rows[i];
    if (strcasecmp(r.name, name) != 0) continue;
    if (r.v2Only && stats->version != 2) continue;
    memcpy(reinterpret_cast<char*>(stats) + r.offset, &value, sizeof value);
  }
}

}  // namespace stats
}  // namespace vtdm

using namespace vtdm::stats;

uint64_t* GeneralStatCounter(Vt_GENERAL_STATISTICS_EX* rec, uint32_t bit) {
  static_assert(offsetof(Vt_GENERAL_STATISTICS_EX, xmit_discards) -
                        offsetof(Vt_GENERAL_STATISTICS_EX, xmit_ok) ==
                    (kGenCounterCount - 1) * 8,
                "general counters follow one another");
  return bit < kGenCounterCount ? &rec->xmit_ok + bit : nullptr;
}

uint64_t* EthernetStatCounter(Vt_ETHERNET_STATISTICS_EX* rec, uint32_t bit) {
  static_assert(offsetof(Vt_ETHERNET_STATISTICS_EX, xmit_late_collisions) -
                        offsetof(Vt_ETHERNET_STATISTICS_EX, rcv_error_alignment) ==
                    (kEthCounterCount - 1) * 8,
                "Ethernet counters follow one another");
  return bit < kEthCounterCount ? &rec->rcv_error_alignment + bit : nullptr;
}

void GetWx3EthStats64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth, const char* name,
                      uint64_t value) {
  ApplyPair64(kWexaPairTables, gen, eth, name, value);
}

void GetZv2EthStats64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth, const char* name,
                      uint64_t value) {
  ApplyPair64(kZv2PairTables, gen, eth, name, value);
}

void GetOzdeEthStats64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth, const char* name,
                       uint64_t value) {
  ApplyPair64(kOzdePairTables, gen, eth, name, value);
}

void GetWx3EthStatsV3(Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                      const char* name, uint64_t value) {
  ApplyPairV3(kWexaPairTables, gen, eth, name, value);
}

void GetZv2EthStatsV3(Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                      const char* name, uint64_t value) {
  ApplyPairV3(kZv2PairTables, gen, eth, name, value);
}

void GetOzdeEthStatsV3(Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                       const char* name, uint64_t value) {
  ApplyPairV3(kOzdePairTables, gen, eth, name, value);
}

void GetWx3EthStats(Vt_TSLY_STATISTICS* s, const char* n, uint64_t v) { ApplyMaker(kWx3MakerTable, s, n, v); }
void GetK373EthStats(Vt_TSLY_STATISTICS* s, const char* n, uint64_t v) { ApplyMaker(kKzx2MakerTable, s, n, v); }
void GetK8V47EthStats(Vt_TSLY_STATISTICS* s, const char* n, uint64_t v) { ApplyMaker(kKzx2xMakerTable, s, n, v); }
void GetK8YXXEthStats(Vt_TSLY_STATISTICS* s, const char* n, uint64_t v) { ApplyMaker(kOzdeMakerTable, s, n, v); }
void GetRvuEthStats(Vt_TSLY_STATISTICS* s, const char* n, uint64_t v) { ApplyMaker(kRvuMakerTable, s, n, v); }

void SetNicStatatistics64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth,
                          int readFailed) {
  // Counters no table fills: never delivered by any driver.
  static const uint32_t kGenNever[] = {kGenXmitError,         kGenRcvError,          kGenRcvNoBuffer,
                                       kGenTransmitQueueLength, kGenDirectedBytesXmit,
                                       kGenMulticastBytesXmit, kGenBroadcastBytesXmit,
                                       kGenDirectedBytesRcv,  kGenMulticastBytesRcv,
                                       kGenBroadcastBytesRcv};
  static const uint32_t kEthNever[] = {kEthRcvOverrun, kEthXmitUnderrun, kEthXmitHeartbeatFailure};
  // Counters a table or the read fills: 0 is a real zero unless the read failed.
  static const uint32_t kGenRead[] = {kGenXmitOk,           kGenRcvOk,
                                      kGenDirectedFramesXmit, kGenMulticastFramesXmit,
                                      kGenBroadcastFramesXmit, kGenDirectedFramesRcv,
                                      kGenMulticastFramesRcv, kGenBroadcastFramesRcv,
                                      kGenRcvCrcError};
  static const uint32_t kEthRead[] = {kEthRcvErrorAlignment, kEthXmitOneCollision,
                                      kEthXmitMoreCollisions, kEthXmitDeferred,
                                      kEthXmitMaxCollisions, kEthXmitTimesCrsLost,
                                      kEthXmitLateCollisions};
  auto mark = [](uint64_t* c) {
    if (c != nullptr && *c == 0) *c = kStatNotSupported;
  };
  if (gen != nullptr) {
    for (uint32_t b : kGenNever) mark(Counter64(gen, b));
    if (readFailed)
      for (uint32_t b : kGenRead) mark(Counter64(gen, b));
  }
  if (eth != nullptr) {
    for (uint32_t b : kEthNever) mark(Counter64(eth, b));
    if (readFailed)
      for (uint32_t b : kEthRead) mark(Counter64(eth, b));
  }
}
