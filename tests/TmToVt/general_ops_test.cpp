// Operations on the state of functions and of the tree, object paths, the
// extended link status and the handle-map dump, on the demo host.
#include "ApiTestUtil.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TmHost.h"
#include "VtCallFrame.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;

class GeneralOps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    TmHostPtr host = GetTmHost();
    ASSERT_TRUE(host != nullptr);
    hostHandle = host->GetObjHandle();
    adapters = Children(VtDM_GetAdapterHandles, 0);
    ASSERT_FALSE(adapters.empty());
    ports = Children(VtDM_GetPhyPortHandles, adapters[0]);
    ASSERT_FALSE(ports.empty());
    functions = Children(VtDM_GetFunctionHandles, ports[0]);
    ASSERT_FALSE(functions.empty());
    ndis = Children(VtDM_GetNdisHandles, functions[0]);
    DrainEvents();
  }
  vtdm_test::ApiOnHost api;
  VtDM_UINT32 hostHandle = 0;
  std::vector<VtDM_UINT32> adapters, ports, functions, ndis;
  const VtDM_UINT32 unknown = 0x0BADF00D;
};

TEST_F(GeneralOps, DiagnosticModeOnlyForFunctions) {
  EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_InitDiag(ports[0]));
  EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_UnInitDiag(adapters[0]));
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_InitDiag(unknown));
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_UnInitDiag(unknown));
  EXPECT_TRUE(DrainEvents().empty()) << "diagnostic mode posts no event";
}

// Every function of the demo host by what its record calls it, with the
// demo description's entry for it.
std::vector<std::pair<VtDM_UINT32, vtdm_test::DemoFunction>> DemoFunctionHandles() {
  const std::vector<vtdm_test::DemoFunction> all = vtdm_test::DemoFunctions();
  std::vector<std::pair<VtDM_UINT32, vtdm_test::DemoFunction>> out;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
        VtDM_FUNCTION_R_INFO rec;
        memset(&rec, 0, sizeof rec);
        rec.Version = 1;
        VtDM_FUNCTION_R_INFO* ptr = &rec;
        EXPECT_EQ(VtDM_eOk, VtDM_GetFunctionInfos(1, &f, &ptr));
        const vtdm_test::DemoFunction* d = vtdm_test::DemoFunctionOf(all, rec.InstanceId);
        EXPECT_NE(nullptr, d) << rec.InstanceId;
        if (d != nullptr) out.emplace_back(f, *d);
      }
  EXPECT_EQ(all.size(), out.size());
  return out;
}

// Diagnostic mode is for the network functions of NIC types 4, 5 and 6 (the
// second generation, Morvik and Zr4 families): each enters it, can then have
// its driver suspended and resumed, and leaves it, after which suspending is
// refused again by the device layer (not in diagnostics mode). A Wexa
// function and an adapter the suite does not manage are refused by the
// object model (eFailed, which stays VtDM_eFailed and is never read as a
// device-access code); a storage function by the device layer (its driver
// is not one the device layer supports).
TEST_F(GeneralOps, DiagnosticModeOfEveryFunctionOfTheDemoHost) {
  using vtdm::simhost::HostFamily;
  int entered = 0;
  for (const auto& hf : DemoFunctionHandles()) {
    const VtDM_UINT32 f = hf.first;
    const vtdm_test::DemoFunction& d = hf.second;
    const bool diagFamily = d.family == HostFamily::kSecondGen || d.family == HostFamily::kMorvik ||
                            d.family == HostFamily::kZr4;
    if (diagFamily && !d.storage) {
      ASSERT_EQ(VtDM_eOk, VtDM_InitDiag(f)) << d.key;
      EXPECT_EQ(VtDM_eOk, VtDM_SuspendDriver(f)) << d.key;
      EXPECT_EQ(VtDM_eOk, VtDM_ResumeDriver(f)) << d.key;
      EXPECT_EQ(VtDM_eOk, VtDM_UnInitDiag(f)) << d.key;
      ++entered;
    } else if (d.storage) {
      EXPECT_EQ(VtDM_eNOT_SUPPORTED_DRV, VtDM_InitDiag(f)) << d.key;
    } else {
      EXPECT_EQ(VtDM_eFailed, VtDM_InitDiag(f)) << d.key;
      EXPECT_EQ(VtDM_eFailed, VtDM_UnInitDiag(f)) << d.key;
    }
    EXPECT_EQ(VtDM_eNO_DIAG_ACCESS_RIGHT, VtDM_SuspendDriver(f)) << d.key;
    EXPECT_EQ(VtDM_eNO_DIAG_ACCESS_RIGHT, VtDM_ResumeDriver(f)) << d.key;
  }
  EXPECT_EQ(6, entered) << "eth1 to eth6";
}

