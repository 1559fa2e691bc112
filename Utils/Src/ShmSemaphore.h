// Counting semaphore shared by processes through a small mapped file: a
// process-shared mutex, a process-shared condition and a count. The file is
// the whole record (96 bytes); every process that maps it sees the same one.
// Callers pass the file's path as they want it opened (rooted already).
//
// The file often lives in a shared folder: it is created exclusively with
// mode 0600, and an existing file is used only when it is a regular file of
// the record's size, owned by this user and writable by no one else. Root
// removes any other file in its place (saying so on standard error) and
// makes its own; other users refuse it. The
// record's mutex is robust: a process that dies holding it does not block
// the others, so the mutex itself also serves as a cross-process lock
// (semaphore_lock) that survives a dead holder.
#ifndef VTDM_SHM_SEMAPHORE_H
#define VTDM_SHM_SEMAPHORE_H

#include <cstdint>
#include <pthread.h>

typedef struct semaphore {
  pthread_mutex_t lock;     // process-shared; guards count
  pthread_cond_t nonzero;   // process-shared; signalled when count leaves 0
  uint32_t count;           // available units; 1 after creation
  int32_t fd;               // descriptor number the creator used (closed after mapping)
} semaphore_t;

static_assert(sizeof(semaphore_t) == 96, "the semaphore file layout is shared by every process");

// Creates the file (count 1) or maps the existing one, keeping its state; null on failure.
semaphore_t* semaphore_create(const char* semaphore_name);
// Maps an existing file without initialising anything; null when it cannot be
// opened or is not a private file of this user (errno EPERM).
semaphore_t* semaphore_open(const char* semaphore_name);
// Holds the record's mutex until semaphore_unlock, waiting at most timeoutMs.
// 0 (also when the previous holder died holding it), ETIMEDOUT, or the pthread
// error number.
int semaphore_lock(semaphore_t* semap, uint32_t timeoutMs);
int semaphore_unlock(semaphore_t* semap);
// Takes one unit, waiting without limit; 0 or the pthread error number.
int semaphore_wait(semaphore_t* semap);
// Returns one unit and wakes one waiter; 0 or the pthread error number.
int semaphore_post(semaphore_t* semap);
// Unmaps the record and, when a name is given, removes the file; 0 or -1.
int semaphore_close(semaphore_t* semap, const char* semaphore_name);
// True while the name still leads to the file this mapping came from (its
// last user may have removed it, and a new record taken the name since).
bool semaphore_is_current(const semaphore_t* semap, const char* semaphore_name);
// Removes the name only while it leads to this mapping's file, silently;
// 0, or -1 (the name is gone or another record's).
int semaphore_unlink_own(const semaphore_t* semap, const char* semaphore_name);

#endif
