// Advanced driver parameters of the NIC device: the cached read and the
// checked write.
#include "TmNdisDeviceImp.h"

#include "TmKeptReads.h"
#include "TmUtility.h"

#include "TslyDebug.h"
#include "VtmapiApi.h"

namespace {

// Reads and writes the driver's advanced parameters for the supported NIC types. The read keeps
// its last result in mAdvParams and mVtEnumAdvParams, and mbRefreshCache says whether that copy
// may be stale; refresh and the write both set the flag. The write compares the wanted values with
// ones it reads itself, sends only the differences and reports whether a reboot is needed.
constexpr uint32_t kNdisParamsLogProgress = 1;
constexpr uint32_t kNdisParamsLogFailure = 4;
constexpr U32 kNdisParamsSupportedDeferredReset = 0x8;

}  // namespace

ErrorStatus TmNdisDeviceImp::GetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                              std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams,
                                              bool bGetCachedParams) {
  if (!IsTessalyType()) {
    LINENO_LOG.Print(kNdisParamsLogFailure,
                     "TmNdisDeviceImp::GetTslyNicParams()failed because m_AdaptEx is not Tessaly. It "
                     "is type %d\r\n",
                     static_cast<int>(m_AdaptEx.adap_info.nic_type));
    return eInvalidAdapterType;
  }
  // An empty cache always leads to a read. A filled one is used when it is not marked stale, or
  // when the caller accepts stale values through bGetCachedParams.
  if (!mAdvParams.empty() && (!mbRefreshCache || bGetCachedParams)) {
    LINENO_LOG.Print(kNdisParamsLogProgress,
                     "TmNdisDeviceImp::GetTslyNicParams(): cached parameters for hash = %u\r\n",
                     GetObjHandle());
    params = mAdvParams;
    VtEnumParams = mVtEnumAdvParams;
    return eOk;
  }
  LINENO_LOG.Print(kNdisParamsLogProgress,
                   "TmNdisDeviceImp::GetTslyNicParams(): reading parameters for hash = %u\r\n",
                   GetObjHandle());
  ErrorStatus status = TmKeptReads::GetAdvancedParams(muHdl, params, VtEnumParams);
  // On failure the cache and its stale flag stay as they were, so a later call tries the adapter
  // again or can still serve the old values on request.
  if (status != eOk) return status;
  mAdvParams = params;
  mVtEnumAdvParams = VtEnumParams;
  mbRefreshCache = false;
  return eOk;
}

// Checks the whole list, then writes the changed values one by one. There is no rollback: after a
// failure the parameters already written stay written.
ErrorStatus TmNdisDeviceImp::SetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                              bool bDeferReset, bool bIgnoreNonMatchingParams) {
  if (!IsTessalyType()) {
    LINENO_LOG.Print(kNdisParamsLogFailure,
                     "TmNdisDeviceImp::SetTslyNicParams()failed because m_AdaptEx is not Tessaly\r\n");
    return eFailed;
  }
  std::vector<ADVANCED_PARAM_INFO> current;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> currentEnums;
  ErrorStatus status = GetAdvancedParams(muHdl, current, currentEnums);
  if (status != eOk) return status;
  // Done before the first write, so a rejected list changes nothing on the adapter.
  if (!CheckParams(current, params, bIgnoreNonMatchingParams)) {
    LINENO_LOG.Print(kNdisParamsLogFailure, "TmNdisDeviceImp::SetTslyNicParams()CheckParams() failed.\r\n");
    return eInvalidParameter;
  }
  for (const ADVANCED_PARAM_INFO& np : params) {
    for (const ADVANCED_PARAM_INFO& cp : current) {
      if (cp.Name != np.Name) continue;
      TslyString newText = AdvancedParamValueText(np, np.IntBase);
      // Both texts use the new entry's IntBase, so a current entry that merely records another
      // base does not count as changed. Equal texts cause no write.
      TslyString curText = AdvancedParamValueText(cp, np.IntBase);
      if (newText == curText) continue;
      LINENO_LOG.Print(kNdisParamsLogProgress,
                       "TmNdisDeviceImp::SetTslyNicParams(): calling VtmapiSetTslyNicParam2 for "
                       "ParamName = %s, ParameValue = %s for hash = %u \r\n",
                       np.Name.GetString(), newText.GetString(), GetObjHandle());
      // Whatever the outcome, the cached values may no longer be the
      // adapter's: a partial failure must not leave old values on show.
      mbRefreshCache = true;
      U32 uRet = VtmapiSetTslyNicParam2(muHdl, np.Name, newText);
      // A reboot-required answer counts as a successful write and the loop goes on; any other
      // nonzero code ends the call with the remaining parameters unwritten.
      if (uRet != 0 && uRet != VTMAPI_REBOOT_REQUIRED) {
        LINENO_LOG.Print(kNdisParamsLogFailure,
                         "TmNdisDeviceImp::SetTslyNicParams(): VtmapiSetTslyNicParam2() failed with "
                         "error = %u\r\n",
                         uRet);
        return TmUtility::GetErrorStatusCode(uRet);
      }
      LINENO_LOG.Print(kNdisParamsLogProgress,
                       "TmNdisDeviceImp::SetTslyNicParams(): return code VtmapiSetTslyNicParam2 for "
                       "ParamName = %s, ParameValue = %s for hash = %u uRet = %d\r\n",
                       np.Name.GetString(), newText.GetString(), GetObjHandle(),
                       static_cast<int>(uRet));
    }
  }
  mbRefreshCache = true;
  // Only NIC type 101 has a maker record, so other types end with eOk. With SupportedFlags 0xC the
  // 0x8 bit is set and the caller gets eRebootNeeded, unless it asked to defer the reset.
  if (!bDeferReset && mpTslyAdapt != nullptr &&
      (mpTslyAdapt->SupportedFlags & kNdisParamsSupportedDeferredReset) != 0)
    return eRebootNeeded;
  return eOk;
}
