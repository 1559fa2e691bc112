// Diagnostics mode of an adapter: the checks that gate every diagnostics
// operation and the per-adapter semaphore that makes the mode exclusive
// across the processes of the host.
#include "VtmapiLock.h"

#include "ChipFamily.h"
#include "DriverSeam.h"
#include "FirstGenDrvInfo.h"
#include "NvramOperation.h"
#include "OsUtil.h"
#include "SysRoot.h"
#include "TslyList.h"
#include "Vtmapi.h"
#include "VtmapiLog.h"
#include "VendorIds.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <strings.h>
#include <sys/ipc.h>
#include <sys/socket.h>

namespace {

constexpr size_t kOemKeyBufferSize = 260;
constexpr uint32_t kDrvInfoBlockSize = 92;

// Creates (or opens) the set of the key and takes the adapter without waiting.
// The set id, or -1 when it could not be made; *taken tells whether it was taken.
int CreateAndTake(key_t key, bool* taken) {
  *taken = false;
  int sem = SemCreate(key, 1);
  if (sem == -1) return -1;
  *taken = SemWait(sem, IPC_NOWAIT) != 0;
  return sem;
}

// Ports of some OEM adapters share one MAC: more than one phy_list record on
// the same domain and bus with this permanent MAC.
int CountSameMac(const ADAPTER_INFO* adapter) {
  int count = 0;
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    if (a->domain_no == adapter->domain_no && a->bus_no == adapter->bus_no &&
        strcmp(a->adapter.permanent_mac_addr, adapter->adapter.permanent_mac_addr) == 0)
      count++;
  }
  return count;
}

}  // namespace

