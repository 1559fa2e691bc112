// The entry frame of the device-access API.
#include "ApiFrame.h"

#include "ChipFamily.h"
#include "DriverSeam.h"
#include "SysfsReaders.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"
#include "VtmapiTslyTypes.h"

#include <net/if.h>
#include <sys/socket.h>

namespace vtdm {
namespace api {

namespace {

// Resolves a caller's adapter handle to the library's live record under the library lock, and
// holds the small state tests and code mappings used around that look-up. EnterFrame logs the
// entry and hands over to LookUpFrame, which tests initialisation, searches the named lists
// through Head, and leaves the lock before it logs or returns. The caller then works on the live
// record without the lock. DeviceIsUp writes its finding back into that record.
ADAPTER_INFO* Head(AdapterList list) {
  switch (list) {
    case AdapterList::kPhy: return tmapi.phy_list;
    case AdapterList::kVirtual: return tmapi.aux_list;
    case AdapterList::kIscsi: return tmapi.iscsi_list;
    case AdapterList::kFcoe: return tmapi.fcoe_list;
  }
  return nullptr;
}

}  // namespace

ADAPTER_INFO* LookUpFrame(const FrameText& text, uint32_t handle,
                          std::initializer_list<AdapterList> lists, ADAPTER_INFO* copy,
                          VTMAPI_STATUS* status) {
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(text.failLevel, "%s() return VTMAPI_VTMAPI_NOT_INITIALIZED%s", text.name, text.eol);
    *status = VTMAPI_VTMAPI_NOT_INITIALIZED;
    return nullptr;
  }
  ADAPTER_INFO* live = nullptr;
  // The caller's order is the search order, and the first list that knows the handle ends the
  // search.
  for (AdapterList list : lists) {
    live = FindAdapter(handle, Head(list), copy);
    if (live != nullptr) break;
  }
  lock.Leave();
  if (live == nullptr) {
    LogMsg(text.failLevel, "%s%s%s", text.name, text.notFound, text.eol);
    *status = VTMAPI_INVALID_HANDLE;
    return nullptr;
  }
  *status = VTMAPI_OK;
  return live;
}

ADAPTER_INFO* EnterFrame(const FrameText& text, uint32_t handle,
                         std::initializer_list<AdapterList> lists, ADAPTER_INFO* copy,
                         VTMAPI_STATUS* status) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()%s", text.name, text.eol);
  return LookUpFrame(text, handle, lists, copy, status);
}

bool IsStorageFunction(const ADAPTER_INFO* adapter) {
  return FamilyOf(adapter)->Serves(kFamilyStorageFunctions) &&
         (adapter->flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) != 0;
}

bool InterfaceIsUp(const char* ifname) {
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) return false;
  uint16_t flags = 0;
  // The flags are looked at only after the query succeeded, so a failed query counts as down.
  bool up = GetIfFlags(sock, ifname, &flags) == 0 && (flags & IFF_UP) != 0;
  return up;
}

// The power state is asked only when the interface is down. A down interface on a device in D0
// stores 0 in driver_loaded and still returns true.
bool DeviceIsUp(ADAPTER_INFO* adapter) {
  uint32_t up = InterfaceIsUp(adapter->service_name) ? 1 : 0;
  adapter->adapter.driver_loaded = up;
  return up != 0 || IsDeviceInD0State(adapter) != 0;
}

// Only exact speeds match: 25000 gives VT_SPEED_25G, 2500 gives VT_SPEED_UNKNOWN.
uint32_t LineSpeedCode(uint32_t mbps) {
  switch (mbps) {
    case 10: return VT_SPEED_10M;
    case 100: return VT_SPEED_100M;
    case 1000: return VT_SPEED_1G;
    case 10000: return VT_SPEED_10G;
    case 20000: return VT_SPEED_20G;
    case 25000: return VT_SPEED_25G;
    case 40000: return VT_SPEED_40G;
    case 50000: return VT_SPEED_50G;
    case 100000: return VT_SPEED_100G;
    default: return VT_SPEED_UNKNOWN;
  }
}

uint32_t K8YxxMediaType(uint32_t code) {
  switch (code) {
    case 1: case 2: case 5: case 6: return VT_MEDIA_FIBER;
    case 3: return VT_MEDIA_DA;
    case 4: return VT_MEDIA_UTP;
    case 240: return 10;  // KR
    default: return VT_MEDIA_NONE;
  }
}

}  // namespace api
}  // namespace vtdm
