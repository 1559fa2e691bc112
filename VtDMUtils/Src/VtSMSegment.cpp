// Mapping, creating and removing the segment, and its semaphore.
#include "CoreLog.h"
#include "SysRoot.h"
#include "TslyDebug.h"
#include "VtSMInternal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

void* shMem = nullptr;
semaphore_t* gSemap = nullptr;
VtDM_UINT64 gMaxSeqNums = 0;
VtDM_UINT64 gMaxClients = 0;
VtDM_UINT64 gMaxEventsPerClient = 0;

namespace {
const char kSegmentBaseName[] = "/VtDM_SM_MapFile";
const char kSemaphoreFile[] = "/tmp/VtDM_SM_MUTEX";

// The names this process actually used, so that the last client removes what
// it opened even if the root was re-read in between.
std::string g_semaphorePath;
std::string g_segmentName;
int g_segmentFd = -1;

void ReleaseMapping() {
  if (shMem != nullptr) munmap(shMem, kVtSMSegmentSize);
  if (g_segmentFd >= 0) close(g_segmentFd);
  shMem = nullptr;
  g_segmentFd = -1;
}

VtDM_Status MapFailed() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "getClientIndexes: Out.\n");
  return VtDM_eMmapFailed;
}
}  // namespace

std::string VtSMSemaphorePath() { return vtdm::RootPath(kSemaphoreFile); }

std::string VtSMSegmentName() { return vtdm::IpcName(kSegmentBaseName); }

VtMutexHelper::VtMutexHelper() : VtMutexHelper(kVtSMLockTimeoutMs) {}

VtMutexHelper::VtMutexHelper(VtDM_UINT32 timeoutMs) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtMutexHelper: semaphore_wait(), fd: %d\n",
                   gSemap != nullptr ? gSemap->fd : -1);
  if (gSemap != nullptr && semaphore_lock(gSemap, timeoutMs) == 0)
    m_bIsBlocked = 1;
  else
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtMutexHelper: semaphore_wait gSemap FAILED .\n");
}

VtMutexHelper::~VtMutexHelper() {
  if (m_bIsBlocked && semaphore_unlock(gSemap) != 0)
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtMutexHelper: semaphore_post gSemap FAILED .\n");
}

int initSharedMemMutex() {
  if (gSemap != nullptr) return 0;
  std::string path = VtSMSemaphorePath();
  gSemap = semaphore_create(path.c_str());
  if (gSemap == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "initSharedMemMutex(): CreateMutex gSemap failed\n");
    CoreLogMessage(CORE_MSG_ERROR, "VtDMAPI_SM: semaphore file %s cannot be used: %s\n",
                   path.c_str(), strerror(errno));
    return 1;
  }
  g_semaphorePath = path;
  return 0;
}

namespace {
// An existing segment is used only when this user owns it, no one else may
// write it and it has the segment's size (or is still empty: its creator died
// before laying it out, and this process lays it out under the lock). Anything
// else could be zeroed or forged by its owner.
bool UsableSegment(int fd, const std::string& name, bool* empty) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  *empty = st.st_size == 0;
  if (st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
      (*empty || st.st_size == static_cast<off_t>(kVtSMSegmentSize)))
    return true;
  CoreLogMessage(CORE_MSG_ERROR,
                 "VtDMAPI_SM: shared memory object %s is not a private segment of this user: "
                 "not used\n",
                 name.c_str());
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "dllInitSharedMemory: %s refused (owner %u, mode %o)\n",
                   name.c_str(), static_cast<unsigned>(st.st_uid),
                   static_cast<unsigned>(st.st_mode & 07777));
  return false;
}
}  // namespace

VtDM_Status dllInitSharedMemory() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllInitSharedMemory: In.\n");
  // The creator lays the segment out under the lock, so a process that
  // opens it at the same moment never reads half-written section headers.
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return MapFailed();
  ReleaseMapping();
  std::string name = VtSMSegmentName();
  bool created = true;
  int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = shm_open(name.c_str(), O_RDWR | O_NOFOLLOW, 0600);
  }
  if (fd < 0) {
    CoreLogMessage(CORE_MSG_DEBUG, "VtDMAPI_SM: Vt_getClientIndex Could not create shm object: %s\n",
                   strerror(errno));
    return MapFailed();
  }
  if (!created) {
    bool empty = false;
    if (!UsableSegment(fd, name, &empty)) {
      close(fd);
      return MapFailed();
    }
    created = empty;
  }
  if (created && ftruncate(fd, kVtSMSegmentSize) != 0) {
    CoreLogMessage(CORE_MSG_DEBUG, "VtDMAPI_SM: Vt_getClientIndex mmap error: %s\n", strerror(errno));
    close(fd);
    shm_unlink(name.c_str());
    return MapFailed();
  }
  void* p = mmap(nullptr, kVtSMSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    CoreLogMessage(CORE_MSG_DEBUG, "VtDMAPI_SM: Vt_getClientIndex mmap error: %s\n",
                   strerror(errno));
    close(fd);
    if (created) shm_unlink(name.c_str());  // never leave an object without a layout
    return MapFailed();
  }
  shMem = p;
  g_segmentFd = fd;
  g_segmentName = name;
  if (created) VtSMLayoutSegment(shMem);
  initializeGlobals();
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllInitSharedMemory: Out.\n");
  return VtDM_eOk;
}

VtDM_Status dllUnmapSharedMemory() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllUnmapSharedMemory: In.\n");
  if (Vt_hasClient() == VtDM_eClientNotFound) {
    if (shm_unlink(g_segmentName.c_str()) != 0)
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                       "dllUnmapSharedMemory: Unable to unlink the shared memory file: %s\n",
                       strerror(errno));
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Closing semaphore\n");
    if (gSemap != nullptr && semaphore_close(gSemap, g_semaphorePath.c_str()) != 0)
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "semaphore_close: Unable to close semaphore\n");
    // A later start-up in this process creates or opens the semaphore anew.
    gSemap = nullptr;
  } else {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Clients still exist\n");
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllUnmapSharedMemory: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_addHeader(Vt_HEADER_DATA header) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addHeader: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_SM_ENTRY* section = nullptr;
  VtDM_Status rc = VtSMFindSection(VtDM_HEADER_ENTRY, &section);
  if (rc == VtDM_eNullPointer) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addHeader: pEntry is NULL\n");
    return rc;
  }
  if (rc != VtDM_eOk) return rc;
  Vt_HEADER_DATA* data = VtSMRecords<Vt_HEADER_DATA>(section);
  if (data->isValid == 0) {
    *data = header;
    data->version = 1;
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addHeader: Out.\n");
  return VtDM_eOk;
}
