// Converters of advanced driver parameters: the parameter chain of a function
// or NIC device with the values of every enumerated parameter, and the set
// request back into management records.
#include <cstring>

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"

using vtlx::CopyText;

namespace {

const char kParamDashes[] = "--------------------------------------------------";

void FillParameter(FunctionParameter& out, const VtDM_ADVANCED_PARAM_INFO& in) {
  CopyText(out.acName, in.Name);
  CopyText(out.acDescription, in.Description);
  CopyText(out.acStrCurrentValue, in.StrCurrentValue);
  CopyText(out.acStrDefaultValue, in.StrDefaultValue);
  vtlx::Counter64(out.iBase, in.IntBase);
  out.iMin = in.IntMin;
  out.iMax = in.IntMax;
  out.iStep = in.IntStep;
  out.iCurrentValue = in.IntCurrentValue;
  out.iDefaultValue = in.IntDefaultValue;
  out.eCurrentValue = in.EnumCurrentValue;
  out.eDefaultValue = in.EnumDefaultValue;
  out.iType = in.Type;
}

void LogParameter(const VtDM_ADVANCED_PARAM_INFO& p, int index) {
  Log(VTLX_DETAIL, "------------Advanced Parameter [%d] ----------------", index);
  Log(VTLX_DETAIL, "Name             = [%.256s]", p.Name);
  Log(VTLX_DETAIL, "Description      = [%.256s]", p.Description);
  Log(VTLX_DETAIL, "StrCurrentValue  = [%.256s]", p.StrCurrentValue);
  Log(VTLX_DETAIL, "StrDefaultValue  = [%.256s]", p.StrDefaultValue);
  Log(VTLX_DETAIL, "IntBase          = [%d]", static_cast<int>(p.IntBase));
  Log(VTLX_DETAIL, "IntMin           = [%d]", p.IntMin);
  Log(VTLX_DETAIL, "IntMax           = [%d]", p.IntMax);
  Log(VTLX_DETAIL, "IntStep          = [%d]", p.IntStep);
  Log(VTLX_DETAIL, "IntCurrentValue  = [%d]", p.IntCurrentValue);
  Log(VTLX_DETAIL, "IntDefaultValue  = [%d]", p.IntDefaultValue);
  Log(VTLX_DETAIL, "EnumCurrentValue = [%d]", p.EnumCurrentValue);
  Log(VTLX_DETAIL, "EnumDefaultValue = [%d]", p.EnumDefaultValue);
  Log(VTLX_DETAIL, "Type             = [%d]", p.Type);
}

// Appends one value with its description; false when memory ran out.
template <size_t N>
bool AppendValue(vtlx::ChainEnd<ParameterValueDescription>& end, VtDM_UINT32 value,
                 const char (&description)[N]) {
  auto* v = vtlx::NewWire<ParameterValueDescription>();
  if (v == nullptr) return false;
  v->iValue = static_cast<int>(value);
  CopyText(v->acDescription, description);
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
      if (!AppendValue(end, e.Value, e.ValueDescription)) return false;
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
      ok = AppendValue(end, pairs[i]->Value, pairs[i]->ValueDescription);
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
    vtlx::CopyRequestText(r->Name, p->acName);
    vtlx::CopyRequestText(r->Description, p->acDescription);
    vtlx::CopyRequestText(r->StrCurrentValue, p->acStrCurrentValue);
    vtlx::CopyRequestText(r->StrDefaultValue, p->acStrDefaultValue);
    memcpy(&r->IntBase, p->iBase, sizeof r->IntBase);
    r->IntMin = p->iMin;
    r->IntMax = p->iMax;
    r->IntStep = p->iStep;
    r->IntCurrentValue = p->iCurrentValue;
    r->IntDefaultValue = p->iDefaultValue;
    r->EnumCurrentValue = p->eCurrentValue;
    r->EnumDefaultValue = p->eDefaultValue;
    r->StrMaxLength = p->iStrMaxLength;
    r->Type = static_cast<eVtDM_ParamType>(p->iType);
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
