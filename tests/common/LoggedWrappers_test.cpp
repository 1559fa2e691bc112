// The logged wrappers of the host's and the iSCSI devices' changes, the iSNS
// server names and the writes that may need a reboot, on the demo host: each
// writes its outcome to the agent's log with the status the library
// answered, a failed iSCSI logout through the agent included.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "AgentLog.h"
#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "AgentWrappers.h"
#include "IscsiWrappers.h"
#include "RequestFrame.h"

namespace {

using vtlx_test::Kids;

constexpr VtDM_UINT32 kNoObject = 0xDEAD01;

VtDM_UINT8* WrapperText(const char* text) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(text)); }

std::string StatusLine(const std::string& head, VtDM_Status status) {
  return " INFO   ] " + head + " failed with status " + std::to_string(static_cast<int>(status)) + "\n";
}

class LoggedWrappers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_.status);
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=400\n";
    setLoggingLevel();
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    host_ = info.Handle;
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host_))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) {
          functions_.push_back(f);
          for (VtDM_UINT32 d : Kids(VtDM_GetISCSIHandles, f)) devices_.push_back(d);
        }
    ASSERT_FALSE(devices_.empty());
  }
  vtdm_test::ApiOnHost api_;
  VtDM_UINT32 host_ = 0;
  std::vector<VtDM_UINT32> functions_, devices_;
};

