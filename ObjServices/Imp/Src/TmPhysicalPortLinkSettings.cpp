// Link settings of a Zr4 port: NVM link speed, FEC force and auto-negotiation
// modes, BriskAN, DCBX mode, RoCE priority and FEC override, kept by the
// adapter as NVRAM configuration options and shown as advanced parameters.
#include "TmPhysicalPortImp.h"
#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmPhysicalPortNvmOptions.h"

#include "FwUpgNvmCfg.h"
#include "TslyDebug.h"

#include <cstdlib>
#include <cstring>

#define LS_LOG LinenoLog("TmPhysicalPortImp.cpp", __LINE__)

using namespace tmport;

namespace {

constexpr U32 kNvmUnknown = 0xFFFFFFFF;
constexpr U32 kNvmSpeed10G = 2;
constexpr U32 kNvmSpeed100G = 7;

// Options of the link settings, in the order they are read.
enum LinkSettingsRow { kLinkSettingsRowNvm2, kLinkSettingsRowNvm, kRowFecForce, kRowFecAn, kLinkSettingsRowBriskAn, kLinkSettingsRowRoCE, kLinkSettingsRowFecOverride,
           kLinkSettingsRowDcbx, kLinkSettingsRowCount };
constexpr U32 kRowOptions[kLinkSettingsRowCount] = {31, 29, 145, 212, 239, 20, 272, 26};

const char* const kLinkSettingsGetWho = "TmPhysicalPortImp::GetLinkSettingsParams";
const char* const kLinkSettingsSetWho = "TmPhysicalPortImp::SetLinkSettingsAdvancedParams";

U32 LinkSettingsCurrent(const FWUPG_CFG_DATA_T& row) { return static_cast<U32>(row.param_value); }

void Add(std::vector<U32>& values, std::vector<TslyString>& texts, U32 v, const char* text) {
  values.push_back(v);
  texts.push_back(TslyString(text));
}

}  // namespace

// The option values of the last read (process-wide, as the front end's).
FWUPG_CFG_DATA_T ReadFwUpgOptionParams[kLinkSettingsRowCount] = {
    {0x80, 0, {0, 0}, 31, ""},  {0x80, 0, {0, 0}, 29, ""},  {0x80, 0, {0, 0}, 145, ""},
    {0x80, 0, {0, 0}, 212, ""}, {0x80, 0, {0, 0}, 239, ""}, {0x80, 0, {0, 0}, 20, ""},
    {0x80, 0, {0, 0}, 272, ""}, {0x80, 0, {0, 0}, 26, ""},
};

U32 TmPhysicalPortImp::AdapterKind() const {
  return mAdapterInfos.empty() ? 0 : mAdapterInfos[0].flags;
}

bool TmPhysicalPortImp::IsArdentGannet() const {
  return !mAdapterInfos.empty() && IsArdentGannetRecord(mAdapterInfos[0]);
}

bool TmPhysicalPortImp::SelectFirstRecords() {
  if (mAdapterInfos.empty() || mTslyAdapterInfos.empty()) return false;
  g_AdapterInfoEx = mAdapterInfos[0];
  g_TslyAdapterInfoEx = mTslyAdapterInfos[0];
  return true;
}

bool TmPhysicalPortImp::UseVTMAPIInterfaceForNVMCfgParams() { return true; }

