// Which diagnostic tests need the configuration password, and where it
// travels. A test that the library runs on a PCI function puts the function
// into diagnostics mode and mostly suspends its driver: the port stops
// carrying traffic while it runs, so the agent runs it only for a client that
// presents the configuration password. A diagnostics request carries no
// Security record; the password (the same text a Security.acPassword holds,
// 128 bytes) travels in the parameters' two 64-byte reserved texts, acReserved
// and then acReserved2. The ping test keeps acReserved for its iface file
// name; it and the network test leave the port in service and need none.
#ifndef VTLX_DIAG_PASSWORD_H
#define VTLX_DIAG_PASSWORD_H

#include <cstring>
#include <string>

#include "vtlxremote.h"

namespace vtdm {
namespace wire {

// Test types as the wire numbers them: 9 ping, 11 network (0 to 11 in all).
constexpr int kDiagTypePing = 9;
constexpr int kDiagTypeLast = 11;

inline bool DiagNeedsPassword(int type) { return type >= 0 && type < kDiagTypeLast && type != kDiagTypePing; }

static_assert(sizeof(DiagParameter::acReserved) + sizeof(DiagParameter::acReserved2) ==
                  sizeof(Security::acPassword),
              "the two reserved texts hold a password field");

// Puts the 128-byte password field into the parameters' reserved texts.
inline void StampDiagPassword(DiagParameter& p, const char* password128) {
  memcpy(p.acReserved, password128, sizeof p.acReserved);
  memcpy(p.acReserved2, password128 + sizeof p.acReserved, sizeof p.acReserved2);
}

// The password the parameters carry, up to its terminator (none needed).
inline std::string DiagPassword(const DiagParameter& p) {
  char field[sizeof p.acReserved + sizeof p.acReserved2];
  memcpy(field, p.acReserved, sizeof p.acReserved);
  memcpy(field + sizeof p.acReserved, p.acReserved2, sizeof p.acReserved2);
  std::string text(field, strnlen(field, sizeof field));
  explicit_bzero(field, sizeof field);
  return text;
}

}  // namespace wire
}  // namespace vtdm

#endif
