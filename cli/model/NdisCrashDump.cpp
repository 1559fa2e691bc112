// The iSCSI crash-dump setting of a NIC device, which only a Windows host
// keeps: asked of the host for a boot device and kept until the next change,
// handed out as fixed (1) for a device that boots from an iSCSI HBA. The
// setting is the host's, so the host API names the host, not the device.
#include "NdisImp.h"

#include "CliDebugLog.h"
#include "Function.h"
#include "Utility.h"

namespace {

constexpr uint32_t kReadFailed = 13;
constexpr uint32_t kWriteFailed = 141;
// The host's answer when the setting is not available.
constexpr int32_t kCrashDumpUnavailable = 2;

}  // namespace

uint32_t NdisImp::SetiSCSIDump(uint32_t value) {
  ScopedLock lock(&mCS);
  if (GetCachedHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  if (m_crashDumpLoaded && value == m_crashDump) return kModelOk;
  const GAM_STATUS rc = GAM_SetISCSICrashDump(HostHandle(), static_cast<int32_t>(value));
  m_crashDumpLoaded = false;
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_SetISCSICrashDump() call in NdisImp::SetiSCSIDump()failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return kWriteFailed;
  }
  m_crashDump = value;
  return kModelOk;
}

uint32_t NdisImp::GetiSCSIDump(uint32_t& value, bool& fixed) {
  ScopedLock lock(&mCS);
  if (GetCachedHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  uint32_t status = kModelOk;
  bool unavailable = false;
  if (IsBootDevice()) {
    if (!m_crashDumpLoaded) {
      int32_t read = static_cast<int32_t>(m_crashDump);
      const GAM_STATUS rc = GAM_GetISCSICrashDump(HostHandle(), &read);
      if (rc != 0) {
        TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetISCSICrashDump() call in NdisImp::GetiSCSIDump()failed return code = %lu\r\n",
                                 static_cast<unsigned long>(static_cast<uint32_t>(rc)));
        status = kReadFailed;
      } else {
        m_crashDump = static_cast<uint32_t>(read);
        m_crashDumpLoaded = true;
      }
    }
    value = m_crashDump;
    if (m_crashDump == static_cast<uint32_t>(kCrashDumpUnavailable)) {
      value = 0;
      unavailable = true;
    }
  } else {
    status = kModelNotOnThisOS;
  }
  auto* function = dynamic_cast<Function*>(GetParent());
  FUNCTION_INFO info;
  const uint32_t read = function == nullptr ? kModelNoImp : function->GetFunctionInfo(info);
  if (read != kModelOk) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GetFunctionInfo() call in NdisImp::GetiSCSIDump()failed return code = %lu\r\n",
                             static_cast<unsigned long>(read));
    if (status == kModelOk) status = read;
  } else {
    fixed = gUtil.IsBootDev(info) && gUtil.IsISCSIBootDevHBA(info);
    if (fixed) value = 1;
  }
  if (unavailable) fixed = true;
  return status;
}

uint32_t NdisImp::SetTOE(bool enable) {
  const GAM_STATUS rc = GAM_SetTOE(GetHandle(), enable ? 1 : 0, 1);
  if (rc == 0) return kModelOk;
  TslyDebugPelorCli::Print(kCliLogDebug, "GAM_SetTOE() call in NdisImp::SetTOE()failed return code = %lu\r\n",
                           static_cast<unsigned long>(static_cast<uint32_t>(rc)));
  return kModelHostCallFailed;
}