TEST_F(GeneralOps, DriverControlPostsItsEventOnTheHostOnlyWhenTheDriverWasAsked) {
  // Unknown, not a function, or held by another writer: the failure and no event.
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_SuspendDriver(unknown));
  EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_ResumeDriver(ports[0]));
  {
    VtSMBlockingHelper other;
    other.VtSetBlocking(functions[0], SET_ADVANCED_PARAMS);
    ASSERT_TRUE(other.VtIsBlocked());
    EXPECT_EQ(VtDM_eSMInBusyState, VtDM_SuspendDriver(functions[0]));
    EXPECT_EQ(VtDM_eSMInBusyState, VtDM_ResumeDriver(functions[0]));
  }
  EXPECT_TRUE(DrainEvents().empty());

  // A function: the driver is asked (and refuses: the function is not in
  // diagnostics mode), and every client hears of it on the host.
  EXPECT_EQ(VtDM_eNO_DIAG_ACCESS_RIGHT, VtDM_SuspendDriver(functions[0]));
  EXPECT_EQ(VtDM_eNO_DIAG_ACCESS_RIGHT, VtDM_ResumeDriver(functions[0]));
  auto events = DrainEvents();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(std::make_pair(hostHandle, static_cast<VtDM_UINT32>(SUSPEND_DRIVER)), events[0]);
  EXPECT_EQ(std::make_pair(hostHandle, static_cast<VtDM_UINT32>(RESUME_DRIVER)), events[1]);
  // The block is given back whatever the driver answered.
  VtSMBlockingHelper after;
  after.VtSetBlocking(functions[0], SET_ADVANCED_PARAMS);
  EXPECT_TRUE(after.VtIsBlocked());
}

TEST_F(GeneralOps, WithoutPortDiagnosticsTheSweepReturnsAtOnce) {
  vtdm_test::ScopedFakeClock clock;
  EXPECT_EQ(0, Vt_DiagIsRunning());
  EXPECT_EQ(VtDM_eOk, Vt_CleanupDiagPort());
  EXPECT_EQ(0u, clock->slept());
  VtDM_Boolean yes = 7;
  EXPECT_EQ(VtDM_eFeatureNotSupported, Vt_isNdisBoundTo(functions[0], nullptr, &yes));
  EXPECT_EQ(7, yes);
}

TEST_F(GeneralOps, RefreshByKind) {
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_Refresh(unknown, 0xFFFFFFFF));
  EXPECT_EQ(VtDM_eOk, VtDM_Refresh(ports[0], 0));
  EXPECT_EQ(VtDM_eOk, VtDM_Refresh(adapters[0], 0));
  EXPECT_EQ(VtDM_eOk, VtDM_Refresh(functions[0], 0));
  ASSERT_EQ(1u, ndis.size()) << "the first function's interface";
  EXPECT_EQ(VtDM_eOk, VtDM_Refresh(ndis[0], 0));
  EXPECT_TRUE(DrainEvents().empty()) << "a refresh posts no event";
}

TEST_F(GeneralOps, ObjectPathsAndTheirRefusals) {
  VtDM_UINT32 type = 0, parentType = 0;
  VtDM_UINT8 path[VTDM_OBJ_PATH_LEN], parentPath[VTDM_OBJ_PATH_LEN];
  ASSERT_EQ(VtDM_eOk, VtDM_GetObjPathAndType(ports[0], &type, &parentType, path, parentPath));
  EXPECT_EQ(3u, type);
  EXPECT_EQ(2u, parentType);
  // The adapter's path is the port's parent path, and the host's the adapter's.
  VtDM_UINT8 adapterPath[VTDM_OBJ_PATH_LEN], hostPath[VTDM_OBJ_PATH_LEN];
  ASSERT_EQ(VtDM_eOk,
            VtDM_GetObjPathAndType(adapters[0], &type, &parentType, adapterPath, hostPath));
  EXPECT_EQ(2u, type);
  EXPECT_EQ(1u, parentType);
  EXPECT_STREQ(reinterpret_cast<char*>(parentPath), reinterpret_cast<char*>(adapterPath));

  EXPECT_EQ(VtDM_eInvalidObjType,
            VtDM_GetObjPathAndType(hostHandle, &type, &parentType, path, parentPath));
  EXPECT_EQ(VtDM_eHashNotFound,
            VtDM_GetObjPathAndType(unknown, &type, &parentType, path, parentPath));
  EXPECT_EQ(VtDM_eBadFourthParams,
            VtDM_GetObjPathAndType(ports[0], &type, &parentType, nullptr, parentPath));
  EXPECT_EQ(VtDM_eBadFifthParams,
            VtDM_GetObjPathAndType(ports[0], &type, &parentType, path, nullptr));
}

