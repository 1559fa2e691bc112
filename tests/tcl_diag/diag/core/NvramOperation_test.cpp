// The pages of /dev/mem and the interface checks an NVRAM operation keeps
// for its register accesses: a page mapped once serves every later access
// of the operation and is unmapped when the outermost operation ends; an
// access whose mapping fails leaves nothing open; an interface that answered
// is asked once per operation, one that did not is asked again.
#include "NvramOperation.h"
#include "RegTestUtil.h"

#include <cerrno>
#include <linux/sockios.h>
#include <map>
#include <mutex>
#include <net/if.h>
#include <set>

using namespace vtdm_test;

namespace {

// The simulated driver with a tally of the /dev/mem handles open, the
// windows mapped and still alive, and the interface-flag requests per
// interface.
class WindowTally : public vtdm::Driver {
 public:
  WindowTally() : inner_(vtdm::RegisterSimulatedDriver(this)) {}
  ~WindowTally() override { vtdm::RegisterSimulatedDriver(inner_); }

  int maps = 0;
  int liveWindows = 0;
  std::set<int> memOpen;
  std::map<std::string, int> flagRequests;

  bool Simulated() const override { return inner_->Simulated(); }
  int Socket(int domain, int type, int protocol) override { return inner_->Socket(domain, type, protocol); }
  int Close(int handle) override {
    memOpen.erase(handle);
    return inner_->Close(handle);
  }
  unsigned IfNameToIndex(const char* ifname) override { return inner_->IfNameToIndex(ifname); }
  ssize_t DoNetlinkSend(int sock, const void* msg, size_t len) override {
    return inner_->NetlinkSend(sock, msg, len);
  }
  ssize_t NetlinkRecv(int sock, void* buf, size_t len, int flags) override {
    return inner_->NetlinkRecv(sock, buf, len, flags);
  }
  int Open(const std::string& path, int flags) override {
    const int h = inner_->Open(path, flags);
    if (h >= 0 && path == "/dev/mem") memOpen.insert(h);
    return h;
  }
  ssize_t Pread(int handle, void* buf, size_t len, off_t offset) override {
    return inner_->Pread(handle, buf, len, offset);
  }
  ssize_t DoPwrite(int handle, const void* buf, size_t len, off_t offset) override {
    return inner_->Pwrite(handle, buf, len, offset);
  }
  std::unique_ptr<vtdm::MemWindow> Map(int handle, uint64_t offset, size_t len, int prot, int flags) override {
    std::unique_ptr<vtdm::MemWindow> w = inner_->Map(handle, offset, len, prot, flags);
    if (w == nullptr) return nullptr;
    ++maps;
    return std::unique_ptr<vtdm::MemWindow>(new Counted(std::move(w), &liveWindows));
  }

 protected:
  int DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) override {
    if (request == SIOCGIFFLAGS && arg != nullptr) {
      const ifreq* r = static_cast<const ifreq*>(arg);
      ++flagRequests[std::string(r->ifr_name, strnlen(r->ifr_name, IFNAMSIZ))];
    }
    if (request != SIOCETHTOOL || dataLen == kUnknownLength || arg == nullptr)
      return inner_->Ioctl(sock, request, arg);
    ifreq* r = static_cast<ifreq*>(arg);
    return inner_->Ethtool(sock, r->ifr_name, r->ifr_data, dataLen);
  }

 private:
  // A window that counts itself alive.
  class Counted : public vtdm::MemWindow {
   public:
    Counted(std::unique_ptr<vtdm::MemWindow> w, int* live) : w_(std::move(w)), live_(live) { ++*live_; }
    ~Counted() override { --*live_; }
    size_t Length() const override { return w_->Length(); }
    uint32_t Read32(size_t offset) override { return w_->Read32(offset); }
    bool Read(size_t offset, void* buf, size_t len) override { return w_->Read(offset, buf, len); }

   protected:
    void DoWrite32(size_t offset, uint32_t value) override { w_->Write32(offset, value); }
    bool DoWrite(size_t offset, const void* buf, size_t len) override { return w_->Write(offset, buf, len); }

   private:
    std::unique_ptr<vtdm::MemWindow> w_;
    int* live_;
  };

  vtdm::Driver* inner_;
};

class NvramOperationKeeps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VTMAPI_OK, host_.status());
    eth3_ = host_.Nic("eth3");
    eth4_ = host_.Nic("eth4");
    ASSERT_TRUE(eth3_ != nullptr && eth4_ != nullptr);
    ASSERT_GE(RegionBytes(eth3_), 0x4000u) << "the tests reach the register window's fourth page";
  }
  // The register window's size from the BAR size table (0, then 64 KiB doubling).
  static uint64_t RegionBytes(const ADAPTER_INFO* a) { return a->bar_size == 0 ? 0 : uint64_t{0x10000} << (a->bar_size - 1); }
  uint32_t Read(ADAPTER_INFO* a, uint32_t offset) {
    uint32_t v = 0;
    EXPECT_EQ(1, ReadTqmReg(a, offset, &v)) << a->service_name << " 0x" << std::hex << offset;
    return v;
  }
  SimHost host_;
  ADAPTER_INFO* eth3_ = nullptr;
  ADAPTER_INFO* eth4_ = nullptr;
};

}  // namespace

