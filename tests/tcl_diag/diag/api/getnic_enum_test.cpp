// NIC enumeration and handle look-up on the demo host; the frame's answer
// before the library is started.
#include "ApiTestUtil.h"

#include <vector>

using namespace vtdm_test;

namespace {

// Handles come out in list order. The tests compare them element by element with what the entry
// points return, so the order is part of what is checked.
std::vector<uint32_t> PhyHandles() {
  std::vector<uint32_t> out;
  for (const ADAPTER_INFO* a : ListOf(tmapi.phy_list)) out.push_back(a->handle);
  return out;
}

}  // namespace

// There are two ways of counting. The plain count and the record copy skip functions without a
// network driver, while the Ex count and the handle list include them; each array must be sized
// from its own count.
TEST(Enumeration, CountsEveryFunctionAndThoseWithADriver) {
  ApiHost host;
  ASSERT_EQ(0u, host.status);
  const std::vector<uint32_t> all = PhyHandles();
  // Eight interfaces and the Zr4 chip's iSCSI and FCoE storage functions.
  ASSERT_EQ(10u, all.size());
  ASSERT_NE(nullptr, FirstOfType(VT_NIC_K8YXX, VTMAPI_ISCSI_FUNC, VTMAPI_ISCSI_FUNC));
  ASSERT_NE(nullptr, FirstOfType(VT_NIC_K8YXX, VTMAPI_FCOE_FUNC, VTMAPI_FCOE_FUNC));
  uint32_t n = 0, ex = 0;
  EXPECT_EQ(0u, VtmapiGetNumPhyNic(&n));
  EXPECT_EQ(0u, VtmapiGetNumPhyNicEx(&ex));
  EXPECT_EQ(10u, n);
  EXPECT_EQ(10u, ex);

  // A function without a network driver is counted and listed by handle only.
  ADAPTER_INFO* eth2 = host.Live("eth2");
  // Changing the live record is enough, because the counts are taken from the list at each call: n
  // drops from 10 to 9 while ex stays at 10.
  eth2->flags |= VTMAPI_NO_MINIPORT;
  EXPECT_EQ(0u, VtmapiGetNumPhyNic(&n));
  EXPECT_EQ(0u, VtmapiGetNumPhyNicEx(&ex));
  EXPECT_EQ(9u, n);
  EXPECT_EQ(10u, ex);
  std::vector<uint32_t> handles(ex, 0);
  ASSERT_EQ(0u, VtmapiGetAllPhyNicHandles(handles.data(), ex));
  EXPECT_EQ(all, handles);
  std::vector<Vt_ADAPTER_INFO> records(n);
  ASSERT_EQ(0u, VtmapiGetAllPhyNic(records.data(), n));
  std::vector<uint32_t> copied;
  for (const Vt_ADAPTER_INFO& r : records) copied.push_back(r.handle);
  // The expected order is the list's own order with eth2 taken out, so the copy must close the gap
  // and not leave an empty record.
  std::vector<uint32_t> expected;
  for (uint32_t h : all)
    if (h != eth2->handle) expected.push_back(h);
  EXPECT_EQ(expected, copied);
  // A record is a bytewise copy of the adapter member. Comparing with the head of the list relies
  // on the head not being eth2, which was skipped.
  EXPECT_EQ(0, memcmp(&records[0], &tmapi.phy_list->adapter, sizeof(Vt_ADAPTER_INFO)));
}

// A short array is all or nothing: with room for 9 of 10 entries the call answers 3 and writes
// none of them, where it could have filled the first 9. The fill patterns make a single stray
// write visible.
TEST(Enumeration, ShortArraysAreLeftUntouched) {
  ApiHost host;
  ASSERT_EQ(0u, host.status);
  std::vector<uint32_t> handles(10, 0xAAAAAAAAu);
  EXPECT_EQ(3u, VtmapiGetAllPhyNicHandles(handles.data(), 9));
  for (uint32_t h : handles) EXPECT_EQ(0xAAAAAAAAu, h);
  std::vector<Vt_ADAPTER_INFO> records(10);
  memset(records.data(), 0x5A, records.size() * sizeof(Vt_ADAPTER_INFO));
  EXPECT_EQ(3u, VtmapiGetAllPhyNic(records.data(), 9));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(records.data());
  // The fatal form stops at the first changed byte instead of reporting each one.
  for (size_t i = 0; i < records.size() * sizeof(Vt_ADAPTER_INFO); ++i) ASSERT_EQ(0x5A, bytes[i]) << i;
  EXPECT_EQ(1, LibraryLockValue());
}