TEST_F(LoggedWrappers, AFailedChangeLogsTheStatusTheLibraryAnsweredUnderItsName) {
  VtDM_PORTAL_R_INFO portal;
  memset(&portal, 0, sizeof portal);
  portal.Version = 1;
  VtDM_UINT32 made = 0;
  VtDM_ISCSI_GENERAL_CFG_EX_INFO general;
  memset(&general, 0, sizeof general);
  general.Version = 1;
  VtDM_K8YXX_NIC_PART_CFG zr4;
  memset(&zr4, 0, sizeof zr4);
  zr4.version = 8;
  struct Case {
    const char* head;  // the line's first word
    std::function<VtDM_Status()> call;
  } cases[] = {
      {"VtDM_SetISCSIInitiatorName",
       [&] { return VTLX_VtDM_SetISCSIInitiatorName(kNoObject, WrapperText("iqn.2024-01.com.example:n")); }},
      {"VtDM_AddISCSIStaticTarget",
       [&] {
         return VTLX_VtDM_AddISCSIStaticTarget(kNoObject, WrapperText("iqn.2024-01.com.example:t"), WrapperText("a"),
                                               &portal, 1, &made, WrapperText("default"));
       }},
      {"VTLX_VtDM_RemoveHostTarget", [&] { return VTLX_VtDM_RemoveHostTarget(kNoObject, kNoObject + 1); }},
      {"VtDM_ISCSIAddDiscoveryPortal",
       [&] {
         return VTLX_VtDM_ISCSIAddDiscoveryPortal(kNoObject, WrapperText("10.0.0.9"), 3260, 0, WrapperText(""),
                                                  WrapperText(""), WrapperText(""), WrapperText(""),
                                                  WrapperText("default"), 0);
       }},
      {"VtDM_ISCSIRemoveDiscoveryPortal", [&] { return VTLX_VtDM_ISCSIRemoveDiscoveryPortal(kNoObject); }},
      {"VtDM_ISCSILoginToTarget",
       [&] {
         return VTLX_VtDM_ISCSILoginToTarget(kNoObject, kNoObject, 0, WrapperText(""), WrapperText(""),
                                             WrapperText(""), WrapperText(""), WrapperText("default"), 0, 0, 0, 0, 0);
       }},
      {"VtDM_ISCSILogout", [&] { return VTLX_VtDM_ISCSILogout(devices_[0], kNoObject); }},
      {"VtDM_ISCSISessionDetachFromTarget", [&] { return VTLX_VtDM_ISCSISessionDetachFromTarget(kNoObject); }},
      {"VtDM_iSCSIRemovePersistentLogins", [&] { return VTLX_VtDM_iSCSIRemovePersistentLogins(kNoObject); }},
      {"VtDM_SetiSCSIIFaceFileInfo", [&] { return VTLX_VtDM_SetiSCSIIFaceFileInfo(kNoObject, 0, nullptr); }},
      {"VtDM_SetISCSIGeneralCfgInfo", [&] { return VTLX_VtDM_SetISCSIGeneralCfgInfo(kNoObject, &general); }},
      {"VtDM_SetK8YXXNicPartCfg", [&] { return VTLX_VtDM_SetNicPartCfg_K8YXX(kNoObject, &zr4); }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const VtDM_Status status = c.call();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(VtDM_eOk, status) << c.head;
    EXPECT_NE(std::string::npos, log.find(StatusLine(c.head, status))) << c.head << "\n" << log;
    EXPECT_EQ(std::string::npos, log.find(" success")) << c.head << "\n" << log;
  }
  EXPECT_EQ(0u, made);
}

TEST_F(LoggedWrappers, ALogoutThatFailsThroughTheAgentIsLoggedWithItsStatus) {
  ASSERT_EQ(0, CoreUpdateConfigurationPassword("Right-Pw1"));
  ISCSILogoutRequest request;
  memset(&request, 0, sizeof request);
  request.iISCSIHandle = static_cast<int>(devices_[0]);
  request.iSessionHandle = static_cast<int>(kNoObject);
  strcpy(request.security.acPassword, "Right-Pw1");
  testing::internal::CaptureStdout();
  PStatus* slot = iscsilogout_1_svc(&request, nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  const int status = (*slot)->iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(slot));
  // The library's own answer for the device and a session it does not have.
  EXPECT_EQ(static_cast<int>(VtDM_ISCSILogout(devices_[0], kNoObject)), status);
  EXPECT_NE(0, status);
  EXPECT_NE(std::string::npos, log.find(StatusLine("VtDM_ISCSILogout", static_cast<VtDM_Status>(status)))) << log;
}

// The writes that may need a reboot answer 307 for a partitioning or VLAN
// table change of the demo's adapters, and log it as a success.
TEST_F(LoggedWrappers, AWriteThatNeedsARebootIsLoggedAsASuccessAndAnswers307) {
  struct Case {
    const char* line;
    std::function<VtDM_Status(VtDM_UINT32)> write;
  } cases[] = {
      {"VtDM_SetNicPartCfg success. Reboot required\n",
       [](VtDM_UINT32 f) -> VtDM_Status {
         VtDM_NIC_PART_CFG c;
         memset(&c, 0, sizeof c);
         c.version = 5;
         if (VtDM_GetNicPartCfg(f, &c) != VtDM_eOk) return VtDM_eFailed;
         c.func_cfg[0].max_bw = 77;
         return VTLX_VtDM_SetNicPartCfg(f, &c);
       }},
      {"VtDM_SetK8YXXNicPartCfg success. Reboot required\n",
       [](VtDM_UINT32 f) -> VtDM_Status {
         VtDM_K8YXX_NIC_PART_CFG c;
         memset(&c, 0, sizeof c);
         c.version = 8;
         if (VtDM_GetK8YXXNicPartCfg(f, &c) != VtDM_eOk) return VtDM_eFailed;
         c.func_cfg[0].max_bw = 66;
         return VTLX_VtDM_SetNicPartCfg_K8YXX(f, &c);
       }},
      {"VtDM_SetVLANTableCfg success. Reboot required\n",
       [](VtDM_UINT32 f) -> VtDM_Status {
         VtDM_NIC_VLAN_TABLE_CFG c;
         memset(&c, 0, sizeof c);
         c.Version = 1;
         if (VtDM_GetVLANTableCfg(f, &c) != VtDM_eOk) return VtDM_eFailed;
         c.FuncCfg[0].VlanID = 55;
         return VTLX_VtDM_SetVLANTableCfg(f, &c);
       }},
  };
  for (const Case& c : cases) {
    bool written = false;
    for (VtDM_UINT32 f : functions_) {
      testing::internal::CaptureStdout();
      const VtDM_Status status = c.write(f);
      const std::string log = testing::internal::GetCapturedStdout();
      if (status == VtDM_eFailed) continue;  // no such record on this function
      EXPECT_EQ(VtDM_eREBOOT_REQUIRED, status) << c.line;
      EXPECT_NE(std::string::npos, log.find(" INFO   ] " + std::string(c.line))) << log;
      EXPECT_EQ(std::string::npos, log.find("failed with status")) << log;
      written = true;
      break;
    }
    EXPECT_TRUE(written) << c.line;
  }
}

TEST_F(LoggedWrappers, IsnsServerNamesAreHandedOutWholeAndLogged) {
  VtDM_INT32 count = 77;
  VtDM_Status status = VtDM_eFailed;
  testing::internal::CaptureStdout();
  char** none = VTLX_VtDM_GetISNSServer(host_, &count, &status);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(VtDM_eOk, status);
  EXPECT_EQ(0, count);
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VTLX_VtDM_GetISNSServer found 0 servers\n")) << log;

  const std::string root = api_.root();
  vtdm_test::WriteText(root + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.2024-01.com.example:isns\n");
  vtdm_test::WriteText(root + "/sim/iscsi/isns-server/10.0.0.6", "10.0.0.8:3260,1 iqn.2024-01.com.example:isns2\n");
  ASSERT_EQ(VtDM_eOk, VtDM_ISNSServerAdd(host_, WrapperText("10.0.0.5")));
  ASSERT_EQ(VtDM_eOk, VtDM_ISNSServerAdd(host_, WrapperText("10.0.0.6")));
  testing::internal::CaptureStdout();
  char** names = VTLX_VtDM_GetISNSServer(host_, &count, &status);
  log = testing::internal::GetCapturedStdout();
  ASSERT_NE(nullptr, names);
  EXPECT_EQ(VtDM_eOk, status);
  ASSERT_EQ(2, count);
  EXPECT_STREQ("10.0.0.5", names[0]);
  EXPECT_STREQ("10.0.0.6", names[1]);
  FreeIsnsServerNames(names, count);
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VTLX_VtDM_GetISNSServer found 2 servers\n")) << log;
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VTLX_VtDM_GetISNSServer servers[0]=10.0.0.5\n")) << log;
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VTLX_VtDM_GetISNSServer servers[1]=10.0.0.6\n")) << log;

  // A host whose names cannot be read (the library counts the servers of
  // any handle): every entry is handed out, empty, with the last name's
  // status.
  testing::internal::CaptureStdout();
  names = VTLX_VtDM_GetISNSServer(kNoObject, &count, &status);
  log = testing::internal::GetCapturedStdout();
  ASSERT_NE(nullptr, names);
  ASSERT_EQ(2, count);
  EXPECT_NE(VtDM_eOk, status);
  EXPECT_STREQ("", names[0]);
  EXPECT_STREQ("", names[1]);
  FreeIsnsServerNames(names, count);
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VTLX_VtDM_GetISNSServer failed with status " +
                                        std::to_string(static_cast<int>(status)) + "\n"))
      << log;
}

