// An iSCSI device's ping test: one diagnostic request to the host with the
// address and the iface file to ping through.
#include "StorageImp.h"

#include <cstring>

#include "CliDebugLog.h"
#include "Utility.h"

namespace {

constexpr uint32_t kAddressUnconverted = 32;
constexpr uint32_t kPingFailed = 34;
constexpr uint32_t kAddressInvalid = 238;

}  // namespace

uint32_t iSCSIImp::RunIscsiPingTest(const char* address, const char* ifaceFile, uint32_t& testStatus) {
  ScopedLock lock(&mCS);
  testStatus = 0;
  uint8_t v6[16] = {};
  const bool ipv6 = gUtil.IsValidIPv6Address(address, v6);
  if (!ipv6 && !gUtil.IsValidIPv4Address(address)) return kAddressInvalid;
  GAM_DiagParams request;
  memset(&request, 0, sizeof request);
  request.Version = 2;
  request.DiagType = VtDM_kTestPing;
  if (ipv6) {
    memcpy(request.IPAddress.addr, v6, sizeof v6);
    request.IPAddress.sin_family = kModelFamilyIPv6;
    request.IPAddress.Padding[0] = 1;
  } else {
    uint32_t v4 = 0;
    if (!gUtil.ParseIPv4Address(address, &v4)) return kAddressUnconverted;
    memcpy(request.IPAddress.addr, &v4, sizeof v4);
    request.IPAddress.sin_family = kModelFamilyIPv4;
  }
  // The file name is cut to leave the field terminated.
  if (ifaceFile != nullptr)
    strncpy(reinterpret_cast<char*>(request.iFaceFileName), ifaceFile, sizeof request.iFaceFileName - 1);
  uint64_t count = 1;
  GAM_DiagParams* requests[] = {&request};
  const GAM_STATUS rc = GAM_RuniSCSIDiagnostic(GetHandle(), &count, requests);
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_RuniSCSIDiagnostic failed with status %d\r\n", static_cast<int>(rc));
    return kPingFailed;
  }
  return kModelOk;
}
