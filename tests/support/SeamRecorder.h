// A recorder of the requests that pass the driver seam, installed as the
// seam's observer for its scope (the seam has one observer: one recorder at
// a time). Events may come from any thread.
#ifndef VTDM_TESTS_SUPPORT_SEAM_RECORDER_H
#define VTDM_TESTS_SUPPORT_SEAM_RECORDER_H

#include "DriverSeam.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vtdm_test {

class SeamRecorder : public vtdm::DriverObserver {
 public:
  // Runs on every event before the driver answers it.
  using Hook = void (*)(const vtdm::DriverEvent&);

  SeamRecorder();
  ~SeamRecorder() override;
  SeamRecorder(const SeamRecorder&) = delete;
  SeamRecorder& operator=(const SeamRecorder&) = delete;
  void OnDriverEvent(const vtdm::DriverEvent& e) override;

  // Every event so far, in order.
  std::vector<vtdm::DriverEvent> Events() const;
  int Count(vtdm::DriverEvent::Kind kind) const;
  // Ioctls of one request number (0: any): their interface names, their count.
  std::vector<std::string> Ioctls(unsigned long request = 0) const;
  int IoctlCount(unsigned long request = 0) const;
  // Whether a path holding part was opened.
  bool Opened(const std::string& part) const;
  // The physical addresses mapped.
  std::vector<uint64_t> Maps() const;

  void Clear();
  void SetHook(Hook hook);

 private:
  mutable std::mutex m_;
  std::vector<vtdm::DriverEvent> events_;
  Hook hook_ = nullptr;
};

}  // namespace vtdm_test

#endif
