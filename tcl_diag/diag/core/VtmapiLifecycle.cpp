// Start, refresh and stop of the device-access library.
#include "Vtmapi.h"

#include "AdapterInfo.h"
#include "DiscoveryCache.h"
#include "DriverBatch.h"
#include "IfiInfo.h"
#include "PciDev.h"
#include "ProgramRunner.h"
#include "UpperServices.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstdlib>
#include <sys/ipc.h>
#include <unistd.h>

namespace {

pid_t g_lockOwner = 0;

// A process that ends without VtmapiUninitialize removes its lock set; a
// child that inherited the id leaves its parent's set alone.
void RemoveLockAtExit() {
  if (tmapi.lock_id != -1 && g_lockOwner == getpid()) LockRemove(tmapi.lock_id);
}

void EmptyAdapterLists() {
  tmapi.phy_list = tmapi.phy_list_tail = nullptr;
  tmapi.aux_list = tmapi.aux_list_tail = nullptr;
  tmapi.iscsi_list = tmapi.iscsi_list_tail = nullptr;
  tmapi.fcoe_list = tmapi.fcoe_list_tail = nullptr;
}

void FreeAdapterLists() {
  FreeAdapterList(tmapi.phy_list);
  FreeAdapterList(tmapi.aux_list);
  FreeAdapterList(tmapi.iscsi_list);
  FreeAdapterList(tmapi.fcoe_list);
  EmptyAdapterLists();
}

// Builds the lists again from the platform (under the library lock); the
// objects found again keep their handles.
VTMAPI_STATUS RebuildLists() {
  // Detach what the last build made; the new build starts from nothing.
  LIST* old_pci = tmapi.pci_dev_list;
  ifi_info* old_ifi = tmapi.ifi_list;
  uint8_t* old_ibft = tmapi.ibft_loc;
  ADAPTER_INFO* old_phy = tmapi.phy_list;
  ADAPTER_INFO* old_aux = tmapi.aux_list;
  ADAPTER_INFO* old_iscsi = tmapi.iscsi_list;
  ADAPTER_INFO* old_fcoe = tmapi.fcoe_list;
  tmapi.pci_dev_list = nullptr;
  tmapi.ifi_list = nullptr;
  tmapi.ibft_loc = nullptr;
  EmptyAdapterLists();

  VTMAPI_STATUS status = InitInternalData();
  if (status == VTMAPI_OK) ReAssignHandle(old_phy, old_aux, old_iscsi, old_fcoe);

  if (old_pci != nullptr) FreePciDevList(old_pci);
  FreeIfiInfo(old_ifi);
  free(old_ibft);
  FreeAdapterList(old_phy);
  FreeAdapterList(old_aux);
  FreeAdapterList(old_iscsi);
  FreeAdapterList(old_fcoe);
  return status;
}

}  // namespace

VTMAPI_STATUS VtmapiIsInitialized(void) {
  return tmapi.refcnt > 0 ? VTMAPI_OK : VTMAPI_VTMAPI_NOT_INITIALIZED;
}

VTMAPI_STATUS VtmapiGetVersion(uint32_t* major, uint32_t* minor, uint32_t* build) {
  if (major != nullptr) *major = VTMAPI_MAJOR_VERSION;
  if (minor != nullptr) *minor = VTMAPI_MINOR_VERSION;
  if (build != nullptr) *build = vtmapi_build_version;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetVersion(): MajorVersion(%lu), MinorVersion(%lu), BuildVersion(%lu)\r\n",
         static_cast<unsigned long>(VTMAPI_MAJOR_VERSION), static_cast<unsigned long>(VTMAPI_MINOR_VERSION),
         static_cast<unsigned long>(vtmapi_build_version));
  return VTMAPI_OK;
}

