// Chip identification predicates as tables over ASIC revisions, bond ids and
// device ids; the bond mask, bond-id refresh on a simulated Drumlin, partner
// ports, CRC-32, byte swaps and the string list.
#include "ChipPredicates.h"
#include "RegTestUtil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

ADAPTER_INFO Wexa(uint32_t chip_rev_id, uint32_t device_id = 0x1600, uint32_t bond_id = 0) {
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = VT_NIC_K377;
  a.vendor_id = 0x1E6B;
  a.device_id = device_id;
  a.chip_rev_id = chip_rev_id;
  a.bond_id = bond_id;
  a.diag_fd = -1;
  a.diag_sem = -1;
  return a;
}

uint32_t Rev(uint32_t asic) { return asic << 12; }

typedef int (*Pred)(const _ADAPTER_INFO*);

struct Named {
  const char* name;
  Pred pred;
};

// The predicates that depend on the ASIC revision alone, with the revisions
// each is true for; every other revision of kRevisions must answer 0.
struct AsicCase {
  Named pred;
  std::vector<uint32_t> trueFor;
};

const std::vector<uint32_t> kRevisions = {0,      1,      2,      3,      4,      5,      6,      7,
                                          8,      9,      0xA,    0xB,    0xC,    0xD,    0x5717, 0x5719,
                                          0x5720, 0x5761, 0x5762, 0x5764, 0x5784, 0x5785, 0x57766, 0x57780,
                                          0x57785, 0x57786, 0x5725};

#define P(f) Named{#f, f}

const std::vector<AsicCase> kAsicCases = {
    {P(IsK371), {3, 4, 5, 6, 8, 9, 0xA, 0xB, 0xC, 0x5717, 0x5719, 0x5720, 0x5761, 0x5762, 0x5764, 0x5784, 0x5785,
                 0x57766, 0x57780, 0x57785, 0x57786}},
    {P(IsK371Only), {3}},
    {P(IsK377), {7}},
    {P(IsK374), {0}},
    {P(IsK346), {5, 8, 9}},
    {P(IsZBRE), {8}},
    {P(IsK319), {6}},
    {P(IsK311), {0xA}},
    {P(IsK573), {0xC}},
    {P(IsK328), {0xB, 0x5764, 0x5784, 0x5785, 0x57780}},
    {P(IsKelmer), {0x5717}},
    {P(IsHirsel), {0x5719}},
    {P(IsBratch), {0x5720}},
    {P(IsNinder), {0x5761}},
    {P(IsDrumlin), {0x5762}},
    {P(IsDravon), {0x5764, 0x5784}},
    {P(IsPollet), {0x5785}},
    {P(IsQuenbyC0), {0x57766}},
    {P(IsToven), {0x57780}},
    {P(IsQuenby), {0x57785}},
    {P(IsK376), {2}},
    {P(IsK376OrLater), {2, 3, 4, 5, 6, 8, 9, 0xA, 0xB, 0xC, 0x5717, 0x5719, 0x5720, 0x5761, 0x5762, 0x5764, 0x5784,
                        0x5785, 0x57766, 0x57780, 0x57785, 0x57786}},
    {P(IsWexa3), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC, 0x5717, 0x5719, 0x5720, 0x5761, 0x5762, 0x5764, 0x5784,
                  0x5785, 0x57766, 0x57780, 0x57785}},
    {P(IsLockSupported), {1, 2, 3, 4, 5, 6, 8, 9, 0xA, 0xB, 0xC, 0x5717, 0x5719, 0x5720, 0x5761, 0x5762, 0x5764,
                          0x5784, 0x5785, 0x57766, 0x57780, 0x57785}},
    {P(IsDeviceSupportManufactureIIRegion), {0x5717, 0x5719, 0x5720, 0x5762}},
    {P(SB_IsSelfbootCapable), {0xB, 0x5764, 0x5784, 0x5785, 0x57780, 0x57785, 0x57766, 0x5717, 0x5719, 0x5720, 0x5762}},
    {P(IsWt3DualPort), {2, 5, 8, 9, 0x5717, 0x5720}},
    {P(IsWt3MultiPort), {2, 5, 8, 9, 0x5717, 0x5719, 0x5720}},
    {P(HasAPE), {0x5717, 0x5719, 0x5720, 0x5761, 0x5762}},
    {P(IsKelmerOrLater), {0xD, 0x5717, 0x5719, 0x5720, 0x5762, 0x57786, 0x5725}},
};

bool Contains(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Predicates that answer for any NIC type.
bool AnyNicType(Pred p) { return p == HasAPE || p == IsKelmerOrLater; }

}  // namespace

