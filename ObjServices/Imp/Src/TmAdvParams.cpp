// Advanced driver parameters: parsing the device-access texts into the
// object model's records, and checking new values against the current list.
#include "TmAdvParams.h"
#include "TmKeptReads.h"

#include "TmNdisDeviceImp.h"  // Is25or100GAdapter
#include "TmUtility.h"

#include "TslyDebug.h"
#include "VtmapiApi.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr uint32_t kAdvParamsLogProgress = 1;
constexpr uint32_t kAdvParamsLogFailure = 4;
constexpr uint32_t kAdvParamsLogDetail = 8;
constexpr U32 kAdvParamsAdapterInfoVersion = 16;
// Zero bytes after every text buffer read from the device-access API, so a
// sequence that lacks its final empty text still ends inside the buffer.
constexpr size_t kTextGuard = 2;

const char* NextText(const char* p) { return p + strlen(p) + 1; }

bool SameNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// A text buffer of the given size plus the guard, all zero; null when the
// memory cannot be had.
char* NewTextBuffer(U32 size) {
  return new (std::nothrow) char[static_cast<size_t>(size) + kTextGuard]();
}

// Copies a text into a 256-byte field, always terminated.
template <size_t N>
void CopyField(char (&dest)[N], const char* src) {
  size_t n = strnlen(src, N - 1);
  memcpy(dest, src, n);
  dest[n] = '\0';
}

}  // namespace

namespace TmAdvParam {

U32 ReadParamNumber(const TslyString& text, U32 base) {
  return static_cast<U32>(strtoull(text.GetString(), nullptr, base == 16 ? 16 : 10));
}

bool parseParamInfo(U8* pParamBuf, _PARAM_INFO& paramInfo) {
  paramInfo.Base = 10;
  const char* p = reinterpret_cast<const char*>(pParamBuf);
  if (p == nullptr) return false;
  while (*p != '\0') {
    const char* key = p;
    const char* value = NextText(key);
    if (SameNoCase(key, "ParamDesc"))
      paramInfo.ParamDesc = value;
    else if (SameNoCase(key, "Type"))
      paramInfo.Type = value;
    else if (SameNoCase(key, "Default"))
      paramInfo.Default = value;
    else if (SameNoCase(key, "Optional"))
      paramInfo.Optional = value;
    else if (SameNoCase(key, "Min"))
      paramInfo.Min = value;
    else if (SameNoCase(key, "Max"))
      paramInfo.Max = value;
    else if (SameNoCase(key, "Step"))
      paramInfo.Step = value;
    else if (SameNoCase(key, "Base"))
      paramInfo.Base = (strtoul(value, nullptr, 10) & 0xFF) == 16 ? 16 : 10;
    else if (SameNoCase(key, "LimitText"))
      paramInfo.LimitText = static_cast<U32>(strtoul(value, nullptr, 10));
    else if (SameNoCase(key, "UpperCase"))
      paramInfo.UpperCase = value;
    else if (SameNoCase(key, "control"))
      paramInfo.Control = value;
    p = NextText(value);
  }
  return !paramInfo.Type.IsEmpty();
}

bool parseEnumParamInfo(U8* pEnumBuf, _PARAM_INFO& paramInfo) {
  if (pEnumBuf == nullptr) {
    LINENO_LOG.Print(kAdvParamsLogProgress, "parseEnumParamInfo: pEnumBuf is NULL\n");
    return false;
  }
  paramInfo.NumOfEnum = 0;
  const char* first = reinterpret_cast<const char*>(pEnumBuf);
  if (*first == '\0') return false;
  for (const char* p = first; *p != '\0'; p = NextText(NextText(p))) ++paramInfo.NumOfEnum;
  for (const char* p = first; *p != '\0'; p = NextText(NextText(p))) {
    _PARAM_ENUM_INFO choice;
    choice.Value = static_cast<U32>(strtoll(p, nullptr, 10));
    choice.Name = NextText(p);
    paramInfo.Enum.push_back(choice);
  }
  return true;
}

}  // namespace TmAdvParam

