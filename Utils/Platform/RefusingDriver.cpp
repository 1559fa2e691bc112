// The driver of a simulated root when the program holds no simulated
// implementation: every request fails with ENODEV and none reaches the kernel,
// so the interface names and paths of a simulated host never address the
// machine's own.
#include "DriverInstances.h"

#include <cerrno>

namespace vtdm {
namespace {

class RefusingDriver : public Driver {
 public:
  bool Simulated() const override { return true; }
  int Socket(int, int, int) override { return Refuse(); }
  int Close(int) override { return Refuse(); }
  unsigned IfNameToIndex(const char*) override {
    errno = ENODEV;
    return 0;
  }
  ssize_t DoNetlinkSend(int, const void*, size_t) override { return Refuse(); }
  ssize_t NetlinkRecv(int, void*, size_t, int) override { return Refuse(); }
  int Open(const std::string&, int) override { return Refuse(); }
  ssize_t Pread(int, void*, size_t, off_t) override { return Refuse(); }
  ssize_t DoPwrite(int, const void*, size_t, off_t) override { return Refuse(); }
  std::unique_ptr<MemWindow> Map(int, uint64_t, size_t, int, int) override {
    errno = ENODEV;
    return nullptr;
  }

 protected:
  int DoIoctl(int, unsigned long, void*, size_t) override { return Refuse(); }

 private:
  static int Refuse() {
    errno = ENODEV;
    return -1;
  }
};

}  // namespace

Driver& RefusingDriverInstance() {
  static RefusingDriver* d = new RefusingDriver();  // lives for the process, also during exit
  return *d;
}

}  // namespace vtdm