TEST_F(LoggedWrappers, TheBootConfigurationListLogsNoStartLineTheStatisticsListDoes) {
  VtDM_Status status = VtDM_eFailed;
  testing::internal::CaptureStdout();
  VtDM_ISCSI_BOOT_CFG_INFO** boot = VTLX_VtDM_GetISCSIBootCfgInfo(&devices_[0], 1, 1, &status);
  std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(nullptr, boot);
  EXPECT_EQ(VtDM_eOk, status) << log;
  const std::string bootOutcome = status == VtDM_eOk ? " INFO   ] VtDM_GetISCSIBootCfgInfo success\n"
                                                     : StatusLine("VtDM_GetISCSIBootCfgInfo", status);
  EXPECT_NE(std::string::npos, log.find(bootOutcome)) << log;
  EXPECT_EQ(std::string::npos, log.find(" INFO   ] VtDM_GetISCSIBootCfgInfo\n")) << log;
  FreeRecordList(boot, 1);

  testing::internal::CaptureStdout();
  VtDM_ISCSI_STATS_R_INFO** stats = VTLX_VtDM_GetISCSIStatsInfo(&devices_[0], 1, &status);
  log = testing::internal::GetCapturedStdout();
  ASSERT_NE(nullptr, stats);
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VtDM_GetISCSIStatsInfo\n")) << log;
  const std::string statsOutcome = status == VtDM_eOk ? " INFO   ] VtDM_GetISCSIStatsInfo success\n"
                                                      : StatusLine("VtDM_GetISCSIStatsInfo", status);
  EXPECT_NE(std::string::npos, log.find(statsOutcome)) << log;
  FreeRecordList(stats, 1);
}

