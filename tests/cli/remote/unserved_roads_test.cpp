// The host API's members that neither road carries out on this platform and
// the client's calls of the procedures the agent leaves to the client, on
// both roads: the library on the demo host of this test process, and one
// vtlxremote serving an equal demo host on a root of its own, reached
// through the client PelorCli uses. The library keeps no TOE switch, iSCSI
// crash-dump setting, QoS buffer or NIV configuration of a Linux host; the
// agent serves none of their procedures, so the client's status for a call
// without a reply (-26) comes back through the agent.
#include "HostApi.h"
#include "HostApiRoads.h"
#include "AgentClient.h"
#include "AgentProcess.h"
#include "GamTrace.h"
#include "RemoteDispatch.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using remote_test::List;

constexpr GAM_STATUS kUnservedNotImplemented = 0x70000002;
constexpr GAM_STATUS kUnservedInvalid = 0x70000015;
constexpr GAM_STATUS kUnservedNotSupported = 0x70000018;
constexpr GAM_STATUS kUnservedHostNotFound = 0x70000058;
constexpr GAM_STATUS kUnservedPlatform = 0x700000B5;
// The library's status for the custom diagnostic data it does not keep.
constexpr GAM_STATUS kUnservedFeatureNotSupported = 0x7000009D;
// The agent client's answer to a call that brings no reply.
constexpr GAM_STATUS kUnservedNoReply = -26;
constexpr uint32_t kUnservedNoHandle = 0x1234567u;

class UnservedRoads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    agent_.reset(new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot(), remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }
  void SetUp() override { ASSERT_EQ(0, GAM_Initialize(0, 0)); }
  void TearDown() override {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    GAM_UnInitialize();
  }
  void Through(GAM_CONNECT_RECORD record) {
    ASSERT_EQ(0, GAM_ConnectHost(&record, &hostId_));
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId_))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a)) {
        ports_.push_back(p);
        for (uint32_t f : List(GAM_GetFunctionHandles, p)) {
          functions_.push_back(f);
          for (uint32_t n : List(GAM_GetNdisHandles, f)) nics_.push_back(n);
        }
      }
    ASSERT_FALSE(ports_.empty());
    ASSERT_FALSE(functions_.empty());
    ASSERT_FALSE(nics_.empty());
  }
  int32_t* Cell() {
    GAM_HOST_RECORD* record = FindHost(hostId_);
    return record != nullptr ? record->AgentSlot : nullptr;
  }
  // Each member once on the host's first objects: its status, and what the
  // member left of the value and the buffer it was handed.
  struct Answers {
    std::vector<GAM_STATUS> statuses;
    int32_t crashDump;
    uint8_t buffer[16];
    uint32_t size;
  };
  Answers Ask() {
    Answers a;
    a.crashDump = 0x55;
    memset(a.buffer, 0xA5, sizeof a.buffer);
    a.size = sizeof a.buffer;
    GAM_NIV_CFG niv;
    memset(&niv, 0, sizeof niv);
    niv.version = 3;
    a.statuses = {GAM_SetTOE(nics_[0], 1, 1),
                  GAM_SetISCSICrashDump(hostId_, 1),
                  GAM_GetISCSICrashDump(hostId_, &a.crashDump),
                  GAM_SetUpdateDiscoveryFlag(hostId_),
                  GAM_GetQoSDCBXParamsBuffer(ports_[0], a.buffer, &a.size),
                  GAM_GetNivCfg(functions_[0], &niv),
                  GAM_SetNivCfg(functions_[0], &niv),
                  GAM_GetCustomDiagnosticData(functions_[0], a.buffer, sizeof a.buffer)};
    return a;
  }
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  vtdm_test::ScopedRoot root_{vtlx_test::DemoRoot()};
  uint32_t hostId_ = 0;
  std::vector<uint32_t> ports_, functions_, nics_;
};

std::unique_ptr<vtlx_test::AgentProcess> UnservedRoads::agent_;

