// GETADAPTERS in process on simulated hosts: every record of the tree as the
// conversion rules make it from the library's own records, the device kinds
// the request asks for, and the statuses of hosts with nothing to send.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "RequestFrame.h"

namespace {

using vtlx_test::Chain;

// The handler's response, released with its codec at the end of the scope as
// the dispatcher would after the reply.
class Snapshot {
 public:
  explicit Snapshot(GetAdaptersRequest* request) : slot_(getadapters_1_svc(request, nullptr)) {}
  ~Snapshot() {
    if (slot_ != nullptr) xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), slot_);
  }
  const GetAdaptersResponse* get() const { return slot_ == nullptr ? nullptr : *slot_; }

 private:
  PGetAdaptersResponse* slot_;
};

class AdapterTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
};

TEST_F(AdapterTree, EveryRecordOfTheDemoHostMatchesTheLibrary) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  // Without a request (the start-up's call) every kind is asked for.
  Snapshot warm(nullptr);
  ASSERT_NE(nullptr, warm.get());
  vtlx_test::ExpectAdapterTree(*warm.get(), true);

  GetAdaptersRequest request{1, 1, 1};
  Snapshot snap(&request);
  ASSERT_NE(nullptr, snap.get());
  vtlx_test::ExpectAdapterTree(*snap.get(), true);
}

TEST_F(AdapterTree, DemoHostSendsItsFourManagedAdaptersWithTheirPortsAndDevices) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  GetAdaptersRequest request{1, 0, 1};
  Snapshot snap(&request);
  ASSERT_NE(nullptr, snap.get());
  // One adapter of each managed family and the other maker's adapter, in the
  // description's order.
  auto adapters = Chain(snap.get()->adapters);
  ASSERT_EQ(5u, adapters.size());
  const size_t ports[] = {1, 2, 2, 2, 1};
  size_t nics = 0;
  for (size_t i = 0; i < adapters.size(); ++i) {
    EXPECT_EQ(ports[i], Chain(adapters[i]->portInfo).size()) << i;
    for (const PortInfo* p : Chain(adapters[i]->portInfo))
      for (const Function* f : Chain(p->functions)) {
        EXPECT_EQ(nullptr, f->fcoeFunctions);
        for (const NicFunction* n : Chain(f->nicFunctions)) {
          // The interfaces in the description's order, each named in its title.
          const std::string title = vtlx_test::Text(n->acTitle);
          const std::string name = "(eth" + std::to_string(nics++) + ")";
          EXPECT_EQ(name, title.substr(title.size() - std::min(title.size(), name.size()))) << title;
        }
      }
  }
  EXPECT_EQ(8u, nics);
}

TEST_F(AdapterTree, TheVnPortOfEth3CarriesItsFabricsTargetWithBothDisks) {
  // The description's fabric of eth3: one online remote port 50:01:43:80:0a:0b:0c:01
  // (the offline one is no target) with two disks, the second mounted at /fcdata:
  // the disk and its partition.
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  GetAdaptersRequest request{0, 1, 0};
  Snapshot snap(&request);
  ASSERT_NE(nullptr, snap.get());
  const FCoEFunction* eth3 = nullptr;
  for (const AdapterEntry* a : Chain(snap.get()->adapters))
    for (const PortInfo* p : Chain(a->portInfo))
      for (const Function* f : Chain(p->functions))
        for (const FCoEFunction* c : Chain(f->fcoeFunctions)) {
          const std::string id = vtlx_test::Text(c->acInstanceId);
          if (id.size() >= 9 && id.compare(id.size() - 9, 9, "fcoe_eth3") == 0) eth3 = c;
        }
  ASSERT_NE(nullptr, eth3);
  const auto ports = Chain(eth3->vnPorts);
  ASSERT_EQ(1u, ports.size());
  const auto targets = Chain(ports[0]->targets);
  ASSERT_EQ(1u, targets.size());
  const unsigned char wwpn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x01};
  EXPECT_EQ(0, memcmp(wwpn, targets[0]->acPortName.acWWN, 8));
  EXPECT_EQ(0x0a0c01, targets[0]->iFCID);
  // The LUNs come in the order the target's SCSI folder lists its devices.
  const auto luns = Chain(targets[0]->luns);
  ASSERT_EQ(2u, luns.size());
  ASSERT_EQ((std::set<int>{0, 1}), (std::set<int>{luns[0]->iSCSIUnitNumber, luns[1]->iSCSIUnitNumber}));
  const VtLUN* second = luns[0]->iSCSIUnitNumber == 1 ? luns[0] : luns[1];
  const auto volumes = Chain(second->volumeInfo);
  ASSERT_EQ(2u, volumes.size());
  EXPECT_EQ("/fcdata", vtlx_test::Text(volumes[1]->acMountPaths));
}

