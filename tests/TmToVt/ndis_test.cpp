// The NIC device reads on the demo host: the interface record, the three
// counter forms and the addresses, with their argument and version rules.
#include "ApiTestUtil.h"
#include "VtCallFrame.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using vtdm_test::Children;

class Ndis : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
          functions.push_back(f);
          for (VtDM_UINT32 n : Children(VtDM_GetNdisHandles, f)) nics.push_back(n);
        }
    ASSERT_GE(nics.size(), 3u);
  }
  template <class Rec>
  static std::vector<Rec> Records(size_t n) {
    std::vector<Rec> recs(n);
    for (Rec& r : recs) {
      memset(&r, 0x5A, sizeof r);
      r.Version = 1;
    }
    return recs;
  }
  template <class Rec>
  static std::vector<Rec*> Pointers(std::vector<Rec>& recs) {
    std::vector<Rec*> p;
    for (Rec& r : recs) p.push_back(&r);
    return p;
  }
  vtdm_test::ApiOnHost api;
  std::vector<VtDM_UINT32> functions, nics;
};

TEST_F(Ndis, InterfaceRecordsOfEveryNic) {
  auto recs = Records<VtDM_NDIS_R_INFO>(nics.size());
  auto ptrs = Pointers(recs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetNdisInfo(static_cast<VtDM_UINT32>(nics.size()), nics.data(), ptrs.data()));
  const std::vector<vtdm_test::DemoFunction> demo = vtdm_test::DemoFunctions();
  size_t ports = 0;
  for (const auto& a : vtdm_test::DemoDesc().adapters) ports += a.ports.size();
  EXPECT_EQ(ports, nics.size()) << "one NIC device per port";
  for (size_t i = 0; i < nics.size(); ++i) {
    const VtDM_NDIS_R_INFO& r = recs[i];
    const vtdm_test::DemoFunction* d = vtdm_test::DemoFunctionOf(demo, r.InstanceId);
    ASSERT_NE(nullptr, d) << r.InstanceId;
    EXPECT_EQ(d->key + ":" + d->ifname, std::string(r.InstanceId));
    EXPECT_NE('\0', r.Description[0]) << i;
    EXPECT_EQ(0, +r.IsTOESupported);
    // Link and driver as the description has the port.
    EXPECT_EQ(d->driver ? 1 : 0, +r.DriverLoaded) << d->ifname;
    EXPECT_EQ(static_cast<int>(d->link ? VtDM_kLinkUp : VtDM_kLinkDown), static_cast<int>(r.LinkState))
        << d->ifname;
    EXPECT_EQ(d->mtu, +r.MTU) << d->ifname;
    const VtDM_UINT8 zero[16] = {};
    EXPECT_EQ(0, memcmp(zero, r.TerVaneIP.addr, 16));
    EXPECT_EQ(0x5A5Au, +r.TerVaneIP.sin_family) << "not written";
    EXPECT_EQ(0x5A5A5A5Au, +r.Handle) << "not written";
    EXPECT_EQ(0x5A5A5A5Au, +r.Reserved[0]) << "not written";
    // The MAC bytes agree with the link status of the same interface.
    VtDM_LINK_STATUS_EX_INFO ls;
    memset(&ls, 0, sizeof ls);
    ls.version = 1;
    if (!d->managed) {
      // An adapter the suite does not manage has no link status to read.
      EXPECT_EQ(VtDM_eNOT_SUPPORTED_NIC, VtDM_GetLinkStatusExInfo(nics[i], &ls)) << d->ifname;
      continue;
    }
    ASSERT_EQ(VtDM_eOk, VtDM_GetLinkStatusExInfo(nics[i], &ls)) << d->ifname;
    EXPECT_EQ(0, memcmp(ls.PermanentMacAddr.MAC_Address, r.PermanentMacAddr.MAC_Address, 6)) << i;
  }
}

TEST_F(Ndis, ListRulesOfTheThreeCounterReads) {
  auto info = Records<VtDM_NDIS_R_INFO>(3);
  auto ip = Pointers(info);
  // A NULL second record pointer: the first filled, then 91.
  ip[1] = nullptr;
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetNdisInfo(3, nics.data(), ip.data()));
  EXPECT_NE(0x5A, info[0].Description[0]);
  EXPECT_EQ(0x5A, info[2].Description[0]);
  // Version 0 on the second record: the first filled, then 118.
  info = Records<VtDM_NDIS_R_INFO>(3);
  ip = Pointers(info);
  info[1].Version = 0;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetNdisInfo(3, nics.data(), ip.data()));
  EXPECT_NE(0x5A, info[0].Description[0]);
  EXPECT_EQ(0x5A, info[1].Description[0]);

  auto stats = Records<VtDM_NDIS_STATS_INFO>(2);
  auto sp = Pointers(stats);
  EXPECT_EQ(VtDM_eOk, VtDM_GetNdisStatsInfo(2, nics.data(), sp.data()));
  EXPECT_EQ(0x5A5A5A5Au, +stats[0].Reserved[31]) << "not written";
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +stats[1].PacketsTransmitted);
  auto gen = Records<VtDM_NDIS_GENERAL_STATISTICS_EX>(2);
  auto gp = Pointers(gen);
  EXPECT_EQ(VtDM_eOk, VtDM_GetNdisGeneralStatisticsEx(2, nics.data(), gp.data()));
  EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +gen[0].SupportedStatistics) << "not written";
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +gen[1].xmit_late_collisions);

  // Argument order and lookup statuses; a function is not a NIC device.
  VtDM_UINT32 f = functions[0];
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_GetNdisStatsInfo(0, nics.data(), sp.data()));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetNdisStatsInfo(1, nullptr, sp.data()));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetNdisGeneralStatisticsEx(1, nics.data(), nullptr));
  EXPECT_EQ(VtDM_eFailed, VtDM_GetNdisInfo(1, &f, ip.data()));
  EXPECT_EQ(VtDM_eNdisHashNotFound, VtDM_GetNdisStatsInfo(1, &f, sp.data()));
  EXPECT_EQ(VtDM_eNdisHashNotFound, VtDM_GetNdisGeneralStatisticsEx(1, &f, gp.data()));
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eHashNotFound, VtDM_GetNdisStatsInfo_V2(f, &count, nullptr));
  EXPECT_EQ(VtDM_eFailed, VtDM_GetNdisIPAddresses(f, &count, nullptr));
}