TEST_F(UnservedRoads, EachMemberAnswersItsRoadsStatus) {
  struct Road {
    const char* name;
    GAM_CONNECT_RECORD connect;
    std::vector<GAM_STATUS> statuses;  // in the order of Ask()
    int32_t crashDump;
  } roads[] = {
      {"library", remote_test::Local(),
       {kUnservedNotSupported, kUnservedNotSupported, kUnservedNotSupported, kUnservedNotSupported,
        kUnservedNotSupported, kUnservedNotImplemented, kUnservedPlatform, kUnservedFeatureNotSupported},
       0x55},
      {"agent", remote_test::Remote(),
       {kUnservedNoReply, kUnservedNoReply, kUnservedNoReply, kUnservedNotImplemented, kUnservedNotSupported,
        kUnservedNotImplemented, kUnservedNoReply, 0},
       0},
  };
  for (const Road& road : roads) {
    Through(road.connect);
    const Answers a = Ask();
    EXPECT_EQ(road.statuses, a.statuses) << road.name;
    EXPECT_EQ(road.crashDump, a.crashDump) << road.name;
    uint8_t untouched[16];
    memset(untouched, 0xA5, sizeof untouched);
    EXPECT_EQ(0, memcmp(untouched, a.buffer, sizeof untouched)) << road.name;
    EXPECT_EQ(sizeof untouched, a.size) << road.name;
    GAM_DisconnectHost(&hostId_);
    hostId_ = 0;
    ports_.clear();
    functions_.clear();
    nics_.clear();
  }
}

TEST_F(UnservedRoads, MissingArgumentsAndUnknownObjectsAreRefusedOnBothRoads) {
  for (int remote = 0; remote < 2; ++remote) {
    Through(remote != 0 ? remote_test::Remote() : remote_test::Local());
    uint8_t buffer[4];
    uint32_t size = sizeof buffer;
    int32_t value = 0;
    GAM_NIV_CFG niv;
    memset(&niv, 0, sizeof niv);
    EXPECT_EQ(kUnservedInvalid, GAM_GetISCSICrashDump(hostId_, nullptr)) << remote;
    EXPECT_EQ(kUnservedInvalid, GAM_GetQoSDCBXParamsBuffer(ports_[0], buffer, nullptr)) << remote;
    EXPECT_EQ(kUnservedInvalid, GAM_SetNivCfg(functions_[0], nullptr)) << remote;
    EXPECT_EQ(kUnservedHostNotFound, GAM_SetTOE(kUnservedNoHandle, 1, 1)) << remote;
    EXPECT_EQ(kUnservedHostNotFound, GAM_SetISCSICrashDump(kUnservedNoHandle, 1)) << remote;
    EXPECT_EQ(kUnservedHostNotFound, GAM_GetISCSICrashDump(kUnservedNoHandle, &value)) << remote;
    EXPECT_EQ(kUnservedHostNotFound, GAM_SetUpdateDiscoveryFlag(kUnservedNoHandle)) << remote;
    EXPECT_EQ(kUnservedHostNotFound, GAM_GetQoSDCBXParamsBuffer(kUnservedNoHandle, buffer, &size)) << remote;
    EXPECT_EQ(kUnservedHostNotFound, GAM_SetNivCfg(kUnservedNoHandle, &niv)) << remote;
    // The NIV read answers not implemented whatever it is given.
    EXPECT_EQ(kUnservedNotImplemented, GAM_GetNivCfg(kUnservedNoHandle, nullptr)) << remote;
    GAM_DisconnectHost(&hostId_);
    hostId_ = 0;
    ports_.clear();
    functions_.clear();
    nics_.clear();
  }
}

