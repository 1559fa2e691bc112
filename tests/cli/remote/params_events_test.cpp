// Advanced parameters and events on both roads of the host API: the library
// and a vtlxremote serving an equal demo host on a root of its own give the
// same parameters and value descriptions, a parameter changed through the
// agent reads back through the library on the agent's root, and the argument
// checks answer the same on both.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "PasswordProtection.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using remote_test::List;
using remote_test::Records;
using remote_test::V;

// The fields the agent carries of a parameter.
using Param = std::tuple<std::string, std::string, std::string, std::string, uint64_t, uint32_t, uint32_t,
                         uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
// A value of an enumerated parameter: parameter, value, description.
using Value = std::tuple<std::string, uint32_t, std::string>;

Param Fields(const GAM_ADVANCED_PARAM_INFO& p) {
  return Param{p.Name, p.Description, p.StrCurrentValue, p.StrDefaultValue, V(p.IntBase), V(p.IntMin), V(p.IntMax),
               V(p.IntStep), V(p.IntCurrentValue), V(p.IntDefaultValue), V(p.EnumCurrentValue),
               V(p.EnumDefaultValue), V(p.StrMaxLength), static_cast<uint32_t>(p.Type)};
}

using Getter = GAM_STATUS (*)(uint32_t, uint32_t*, GAM_ADVANCED_PARAM_INFO**);

// The two-call pattern: the count first, then that many records.
std::vector<GAM_ADVANCED_PARAM_INFO> Params(Getter get, uint32_t handle) {
  uint32_t count = 0;
  if (get(handle, &count, nullptr) != 0 || count == 0) return {};
  Records<GAM_ADVANCED_PARAM_INFO> r(count);
  uint32_t filled = count;
  EXPECT_EQ(0, get(handle, &filled, r.data())) << handle;
  EXPECT_EQ(count, filled) << handle;
  return r.records;
}

// Everything one host shows of its parameters.
struct View {
  std::map<uint32_t, std::vector<Param>> params;     // adapters, ports, functions, NIC devices
  std::map<uint32_t, std::vector<Value>> values;     // by name, of functions and NIC devices
  std::map<uint32_t, std::vector<Value>> valuesV2;   // by name, of every object
  size_t enumerated = 0;
};

void Look(View& v, Getter get, uint32_t handle, bool byName) {
  for (const auto& p : Params(get, handle)) {
    v.params[handle].push_back(Fields(p));
    if (p.Type != VtDM_kEnumParam) continue;
    ++v.enumerated;
    uint32_t n = 0;
    EXPECT_EQ(0, GAM_GetEnumParamValuesDesc_V2(handle, p.Name, &n, nullptr)) << p.Name;
    Records<GAM_ENUM_VALUE_DESC_PAIR_V2> two(n);
    EXPECT_EQ(0, GAM_GetEnumParamValuesDesc_V2(handle, p.Name, &n, two.data())) << p.Name;
    // The library answers every enumerated parameter of the object: the
    // named one's values are compared.
    for (uint32_t i = 0; i < std::min<uint32_t>(n, two.records.size()); ++i)
      if (std::string(two.records[i].ParamName) == p.Name)
        v.valuesV2[handle].push_back(Value{p.Name, V(two.records[i].Value), two.records[i].ValueDescription});
    if (!byName) continue;
    uint32_t m = 0;
    EXPECT_EQ(0, GAM_GetEnumParamValuesDesc(handle, p.Name, &m, nullptr)) << p.Name;
    Records<GAM_ENUM_VALUE_DESC_PAIR> one(m);
    EXPECT_EQ(0, GAM_GetEnumParamValuesDesc(handle, p.Name, &m, one.data())) << p.Name;
    for (uint32_t i = 0; i < std::min<uint32_t>(m, one.records.size()); ++i)
      v.values[handle].push_back(Value{p.Name, V(one.records[i].Value), one.records[i].ValueDescription});
  }
}

