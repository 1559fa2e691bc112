// Advanced driver parameters in the object model (records in
// TmAdvParamTypes.h): the reading of a NIC's parameters from the device-access texts
// (GetAdvancedParams) and the check of new values against the current list
// (CheckParams). Shared by functions, NIC devices, the adapter's port mode and
// the port's link settings.
#ifndef VTDM_OBJIMP_TMADVPARAMS_H
#define VTDM_OBJIMP_TMADVPARAMS_H

#include "ErrorStatus.h"
#include "TmAdvParamTypes.h"  // ADVANCED_PARAM_INFO, Vt_ENUM_ADVANCED_PARAM_INFO
#include "TmTypes.h"
#include "TslyString.h"

#include <cstdint>
#include <vector>

// The parse records of the device-access parameter texts. They live in their
// own namespace: the device-access catalogue has a descriptor of the same
// name (AdvParams.h) that means something else.
namespace TmAdvParam {

struct _PARAM_ENUM_INFO {
  U32 Value = 0;
  TslyString Name;
};

// One parameter's description as parsed; texts empty and Base 10 at the start.
struct _PARAM_INFO {
  TslyString Name;
  TslyString Value;
  TslyString ParamDesc;
  TslyString Type;
  TslyString Default;
  TslyString Optional;
  TslyString Min;
  TslyString Max;
  TslyString Step;
  U8 Base = 10;
  U32 LimitText = 0;
  TslyString UpperCase;
  U32 NumOfEnum = 0;
  std::vector<_PARAM_ENUM_INFO> Enum;
  TslyString Control;
};

// A description text (key NUL value NUL ..., ended by an empty key) into
// paramInfo; true when it named a type. Null reads as an empty text.
bool parseParamInfo(U8* pParamBuf, _PARAM_INFO& paramInfo);
// A choice list (number NUL name NUL ..., ended by an empty number) into
// paramInfo; true when at least one choice was read.
bool parseEnumParamInfo(U8* pEnumBuf, _PARAM_INFO& paramInfo);

// A number text read in base 10 or 16 (16 accepts a "0x" prefix), cut to
// its low 32 bits.
U32 ReadParamNumber(const TslyString& text, U32 base);

// What BuildAdvancedParam made of one parameter's texts.
enum eParamBuild {
  kParamBuilt,          // an integer or string parameter: param only
  kParamEnumBuilt,      // an enumerated parameter: param and enumInfo
  kParamNoChoices,      // enumerated, but the choice list does not parse: left out
  kParamNoDescription,  // the description names no type
};

// The records of one parameter from its key, current-value text, description
// text and choice text (the last two as parseParamInfo and
// parseEnumParamInfo read them).
eParamBuild BuildAdvancedParam(const char* key, const char* value, U8* info, U8* enums,
                               ADVANCED_PARAM_INFO& param, Vt_ENUM_ADVANCED_PARAM_INFO& enumInfo);

}  // namespace TmAdvParam

// The text a parameter's value is written as: an integer "0x%x" in base 16,
// else "%u"; an enumerated value "%u"; a string as it is.
TslyString AdvancedParamValueText(const ADVANCED_PARAM_INFO& param, U64 base);

// Appends one record per parameter of the NIC to params and one per
// enumerated parameter to VtEnumParams: eOk, the mapped device-access status
// of the list read, eMemAllocFailed, or eFailed for a failure inside the
// per-parameter loop (what was appended before stays).
ErrorStatus GetAdvancedParams(U32 uHdl, std::vector<ADVANCED_PARAM_INFO>& params,
                              std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams);

// Checks new values against the current list; may change vNewParams (an
// enumerated value that is not a choice becomes the default, an integer takes
// the current record's base). False at the first refusal.
bool CheckParams(const std::vector<ADVANCED_PARAM_INFO>& vCurrentParams,
                 std::vector<ADVANCED_PARAM_INFO>& vNewParams, bool bIgnoreNonMatchingParams);

#endif
