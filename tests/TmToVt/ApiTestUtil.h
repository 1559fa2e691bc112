// Helpers of the management C API tests: a simulated host built into a fresh
// folder and the library started on it through the facade.
#ifndef VTDM_TESTS_TMTOVT_API_TEST_UTIL_H
#define VTDM_TESTS_TMTOVT_API_TEST_UTIL_H

#include "HostBuilder.h"
#include "HostDesc.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "VtDMAPI.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace vtdm_test {

// The library started through VtDM_Initialize on a simulated host for the scope.
class ApiOnHost {
 public:
  explicit ApiOnHost(const std::string& host = "demo") : host_(host) { status = VtDM_Initialize(1, 1); }
  ~ApiOnHost() {
    if (status == VtDM_eOk) VtDM_UnInitialize();
  }
  const std::string& root() const { return host_.root(); }
  VtDM_Status status;

 private:
  ScopedHost host_;
};

// A suite whose cases share one library start on the demo host.
class ApiSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { api = new ApiOnHost(); }
  static void TearDownTestSuite() {
    delete api;
    api = nullptr;
  }
  void SetUp() override { ASSERT_EQ(VtDM_eOk, api->status); }

  static inline ApiOnHost* api = nullptr;
};

// The children of one handle through a facade list, with the two-call protocol.
template <class List>
std::vector<VtDM_UINT32> Children(List list, VtDM_UINT32 parent) {
  VtDM_UINT32 count = 0xDEAD;
  EXPECT_EQ(VtDM_eOk, list(parent, &count, nullptr)) << parent;
  if (count == 0xDEAD || count == 0) return {};
  std::vector<VtDM_UINT32> handles(count, 0);
  VtDM_UINT32 n = count;
  EXPECT_EQ(VtDM_eOk, list(parent, &n, handles.data())) << parent;
  EXPECT_EQ(count, n) << "a fill call never writes the count";
  return handles;
}

// A PCI function of the host with the port it belongs to.
struct PortFunction {
  VtDM_UINT32 port;
  VtDM_UINT32 function;
};

// Every PCI function of the host, in the facade's order of adapters, ports
// and functions.
inline std::vector<PortFunction> AllFunctions() {
  std::vector<PortFunction> out;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) out.push_back({p, f});
  return out;
}

// The demo host's description, parsed: the independent source of the values
// the records of its devices must hold.
inline const vtdm::simhost::HostDesc& DemoDesc() {
  static const vtdm::simhost::HostDesc desc = [] {
    vtdm::simhost::HostDesc d;
    std::string err;
    EXPECT_TRUE(vtdm::simhost::ParseHostDesc(vtdm::simhost::BundledHostText("demo"), "demo", &d, &err))
        << err;
    return d;
  }();
  return desc;
}

// A port of the demo description by interface name; null when there is none.
inline const vtdm::simhost::PortDesc* DemoPort(const std::string& ifname) {
  for (const auto& a : DemoDesc().adapters)
    for (const auto& p : a.ports)
      if (p.ifname == ifname) return &p;
  return nullptr;
}

// What a PCI function of the demo host must report, from its description:
// a port is the adapter's function of its position, storage functions follow
// the ports. An adapter the suite does not manage reports neither link nor
// driver; a port that is down has no driver up and no link.
struct DemoFunction {
  std::string key;          // "<bus>:0:<function>", how records name it first
  std::string ifname;       // empty for a storage function
  vtdm::simhost::HostFamily family;
  int device;               // -1 when the description leaves it to the builder
  bool storage;
  bool managed;
  bool link, driver;        // link up, driver loaded
  uint32_t mtu;
};

inline std::vector<DemoFunction> DemoFunctions() {
  using vtdm::simhost::FunctionKind;
  using vtdm::simhost::HostFamily;
  std::vector<DemoFunction> out;
  for (const auto& a : DemoDesc().adapters) {
    int fn = 0;
    const bool managed = a.family != HostFamily::kOther;
    for (const auto& p : a.ports) {
      DemoFunction f{std::to_string(a.bus) + ":0:" + std::to_string(fn++), p.ifname, a.family, a.device,
                     false, managed, managed && p.up && p.linkUp, managed && p.up, p.mtu};
      out.push_back(f);
    }
    for (const auto& st : a.storage) {
      // The Zr4 offload functions' device ids: iSCSI 0x165E, FCoE 0x165C.
      const int device = st.kind == FunctionKind::kIscsi ? 0x165E : 0x165C;
      out.push_back(DemoFunction{std::to_string(a.bus) + ":0:" + std::to_string(fn++), "", a.family,
                                 device, true, managed, false, false, 0});
    }
  }
  return out;
}