View LookAll(uint32_t hostId) {
  View v;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId)) {
    Look(v, GAM_GetAdapterAdvancedParams, a, false);
    for (uint32_t p : List(GAM_GetPhyPortHandles, a)) {
      Look(v, GAM_GetPortAdvancedParams, p, false);
      for (uint32_t f : List(GAM_GetFunctionHandles, p)) {
        Look(v, GAM_GetAdvancedParams, f, true);
        for (uint32_t n : List(GAM_GetNdisHandles, f)) Look(v, GAM_GetAdvancedParams, n, true);
      }
    }
  }
  return v;
}


using remote_test::WithPassword;

class ParamsBothRoads : public remote_test::RoadsTest {};

TEST_F(ParamsBothRoads, ParametersAndTheirValuesAreTheSameOnBothRoads) {
  const auto [r, l] = Roads(LookAll);

  // The demo host's Zr4 adapter has ports with enumerated link settings.
  bool zr4 = false;
  for (const auto& a : vtdm_test::DemoDesc().adapters) zr4 |= a.family == vtdm::simhost::HostFamily::kZr4;
  ASSERT_TRUE(zr4);
  EXPECT_GT(l.enumerated, 0u);
  EXPECT_FALSE(l.valuesV2.empty());
  EXPECT_EQ(l.enumerated, r.enumerated);
  EXPECT_EQ(l.params, r.params);
  EXPECT_EQ(l.values, r.values);
  EXPECT_EQ(l.valuesV2, r.valuesV2);
}

TEST_F(ParamsBothRoads, ALinkSettingChangedThroughTheAgentReadsBackThroughTheLibrary) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  const uint32_t port = remote_test::PortWithParams(hostId);
  ASSERT_NE(0u, port);
  std::vector<GAM_ADVANCED_PARAM_INFO> params = Params(GAM_GetPortAdvancedParams, port);
  GAM_ADVANCED_PARAM_INFO change = {};
  uint32_t newValue = 0;
  for (const auto& p : params) {
    if (p.Type != VtDM_kEnumParam) continue;
    uint32_t n = 0;
    ASSERT_EQ(0, GAM_GetEnumParamValuesDesc_V2(port, p.Name, &n, nullptr));
    Records<GAM_ENUM_VALUE_DESC_PAIR_V2> values(n);
    ASSERT_EQ(0, GAM_GetEnumParamValuesDesc_V2(port, p.Name, &n, values.data()));
    for (uint32_t i = 0; i < n; ++i)
      if (values.records[i].Value != p.EnumCurrentValue) {
        change = p;
        newValue = values.records[i].Value;
      }
    if (change.Name[0] != '\0') break;
  }
  ASSERT_NE('\0', change.Name[0]) << "an enumerated link setting with a second value";
  change.EnumCurrentValue = newValue;
  // A null record ends the list that is sent.
  GAM_ADVANCED_PARAM_INFO* list[3] = {&change, nullptr, &change};
  EXPECT_EQ(0, GAM_SetAdvancedParams(port, 3, list, 0, 0));
  GAM_DisconnectHost(&hostId);

  // The agent refuses a change sent with a configuration password other than
  // its own; that refusal reaches the caller instead of a plain success, and
  // the setting keeps the value just written.
  GAM_CONNECT_RECORD wrong = remote_test::Remote();
  strcpy(wrong.RemoteAuth.Password, "not-the-secret");
  hostId = Connect(wrong);
  ASSERT_NE(0u, hostId);
  const uint32_t samePort = remote_test::PortWithParams(hostId);
  ASSERT_NE(0u, samePort);
  GAM_ADVANCED_PARAM_INFO back = change;  // back to the value read first
  for (const auto& p : params)
    if (std::string(p.Name) == change.Name) back.EnumCurrentValue = p.EnumCurrentValue;
  GAM_ADVANCED_PARAM_INFO* backList[1] = {&back};
  EXPECT_NE(0, GAM_SetAdvancedParams(samePort, 1, backList, 0, 0));
  GAM_DisconnectHost(&hostId);

  // What the agent's host holds now, through the library on its root.
  const std::vector<GAM_ADVANCED_PARAM_INFO> landed = remote_test::LibraryOn(
      vtlx_test::AgentDemoRoot(), [&](uint32_t) { return Params(GAM_GetPortAdvancedParams, port); });
  bool found = false;
  for (const auto& p : landed)
    if (std::string(p.Name) == change.Name) {
      found = true;
      EXPECT_EQ(newValue, V(p.EnumCurrentValue)) << p.Name;
    }
  EXPECT_TRUE(found);
}