TEST_F(LoggedWrappers, MembersThatLogAValueOrAnotherNameOrNoStartLine) {
  testing::internal::CaptureStdout();
  VtDM_NIC_PART_CFG part;
  memset(&part, 0, sizeof part);
  part.version = 5;
  VTLX_VtDM_GetNicPartCfg(kNoObject, &part);
  VtDM_NIC_VLAN_TABLE_CFG vlan;
  memset(&vlan, 0, sizeof vlan);
  vlan.Version = 3;
  VTLX_VtDM_GetVLANTableCfg(kNoObject, &vlan);
  VtDM_TEAM_PHYNIC_STATS member;
  memset(&member, 0, sizeof member);
  const VtDM_Status memberStatus = VTLX_VtDM_GetTeamPhyNicStats(kNoObject, &member);
  VtDM_UINT32 count = 0, *handles = nullptr;
  VTLX_VtDM_GetTeamHandles(host_, &count, &handles);
  free(handles);
  handles = nullptr;
  VTLX_VtDM_GetHostiSCSITargetHandles(host_, &count, &handles);
  free(handles);
  // A function that has an SR-IOV setting, and one that has none.
  VtDM_UINT32 with = 0, sriov = 0x77, vfs = 0x66, code = 0;
  for (VtDM_UINT32 f : functions_)
    if (with == 0 && VtDM_GetSRIOVforSF(f, &sriov, &vfs) == VtDM_eOk) with = f;
  ASSERT_NE(0u, with);
  sriov = 0x77, vfs = 0x66;
  const VtDM_Status sriovStatus = VTLX_VtDM_GetSRIOVforSF(with, &sriov, &vfs);
  const VtDM_Status noSriov = VTLX_VtDM_GetSRIOVforSF(kNoObject, &code, &code);
  const VtDM_Status upgrade = VTLX_VtDM_FWUpg(kNoObject, 0, 0, "NIC", "/nonexistent/fw.pkg", "/nonexistent/save.bin", &code);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VtDM_GetNicPartCfg version  5\n")) << log;
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VtDM_GetVLANTableCfg version  3\n")) << log;
  EXPECT_NE(std::string::npos, log.find(StatusLine("VtDM_GetTeamPhyNicStatsInfo", memberStatus))) << log;
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VtDM_GetTeamHandles with host handle " + std::to_string(host_) + "\n"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("VtDM_GetHostiSCSITargetHandles for")) << "no line before the call: " << log;
  EXPECT_EQ(VtDM_eOk, sriovStatus);
  EXPECT_NE(std::string::npos, log.find(" INFO   ] VtDM_GetSRIOVforSF success SR-IOV " + std::to_string(sriov) +
                                        " NumOfVF " + std::to_string(vfs) + "\n"))
      << log;
  EXPECT_NE(std::string::npos, log.find(StatusLine("VtDM_GetSRIOVforSF", noSriov))) << log;
  const size_t before = log.find(" INFO   ] VTLX_VtDM_FWUpg /nonexistent/save.bin\n");
  const size_t after = log.find(" INFO   ] VTLX_VtDM_FWUpg 839\n");
  ASSERT_NE(std::string::npos, before) << log;
  ASSERT_NE(std::string::npos, after) << log;
  EXPECT_LT(before, after);
  EXPECT_NE(std::string::npos, log.find(StatusLine("VtDM_FwUpg", upgrade))) << log;
}

}  // namespace
