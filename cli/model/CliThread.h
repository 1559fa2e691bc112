// The command line utility's threads: TslyThread runs a routine on a joinable
// thread and waits for it when destroyed (unless detached); TslyLoopThread
// calls a callback periodically until it is destroyed.
#ifndef VTDM_CLI_MODEL_CLI_THREAD_H
#define VTDM_CLI_MODEL_CLI_THREAD_H

#include <cstdint>
#include <pthread.h>

#include "CliSync.h"

class TslyThread {
 public:
  typedef void* (*StartRoutine)(void*);
  // A null argument passes the thread object itself to the routine.
  TslyThread(StartRoutine routine, void* argument);
  virtual ~TslyThread();
  TslyThread(const TslyThread&) = delete;
  TslyThread& operator=(const TslyThread&) = delete;

  // True when there was a thread to detach; the destructor then does not wait.
  virtual bool Detach();

 protected:
  // Builds the object without starting a thread; Start starts it.
  TslyThread() = default;
  void Start(StartRoutine routine, void* argument);

  pthread_t m_thread = 0;
};

class TslyLoopThread : public TslyThread {
 public:
  typedef void* (*Callback)(void*);
  // The loop starts after three seconds and then runs every periodMs.
  TslyLoopThread(Callback callback, void* argument, uint32_t periodMs);
  // Stops the loop and waits for it.
  ~TslyLoopThread() override;
  // A loop thread cannot be detached: false.
  bool Detach() override { return false; }

  static void* ThreadStart(TslyLoopThread* self);

 private:
  CEvent* m_stop = nullptr;
  CEvent* m_done = nullptr;
  Callback m_callback;
  void* m_argument;
  uint32_t m_periodMs;
};

#endif
