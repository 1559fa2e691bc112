// Layout of one fuzz input, shared by the target and the seed writer:
//   byte 0     below 128: a request, the argument of procedure byte0 % N of the
//              procedures that take one; 128 and above: a response, the result
//              of procedure (byte0 - 128) % N of all procedures
//   bytes 1..  the XDR bytes of that record
#ifndef VTDM_WIRE_FUZZ_INPUT_H
#define VTDM_WIRE_FUZZ_INPUT_H

#include <vector>

#include "WireProcedures.h"
#include "vtlxremote.h"

namespace wirefuzz {

// The procedures whose argument is a record (not void, not a bare int).
inline std::vector<const vtdm::wire::Procedure*> RequestProcedures() {
  size_t count = 0;
  const vtdm::wire::Procedure* all = vtdm::wire::AllProcedures(&count);
  std::vector<const vtdm::wire::Procedure*> out;
  for (size_t i = 0; i < count; ++i) {
    if (all[i].argSize > sizeof(int)) out.push_back(&all[i]);
  }
  return out;
}

inline std::vector<const vtdm::wire::Procedure*> ResultProcedures() {
  size_t count = 0;
  const vtdm::wire::Procedure* all = vtdm::wire::AllProcedures(&count);
  std::vector<const vtdm::wire::Procedure*> out;
  for (size_t i = 0; i < count; ++i) out.push_back(&all[i]);
  return out;
}

constexpr unsigned char kResponseBase = 128;

}  // namespace wirefuzz

#endif
