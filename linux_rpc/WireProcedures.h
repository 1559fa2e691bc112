// The procedure table of program 252525 version 1, generated from the program
// block of vtlxremote.x: for every procedure its number, name, argument and
// result codecs, whether the agent serves it, the limits under which the agent
// decodes its argument and the check of that argument (WireValidate.h).
#ifndef VTDM_WIRE_PROCEDURES_H
#define VTDM_WIRE_PROCEDURES_H

#include <cstddef>
#include <rpc/rpc.h>

#include "WireLimits.h"
#include "WireValidate.h"

namespace vtdm {
namespace wire {

// Numbers above this are not procedures of the program.
constexpr unsigned long kLastProcedure = 188;

using RequestValidator = Verdict (*)(const void* argument);

struct Procedure {
  unsigned long number;
  const char* name;           // "GETADAPTERS"
  bool served;                // false: only the client knows it, the agent answers PROC_UNAVAIL
  xdrproc_t argCodec;         // xdr_GetAdaptersRequest; xdr_void for none, xdr_int for a bare int
  xdrproc_t requestCodec;     // argCodec under `limits` when decoding: what the agent hands to
                              // svc_getargs and svc_freeargs
  xdrproc_t resultCodec;      // xdr_PGetAdaptersResponse: an optional pointer to the response
  size_t argSize;             // in-memory size of the argument record, 0 for none
  DecodeLimits limits;        // bounds of the argument's decoding
  RequestValidator validate;  // nullptr when the argument has no count or length field
  bool flatResult;            // the response record holds no pointer: it is one block
};

// The procedure of that number; nullptr for a number the table does not list.
const Procedure* FindProcedure(unsigned long number);

// Every procedure, in number order; count receives their number.
const Procedure* AllProcedures(size_t* count);

// The in-memory size of the largest argument record.
size_t MaxArgumentSize();

// Releases a procedure's result: `result` is the address of the response
// pointer, which is none afterwards. A flat response is freed as the one
// block it is; any other is released by the result codec.
void ReleaseResult(const Procedure& p, void* result);

// Decodes a procedure's argument from a peer's message under its limits; on
// false the caller frees what was decoded with xdr_free(p.argCodec, argument).
bool DecodeRequest(XDR* xdrs, const Procedure& p, void* argument);

}  // namespace wire
}  // namespace vtdm

#endif