// The calls of the procedures the agent leaves to the client, through the
// dispatch by slot cell: each ends with the client's -26, and a kept reply's
// slot stays empty.
TEST_F(UnservedRoads, TheClientsCallsOfUnservedProceduresEndWithoutAReply) {
  Through(remote_test::Remote());
  int32_t* cell = Cell();
  ASSERT_NE(nullptr, cell);
  GenericRequest generic;
  memset(&generic, 0, sizeof generic);
  generic.hash = static_cast<int>(functions_[0]);
  generic.iVersion = 1;
  Status status;
  GetChimneyOffloadStateResponse chimney;
  IscsiCrashDumpResponse crash;
  GetNIVConfigResponse niv;
  GetResourceCfgParamsResponse resources;
  TOERequest toe;
  memset(&toe, 0, sizeof toe);
  toe.hash = static_cast<int>(nics_[0]);
  NIVConfig config;
  memset(&config, 0, sizeof config);
  SetNIVConfigRequest setNiv;
  memset(&setNiv, 0, sizeof setNiv);
  setNiv.iVersion = 3;
  setNiv.config = &config;
  struct Case {
    const char* name;
    std::function<int32_t()> call;
  } cases[] = {
      {"35", [&] { return gu_RpcSetTOE(cell, &status, toe); }},
      {"43", [&] { return gu_RpcGetChimneyOffloadState(cell, &chimney, generic); }},
      {"44", [&] { return gu_RpcRequestProcedure44(cell, &status, generic); }},
      {"66", [&] { return gu_RpcSetIscsiCrashDump(cell, &status, generic); }},
      {"67", [&] { return gu_RpcGetIscsiCrashDump(cell, &crash, generic); }},
      {"68", [&] { return gu_RpcGetNIVConfig(cell, &niv, generic); }},
      {"69", [&] { return gu_RpcSetNIVConfig(cell, &status, setNiv); }},
      {"81", [&] { return gu_RpcGetResourceCfgParams(cell, &resources, generic); }},
      {"unsupported", [&] { return gu_RpcRequestUnsupported(cell, &status, generic); }},
  };
  for (const Case& c : cases) EXPECT_EQ(kUnservedNoReply, c.call()) << c.name;
  const int32_t agentId = gu_RpcHostObject(cell)->AgentIndex();
  ASSERT_NE(nullptr, RpcAgent_Find(agentId));
  EXPECT_EQ(nullptr, RpcAgent_Find(agentId)->pNIVConfig);

  // The disk volumes: nothing counted, nothing kept; a missing count is
  // refused before anything is sent.
  int32_t count = 5;
  VolumeInfo volume;
  VolumeInfo* volumes[] = {&volume};
  EXPECT_EQ(kUnservedNoReply, gu_RpcGetDiskVolumeList(cell, &count, volumes, generic));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, RpcAgent_Find(agentId)->pDiskVolumes);
  EXPECT_EQ(1, gu_RpcGetDiskVolumeList(cell, nullptr, volumes, generic));

  // The custom diagnostic data has no procedure: 0, the records untouched.
  Status untouched;
  memset(&untouched, 0x5A, sizeof untouched);
  memset(&status, 0x5A, sizeof status);
  uint8_t data[8];
  memset(data, 0x3C, sizeof data);
  EXPECT_EQ(0, gu_RpcGetCustomDiagnosticData(cell, &status, data, generic));
  EXPECT_EQ(0, memcmp(&untouched, &status, sizeof status));
  EXPECT_EQ(0x3C, data[0]);
  EXPECT_EQ(0x3C, data[7]);

  // The forwarders and the agent client answer the same; an agent ID no
  // entry has is refused before anything is sent.
  EXPECT_EQ(kUnservedNoReply, YxRpc_SetTOE(agentId, &status, toe));
  EXPECT_EQ(kUnservedNoReply, YxRpc_Unsupported(agentId, generic));
  EXPECT_EQ(0, YxRpc_GetCustomDiagnosticData(agentId, &status, data, generic));
  EXPECT_EQ(-22, RpcAgent_SetTOE(agentId + 7, &status, toe));
  EXPECT_EQ(-22, RpcAgent_GetIscsiCrashDump(agentId + 7, &crash, generic));
  // A cell that names no client object.
  int32_t empty = GU_RPC_SLOTS - 1;
  EXPECT_EQ(YX_NOT_CONNECTED, gu_RpcSetIscsiCrashDump(&empty, &status, generic));
}