TEST_F(GeneralOps, ExtendedLinkStatusOfAFunction) {
  VtDM_LINK_STATUS_EX_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 1;
  EXPECT_EQ(VtDM_eInvalidHashForGetLinkStatus, VtDM_GetLinkStatusExInfo(ports[0], &info));
  info.version = 2;
  EXPECT_EQ(VtDM_eInvalidHashForGetLinkStatus, VtDM_GetLinkStatusExInfo(unknown, &info));
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetLinkStatusExInfo(functions[0], &info));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetLinkStatusExInfo(functions[0], nullptr));

  memset(&info, 0, sizeof info);
  info.version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetLinkStatusExInfo(functions[0], &info));
  // The demo's first port (eth0) is up with its link up.
  EXPECT_EQ(1u, info.link_status.link_status);
  EXPECT_EQ(1u, info.driver_loaded);
  // The demo's first port has an IPv4 address: it travels as text.
  EXPECT_EQ(2, info.IPAddress.sin_family);
  VtDM_UINT32 parsed = 0;
  VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = {};
  memcpy(text, info.IPAddress.addr, sizeof info.IPAddress.addr);
  EXPECT_EQ(VtDM_eOk, VtDM_IPv4StrToNum(text, &parsed)) << reinterpret_cast<char*>(text);
  // A MAC address of six bytes, not all zero.
  VtDM_UINT8 zero[6] = {};
  EXPECT_NE(0, memcmp(zero, info.PermanentMacAddr.MAC_Address, 6));
  EXPECT_EQ(0, info.ol_802_3_tcpip_chksum.V6Transmit_flags & ~VTDM_CSUM_V6_BITS);
  ASSERT_EQ(1u, ndis.size());
  VtDM_LINK_STATUS_EX_INFO nic;
  memset(&nic, 0, sizeof nic);
  nic.version = 1;
  EXPECT_EQ(VtDM_eOk, VtDM_GetLinkStatusExInfo(ndis[0], &nic));
  EXPECT_EQ(1u, nic.link_status.link_status);
}

// A host without iSCSI targets: the dump still walks its adapters.
TEST(HashDump, GoesOnPastAHostWithoutTargets) {
  vtdm_test::ApiOnHost api(
      "host plain-host\nos redhat 7.6\nkernel 3.10.0-957.el7.x86_64\n"
      "adapter morvik device=0x168E bus=0x04 slot=3\n"
      "port eth3 ipv4=192.168.30.11/24\nport eth4 ipv4=192.168.31.11/24\n");
  ASSERT_EQ(VtDM_eOk, api.status);
  VtDM_UINT32 targets = 99;
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostiSCSITargetHandles(0, &targets, nullptr));
  ASSERT_EQ(0u, targets);
  std::string log = vtdm::RootPath("/tmp/HashLog.txt");
  unlink(log.c_str());
  EXPECT_EQ(VtDM_eOk, VtDM_PrintHashInformations());
  std::string text = vtdm_test::ReadText(log);
  EXPECT_NE(std::string::npos, text.find("*****Begin dump of HandlesMap*****"));
  EXPECT_NE(std::string::npos, text.find("START Print Hash In Hierarchical Order."));
  std::vector<VtDM_UINT32> adapters = Children(VtDM_GetAdapterHandles, 0);
  ASSERT_FALSE(adapters.empty());
  for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, adapters[0]))
    EXPECT_NE(std::string::npos, text.find("Obj Hash = " + std::to_string(p) + ".")) << p;
  EXPECT_NE(std::string::npos, text.find("Obj Type 3 is  kVtDM_PhysicalPort"));
  EXPECT_NE(std::string::npos, text.find("Obj Type 4 is kVtDM_Function"));
  EXPECT_NE(std::string::npos, text.find("END Print Hash In Hierarchical Order."));
}

TEST_F(GeneralOps, HandleMapDumpOfTheDemoHost) {
  std::string log = vtdm::RootPath("/tmp/HashLog.txt");
  unlink(log.c_str());
  EXPECT_EQ(VtDM_eOk, VtDM_PrintHashInformations());
  std::string text = vtdm_test::ReadText(log);
  for (VtDM_UINT32 p : ports)
    EXPECT_NE(std::string::npos, text.find("Obj Hash = " + std::to_string(p) + ".")) << p;
  EXPECT_NE(std::string::npos, text.find("END Print Hash In Hierarchical Order."));
}

TEST_F(GeneralOps, DumpOfOneObject) {
  std::string log = vtdm::RootPath("/tmp/HashLog.txt");
  unlink(log.c_str());
  EXPECT_EQ(VtDM_eHashNotFound, PrintHashInfo(0, kVtDM_Function, ports[0]));
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(log).find("Mismatch objType = 3."));
  EXPECT_EQ(VtDM_eInvalidObjType, PrintHashInfo(0, kVtDM_Host, hostHandle));
  EXPECT_EQ(VtDM_eHashNotFound, PrintHashInfo(0, kVtDM_Function, unknown));
  EXPECT_EQ(VtDM_eOk, PrintHashInfo(0, kVtDM_Function, functions[0]));
}

TEST_F(GeneralOps, HashLogIsNeverWrittenThroughALink) {
  std::string log = vtdm::RootPath("/tmp/HashLog.txt");
  std::string victim = vtdm_test::MakeTempDir("victim") + "/file";
  vtdm_test::WriteText(victim, "keep\n");
  unlink(log.c_str());
  ASSERT_EQ(0, symlink(victim.c_str(), log.c_str()));
  PrintHashInformationsToHashLog();
  EXPECT_EQ("keep\n", vtdm_test::ReadText(victim));
  unlink(log.c_str());
}

}  // namespace