VTMAPI_STATUS CanDoDiag(uint32_t handle, uint32_t* in_diag, ADAPTER_INFO* dest) {
  LogMsg(VTMAPI_LOG_INFO, "Enter CanDoDiag()");
  if (in_diag != nullptr) *in_diag = 0;
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "CanDoDiag() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO* live = FindAdapter(handle, tmapi.phy_list, dest);
  if (live == nullptr) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "CanDoDiag(): invalid adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  if (in_diag != nullptr && live->diag_sem != -1) *in_diag = 1;
  lock.Leave();
  LogMsg(VTMAPI_LOG_INFO, "CanDoDiag() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS ValidateDiag(uint32_t handle, ADAPTER_INFO* dest) {
  uint32_t in_diag = 0;
  VTMAPI_STATUS status = CanDoDiag(handle, &in_diag, dest);
  if (status != VTMAPI_OK) return status;
  if (!in_diag) return VTMAPI_NO_DIAG_ACCESS_RIGHT;
  if (dest->vendor_id == vtdm::kVendorVeltrin || dest->vendor_id == vtdm::kVendorPartnerA) {
    if (IsNicSupported(dest)) return VTMAPI_OK;
    LogMsg(VTMAPI_LOG_DEBUG, "ValidateDiag() return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  return VTMAPI_NOT_SUPPORTED_NIC;
}

VTMAPI_STATUS InitDiag(ADAPTER_INFO* adapter) {
  // Key of the adapter's set.
  key_t key;
  const bool ethtool = CanDoEthtool(adapter) != 0;
  if (ethtool) {
    key = vtdm::IpcKey(static_cast<key_t>(
        md_32(adapter->adapter.permanent_mac_addr, sizeof adapter->adapter.permanent_mac_addr)));
  } else {
    if (!FamilyOf(adapter)->Serves(kFamilyChipRegisterAccess)) {
      LogMsg(VTMAPI_LOG_DEBUG, "InitDiag() return VTMAPI_NOT_SUPPORTED_NIC");
      return VTMAPI_NOT_SUPPORTED_NIC;
    }
    if (strcasecmp(adapter->driver_name, "tqmk377") != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "InitDiag() return VTMAPI_NOT_SUPPORTED_DRV");
      return VTMAPI_NOT_SUPPORTED_DRV;
    }
    std::string info = vtdm::RootPath(std::string("/proc/net/nicinfo/") + adapter->service_name + ".info");
    key_t file_key = ftok(info.c_str(), adapter->service_name[3]);
    if (file_key == static_cast<key_t>(-1)) {
      LogMsg(VTMAPI_LOG_DEBUG, "InitDiag() ftok() failed(%s)", strerror(errno));
      return VTMAPI_LOCK_NIC_FAILED;
    }
    key = vtdm::IpcKey(file_key);
  }

  bool taken = false;
  int sem = CreateAndTake(key, &taken);
  if (sem == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "InitDiag() SemCreate() failed");
    return VTMAPI_LOCK_NIC_FAILED;
  }
  if (!taken) {
    SemClose(sem);
    LogMsg(VTMAPI_LOG_DEBUG, "InitDiag() SemWait() failed");
    LogMsg(VTMAPI_LOG_DEBUG, "OEM ID [0x%X]\n", adapter->subsystem_vendor_id);
    if ((adapter->subsystem_vendor_id != vtdm::kVendorPartnerB &&
         adapter->subsystem_vendor_id != vtdm::kVendorPartnerC) ||
        !FamilyOf(adapter)->Serves(kFamilyMultiFunction))
      return VTMAPI_LOCK_NIC_FAILED;
    LogMsg(VTMAPI_LOG_DEBUG, "Entering OEM dupl MAC scenario");
    int count = CountSameMac(adapter);
    LogMsg(VTMAPI_LOG_DEBUG, "OEM dupl MAC count %d", count);
    if (count <= 1) {
      LogMsg(VTMAPI_LOG_DEBUG, "OEM duplicate MAC Not found");
      return VTMAPI_LOCK_NIC_FAILED;
    }
    // The ports share a MAC: each port gets its own set, keyed by its name.
    LogMsg(VTMAPI_LOG_DEBUG, "OEM duplicate MAC Found");
    char name[kOemKeyBufferSize] = {};
    size_t len = strnlen(adapter->service_name, sizeof name - 1);
    memcpy(name, adapter->service_name, len);
    key = vtdm::IpcKey(static_cast<key_t>(md_32(name, sizeof name)));
    LogMsg(VTMAPI_LOG_DEBUG, "InitDiag() SemWait() failed OEM failover mechanism\n");
    LogMsg(VTMAPI_LOG_DEBUG, "OEM buffer [%s] key [%d] name [%s]\n", name, static_cast<int>(key),
           adapter->service_name);
    sem = CreateAndTake(key, &taken);
    if (sem == -1) {
      LogMsg(VTMAPI_LOG_DEBUG, "OEM InitDiag() SemCreate() failed");
      return VTMAPI_LOCK_NIC_FAILED;
    }
    if (!taken) {
      SemClose(sem);
      LogMsg(VTMAPI_LOG_DEBUG, "OEM InitDiag() SemWait() failed");
      return VTMAPI_LOCK_NIC_FAILED;
    }
  }

  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    SemSignal(sem);
    SemClose(sem);
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "InitDiag: GetDrvInfoFromFile = 0x%x, mutex = 0x%x\n", ethtool ? 0u : 1u,
         static_cast<unsigned>(sem));
  if (!ethtool) {
    unsigned char block[kDrvInfoBlockSize];
    if (!GetDrvInfo(adapter, block, sizeof block)) {
      LogMsg(VTMAPI_LOG_DIAG_ERROR, "InitDiag() GetDrvInfo() failed");
      sockGuard.Reset();
      SemSignal(sem);
      SemClose(sem);
      return VTMAPI_DRIVER_COMMUNICATE_ERROR;
    }
  }
  adapter->diag_fd = sockGuard.Release();
  adapter->diag_sem = sem;
  vtdm::AdapterRecordsChanged();
  LogMsg(VTMAPI_LOG_INFO, "InitDiag() return VTMAPI_OK (%s)\r\n", adapter->adapter.title);
  return VTMAPI_OK;
}

VTMAPI_STATUS UnInitDiag(ADAPTER_INFO* adapter) {
  if (adapter->diag_sem != -1) {
    LogMsg(VTMAPI_LOG_INFO, "UnInitDiag(): call SemClose(), hMutex = 0x%x", static_cast<unsigned>(adapter->diag_sem));
    // Give the adapter back before closing: a set that another process still
    // has open is not removed, and must not stay taken until this process ends.
    SemSignal(adapter->diag_sem);
    SemClose(adapter->diag_sem);
    adapter->diag_sem = -1;
    vtdm::AdapterRecordsChanged();
  }
  if (adapter->diag_fd != -1) {
    vtdm::GetDriver().Close(adapter->diag_fd);
    adapter->diag_fd = -1;
  }
  LogMsg(VTMAPI_LOG_INFO, "UnInitDiag() return VTMAPI_OK (%s)\r\n", adapter->adapter.title);
  return VTMAPI_OK;
}
