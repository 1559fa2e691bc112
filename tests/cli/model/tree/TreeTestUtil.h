// What the tests of a host's functions and NIC devices share: handle lists
// of the host API, a NIC device by its interface name, parameter lookups.
#ifndef VTDM_TESTS_CLI_MODEL_TREE_TEST_UTIL_H
#define VTDM_TESTS_CLI_MODEL_TREE_TEST_UTIL_H

#include "CmdSettingsObj.h"
#include "Host.h"
#include "HostApi.h"
#include "Ndis.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tree_test {

// A host handle over a host the host API has connected, its tree not built.
// (the host copies its profile, which holds the host ID).
struct ModelHostOnly {
  explicit ModelHostOnly(uint32_t hostId) : profile(Profile(hostId)), host(&profile, "", "") {
    host.SetHandle(hostId);
  }
  static CmdSettingsObj Profile(uint32_t hostId) {
    CmdSettingsObj p("localhost", 0, "", "", "", 1, false, "", "");
    p.SetHostHandle(hostId);
    return p;
  }
  CmdSettingsObj profile;
  Host host;
};

inline std::string Hex(const uint8_t* mac) {
  char text[16];
  snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

// The interface name that ends a record's instance id ("<b>:<d>:<f>:<name>").
inline std::string IfName(const char* instanceId) {
  const std::string id(instanceId);
  const size_t colon = id.rfind(':');
  return colon == std::string::npos ? std::string() : id.substr(colon + 1);
}

inline std::vector<uint32_t> List(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent) {
  std::vector<uint32_t> handles(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  if (list(parent, &count, handles.data()) != 0) return {};
  handles.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  return handles;
}

// The NIC device of a port of the description, by its interface name (the
// end of the device's instance id); 0 when there is none.
inline uint32_t DeviceOf(uint32_t hostId, const std::string& ifname) {
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t n : List(GAM_GetNdisHandles, f)) {
          GAM_NDIS_R_INFO info;
          memset(&info, 0, sizeof info);
          info.Version = 1;
          if (GAM_GetNdisInfoByHandle(n, &info) == 0 && IfName(info.InstanceId) == ifname) return n;
        }
  return 0;
}

// An integer parameter of the list with room below its current value.
inline AdvancedParamInfo* Movable(std::vector<AdvancedParamInfo>& list) {
  for (auto& p : list)
    if (p.Type == 0 && p.IntMax > p.IntMin && p.IntCurrentValue != p.IntMin && p.IntStep <= 1) return &p;
  return nullptr;
}

inline const AdvancedParamInfo* Named(const std::vector<AdvancedParamInfo>& list, const std::string& name) {
  for (const auto& p : list)
    if (name == p.Name) return &p;
  return nullptr;
}

// The demo host built for the test and connected through the host API's
// local road.
class LocalDemoHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, GAM_Initialize(0, 0));
    GAM_CONNECT_RECORD connect = {};
    connect.UseLocal = 1;
    connect.IsLocalHost = 1;
    strcpy(connect.HostAddress, "localhost");
    ASSERT_EQ(0, GAM_ConnectHost(&connect, &hostId));
  }
  void TearDown() override {
    GAM_DisconnectHost(&hostId);
    GAM_UnInitialize();
  }
  vtdm_test::ScopedHost sim{"demo"};
  uint32_t hostId = 0;
};

}  // namespace tree_test

#endif
