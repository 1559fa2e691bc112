// The procedure table's rows (VtlxProcedures.def) expanded into the agent's
// service routines over the one frame of ProcedureFrame.h: per row, its
// retained response and its routine name_1_svc over ServeFrame, with the
// row's lines, response, password check and work. Each layer expands the rows
// its hooks live in: a row of kind CALL, DO or HOOK is the common layer's
// (ProcedureHandlers.cpp), a row HOOK_IN, place, ... is expanded by the file
// that defines VTLX_IN_<place> as VTLX_HERE before it includes this; rows of
// kind NONE are procedures the agent does not serve; a row UNSERVED, kind, ...
// has its routine as kind gives it, which the dispatcher never reaches. Everything this defines
// is undefined at its end.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#define VTLX_HERE(macro, arguments) macro arguments
#define VTLX_ELSEWHERE(macro, arguments)
#ifndef VTLX_IN_common
#define VTLX_IN_common VTLX_ELSEWHERE
#endif
#ifndef VTLX_IN_core
#define VTLX_IN_core VTLX_ELSEWHERE
#endif
#ifndef VTLX_IN_alarm
#define VTLX_IN_alarm VTLX_ELSEWHERE
#endif
#ifndef VTLX_IN_agent
#define VTLX_IN_agent VTLX_ELSEWHERE
#endif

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
#define TEXT_PASSWORD(field)
// A list of lines, each (level, format, ...), written one after the other.
#define VTLX_LINE(line) Log line;
#define VTLX_LINES_1(a) VTLX_LINE(a)
#define VTLX_LINES_2(a, b) VTLX_LINE(a) VTLX_LINE(b)
#define VTLX_LINES_3(a, b, c) VTLX_LINE(a) VTLX_LINE(b) VTLX_LINE(c)
#define VTLX_LINES_PICK(a, b, c, lines, ...) lines
#define VTLX_LINES(...) VTLX_LINES_PICK(__VA_ARGS__, VTLX_LINES_3, VTLX_LINES_2, VTLX_LINES_1, )(__VA_ARGS__)
// A step of the request's lines.
#define VTLX_STEP_LINES(Step, ...)                  \
  template <class In>                               \
  static void Step([[maybe_unused]] const In& in) { \
    VTLX_LINES(__VA_ARGS__)                         \
  }
#define OPEN(level, ...) VTLX_STEP_LINES(Open, (level, __VA_ARGS__))
#define OPEN_LINES(...) VTLX_STEP_LINES(Open, __VA_ARGS__)
#define ENTERED(...) VTLX_STEP_LINES(Entered, __VA_ARGS__)
#define MADE(level, format) \
  static void Made() { Log(level, format); }
#define GRANTED(level, ...) VTLX_STEP_LINES(Granted, (level, __VA_ARGS__))
#define REFUSED(level, format) \
  static void Refused() { Log(level, format); }
#define REFUSED_TEXT(text) static constexpr const char* kRefusedText = text;
#define FAILED(level, format) \
  static void Failed(int status) { Log(level, format, status); }
#define REFUSED_OR_FAILED(level, format) \
  static void RefusedOrFailed(int status) { Log(level, format, status); }
#define CLOSE(level, ...) \
  static void Close(int) { Log(level, __VA_ARGS__); }
#define CLOSE_STATUS(level, format) \
  static void Close(int status) { Log(level, format, status); }
#define ALLOC_LOG(level) static constexpr int kAllocLog = level;
#define RESPONSE(how) static constexpr vtlx::FrameResponse kResponse = vtlx::FrameResponse::how;
#define NO_MEMORY(level, format) \
  static void NoMemory() { Log(level, format); }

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
#define VTLX_AGENT_CALL(...) VTLX_IN_common(VTLX_FRAME_ROW, (__VA_ARGS__))
#define VTLX_AGENT_DO(...) VTLX_IN_common(VTLX_FRAME_ROW, (__VA_ARGS__))
#define VTLX_AGENT_HOOK(...) VTLX_IN_common(VTLX_FRAME_ROW, (__VA_ARGS__))
#define VTLX_AGENT_HOOK_IN(number, Row, Slot, Svc, password, steps, kind, place, ...) \
  VTLX_IN_##place(VTLX_FRAME_ROW, (number, Row, Slot, Svc, password, steps, HOOK, __VA_ARGS__))
#define VTLX_AGENT_NONE(...)
#define VTLX_AGENT_UNSERVED(number, Row, Slot, Svc, password, steps, kind, work, ...) \
  VTLX_IN_common(VTLX_FRAME_ROW, (number, Row, Slot, Svc, password, steps, work, __VA_ARGS__))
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
#undef VTLX_AGENT_UNSERVED
#undef VTLX_AGENT_HOOK_IN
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
#undef NO_MEMORY
#undef RESPONSE
#undef ALLOC_LOG
#undef CLOSE_STATUS
#undef CLOSE
#undef REFUSED_OR_FAILED
#undef FAILED
#undef REFUSED_TEXT
#undef REFUSED
#undef GRANTED
#undef MADE
#undef ENTERED
#undef OPEN_LINES
#undef OPEN
#undef VTLX_STEP_LINES
#undef VTLX_LINES
#undef VTLX_LINES_PICK
#undef VTLX_LINES_3
#undef VTLX_LINES_2
#undef VTLX_LINES_1
#undef VTLX_LINE
#undef TEXT_PASSWORD
#undef DIAG_PASSWORD
#undef PASSWORD_UNLESS
#undef PASSWORD
#undef NO_PASSWORD
#undef VTLX_IN_agent
#undef VTLX_IN_alarm
#undef VTLX_IN_core
#undef VTLX_IN_common
#undef VTLX_ELSEWHERE
#undef VTLX_HERE
