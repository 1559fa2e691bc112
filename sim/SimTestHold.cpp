// The hold of an adapter's driver self test: while <adapter>/test.hold
// exists, a self test that reaches the adapter waits before it takes the
// adapter's lock, so every other request of every process is answered while
// the test is held; <adapter>/test.held marks a test waiting at the hold.
#include "SimAdapter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long kPollNs = 20 * 1000 * 1000;

std::string HoldFile(const std::string& root, const std::string& ifname) {
  return vtdm::SimAdapterDir(root, ifname) + "/test.hold";
}
std::string HeldFile(const std::string& root, const std::string& ifname) {
  return vtdm::SimAdapterDir(root, ifname) + "/test.held";
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool Touch(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

namespace vtdm {

bool HoldSimSelfTest(const std::string& root, const std::string& ifname, bool hold, std::string* err) {
  const std::string path = HoldFile(root, ifname);
  const bool ok = hold ? Touch(path) : (unlink(path.c_str()) == 0 || !Exists(path));
  if (!ok && err != nullptr) *err = "cannot " + std::string(hold ? "create " : "remove ") + path;
  return ok;
}

bool SimSelfTestHeld(const std::string& root, const std::string& ifname) {
  return Exists(HeldFile(root, ifname));
}

void WaitAtSimSelfTestHold(const std::string& root, const std::string& ifname) {
  const std::string hold = HoldFile(root, ifname);
  if (!Exists(hold)) return;
  const std::string held = HeldFile(root, ifname);
  Touch(held);
  const struct timespec pause = {0, kPollNs};
  while (Exists(hold)) nanosleep(&pause, nullptr);
  unlink(held.c_str());
}

}  // namespace vtdm
