// Converters of advanced driver parameters: the parameter chain of a function
// or NIC device with the values of every enumerated parameter, and the set
// request back into management records.
#include <cstring>

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "ParamWire.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "RpcWireSide.h"

namespace {

const char kParamDashes[] = "--------------------------------------------------";

// A parameter into the log by the field list's wire column: the reply's W
// and W_AS rows (a W row's wire field is its name behind its kind's prefix:
// ac a text, i a word). The conversions both ways are the shared converters'
// (wire/ParamWire.h).
#define VTLX_PARAM_ROW(a, kind, n, name, om, wire, wname, ...) VTDM_CAT(VTLX_PARAM_, wire)(a, kind, name, wname)
#define VTLX_PARAM_NO_W(a, kind, name, wname)
#define VTLX_PARAM_W(a, kind, name, wname) VTDM_CAT(a, kind)(name, VTDM_CAT(VTLX_PARAM_PREFIX_, kind)(name))
#define VTLX_PARAM_W_AS(a, kind, name, wname) VTDM_CAT(a, kind)(name, wname)
#define VTLX_PARAM_W_SET(a, kind, name, wname) VTDM_CAT(a, SET)(name, i##name)
#define VTLX_PARAM_PREFIX_TEXT(name) ac##name
#define VTLX_PARAM_PREFIX_U32(name) i##name
#define VTLX_PARAM_PREFIX_ENUM(name) i##name

// Into the log: the reply's rows, each named and padded to one column.
#define VTLX_LOG_TEXT(name, wname) Log(VTLX_DETAIL, "%-17s= [%.256s]", #name, in.name);
#define VTLX_LOG_U64(name, wname) Log(VTLX_DETAIL, "%-17s= [%d]", #name, static_cast<int>(in.name));
#define VTLX_LOG_U32 VTLX_LOG_U64
#define VTLX_LOG_ENUM VTLX_LOG_U64
#define VTLX_LOG_SET(name, wname)

void FillParameter(FunctionParameter& out, const VtDM_ADVANCED_PARAM_INFO& in) {
  vtwire::AdvParamToWire(out, in, vtlx::kAgentSide);
}

void ReadParameter(VtDM_ADVANCED_PARAM_INFO& out, const FunctionParameter& in) {
  vtwire::AdvParamFromWire(out, in, vtlx::kAgentSide);
}

void LogParameter(const VtDM_ADVANCED_PARAM_INFO& in, int index) {
  Log(VTLX_DETAIL, "------------Advanced Parameter [%d] ----------------", index);
  VTDM_ADV_PARAM_FIELDS(VTLX_PARAM_ROW, VTLX_LOG_)
}

// A possible value by the shared converter: W and W_AS rows into the
// reply, W_CLIENT and NO_W rows not.
template <class Pair>
void FillValue(ParameterValueDescription& out, const Pair& in) {
  vtwire::ParamValueToWire(out, in, vtlx::kAgentSide);
}

// Appends one value with its description; false when memory ran out.
template <class Pair>
bool AppendValue(vtlx::ChainEnd<ParameterValueDescription>& end, const Pair& pair) {
  auto* v = vtlx::NewWire<ParameterValueDescription>();
  if (v == nullptr) return false;
  FillValue(*v, pair);
  end.Append(v);
  return true;
}

// The value table of the object in the second form.
struct ValueTable {
  VtDM_ENUM_VALUE_DESC_PAIR_V2** entries = nullptr;
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  bool usable() const { return entries != nullptr && status == VtDM_eOk; }
};

// The run of the first table entry named like the parameter; false when
// memory ran out.
bool ValuesFromTable(const ValueTable& table, const char* name, ParameterValueDescription** chain) {
  vtlx::ChainEnd<ParameterValueDescription> end(chain);
  for (VtDM_UINT32 k = 0; k < table.count; ++k) {
    const VtDM_ENUM_VALUE_DESC_PAIR_V2& first = *table.entries[k];
    if (strncmp(first.ParamName, name, sizeof first.ParamName) != 0) continue;
    Log(VTLX_DETAIL, "\tpEnumValuesDescPairs_V2:  ParamName = [%.256s]", first.ParamName);
    // A run that would pass the end of the table stops at its last entry.
    const VtDM_UINT32 run = first.TotalPossibleParamValues;
    for (VtDM_UINT32 j = k; j < table.count && j - k < run; ++j) {
      const VtDM_ENUM_VALUE_DESC_PAIR_V2& e = *table.entries[j];
      Log(VTLX_DETAIL, "\tpEnumValuesDescPairs_V2: Value = [%d] Description = [%.256s]", e.Value,
          e.ValueDescription);
      if (!AppendValue(end, e)) return false;
    }
    return true;
  }
  return true;
}

// The values of one parameter in the first form; false when memory ran out.
bool ValuesByName(VtDM_UINT32 handle, const char* name, ParameterValueDescription** chain) {
  VtDM_UINT32 n = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_ENUM_VALUE_DESC_PAIR** pairs = VTLX_VtDM_GetEnumParamValuesDesc(handle, name, &n, &status);
  bool ok = true;
  if (status == VtDM_eOk && pairs != nullptr) {
    vtlx::ChainEnd<ParameterValueDescription> end(chain);
    for (VtDM_UINT32 i = 0; i < n && ok; ++i) {
      Log(VTLX_DETAIL, "\tValue = [%d] Description = [%.256s]", pairs[i]->Value,
          pairs[i]->ValueDescription);
      ok = AppendValue(end, *pairs[i]);
    }
  }
  FreeRecordList(pairs, pairs == nullptr ? 0 : n);
  return ok;
}

void FreeParameter(FunctionParameter* p) {
  ParameterValueDescription* v = p->valueDescription;
  while (v != nullptr) {
    ParameterValueDescription* next = v->next;
    free(v);
    v = next;
  }
  free(p);
}

}  // namespace

