// NVRAM-option steps of the port's link settings (see TmPhysicalPortNvmOptions.h).
#include "TmPhysicalPortNvmOptions.h"

#include "TslyDebug.h"
#include "VtmapiService.h"  // VtmapiInitDiag, the NVRAM configuration entry points

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#define NVMOPT_LOG LinenoLog("TmPhysicalPortImp.cpp", __LINE__)

namespace tmport {
namespace {

// Zeroed arrays of n records (n may be 0); null when memory is exhausted.
template <class T>
std::unique_ptr<T[]> Records(size_t n) {
  std::unique_ptr<T[]> p(new (std::nothrow) T[n == 0 ? 1 : n]);
  if (p) memset(p.get(), 0, sizeof(T) * (n == 0 ? 1 : n));
  return p;
}

void NvmOptionsCopyText(char* dst, size_t size, const char* src) {
  snprintf(dst, size, "%s", src != nullptr ? src : "");
}

TslyString NvmOptionsValueText(const ADVANCED_PARAM_INFO& rec, U64 base) {
  TslyString t;
  if (rec.Type == kIntParam)
    t.Format(base == 16 ? "0x%x" : "%u", rec.IntCurrentValue);
  else if (rec.Type == kEnumParam)
    t.Format("%u", rec.EnumCurrentValue);
  else
    t = rec.StrCurrentValue;
  return t;
}

}  // namespace

ErrorStatus ReadOptions(U32 handle, U32 entity, FWUPG_CFG_DATA_T* rows, size_t n, const char* who) {
  std::unique_ptr<Vt_NVM_CFG_OPTION_LEN[]> lens = Records<Vt_NVM_CFG_OPTION_LEN>(n);
  if (!lens) {
    NVMOPT_LOG.Print(kLogFailure, "%s NvmCfgLen mem alloc failed.\r\n", who);
    return eMemAllocFailed;
  }
  for (size_t i = 0; i < n; ++i) {
    lens[i].version = 1;
    lens[i].option_id = rows[i].param_index;
  }
  U32 code = VtmapiInitDiag(handle);
  if (code != 0) {
    NVMOPT_LOG.Print(kLogFailure, "%s VtmapiInitDiag failed, uRet %d\r\n", who,
                     static_cast<int>(code));
    return eFailed;
  }
  code = VtmapiGetNvmCFGOptionsLength(handle, static_cast<U32>(n), lens.get());
  if (code != 0) {
    NVMOPT_LOG.Print(kLogFailure, "%s VtmapiGetNvmCFGOptionsLength failed, uRet %d\r\n", who,
                     static_cast<int>(code));
    VtmapiUnInitDiag(handle);
    return eFailed;
  }
  for (size_t i = 0; i < n; ++i)
    NVMOPT_LOG.Print(kLogProgress, "%s NvmCfgLen[%d].option_id=%d, NvmCfgLen[%d].size=%d.\r\n", who,
                     static_cast<int>(i), static_cast<int>(lens[i].option_id), static_cast<int>(i),
                     static_cast<int>(lens[i].size));
  std::unique_ptr<Vt_NVM_CFG_OPTION[]> opts = Records<Vt_NVM_CFG_OPTION>(n);
  if (!opts) {
    NVMOPT_LOG.Print(kLogFailure, "%s NvmCfg mem alloc failed.\r\n", who);
    VtmapiUnInitDiag(handle);
    return eMemAllocFailed;
  }
  for (size_t i = 0; i < n; ++i) {
    opts[i].version = 1;
    opts[i].option_id = lens[i].option_id;
    opts[i].size = lens[i].size;
    opts[i].entity_id = entity;
  }
  code = VtmapiGetNvmCFGOptions(handle, static_cast<U32>(n), opts.get());
  if (code != 0) {
    NVMOPT_LOG.Print(kLogFailure, "%s VtmapiGetNvmCFGOptions failed, uRet %d\r\n", who,
                     static_cast<int>(code));
    VtmapiUnInitDiag(handle);
    return eFailed;
  }
  VtmapiUnInitDiag(handle);
  NVMOPT_LOG.Print(kLogProgress, "%s VtmapiGetNvmCFGOptions successful\r\n", who);
  for (size_t i = 0; i < n; ++i) {
    rows[i].param_value = 0;
    for (U32 b = 0; b < opts[i].size && b < 8; ++b)
      rows[i].param_value |= static_cast<U64>(opts[i].value[b]) << (8 * b);
  }
  return eOk;
}

ErrorStatus WriteOptions(U32 handle, U32 entity, const std::vector<OptionChange>& changes,
                         const char* who) {
  size_t n = changes.size();
  std::unique_ptr<Vt_NVM_CFG_OPTION_LEN[]> lens = Records<Vt_NVM_CFG_OPTION_LEN>(n);
  if (!lens) {
    NVMOPT_LOG.Print(kLogFailure, "%s NvmCfgLen mem alloc failed.\r\n", who);
    return eMemAllocFailed;
  }
  std::unique_ptr<Vt_NVM_CFG_OPTION[]> opts = Records<Vt_NVM_CFG_OPTION>(n);
  if (!opts) {
    NVMOPT_LOG.Print(kLogFailure, "%s NvmCfg mem alloc failed.\r\n", who);
    return eMemAllocFailed;
  }
  U32 code = VtmapiInitDiag(handle);
  if (code != 0) {
    NVMOPT_LOG.Print(kLogFailure, "%s VtmapiInitDiag failed, uRet %d\r\n", who,
                     static_cast<int>(code));
    return eFailed;
  }
  for (size_t i = 0; i < n; ++i) {
    lens[i].version = 1;
    lens[i].option_id = changes[i].option;
    opts[i].version = 1;
    opts[i].option_id = changes[i].option;
    opts[i].entity_id = entity;
  }
  code = VtmapiGetNvmCFGOptionsLength(handle, static_cast<U32>(n), lens.get());
  if (code != 0) {
    NVMOPT_LOG.Print(kLogFailure, "%s VtmapiGetNvmCFGOptionsLength failed, uRet %d\r\n", who,
                     static_cast<int>(code));
    VtmapiUnInitDiag(handle);
    return eFailed;
  }
  for (size_t i = 0; i < n; ++i) {
    U32 value = changes[i].value;
    opts[i].size = lens[i].size;
    if (changes[i].jwFecAn) {
      // Option 34 is a bit field: only the auto-negotiation bit changes.
      Vt_NVM_CFG_OPTION cur;
      memset(&cur, 0, sizeof cur);
      cur.version = 1;
      cur.option_id = kJwFecAnOption;
      cur.size = lens[i].size;
      cur.entity_id = entity;
      code = VtmapiGetNvmCFGOptions(handle, 1, &cur);
      if (code != 0) {
        NVMOPT_LOG.Print(kLogFailure, "%s VtmapiGetNvmCFGOptions failed for JW, uRet %d\r\n", who,
                         static_cast<int>(code));
        VtmapiUnInitDiag(handle);
        return eFailed;
      }
      U32 bits = 0;
      for (U32 b = 0; b < cur.size && b < 4; ++b) bits |= static_cast<U32>(cur.value[b]) << (8 * b);
      value = value != 0 ? (bits & ~kJwFecAnDisabled) : (bits | kJwFecAnDisabled);
    }
    for (U32 b = 0; b < opts[i].size && b < 4; ++b)
      opts[i].value[b] = static_cast<U8>(value >> (8 * b));
  }
  code = VtmapiSetNvmCFGOptions(handle, static_cast<U32>(n), opts.get());
  VtmapiUnInitDiag(handle);
  if (code != 0) {
    NVMOPT_LOG.Print(kLogFailure, "%s VtmapiSetNvmCFGOptions failed, uRet %d\r\n", who,
                     static_cast<int>(code));
    return eFailed;
  }
  NVMOPT_LOG.Print(kLogFailure, "%s VtmapiSetNvmCFGOptions successful\r\n", who);
  return eOk;
}

std::map<TslyString, TslyString> ChangedValues(const std::vector<ADVANCED_PARAM_INFO>& current,
                                               const std::vector<ADVANCED_PARAM_INFO>& params,
                                               const char* who) {
  std::map<TslyString, TslyString> changes;
  for (size_t i = 0; i < params.size(); ++i) {
    const ADVANCED_PARAM_INFO& p = params[i];
    for (const ADVANCED_PARAM_INFO& c : current) {
      if (strcmp(c.Name.GetString(), p.Name.GetString()) != 0) continue;
      if (p.Type == kEnumParam)
        NVMOPT_LOG.Print(kLogProgress,
                         "%s: ParamValue[%d] params[i]Name = %s EnumCurrentValue = %u\r\n", who,
                         static_cast<int>(i), p.Name.GetString(), p.EnumCurrentValue);
      TslyString newText = NvmOptionsValueText(p, p.IntBase);
      TslyString curText = NvmOptionsValueText(c, p.IntBase);
      NVMOPT_LOG.Print(kLogProgress, "%s: Param %s newvalue strVal = %s\r\n", who,
                       p.Name.GetString(), newText.GetString());
      NVMOPT_LOG.Print(kLogProgress, "%s: vCurrentParams oldvalue curVal = %s\r\n", who,
                       curText.GetString());
      if (strcmp(newText.GetString(), curText.GetString()) != 0) changes[p.Name] = newText;
    }
  }
  return changes;
}

void AppendEnumParam(std::vector<ADVANCED_PARAM_INFO>& params,
                     std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams, const char* name,
                     const char* description, const std::vector<U32>& values,
                     const std::vector<TslyString>& texts, U32 current, U32 dflt) {
  ADVANCED_PARAM_INFO p;
  p.Name = name;
  p.Description = description;
  p.Type = kEnumParam;
  p.EnumPossibleValues = values;
  p.EnumValueDescriptions = texts;
  p.EnumCurrentValue = current;
  p.EnumDefaultValue = dflt;
  params.push_back(p);

  Vt_ENUM_ADVANCED_PARAM_INFO e;
  NvmOptionsCopyText(e.Name, sizeof e.Name, name);
  NvmOptionsCopyText(e.Description, sizeof e.Description, description);
  e.Type = kEnumParam;
  e.EnumPossibleValues = values;
  for (const TslyString& t : texts) {
    Vt_String_256 s;
    NvmOptionsCopyText(s.String, sizeof s.String, t.GetString());
    e.EnumValueDescriptions.push_back(s);
  }
  e.EnumCurrentValue = current;
  e.EnumDefaultValue = dflt;
  e.TotalPossibleParamValues = static_cast<U32>(values.size());
  VtEnumParams.push_back(e);
}

void AppendIntParam(std::vector<ADVANCED_PARAM_INFO>& params, const char* name,
                    const char* description, U32 max, U32 current) {
  ADVANCED_PARAM_INFO p;
  p.Name = name;
  p.Description = description;
  p.Type = kIntParam;
  p.IntMin = 0;
  p.IntMax = max;
  p.IntStep = 1;
  p.IntBase = 10;
  p.IntCurrentValue = current;
  p.IntDefaultValue = 0;
  params.push_back(p);
}

U32 DecimalValue(const TslyString& text) {
  return static_cast<U32>(strtoul(text.GetString(), nullptr, 10));
}

}  // namespace tmport

#undef NVMOPT_LOG
