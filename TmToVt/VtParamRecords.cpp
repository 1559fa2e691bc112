// Conversions between the object model's advanced-parameter lists and the
// caller's VtDM_ records, shared by the port, adapter and function operations.
#include "VtParamOps.h"

#include "VtCallFrame.h"

#include "TmFunction.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

namespace vtdm_params {

namespace {
// A fixed field of at most cap bytes (not always terminated) into another:
// zero-filled behind the text, no terminator when it fills the field.
template <size_t N>
void CopyField(char (&dst)[N], const char* src, size_t cap) {
  const size_t n = strnlen(src, cap);
  memset(dst, 0, N);
  memcpy(dst, src, n < N ? n : N);
}
}  // namespace

// A parameter by the field list's om column: the fill takes every row but
// OM_COUNT's from the object model's field of the same name (the text values
// only where every member crosses), the read gives back the OM rows, the
// texts that are not empty and, where every member crosses, the text values
// and OM_LIMIT rows.
#define VT_PARAM_FILL(a, kind, n, name, om, ...) VTDM_CAT(VT_PARAM_FILL_, om)(kind, n, name)
#define VT_PARAM_FILL_NO_OM(kind, n, name)
#define VT_PARAM_FILL_OM(kind, n, name) rec->name = static_cast<decltype(rec->name)>(p.name);
#define VT_PARAM_FILL_OM_LIMIT VT_PARAM_FILL_OM
#define VT_PARAM_FILL_OM_TEXT(kind, n, name) VtCopyText(rec->name, p.name);
#define VT_PARAM_FILL_OM_VALUE(kind, n, name) \
  if (members == Members::kAll) VtCopyText(rec->name, p.name);
#define VT_PARAM_FILL_OM_COUNT(kind, n, name) \
  rec->name[0] = static_cast<VtDM_UINT32>(p.EnumPossibleValues.size());

#define VT_PARAM_READ(a, kind, n, name, om, ...) VTDM_CAT(VT_PARAM_READ_, om)(kind, n, name)
#define VT_PARAM_READ_NO_OM(kind, n, name)
#define VT_PARAM_READ_OM_COUNT(kind, n, name)
#define VT_PARAM_READ_OM(kind, n, name) VTDM_CAT(VT_PARAM_READ_, kind)(name)
#define VT_PARAM_READ_U64(name) conv.name = rec->name;
#define VT_PARAM_READ_U32(name) conv.name = rec->name;
// The caller's enumeration may hold any number: read it as one.
#define VT_PARAM_READ_ENUM(name)                        \
  {                                                     \
    U32 number = 0;                                     \
    memcpy(&number, &rec->name, sizeof number);         \
    conv.name = static_cast<decltype(conv.name)>(number); \
  }
#define VT_PARAM_READ_OM_LIMIT(kind, n, name) \
  if (members == Members::kAll) conv.name = rec->name;
#define VT_PARAM_READ_OM_TEXT(kind, n, name) \
  if (rec->name[0] != '\0') conv.name = ParamFieldText(rec->name);
#define VT_PARAM_READ_OM_VALUE(kind, n, name) \
  if (members == Members::kAll && rec->name[0] != '\0') conv.name = ParamFieldText(rec->name);

VtDM_Status FirstFunctionIsZr4(TmPhysicalPort& port) {
  TmFunctionPtr func;
  ErrorStatus rc = port.GetFunction(static_cast<U16>(0), func);
  if (rc != eOk) return getStatusCode(rc);
  if (!func) return VtDM_eInvalidTmFunction;
  return func->IsZr4() ? VtDM_eOk : VtDM_eFeatureNotSupported;
}

bool FirstPort(TmPhysicalAdapter& adapter, KzxAutoRefCountObjPtr<TmPhysicalPort>& port) {
  return adapter.GetPhyPort(static_cast<U16>(0), port) == eOk && port;
}

VtDM_Status FillParams(const std::vector<ADVANCED_PARAM_INFO>& params, VtDM_UINT32 count,
                       VtDM_ADVANCED_PARAM_INFO** out, Members members) {
  for (size_t i = 0; i < params.size() && i < count; ++i) {
    VtDM_ADVANCED_PARAM_INFO* rec = out[i];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    if (!VtVersionOk(*rec)) return VtDM_eVersionNotSupported;
    const ADVANCED_PARAM_INFO& p = params[i];
    VTDM_ADV_PARAM_FIELDS(VT_PARAM_FILL, _)
  }
  return VtDM_eOk;
}

VtDM_UINT32 CountValues(const std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& enums) {
  VtDM_UINT32 total = 0;
  for (const auto& e : enums) total += static_cast<VtDM_UINT32>(e.EnumPossibleValues.size());
  return total;
}

void FillValues(const std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& enums, VtDM_UINT32 count,
                VtDM_ENUM_VALUE_DESC_PAIR_V2** out) {
  VtDM_UINT32 j = 0;
  for (const auto& e : enums) {
    const VtDM_UINT32 n = static_cast<VtDM_UINT32>(e.EnumPossibleValues.size());
    for (VtDM_UINT32 k = 0; k < n; ++k, ++j) {
      if (j >= count || out[j] == nullptr) continue;
      VtDM_ENUM_VALUE_DESC_PAIR_V2* rec = out[j];
      rec->TotalPossibleParamValues = n;
      rec->Value = e.EnumPossibleValues[k];
      // The description list runs in step with the values; a shorter one
      // leaves the text empty rather than reading past it.
      const char* desc =
          k < e.EnumValueDescriptions.size() ? e.EnumValueDescriptions[k].String : "";
      CopyField(rec->ValueDescription, desc, sizeof(e.EnumValueDescriptions[0].String));
      CopyField(rec->ParamName, e.Name, sizeof(e.Name));
    }
  }
}

namespace {
// A fixed text field as a string: up to its first zero byte, at most its width.
template <size_t N>
TslyString ParamFieldText(const char (&field)[N]) {
  char text[N + 1] = {};
  memcpy(text, field, N);
  return TslyString(text);
}
}  // namespace

VtDM_Status ReadParams(VtDM_UINT32 count, VtDM_ADVANCED_PARAM_INFO** in,
                       std::vector<ADVANCED_PARAM_INFO>& params, Members members) {
  ADVANCED_PARAM_INFO conv;
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    const VtDM_ADVANCED_PARAM_INFO* rec = in[i];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    if (!VtVersionOk(*rec)) return VtDM_eVersionNotSupported;
    // An entry without a name would silently set the parameter named by the
    // entry before it: refuse it instead.
    if (rec->Name[0] == '\0') return VtDM_eInvalidParameter;
    VTDM_ADV_PARAM_FIELDS(VT_PARAM_READ, _)
    params.push_back(conv);
  }
  return VtDM_eOk;
}

