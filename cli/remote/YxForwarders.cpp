#include "YxForwarders.h"

#define YX_FORWARD(result, operation, params, args) \
  result YxRpc_##operation params { return RpcAgent_##operation args; }
#include "YxForwarders.def"
#undef YX_FORWARD