void TmPhysicalPortImp::initLinkSettingsParams() {
  mNVMSpeedEnumPossibleValues.clear();
  mNVMSpeedEnumValueDescriptions.clear();
  mFECForceModeEnumPossibleValues.clear();
  mFECForceModeEnumValueDescriptions.clear();
  mFECAnModeEnumPossibleValues.clear();
  mFECAnModeEnumValueDescriptions.clear();
  mDCBXModeEnumPossibleValues.clear();
  mDCBXModeEnumValueDescriptions.clear();
  U32 mask = m_nSpeedCapMask & 0xFF;
  U32 kind = AdapterKind();
  bool jw = kind == kKindJW;
  auto& nv = mNVMSpeedEnumPossibleValues;
  auto& nt = mNVMSpeedEnumValueDescriptions;
  auto& av = mFECAnModeEnumPossibleValues;
  auto& at = mFECAnModeEnumValueDescriptions;

  Add(nv, nt, kNvmUnknown, "Unknown");
  Add(nv, nt, 0, "AutoNeg");
  if (jw) {
    Add(av, at, 0, "Disabled");
    Add(av, at, 1, "Enabled");
  } else {
    Add(av, at, 0, "None");
  }
  LS_LOG.Print(kLogDetail, "initLinkSettingsParams: m_nSpeedCapMask = %d \n ", static_cast<int>(mask));
  if (mask & kSpeedCap10G) {
    Add(nv, nt, 2, "10G");
    if (!jw) Add(av, at, 1, "10G_Firecode");
    LS_LOG.Print(kLogDetail, "initLinkSettingsParams: add 10G m_nSpeedCapMask = %d \n ",
                 static_cast<int>(mask));
  }
  if (mask & kSpeedCap20G) {
    Add(nv, nt, 3, "20G");
    LS_LOG.Print(kLogDetail, "initLinkSettingsParams: add 20G m_nSpeedCapMask = %d \n ",
                 static_cast<int>(mask));
  }
  if (mask & kSpeedCap25G) {
    Add(nv, nt, 4, "25G");
    if (!jw) {
      Add(av, at, 2, "25G_Firecode");
      if (mask & kSpeedCap10G) Add(av, at, 3, "10G_And_25G_Firecode");
      Add(av, at, 4, "25G_RS");
      Add(av, at, 5, "25G_Firecode_and_RS");
    }
    LS_LOG.Print(kLogDetail, "initLinkSettingsParams: add 25G m_nSpeedCapMask = %d \n ",
                 static_cast<int>(mask));
  }
  if (mask & kSpeedCap40G) {
    Add(nv, nt, 5, "40G");
    LS_LOG.Print(kLogDetail, "initLinkSettingsParams: add 40G m_nSpeedCapMask = %d \n ",
                 static_cast<int>(mask));
  }
  if (mask & kSpeedCap50G) {
    Add(nv, nt, 6, "50G");
    LS_LOG.Print(kLogDetail, "initLinkSettingsParams: add 50G m_nSpeedCapMask = %d \n ",
                 static_cast<int>(mask));
  }
  if (mask & kSpeedCap100G) {
    Add(nv, nt, 7, "100G");
    LS_LOG.Print(kLogDetail, "initLinkSettingsParams: add 100G m_nSpeedCapMask = %d \n ",
                 static_cast<int>(mask));
  }
  if (!jw) Add(av, at, 6, "ALL");
  Add(mFECForceModeEnumPossibleValues, mFECForceModeEnumValueDescriptions, 0, "None");
  Add(mFECForceModeEnumPossibleValues, mFECForceModeEnumValueDescriptions, 7, "Auto");
  // Only the three Zr4 kinds offer DCBX modes; elsewhere the parameter has no
  // choices (and no stray text without a value).
  if (kind == kKindKL || kind == kKindJW || kind == kKindKLP) {
    Add(mDCBXModeEnumPossibleValues, mDCBXModeEnumValueDescriptions, 0, "Disabled");
    Add(mDCBXModeEnumPossibleValues, mDCBXModeEnumValueDescriptions, 1, "IEEE");
    Add(mDCBXModeEnumPossibleValues, mDCBXModeEnumValueDescriptions, 2, "CEE");
    Add(mDCBXModeEnumPossibleValues, mDCBXModeEnumValueDescriptions, 3, "Dynamic");
  }
}

void TmPhysicalPortImp::RebuildFecForceModeList(U32 s) {
  mFECForceModeEnumPossibleValues.clear();
  mFECForceModeEnumValueDescriptions.clear();
  auto& v = mFECForceModeEnumPossibleValues;
  auto& t = mFECForceModeEnumValueDescriptions;
  Add(v, t, 0, "None");
  Add(v, t, 7, "Auto");
  if (s != kNvmSpeed100G && (s != kNvmSpeed10G || m_info.PhysicalMediaType == kMediaTypeKR))
    Add(v, t, 1, "Firecode");
  U32 kind = AdapterKind();
  bool rs = (kind == kKindKL || kind == kKindKLP) ? s != kNvmSpeed10G : s == kNvmSpeed100G;
  if (rs) Add(v, t, 2, "RS");
}

