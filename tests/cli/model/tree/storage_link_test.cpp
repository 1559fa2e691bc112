// The link of the function below which a storage device hangs, as the
// device reads it: the demo host's iSCSI device over eth1 (03:00.00) and
// FCoE device over eth3 (04:00.00), both with their drivers up; eth1 has
// an MTU of 1500, eth3 of 9000 (the description).
#include "CliDebugLog.h"
#include "Function.h"
#include "Storage.h"
#include "StorageImp.h"
#include "TestRoot.h"
#include "TreeWalk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using StorageLink = tree_test::LocalDemoHost;

Function* At(tree_test::ModelFunctions& model, const char* bdf) {
  for (Function* f : model.Functions()) {
    TslyString text;
    if (f->GetBDF(text) == 0 && std::string(text.GetString()) == bdf) return f;
  }
  return nullptr;
}

TEST_F(StorageLink, AStorageDeviceReadsItsFunctionsLink) {
  tree_test::ModelFunctions model(hostId);
  ASSERT_EQ(0u, model.status);
  Function* eth1 = At(model, "03:00.00");
  Function* eth3 = At(model, "04:00.00");
  ASSERT_NE(nullptr, eth1);
  ASSERT_NE(nullptr, eth3);
  iSCSI* iscsi = nullptr;
  FCoE* fcoe = nullptr;
  ASSERT_EQ(0u, eth1->GetISCSI(iscsi));
  ASSERT_EQ(0u, eth3->GetFCoE(fcoe));
  ASSERT_NE(nullptr, iscsi);
  ASSERT_NE(nullptr, fcoe);

  LinkStatusSummary summary;
  ASSERT_EQ(0u, iscsi->GetLinkStatusEx(summary));
  EXPECT_EQ(1u, summary.Version);
  EXPECT_EQ(1u, summary.DriverLoaded);
  EXPECT_EQ(1500u, summary.Mtu);
  summary = LinkStatusSummary();
  ASSERT_EQ(0u, fcoe->GetLinkStatusEx(summary));
  EXPECT_EQ(1u, summary.Version);
  EXPECT_EQ(1u, summary.DriverLoaded);
  EXPECT_EQ(9000u, summary.Mtu);

  // The seven words of the link record, as the host API gives the function's.
  GAM_LINK_STATUS_EX_INFO expected;
  memset(&expected, 0, sizeof expected);
  expected.version = 1;
  ASSERT_EQ(0, GAM_GetLinkStatusExInfo(eth1->GetHandle(), &expected));
  VtDM_LINK_STATUS link;
  memset(&link, 0xEE, sizeof link);
  ASSERT_EQ(0u, iscsi->GetLinkStatus(link));
  EXPECT_EQ(0, memcmp(&expected.link_status, &link, sizeof link));
  EXPECT_EQ(1u, link.link_status);

  // The FCoE device's named reads, against the host API's own answer.
  GAM_FCOE_GENERAL_CFG_INFO direct;
  memset(&direct, 0, sizeof direct);
  direct.Version = 1;
  GAM_FCOE_GENERAL_CFG_INFO* one[] = {&direct};
  uint32_t fcoeHandle = fcoe->GetHandle();
  ASSERT_EQ(0, GAM_GetGeneralFCoECfgInfo(hostId, 1, &fcoeHandle, one));
  std::vector<GAM_FCOE_GENERAL_CFG_INFO> configs;
  ASSERT_EQ(0, GAMAPI_GetGeneralFCoECfgInfo(hostId, {fcoeHandle}, configs));
  ASSERT_EQ(1u, configs.size());
  EXPECT_EQ(direct.LinkDownTimeout, configs[0].LinkDownTimeout);
  EXPECT_EQ(direct.PortDownTimeout, configs[0].PortDownTimeout);
  EXPECT_NE(0, GAMAPI_GetGeneralFCoECfgInfo(hostId, {}, configs));
  GAM_FCOE_R_INFO record;
  memset(&record, 0, sizeof record);
  ASSERT_EQ(0, GAMAPI_GetFCoEInfosByHandle(fcoeHandle, &record));
  EXPECT_EQ(1u, record.Version);
  FCoERInfo info;
  ASSERT_EQ(0u, fcoe->GetFCoEInfo(info));
  EXPECT_EQ(record.MTU, info.Mtu);
  EXPECT_EQ(static_cast<GAM_STATUS>(0x70000001), GAMAPI_GetFCoEInfosByHandle(fcoeHandle, nullptr));
  EXPECT_EQ(static_cast<GAM_STATUS>(0x70000001), GAMAPI_GetFCoEHbaStatistics(fcoeHandle, nullptr));
  EXPECT_EQ(static_cast<GAM_STATUS>(0x70000001), GAMAPI_GetLinkStatusExInfo(eth3->GetHandle(), nullptr));

  // A device below no function has no link to read.
  iSCSI lone;
  FCoE loneFcoe;
  EXPECT_EQ(132u, lone.GetLinkStatusEx(summary));
  EXPECT_EQ(132u, lone.GetLinkStatus(link));
  EXPECT_EQ(132u, loneFcoe.GetLinkStatusEx(summary));
}

}  // namespace