namespace {
const VtChange kParamSetAdvancedParams = {SET_ADVANCED_PARAMS, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0};
}  // namespace

VtDM_Status ServeParams(const char* op, const char* what, const ListReader& read,
                        VtDM_UINT32* pParamCount, VtDM_ADVANCED_PARAM_INFO** pParams) {
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ErrorStatus rc = read(params, enums);
  if (rc != eOk) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: %s FAILED err %u .\n", op, what,
                     static_cast<unsigned>(rc));
    return getStatusCode(rc);
  }
  if (pParams == nullptr) {
    *pParamCount = static_cast<VtDM_UINT32>(params.size());
    return VtDM_eOk;
  }
  if (*pParamCount == 0) return VtDM_eBadSecondParams;
  return FillParams(params, *pParamCount, pParams);
}

VtDM_Status ServeValues(const ListReader& read, VtDM_UINT32* pEnumValuesCount,
                        VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs) {
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ErrorStatus rc = read(params, enums);
  if (rc != eOk) return getStatusCode(rc);
  if (pEnumValuesDescPairs == nullptr) {
    *pEnumValuesCount = CountValues(enums);
    return VtDM_eOk;
  }
  if (*pEnumValuesCount == 0) return VtDM_eBadThirdParams;
  FillValues(enums, *pEnumValuesCount, pEnumValuesDescPairs);
  return VtDM_eOk;
}

VtDM_Status WriteParams(const char* what, TmTslyObj& obj, VtDM_UINT32 nHash, VtDM_UINT32 count,
                        VtDM_ADVANCED_PARAM_INFO** pParams, const ListWriter& write) {
  VtDM_UINT32 seq = 0;
  VtDM_Status status = VtCheckSequence(obj, nHash, kParamSetAdvancedParams, &seq);
  if (status != VtDM_eOk) return status;
  std::vector<ADVANCED_PARAM_INFO> params;
  status = ReadParams(count, pParams, params);
  if (status != VtDM_eOk) return status;
  ErrorStatus rc = write(params);
  if (rc != eOk && rc != eRebootNeeded) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s err  = %d \n ", what, static_cast<int>(rc));
    return getStatusCode(rc);
  }
  return VtCommitChange(obj, kParamSetAdvancedParams, seq);
}

}  // namespace vtdm_params

#undef VT_PARAM_FILL
#undef VT_PARAM_FILL_NO_OM
#undef VT_PARAM_FILL_OM
#undef VT_PARAM_FILL_OM_LIMIT
#undef VT_PARAM_FILL_OM_TEXT
#undef VT_PARAM_FILL_OM_VALUE
#undef VT_PARAM_FILL_OM_COUNT
#undef VT_PARAM_READ
#undef VT_PARAM_READ_NO_OM
#undef VT_PARAM_READ_OM_COUNT
#undef VT_PARAM_READ_OM
#undef VT_PARAM_READ_U64
#undef VT_PARAM_READ_U32
#undef VT_PARAM_READ_ENUM
#undef VT_PARAM_READ_OM_LIMIT
#undef VT_PARAM_READ_OM_TEXT
#undef VT_PARAM_READ_OM_VALUE
