// The events the polling thread fetches from the library: a list of records
// that frees itself.
#ifndef VTLX_ALARM_EVENTS_H
#define VTLX_ALARM_EVENTS_H

#include <cstdint>

#include "VtDMAPI.h"

class EventList {
 public:
  EventList(VtDM_EVENT_DATA** list, uint32_t size) : list_(list), size_(size) {}
  EventList(EventList&& other) noexcept : list_(other.list_), size_(other.size_) { other.list_ = nullptr; }
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;
  ~EventList();

  // False when the records could not be allocated.
  bool ok() const { return list_ != nullptr; }
  const VtDM_EVENT_DATA& at(uint32_t i) const { return *list_[i]; }

 private:
  VtDM_EVENT_DATA** list_;
  uint32_t size_;
};

// Asks the library for *count of this process's pending events (at least one
// slot); on return *count holds the number of pending events that did not fit
// and *status the library's status.
EventList GetAgentEvents(uint32_t* count, VtDM_Status* status);

#endif
