// GETFCOETARGETS in process on the demo host: the VN port of eth3's FCoE
// device sees the target and the two disks that the host's description puts
// on its fabric ("rport eth3 0x500143800a0b0c01 wwnn=0x500143800a0b0c00
// id=0x0a0c01", the offline remote port being no target, and the two "lun"
// lines, the second mounted at /fcdata); every record as the conversion rules
// make it from the library's; a handle that is no VN port answers the
// library's status with no target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "RequestFrame.h"

namespace {

using vtlx_test::Chain;
using vtlx_test::Counter;
using vtlx_test::Kids;
using vtlx_test::Text;

// The answer of GETFCOETARGETS, released as the dispatcher would.
class TargetsAnswer {
 public:
  explicit TargetsAnswer(VtDM_UINT32 handle) {
    GenericRequest request;
    memset(&request, 0, sizeof request);
    request.hash = static_cast<int>(handle);
    slot_ = getfcoetargets_1_svc(&request, nullptr);
  }
  ~TargetsAnswer() {
    if (slot_ != nullptr) xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetTargetsResponse), reinterpret_cast<char*>(slot_));
  }
  const GetTargetsResponse* get() const { return slot_ == nullptr ? nullptr : *slot_; }

 private:
  PGetTargetsResponse* slot_ = nullptr;
};

// The FCoE device whose instance id ends in "fcoe_<ifname>".
VtDM_UINT32 FCoEDeviceOf(const std::string& ifname) {
  const std::string suffix = "fcoe_" + ifname;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  host.Version = 1;
  if (VtDM_GetHostInfo(&host) != VtDM_eOk) return 0;
  for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle))
    for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p))
        for (VtDM_UINT32 d : Kids(VtDM_GetFCoEHandles, f)) {
          VtDM_FCOE_R_INFO info;
          memset(&info, 0, sizeof info);
          info.Version = 1;
          if (VtDM_GetFCoEInfosByHandle(d, &info) != VtDM_eOk) continue;
          const std::string id = Text(info.InstanceId);
          if (id.size() >= suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
            return d;
        }
  return 0;
}

class FCoETargetHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    device = FCoEDeviceOf("eth3");
    ASSERT_NE(0u, device);
  }
  vtdm_test::ApiOnHost api;
  VtDM_UINT32 device = 0;
};

TEST_F(FCoETargetHandlers, TheVnPortSeesTheDescribedTargetWithItsTwoDisks) {
  const auto ports = Kids(VtDM_GetVNPortHandles, device);
  ASSERT_EQ(1u, ports.size());
  TargetsAnswer answer(ports[0]);
  ASSERT_NE(nullptr, answer.get());
  EXPECT_EQ(0, answer.get()->status.iStatus);
  const auto targets = Chain(answer.get()->targets);
  ASSERT_EQ(1u, targets.size());
  const VtTarget& t = *targets[0];
  const unsigned char wwpn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x01};
  const unsigned char wwnn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x00};
  EXPECT_EQ(0, memcmp(wwpn, t.acPortName.acWWN, 8));
  EXPECT_EQ(0, memcmp(wwnn, t.acNodeName.acWWN, 8));
  EXPECT_EQ(0x0a0c01, t.iFCID);
  EXPECT_EQ(2, t.iNumberLUNs);
  EXPECT_EQ("", Text(t.acTargetAlias));
  EXPECT_EQ(0, t.bPersistencyFlag);
  const auto luns = Chain(t.luns);
  ASSERT_EQ(2u, luns.size());
  // The LUNs come in the order the target's SCSI folder lists its devices:
  // each is known by its number.
  const uint64_t sizes[2] = {20480, 4096};
  const VtLUN* numbered[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const int number = luns[i]->iSCSIUnitNumber;
    ASSERT_TRUE(number == 0 || number == 1) << number;
    ASSERT_EQ(nullptr, numbered[number]) << "LUN " << number << " twice";
    numbered[number] = luns[i];
    EXPECT_EQ(sizes[number], Counter(luns[i]->iCapacity)) << number;
    EXPECT_EQ("VtStore FC Disk", Text(luns[i]->acProductId)) << number;
    EXPECT_EQ(nullptr, luns[i]->sessions) << "an FCoE LUN has no iSCSI sessions";
  }
  // LUN 0 is not mounted; LUN 1: the disk and its partition.
  const auto volumes = Chain(numbered[1]->volumeInfo);
  ASSERT_EQ(2u, volumes.size());
  EXPECT_EQ("/fcdata", Text(volumes[1]->acMountPaths));
  EXPECT_EQ(Text(volumes[0]->acVolumeName) + "1", Text(volumes[1]->acVolumeName));
  vtlx_test::ExpectFCoETargets(answer.get()->targets, ports[0], "eth3 VN port");
}

TEST_F(FCoETargetHandlers, AHandleThatIsNoVnPortAnswersTheLibrarysStatus) {
  VtDM_UINT32 n = 0;
  const VtDM_Status library = VtDM_GetFCoETargetHandles(device, &n, nullptr);
  ASSERT_NE(VtDM_eOk, library) << "an FCoE device has no targets of its own";
  TargetsAnswer answer(device);
  ASSERT_NE(nullptr, answer.get());
  EXPECT_EQ(static_cast<int>(library), answer.get()->status.iStatus);
  EXPECT_EQ(nullptr, answer.get()->targets);
}

}  // namespace