TEST_F(Ndis, NamedCountersWithTheTwoCallProtocol) {
  VtDM_UINT32 count = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetNdisStatsInfo_V2(nics[0], &count, nullptr));
  ASSERT_GT(count, 0u);
  std::vector<VtDM_NDIS_STATS_INFO_V2> recs(count);
  for (auto& r : recs) memset(&r, 0x5A, sizeof r);
  auto ptrs = Pointers(recs);
  VtDM_UINT32 zero = 0;
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetNdisStatsInfo_V2(nics[0], &zero, ptrs.data()));
  VtDM_UINT32 n = count;
  ASSERT_EQ(VtDM_eOk, VtDM_GetNdisStatsInfo_V2(nics[0], &n, ptrs.data()));
  EXPECT_EQ(count, n);
  for (const auto& r : recs) {
    EXPECT_LE(strlen(r.Name), 63u);
    EXPECT_NE('\0', r.Name[0]);
    EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +r.Version) << "neither read nor written";
    EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +r.Reserved[0]);
  }
}

TEST_F(Ndis, AddressesIPv4FirstThenIPv6) {
  bool sawBoth = false, sawNone = false;
  for (VtDM_UINT32 nic : nics) {
    VtDM_UINT32 count = 99;
    ASSERT_EQ(VtDM_eOk, VtDM_GetNdisIPAddresses(nic, &count, nullptr));
    std::vector<VtDM_IPADDR> recs(count + 1);
    for (auto& r : recs) memset(&r, 0, sizeof r);
    auto ptrs = Pointers(recs);
    VtDM_UINT32 wrong = count + 1;
    EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetNdisIPAddresses(nic, &wrong, ptrs.data()));
    if (count == 0) {
      sawNone = true;
      VtDM_UINT32 zero = 0;
      EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetNdisIPAddresses(nic, &zero, ptrs.data()));
      continue;
    }
    VtDM_UINT32 n = count;
    ASSERT_EQ(VtDM_eOk, VtDM_GetNdisIPAddresses(nic, &n, ptrs.data()));
    bool v6 = false;
    for (VtDM_UINT32 i = 0; i < count; ++i) {
      ASSERT_TRUE(+recs[i].sin_family == 2 || +recs[i].sin_family == 10);
      if (recs[i].sin_family == 10) v6 = true;
      if (recs[i].sin_family == 2) {
        EXPECT_FALSE(v6) << "IPv4 addresses come first";
        EXPECT_NE(0u, +recs[i].addr_ipv4);
      }
    }
    if (v6 && recs[0].sin_family == 2) sawBoth = true;
  }
  EXPECT_TRUE(sawBoth) << "the demo's first port has both families";
  EXPECT_TRUE(sawNone) << "the demo has an interface without addresses";
}

// A device whose counters cannot be read is passed over: its record keeps
// what the caller put there (its Version is not even looked at) and the
// devices around it are read.
TEST_F(Ndis, AnUnreadableDeviceIsSkippedInTheList) {
  VtDM_UINT32 unreadable = 0;
  for (VtDM_UINT32 n : nics) {
    VtDM_NDIS_STATS_INFO probe;
    memset(&probe, 0, sizeof probe);  // Version 0: 118 from every readable device
    VtDM_NDIS_STATS_INFO* pp = &probe;
    if (VtDM_GetNdisStatsInfo(1, &n, &pp) == VtDM_eOk) unreadable = n;
  }
  ASSERT_NE(0u, unreadable) << "the demo's unmanaged NIC has no counters to read";
  VtDM_UINT32 readable = nics[0] != unreadable ? nics[0] : nics[1];
  VtDM_UINT32 list[3] = {readable, unreadable, readable};
  auto recs = Records<VtDM_NDIS_STATS_INFO>(3);
  auto ptrs = Pointers(recs);
  recs[1].Version = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetNdisStatsInfo(3, list, ptrs.data()));
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +recs[0].PacketsTransmitted);
  EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +recs[1].PacketsTransmitted) << "left untouched";
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +recs[2].PacketsTransmitted);
}

TEST(NdisText, AFieldFilledByItsTextHasNoTerminator) {
  char field[8];
  memset(field, 'x', sizeof field);
  VtCopyText(field, "abc");
  EXPECT_EQ(0, memcmp("abc\0\0\0\0\0", field, 8));
  VtCopyText(field, "abcdefghij");
  EXPECT_EQ(0, memcmp("abcdefgh", field, 8));
}

}  // namespace