// An integer parameter of the first NIC device that has one, with two values
// of its range other than the current one.
struct NicParam {
  uint32_t nic = 0;
  GAM_ADVANCED_PARAM_INFO rec = {};
  uint32_t a = 0, b = 0;
};

NicParam FindNicParam(uint32_t hostId) {
  for (uint32_t ad : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, ad))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t n : List(GAM_GetNdisHandles, f))
          for (const auto& r : Params(GAM_GetAdvancedParams, n)) {
            const uint32_t step = V(r.IntStep) > 1 ? V(r.IntStep) : 1;
            if (r.Type != VtDM_kIntParam || V(r.IntMax) < V(r.IntMin) + 2 * step) continue;
            NicParam out;
            out.nic = n;
            out.rec = r;
            int k = 0;
            for (uint32_t x : {V(r.IntMin), V(r.IntMin) + step, V(r.IntMin) + 2 * step})
              if (x != V(r.IntCurrentValue) && k < 2) (k++ == 0 ? out.a : out.b) = x;
            return out;
          }
  return NicParam();
}

uint32_t CurrentInt(const NicParam& p) {
  for (const auto& r : Params(GAM_GetAdvancedParams, p.nic))
    if (std::string(r.Name) == p.rec.Name) return V(r.IntCurrentValue);
  return 0xFFFFFFFF;
}

GAM_STATUS SetInt(const NicParam& p, uint32_t value) {
  GAM_ADVANCED_PARAM_INFO rec = p.rec;
  rec.IntCurrentValue = value;
  GAM_ADVANCED_PARAM_INFO* list[1] = {&rec};
  return GAM_SetAdvancedParams(p.nic, 1, list, 0, 0);
}

TEST_F(ParamsBothRoads, ANicDeviceRefreshedThroughTheAgentWritesOverAnotherProcessChange) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  const NicParam p = FindNicParam(hostId);
  ASSERT_NE(0u, p.nic) << "the demo host has a NIC device with an integer driver parameter";
  // Another process on the agent's root changes the parameter through the
  // library: the agent's view of the device is stale.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("VTDM_SYSROOT", vtlx_test::AgentDemoRoot().c_str(), 1);
    vtdm::ReloadSysRoot();
    if (VtDM_Initialize(1, 1) != VtDM_eOk) _exit(10);
    VtDM_ADVANCED_PARAM_INFO local;
    static_assert(sizeof local == sizeof p.rec, "the host API's record is the library's");
    memcpy(&local, &p.rec, sizeof local);
    local.IntCurrentValue = p.b;
    VtDM_ADVANCED_PARAM_INFO* localList[1] = {&local};
    if (VtDM_SetAdvancedParams(p.nic, 1, localList, 1, 0) != VtDM_eOk) _exit(11);
    _exit(VtDM_UnInitialize() == VtDM_eOk ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";
  EXPECT_EQ(static_cast<GAM_STATUS>(0x70000000 + VtDM_eInvalidSequenceNumber), SetInt(p, p.a));
  // The device alone is refreshed through the agent: it shows the other's
  // value, and its next write goes through.
  ASSERT_EQ(0, GAM_Refresh(p.nic, 0xFFFFFFFF));
  EXPECT_EQ(p.b, CurrentInt(p));
  EXPECT_EQ(0, SetInt(p, p.a));
  ASSERT_EQ(0, GAM_Refresh(p.nic, 0xFFFFFFFF));
  EXPECT_EQ(p.a, CurrentInt(p));
  GAM_DisconnectHost(&hostId);
}

