// The advanced driver parameters of a PCI function, with the function's
// cache of the list: filled by the first read after a refresh or a write,
// handed out until the next write marks it stale.
#include "TmFunctionImp.h"

#include "TmKeptReads.h"
#include "TmUtility.h"

#include "TslyDebug.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr uint32_t kFuncParamsLogProgress = 1;
constexpr uint32_t kFuncParamsLogFailure = 4;
constexpr uint32_t kFuncParamsLogDetail = 8;
constexpr U32 kFuncParamsSupportedDeferredReset = 0x8;

bool SameName(const TslyString& a, const TslyString& b) { return strcmp(a.GetString(), b.GetString()) == 0; }

}  // namespace

ErrorStatus TmFunctionImp::GetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                            std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams,
                                            bool bGetCachedParams) {
  if (!IsTessalyType()) {
    LINENO_LOG.Print(kFuncParamsLogFailure, "TmFunctionImp::GetTslyNicParams() failed because m_AdaptEx is not Tessaly\r\n");
    return eInvalidAdapterType;
  }
  LINENO_LOG.Print(kFuncParamsLogDetail, "TmFunctionImp::GetTslyNicParams() NIC type %u\r\n",
                   static_cast<unsigned>(m_AdaptEx.adap_info.nic_type));
  if ((mbRefreshCache && !bGetCachedParams) || mAdvParams.empty()) {
    ErrorStatus rc = TmKeptReads::GetAdvancedParams(m_uHdl, params, VtEnumParams);
    if (rc == eOk) {
      mAdvParams = params;
      mVtEnumAdvParams = VtEnumParams;
    }
    mbRefreshCache = false;
    LINENO_LOG.Print(kFuncParamsLogProgress, "TmFunctionImp::GetTslyNicParams() cache size %u\r\n",
                     static_cast<unsigned>(mAdvParams.size()));
    return rc;
  }
  params = mAdvParams;
  VtEnumParams = mVtEnumAdvParams;
  return eOk;
}

ErrorStatus TmFunctionImp::SetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params, bool bDeferReset,
                                            bool bIgnoreNonMatchingParams) {
  if (!IsTessalyType()) return eFailed;
  std::vector<ADVANCED_PARAM_INFO> current;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> currentEnums;
  ErrorStatus rc = GetAdvancedParams(m_uHdl, current, currentEnums);
  if (rc != eOk) return rc;
  if (!CheckParams(current, params, bIgnoreNonMatchingParams)) {
    LINENO_LOG.Print(kFuncParamsLogFailure, "TmFunctionImp::SetTslyNicParams()CheckParams() failed.\r\n");
    return eInvalidParameter;
  }
  for (const ADVANCED_PARAM_INFO& p : params) {
    if (bIgnoreNonMatchingParams) {
      bool known = false;
      for (const ADVANCED_PARAM_INFO& c : current) known = known || SameName(c.Name, p.Name);
      if (!known) continue;
    }
    TslyString value = AdvancedParamValueText(p, p.IntBase);
    if (strcasecmp(p.Name.GetString(), "networkaddress") == 0)
      value = p.StrCurrentValue.GetLength() != 0 ? p.StrCurrentValue : TslyString("Not present");
    const char* text = value.GetLength() != 0 ? value.GetString() : nullptr;
    // Any attempt may have changed what the adapter holds: the cached list
    // is no longer to be trusted, whatever the attempt answers.
    mbRefreshCache = true;
    const U32 code = VtmapiSetTslyNicParam2(m_uHdl, p.Name.GetString(), text);
    LINENO_LOG.Print(kFuncParamsLogProgress, "TmFunctionImp::SetTslyNicParams(): %s = %s\r\n", p.Name.GetString(),
                     text != nullptr ? text : "");
    if (code != 0 && code != VTMAPI_REBOOT_REQUIRED) {
      LINENO_LOG.Print(kFuncParamsLogFailure,
                       "TmFunctionImp::SetTslyNicParams(): VtmapiSetTslyNicParam2() failed with error = %u\r\n",
                       code);
      return TmUtility::GetErrorStatusCode(code);
    }
  }
  mbRefreshCache = true;
  if (!bDeferReset && (mTslyAdapt.SupportedFlags & kFuncParamsSupportedDeferredReset) != 0) return eRebootNeeded;
  return eOk;
}
