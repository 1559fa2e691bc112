/* A C program built as any client of the management library is: it includes
 * only the public header and links only VtDMAPI. It starts the library on
 * the root named by VTDM_SYSROOT, takes the events posted for it, naming
 * their kinds through the C names of the event kinds, and stops the library.
 *
 * One line on standard output: "start=<status> events=<status>
 * stop=<status>". Exit status 0 when the three are 0, else the number of the
 * first failed step. */
#include "VtDMAPI.h"

#include <stdio.h>

/* The event kinds are C constants with the values of the C API. */
_Static_assert(SET_ADVANCED_PARAMS == 0xFFFB, "event kind of a parameter write");
_Static_assert(SUSPEND_DRIVER == 0xFFEB, "event kind of a driver suspend");

static const char* KindName(VtDM_UINT32 kind) {
  switch ((eVtDM_CONFIG_TYPES)kind) {
    case SET_ADVANCED_PARAMS: return "SET_ADVANCED_PARAMS";
    case SUSPEND_DRIVER: return "SUSPEND_DRIVER";
    case RESUME_DRIVER: return "RESUME_DRIVER";
    case REFRESH: return "REFRESH";
    default: return "other";
  }
}

int main(void) {
  VtDM_Status start = VtDM_Initialize(0, 0);
  VtDM_Status events = VtDM_eNotYetInit;
  if (start == VtDM_eOk) {
    VtDM_EVENT_DATA record = {0};
    VtDM_EVENT_DATA* records[1] = {&record};
    VtDM_UINT32 remaining = 0;
    do {
      record.version = 1;
      record.uType = NO_OP;
      events = VtDM_GetEvents(0, records, 1, &remaining);
      if (events == VtDM_eOk && record.uType != NO_OP)
        printf("event %u %s\n", (unsigned)record.handle, KindName(record.uType));
    } while (events == VtDM_eOk && remaining > 0);
  }
  VtDM_Status stop = VtDM_UnInitialize();
  printf("start=%d events=%d stop=%d\n", (int)start, (int)events, (int)stop);
  if (start != VtDM_eOk) return 1;
  if (events != VtDM_eOk) return 2;
  if (stop != VtDM_eOk) return 3;
  return 0;
}
