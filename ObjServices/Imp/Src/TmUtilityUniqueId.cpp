// TmUtility: the unique id of a PCI function, "bus:device:function:ifname".
// The PCI domain is not part of it.
#include "TmUtility.h"
#include "TmKeptReads.h"
#include "TmUtilityLog.h"

#include "VtmapiApi.h"
#include "VtmapiService.h"

#include <cstring>

using tmutil::kLogFailure;

ErrorStatus TmUtility::GetUniqueID(U32 uHdl, TslyString& uId) {
  Vt_ADAPTER_INFO_EX info;
  memset(&info, 0, sizeof info);
  // Has to follow the memset, which would wipe it, and precede the call that receives the
  // structure.
  info.version = 16;
  U32 rc = TmKeptReads::GetPhyNic(uHdl, &info);
  if (rc != 0) {
    TMUTIL_LOG.Print(kLogFailure, "VtmapiGetPhyNic() call in TmUtility::GetUniqueID() failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
    return GetErrorStatusCode(rc);
  }
  // The other overload adds the interface name and builds the text, so both give the same id for
  // the same adapter record.
  return GetUniqueID(info, uId);
}

// Produces a text such as "3:0:1:eth0", with the numbers in decimal. uId is written only when the
// service name was obtained; otherwise the translated status is returned.
ErrorStatus TmUtility::GetUniqueID(Vt_ADAPTER_INFO_EX const& adaptEx, TslyString& uId) {
  char name[520];
  memset(name, 0, sizeof name);
  U32 rc = VtmapiGetServiceName(adaptEx.adap_info.handle, name, sizeof name);
  if (rc != 0) {
    TMUTIL_LOG.Print(kLogFailure, "VtmapiGetServiceName() call in TmUtility::GetUniqueID failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
    return GetErrorStatusCode(rc);
  }
  // Guarantees an end for the %s below even if the call filled the whole buffer.
  name[sizeof name - 1] = '\0';
  uId.Format("%lu:%lu:%lu:%s", static_cast<unsigned long>(adaptEx.bus_no), static_cast<unsigned long>(adaptEx.device_no),
             static_cast<unsigned long>(adaptEx.function_no), name);
  return eOk;
}
