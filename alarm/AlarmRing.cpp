/*
 * Builds alarms and keeps the latest ones in a ring that owns them. A new alarm is allocated,
 * given its host fields by a name lookup, and only then put in the slot at the write index, where
 * it replaces the oldest one once the ring is full. The write index wraps while the sequence
 * number goes on counting, so readers find alarms by number and not by slot. The host name must be
 * set beforehand, or alarms carry an empty one. The state is static and has no lock here.
 */
#include "AlarmRing.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

#include "AgentLog.h"
#include "AgentText.h"

namespace {

Alarm* pCoreAlarmArray[kAlarmRingSlots];
// The slot the next alarm goes to, kept between 0 and 511 from one call to the next.
int CoreAlarmIndex = 0;
unsigned CoreAlarmSequence = 0;
bool CoreAlarmInit = false;
char g_alarmHostName[65];

// acHost: the first address's raw bytes, ",", the name (cut so that the field
// stays terminated); acReserved: the further IPv4 addresses that fit.
void FillHost(Alarm* alarm) {
  const char* name = g_alarmHostName;
  Log(VTLX_INFO, "Got hostname '%s'", name);
  struct addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  // One socket type keeps getaddrinfo from listing the same address once per type, which would
  // repeat it in acReserved.
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* list = nullptr;
  if (name[0] == '\0' || getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) {
    CopyField(alarm->acHost, name);
    return;
  }
  // Points into the lookup's list, so the list is freed only at the end.
  const void* bytes;
  size_t length;
  if (list->ai_family == AF_INET) {
    bytes = &reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
    length = 4;
  } else {
    bytes = &reinterpret_cast<const sockaddr_in6*>(list->ai_addr)->sin6_addr;
    length = 16;
  }
  memcpy(alarm->acHost, bytes, length);
  alarm->acHost[length] = ',';
  CopyField(alarm->acHost + length + 1, sizeof alarm->acHost - length - 1, name);
  for (int i = 0; i < 5; ++i) {
    const unsigned char b = static_cast<unsigned char>(alarm->acHost[i]);
    Log(VTLX_INFO, "palarmNote.host[%d] 0x%x, %d", i, b, b);
  }
  if (list->ai_family == AF_INET) {
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, bytes, text, sizeof text);
    Log(VTLX_INFO, "IPv4 Address (Primary) %s", text);
    size_t total = 0;
    int index = 0;
    std::string others;
    for (struct addrinfo* a = list; a != nullptr; a = a->ai_next) {
      if (a->ai_family != AF_INET) continue;
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
      total += strlen(text);
      Log(VTLX_INFO, "\tIPv4 Address #%d: %s, total len = %d", index, text, static_cast<int>(total));
      // The total counts the primary address too, but no commas. With five addresses of 15
      // characters it reaches 75 at the fifth and stops; acReserved then gets the second to
      // fourth, 47 characters with their commas.
      if (total > 63) break;
      if (index > 0) {
        if (!others.empty()) others += ",";
        others += text;
      }
      ++index;
    }
    CopyField(alarm->acReserved, others.c_str());
    Log(VTLX_INFO, "Other possible ipv4 Addresses = %s strlen = %d ", alarm->acReserved,
        static_cast<int>(strlen(alarm->acReserved)));
  }
  if (alarm->acHost[4] == ',') {
    Log(VTLX_INFO, "Got IPV4 hostname %s", name);
  } else if (alarm->acHost[16] == ',') {
    Log(VTLX_INFO, "Got IPV6 hostname %s", name);
  } else {
    Log(VTLX_INFO, "Got IPV? hostname %s", name);
  }
  freeaddrinfo(list);
}

}  // namespace

int CoreAlarmTypeToRPCAlarmType(int eventType) { return eventType; }

unsigned CoreAlarmSequenceNumber() { return CoreAlarmSequence; }

void CoreSetAlarmHostName(const char* name) {
  strncpy(g_alarmHostName, name, 64);
  g_alarmHostName[64] = '\0';
}

// The ring keeps ownership: the pointer is good only until the slot is overwritten or the ring
// reset, so copy the alarm while the section is held.
const Alarm* CoreAlarmSlot(int slot) {
  return slot >= 0 && slot < kAlarmRingSlots ? pCoreAlarmArray[slot] : nullptr;
}

void CoreAlarmRingReset() {
  for (Alarm*& slot : pCoreAlarmArray) {
    free(slot);
    slot = nullptr;
  }
  CoreAlarmInit = true;
  CoreAlarmIndex = 0;
  CoreAlarmSequence = 0;
  g_alarmHostName[0] = '\0';
}

int RPCGenerateHostNotificationAlarm(unsigned handle, int eventType, int /*result*/, const char* param) {
  if (!CoreAlarmInit) {
    memset(pCoreAlarmArray, 0, sizeof pCoreAlarmArray);
    CoreAlarmInit = true;
  }
  auto* alarm = static_cast<Alarm*>(calloc(1, sizeof(Alarm)));
  if (alarm == nullptr) {
    Log(VTLX_INFO, "Alarm allocation failed");
    return -1;
  }
  FillHost(alarm);
  alarm->iUniqueId = static_cast<int>(handle);
  alarm->iType = CoreAlarmTypeToRPCAlarmType(eventType);
  // The record comes zeroed from calloc, so the last byte left out here ends the text.
  if (param != nullptr) strncpy(alarm->acParam, param, sizeof alarm->acParam - 1);

  // Null during the first round. Later it is the oldest alarm: number 512 goes to slot 0 and frees
  // number 0.
  free(pCoreAlarmArray[CoreAlarmIndex]);
  pCoreAlarmArray[CoreAlarmIndex] = alarm;
  ++CoreAlarmIndex;
  alarm->iSequence = static_cast<int>(CoreAlarmSequence);
  ++CoreAlarmSequence;
  if (CoreAlarmIndex > kAlarmRingSlots - 1) CoreAlarmIndex = 0;

  Log(VTLX_DETAIL, "[Alarm] handle = %u type = %d", handle, alarm->iType);
  Log(VTLX_DETAIL, "[Alarm] sequence= %d", static_cast<int>(CoreAlarmSequence));
  Log(VTLX_DETAIL, "[Alarm] index= %d", CoreAlarmIndex);
  return 0;
}
