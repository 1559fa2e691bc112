// The agent's FCoE converters in process on the demo host: a boot
// configuration from the wire reaches the library narrowed to its widths
// with a blank secret kept as stored, an unreadable configuration marks every
// record of the chain, and the counters of two devices land in their own
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "RpcFCoEConverters.h"

namespace {

using vtlx_test::Kids;

class FCoEConverters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  // The FCoE devices of the demo host, in walk order.
  static std::vector<VtDM_UINT32> Devices() {
    std::vector<VtDM_UINT32> out;
    VtDM_HostInfo host;
    memset(&host, 0, sizeof host);
    EXPECT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 d : Kids(VtDM_GetFCoEHandles, f)) out.push_back(d);
    return out;
  }
  static VtDM_FCOE_BOOT_CFG_INFO Boot(VtDM_UINT32 device) {
    VtDM_FCOE_BOOT_CFG_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    VtDM_FCOE_BOOT_CFG_INFO* one[1] = {&m};
    EXPECT_EQ(VtDM_eOk, VtDM_GetBootFCoECfgInfo(1, &device, one));
    return m;
  }
};

TEST_F(FCoEConverters, ABootConfigurationIsNarrowedAndABlankSecretKept) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  auto devices = Devices();
  ASSERT_FALSE(devices.empty());
  const VtDM_UINT32 device = devices.front();  // the Morvik port's
  VtDM_FCOE_BOOT_CFG_INFO stored = Boot(device);
  strcpy(stored.ChapSecret, "kept-secret");
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootFCoECfgInfo(device, &stored));

  FCoEBootConfigInfo wire;
  memset(&wire, 0, sizeof wire);
  strcpy(wire.acChapID, "initiator");
  strcpy(wire.acReversedChapSecret, "new-reverse");
  wire.iLinkUpDelay = 300;                    // 44 in a byte
  wire.iLUNBusyRetryCount = 0x105;            // 5
  wire.bootSourceInfo[3].bEnabled = 0x101;    // 1
  wire.bootSourceInfo[3].iLUN = 0x10009;      // 9 in 16 bits
  const char target[8] = {0x20, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  memcpy(wire.bootSourceInfo[3].wwpn.acWWN, target, 8);
  ASSERT_EQ(VtDM_eOk, VTLX_RPC_SetFCoEBootConfig(device, wire));

  const VtDM_FCOE_BOOT_CFG_INFO back = Boot(device);
  EXPECT_EQ(44, back.LinkUpDelay);
  EXPECT_EQ(5, back.LUNBusyRetryCount);
  EXPECT_EQ(1, back.BootSourceInfo[3].Enabled);
  EXPECT_EQ(9, +back.BootSourceInfo[3].LUN);
  EXPECT_EQ(0, memcmp(target, back.BootSourceInfo[3].WWPN.WWN, 8));
  EXPECT_EQ(std::string("initiator"), back.ChapID);
  EXPECT_EQ(std::string("kept-secret"), back.ChapSecret) << "blank on the wire: the stored one";
  EXPECT_EQ(std::string("new-reverse"), back.ReversedChapSecret) << "given: the new one";
}

TEST_F(FCoEConverters, ChainFillersGiveEachRecordItsOwnDeviceOrMarkThemUnread) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  auto devices = Devices();
  ASSERT_EQ(2u, devices.size());
  FCoEFunction chain[2];
  memset(chain, 0, sizeof chain);
  chain[0].next = &chain[1];
  ASSERT_EQ(VtDM_eOk, VTLX_RPC_GetFCoEStatsInfos(devices.data(), 2, chain));
  for (int i = 0; i < 2; ++i) {
    VtDM_FCOE_HBA_STATISTICS m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEHbaStatisticsByHandle(devices[i], &m));
    EXPECT_EQ(+m.RxFCoEFrames, vtlx_test::Counter(chain[i].stats.iRxFCoEFrames)) << i;
    EXPECT_EQ(+m.TxFCoEBytes, vtlx_test::Counter(chain[i].stats.iTxFCoEBytes)) << i;
  }
  EXPECT_NE(vtlx_test::Counter(chain[0].stats.iRxFCoEFrames), vtlx_test::Counter(chain[1].stats.iRxFCoEFrames));

  // One handle that is no FCoE device makes the read fail: both records are
  // marked unread and nothing else is written.
  FCoEFunction marked[2];
  memset(marked, 0, sizeof marked);
  marked[0].next = &marked[1];
  VtDM_UINT32 handles[2] = {devices[0], 0x0BADF00D};
  EXPECT_NE(VtDM_eOk, VTLX_RPC_GetBootFCoECfgInfo(handles, 2, marked));
  for (const FCoEFunction& f : marked) {
    EXPECT_EQ(1, f.bootConfig.iValid);
    EXPECT_EQ('\0', f.bootConfig.acChapID[0]);
    EXPECT_EQ(0, f.bootConfig.iLinkUpDelay);
  }
  // A chain of one record takes the first device's counters only.
  FCoEFunction single;
  memset(&single, 0, sizeof single);
  ASSERT_EQ(VtDM_eOk, VTLX_RPC_GetFCoEStatsInfos(devices.data(), 2, &single));
  EXPECT_EQ(vtlx_test::Counter(chain[0].stats.iRxFCoEFrames), vtlx_test::Counter(single.stats.iRxFCoEFrames));
}

}  // namespace
