// The server's dispatch skeleton for program 252525: one routine that the RPC
// library calls for every request, on UDP and TCP alike, and a table of
// handlers by procedure number. For one request it
//  1. answers PROC_UNAVAIL for a number above 188, a number the program does
//     not list, a procedure only the client knows, or an empty handler slot;
//  2. answers the null procedure 0 at once with an empty result;
//  3. decodes the argument into a zero-filled area under the procedure's
//     limits, and answers GARBAGE_ARGS when that fails or when the argument is
//     malformed (WireValidate.h): no handler sees such a request;
//  4. calls the handler; when it gives back a result pointer, sends the
//     response with the result codec (SYSTEM_ERR when that fails);
//  5. releases the decoded argument, then the response with its whole tree,
//     setting the handler's result pointer back to none.
// The agent fills the table with its *_1_svc handlers; the codecs, limits and
// checks come from the procedure table (WireProcedures.h).
#ifndef VTDM_WIRE_DISPATCH_H
#define VTDM_WIRE_DISPATCH_H

#include <rpc/rpc.h>

#include "WireProcedures.h"

namespace vtdm {
namespace wire {

// Takes the decoded argument and the request; gives back the address of the
// handler's result pointer (a PStatus*, a PGetAdaptersResponse*, ...), or
// nullptr for no reply at all.
using Handler = void* (*)(void* argument, struct svc_req* request);

struct HandlerTable {
  Handler slot[kLastProcedure + 1] = {};
};

// Adapts a typed handler, R* name_1_svc(A*, struct svc_req*), to a slot:
//   table.slot[GETADAPTERS] = HandlerOf<&getadapters_1_svc>;
template <class F>
struct HandlerTraits;
template <class A, class R>
struct HandlerTraits<R* (*)(A*, struct svc_req*)> {
  using Arg = A;
};

template <auto Fn>
void* HandlerOf(void* argument, struct svc_req* request) {
  using A = typename HandlerTraits<decltype(Fn)>::Arg;
  return Fn(static_cast<A*>(argument), request);
}

// Serves one request with the handlers of table.
void DispatchRequest(struct svc_req* request, SVCXPRT* transport, const HandlerTable& table);

}  // namespace wire
}  // namespace vtdm

#endif