ErrorStatus TmPhysicalPortImp::GetLinkSettingsParams(
    std::vector<ADVANCED_PARAM_INFO>& params,
    std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams, bool /*bGetNvram*/) {
  if (!SelectFirstRecords()) return eFailed;
  bool jw = AdapterKind() == kKindJW;
  FWUPG_CFG_DATA_T* rows = ReadFwUpgOptionParams;
  for (int r = 0; r < kLinkSettingsRowCount; ++r) rows[r].param_index = kRowOptions[r];
  if (jw) rows[kRowFecAn].param_index = kJwFecAnOption;
  ErrorStatus st = ReadOptions(muHdls[0], m_info.PortNumber, rows, kLinkSettingsRowCount, kLinkSettingsGetWho);
  if (st != eOk) return st;
  for (int r = 0; r < kLinkSettingsRowCount; ++r)
    LS_LOG.Print(kLogProgress,
                 "TmPhysicalPortImp::GetLinkSettingsParams() VtmapiGetNvmCFGOptions %d nReturnValue = "
                 "%d.\r\n",
                 static_cast<int>(rows[r].param_index), static_cast<int>(LinkSettingsCurrent(rows[r])));

  // NVM speed: both copies must agree.
  U32 nvm = kNvmUnknown;
  if (LinkSettingsCurrent(rows[kLinkSettingsRowNvm]) == LinkSettingsCurrent(rows[kLinkSettingsRowNvm2])) {
    nvm = LinkSettingsCurrent(rows[kLinkSettingsRowNvm]);
    LS_LOG.Print(kLogProgress, "TmPhysicalPortImp::GetLinkSettingsParams() NVM Current = %d.\r\n",
                 static_cast<int>(nvm));
  }
  AppendEnumParam(params, VtEnumParams, "NVM", "NVM Speed", mNVMSpeedEnumPossibleValues,
                  mNVMSpeedEnumValueDescriptions, nvm, 0);

  RebuildFecForceModeList(nvm);
  AppendEnumParam(params, VtEnumParams, "FECForceMode", "FEC Force Mode",
                  mFECForceModeEnumPossibleValues, mFECForceModeEnumValueDescriptions,
                  LinkSettingsCurrent(rows[kRowFecForce]), 0);

  U32 fecAn = LinkSettingsCurrent(rows[kRowFecAn]);
  if (jw) {
    fecAn = (fecAn & kJwFecAnDisabled) ? 0 : 1;
    LS_LOG.Print(kLogProgress,
                 "TmPhysicalPortImp::GetLinkSettingsParams() VtmapiGetNvmCFGOptions %d Value = %d.\r\n",
                 static_cast<int>(kJwFecAnOption), static_cast<int>(fecAn));
  }
  AppendEnumParam(params, VtEnumParams, "FECAnMode", "FEC An Mode", mFECAnModeEnumPossibleValues,
                  mFECAnModeEnumValueDescriptions, fecAn, 0);

  AppendIntParam(params, "BriskAn", "Brisk An Mode", 1, LinkSettingsCurrent(rows[kLinkSettingsRowBriskAn]));
  LS_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParams()\t briskan 239 "
               "advParamInfo4.IntCurrentValue = %d.\r\n",
               static_cast<int>(LinkSettingsCurrent(rows[kLinkSettingsRowBriskAn])));
  AppendEnumParam(params, VtEnumParams, "DCBXMode", "DCBXMode", mDCBXModeEnumPossibleValues,
                  mDCBXModeEnumValueDescriptions, LinkSettingsCurrent(rows[kLinkSettingsRowDcbx]), 0);
  AppendIntParam(params, "RoCE", "RoCE Priority", 7, LinkSettingsCurrent(rows[kLinkSettingsRowRoCE]));
  AppendIntParam(params, "FECOverride", "FEC Override", 1, LinkSettingsCurrent(rows[kLinkSettingsRowFecOverride]));
  LS_LOG.Print(kLogProgress, "TmPhysicalPortImp::GetLinkSettingsParams()\tNVM params size = %d.\r\n",
               static_cast<int>(params.size()));
  return eOk;
}

ErrorStatus TmPhysicalPortImp::GetLinkSettingsAdvancedParams(
    std::vector<ADVANCED_PARAM_INFO>& vParams,
    std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& vVtEnumParams, bool bGetNvram) {
  if (!SelectFirstRecords()) return eFailed;
  if (m_uNicType != kNIC_TSLYK8YXX) {
    LS_LOG.Print(kLogFailure,
                 "TmPhysicalPortImp::GetLinkSettingsAdvancedParams()failed because m_AdaptEx is not "
                 "Zr4. It is type %d\r\n",
                 static_cast<int>(m_uNicType));
    return eInvalidAdapterType;
  }
  vParams.clear();
  vVtEnumParams.clear();
  ErrorStatus st = IsArdentGannet()
                       ? GetLinkSettingsParamsForArdentGannet(vParams, vVtEnumParams, bGetNvram)
                       : GetLinkSettingsParams(vParams, vVtEnumParams, bGetNvram);
  for (const ADVANCED_PARAM_INFO& p : vParams) {
    LS_LOG.Print(kLogDetail, "TmPhysicalPortImp::GetLinkSettingsAdvancedParams(): Name  = %s  \n ",
                 p.Name.GetString());
    if (p.Type == kIntParam)
      LS_LOG.Print(kLogDetail,
                   "TmPhysicalPortImp::GetLinkSettingsAdvancedParams(): IntCurrentValue  = %d  \n ",
                   static_cast<int>(p.IntCurrentValue));
    else if (p.Type == kEnumParam)
      LS_LOG.Print(kLogDetail,
                   "TmPhysicalPortImp::GetLinkSettingsAdvancedParams(): EnumCurrentValue  = %d  \n ",
                   static_cast<int>(p.EnumCurrentValue));
  }
  return st;
}