VTMAPI_STATUS StartCore() {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiInitializeEx()");
  if (tmapi.lock_id == -1) {
    RemoveDeadLockSets();
    tmapi.lock_id = LockCreate(IPC_PRIVATE, IPC_EXCL);
    if (tmapi.lock_id == -1) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitializeEx() LockCreate() failed!");
      return VTMAPI_CREATELOCK_FAILED;
    }
    static bool atExitSet = atexit(RemoveLockAtExit) == 0;
    (void)atExitSet;
    g_lockOwner = getpid();
  }
  LibraryLock lock(tmapi.lock_id);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiInitializeEx(): refcnt(%lu)", static_cast<unsigned long>(tmapi.refcnt));
  const char* closing;
  if (tmapi.refcnt > 0) {
    tmapi.refcnt++;
    closing = "VtmapiInitializeEx(): VTMAPI.had initialized already";
  } else {
    InitializeParams();
    InitializeLogFile();
    VTMAPI_STATUS status = InitInternalData();
    if (status != VTMAPI_OK) {
      lock.Leave();
      LogMsg(VTMAPI_LOG_INFO, "VtmapiInitializeEx(): initialize failed(%lu)", static_cast<unsigned long>(status));
      return status;
    }
    tmapi.refcnt = 1;
    // A parameter set again changes what the devices report: the lists are
    // built once more, so that the start's lists are the devices' as they
    // now are. Nothing set, nothing changed: the lists stand.
    auto restore = Upper().restore_adv_params;
    if (restore != nullptr && restore() > 0 && (status = RebuildLists()) != VTMAPI_OK) {
      tmapi.refcnt = 0;
      FreeInternalData();
      lock.Leave();
      LogMsg(VTMAPI_LOG_INFO, "VtmapiInitializeEx(): initialize failed(%lu)", static_cast<unsigned long>(status));
      return status;
    }
    closing = "VtmapiInitializeEx() return VTMAPI_OK";
  }
  lock.Leave();
  LogMsg(VTMAPI_LOG_INFO, "%s", closing);
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiUninitialize(void) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiUninitialize()");
  if (tmapi.lock_id == -1) {  // never started: nothing to lock or free
    LogMsg(VTMAPI_LOG_INFO, "VtmapiUninitialize(): VTMAPI.had already uninitialized");
    return VTMAPI_OK;
  }
  LibraryLock lock(tmapi.lock_id);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiUninitialize(): refcnt(%lu)", static_cast<unsigned long>(tmapi.refcnt));
  if (tmapi.refcnt == 0) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiUninitialize(): VTMAPI.had already uninitialized");
    return VTMAPI_OK;
  }
  if (tmapi.refcnt-- > 1) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiUninitialize(): reference count is not 0");
    return VTMAPI_OK;
  }
  FreeInternalData();
  tmapi.refcnt = 0;
  lock.Leave();
  LogMsg(VTMAPI_LOG_INFO, "VtmapiUninitialize() return VTMAPI_OK");
  UnInitializeParams();
  UnInitializeLogFile();
  LockRemove(tmapi.lock_id);
  tmapi.lock_id = -1;
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiRefreshData(void) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiRefreshData()");
  if (tmapi.lock_id == -1) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiRefreshData() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiRefreshData() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  VTMAPI_STATUS status = RebuildLists();
  lock.Leave();

  if (status != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiRefreshData(): initialize failed(%lu)", static_cast<unsigned long>(status));
    return status;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiRefreshData() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS InitInternalData(void) {
  LogMsg(VTMAPI_LOG_INFO, "Enter InitInternalData()");
  LogMsg(VTMAPI_LOG_INFO, "vtmapi version [%d.%d.%d]\n", static_cast<int>(VTMAPI_MAJOR_VERSION),
         static_cast<int>(VTMAPI_MINOR_VERSION), static_cast<int>(vtmapi_build_version));
  tmapi.handle_count = 1;
  EmptyAdapterLists();
  // What a program answers once in this discovery (a LUN's inquiry, the
  // kernel's names) stands until the next one; the C API's start-up and
  // refresh begin their operation themselves (a start-up refreshes inside).
  vtdm::KeepAnswers();
  // Host-wide tables are read once for the whole discovery, and the
  // driver's requests of the discovery make one batch.
  VTMAPI_STATUS status;
  {
    vtdisc::DiscoveryScope scope;
    vtdm::DriverBatch batch;
    status = ReadConfigLinux();
  }
  if (status != VTMAPI_OK) {
    FreeAdapterLists();
    LogMsg(VTMAPI_LOG_DEBUG, "InitInternalData(): read configuration failed(%lu)", static_cast<unsigned long>(status));
    return status;
  }
  LogMsg(VTMAPI_LOG_INFO, "InitInternalData() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS FreeInternalData(void) {
  if (tmapi.pci_dev_list != nullptr) FreePciDevList(tmapi.pci_dev_list);
  tmapi.pci_dev_list = nullptr;
  FreeIfiInfo(tmapi.ifi_list);
  tmapi.ifi_list = nullptr;
  FreeAdapterLists();
  if (tmapi.ibft_loc != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "FreeInternalData: free buffer at %p.\n", static_cast<void*>(tmapi.ibft_loc));
    free(tmapi.ibft_loc);
    tmapi.ibft_loc = nullptr;
  }
  tmapi.handle_count = 0;
  vtdm::EndKeptAnswers();
  return VTMAPI_OK;
}