TEST(Enumeration, ServiceNamesIgnoreLetterCase) {
  ApiHost host;
  ASSERT_EQ(0u, host.status);
  struct Case {
    const char* name;
    VTMAPI_STATUS status;
    const ADAPTER_INFO* expect;
  } cases[] = {
      {"eth3", 0, host.Live("eth3")},
      {"ETH3", 0, host.Live("eth3")},
      {"Eth5", 0, host.Live("eth5")},
      {"ISCSI_ETH1", 0, ByName(tmapi.iscsi_list, "iscsi_eth1")},
      {"fcoe_eth3", 0, ByName(tmapi.fcoe_list, "fcoe_eth3")},
      {"eth", 51, nullptr},
      {"eth33", 51, nullptr},
  };
  // The iSCSI and FCoE rows show that the search covers the storage lists as well as the
  // interfaces. The last two rows show that whole names are compared: "eth" is only the start of a
  // name and "eth33" only begins with one.
  for (const Case& c : cases) {
    uint32_t h = 0xFFFF;
    EXPECT_EQ(c.status, VtmapiGetHandleByServiceName(c.name, &h)) << c.name;
    if (c.expect != nullptr) {
      EXPECT_EQ(c.expect->handle, h) << c.name;
    }
    if (c.status == 51) {
      // A failed search clears the caller's handle, replacing the 0xFFFF it started with. Before
      // the library is started the variable is left alone, as the next test shows.
      EXPECT_EQ(0u, h) << c.name;
    }
  }
  uint32_t h = 0;
  EXPECT_EQ(5u, VtmapiGetHandleByServiceName(nullptr, &h));
  EXPECT_EQ(5u, VtmapiGetHandleByServiceName("", &h));
  EXPECT_EQ(5u, VtmapiGetHandleByServiceName("eth3", nullptr));
  // A matching record whose handle is 0 ends the search as not found.
  ADAPTER_INFO* eth3 = host.Live("eth3");
  uint32_t saved = eth3->handle;
  // 0 is also what a failed search hands back, so it cannot serve as a real handle. The value is
  // restored below because this is the library's own record.
  eth3->handle = 0;
  EXPECT_EQ(51u, VtmapiGetHandleByServiceName("eth3", &h));
  eth3->handle = saved;
  EXPECT_EQ(1, LibraryLockValue());
}

TEST(Enumeration, BeforeStartEveryCallAnswers39AndLeavesTheLockFree) {
  {
    // No library at all.
    ScopedHost scoped("demo");
    uint32_t n = 77, h = 77;
    EXPECT_EQ(39u, VtmapiGetNumPhyNic(&n));
    EXPECT_EQ(39u, VtmapiGetNumPhyNicEx(&n));
    EXPECT_EQ(77u, n);
    EXPECT_EQ(39u, VtmapiGetAllPhyNicHandles(&h, 1));
    EXPECT_EQ(39u, VtmapiGetHandleByServiceName("eth0", &h));
    EXPECT_EQ(77u, h);
    Vt_ADAPTER_INFO_EX ex{};
    ex.version = 16;
    EXPECT_EQ(39u, VtmapiGetPhyNic(1, &ex));
  }
  // The lock exists but the reference count is 0: every path leaves it free.
  ApiHost host;
  ASSERT_EQ(0u, host.status);
  uint32_t n = 0, h = 0;
  uint32_t handles[16];
  Vt_ADAPTER_INFO records[16];
  Vt_ADAPTER_INFO_EX ex{};
  // Versions are filled in so that a version refusal cannot stand in for the expected 39.
  ex.version = 16;
  Vt_TSLY_ADAPTER_INFO_EX tsly{};
  tsly.version = 13;
  uint32_t eth3 = host.Handle("eth3");
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetNumPhyNic(&n); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetNumPhyNicEx(&n); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetAllPhyNicHandles(handles, 16); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetAllPhyNic(records, 16); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetHandleByServiceName("eth3", &h); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetPhyNic(eth3, &ex); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetTSLYNicInfoEx(eth3, &tsly); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetVtAdapterInfoEx(eth3, &tsly); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetVtAdapterVTMK8YxxInfoEx(eth3, &ex); }));
  EXPECT_EQ(1, LibraryLockValue());
  EXPECT_EQ(0u, VtmapiGetNumPhyNicEx(&n)) << "the lock is free for the next caller";
}

// No host is set up here, so the 200 depends neither on a started library nor on handle 1
// belonging to an adapter.
TEST(Enumeration, UnavailableEntryPointsAnswer200) {
  uint32_t len = 0, n = 0;
  uint8_t buf[8] = {};
  EXPECT_EQ(200u, VtmapiGetISCSIConfig2(1, buf, &len));
  EXPECT_EQ(200u, VtmapiSetISCSIConfig2(1, buf, sizeof buf));
  EXPECT_EQ(200u, VtmapiGetISCSIRuntimeIPCount(1, &n));
  EXPECT_EQ(200u, VtmapiGetISCSIRuntimeIP(1, buf, 1));
  EXPECT_EQ(200u, VtmapiWriteFirmware2(1, buf, sizeof buf, 0, 0));
  EXPECT_EQ(200u, VtmapiReadFirmware2(1, buf, sizeof buf, 0, 0));
}