VtDM_Status VTLX_RPC_GetAdvancedParams(VtDM_UINT32 function, Function* record) {
  return VTLX_RPC_GetAdvancedParameters(function, &record->params);
}

VtDM_Status VTLX_RPC_GetNdisAdvancedParams(VtDM_UINT32 ndis, NicFunction* record) {
  return VTLX_RPC_GetAdvancedParameters(ndis, &record->params);
}

VtDM_Status VTLX_RPC_GetAdvancedParameters(VtDM_UINT32 handle, FunctionParameter** chain) {
  ValueTable table;
  table.entries = VTLX_VtDM_GetEnumParamValuesDesc_V2(handle, &table.count, &table.status);
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_ADVANCED_PARAM_INFO** params = VTLX_VtDM_GetAdvancedParams(handle, &count, &status);
  VtDM_Status result = status;
  if (status == VtDM_eOk && params != nullptr) {
    vtlx::ChainEnd<FunctionParameter> end(chain);
    for (VtDM_UINT32 i = 0; i < count; ++i) {
      const VtDM_ADVANCED_PARAM_INFO& in = *params[i];
      FunctionParameter* out = vtlx::NewWire<FunctionParameter>();
      if (out == nullptr) {
        result = VtDM_eFailed;
        break;
      }
      FillParameter(*out, in);
      LogParameter(in, static_cast<int>(i));
      if (in.Type == VtDM_kEnumParam) {
        const bool ok = table.usable() ? ValuesFromTable(table, in.Name, &out->valueDescription)
                                       : ValuesByName(handle, in.Name, &out->valueDescription);
        if (!ok) {
          FreeParameter(out);
          result = VtDM_eFailed;
          break;
        }
      }
      Log(VTLX_DETAIL, "%s", kParamDashes);
      end.Append(out);
    }
  }
  FreeRecordList(params, params == nullptr ? 0 : count);
  FreeRecordList(table.entries, table.entries == nullptr ? 0 : table.count);
  if (table.usable()) {
    Log(VTLX_DETAIL, "VTLX_RPC_GetAdvancedParameters:GetEnumParamValuesDescV2:\tDONE Total Count %d \n",
        table.count);
  } else {
    Log(VTLX_DETAIL,
        "VTLX_RPC_GetAdvancedParameters:GetEnumParamValuesDescV2:\tcalling GetEnumParamValuesDescV2 "
        "Failed status %d \n",
        table.status);
  }
  return result;
}

VtDM_Status VTLX_RPC_SetFunctionAdvancedParams(VtDM_UINT32 handle, int count,
                                               const FunctionParameter* chain, bool_t, bool_t) {
  // The count comes from the wire: the records are as many as the count says
  // and the chain holds, whichever is fewer.
  VtDM_UINT32 n = 0;
  for (const FunctionParameter* p = chain; p != nullptr && static_cast<int>(n) < count; p = p->next)
    ++n;
  auto** list = static_cast<VtDM_ADVANCED_PARAM_INFO**>(calloc(n == 0 ? 1 : n, sizeof(void*)));
  if (list == nullptr) return VtDM_eFailed;
  const FunctionParameter* p = chain;
  for (VtDM_UINT32 i = 0; i < n; ++i, p = p->next) {
    auto* r = static_cast<VtDM_ADVANCED_PARAM_INFO*>(calloc(1, sizeof(VtDM_ADVANCED_PARAM_INFO)));
    if (r == nullptr) {
      FreeRecordList(list, i);
      return VtDM_eFailed;
    }
    r->Version = 1;
    ReadParameter(*r, *p);
    LogParameter(*r, static_cast<int>(i));
    list[i] = r;
  }
  // Every change applies at once, and parameters that the object does not
  // have are skipped, whatever the request asked.
  VtDM_Status status = VTLX_VtDM_SetFunctionAdvancedParams(handle, n, list, 0, 1);
  Log(VTLX_DEBUG, "Returning status [%d] from VTLX_RPC_SetFunctionAdvancedParams", status);
  FreeRecordList(list, n);
  return status;
}

#undef VTLX_PARAM_ROW
#undef VTLX_PARAM_NO_W
#undef VTLX_PARAM_W
#undef VTLX_PARAM_W_AS
#undef VTLX_PARAM_W_SET
#undef VTLX_PARAM_PREFIX_TEXT
#undef VTLX_PARAM_PREFIX_U32
#undef VTLX_PARAM_PREFIX_ENUM
#undef VTLX_LOG_TEXT
#undef VTLX_LOG_U64
#undef VTLX_LOG_U32
#undef VTLX_LOG_ENUM
#undef VTLX_LOG_SET