TEST(ChipPredicates, AsicRevisionTables) {
  for (const AsicCase& c : kAsicCases) {
    for (uint32_t asic : kRevisions) {
      // Stepping bits never change an answer.
      for (uint32_t stepping : {0x000u, 0x100u}) {
        ADAPTER_INFO a = Wexa(Rev(asic) | stepping);
        EXPECT_EQ(Contains(c.trueFor, asic) ? 1 : 0, c.pred.pred(&a))
            << c.pred.name << " ASIC revision 0x" << std::hex << asic;
        // Another NIC type: false, except for the any-type predicates.
        a.adapter.nic_type = VT_NIC_K373;
        int other = AnyNicType(c.pred.pred) && Contains(c.trueFor, asic) ? 1 : 0;
        EXPECT_EQ(other, c.pred.pred(&a)) << c.pred.name << " on NIC type 4, ASIC 0x" << std::hex << asic;
      }
    }
  }
}

TEST(ChipPredicates, DeviceIdsAndBondIds) {
  struct Case {
    Named pred;
    uint32_t asic, device, bond, vendor;
    int want;
  };
  const Case cases[] = {
      {P(IsK274), 0, 0x4401, 0, 0x1E6B, 1},
      {P(IsK274), 0, 0x170c, 0, 0x1E6B, 1},
      {P(IsK274), 0, 0x170c, 0, 0x1E6C, 0},
      {P(IsK274), 0, 0x1600, 0, 0x1E6B, 0},
      {P(IsNICfe), 3, 0x166e, 0, 0x1E6B, 1},
      {P(IsNICfe), 3, 0x1713, 0, 0x1E6B, 1},
      {P(IsNICfe), 3, 0x1687, 0, 0x1E6B, 0},
      {P(IsK376), 2, 0x4401, 0, 0x1E6B, 0},  // the fast-Ethernet part is not one
      {P(IsWexa3), 2, 0x4401, 0, 0x1E6B, 0},  // nor is a K274 a Wexa3
      {P(IsWexa3), 2, 0x1600, 0, 0x1E6C, 0},
      {P(IsLockSupported), 2, 0x170c, 0, 0x1E6B, 0},
      {P(IsK326M), 0x5784, 0x1600, 0x4000, 0x1E6B, 1},
      {P(IsK326M), 0x5784, 0x1600, 0xC000, 0x1E6B, 0},
      {P(IsK336M), 0x5784, 0x1600, 0xC000, 0x1E6B, 1},
      {P(IsK336M), 0x5785, 0x1600, 0xC000, 0x1E6B, 0},
      {P(IsK339), 0x5762, 0x1687, 0, 0x1E6B, 1},
      {P(IsK339), 0x5762, 0x1687, 0x20000, 0x1E6B, 0},
      {P(IsK339), 0x5762, 0x1643, 0, 0x1E6B, 0},
      {P(IsK391), 0x5762, 0x1643, 0x80000000, 0x1E6B, 1},
      {P(IsK391), 0x5762, 0x1687, 0x80000000, 0x1E6B, 0},
      {P(IsSeraManage), 0x5761, 0x1600, 7, 0x1E6B, 1},
      {P(IsSeraManage), 0x5762, 0x1643, 0x80000000, 0x1E6B, 1},
      {P(IsSeraManage), 0x5762, 0x1687, 0, 0x1E6B, 1},
      {P(IsSeraManage), 0x5762, 0x1687, 0x20000, 0x1E6B, 0},
  };
  for (const Case& c : cases) {
    ADAPTER_INFO a = Wexa(Rev(c.asic), c.device, c.bond);
    a.vendor_id = c.vendor;
    EXPECT_EQ(c.want, c.pred.pred(&a)) << c.pred.name << " device 0x" << std::hex << c.device << " bond 0x"
                                       << c.bond << " vendor 0x" << c.vendor;
  }
}

