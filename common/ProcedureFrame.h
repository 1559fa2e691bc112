// The agent's service frame of a procedure table row (VtlxProcedures.def),
// the request frame of RequestFrame.h as one template:
//   1. the row's OPEN line;
//   2. the global critical section for the rest;
//   3. the previous response waited for and released, a fresh one made and
//      retained (NewResponse, its allocation failure logged at ALLOC_LOG);
//   4. the configuration password of a row with PASSWORD(field) (or
//      PASSWORD_UNLESS(field, condition) when the condition does not hold): a
//      mismatch answers -3, logs the row's REFUSED line, and nothing below
//      runs;
//   5. the row's GRANTED line, its work (the one C API call, or the hook the
//      row names), its status into the response, the row's FAILED line when
//      that status is not 0;
//   6. the row's REFUSED_OR_FAILED line when the response's status is not 0
//      (a refused password included), then, out of the section, its CLOSE line;
//   7. the retained pointer's address back to the dispatcher.
// A hook answers kNoReply for a request that gets no reply at all (memory ran
// out); the frame then returns at once.
#ifndef VTLX_PROCEDURE_FRAME_H
#define VTLX_PROCEDURE_FRAME_H

#include <climits>
#include <type_traits>

#include "VtDMAPI.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"
#include "VtlxProcedures.h"

namespace vtlx {

// What a hook answers for a request that gets no reply.
constexpr int kNoReply = INT_MIN;

// The request a row's lines and work read: the procedure's argument record,
// or NoRequest for a procedure without one.
struct NoRequest {};
template <unsigned long number>
using FrameRequest = std::conditional_t<std::is_void_v<typename vtdm::wire::ProcedureTypes<number>::Request>,
                                        NoRequest, typename vtdm::wire::ProcedureTypes<number>::Request>;

// A handle as the library takes it from the request's int field.
inline VtDM_UINT32 WireHandle(int wire) { return static_cast<VtDM_UINT32>(wire); }

// The response's Status: the record itself, its status member, or none (a
// response whose elements carry their own).
template <class R, class = void>
struct HasStatusMember : std::false_type {};
template <class R>
struct HasStatusMember<R, std::void_t<decltype(std::declval<R&>().status.iStatus)>> : std::true_type {};
template <class R>
Status* StatusOf(R& response) {
  if constexpr (std::is_same_v<R, Status>)
    return &response;
  else if constexpr (HasStatusMember<R>::value)
    return &response.status;
  else
    return nullptr;
}

// What a row leaves out: no line, no password.
struct FrameDefaults {
  static constexpr int kAllocLog = VTLX_INFO;
  template <class In>
  static void Open(const In&) {}
  template <class In>
  static bool Allowed(const In&, Status&) {
    return true;
  }
  template <class In>
  static void Granted(const In&) {}
  static void Refused() {}
  static void Failed(int) {}
  static void RefusedOrFailed(int) {}
  static void Close(int) {}
};

template <class Row, class In, class Reply>
Reply** ServeFrame(In& in, RetainedResponse<Reply>& slot) {
  Row::Open(in);
  int answered = 0;
  {
    CriticalSection section;
    Reply* response = NewResponse(slot, Row::kAllocLog);
    Status* status = StatusOf(*response);
    Status refused{};
    if (Row::Allowed(in, status != nullptr ? *status : refused)) {
      Row::Granted(in);
      const int rc = Row::Work(in, *response);
      if (rc == kNoReply) return nullptr;
      if (status != nullptr) {
        status->iStatus = rc;
        if (rc != 0) Row::Failed(rc);
      }
    } else {
      Row::Refused();
    }
    if (status != nullptr) {
      answered = status->iStatus;
      if (answered != 0) Row::RefusedOrFailed(answered);
    }
  }
  Row::Close(answered);
  return slot.address();
}

// The frame of a service routine's request: a procedure without an
// argument record serves NoRequest.
template <class Row, class Request, class Reply>
Reply** ServeRequest(Request* request, RetainedResponse<Reply>& slot) {
  if constexpr (std::is_void_v<Request>) {
    NoRequest none;
    return ServeFrame<Row>(none, slot);
  } else {
    return ServeFrame<Row>(*request, slot);
  }
}

}  // namespace vtlx

#endif
