// A thread wrapper whose wait can show progress: one dot per second that the
// thread is still running.
#ifndef VTDM_CLI_SHELL_SHELL_THREAD_H
#define VTDM_CLI_SHELL_SHELL_THREAD_H

#include <pthread.h>

// Joins the thread, waiting a second at a time; with showProgress prints "."
// (flushed) after every second it is still running. Prints no line end.
// Returns the join's result (0 on success) and stores the thread's value.
int JoinThreadWithDots(pthread_t thread, bool showProgress, void** result);

// Whether waits print their dots at all (on until set). PelorCli shows them
// only when its standard output is a terminal, so that what it prints on a
// pipe or into a file is the same however long a wait took.
void SetProgressDotsShown(bool shown);

class CliThread {
 public:
  typedef void* (*StartRoutine)(void*);

  // Starts a joinable thread running the routine with the argument, or with
  // this object when the argument is null.
  CliThread(StartRoutine routine, void* argument);
  CliThread(const CliThread&) = delete;
  CliThread& operator=(const CliThread&) = delete;
  // Waits silently for a running thread.
  virtual ~CliThread();

  // Waits for the thread; with showProgress prints "." for every second it
  // is still running and a line end after it ended. Returns the thread's
  // result, -1 when there is no thread to wait for.
  virtual int Wait(bool showProgress);

 private:
  pthread_t mThread{};
  bool mbRunning = false;
};

#endif