TEST(ChipPredicates, SteppingMediaAndSecondPort) {
  ADAPTER_INFO a = Wexa(0x5784100, 0x1600, 0xC000);
  // ASIC 0x5784 stepping B with bond 0xC000.
  EXPECT_EQ(1, IsK336M(&a));
  EXPECT_EQ(1, IsDravon(&a));
  EXPECT_EQ(1, IsK328(&a));
  EXPECT_EQ(1, IsK371(&a));
  EXPECT_EQ(1, IsTS_C2_23(&a));
  EXPECT_EQ(0, IsAx(&a));
  EXPECT_EQ(1, IsBx(&a));
  a.chip_rev_id = 0x5784200;
  EXPECT_EQ(0, IsAx(&a));
  EXPECT_EQ(0, IsBx(&a));

  ADAPTER_INFO other = Wexa(Rev(0x5717));
  other.adapter.nic_type = VT_NIC_K8V47;
  other.media_type = 1;
  EXPECT_EQ(1, HasAPE(&other));
  EXPECT_EQ(1, IsUTP(&other));
  EXPECT_EQ(1, IsAx(&other));
  other.media_type = 4;
  EXPECT_EQ(0, IsUTP(&other));

  // Revision 7 is a Wexa3, but neither a K371 nor lock-capable.
  ADAPTER_INFO seven = Wexa(Rev(7));
  EXPECT_EQ(1, IsWexa3(&seven));
  EXPECT_EQ(0, IsK371(&seven));
  EXPECT_EQ(0, IsLockSupported(&seven));

  ADAPTER_INFO dual = Wexa(Rev(0x5717));
  struct {
    uint32_t function, port;
    int want;
  } ports[] = {{1, 0, 1}, {0, 0, 0}, {0, 1, 1}, {1, 1, 0}};
  for (auto& p : ports) {
    dual.function_no = p.function;
    EXPECT_EQ(p.want, Is2ndPort(&dual, p.port)) << "function " << p.function << " port " << p.port;
  }
  ADAPTER_INFO single = Wexa(Rev(0x5762));
  single.function_no = 1;
  EXPECT_EQ(0, Is2ndPort(&single, 0));
}

TEST(ChipPredicates, PredicatesThatLogSayTheirAnswer) {
  std::string log = TestRoot() + "/var/tmp/vtmapilnx.log";
  uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = 0x3;
  ADAPTER_INFO kelmer = Wexa(Rev(0x5717));
  ADAPTER_INFO toven = Wexa(Rev(0x57780));
  EXPECT_EQ(1, IsKelmer(&kelmer));
  EXPECT_EQ(0, IsDrumlin(&kelmer));
  EXPECT_EQ(1, IsToven(&toven));
  tmapi.debug_level = saved;
  std::string text = ReadText(log);
  EXPECT_NE(std::string::npos, text.find("IsKelmer: return TRUE"));
  EXPECT_NE(std::string::npos, text.find("IsDrumlin: return FALSE"));
  EXPECT_NE(std::string::npos, text.find("IsToven: return bRet = 1"));
}

TEST(ChipPredicates, BondMaskByRevision) {
  struct {
    uint32_t asic, mask;
  } rows[] = {{0x5762, 0xFFFFFFFF}, {0xA, 0xC8018000},  {0x5761, 0xD801E000}, {0x5784, 0x801E000},
              {0x5785, 0x801E000},  {0x57780, 0x801E000}, {0x57766, 0xFFFF},   {0x57785, 0xFFFF},
              {0x57786, 0xFFFF},    {0x5717, 0x1E000},    {0x5719, 0x1E000},   {0x5720, 0x1E000},
              {3, 0x1E000}};
  for (auto& r : rows) {
    ADAPTER_INFO a = Wexa(Rev(r.asic));
    EXPECT_EQ(r.mask, util_get_bond_mask(&a)) << std::hex << r.asic;
  }
}

TEST(ChipPredicates, K390ReadsTheMiscellaneousConfiguration) {
  SimHost host;
  ASSERT_EQ(VTMAPI_OK, host.status());
  ADAPTER_INFO* a = host.Nic("eth0");
  ASSERT_NE(nullptr, a);
  a->chip_rev_id = Rev(0x5784);
  a->bond_id = 0;
  // Bits 14 and 15 do not count; bit 27 must be the only bond bit left.
  host.Poke("eth0", 0, 0x6804, 0x0800C000 | 0x1);
  EXPECT_EQ(1, IsK390(a));
  EXPECT_EQ(1, IsTS_C2_23_Only(a));
  host.Poke("eth0", 0, 0x6804, 0x08002000);
  EXPECT_EQ(0, IsK390(a));
  host.Poke("eth0", 0, 0x6804, 0x0800C000);
  host.Fault("", "open.devmem", EACCES);
  host.Fault("eth0", "open.config", EACCES);
  EXPECT_EQ(0, IsK390(a));  // unreadable
}