// A change's own refresh reloads the agent's tree as soon as the agent has
// refreshed the device; a refresh asked for by itself waits the pause first.
// Each shows the value just written, which the tree held before it did not.
TEST_F(ParamsBothRoads, AChangesRefreshReloadsTheAgentTreeWithoutThePause) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  const NicParam p = FindNicParam(hostId);
  ASSERT_NE(0u, p.nic) << "the demo host has a NIC device with an integer driver parameter";
  const uint32_t before = CurrentInt(p);
  vtdm_test::ScopedFakeClock clock;
  ASSERT_EQ(0, SetInt(p, p.a));
  EXPECT_EQ(before, CurrentInt(p)) << "the tree read before the write";
  ASSERT_EQ(0, GAM_RefreshChanged(p.nic, 0xFFFFFFFF));
  EXPECT_EQ(0u, clock->slept());
  EXPECT_EQ(p.a, CurrentInt(p));
  ASSERT_EQ(0, SetInt(p, p.b));
  EXPECT_EQ(p.a, CurrentInt(p)) << "the tree read before the write";
  ASSERT_EQ(0, GAM_Refresh(p.nic, 0xFFFFFFFF));
  EXPECT_EQ(gu_RemoteSettings().refreshPauseMs, clock->slept());
  EXPECT_EQ(p.b, CurrentInt(p));
  ASSERT_EQ(0, SetInt(p, before));
  ASSERT_EQ(0, GAM_RefreshChanged(p.nic, 0xFFFFFFFF));
  EXPECT_EQ(before, CurrentInt(p));
  GAM_DisconnectHost(&hostId);
}

TEST_F(ParamsBothRoads, ArgumentChecksAndEventsOfAnAgentHost) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  const uint32_t port = remote_test::PortWithParams(hostId);
  ASSERT_NE(0u, port);
  // Texts and statuses of the Part's failure table.
  EXPECT_EQ(0x70000015, GAM_GetEnumParamValuesDesc(port, "x", nullptr, nullptr));
  EXPECT_EQ(0x70000015, GAM_GetEnumParamValuesDesc_V2(port, "x", nullptr, nullptr));
  uint32_t n = 0;
  EXPECT_EQ(0x70000058, GAM_GetAdvancedParams(0xDEAD0001u, &n, nullptr));
  EXPECT_EQ(0x70000058, GAM_GetPortAdvancedParams(0xDEAD0001u, &n, nullptr));
  EXPECT_EQ(0x70000058, GAM_SetAdvancedParams(0xDEAD0001u, 0, nullptr, 0, 0));
  // A name no parameter has gives no values.
  n = 4;
  Records<GAM_ENUM_VALUE_DESC_PAIR_V2> none(4);
  EXPECT_EQ(0, GAM_GetEnumParamValuesDesc_V2(port, "no such parameter", &n, none.data()));
  EXPECT_EQ(0u, n);

  GAM_EVENT_DATA* events[4] = {};
  uint32_t remaining = 7;
  EXPECT_EQ(0x70000015, GAM_GetEvents(hostId, 0, nullptr, 0, &remaining));
  EXPECT_EQ(0x70000015, GAM_GetEvents(hostId, 0, events, 0, nullptr));
  EXPECT_EQ(0x70000058, GAM_GetEvents(hostId + 1, 0, events, 0, &remaining));
  // With no room every alarm walked stays to be fetched; with room for all
  // of them none does, and each record tells its place in the reply.
  remaining = 7;
  ASSERT_EQ(0, GAM_GetEvents(hostId, 0, events, 0, &remaining));
  const uint32_t alarms = remaining;
  Records<GAM_EVENT_DATA> room(alarms + 1);
  remaining = 7;
  ASSERT_EQ(0, GAM_GetEvents(hostId, 0, room.data(), alarms + 1, &remaining));
  EXPECT_EQ(0u, remaining);
  for (uint32_t i = 0; i < alarms; ++i) {
    EXPECT_EQ(1u, V(room.records[i].version));
    EXPECT_EQ(i, V(room.records[i].reserved2));
  }
  EXPECT_EQ(0u, V(room.records[alarms].version));
  GAM_DisconnectHost(&hostId);
}

}  // namespace
