#include "WireDispatch.h"

#include <cstdio>
#include <cstdlib>
#include <string.h>

namespace vtdm {
namespace wire {

void DispatchRequest(struct svc_req* request, SVCXPRT* transport, const HandlerTable& table) {
  const unsigned long number = request->rq_proc;
  if (number == NULLPROC) {
    svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr);
    return;
  }
  const Procedure* p = FindProcedure(number);
  if (p == nullptr || !p->served || table.slot[number] == nullptr) {
    svcerr_noproc(transport);
    return;
  }

  void* argument = calloc(1, p->argSize != 0 ? p->argSize : 1);
  if (argument == nullptr) {
    svcerr_systemerr(transport);
    return;
  }
  void* result = nullptr;
  // A request that does not decode, or decodes into something malformed, never
  // reaches its handler; what was decoded of it is released below all the same.
  if (!svc_getargs(transport, p->requestCodec, static_cast<caddr_t>(argument))) {
    svcerr_decode(transport);
  } else if (p->validate != nullptr && !p->validate(argument).ok()) {
    svcerr_decode(transport);
  } else {
    result = table.slot[number](argument, request);
    if (result != nullptr && !svc_sendreply(transport, p->resultCodec, static_cast<caddr_t>(result))) {
      svcerr_systemerr(transport);
    }
  }

  if (!svc_freeargs(transport, p->requestCodec, static_cast<caddr_t>(argument))) {
    fprintf(stderr, "%s", "unable to free arguments");
    exit(1);
  }
  // A request may carry a password or a secret in its record: what the
  // decoding left of it does not stay in memory after the call.
  explicit_bzero(argument, p->argSize != 0 ? p->argSize : 1);
  free(argument);
  // The response is released and the pointer set to none.
  if (result != nullptr) ReleaseResult(*p, result);
}

}  // namespace wire
}  // namespace vtdm
