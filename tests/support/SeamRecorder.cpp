/*
 * Keeps a copy of each driver event in arrival order, from construction until destruction, and
 * answers questions about the list. The mutex m_ guards both events_ and hook_, because events may
 * arrive on one thread while a test asks on another.
 */
#include "SeamRecorder.h"

namespace vtdm_test {

SeamRecorder::SeamRecorder() { vtdm::SetDriverObserver(this); }

SeamRecorder::~SeamRecorder() { vtdm::SetDriverObserver(nullptr); }

void SeamRecorder::OnDriverEvent(const vtdm::DriverEvent& e) {
  // The lock is held while the hook runs, so a hook must not call this recorder's methods or cause
  // another driver event on its thread: the mutex is not recursive.
  std::lock_guard<std::mutex> g(m_);
  events_.push_back(e);
  if (hook_ != nullptr) hook_(e);
}

std::vector<vtdm::DriverEvent> SeamRecorder::Events() const {
  std::lock_guard<std::mutex> g(m_);
  return events_;
}

int SeamRecorder::Count(vtdm::DriverEvent::Kind kind) const {
  std::lock_guard<std::mutex> g(m_);
  int n = 0;
  for (const vtdm::DriverEvent& e : events_) n += e.kind == kind;
  return n;
}

std::vector<std::string> SeamRecorder::Ioctls(unsigned long request) const {
  std::lock_guard<std::mutex> g(m_);
  std::vector<std::string> out;
  for (const vtdm::DriverEvent& e : events_)
    if (e.kind == vtdm::DriverEvent::kIoctl && (request == 0 || e.code == request)) out.push_back(e.target);
  return out;
}

// Takes no lock itself, as Ioctls does; locking here too would block on the same mutex.
int SeamRecorder::IoctlCount(unsigned long request) const { return static_cast<int>(Ioctls(request).size()); }

bool SeamRecorder::Opened(const std::string& part) const {
  std::lock_guard<std::mutex> g(m_);
  for (const vtdm::DriverEvent& e : events_)
    if (e.kind == vtdm::DriverEvent::kOpen && e.target.find(part) != std::string::npos) return true;
  return false;
}

std::vector<uint64_t> SeamRecorder::Maps() const {
  std::lock_guard<std::mutex> g(m_);
  std::vector<uint64_t> out;
  for (const vtdm::DriverEvent& e : events_)
    if (e.kind == vtdm::DriverEvent::kMap) out.push_back(e.code);
  return out;
}

void SeamRecorder::Clear() {
  std::lock_guard<std::mutex> g(m_);
  // Only the events go; a hook that was set stays.
  events_.clear();
}

void SeamRecorder::SetHook(Hook hook) {
  std::lock_guard<std::mutex> g(m_);
  hook_ = hook;
}

}  // namespace vtdm_test