using TmAdvParam::ReadParamNumber;
using ParamInfo = TmAdvParam::_PARAM_INFO;

namespace {

// The three texts of one parameter, each in its own guarded buffer.
struct ParamTexts {
  char* value = nullptr;
  char* info = nullptr;
  char* enums = nullptr;
  U32 infoLen = 0;
  U32 enumLen = 0;
  ~ParamTexts() {
    delete[] value;
    delete[] info;
    delete[] enums;
  }
};

// Asks for the sizes, then fetches the texts: false when a call or an
// allocation fails.
bool FetchParamTexts(U32 uHdl, const char* key, ParamTexts& t) {
  U32 valueLen = 0;
  U32 infoLen = 0;
  U32 enumLen = 0;
  if (VtmapiGetTslyNicParamInfo(uHdl, key, nullptr, &valueLen, nullptr, &infoLen, nullptr,
                                &enumLen) != 0)
    return false;
  t.value = NewTextBuffer(valueLen);
  t.info = NewTextBuffer(infoLen);
  t.enums = NewTextBuffer(enumLen);
  if (t.value == nullptr || t.info == nullptr || t.enums == nullptr) return false;
  t.infoLen = infoLen;
  t.enumLen = enumLen;
  return VtmapiGetTslyNicParamInfo(uHdl, key, t.value, &valueLen, t.info, &infoLen, t.enums,
                                   &enumLen) == 0;
}

void BuildIntParam(const ParamInfo& pi, ADVANCED_PARAM_INFO& param) {
  param.Type = kIntParam;
  const char* type = pi.Type.GetString();
  U32 minimum = 0;
  U32 maximum = 0;
  if (SameNoCase(type, "word")) {
    maximum = 0xFFFF;
  } else if (SameNoCase(type, "dword")) {
    maximum = 0xFFFFFFFF;
  } else if (SameNoCase(type, "int") || SameNoCase(type, "long")) {
    // Signed kinds: the non-negative half, so the unsigned range check of
    // CheckParams does not refuse every value.
    maximum = 0x7FFFFFFF;
  }
  const U32 base = pi.Base;
  if (!pi.Min.IsEmpty()) minimum = ReadParamNumber(pi.Min, base);
  if (!pi.Max.IsEmpty()) maximum = ReadParamNumber(pi.Max, base);
  param.IntMin = minimum;
  param.IntMax = maximum;
  param.IntStep = pi.Step.IsEmpty() ? 0 : ReadParamNumber(pi.Step, base);
  if (param.IntStep == 0) param.IntStep = 1;
  param.IntBase = base;
  param.IntCurrentValue = ReadParamNumber(pi.Value.IsEmpty() ? pi.Default : pi.Value, base);
  param.IntDefaultValue = ReadParamNumber(pi.Default, base);
}

// False when the choice list does not parse (the parameter is left out).
bool BuildEnumParam(ParamInfo& pi, U8* enumText, ADVANCED_PARAM_INFO& param,
                    Vt_ENUM_ADVANCED_PARAM_INFO& enumInfo) {
  if (!TmAdvParam::parseEnumParamInfo(enumText, pi)) return false;
  CopyField(enumInfo.Name, pi.Name.GetString());
  CopyField(enumInfo.Description, pi.ParamDesc.GetString());
  U32 current = ReadParamNumber(pi.Value.IsEmpty() ? pi.Default : pi.Value, 10);
  U32 deflt = ReadParamNumber(pi.Default, 10);
  param.EnumCurrentValue = enumInfo.EnumCurrentValue = current;
  param.EnumDefaultValue = enumInfo.EnumDefaultValue = deflt;
  for (const TmAdvParam::_PARAM_ENUM_INFO& choice : pi.Enum) {
    param.EnumPossibleValues.push_back(choice.Value);
    enumInfo.EnumPossibleValues.push_back(choice.Value);
    param.EnumValueDescriptions.push_back(choice.Name);
    Vt_String_256 text;
    memset(&text, 0, sizeof text);
    CopyField(text.String, choice.Name.GetString());
    enumInfo.EnumValueDescriptions.push_back(text);
  }
  param.Type = kEnumParam;
  enumInfo.Type = kEnumParam;
  enumInfo.TotalPossibleParamValues = pi.NumOfEnum;
  return true;
}

}  // namespace

