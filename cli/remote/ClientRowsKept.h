// Hands every line of the procedure table (VtlxProcedures.def) whose reply
// the agent entry keeps to RPC_AGENT_KEPT(number, slot), the slot its
// KEPT_IN option names; a line without one is left out, and the line's other
// options say nothing here. The includer defines RPC_AGENT_KEPT before and
// #undefs it after.
#define KEPT_IN(slot) slot
#define SHARES(slot)
#define LIST_IN(member)
#define EMPTY_STATUS(status)
#define WITHIN(setting)
#define SCRUB(field)
#define SCRUB_ALL
#define NEEDS_RESPONSE
#define UNKNOWN_AGENT(status)
#define HOLDS(member)
#define FILLS
#define FIRST_STATUS
#define RPC_AGENT_KEPT_IN(number, ...) RPC_AGENT_KEPT_IN_(number, __VA_ARGS__)
#define RPC_AGENT_KEPT_IN_(number, ...) __VA_OPT__(RPC_AGENT_KEPT(number, __VA_ARGS__))
#define VTLX_EMIT(number, Method, form, chain, params, args, stamp, options) \
  RPC_AGENT_KEPT_IN(number, VTLX_UNPAREN options)
#include "ClientRowsEach.h"
#undef VTLX_EMIT
#undef RPC_AGENT_KEPT_IN_
#undef RPC_AGENT_KEPT_IN
#undef FIRST_STATUS
#undef FILLS
#undef HOLDS
#undef UNKNOWN_AGENT
#undef NEEDS_RESPONSE
#undef SCRUB_ALL
#undef SCRUB
#undef WITHIN
#undef EMPTY_STATUS
#undef LIST_IN
#undef SHARES
#undef KEPT_IN
