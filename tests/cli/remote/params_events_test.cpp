// Advanced parameters and events on both roads of the host API: the library
// and a vtlxremote serving the same demo root give the same parameters and
// value descriptions, a parameter changed through the agent reads back
// through the library, and the argument checks answer the same on both.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "PasswordProtection.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
  vtlx_test::AgentProcess agent(vtlx_test::DemoRoot(), WithPassword());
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

  hostId = Connect(remote_test::Local());
  ASSERT_NE(0u, hostId);
  bool found = false;
  for (const auto& p : Params(GAM_GetPortAdvancedParams, port))
    if (std::string(p.Name) == change.Name) {
      found = true;
      EXPECT_EQ(newValue, V(p.EnumCurrentValue)) << p.Name;
    }
  EXPECT_TRUE(found);
  GAM_DisconnectHost(&hostId);
}

TEST_F(ParamsBothRoads, ArgumentChecksAndEventsOfAnAgentHost) {
  vtlx_test::AgentProcess agent(vtlx_test::DemoRoot());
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
