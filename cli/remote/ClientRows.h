// The client's reading of the procedure table (VtlxProcedures.def): each row
// and each VTLX_CLIENT line handed to one macro per step of the chain,
//   emit(number, Method, form, chain, (parameters), (arguments), (stamp), (options))
// parameters and arguments: the call's after the agent ID (or the slot cell);
// stamp: what the client object does to the request before the call (the
// configuration password into its field); options: the row's named options
// (KEPT_IN, LIST_IN, EMPTY_STATUS, WITHIN, SCRUB, ...), each written one after
// the other without commas, which the step that reads them defines (the calls
// in AgentClient.cpp; the slots in ClientRowsKept.h).
//
// A step keeps the rows of its chains with VTLX_ON_AGENT_<chain> (RpcAgent_),
// VTLX_ON_FORWARD_<chain> (YxRpc_) or VTLX_ON_HOST_<chain> (YxHost:: and
// gu_Rpc).
#ifndef VTDM_CLI_CLIENT_ROWS_H
#define VTDM_CLI_CLIENT_ROWS_H

#include "VtlxProcedures.h"

#define VTLX_CLIENT_ROW(emit, NAME, Method, password, client) \
  VTLX_APPLY(VTLX_CLIENT_ROW_, emit, NAME, Method, (VTLX_STAMP_##password), VTLX_UNPAREN client)
#define VTLX_CLIENT_ROW_(emit, number, Method, stamp, form, ...) \
  VTLX_CLIENT_FORM_##form(emit, number, Method, stamp, __VA_ARGS__)

// A form's parameters and arguments by the shape of its call: the reply's
// Status or the whole reply, then the request; the whole reply alone; a count,
// the whole reply and the request.
#define VTLX_CLIENT_WITH(emit, form, params, args, number, Method, stamp, chain, ...) \
  emit(number, Method, form, chain, params, args, stamp, (__VA_ARGS__))
#define VTLX_CLIENT_WHOLE(emit, form, number, ...)                                                           \
  VTLX_CLIENT_WITH(emit, form, (VTLX_REPLY(number) * response, VTLX_REQUEST(number) request), (response, request), \
                   number, __VA_ARGS__)
#define VTLX_CLIENT_ALONE(emit, form, number, ...) \
  VTLX_CLIENT_WITH(emit, form, (VTLX_REPLY(number) * response), (response), number, __VA_ARGS__)
#define VTLX_CLIENT_COUNT(emit, form, number, ...)                                                    \
  VTLX_CLIENT_WITH(emit, form, (int32_t * count, VTLX_REPLY(number) * response, VTLX_REQUEST(number) request), \
                   (count, response, request), number, __VA_ARGS__)

#define VTLX_CLIENT_FORM_SET(emit, number, ...)                                                          \
  VTLX_CLIENT_WITH(emit, SET, (Status * response, VTLX_REQUEST(number) request), (response, request), number, \
                   __VA_ARGS__)
#define VTLX_CLIENT_FORM_GET(emit, ...) VTLX_CLIENT_WHOLE(emit, GET, __VA_ARGS__)
#define VTLX_CLIENT_FORM_ASK(emit, ...) VTLX_CLIENT_WHOLE(emit, ASK, __VA_ARGS__)
#define VTLX_CLIENT_FORM_KEEP(emit, ...) VTLX_CLIENT_WHOLE(emit, KEEP, __VA_ARGS__)
#define VTLX_CLIENT_FORM_GET_VOID(emit, ...) VTLX_CLIENT_ALONE(emit, GET_VOID, __VA_ARGS__)
#define VTLX_CLIENT_FORM_KEEP_VOID(emit, ...) VTLX_CLIENT_ALONE(emit, KEEP_VOID, __VA_ARGS__)
#define VTLX_CLIENT_FORM_COUNTED(emit, ...) VTLX_CLIENT_COUNT(emit, COUNTED, __VA_ARGS__)
#define VTLX_CLIENT_FORM_LIST(emit, ...) VTLX_CLIENT_COUNT(emit, LIST, __VA_ARGS__)
#define VTLX_CLIENT_FORM_STATES(emit, ...) VTLX_CLIENT_COUNT(emit, STATES, __VA_ARGS__)
#define VTLX_CLIENT_FORM_OWN(emit, number, Method, stamp, chain, params, args, ...) \
  emit(number, Method, OWN, chain, params, args, stamp, (__VA_ARGS__))
#define VTLX_CLIENT_FORM_NONE(...)

// The client object's step before the call.
#define VTLX_STAMP_NO_PASSWORD
#define VTLX_STAMP_PASSWORD(field) StampPassword(&request.field);
#define VTLX_STAMP_PASSWORD_UNLESS(field, condition) StampPassword(&request.field);
#define VTLX_STAMP_DIAG_PASSWORD                                  \
  if (vtdm::wire::DiagNeedsPassword(request.parameters.iDiagType)) \
    vtdm::wire::StampDiagPassword(request.parameters, m_EncPassword);
#define VTLX_STAMP_TEXT_PASSWORD(field)                                                        \
  static_assert(sizeof request.field >= sizeof m_EncPassword, "the text holds a password field"); \
  memset(request.field, 0, sizeof request.field);                                                \
  memcpy(request.field, m_EncPassword, sizeof m_EncPassword);

#define VTLX_ON_AGENT_AGENT(...) __VA_ARGS__
#define VTLX_ON_AGENT_FORWARD(...) __VA_ARGS__
#define VTLX_ON_AGENT_HOST(...) __VA_ARGS__
#define VTLX_ON_FORWARD_AGENT(...)
#define VTLX_ON_FORWARD_FORWARD(...) __VA_ARGS__
#define VTLX_ON_FORWARD_HOST(...) __VA_ARGS__
#define VTLX_ON_HOST_AGENT(...)
#define VTLX_ON_HOST_FORWARD(...)
#define VTLX_ON_HOST_HOST(...) __VA_ARGS__

#endif
