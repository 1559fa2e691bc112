// A NIC device's advanced driver parameters through the model on the demo
// host: listed as the host API lists them, changed and read back, refused
// off their range or for a list that does not match its count, and
// answered "reboot required" on the port the description boots from.
#include "SimHost.h"
#include "Function.h"
#include "HostApiDouble.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The host API's own parameter list of a handle.
std::vector<GAM_ADVANCED_PARAM_INFO> HostParams(uint32_t handle) {
  uint32_t count = 0;
  if (GAM_GetAdvancedParams(handle, &count, nullptr) != 0 || count == 0) return {};
  std::vector<GAM_ADVANCED_PARAM_INFO> records(count);
  std::vector<GAM_ADVANCED_PARAM_INFO*> pointers;
  for (auto& r : records) {
    memset(&r, 0, sizeof r);
    r.Version = 1;
    pointers.push_back(&r);
  }
  EXPECT_EQ(0, GAM_GetAdvancedParams(handle, &count, pointers.data()));
  records.resize(count);
  return records;
}

using tree_test::Movable;
using tree_test::Named;

class NdisParams : public tree_test::LocalDemoHost {
 protected:
  uint32_t DeviceOf(const std::string& ifname) { return tree_test::DeviceOf(hostId, ifname); }
};

TEST_F(NdisParams, ListedAsTheHostListsThemWithTheValuesOfEnumerations) {
  Ndis device;
  device.SetHandle(DeviceOf("eth3"));
  ASSERT_NE(0u, device.GetHandle());
  const std::vector<GAM_ADVANCED_PARAM_INFO> host = HostParams(device.GetHandle());
  ASSERT_FALSE(host.empty());
  std::vector<AdvancedParamInfo> model;
  model.push_back(AdvancedParamInfo());  // what the caller held before is gone
  ASSERT_EQ(0u, device.GetAdvConfig(model));
  ASSERT_EQ(host.size(), model.size());
  size_t enumerated = 0;
  for (size_t i = 0; i < host.size(); ++i) {
    const AdvancedParamInfo& m = model[i];
    EXPECT_STREQ(host[i].Name, m.Name);
    EXPECT_STREQ(host[i].Description, m.Description);
    EXPECT_STREQ(host[i].StrCurrentValue, m.StrCurrentValue);
    EXPECT_EQ(+host[i].IntMin, m.IntMin) << m.Name;
    EXPECT_EQ(+host[i].IntMax, m.IntMax) << m.Name;
    EXPECT_EQ(+host[i].IntCurrentValue, m.IntCurrentValue) << m.Name;
    EXPECT_EQ(+host[i].EnumCurrentValue, m.EnumCurrentValue) << m.Name;
    EXPECT_EQ(static_cast<uint32_t>(host[i].Type), m.Type) << m.Name;
    if (m.Type != 1) {
      EXPECT_TRUE(m.EnumValues.empty()) << m.Name;
      continue;
    }
    ++enumerated;
    uint32_t n = 0;
    ASSERT_EQ(0, GAM_GetEnumParamValuesDesc(device.GetHandle(), m.Name, &n, nullptr));
    std::vector<GAM_ENUM_VALUE_DESC_PAIR> values(n);
    std::vector<GAM_ENUM_VALUE_DESC_PAIR*> pointers;
    for (auto& v : values) {
      memset(&v, 0, sizeof v);
      v.Version = 1;
      pointers.push_back(&v);
    }
    ASSERT_EQ(0, GAM_GetEnumParamValuesDesc(device.GetHandle(), m.Name, &n, pointers.data()));
    ASSERT_EQ(n, m.EnumValues.size()) << m.Name;
    for (uint32_t v = 0; v < n; ++v) {
      EXPECT_EQ(+values[v].Value, m.EnumValues[v].Value) << m.Name;
      EXPECT_STREQ(values[v].ValueDescription, m.EnumValues[v].ValueDescription.GetString()) << m.Name;
    }
  }
  EXPECT_GT(enumerated, 0u) << "the NIC device has enumerated parameters";
}

TEST_F(NdisParams, ChangedAndReadBackRefusedOffTheRangeOrForAWrongCount) {
  Ndis device;
  device.SetHandle(DeviceOf("eth3"));
  ASSERT_NE(0u, device.GetHandle());
  std::vector<AdvancedParamInfo> list;
  ASSERT_EQ(0u, device.GetAdvConfig(list));
  AdvancedParamInfo* param = Movable(list);
  ASSERT_NE(nullptr, param) << "an integer parameter with room to move";
  const std::string name = param->Name;
  const uint32_t before = param->IntCurrentValue, min = param->IntMin, max = param->IntMax;

  // A count that does not match the list: refused, nothing sent.
  param->IntCurrentValue = min;
  uint32_t count = static_cast<uint32_t>(list.size()) - 1;
  EXPECT_EQ(30u, device.SaveAdvConfig(list, count, false));
  std::vector<AdvancedParamInfo> after;
  ASSERT_EQ(0u, device.GetAdvConfig(after));
  ASSERT_NE(nullptr, Named(after, name));
  EXPECT_EQ(before, Named(after, name)->IntCurrentValue);

  // Off the range: the host's refusal, nothing written.
  param->IntCurrentValue = max + 1;
  count = static_cast<uint32_t>(list.size());
  EXPECT_EQ(30u, device.SaveAdvConfig(list, count, false));
  ASSERT_EQ(0u, device.GetAdvConfig(after));
  EXPECT_EQ(before, Named(after, name)->IntCurrentValue);

  // In range: written, and the model's list is read again at once.
  param->IntCurrentValue = min;
  EXPECT_EQ(0u, device.SaveAdvConfig(list, count, false));
  ASSERT_EQ(0u, device.GetAdvConfig(after));
  EXPECT_EQ(min, Named(after, name)->IntCurrentValue);
  for (const auto& h : HostParams(device.GetHandle())) {
    if (name == h.Name) {
      EXPECT_EQ(min, +h.IntCurrentValue) << "the host holds the new value";
    }
  }

}