ErrorStatus TmPhysicalPortImp::SetLinkSettingsAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                                             bool bDeferReset,
                                                             bool bIgnoreNonMatchingParams) {
  if (!SelectFirstRecords()) return eFailed;
  if (m_uNicType != kNIC_TSLYK8YXX) {
    LS_LOG.Print(kLogFailure,
                 "TmPhysicalPortImp::SetLinkSettingsAdvancedParams()failed because AdaptEx is not "
                 "Tessaly\r\n");
    return eFailed;
  }
  if (IsArdentGannet())
    return SetLinkSettingsParamsForArdentGannet(params, bDeferReset, bIgnoreNonMatchingParams);

  std::vector<ADVANCED_PARAM_INFO> current;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> currentEnums;
  ErrorStatus st = GetLinkSettingsParams(current, currentEnums, true);
  LS_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::SetLinkSettingsAdvancedParams GetLinkSettingsParams return = "
               "%d.\r\n",
               static_cast<int>(st));
  if (st != eOk) return st;
  if (!CheckParams(current, params, bIgnoreNonMatchingParams)) {
    LS_LOG.Print(kLogFailure,
                 "TmPhysicalPortImp::SetLinkSettingsAdvancedParams CheckParams() failed.\r\n");
    return eInvalidParameter;
  }
  LS_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::SetLinkSettingsAdvancedParams vCurrentParams.size()= %d.\r\n",
               static_cast<int>(current.size()));
  std::map<TslyString, TslyString> changed = ChangedValues(current, params, kLinkSettingsSetWho);
  if (changed.empty()) return eOk;

  bool jw = AdapterKind() == kKindJW;
  std::vector<OptionChange> writes;
  for (const auto& kv : changed) {
    U32 v = DecimalValue(kv.second);
    const TslyString& name = kv.first;
    if (name == "NVM") {
      writes.push_back({29, v, false});
      writes.push_back({31, v, false});
    } else if (name == "FECForceMode") {
      writes.push_back({145, v, false});
    } else if (name == "FECAnMode") {
      writes.push_back(jw ? OptionChange{kJwFecAnOption, v, true} : OptionChange{212, v, false});
    } else if (name == "BriskAn") {
      writes.push_back({239, v, false});
    } else if (name == "FECOverride") {
      writes.push_back({272, v, false});
    } else if (name == "RoCE") {
      writes.push_back({20, v, false});
    } else if (name == "DCBXMode") {
      writes.push_back({26, v, false});
    }
  }
  return WriteOptions(muHdls[0], m_info.PortNumber, writes, kLinkSettingsSetWho);
}

bool SetNvmByOptionNumber(char* pParam, char* pNewVal, Vt_ADAPTER_INFO_EX& AdapterInfos) {
  if (pParam == nullptr || pNewVal == nullptr) return false;
  int value = static_cast<int>(strtol(pNewVal, nullptr, 10));
  if (strcmp(pParam, "NVM") == 0) {
    if (!SetNvmCfgOptionByNumber(true, 29, value)) return false;
    return SetNvmCfgOptionByNumber(true, 31, value);
  }
  if (strcmp(pParam, "FECForceMode") == 0) return SetNvmCfgOptionByNumber(true, 145, value);
  if (strcmp(pParam, "FECAnMode") == 0) {
    if (AdapterInfos.flags != kKindJW) return SetNvmCfgOptionByNumber(true, 212, value);
    // A JW adapter keeps the setting as a bit of option 34.
    int bits = 0;
    if (GetNvmCfgOptionByNumber(static_cast<int>(kJwFecAnOption), &bits) != 0) return false;
    U32 u = static_cast<U32>(bits);
    u = value != 0 ? (u & ~kJwFecAnDisabled) : (u | kJwFecAnDisabled);
    return SetNvmCfgOptionByNumber(true, static_cast<int>(kJwFecAnOption), static_cast<int>(u));
  }
  if (strcmp(pParam, "RoCE") == 0) return SetNvmCfgOptionByNumber(true, 20, value);
  if (strcmp(pParam, "BriskAn") == 0) return SetNvmCfgOptionByNumber(true, 239, value);
  return false;
}

#undef LS_LOG