TEST_F(UnservedRoads, TheLinkStatesOfTheNicDevicesAreAskedAndKept) {
  // What the library says of each NIC device's link on the local road.
  Through(remote_test::Local());
  // (the library's own number of a failure, and no state then).
  std::vector<int> local, localStatus;
  for (uint32_t f : nics_) {
    GAM_LINK_STATUS_EX_INFO info;
    memset(&info, 0, sizeof info);
    info.version = 1;
    const GAM_STATUS status = GAM_GetLinkStatusExInfo(f, &info);
    localStatus.push_back(status == 0 ? 0 : status - 0x70000000);
    local.push_back(status == 0 ? static_cast<int>(info.link_status.link_status) : -1);
  }
  ASSERT_NE(localStatus.end(), std::find(localStatus.begin(), localStatus.end(), 0)) << "a device with a link";
  GAM_DisconnectHost(&hostId_);
  hostId_ = 0;
  const std::vector<uint32_t> functions = nics_;
  ports_.clear();
  functions_.clear();
  nics_.clear();

  Through(remote_test::Remote());
  ASSERT_EQ(functions, nics_);
  int32_t* cell = Cell();
  ASSERT_NE(nullptr, cell);
  GetLinkStateRequest request;
  memset(&request, 0, sizeof request);
  for (uint32_t f : functions) request.iHandles[request.iHandleCount++] = static_cast<int>(f);
  request.iHandles[request.iHandleCount++] = static_cast<int>(kUnservedNoHandle);
  int32_t count = -1;
  GetLinkStateResponse response;
  memset(&response, 0, sizeof response);
  ASSERT_EQ(0, gu_RpcGetLinkState(cell, &count, &response, request));
  ASSERT_EQ(static_cast<int32_t>(functions.size()) + 1, count);
  const LinkState* s = response.states;
  for (size_t i = 0; i < functions.size(); ++i, s = s->next) {
    ASSERT_NE(nullptr, s) << i;
    EXPECT_EQ(static_cast<int>(functions[i]), s->iUniqueId) << i;
    EXPECT_EQ(localStatus[i], s->status.iStatus) << i;
    EXPECT_EQ(local[i], s->iState) << i;
  }
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(static_cast<int>(kUnservedNoHandle), s->iUniqueId);
  EXPECT_NE(0, s->status.iStatus);
  EXPECT_EQ(-1, s->iState);
  EXPECT_EQ(nullptr, s->next);
  const int32_t agentId = gu_RpcHostObject(cell)->AgentIndex();
  EXPECT_EQ(response.states, RpcAgent_Find(agentId)->pLinkStates->states) << "the reply is kept";

  // No handle asked: no state, nothing counted.
  request.iHandleCount = 0;
  count = -1;
  EXPECT_EQ(-143, gu_RpcGetLinkState(cell, &count, &response, request));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, response.states);
}

// The three writes whose caller must give a record for the reply's status
// refuse a call without one (-2049); an agent ID without entry is refused
// first (-22).
TEST_F(UnservedRoads, WritesThatNeedAReplyRecordRefuseACallWithoutOne) {
  Through(remote_test::Remote());
  int32_t* cell = Cell();
  ASSERT_NE(nullptr, cell);
  const int32_t agentId = gu_RpcHostObject(cell)->AgentIndex();
  SetIscsiIFaceFileInfoRequest iface;
  memset(&iface, 0, sizeof iface);
  SecurityUpdate update;
  memset(&update, 0, sizeof update);
  RPCString setting;
  memset(&setting, 0, sizeof setting);
  EXPECT_EQ(-2049, RpcAgent_SetIscsiIFaceFileInfo(agentId, nullptr, iface));
  EXPECT_EQ(-2049, RpcAgent_SetPassword(agentId, nullptr, update));
  EXPECT_EQ(-2049, RpcAgent_SetStringIntoPropertiesFile(agentId, nullptr, setting));
  EXPECT_EQ(-22, RpcAgent_SetIscsiIFaceFileInfo(agentId + 1000, nullptr, iface));
  EXPECT_EQ(-22, RpcAgent_SetPassword(agentId + 1000, nullptr, update));
  EXPECT_EQ(-22, RpcAgent_SetStringIntoPropertiesFile(agentId + 1000, nullptr, setting));
}

