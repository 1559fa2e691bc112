// Test support: what another local user can put where an administrator names
// a file (a FIFO, a link of that user's own to a file of that user's own, a
// device), and a hang guard for the FIFO: should a reader wait on it after
// all, the guard opens it as a writer after a generous while and feeds it
// text, so the reader goes on with what the planted file would have given
// it, and the test fails on what the reader then did instead of hanging.
// The guard is no timing assertion.
#ifndef VTDM_TEST_PLANTED_FILES_H
#define VTDM_TEST_PLANTED_FILES_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OtherUser.h"
#include "TestRoot.h"

namespace vtdm_test {

// One planted name and what it is.
struct PlantedFile {
  const char* kind;  // "FIFO", "link of another user", "device"
  std::string path;
};

// In dir: "fifo.<ext>" (a FIFO), "link.<ext>" (a link owned by the other user
// to "theirs.<ext>", a file of the other user holding text) and "null.<ext>"
// (a character device node, the null device's numbers). The three in that
// order.
inline std::vector<PlantedFile> PlantFiles(const std::string& dir, const std::string& ext,
                                           const std::string& text = "") {
  const std::string fifo = dir + "/fifo." + ext;
  const std::string theirs = dir + "/theirs." + ext;
  const std::string link = dir + "/link." + ext;
  const std::string device = dir + "/null." + ext;
  EXPECT_EQ(0, mkfifo(fifo.c_str(), 0666));
  WriteText(theirs, text);
  EXPECT_EQ(0, chown(theirs.c_str(), kOtherUser, kOtherUser));
  EXPECT_EQ(0, symlink(theirs.c_str(), link.c_str()));
  EXPECT_EQ(0, lchown(link.c_str(), kOtherUser, kOtherUser));
  EXPECT_EQ(0, mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)));
  return {{"FIFO", fifo}, {"link of another user", link}, {"device", device}};
}

// Opens the FIFOs as a writer and feeds them the text, once a second, after
// `after` unless released.
class FifoHangGuard {
 public:
  FifoHangGuard(std::vector<std::string> fifos, std::string feed,
                std::chrono::seconds after = std::chrono::seconds(60))
      : fifos_(std::move(fifos)), feed_(std::move(feed)), thread_([this, after] { Run(after); }) {}
  ~FifoHangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FifoHangGuard(const FifoHangGuard&) = delete;
  FifoHangGuard& operator=(const FifoHangGuard&) = delete;

 private:
  void Run(std::chrono::seconds after) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, after, [this] { return released_; })) return;
    while (!released_) {
      // O_RDWR never waits for the other end. The FIFO stays open a second,
      // so a waiting reader has it before the text could go with its close.
      std::vector<int> open;
      for (const std::string& fifo : fifos_) {
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (write(fd, feed_.data(), feed_.size()) < 0) {
          // a full FIFO: the reader has text enough
        }
        open.push_back(fd);
      }
      wake_.wait_for(lock, std::chrono::seconds(1), [this] { return released_; });
      for (int fd : open) close(fd);
    }
  }

  std::vector<std::string> fifos_;
  std::string feed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::thread thread_;
};

}  // namespace vtdm_test

#endif
