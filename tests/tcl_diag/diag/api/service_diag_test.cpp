// Diagnostics mode by NIC handle: exclusive across processes, entered and
// left for a partitioned port's whole group, rolled back after a conflict;
// refused for unknown handles, unmanaged drivers and before the library starts.
#include "ChipSupport.h"
#include "ServiceTestUtil.h"
#include "SimAdapter.h"
#include "VtmapiService.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// Four functions of one Morvik chip with two ports: eth0/eth2 are port 0,
// eth1/eth3 port 1 (the builder's order); a Wexa port beside it.
constexpr const char* kPartitioned =
    "host mf\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=3\n"
    "port eth0\nport eth1\nport eth2\nport eth3\n"
    "adapter wexa device=0x1687 bus=0x02 slot=1\nport eth4\n";

// Puts the Morvik functions in multi-function mode and lets the library read
// the mode word, as it does when it reads a port's driver data.
void Partition(const std::string& root) {
  std::string err;
  for (const char* ifname : {"eth0", "eth1", "eth2", "eth3"})
    ASSERT_TRUE(vtdm::PokeSimRegister(root, ifname, 0, 0xA500, 1, &err)) << err;
  LockEnter(tmapi.lock_id);
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (a->adapter.nic_type == VT_NIC_K8V47) GetPermMacAddr(a);
  LockLeave(tmapi.lock_id);
  for (const char* ifname : {"eth0", "eth1", "eth2", "eth3"}) ASSERT_NE(0u, Nic(ifname).mf_mode) << ifname;
}

// A child process that runs fn when the parent says so (a byte on a pipe),
// answers its result on another pipe and waits for the parent's word before
// it ends, so its locks live until the parent has looked.
class Child {
 public:
  explicit Child(int (*fn)()) {
    EXPECT_EQ(0, pipe(go_));
    EXPECT_EQ(0, pipe(done_));
    pid_ = fork();
    if (pid_ == 0) {
      char c;
      if (read(go_[0], &c, 1) != 1) _exit(1);
      int r = fn();
      if (write(done_[1], &r, sizeof r) != sizeof r) _exit(1);
      if (read(go_[0], &c, 1) != 1) _exit(1);
      _exit(0);
    }
  }
  int Run() {
    char c = 1;
    EXPECT_EQ(1, write(go_[1], &c, 1));
    int r = -1;
    EXPECT_EQ(static_cast<ssize_t>(sizeof r), read(done_[0], &r, sizeof r));
    return r;
  }
  void End() {
    char c = 2;
    EXPECT_EQ(1, write(go_[1], &c, 1));
    int status = 0;
    waitpid(pid_, &status, 0);
    for (int fd : {go_[0], go_[1], done_[0], done_[1]}) close(fd);
  }

 private:
  pid_t pid_ = -1;
  int go_[2], done_[2];
};

}  // namespace

TEST(ServiceDiag, ExclusiveAcrossProcesses) {
  ServiceHost host("demo", false);
  EXPECT_EQ(39u, VtmapiInitDiag(1));
  EXPECT_EQ(39u, VtmapiUnInitDiag(1));
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  Child child([]() { return static_cast<int>(VtmapiInitDiag(HandleOf("eth3"))); });
  const uint32_t eth3 = HandleOf("eth3");
  ASSERT_EQ(0u, VtmapiInitDiag(eth3));
  EXPECT_TRUE(InDiag("eth3"));
  EXPECT_EQ(63, child.Run()) << "another process holds the NIC";
  child.End();
  EXPECT_EQ(0u, VtmapiUnInitDiag(eth3));
  EXPECT_FALSE(InDiag("eth3"));
  EXPECT_EQ(0u, VtmapiUnInitDiag(eth3)) << "leaving a mode not held";
  EXPECT_EQ(0u, VtmapiInitDiag(eth3));
  EXPECT_EQ(63u, VtmapiInitDiag(eth3)) << "entries are not counted";
  EXPECT_TRUE(InDiag("eth3")) << "and the mode stays held";
  EXPECT_EQ(0u, VtmapiUnInitDiag(eth3));

  EXPECT_EQ(4u, VtmapiInitDiag(0xFFFF));
  EXPECT_EQ(4u, VtmapiUnInitDiag(0xFFFF));
  EXPECT_EQ(131u, VtmapiInitDiag(HandleOf("eth7"))) << "another maker's driver";
}

TEST(ServiceDiag, PortGroupEntersAndLeavesTogether) {
  ServiceHost host(kPartitioned);
  Partition(host.root());
  ASSERT_EQ(0u, VtmapiInitDiag(HandleOf("eth0")));
  EXPECT_TRUE(InDiag("eth0"));
  EXPECT_TRUE(InDiag("eth2")) << "the other function of port 0";
  EXPECT_FALSE(InDiag("eth1"));
  EXPECT_FALSE(InDiag("eth3"));
  ASSERT_EQ(0u, VtmapiUnInitDiag(HandleOf("eth0")));
  for (const char* ifname : {"eth0", "eth1", "eth2", "eth3"}) EXPECT_FALSE(InDiag(ifname)) << ifname;
}

TEST(ServiceDiag, SecondProcessOnTheGroupGets63AndLocksNothing) {
  ServiceHost host(kPartitioned);
  Partition(host.root());
  // The child asks for eth3 while this process holds eth1, its sibling on port 1.
  Child child([]() {
    int r = static_cast<int>(VtmapiInitDiag(HandleOf("eth3")));
    if (InDiag("eth3") || InDiag("eth1")) r += 1000;  // the child's roll-back left a lock
    return r;
  });
  ASSERT_EQ(0u, VtmapiInitDiag(HandleOf("eth1")));
  EXPECT_EQ(63, child.Run());
  // While the child still lives: nothing of port 1 is locked by it.
  ASSERT_EQ(0u, VtmapiUnInitDiag(HandleOf("eth1")));
  EXPECT_EQ(0u, VtmapiInitDiag(HandleOf("eth3")));
  EXPECT_TRUE(InDiag("eth3"));
  EXPECT_TRUE(InDiag("eth1"));
  child.End();
  EXPECT_EQ(0u, VtmapiUnInitDiag(HandleOf("eth3")));
}

TEST(ServiceDiag, SiblingAlreadyInTheModeHereStaysInIt) {
  ServiceHost host(kPartitioned);
  Partition(host.root());
  // eth2 alone: take it through the core (no group), then ask for eth0.
  LockEnter(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* eth2 = FindAdapterByService("eth2", tmapi.phy_list, &copy);
  ASSERT_NE(nullptr, eth2);
  ASSERT_EQ(0u, InitDiag(eth2));
  LockLeave(tmapi.lock_id);
  EXPECT_EQ(63u, VtmapiInitDiag(HandleOf("eth0")));
  EXPECT_FALSE(InDiag("eth0")) << "rolled back";
  EXPECT_TRUE(InDiag("eth2")) << "the member that was in the mode before";
  EXPECT_EQ(0u, VtmapiUnInitDiag(HandleOf("eth2")));
  for (const char* ifname : {"eth0", "eth2"}) EXPECT_FALSE(InDiag(ifname)) << ifname;
}