TEST_F(UnservedRoads, ASettingWrittenThroughTheClientIsReadBack) {
  Through(remote_test::Remote());
  int32_t* cell = Cell();
  ASSERT_NE(nullptr, cell);
  RPCString write;
  memset(&write, 0, sizeof write);
  strcpy(write.Name, "host.vtlxagent.polling.interval=7");
  // The password travels protected, as the agent keeps it.
  uint16_t length = 6;
  ASSERT_EQ(0, EncryptPasswordHex(write.acReserved, sizeof write.acReserved, "secret", &length));
  for (char* c = write.acReserved; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  EXPECT_EQ(-2049, gu_RpcSetStringIntoPropertiesFile(cell, nullptr, write));
  Status status;
  memset(&status, 0x5A, sizeof status);
  ASSERT_EQ(0, gu_RpcSetStringIntoPropertiesFile(cell, &status, write));
  EXPECT_EQ(0, status.iStatus);
  strcpy(write.acReserved, "not the password");
  strcpy(write.Name, "host.vtlxagent.polling.interval=9");
  EXPECT_EQ(-3, gu_RpcSetStringIntoPropertiesFile(cell, &status, write));

  RPCString read;
  memset(&read, 0, sizeof read);
  strcpy(read.Name, "host.vtlxagent.polling.interval");
  RPCString answer;
  memset(&answer, 0x5A, sizeof answer);
  ASSERT_EQ(0, gu_RpcGetStringFromPropertiesFile(cell, &answer, read));
  EXPECT_STREQ("7", answer.Name);
  // A key the agent keeps to itself.
  strcpy(read.Name, "host.security.password");
  EXPECT_EQ(-1, gu_RpcGetStringFromPropertiesFile(cell, &answer, read));
  EXPECT_EQ(nullptr, strstr(answer.Name, "secret"));
}

// The members' own trace lines: their entry lines with the sizes they name,
// their lines for an object of no listed host, and the agent's missing
// reply under each member's (or the setting's) name.
TEST_F(UnservedRoads, EachMemberWritesItsOwnTraceLines) {
  ASSERT_TRUE(vtdm::MakeDirs(vtlx_test::DemoRoot() + "/tmp"));
  const std::string file = vtlx_test::DemoRoot() + "/tmp/gamapi.log";
  const size_t mark = vtdm_test::Exists(file) ? vtdm_test::ReadText(file).size() : 0;
  GAM_LOG_SETTINGS settings = {};
  settings.Level = 1000;
  settings.MaxSizeK = 5000;
  settings.File = 1;
  gu_SetLogSettings(&settings);
  uint8_t buffer[4];
  uint32_t size = sizeof buffer;
  int32_t value = 0;
  GAM_NIV_CFG niv;
  memset(&niv, 0, sizeof niv);
  Through(remote_test::Local());
  EXPECT_EQ(kUnservedNotSupported, GAM_SetUpdateDiscoveryFlag(hostId_));
  GAM_DisconnectHost(&hostId_);
  hostId_ = 0;
  nics_.clear();
  functions_.clear();
  Through(remote_test::Remote());
  GAM_SetTOE(kUnservedNoHandle, 1, 1);
  GAM_GetQoSDCBXParamsBuffer(kUnservedNoHandle, buffer, &size);
  GAM_SetUpdateDiscoveryFlag(kUnservedNoHandle);
  GAM_SetTOE(nics_[0], 1, 0);
  GAM_SetISCSICrashDump(hostId_, 2);
  GAM_GetISCSICrashDump(hostId_, &value);
  GAM_SetNivCfg(functions_[0], &niv);
  settings.File = 0;
  gu_SetLogSettings(&settings);
  const std::string trace = vtdm_test::ReadText(file).substr(mark);
  const std::string niv2 = std::to_string(sizeof(GAM_NIV_CFG));
  const std::string iscsi2 = std::to_string(sizeof(GAM_ISCSI_R_INFO));
  const std::string lines[] = {
      "GAM_SetUpdateDiscoveryFlag-Error retrieving Function Info: Error Code 24: NotSupported",
      "GAM_SetTOE - Exit (Host not found, NDIS_ID=0x1234567; HostID=0x0",
      "GAM_GetQoSDCBXParamsBuffer - Exit, PhyPort not found 0x70000058(",
      "), hostID=0x0 InputID=0x1234567",
      "GAM_SetUpdateDiscoveryFlag - Exit, Host not found 0x70000058(",
      "GAM_SetTOE - Entered ",
      "GAM_SetTOE-Error Setting Parameter Info: rc=0xffffffe6; iStatus=0x0 () ",
      "SetISCSICrashDump-RPC Error Status: 0xffffffe6 ",
      "GAM_SetISCSICrashDump - Exit rc=0xffffffe6(Error Code -26: FAILED to find Error String for error code -26.\n)",
      "GAM_GetISCSICrashDump - Entered (GAM_FCOE_R_INFO=" + iscsi2 + ", VtDM_FCOE_R_INFO=" + iscsi2 + ")",
      "GAM_GetISCSICrashDump-RPC Error Status: 0xffffffe6 ",
      "GAM_SetNivCfg - Entered (GAM_NIV_CFG=" + niv2 + ", VtDM_NIV_CFG=" + niv2,
      "GAM_SetNivCfg-RPC Error Status: 0xffffffe6 ",
      "GAM_SetNivCfg - Exit rc=0xffffffe6(",
  };
  for (const std::string& line : lines) EXPECT_NE(std::string::npos, trace.find(line)) << line << "\n" << trace;
  EXPECT_EQ(std::string::npos, trace.find("GAM_SetISCSICrashDump-RPC")) << "the setting's own name";
}

}  // namespace
