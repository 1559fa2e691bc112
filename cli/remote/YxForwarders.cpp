#include "YxForwarders.h"

#define YX_FORWARD(result, operation, params, args) \
  result YxRpc_##operation params { return RpcAgent_##operation args; }
#include "YxForwarders.def"
#undef YX_FORWARD

int32_t gu_InitAgentList() {
  while (g_pAgentList != nullptr) RpcAgent_Remove(g_pAgentList->iAgentId);
  g_pAgentList = g_pAgentListTail = nullptr;
  return 0;
}

int32_t gu_ClearAgentList() { return gu_InitAgentList(); }

void gu_UnInitAgentList() {}

int32_t YxRpc_InitAgentList() { return gu_InitAgentList(); }

int32_t YxRpc_ClearAgentList() { return gu_ClearAgentList(); }

void YxRpc_UnInitAgentList() { gu_UnInitAgentList(); }

int32_t YxRpc_Reserved(int32_t, void*, void*) { return 0; }
