// What the tests of both roads share: the connect record of the agent on
// this machine, handle lists, the iSCSI devices and an iface file to make,
// a folder's names and the count of open descriptors.
#ifndef VTDM_TESTS_REMOTE_TEST_UTIL_H
#define VTDM_TESTS_REMOTE_TEST_UTIL_H

#include "HostApi.h"
#include "AgentProcess.h"
#include "PasswordProtection.h"
#include "RemoteSettings.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace remote_test {

// A packed field by value.
template <class T>
T V(T value) {
  return value;
}

inline GAM_CONNECT_RECORD Remote() {
  GAM_CONNECT_RECORD c = {};
  c.UseRPC = 1;
  strcpy(c.HostAddress, "127.0.0.1");
  strcpy(c.RemoteAuth.UserName, "root");
  strcpy(c.RemoteAuth.Password, "secret");
  return c;
}

inline GAM_CONNECT_RECORD Local() {
  GAM_CONNECT_RECORD c = {};
  c.UseLocal = 1;
  c.IsLocalHost = 1;
  return c;
}

inline std::vector<uint32_t> List(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent) {
  std::vector<uint32_t> handles(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  list(parent, &count, handles.data());
  handles.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  return handles;
}

// The iSCSI devices of a host in the order of their adapters, ports and
// functions: the demo host's eth1 first.
inline std::vector<uint32_t> IscsiDevices(uint32_t hostId) {
  std::vector<uint32_t> devices;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t d : List(GAM_GetISCSIHandles, f)) devices.push_back(d);
  return devices;
}

// A static IPv4 iface file of the host API, to be made (its VLAN, MTU and
// iface number left unset).
inline GAM_ISCSI_IFACE_INFO_EX StaticIface(const char* name, const char* address) {
  GAM_ISCSI_IFACE_INFO_EX file;
  memset(&file, 0, sizeof file);
  strcpy(file.IFaceFileName, name);
  file.IFaceFileInfo.IsIPv4 = 1;
  strcpy(file.IFaceFileInfo.IPv4Address, address);
  strcpy(file.IFaceFileInfo.IPv4SubnetMask, "255.255.255.0");
  file.IFaceFileInfo.IPCategory = VtDM_kSTATIC;
  file.IFaceFileInfo.ModifiedState = VtDM_kCreated;
  file.IFaceFileInfo.VLAN_ID = 0xFFFFFFFF;
  file.IFaceFileInfo.MTU = 0xFFFFFFFF;
  file.IFaceFileInfo.IFACE_NUM = 0xFFFFFFFF;
  return file;
}

// The names in a folder, less the hidden ones.
inline std::set<std::string> FolderNames(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

inline int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

// A port whose link settings the agent answers (the Zr4 adapter's); 0 when
// the host has none.
inline uint32_t PortWithParams(uint32_t hostId) {
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a)) {
      uint32_t n = 0;
      if (GAM_GetPortAdvancedParams(p, &n, nullptr) == 0 && n > 0) return p;
    }
  return 0;
}

// The agent compares the password field of a set request with its stored
// configuration password as text; set requests carry the enciphered form of
// the password the host was connected with ("secret"), in capitals, so that
// is what the agent stores here.
inline vtlx_test::AgentOptions WithPassword() {
  char hex[128] = {};
  uint16_t n = 6;
  EXPECT_EQ(0, EncryptPasswordHex(hex, sizeof hex, "secret", &n));
  for (char* c = hex; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  vtlx_test::AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.security.password=" + hex + "\n";
  return options;
}

// Records and the pointer array the count protocol takes.
template <class R>
struct Records {
  std::vector<R> records;
  std::vector<R*> pointers;
  explicit Records(size_t n) : records(n), pointers(n) {
    if (n != 0) memset(records.data(), 0, n * sizeof(R));
    for (size_t i = 0; i < n; ++i) pointers[i] = &records[i];
  }
  R** data() { return pointers.empty() ? nullptr : pointers.data(); }
};

// Whether the agent's host tells an event of one kind for one handle,
// waited for while the agent's poll comes round.
inline bool EventArrives(uint32_t hostId, uint32_t handle, uint32_t type) {
  for (int i = 0; i < 600; ++i) {
    if (i > 0) usleep(100 * 1000);
    Records<GAM_EVENT_DATA> room(64);
    uint32_t remaining = 0;
    if (GAM_GetEvents(hostId, 0, room.data(), 64, &remaining) != 0) continue;
    for (const GAM_EVENT_DATA& e : room.records)
      if (V(e.version) != 0 && V(e.handle) == handle && V(e.uType) == type) return true;
  }
  return false;
}

// What look(hostId) gives through this process's library working on another
// root, as a second program on the agent's machine sees that host: the host
// API is started afresh on that root for the look and on this process's root
// again after it (hosts connected before are let go). For reading back what
// the agent did, or preparing its host as its own library would, where the
// agent runs on a root of its own.
template <class F>
auto LibraryOn(const std::string& root, F look) -> decltype(look(0u)) {
  GAM_UnInitialize();
  struct Restart {
    ~Restart() { EXPECT_EQ(0, GAM_Initialize(0, 0)); }
  } restart;  // after the scoped root below has given the old root back
  vtdm_test::ScopedRoot scoped(root);
  EXPECT_EQ(0, GAM_Initialize(0, 0));
  GAM_CONNECT_RECORD record = Local();
  uint32_t hostId = 0;
  EXPECT_EQ(0, GAM_ConnectHost(&record, &hostId));
  auto seen = look(hostId);
  GAM_DisconnectHost(&hostId);
  GAM_UnInitialize();
  return seen;
}

// The host API on the demo root with short pauses between load tries; the
// agent is started by each test (with the options it needs).
class RoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override {
    GAM_UnInitialize();
    gu_RemoteSettings() = RemoteSettings();
  }
  // Connects a host; 0 when that failed (the test fails too).
  static uint32_t Connect(GAM_CONNECT_RECORD record) {
    uint32_t hostId = 0;
    EXPECT_EQ(0, GAM_ConnectHost(&record, &hostId));
    return hostId;
  }
  // What look(hostId) sees of the demo host through an agent serving it (on
  // a root of its own unless the test names the local one: a test that
  // prepares the demo root for both roads) and through the library, in that
  // order.
  template <class F>
  static auto Roads(F look, const std::string& agentRoot = vtlx_test::AgentDemoRoot())
      -> std::pair<decltype(look(0u)), decltype(look(0u))> {
    vtlx_test::AgentProcess agent(agentRoot);
    EXPECT_TRUE(agent.WaitRegistered()) << agent.Err();
    uint32_t hostId = Connect(Remote());
    auto remote = look(hostId);
    GAM_DisconnectHost(&hostId);
    hostId = Connect(Local());
    auto local = look(hostId);
    GAM_DisconnectHost(&hostId);
    return {remote, local};
  }
  vtdm_test::ScopedRoot root{vtlx_test::DemoRoot()};
};

}  // namespace remote_test

#endif
