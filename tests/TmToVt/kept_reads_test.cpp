// What the library keeps of a device between refreshes: a write through the
// library is seen by the next read, a change made behind its back is seen
// after a refresh of the object or of the host.
#include "ApiTestUtil.h"

#include "SeamRecorder.h"
#include "SimAdapter.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using vtdm_test::ApiOnHost;
using vtdm_test::Children;

// Every PCI function of the host.
std::vector<VtDM_UINT32> AllFunctions() {
  std::vector<VtDM_UINT32> out;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) out.push_back(f);
  return out;
}

// The MTU the function's extended link status reports; 0 when it cannot be read.
VtDM_UINT32 Mtu(VtDM_UINT32 function) {
  VtDM_LINK_STATUS_EX_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 1;
  return VtDM_GetLinkStatusExInfo(function, &info) == VtDM_eOk ? info.mtu : 0;
}

// The function of the demo's eth3, the one port the description gives an
// MTU of 9000.
VtDM_UINT32 Eth3() {
  for (VtDM_UINT32 f : AllFunctions())
    if (Mtu(f) == 9000) return f;
  return 0;
}

std::vector<VtDM_ADVANCED_PARAM_INFO> ReadParams(VtDM_UINT32 h) {
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(h, &count, nullptr));
  std::vector<VtDM_ADVANCED_PARAM_INFO> recs(count);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> ptrs;
  for (auto& r : recs) {
    memset(&r, 0, sizeof r);
    r.Version = 1;
    ptrs.push_back(&r);
  }
  if (count > 0) {
    EXPECT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(h, &count, ptrs.data()));
  }
  return recs;
}

TEST(KeptReads, AWriteThroughTheLibraryIsSeenByTheNextRead) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 eth3 = Eth3();
  ASSERT_NE(0u, eth3);
  EXPECT_EQ(9000u, Mtu(eth3));  // read and kept
  VtDM_ADVANCED_PARAM_INFO jumbo{};
  for (const auto& p : ReadParams(eth3))
    if (strncmp(p.Name, "JumboPacket", sizeof p.Name) == 0) jumbo = p;
  ASSERT_EQ(9000u, jumbo.IntCurrentValue);
  jumbo.IntCurrentValue = 4000;
  VtDM_ADVANCED_PARAM_INFO* one[1] = {&jumbo};
  ASSERT_EQ(VtDM_eOk, VtDM_SetAdvancedParams(eth3, 1, one, 1, 0));
  ASSERT_EQ("4000", vtdm::GetSimState(api.root(), "eth3", "mtu"));
  EXPECT_EQ(4000u, Mtu(eth3)) << "the write is seen without a refresh";
}

TEST(KeptReads, AChangeBehindTheLibrarysBackIsSeenAfterARefresh) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 eth3 = Eth3();
  ASSERT_NE(0u, eth3);
  std::string err;
  // Another program changes the device: the library shows what it read
  // until the function is refreshed.
  ASSERT_TRUE(vtdm::SetSimState(api.root(), "eth3", "mtu", "1500", &err)) << err;
  EXPECT_EQ(9000u, Mtu(eth3));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(eth3, 0xFFFFFFFF));
  EXPECT_EQ(1500u, Mtu(eth3));
  // The same through a refresh of the host.
  ASSERT_TRUE(vtdm::SetSimState(api.root(), "eth3", "mtu", "2000", &err)) << err;
  EXPECT_EQ(1500u, Mtu(eth3));
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(host.Handle, 0xFFFFFFFF));
  const VtDM_UINT32 again = Eth3();
  EXPECT_EQ(0u, again) << "no function reports the old MTU any more";
  bool found = false;
  for (VtDM_UINT32 f : AllFunctions()) found = found || Mtu(f) == 2000;
  EXPECT_TRUE(found);
}

// Whether the function's extended link status reports its link up (the
// device layer's flag 1); false when it cannot be read.
bool LinkUp(VtDM_UINT32 function) {
  VtDM_LINK_STATUS_EX_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 1;
  return VtDM_GetLinkStatusExInfo(function, &info) == VtDM_eOk && info.link_status.link_status == 1;
}

// The link comes and goes by itself (a cable, the partner): a kept link
// status is handed out only while its own interface's link is as it was, so
// each function follows its port's link without a refresh, again and again,
// and the others keep theirs.
TEST(KeptReads, AKeptLinkStatusFollowsItsOwnInterfacesLink) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 eth3 = Eth3();
  ASSERT_NE(0u, eth3);
  std::vector<std::pair<VtDM_UINT32, bool>> others;
  for (VtDM_UINT32 f : AllFunctions())
    if (f != eth3) others.emplace_back(f, LinkUp(f));
  ASSERT_FALSE(others.empty());
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(api.root(), "eth3", "link", "1", &err)) << err;
  ASSERT_TRUE(LinkUp(eth3));
  EXPECT_TRUE(LinkUp(eth3));  // kept, and checked
  for (const char* link : {"0", "1", "0"}) {
    ASSERT_TRUE(vtdm::SetSimState(api.root(), "eth3", "link", link, &err)) << err;
    EXPECT_EQ(link[0] == '1', LinkUp(eth3)) << "eth3's link set to " << link;
    EXPECT_EQ(link[0] == '1', LinkUp(eth3)) << "eth3's link set to " << link << ", asked again";
    for (const auto& o : others) EXPECT_EQ(o.second, LinkUp(o.first)) << o.first;
  }
}