TEST_F(AdapterTree, TheIscsiPortalOfEth1CarriesTheBootTargetWithItsDiskAndTape) {
  // The description's boot line of eth1: its iSCSI device's one initiator
  // portal (the boot iface's 192.168.20.11) lists the boot target
  // iqn.2001-04.com.veltrin:storage.lun0 with the two lun lines' LUNs, the
  // disk (LUN 0) mounted at /data through its partition, and the tape.
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  GetAdaptersRequest request{0, 0, 1};
  Snapshot snap(&request);
  ASSERT_NE(nullptr, snap.get());
  const IscsiFunction* eth1 = nullptr;
  for (const AdapterEntry* a : Chain(snap.get()->adapters))
    for (const PortInfo* p : Chain(a->portInfo))
      for (const Function* f : Chain(p->functions))
        for (const IscsiFunction* c : Chain(f->iscsiFunctions)) {
          const std::string id = vtlx_test::Text(c->acInstanceId);
          if (id.size() >= 10 && id.compare(id.size() - 10, 10, "iscsi_eth1") == 0) eth1 = c;
        }
  ASSERT_NE(nullptr, eth1);
  const auto portals = Chain(eth1->portals);
  ASSERT_EQ(1u, portals.size());
  EXPECT_EQ("192.168.20.11", vtlx_test::Text(portals[0]->acIPv4Str));
  const auto targets = Chain(portals[0]->devices);
  ASSERT_EQ(1u, targets.size());
  EXPECT_EQ("iqn.2001-04.com.veltrin:storage.lun0", vtlx_test::Text(targets[0]->acTargetIQNName));
  const auto luns = Chain(targets[0]->luns);
  ASSERT_EQ(2u, luns.size());
  std::vector<std::string> products;
  for (const VtLUN* l : luns) {
    products.push_back(vtlx_test::Text(l->acProductId));
    const auto volumes = Chain(l->volumeInfo);
    if (vtlx_test::Text(l->acProductId) == "VtStore Disk") {
      ASSERT_EQ(2u, volumes.size()) << l->iLun << " " << l->iSCSIUnitNumber;
      EXPECT_EQ("/data", vtlx_test::Text(volumes[1]->acMountPaths));
    } else {
      EXPECT_TRUE(volumes.empty());
    }
  }
  std::sort(products.begin(), products.end());
  EXPECT_EQ((std::vector<std::string>{"VtStore Disk", "VtStore Tape"}), products);
}

TEST_F(AdapterTree, AFlagOf256CountsAsNotSet) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  GetAdaptersRequest request{256, 1, 1};
  Snapshot snap(&request);
  ASSERT_NE(nullptr, snap.get());
  vtlx_test::ExpectAdapterTree(*snap.get(), false);
}

TEST_F(AdapterTree, AnUnstartedLibraryAnswersMinusOne) {
  vtdm_test::ScopedHost host("demo");
  Snapshot snap(nullptr);
  ASSERT_NE(nullptr, snap.get());
  EXPECT_EQ(-1, snap.get()->status.iStatus);
  EXPECT_EQ(nullptr, snap.get()->adapters);
}

}  // namespace
