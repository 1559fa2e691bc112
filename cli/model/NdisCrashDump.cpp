// The iSCSI crash-dump setting of a NIC device. Only a Windows host keeps
// one, and the host API reaches it on neither road: the library answers
// "not supported" and the agent does not serve the two procedures. So a
// Windows boot device's read fails (13) and every change fails (141); any
// other host or device has no such setting (32).
#include "NdisImp.h"

#include "CliDebugLog.h"
#include "Utility.h"

namespace {

constexpr uint32_t kReadFailed = 13;
constexpr uint32_t kWriteFailed = 141;

}  // namespace

uint32_t NdisImp::SetiSCSIDump(uint32_t value) {
  ScopedLock lock(&mCS);
  if (GetCachedHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  if (m_crashDumpLoaded && value == m_crashDump) return kModelOk;
  m_crashDumpLoaded = false;
  TslyDebugPelorCli::Print(kCliLogDebug, "GAM_SetISCSICrashDump() call in NdisImp::SetiSCSIDump()failed return code = %lu\r\n",
                           static_cast<unsigned long>(GAM_STATUS_NOT_SUPPORTED));
  return kWriteFailed;
}

uint32_t NdisImp::GetiSCSIDump(uint32_t& value, bool& fixed) {
  ScopedLock lock(&mCS);
  if (GetCachedHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  uint32_t status = kModelNotOnThisOS;
  if (IsBootDevice()) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetISCSICrashDump() call in NdisImp::GetiSCSIDump()failed return code = %lu\r\n",
                             static_cast<unsigned long>(GAM_STATUS_NOT_SUPPORTED));
    status = kReadFailed;
  }
  value = m_crashDump;
  fixed = gUtil.GAMAPI_IsBootDev(m_FunctionRecord) && gUtil.GAMAPI_IsISCSIBootDevHBA(m_FunctionRecord);
  if (fixed) value = 1;
  return status;
}
