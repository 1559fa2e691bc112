// What the procedure table (VtlxProcedures.def) needs of the program block of
// vtlxremote.x: the request and reply records of each procedure and the
// helpers with which the agent and the client expand the table's rows.
#ifndef VTDM_VTLX_PROCEDURES_H
#define VTDM_VTLX_PROCEDURES_H

#include <type_traits>

#include "vtlxremote.h"
#include "vtlxremote_svc.h"

namespace vtdm {
namespace wire {

// The records of procedure `number`: Request (void for none, int for a bare
// int), Reply (the record the optional result points to) and whether the
// agent serves it.
template <unsigned long number>
struct ProcedureTypes;

#define VTLX_PROCEDURE(number, NAME, lower, ArgType, ResultType, served) \
  template <>                                                           \
  struct ProcedureTypes<number> {                                       \
    using Request = ArgType;                                            \
    using Result = ResultType;                                          \
    using Reply = std::remove_pointer_t<ResultType>;                    \
    static constexpr bool kServed = (served) != 0;                      \
  };
#include "vtlxremote_procs.h"
#undef VTLX_PROCEDURE

}  // namespace wire
}  // namespace vtdm

// The request and reply records of a row's procedure.
#define VTLX_REQUEST(NAME) vtdm::wire::ProcedureTypes<NAME>::Request
#define VTLX_REPLY(NAME) vtdm::wire::ProcedureTypes<NAME>::Reply
#define VTLX_RESULT(NAME) vtdm::wire::ProcedureTypes<NAME>::Result
// The service routine of a row's procedure (getteamstats_1_svc).
#define VTLX_SVC(NAME) VTLX_SVC_##NAME

// A row's parenthesised column without its parentheses; VTLX_APPLY(m, x, (a, b))
// calls m(x, a, b).
#define VTLX_UNPAREN(...) __VA_ARGS__
#define VTLX_APPLY(macro, ...) VTLX_APPLY_(macro, __VA_ARGS__)
#define VTLX_APPLY_(macro, ...) macro(__VA_ARGS__)

#endif