// Each iSCSI device of the host with whether its driver is loaded (bound to
// the device), as its record says.
std::vector<std::pair<VtDM_UINT32, bool>> IscsiDriverStates() {
  std::vector<std::pair<VtDM_UINT32, bool>> out;
  for (VtDM_UINT32 f : AllFunctions())
    for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) {
      VtDM_ISCSI_R_INFO info;
      memset(&info, 0, sizeof info);
      info.Version = 1;
      VtDM_ISCSI_R_INFO* one[1] = {&info};
      EXPECT_EQ(VtDM_eOk, VtDM_GetISCSIInfos(1, &d, one)) << d;
      out.emplace_back(d, info.DriverLoaded != 0);
    }
  return out;
}

size_t LoadedCount(const std::vector<std::pair<VtDM_UINT32, bool>>& states) {
  size_t n = 0;
  for (const auto& s : states) n += s.second ? 1 : 0;
  return n;
}

// An iSCSI device's binding to its driver is kept like the other reads: the
// offload driver's interfaces renamed behind the library's back still show
// bound until the host is refreshed, and are read again after.
TEST(KeptReads, AnIscsiDevicesDriverBindingIsKeptUntilARefresh) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const auto before = IscsiDriverStates();
  ASSERT_FALSE(before.empty());
  const size_t loaded = LoadedCount(before);
  ASSERT_NE(0u, loaded);
  for (const char* uio : {"uio0", "uio1"})
    vtdm_test::WriteText(api.root() + "/sys/class/uio/" + uio + "/name", "other_driver\n");
  EXPECT_EQ(before, IscsiDriverStates()) << "kept within the operation";
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(host.Handle, 0xFFFFFFFF));
  const auto after = IscsiDriverStates();
  EXPECT_EQ(before.size(), after.size());
  EXPECT_LT(LoadedCount(after), loaded) << "the renamed driver's devices are read again as unbound";
}

// The advanced parameters' current values of a handle, by name.
std::vector<std::pair<std::string, VtDM_UINT32>> KeptParamValues(VtDM_UINT32 h) {
  std::vector<std::pair<std::string, VtDM_UINT32>> out;
  for (const auto& p : ReadParams(h))
    out.emplace_back(std::string(p.Name, strnlen(p.Name, sizeof p.Name)),
                     p.Type == 1 ? p.EnumCurrentValue : p.IntCurrentValue);
  return out;
}

VtDM_UINT32 KeptJumbo(const std::vector<std::pair<std::string, VtDM_UINT32>>& values) {
  for (const auto& v : values)
    if (v.first == "JumboPacket") return v.second;
  return 0;
}

// A PCI function and its NIC device answer one list of advanced parameters:
// after a refresh the driver is asked for it once, and a write through the
// device is read again, not handed out as it was.
TEST(KeptReads, AFunctionAndItsNicDeviceShareOneReadOfTheirParameters) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(host.Handle, 0xFFFFFFFF));
  const VtDM_UINT32 eth3 = Eth3();
  ASSERT_NE(0u, eth3);
  const std::vector<VtDM_UINT32> nics = Children(VtDM_GetNdisHandles, eth3);
  ASSERT_EQ(1u, nics.size());
  const auto ofFunction = KeptParamValues(eth3);
  ASSERT_EQ(9000u, KeptJumbo(ofFunction));
  {
    vtdm_test::SeamRecorder rec;
    EXPECT_EQ(ofFunction, KeptParamValues(nics[0]));
    EXPECT_TRUE(rec.Events().empty()) << rec.Events().size() << " driver requests for a list already read";
  }
  VtDM_ADVANCED_PARAM_INFO jumbo{};
  for (const auto& p : ReadParams(nics[0]))
    if (strncmp(p.Name, "JumboPacket", sizeof p.Name) == 0) jumbo = p;
  jumbo.IntCurrentValue = 5000;
  VtDM_ADVANCED_PARAM_INFO* one[1] = {&jumbo};
  ASSERT_EQ(VtDM_eOk, VtDM_SetAdvancedParams(nics[0], 1, one, 1, 0));
  ASSERT_EQ("5000", vtdm::GetSimState(api.root(), "eth3", "mtu"));
  EXPECT_EQ(5000u, KeptJumbo(KeptParamValues(nics[0])));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(host.Handle, 0xFFFFFFFF));
  // The function is found again by its new MTU.
  VtDM_UINT32 again = 0;
  for (VtDM_UINT32 f : AllFunctions())
    if (Mtu(f) == 5000) again = f;
  ASSERT_NE(0u, again);
  const std::vector<VtDM_UINT32> nicsAgain = Children(VtDM_GetNdisHandles, again);
  ASSERT_EQ(1u, nicsAgain.size());
  EXPECT_EQ(5000u, KeptJumbo(KeptParamValues(nicsAgain[0])));
  EXPECT_EQ(5000u, KeptJumbo(KeptParamValues(again)));
}

}  // namespace
