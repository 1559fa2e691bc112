// Every statistic name table against a simulated driver that reports every
// name of it: each row's field ends up holding its statistic's value.
#include "EthtoolStats.h"
#include "StatTables.h"
#include "StatTestUtil.h"

#include <map>

using namespace vtdm_test;
using namespace vtdm::stats;
using vtdm::SimFamily;

namespace {

struct MakerCase {
  SimFamily family;
  const Table<MakerRow>* table;
};

// What each field must hold after a read: the value of the last statistic
// (in the driver's order) that any of the field's rows names.
std::map<size_t, uint64_t> Expected(const Table<MakerRow>& t, const std::vector<std::string>& names,
                                    bool anyCase) {
  std::map<size_t, uint64_t> want;
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t r = 0; r < t.count; ++r)
      if (anyCase ? strcasecmp(names[i].c_str(), t.rows[r].name) == 0 : names[i] == t.rows[r].name)
        want[t.rows[r].offset] = StatValue(i);
  return want;
}

}  // namespace

TEST(StatTablesOnDriver, MakerRecordOfEveryFamily) {
  const MakerCase cases[] = {{SimFamily::kWexa, &kWx3MakerTable},
                             {SimFamily::kSecondGen, &kKzx2MakerTable},
                             {SimFamily::kMorvik, &kKzx2xMakerTable},
                             {SimFamily::kZr4, &kOzdeMakerTable}};
  for (const MakerCase& c : cases) {
    ADAPTER_INFO nic = StatNic("eth9", c.family);
    std::vector<std::string> names = DriverStatNames("eth9");
    for (size_t r = 0; r < c.table->count; ++r)
      EXPECT_NE(0u, LastValueOf(names, c.table->rows[r].name, true))
          << nic.driver_name << " does not report " << c.table->rows[r].name;
    Vt_TSLY_STATISTICS s;
    memset(&s, 0, sizeof s);
    s.version = 2;
    ASSERT_EQ(1, EthtoolGetStats(&nic, &s)) << nic.driver_name;
    std::map<size_t, uint64_t> want = Expected(*c.table, names, true);
    const char* base = reinterpret_cast<const char*>(&s);
    for (size_t off = 8; off < sizeof s; off += 8) {
      if (off == offsetof(Vt_TSLY_STATISTICS, TotalPacketsTransmitted) ||
          off == offsetof(Vt_TSLY_STATISTICS, TotalPacketsReceived))
        continue;
      uint64_t got;
      memcpy(&got, base + off, 8);
      uint64_t expect = want.count(off) ? want[off] : 0;
      EXPECT_EQ(expect, got) << nic.driver_name << " field at " << off;
    }
  }
}

TEST(StatTablesOnDriver, ZrAdditionalCounters) {
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kZr4);
  std::vector<std::string> names = DriverStatNames("eth9");
  Vt_TSLY_STATISTICS_EX s;
  memset(&s, 0, sizeof s);
  ASSERT_EQ(0, GetK8YXXAdditionalStats(&nic, &s));
  std::map<size_t, uint64_t> want = Expected(kOzdeExtraTable, names, false);
  EXPECT_EQ(kOzdeExtraTable.count, want.size()) << "the driver reports every name";
  for (const auto& w : want) {
    uint64_t got;
    memcpy(&got, reinterpret_cast<const char*>(&s) + w.first, 8);
    EXPECT_EQ(w.second, got) << "field at " << w.first;
  }
  EXPECT_EQ(0u, s.tsly_statistics.ifInOctets);

  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth9", "gstats", EIO, &err)) << err;
  EXPECT_EQ(1, GetK8YXXAdditionalStats(&nic, &s));
  EXPECT_EQ(28, GetRvuStats(&nic, &s));
}