TmAdvParam::eParamBuild TmAdvParam::BuildAdvancedParam(const char* key, const char* value, U8* info,
                                                      U8* enums, ADVANCED_PARAM_INFO& param,
                                                      Vt_ENUM_ADVANCED_PARAM_INFO& enumInfo) {
  ParamInfo pi;
  pi.Name = key;
  if (value != nullptr && value[0] != '\0') pi.Value = value;
  if (info == nullptr || !parseParamInfo(info, pi)) return kParamNoDescription;
  param = ADVANCED_PARAM_INFO();
  param.Name = pi.Name;
  param.Description = pi.ParamDesc;
  param.IntBase = 0;
  const char* type = pi.Type.GetString();
  if (SameNoCase(type, "enum"))
    return BuildEnumParam(pi, enums, param, enumInfo) ? kParamEnumBuilt : kParamNoChoices;
  if (SameNoCase(type, "edit")) {
    param.Type = kStringParam;
    param.StrCurrentValue = pi.Value.IsEmpty() ? pi.Default : pi.Value;
    param.StrDefaultValue = pi.Default;
    param.StrMaxLength = pi.LimitText;
  } else {
    BuildIntParam(pi, param);
  }
  return kParamBuilt;
}

TslyString AdvancedParamValueText(const ADVANCED_PARAM_INFO& p, U64 base) {
  TslyString text;
  if (p.Type == kIntParam)
    text.Format(base == 16 ? "0x%x" : "%u", p.IntCurrentValue);
  else if (p.Type == kEnumParam)
    text.Format("%u", p.EnumCurrentValue);
  else
    text = p.StrCurrentValue;
  return text;
}

