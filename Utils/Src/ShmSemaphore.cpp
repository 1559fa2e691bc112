#include "ShmSemaphore.h"

#include "SysRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

}  // namespace

semaphore_t* semaphore_create(const char* semaphore_name) {
  if (semaphore_name == nullptr) return nullptr;
  // A new record is made and initialised under a name of this process's own,
  // then linked into place in one step: another process that opens the name
  // never sees a record whose lock and count are not yet set. The files live
  // in a shared folder: a planted link is never followed.
  const std::string name = semaphore_name;
  const std::string fresh = name + ".new." + std::to_string(getpid());
  unlink(fresh.c_str());
  int fd = vtdm::OpenNoFollow(fresh, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) {
    semaphore_t* semap = nullptr;
    if (ftruncate(fd, sizeof(semaphore_t)) == 0) semap = MapRecord(fd);
    close(fd);
    if (semap != nullptr && !InitRecord(semap, fd)) {
      munmap(semap, sizeof(semaphore_t));
      semap = nullptr;
    }
    const bool placed = semap != nullptr && link(fresh.c_str(), name.c_str()) == 0;
    unlink(fresh.c_str());
    if (placed) return semap;
    if (semap != nullptr) munmap(semap, sizeof(semaphore_t));
  }
  // Another process made it first (or this one could not): use that record.
  semaphore_t* semap = semaphore_open(semaphore_name);
  if (semap == nullptr) {
    int err = errno;
    printf("semaphore_create: Unable to open semaphore: %s, %d\n", strerror(err), err);
  }
  return semap;
}

semaphore_t* semaphore_open(const char* semaphore_name) {
  if (semaphore_name == nullptr) return nullptr;
  int fd = vtdm::OpenNoFollow(semaphore_name, O_RDWR);
  if (fd < 0) return nullptr;
  // A file shorter than the record would fault on first use.
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(semaphore_t))) {
    close(fd);
    return nullptr;
  }
  semaphore_t* semap = MapRecord(fd);
  close(fd);
  return semap;
}

int semaphore_wait(semaphore_t* semap) {
  if (semap == nullptr) return EINVAL;
  int rc = pthread_mutex_lock(&semap->lock);
  if (rc != 0) return rc;
  while (semap->count == 0) {
    rc = pthread_cond_wait(&semap->nonzero, &semap->lock);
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
  int rc = pthread_mutex_lock(&semap->lock);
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

int semaphore_close(semaphore_t* semap, const char* semaphore_name) {
  int rc = 0;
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
