// The agent's service routines of the procedure table's rows whose hooks are
// the core layer's (ProcedureRows.h): the configuration password's change
// (AgentPasswords.cpp) and the properties file's settings
// (PropertiesHandlers.cpp).
#include "ProcedureFrame.h"  // the C API before the wire protocol

#define VTLX_IN_core VTLX_HERE
#include "ProcedureRows.h"
#undef VTLX_IN_core
