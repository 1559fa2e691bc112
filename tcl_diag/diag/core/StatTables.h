// The statistic name tables behind NicStatistics.h: plain data, one family
// per file, and the rules that apply them.
#ifndef VTDM_CORE_STAT_TABLES_H
#define VTDM_CORE_STAT_TABLES_H

#include "NicStatistics.h"

#include <cstddef>
#include <cstdint>

namespace vtdm {
namespace stats {

// A row of the 64-bit and version-3 pair tables: the counter position (the
// same in both forms of a record; see GeneralStatBit, EthernetStatBit).
struct PairRow {
  const char* name;
  uint32_t bit;
};

// A row of a maker record table: the field's byte offset in the record.
struct MakerRow {
  const char* name;
  size_t offset;
  bool v2Only;  // applied only to a record of version 2
};

template <typename Row>
struct Table {
  const Row* rows;
  size_t count;
};

template <typename Row, size_t N>
constexpr Table<Row> MakeTable(const Row (&rows)[N]) {
  return Table<Row>{rows, N};
}

// Pair tables: general rows of the 64-bit pair, general rows of the
// version-3 pair, Ethernet rows of both.
struct PairTables {
  Table<PairRow> general64;
  Table<PairRow> generalV3;
  Table<PairRow> ethernet;
};
extern const PairTables kWexaPairTables;  // Wexa (nic_type 2)
extern const PairTables kZv2PairTables;   // second generation and Morvik (4, 5)
extern const PairTables kOzdePairTables;  // Zr4 (6)

// Maker record tables by driver.
extern const Table<MakerRow> kWx3MakerTable;
extern const Table<MakerRow> kKzx2MakerTable;
extern const Table<MakerRow> kKzx2xMakerTable;
extern const Table<MakerRow> kOzdeMakerTable;
extern const Table<MakerRow> kRvuMakerTable;

// Tables of the extended maker record's extra readers (names compared with
// letter case): rivulet and ozde.
extern const Table<MakerRow> kRvuExtraTable;    // offsets in Vt_TSLY_STATISTICS_EX
extern const Table<MakerRow> kOzdeExtraTable;   // offsets in Vt_TSLY_STATISTICS_EX

// Applying them.
void ApplyPair64(const PairTables& t, Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth,
                 const char* name, uint64_t value);
void ApplyPairV3(const PairTables& t, Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                 const char* name, uint64_t value);
void ApplyMaker(const Table<MakerRow>& t, Vt_TSLY_STATISTICS* stats, const char* name,
                uint64_t value);

}  // namespace stats
}  // namespace vtdm

#endif