ErrorStatus GetAdvancedParams(U32 uHdl, std::vector<ADVANCED_PARAM_INFO>& params,
                              std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams) {
  // The caller gets this read alone, never its lists of before with the
  // parameters added again behind them.
  params.clear();
  VtEnumParams.clear();
  U32 size = 0;
  U32 uRet = VtmapiGetTslyNicParamList(uHdl, nullptr, &size);
  if (uRet != 0) {
    LINENO_LOG.Print(kAdvParamsLogDetail, "TmNdisDeviceImp::VtmapiGetTslyNicParamList() failed uRet = %d\r\n",
                     static_cast<int>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  if (size < 2) {
    params.clear();
    return eOk;
  }
  char* list = NewTextBuffer(size);
  if (list == nullptr) return eMemAllocFailed;
  std::unique_ptr<char[]> listOwner(list);
  uRet = VtmapiGetTslyNicParamList(uHdl, list, &size);
  if (uRet != 0) {
    LINENO_LOG.Print(kAdvParamsLogDetail, "TmNdisDeviceImp::VtmapiGetTslyNicParamList() failed uRet = %d\r\n",
                     static_cast<int>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  if (list[0] == '\0') {
    params.clear();
    return eOk;
  }

  ErrorStatus result = eOk;
  for (const char* key = list; *key != '\0'; key = NextText(key)) {
    ParamTexts texts;
    if (!FetchParamTexts(uHdl, key, texts)) return eFailed;

    Vt_ADAPTER_INFO_EX adaptEx;
    memset(&adaptEx, 0, sizeof adaptEx);
    adaptEx.version = kAdvParamsAdapterInfoVersion;
    uRet = TmKeptReads::GetPhyNic(uHdl, &adaptEx);
    if (uRet != 0) {
      LINENO_LOG.Print(kAdvParamsLogFailure,
                       "VtmapiGetPhyNic() call in GetAdvancedParams()failed return code = %lu\r\n",
                       static_cast<unsigned long>(uRet));
      return eFailed;
    }
    // A 25G/100G Zr4 adapter whose driver offers no speed choice shows none.
    if (Is25or100GAdapter(adaptEx) && SameNoCase(key, "SpeedDuplex") && texts.enums[0] == '\0')
      continue;

    ADVANCED_PARAM_INFO param;
    Vt_ENUM_ADVANCED_PARAM_INFO enumInfo;
    U8* info = texts.infoLen == 0 ? nullptr : reinterpret_cast<U8*>(texts.info);
    switch (TmAdvParam::BuildAdvancedParam(key, texts.value, info,
                                           reinterpret_cast<U8*>(texts.enums), param, enumInfo)) {
      case TmAdvParam::kParamNoDescription:
        return eFailed;
      case TmAdvParam::kParamNoChoices:
        // The last parameter processed decides the result.
        result = eFailed;
        continue;
      case TmAdvParam::kParamEnumBuilt:
        VtEnumParams.push_back(enumInfo);
        break;
      case TmAdvParam::kParamBuilt:
        break;
    }
    result = eOk;
    params.push_back(param);
  }
  return result;
}

bool CheckParams(const std::vector<ADVANCED_PARAM_INFO>& vCurrentParams,
                 std::vector<ADVANCED_PARAM_INFO>& vNewParams, bool bIgnoreNonMatchingParams) {
  bool matched = false;
  for (ADVANCED_PARAM_INFO& np : vNewParams) {
    const ADVANCED_PARAM_INFO* cur = nullptr;
    for (const ADVANCED_PARAM_INFO& c : vCurrentParams) {
      if (c.Name == np.Name) {
        cur = &c;
        break;
      }
    }
    if (cur == nullptr) {
      if (bIgnoreNonMatchingParams) continue;
      LINENO_LOG.Print(kAdvParamsLogFailure, "CheckParams() Missing Param\r\n");
      return false;
    }
    if (cur->Type != np.Type) {
      LINENO_LOG.Print(kAdvParamsLogFailure, "CheckParams() ParamName = %s, Type mismatch\r\n",
                       np.Name.GetString());
      return false;
    }
    if (np.Type == kIntParam) {
      const U32 value = np.IntCurrentValue;
      if (value < cur->IntMin || value > cur->IntMax) {
        LINENO_LOG.Print(kAdvParamsLogFailure, "CheckParams() IntParamName = %s, Out of min-max range\r\n",
                         np.Name.GetString());
        return false;
      }
      if (cur->IntStep > 1 && (value - cur->IntMin) % cur->IntStep != 0) {
        LINENO_LOG.Print(kAdvParamsLogFailure, "CheckParams() IntParamName = %s, Out of Step\r\n",
                         np.Name.GetString());
        return false;
      }
      np.IntBase = cur->IntBase;
    } else if (np.Type == kEnumParam) {
      bool isChoice = false;
      for (U32 v : cur->EnumPossibleValues) isChoice = isChoice || v == np.EnumCurrentValue;
      if (!isChoice) {
        // Kept for callers that rely on it, but never silently.
        LINENO_LOG.Print(kAdvParamsLogFailure,
                         "CheckParams() EnumParamName = %s, value %u is not a choice, default %u "
                         "used\r\n",
                         np.Name.GetString(), np.EnumCurrentValue, cur->EnumDefaultValue);
        np.EnumCurrentValue = cur->EnumDefaultValue;
      }
    } else if (static_cast<U32>(np.StrCurrentValue.GetLength()) > cur->StrMaxLength) {
      return false;
    }
    matched = true;
  }
  return bIgnoreNonMatchingParams ? matched : true;
}
