// The agent's service routines of the procedure table's rows whose frame is
// the common one (ProcedureFrame.h): per row, its retained response and its
// routine name_1_svc over ServeFrame, with the row's lines, password check
// and work. Rows marked (OWN) keep a routine written by hand; rows marked
// (NONE) are procedures the agent does not serve.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "AgentWrappers.h"
#include "ConfigWrappers.h"
#include "IscsiWrappers.h"
#include "RpcConverters.h"
#include "RpcFCoEConverters.h"
#include "RpcIscsiCfg.h"
#include "RpcIscsiGenCfg.h"
#include "RpcTeamConverters.h"
#include "TeamWrappers.h"

namespace {

using vtlx::NoRequest;
using vtlx::WireHandle;

}  // namespace

// The steps of a row, as members of its frame's row type.
#define NO_PASSWORD
#define PASSWORD(field)                                \
  template <class In>                                  \
  static bool Allowed(In& in, Status& status) {        \
    return CheckConfigurationPassword(in.field, status); \
  }
#define PASSWORD_UNLESS(field, condition)                                       \
  template <class In>                                                           \
  static bool Allowed(In& in, Status& status) {                                 \
    return (condition) || CheckConfigurationPassword(in.field, status);         \
  }
#define DIAG_PASSWORD
#define OPEN(level, ...)                                         \
  template <class In>                                            \
  static void Open([[maybe_unused]] const In& in) {              \
    Log(level, __VA_ARGS__);                                     \
  }
#define GRANTED(level, ...)                                      \
  template <class In>                                            \
  static void Granted([[maybe_unused]] const In& in) {           \
    Log(level, __VA_ARGS__);                                     \
  }
#define REFUSED(level, format) \
  static void Refused() { Log(level, format); }
#define FAILED(level, format) \
  static void Failed(int status) { Log(level, format, status); }
#define REFUSED_OR_FAILED(level, format) \
  static void RefusedOrFailed(int status) { Log(level, format, status); }
#define CLOSE(level, ...) \
  static void Close(int) { Log(level, __VA_ARGS__); }
#define CLOSE_STATUS(level, format) \
  static void Close(int status) { Log(level, format, status); }
#define ALLOC_LOG(level) static constexpr int kAllocLog = level;

// The kinds of work: one call whose value is the status, one call of a
// response without a status of its own, a named hook.
#define VTLX_WORK_CALL(number, ...)                                                      \
  template <class In>                                                                    \
  static int Work([[maybe_unused]] In& in, [[maybe_unused]] VTLX_REPLY(number)& out) {  \
    return __VA_ARGS__;                                                                  \
  }
#define VTLX_WORK_DO(number, ...)                                                        \
  template <class In>                                                                    \
  static int Work([[maybe_unused]] In& in, [[maybe_unused]] VTLX_REPLY(number)& out) {  \
    __VA_ARGS__;                                                                         \
    return 0;                                                                            \
  }
#define VTLX_WORK_HOOK(number, hook) \
  static int Work(vtlx::FrameRequest<number>& in, VTLX_REPLY(number)& out) { return hook(in, out); }

#define VTLX_HOOK_DECL_CALL(number, ...)
#define VTLX_HOOK_DECL_DO(number, ...)
#define VTLX_HOOK_DECL_HOOK(number, hook) int hook(vtlx::FrameRequest<number>& in, VTLX_REPLY(number)& out);

// number: the procedure's number; Row, Slot, Svc: the names of its row type,
// retained response and service routine.
#define VTLX_FRAME_ROW(number, Row, Slot, Svc, password, steps, kind, retained, ...)  \
  VTLX_HOOK_DECL_##kind(number, __VA_ARGS__) namespace {                              \
    struct Row : vtlx::FrameDefaults {                                                \
      password VTLX_UNPAREN steps VTLX_WORK_##kind(number, __VA_ARGS__)               \
    };                                                                                \
    RetainedResponse<VTLX_REPLY(number)> Slot(number, #retained);                     \
  }                                                                                   \
  VTLX_RESULT(number) * Svc(VTLX_REQUEST(number) * request, struct svc_req*) {        \
    return vtlx::ServeRequest<Row>(request, Slot);                                    \
  }
#define VTLX_AGENT_CALL(...) VTLX_FRAME_ROW(__VA_ARGS__)
#define VTLX_AGENT_DO(...) VTLX_FRAME_ROW(__VA_ARGS__)
#define VTLX_AGENT_HOOK(...) VTLX_FRAME_ROW(__VA_ARGS__)
#define VTLX_AGENT_OWN(...)
#define VTLX_AGENT_NONE(...)
#define VTLX_AGENT_ROW(number, Row, Slot, Svc, password, steps, kind, ...) \
  VTLX_AGENT_##kind(number, Row, Slot, Svc, password, steps, kind, __VA_ARGS__)

// NAME is pasted here, before it is an argument that expands to its number.
#define VTLX_PROC(NAME, Method, password, client, agent, ...)                                          \
  VTLX_APPLY(VTLX_AGENT_ROW, NAME, VtlxRow_##NAME, g_vtlxRetained_##NAME, VTLX_SVC_##NAME, password, \
             (__VA_ARGS__), VTLX_UNPAREN agent)
#define VTLX_CLIENT(...)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
#undef VTLX_AGENT_ROW
#undef VTLX_AGENT_NONE
#undef VTLX_AGENT_OWN
#undef VTLX_AGENT_HOOK
#undef VTLX_AGENT_DO
#undef VTLX_AGENT_CALL
#undef VTLX_FRAME_ROW
#undef VTLX_HOOK_DECL_HOOK
#undef VTLX_HOOK_DECL_DO
#undef VTLX_HOOK_DECL_CALL
#undef VTLX_WORK_HOOK
#undef VTLX_WORK_DO
#undef VTLX_WORK_CALL
#undef ALLOC_LOG
#undef CLOSE_STATUS
#undef CLOSE
#undef REFUSED_OR_FAILED
#undef FAILED
#undef REFUSED
#undef GRANTED
#undef OPEN
#undef DIAG_PASSWORD
#undef PASSWORD_UNLESS
#undef PASSWORD
#undef NO_PASSWORD
