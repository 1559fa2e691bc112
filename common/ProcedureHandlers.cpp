// The agent's service routines of the procedure table's rows whose work is
// the common layer's: one C API call, or a hook of this layer
// (ProcedureRows.h).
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

#define VTLX_IN_common VTLX_HERE
#include "ProcedureRows.h"
#undef VTLX_IN_common