// The demo function a record's instance id ("<bus>:<device>:<function>:<name>")
// names; null when there is none.
inline const DemoFunction* DemoFunctionOf(const std::vector<DemoFunction>& all, const std::string& instanceId) {
  size_t third = instanceId.find(':', instanceId.find(':', instanceId.find(':') + 1) + 1);
  std::string key = instanceId.substr(0, third);
  for (const DemoFunction& f : all)
    if (f.key == key) return &f;
  return nullptr;
}

// The function handle of a demo interface, found through the facade; 0
// when none serves it.
inline VtDM_UINT32 FunctionOf(const std::string& ifname) {
  const std::vector<DemoFunction> all = DemoFunctions();
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
        VtDM_FUNCTION_R_INFO info;
        memset(&info, 0, sizeof info);
        info.Version = 1;
        if (VtDM_GetFunctionInfosByHandle(f, &info) != VtDM_eOk) continue;
        const DemoFunction* d = DemoFunctionOf(all, std::string(info.InstanceId, strnlen(info.InstanceId, 256)));
        if (d != nullptr && d->ifname == ifname) return f;
      }
  return 0;
}

// The events posted for this process since the last drain: (handle, kind).
inline std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> DrainEvents() {
  std::vector<VtDM_EVENT_DATA> records(64);
  std::vector<VtDM_EVENT_DATA*> pointers;
  for (auto& r : records) {
    r.version = 1;
    r.handle = 0;
    r.uType = 0;
    pointers.push_back(&r);
  }
  VtDM_UINT32 left = 0;
  std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> out;
  if (VtDM_GetEvents(0, pointers.data(), 64, &left) != VtDM_eOk) return out;
  for (const auto& r : records)
    if (r.uType != 0) out.emplace_back(r.handle, r.uType);
  return out;
}

// Caller records filled with a marker byte (so that what a call does not
// write shows), with Version 1 in the records that carry one.
template <class Rec>
void SetVersionOne(Rec&, ...) {}
template <class Rec>
auto SetVersionOne(Rec& r, int) -> decltype(r.Version = 1, void()) {
  r.Version = 1;
}
template <class Rec>
std::vector<Rec> MarkedRecords(size_t n, unsigned char marker = 0x5A) {
  std::vector<Rec> recs(n);
  for (Rec& r : recs) {
    memset(&r, marker, sizeof r);
    SetVersionOne(r, 0);
  }
  return recs;
}
template <class Rec>
std::vector<Rec*> PointersTo(std::vector<Rec>& recs) {
  std::vector<Rec*> p;
  for (Rec& r : recs) p.push_back(&r);
  return p;
}

// A fixed text field up to its first zero or its end.
inline std::string FieldText(const void* field, size_t n) {
  const char* c = static_cast<const char*>(field);
  return std::string(c, strnlen(c, n));
}

// The names in a folder that begin with prefix (not "." and "..").
inline std::vector<std::string> DirEntries(const std::string& dir, const std::string& prefix = "") {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != ".." && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  closedir(d);
  return names;
}

// One byte each way between a test and a process it forked.
struct ProcessChannel {
  int in = -1, out = -1;
  void Send(char c) const { ASSERT_EQ(1, write(out, &c, 1)); }
  // '?' when the other end is gone.
  char Receive() const {
    char c = 0;
    return read(in, &c, 1) == 1 ? c : '?';
  }
  void Close() const {
    close(in);
    close(out);
  }
};

// Forks a second process that runs child(channel) and exits with its
// result. Each side keeps only its own two ends, so that when one ends early
// the other reads the end of the channel instead of waiting for ever.
// Answers the child's pid (-1 when the fork failed) and the test's channel.
template <class Child>
pid_t ForkWithChannel(Child child, ProcessChannel* mine) {
  int toOther[2], toMe[2];
  if (pipe(toOther) != 0) return -1;
  if (pipe(toMe) != 0) return -1;
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    close(toOther[1]);
    close(toMe[0]);
    ProcessChannel theirs;
    theirs.in = toOther[0];
    theirs.out = toMe[1];
    _exit(child(theirs));
  }
  close(toOther[0]);
  close(toMe[1]);
  mine->in = toMe[0];
  mine->out = toOther[1];
  return pid;
}

}  // namespace vtdm_test

#endif
