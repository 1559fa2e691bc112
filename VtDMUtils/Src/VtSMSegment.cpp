// Mapping, creating and removing the segment, and its semaphore.
#include "CoreLog.h"
#include "SysRoot.h"
#include "TslyDebug.h"
#include "VtSMInternal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <sys/file.h>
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
bool IsRoot() { return geteuid() == 0; }

// An existing segment is used only when this user owns it, no one else may
// write it and it has the segment's size (or is still empty: its creator died
// before sizing it). Anything else could be zeroed or forged by its owner.
bool UsableSegment(int fd, const std::string& name) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
      (st.st_size == 0 || st.st_size == static_cast<off_t>(kVtSMSegmentSize)))
    return true;
  if (!IsRoot())
    CoreLogMessage(CORE_MSG_ERROR,
                   "VtDMAPI_SM: shared memory object %s is not a private segment of this user: "
                   "not used\n",
                   name.c_str());
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "dllInitSharedMemory: %s refused (owner %u, mode %o)\n",
                   name.c_str(), static_cast<unsigned>(st.st_uid),
                   static_cast<unsigned>(st.st_mode & 07777));
  return false;
}

// Opens the segment's object, creating it when missing: *created tells that
// this process made it. An object that is not this user's private segment is
// refused, except by root, which removes it (saying so on standard error) and
// creates its own exclusively: another user who makes the name first would
// otherwise stop every start of root's processes. -1 on failure.
int OpenSegment(const std::string& name, bool* created) {
  *created = true;
  int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW, 0600);
  if (fd >= 0 || errno != EEXIST) return fd;
  *created = false;
  fd = shm_open(name.c_str(), O_RDWR | O_NOFOLLOW, 0600);
  if (fd >= 0 && UsableSegment(fd, name)) return fd;
  if (!IsRoot()) {
    if (fd >= 0) close(fd);
    errno = EPERM;
    return -1;
  }
  struct stat st = {};
  if (fd >= 0) {
    fstat(fd, &st);
    close(fd);
  }
  if (shm_unlink(name.c_str()) != 0) return -1;
  fprintf(stderr,
          "shared memory object %s was not a private segment of this user (owner %u): removed, a "
          "new one is made\n",
          name.c_str(), static_cast<unsigned>(st.st_uid));
  *created = true;
  return shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW, 0600);
}

// Maps the segment under the semaphore's lock. A segment without the mark of
// a complete layout (its creator ended while laying it out) is taken as empty
// and laid out again: no process uses a segment before the mark is there.
VtDM_Status MapUnderLock() {
  ReleaseMapping();
  std::string name = VtSMSegmentName();
  bool created = false;
  int fd = OpenSegment(name, &created);
  if (fd < 0) {
    CoreLogMessage(CORE_MSG_DEBUG, "VtDMAPI_SM: Vt_getClientIndex Could not create shm object: %s\n",
                   strerror(errno));
    return MapFailed();
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(kVtSMSegmentSize)) {
    created = true;
    if (ftruncate(fd, kVtSMSegmentSize) != 0) {
      CoreLogMessage(CORE_MSG_DEBUG, "VtDMAPI_SM: Vt_getClientIndex mmap error: %s\n", strerror(errno));
      close(fd);
      return MapFailed();
    }
  }
  // A segment this process made is laid out at once, every record of it
  // written: its pages are made in one call instead of one fault each.
  void* p = mmap(nullptr, kVtSMSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED | (created ? MAP_POPULATE : 0),
                 fd, 0);
  if (p == MAP_FAILED) {
    CoreLogMessage(CORE_MSG_DEBUG, "VtDMAPI_SM: Vt_getClientIndex mmap error: %s\n",
                   strerror(errno));
    close(fd);
    return MapFailed();
  }
  if (!created && !VtSMLayoutComplete(p)) {
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "dllInitSharedMemory: %s was left unfinished: laid out anew\n",
                     name.c_str());
    // Emptied by cutting it to nothing and sizing it again: it reads as zeros.
    munmap(p, kVtSMSegmentSize);
    p = MAP_FAILED;
    if (ftruncate(fd, 0) == 0 && ftruncate(fd, kVtSMSegmentSize) == 0)
      p = mmap(nullptr, kVtSMSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) {
      close(fd);
      return MapFailed();
    }
    created = true;
  }
  // Every process that uses the segment holds a shared lock on it until it
  // leaves (the kernel drops it when the process ends however it ends): the
  // last one to leave is the one that can take it exclusively.
  flock(fd, LOCK_SH | LOCK_NB);
  shMem = p;
  g_segmentFd = fd;
  g_segmentName = name;
  if (created) VtSMLayoutSegment(shMem);
  initializeGlobals();
  return VtDM_eOk;
}
}  // namespace

VtDM_Status dllInitSharedMemory() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllInitSharedMemory: In.\n");
  // The segment is opened and, when new, laid out under the lock, so a
  // process that opens it at the same moment never reads half-written
  // section headers. The lock must still be the one every other process
  // finds under the name: the last user of the segment removes both while
  // holding it, and a process that waited for it then starts over.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (gSemap == nullptr && initSharedMemMutex() != 0) return MapFailed();
    {
      VtMutexHelper lock;
      if (!lock.VtIsBlocked()) return MapFailed();
      if (semaphore_is_current(gSemap, g_semaphorePath.c_str())) {
        VtDM_Status rc = MapUnderLock();
        if (rc == VtDM_eOk) LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllInitSharedMemory: Out.\n");
        return rc;
      }
    }
    semaphore_close(gSemap, nullptr);
    gSemap = nullptr;
  }
  return MapFailed();
}

VtDM_Status dllUnmapSharedMemory() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "dllUnmapSharedMemory: In.\n");
  // Decided and done under the lock, so two processes that leave together
  // never both remove, and a process that starts meanwhile either waits for
  // the removal or keeps the segment in use. The last user is the one with
  // no live client left and no other process holding the segment open.
  bool last = false;
  if (gSemap != nullptr) {
    VtMutexHelper lock;
    if (lock.VtIsBlocked()) {
      last = semaphore_is_current(gSemap, g_semaphorePath.c_str()) && shMem != nullptr &&
             !VtSMHasLiveClient() && g_segmentFd >= 0 && flock(g_segmentFd, LOCK_EX | LOCK_NB) == 0;
      if (last) {
        if (shm_unlink(g_segmentName.c_str()) != 0)
          LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                           "dllUnmapSharedMemory: Unable to unlink the shared memory file: %s\n",
                           strerror(errno));
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Closing semaphore\n");
        if (semaphore_unlink_own(gSemap, g_semaphorePath.c_str()) != 0)
          LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "semaphore_close: Unable to close semaphore\n");
      }
      // This process no longer counts as a user (the mapping stays).
      if (g_segmentFd >= 0) close(g_segmentFd);
      g_segmentFd = -1;
    }
  }
  if (last) {
    semaphore_close(gSemap, nullptr);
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
