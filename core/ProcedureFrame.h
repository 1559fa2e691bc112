// The agent's service frame of a procedure table row (VtlxProcedures.def),
// the request frame of RequestFrame.h as one template:
//   1. the row's OPEN line;
//   2. the global critical section for the rest, and the row's ENTERED lines
//      (not for an absent request);
//   3. the response: by default the previous one waited for and released, a
//      fresh one made and retained (NewResponse, its allocation failure logged
//      at ALLOC_LOG); or as the row's RESPONSE says (FrameResponse);
//   4. the row's MADE line, then the configuration password of a row with
//      PASSWORD(field) (or PASSWORD_UNLESS(field, condition) when the
//      condition does not hold): a mismatch answers -3 (with the row's
//      REFUSED_TEXT), logs the row's REFUSED line, and nothing below runs;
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
#include "AgentText.h"
#include "RequestFrame.h"
#include "VtlxProcedures.h"

namespace vtlx {

// What a hook answers for a request that gets no reply.
constexpr int kNoReply = INT_MIN;

// How a row has its response (FrameDefaults::kResponse):
//   kFresh           the previous one waited for and released, a fresh one
//                    (NewResponse); out of memory ends the agent;
//   kFreshAtOnce     the previous one released without the wait, a fresh
//                    one; out of memory ends the agent with a line of its own;
//   kReused          after the wait, one still retained is reused as it is,
//                    else a fresh one; out of memory: a reply without record
//                    (no work, no MADE or GRANTED line);
//   kReusedOrNoReply the same; out of memory: the row's NO_MEMORY line and
//                    no reply at all.
enum class FrameResponse { kFresh, kFreshAtOnce, kReused, kReusedOrNoReply };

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

// The request of a routine called without one (the agent's warm-up): a
// zeroed record that the hook may tell by its address (IsAbsent).
template <class In>
In& AbsentRequest() {
  static In absent{};
  return absent;
}
template <class In>
bool IsAbsent(const In& in) {
  return &in == &AbsentRequest<In>();
}

// What a row leaves out: no line, no password, a fresh response.
struct FrameDefaults {
  static constexpr int kAllocLog = VTLX_INFO;
  static constexpr FrameResponse kResponse = FrameResponse::kFresh;
  static constexpr const char* kRefusedText = nullptr;
  template <class In>
  static void Open(const In&) {}
  template <class In>
  static void Entered(const In&) {}
  static void NoMemory() {}
  static void Made() {}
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

// Step 3: the row's response, nullptr when memory ran out and the row goes on.
template <class Row, class Reply>
Reply* MakeResponse(RetainedResponse<Reply>& slot) {
  if constexpr (Row::kResponse == FrameResponse::kFresh) {
    return NewResponse(slot, Row::kAllocLog);
  } else if constexpr (Row::kResponse == FrameResponse::kFreshAtOnce) {
    // A leftover response is released first, so this procedure never waits.
    ReleaseRetainedResponse(slot.address());
    return static_cast<Reply*>(AllocateResponseOrEnd(reinterpret_cast<void**>(slot.address()), sizeof(Reply)));
  } else {
    sync_client(slot.address());
    if (slot.get() == nullptr) *slot.address() = static_cast<Reply*>(calloc(1, sizeof(Reply)));
    return slot.get();
  }
}

// Steps 4 to 6 within the section: the status answered (kNoReply: none).
template <class Row, class In, class Reply>
int ServeResponse(In& in, Reply& response) {
  Row::Made();
  Status* status = StatusOf(response);
  Status refused{};
  if (Row::Allowed(in, status != nullptr ? *status : refused)) {
    Row::Granted(in);
    const int rc = Row::Work(in, response);
    if (rc == kNoReply) return kNoReply;
    if (status != nullptr) {
      status->iStatus = rc;
      if (rc != 0) Row::Failed(rc);
    }
  } else {
    if (Row::kRefusedText != nullptr && status != nullptr) CopyField(status->acStatus, Row::kRefusedText);
    Row::Refused();
  }
  if (status == nullptr) return 0;
  if (status->iStatus != 0) Row::RefusedOrFailed(status->iStatus);
  return status->iStatus;
}

template <class Row, class In, class Reply>
Reply** ServeFrame(In& in, RetainedResponse<Reply>& slot, bool present = true) {
  Row::Open(in);
  int answered = 0;
  {
    CriticalSection section;
    if (present) Row::Entered(in);
    Reply* response = MakeResponse<Row>(slot);
    if (response == nullptr) {
      Row::NoMemory();
      if constexpr (Row::kResponse == FrameResponse::kReusedOrNoReply) return nullptr;
    } else {
      answered = ServeResponse<Row>(in, *response);
      if (answered == kNoReply) return nullptr;
    }
  }
  Row::Close(answered);
  return slot.address();
}

// The frame of a service routine's request: a procedure without an
// argument record serves NoRequest, a routine called without its request
// the absent one.
template <class Row, class Request, class Reply>
Reply** ServeRequest(Request* request, RetainedResponse<Reply>& slot) {
  if constexpr (std::is_void_v<Request>) {
    NoRequest none;
    return ServeFrame<Row>(none, slot);
  } else {
    if (request == nullptr) return ServeFrame<Row>(AbsentRequest<Request>(), slot, false);
    return ServeFrame<Row>(*request, slot);
  }
}

}  // namespace vtlx

#endif
