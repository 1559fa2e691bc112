/*
 * Fetches pending library events into a zeroed array of separately allocated records, which the
 * returned EventList owns and frees together with the array.
 */
#include "AlarmEvents.h"

#include <cstdlib>

#include "AgentLog.h"

EventList::~EventList() {
  if (list_ == nullptr) return;
  for (uint32_t i = 0; i < size_; ++i) free(list_[i]);
  free(list_);
}

EventList GetAgentEvents(uint32_t* count, VtDM_Status* status) {
  const uint32_t wanted = *count != 0 ? *count : 1;
  auto** list = static_cast<VtDM_EVENT_DATA**>(calloc(wanted, sizeof(VtDM_EVENT_DATA*)));
  if (list == nullptr) return EventList(nullptr, 0);
  EventList events(list, wanted);
  for (uint32_t i = 0; i < wanted; ++i) {
    list[i] = static_cast<VtDM_EVENT_DATA*>(calloc(1, sizeof(VtDM_EVENT_DATA)));
    // On this early return the destructor of events frees the records made so far; the slots not
    // yet reached are null from calloc, and free ignores null.
    if (list[i] == nullptr) return EventList(nullptr, 0);
    list[i]->version = 1;
  }
  *count = 0;
  *status = VtDM_GetEvents(0, list, wanted, count);
  if (*status != 0) {
    Log(VTLX_DEBUG, "VtDM_GetEvents failed with status %d", static_cast<int>(*status));
  } else {
    Log(VTLX_DEBUG, "VtDM_GetEvents success nRemaining= %d", static_cast<int>(*count));
  }
  return events;
}