namespace {

std::string TraceOf(const std::function<void()>& run) {
  const std::string log = TslyDebugPelorCli::LogFileName();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(log.c_str());
  TslyDebugPelorCli::dwDbgLevel = kCliLogDebug | kCliLogInfo;
  run();
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  const std::string text = vtdm_test::Exists(log) ? vtdm_test::ReadText(log) : std::string();
  unlink(log.c_str());
  return text;
}

// Objects that name nothing the host knows: each failed read traces its
// own line.
TEST_F(StorageLink, FailedReadsOfStorageObjectsTraceTheirLines) {
  FCoE fcoe;
  iSCSISession session;
  iSCSITarget target;
  std::vector<DataObject*> ports;
  uint32_t sessionRc = 0, targetRc = 0;
  const std::string trace = TraceOf([&] {
    ports = fcoe.GetVNPorts();
    sessionRc = session.ReInit(0xFFFFFFFFu, false);
    targetRc = target.ReInit(1, false);
  });
  EXPECT_TRUE(ports.empty());
  EXPECT_EQ(69u, sessionRc);
  EXPECT_EQ(30u, targetRc);
  for (const char* line :
       {"GAMAPI_GetVNPortHandles() call in FCoEImp::EnumerateVNPorts()failed return code = ",
        "GAMAPI_GetISCSISessionInfos returned with status ",
        "GAMAPI_GetiSCSITargetInfos() call in iSCSITargetImp::ReInit()failed return code = ",
        "GAMAPI_GetHostiSCSITargetInfos() call in iSCSITargetImp::ReInit()failed return code = "})
    EXPECT_NE(std::string::npos, trace.find(line)) << line;
  EXPECT_NE(std::string::npos, trace.find(", ReInit() failed\r\n"));
}

TEST(StorageTarget, PersistencyIsRemovedOnlyForAHost) {
  iSCSITarget target;
  EXPECT_EQ(132u, target.RemovePersistencyTarget(nullptr));
}

// An FCoE target has nothing to refresh; a session names its device.
TEST(StorageTarget, AnFcoeTargetsLiveDataAndASessionsParent) {
  FCoETarget target;
  EXPECT_EQ(0u, target.UpdateLiveData());
  FCoETarget bare;
  DataObjectImp* imp = bare.GetImp();
  bare.SetImp(nullptr);
  EXPECT_EQ(132u, bare.UpdateLiveData());
  bare.SetImp(imp);
  iSCSI device;
  iSCSISession session;
  session.SetParent(&device);
  DataObject* parent = nullptr;
  EXPECT_EQ(0u, static_cast<iSCSISessionImp*>(session.GetImp())->GetParent(parent));
  EXPECT_EQ(&device, parent);
}

// A target without sessions has no device to ask; the handle without an
// implementation answers 132.
TEST(StorageTarget, SessionCountersAreRefreshedThroughTheTarget) {
  iSCSITarget target;
  EXPECT_EQ(0u, target.RefreshSessionStats());
  iSCSITarget bare;
  DataObjectImp* imp = bare.GetImp();
  bare.SetImp(nullptr);
  EXPECT_EQ(132u, bare.RefreshSessionStats());
  bare.SetImp(imp);
}

}  // namespace