TEST(ChipPredicates, BondIdRefreshOnASimulatedDrumlin) {
  SimHost host;
  ASSERT_EQ(VTMAPI_OK, host.status());
  ADAPTER_INFO* a = host.Nic("eth0");
  ASSERT_NE(nullptr, a);
  ASSERT_EQ(1, IsDrumlin(a));
  host.Poke("eth0", 0, 0x3638, 0xFFFFFFFF);
  host.Poke("eth0", 0, 0x363C, 0x00020001);
  uint32_t rev = a->chip_rev_id;
  HandleChipBondId(a);
  EXPECT_EQ(0xE0020000u, a->bond_id);
  EXPECT_EQ(rev, a->chip_rev_id);

  // Revision 5 with bond 0x8000 is the revision 6 part; another bond keeps 5.
  a->chip_rev_id = 0x5100;
  host.Poke("eth0", 0, 0x6804, 0x8000 | 0x1);
  HandleChipBondId(a);
  EXPECT_EQ(0x8000u, a->bond_id);
  EXPECT_EQ(0x6100u, a->chip_rev_id);
  a->chip_rev_id = 0x5100;
  host.Poke("eth0", 0, 0x6804, 0x2000);
  HandleChipBondId(a);
  EXPECT_EQ(0x2000u, a->bond_id);
  EXPECT_EQ(0x5100u, a->chip_rev_id);

  // Not a first-generation record: nothing is read or changed.
  a->adapter.nic_type = VT_NIC_K373;
  a->bond_id = 77;
  HandleChipBondId(a);
  EXPECT_EQ(77u, a->bond_id);

  // A failed read leaves the record.
  a->adapter.nic_type = VT_NIC_K377;
  a->chip_rev_id = Rev(0x5762);
  host.Fault("", "open.devmem", EACCES);
  host.Fault("eth0", "open.config", EACCES);
  HandleChipBondId(a);
  EXPECT_EQ(77u, a->bond_id);
}

TEST(ChipPredicates, PartnerOfADualPortChip) {
  ADAPTER_INFO list[3];
  list[0] = Wexa(Rev(0x5717));
  list[1] = Wexa(Rev(0x5717));
  list[2] = Wexa(Rev(0x5717));
  list[0].bus_no = 4, list[0].device_no = 0, list[0].function_no = 0, list[0].handle = 1;
  list[1].bus_no = 5, list[1].device_no = 0, list[1].function_no = 1, list[1].handle = 2;  // other bus
  list[2].bus_no = 4, list[2].device_no = 0, list[2].function_no = 1, list[2].handle = 3;
  list[0].next = &list[1];
  list[1].next = &list[2];
  list[2].next = nullptr;
  ADAPTER_INFO out;
  memset(&out, 0, sizeof out);
  EXPECT_EQ(&list[2], FindPartnerAdapter(&list[0], &list[0], &out));
  EXPECT_EQ(&list[2], list[0].partner);
  EXPECT_EQ(&list[0], list[2].partner);
  EXPECT_EQ(3u, out.handle);
  EXPECT_EQ(nullptr, FindPartnerAdapter(&list[0], &list[0], nullptr));
  // A single-port chip has no partner.
  list[1].chip_rev_id = Rev(0x5762);
  list[1].partner = nullptr;
  EXPECT_EQ(nullptr, FindPartnerAdapter(&list[1], &list[0], &out));
  EXPECT_EQ(nullptr, list[1].partner);
}

TEST(ChipPredicates, CrcSwapsAndStringList) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(0x352441C2u, ~Wt3ComputeCrc32(abc, 3, 0xFFFFFFFF));
  // Running in pieces gives the same value.
  EXPECT_EQ(Wt3ComputeCrc32(abc, 3, 0xFFFFFFFF), Wt3ComputeCrc32(abc + 1, 2, Wt3ComputeCrc32(abc, 1, 0xFFFFFFFF)));
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(0xCBF43926u, ~Wt3ComputeCrc32(check, 9, 0xFFFFFFFF));
  EXPECT_EQ(0u, Wt3ComputeCrc32(abc, 0, 0));

  EXPECT_EQ(0x78563412u, SwapByteU32(0x12345678));
  uint32_t words[] = {0x11223344, 0xAABBCCDD, 0};
  Swap_Buffer(words, 2);
  EXPECT_EQ(0x44332211u, words[0]);
  EXPECT_EQ(0xDDCCBBAAu, words[1]);
  EXPECT_EQ(0u, words[2]);

  const char list[] = "one\0two\0";
  EXPECT_EQ(nullptr, FindString(list, 0));
  EXPECT_STREQ("one", FindString(list, 1));
  EXPECT_STREQ("two", FindString(list, 2));
  EXPECT_EQ(nullptr, FindString(list, 3));
  EXPECT_EQ(nullptr, FindString("", 1));
}