TEST_F(NvramOperationKeeps, APageMappedInAnOperationServesItUntilTheOperationEnds) {
  host_.Poke("eth3", 0, 0x100, 0x11110001);
  host_.Poke("eth3", 0, 0x3104, 0x33330003);
  WindowTally tally;
  {
    vtdm::NvramOperation operation;
    EXPECT_EQ(0x11110001u, Read(eth3_, 0x100));
    ASSERT_EQ(1, WriteTqmReg(eth3_, 0x104, 0x22220002));
    EXPECT_EQ(0x22220002u, host_.Held("eth3", 0, 0x104));
    // The kept page shows the device as it is now, not as it was mapped.
    host_.Poke("eth3", 0, 0x100, 0x11110009);
    EXPECT_EQ(0x11110009u, Read(eth3_, 0x100));
    EXPECT_EQ(1, tally.maps) << "one page, mapped once";
    EXPECT_EQ(1, tally.liveWindows);
    EXPECT_TRUE(tally.memOpen.empty()) << "/dev/mem is closed after each access";
    {
      vtdm::NvramOperation inner;
      EXPECT_EQ(0x33330003u, Read(eth3_, 0x3104));
      EXPECT_EQ(0x22220002u, Read(eth3_, 0x104));
    }
    EXPECT_EQ(2, tally.maps) << "another page is mapped once more";
    EXPECT_EQ(2, tally.liveWindows) << "a nested operation leaves the pages to the outer one";
  }
  EXPECT_EQ(0, tally.liveWindows) << "the operation's end unmaps every page";
  EXPECT_TRUE(tally.memOpen.empty());
  // Outside an operation each access maps its page and unmaps it again.
  EXPECT_EQ(0x11110009u, Read(eth3_, 0x100));
  EXPECT_EQ(0x11110009u, Read(eth3_, 0x100));
  EXPECT_EQ(4, tally.maps);
  EXPECT_EQ(0, tally.liveWindows);
  EXPECT_TRUE(tally.memOpen.empty());
}

TEST_F(NvramOperationKeeps, AnAccessWhoseMappingFailsLeavesNothingOpen) {
  host_.Poke("eth3", 0, 0x200, 0x0A0A0A0A);
  host_.Poke("eth4", 0, 0x200, 0x0B0B0B0B);
  WindowTally tally;
  {
    vtdm::NvramOperation operation;
    EXPECT_EQ(0x0A0A0A0Au, Read(eth3_, 0x200));
    host_.Fault("eth4", "map.devmem", ENOMEM);
    // The mapping fails: the value comes by the driver's roads.
    EXPECT_EQ(0x0B0B0B0Bu, Read(eth4_, 0x200));
    ASSERT_EQ(1, WriteTqmReg(eth4_, 0x204, 0x0C0C0C0C));
    EXPECT_EQ(0x0C0C0C0Cu, host_.Held("eth4", 0, 0x204));
    EXPECT_EQ(1, tally.maps);
    EXPECT_EQ(1, tally.liveWindows) << "only the page that was mapped";
    EXPECT_TRUE(tally.memOpen.empty()) << "the handle of the failed mapping is closed";
    // Nothing of the failure is kept: the next access tries again.
    host_.Fault("eth4", "map.devmem", 0);
    EXPECT_EQ(0x0C0C0C0Cu, Read(eth4_, 0x204));
    EXPECT_EQ(2, tally.maps);
    EXPECT_EQ(2, tally.liveWindows);
  }
  EXPECT_EQ(0, tally.liveWindows);
  EXPECT_TRUE(tally.memOpen.empty());
  // An operation none of whose mappings succeed keeps nothing either.
  host_.Fault("", "open.devmem", EACCES);
  {
    vtdm::NvramOperation operation;
    EXPECT_EQ(0x0A0A0A0Au, Read(eth3_, 0x200));
    EXPECT_EQ(0x0C0C0C0Cu, Read(eth4_, 0x204));
    EXPECT_EQ(0, tally.liveWindows);
  }
  EXPECT_EQ(2, tally.maps);
  EXPECT_EQ(0, tally.liveWindows);
  EXPECT_TRUE(tally.memOpen.empty());
}

TEST_F(NvramOperationKeeps, AnInterfaceThatAnsweredIsAskedOncePerOperation) {
  host_.Poke("eth3", 0, 0x300, 0x0D0D0D0D);
  WindowTally tally;
  Read(eth3_, 0x300);
  Read(eth3_, 0x300);
  EXPECT_EQ(2, tally.flagRequests["eth3"]) << "outside an operation every access asks";
  {
    vtdm::NvramOperation operation;
    EXPECT_EQ(0x0D0D0D0Du, Read(eth3_, 0x300));
    ASSERT_EQ(1, WriteTqmReg(eth3_, 0x304, 7));
    EXPECT_EQ(7u, Read(eth3_, 0x304));
    Read(eth4_, 0x300);
    Read(eth4_, 0x300);
  }
  EXPECT_EQ(3, tally.flagRequests["eth3"]);
  EXPECT_EQ(1, tally.flagRequests["eth4"]);
  Read(eth3_, 0x300);
  EXPECT_EQ(4, tally.flagRequests["eth3"]) << "asked again after the operation";

  // An interface that cannot be asked is asked again at the next access.
  host_.Fault("", "socket", EMFILE);
  {
    vtdm::NvramOperation operation;
    Read(eth3_, 0x300);  // the function is in D0: the window stays open
    EXPECT_EQ(4, tally.flagRequests["eth3"]);
    host_.Fault("", "socket", 0);
    Read(eth3_, 0x300);
    Read(eth3_, 0x300);
  }
  EXPECT_EQ(5, tally.flagRequests["eth3"]);
}