// The host answers that a write takes effect after a restart: the model
// answers 268, refreshes the host and reads the list again; without the
// refresh the list is still read again.
TEST_F(NdisParams, AWriteThatNeedsARestartAnswers268AndReadsTheListAgain) {
  Ndis device;
  device.SetHandle(DeviceOf("eth3"));
  ASSERT_NE(0u, device.GetHandle());
  std::vector<AdvancedParamInfo> list, after;
  ASSERT_EQ(0u, device.GetAdvConfig(list));
  AdvancedParamInfo* param = Movable(list);
  ASSERT_NE(nullptr, param);
  const std::string name = param->Name;
  const uint32_t before = param->IntCurrentValue, min = param->IntMin;
  uint32_t count = static_cast<uint32_t>(list.size());
  // The device hangs below a host here, so that the write refreshes it.
  tree_test::ModelHostOnly host(hostId);
  device.SetParent(&host.host);
  for (GAM_STATUS answer : {0x70000016, 0x70000133}) {
    param->IntCurrentValue = param->IntCurrentValue == min ? before : min;
    api_double::writeAnswer = answer;
    api_double::refreshes = 0;
    EXPECT_EQ(268u, device.SaveAdvConfig(list, count, false)) << std::hex << answer;
    api_double::writeAnswer = 0;
    EXPECT_EQ(1, api_double::refreshes);
    ASSERT_EQ(0u, device.GetAdvConfig(after));
    ASSERT_NE(nullptr, Named(after, name));
    EXPECT_EQ(param->IntCurrentValue, Named(after, name)->IntCurrentValue);
  }
  api_double::refreshes = 0;
  param->IntCurrentValue = param->IntCurrentValue == min ? before : min;
  EXPECT_EQ(0u, device.SaveAdvConfig(list, count, true));
  EXPECT_EQ(0, api_double::refreshes) << "asked not to refresh";
  ASSERT_EQ(0u, device.GetAdvConfig(after));
  EXPECT_EQ(param->IntCurrentValue, Named(after, name)->IntCurrentValue);
  device.SetParent(nullptr);
}

// A write the host refuses: a NIC device answers 30 at once; a PCI function
// answers 30 only after it has refreshed its host.
TEST_F(NdisParams, ARefusedWriteRefreshesTheHostOfAFunctionButNotOfADevice) {
  const uint32_t deviceHandle = DeviceOf("eth3");
  ASSERT_NE(0u, deviceHandle);
  uint32_t functionHandle = 0;
  for (uint32_t a : tree_test::List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : tree_test::List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : tree_test::List(GAM_GetFunctionHandles, p))
        for (uint32_t n : tree_test::List(GAM_GetNdisHandles, f))
          if (n == deviceHandle) functionHandle = f;
  ASSERT_NE(0u, functionHandle);
  tree_test::ModelHostOnly host(hostId);
  Ndis device;
  device.SetHandle(deviceHandle);
  device.SetParent(&host.host);
  Function function;
  function.SetHandle(functionHandle);
  function.SetParent(&host.host);
  std::vector<AdvancedParamInfo> list;
  ASSERT_EQ(0u, device.GetAdvConfig(list));
  uint32_t count = static_cast<uint32_t>(list.size());
  api_double::writeAnswer = 0x70000001;
  api_double::refreshes = 0;
  EXPECT_EQ(30u, device.SaveAdvConfig(list, count, false));
  EXPECT_EQ(0, api_double::refreshes) << "the device refreshes nothing after a refused write";
  EXPECT_EQ(30u, function.SaveAdvConfig(list, count, false));
  EXPECT_EQ(1, api_double::refreshes) << "the function refreshes its host after a refused write";
  api_double::writeAnswer = 0;
  device.SetParent(nullptr);
  function.SetParent(nullptr);
}

TEST_F(NdisParams, ADeviceTheHostDoesNotKnowListsNothingAndAsksAgain) {
  Ndis device;
  device.SetHandle(0xDEAD0001u);
  std::vector<AdvancedParamInfo> list(2);
  EXPECT_EQ(0u, device.GetAdvConfig(list));
  EXPECT_TRUE(list.empty());
  NdisImp* imp = static_cast<NdisImp*>(device.GetImp());
  EXPECT_EQ(11u, imp->RefreshAdvParams());
  EXPECT_EQ(0u, device.GetAdvConfig(list));
  EXPECT_TRUE(list.empty());
  uint32_t count = 0;
  EXPECT_EQ(30u, device.SaveAdvConfig(list, count, false)) << "the host refuses the write";
}

}  // namespace
