#include "ShmSemaphore.h"

#include "SysRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Maps the record of an open descriptor; null when the mapping fails.
semaphore_t* MapRecord(int fd) {
  void* p = mmap(nullptr, sizeof(semaphore_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<semaphore_t*>(p);
}

bool InitRecord(semaphore_t* semap, int fd) {
  pthread_mutexattr_t ma;
  pthread_condattr_t ca;
  if (pthread_mutexattr_init(&ma) != 0) return false;
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
  int rc = pthread_mutex_init(&semap->lock, &ma);
  pthread_mutexattr_destroy(&ma);
  if (rc != 0) return false;
  if (pthread_condattr_init(&ca) != 0) return false;
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  rc = pthread_cond_init(&semap->nonzero, &ca);
  pthread_condattr_destroy(&ca);
  if (rc != 0) return false;
  semap->count = 1;
  semap->fd = fd;
  return true;
}

// A holder that died left the count as it was; the record stays usable.
int Recovered(semaphore_t* semap, int rc) {
  if (rc == EOWNERDEAD) return pthread_mutex_consistent(&semap->lock);
  return rc;
}

int LockRecord(semaphore_t* semap) { return Recovered(semap, pthread_mutex_lock(&semap->lock)); }

// Which file each mapping of this process came from, so that a process can
// tell whether the name still leads to its record (the last user of a record
// removes the name; a new record may take it afterwards).
struct FileId {
  dev_t dev;
  ino_t ino;
};
std::mutex g_idsLock;
std::map<const semaphore_t*, FileId> g_ids;

void Remember(const semaphore_t* semap, const struct stat& st) {
  std::lock_guard<std::mutex> hold(g_idsLock);
  g_ids[semap] = FileId{st.st_dev, st.st_ino};
}

void Forget(const semaphore_t* semap) {
  std::lock_guard<std::mutex> hold(g_idsLock);
  g_ids.erase(semap);
}

bool SameFile(const semaphore_t* semap, const struct stat& st) {
  std::lock_guard<std::mutex> hold(g_idsLock);
  auto it = g_ids.find(semap);
  return it != g_ids.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino;
}

// Only a private regular file of this user, of the record's exact size, is
// used: a file planted by another user, or one others may write, could hold
// any bytes and block every process that waits on it.
bool IsPrivateRecord(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
         st.st_size == static_cast<off_t>(sizeof(semaphore_t));
}

bool PrivateRecordFile(int fd, const char* name, struct stat* st) {
  if (fstat(fd, st) != 0) return false;
  if (IsPrivateRecord(*st)) return true;
  printf("semaphore_open: %s is not a private semaphore file of this user: not used\n", name);
  errno = EPERM;
  return false;
}

// Root may remove a name that is no private record of its own: another user
// who plants the file first would otherwise stop every start of root's
// processes. Other users keep refusing it. Said on standard error.
bool RemoveForeignRecord(const std::string& name) {
  if (geteuid() != 0) return false;
  struct stat st;
  if (lstat(name.c_str(), &st) != 0 || IsPrivateRecord(st)) return false;
  if (unlink(name.c_str()) != 0) return false;
  fprintf(stderr, "%s was not a private semaphore file of this user (owner %u): removed, a new one is made\n",
          name.c_str(), static_cast<unsigned>(st.st_uid));
  return true;
}

// Makes a new record under a name of this process's own and links it into
// place in one step. The mapping, or null (errno EEXIST when the name is taken).
semaphore_t* CreateRecord(const std::string& name) {
  const std::string fresh = name + ".new." + std::to_string(getpid());
  unlink(fresh.c_str());
  int fd = vtdm::OpenNoFollow(fresh, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return nullptr;
  semaphore_t* semap = nullptr;
  struct stat st;
  if (ftruncate(fd, sizeof(semaphore_t)) == 0 && fstat(fd, &st) == 0) semap = MapRecord(fd);
  close(fd);
  if (semap != nullptr && !InitRecord(semap, fd)) {
    munmap(semap, sizeof(semaphore_t));
    semap = nullptr;
  }
  int err = EIO;
  const bool placed = semap != nullptr && (link(fresh.c_str(), name.c_str()) == 0 || ((err = errno), false));
  unlink(fresh.c_str());
  if (placed) {
    Remember(semap, st);
    return semap;
  }
  if (semap != nullptr) munmap(semap, sizeof(semaphore_t));
  errno = err;
  return nullptr;
}

}  // namespace

semaphore_t* semaphore_create(const char* semaphore_name) {
  if (semaphore_name == nullptr) return nullptr;
  // A new record is made and initialised under a name of this process's own,
  // then linked into place in one step: another process that opens the name
  // never sees a record whose lock and count are not yet set. The files live
  // in a shared folder: a planted link is never followed.
  const std::string name = semaphore_name;
  for (int attempt = 0; attempt < 3; ++attempt) {
    semaphore_t* semap = CreateRecord(name);
    if (semap != nullptr) return semap;
    if (errno != EEXIST) break;
    // The name is taken: by a file that is no private record of this user
    // root removes it and makes its own; otherwise that record is used.
    if (RemoveForeignRecord(name)) continue;
    semap = semaphore_open(semaphore_name);
    if (semap != nullptr) return semap;
    if (errno != ENOENT) break;  // ENOENT: its last user removed it meanwhile
  }
  int err = errno;
  printf("semaphore_create: Unable to open semaphore: %s, %d\n", strerror(err), err);
  errno = err;
  return nullptr;
}

semaphore_t* semaphore_open(const char* semaphore_name) {
  if (semaphore_name == nullptr) return nullptr;
  int fd = vtdm::OpenNoFollow(semaphore_name, O_RDWR | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (!PrivateRecordFile(fd, semaphore_name, &st)) {
    close(fd);
    errno = EPERM;
    return nullptr;
  }
  semaphore_t* semap = MapRecord(fd);
  close(fd);
  if (semap != nullptr) Remember(semap, st);
  return semap;
}

bool semaphore_is_current(const semaphore_t* semap, const char* semaphore_name) {
  if (semap == nullptr || semaphore_name == nullptr) return false;
  struct stat st;
  return lstat(semaphore_name, &st) == 0 && SameFile(semap, st);
}

int semaphore_unlink_own(const semaphore_t* semap, const char* semaphore_name) {
  if (!semaphore_is_current(semap, semaphore_name)) return -1;
  return unlink(semaphore_name);
}

int semaphore_wait(semaphore_t* semap) {
  if (semap == nullptr) return EINVAL;
  int rc = LockRecord(semap);
  if (rc != 0) return rc;
  while (semap->count == 0) {
    rc = Recovered(semap, pthread_cond_wait(&semap->nonzero, &semap->lock));
    if (rc != 0) {
      pthread_mutex_unlock(&semap->lock);
      return rc;
    }
  }
  semap->count--;
  return pthread_mutex_unlock(&semap->lock);
}

int semaphore_post(semaphore_t* semap) {
  if (semap == nullptr) return EINVAL;
  int rc = LockRecord(semap);
  if (rc != 0) return rc;
  if (semap->count == 0) {
    rc = pthread_cond_signal(&semap->nonzero);
    if (rc != 0) {
      pthread_mutex_unlock(&semap->lock);
      return rc;
    }
  }
  semap->count++;
  return pthread_mutex_unlock(&semap->lock);
}

int semaphore_lock(semaphore_t* semap, uint32_t timeoutMs) {
  if (semap == nullptr) return EINVAL;
  struct timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += timeoutMs / 1000;
  until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec++;
    until.tv_nsec -= 1000000000L;
  }
  return Recovered(semap, pthread_mutex_timedlock(&semap->lock, &until));
}

int semaphore_unlock(semaphore_t* semap) {
  if (semap == nullptr) return EINVAL;
  return pthread_mutex_unlock(&semap->lock);
}

int semaphore_close(semaphore_t* semap, const char* semaphore_name) {
  int rc = 0;
  Forget(semap);
  if (semap == nullptr || munmap(semap, sizeof(semaphore_t)) != 0) {
    printf("semaphore_close: Unable to munmap the semaphore\n");
    rc = -1;
  }
  if (semaphore_name == nullptr) return rc;
  if (unlink(semaphore_name) != 0) {
    printf("semaphore_close: Unable to unlink the semaphore file %s: %s\n", semaphore_name,
           strerror(errno));
    return -1;
  }
  return 0;
}
