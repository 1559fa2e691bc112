#include "CliThread.h"

#include <unistd.h>

#include "CliDebugLog.h"

TslyThread::TslyThread(StartRoutine routine, void* argument) { Start(routine, argument); }

void TslyThread::Start(StartRoutine routine, void* argument) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
  pthread_t thread;
  if (pthread_create(&thread, &attr, routine, argument != nullptr ? argument : this) == 0)
    m_thread = thread;
  pthread_attr_destroy(&attr);
}

TslyThread::~TslyThread() {
  TslyTimer timer;
  timer.Start();
  TslyDebugPelorCli::Print("ENTERING TslyThread::~TslyThread()");
  if (m_thread != 0) {
    pthread_join(m_thread, nullptr);
    m_thread = 0;
  }
  TslyDebugPelorCli::Print("RETURNING TslyThread::~TslyThread()... elapsed %s", timer.ElapsedTime());
}

bool TslyThread::Detach() {
  if (m_thread == 0) return false;
  pthread_detach(m_thread);
  m_thread = 0;
  return true;
}

namespace {

void* LoopStart(void* self) { return TslyLoopThread::ThreadStart(static_cast<TslyLoopThread*>(self)); }

}  // namespace

TslyLoopThread::TslyLoopThread(Callback callback, void* argument, uint32_t periodMs)
    : m_callback(callback), m_argument(argument), m_periodMs(periodMs) {
  m_stop = new CEvent(false, true);
  m_done = new CEvent(false, true);
  // The loop starts only once the events it waits on exist.
  Start(LoopStart, this);
}

TslyLoopThread::~TslyLoopThread() {
  TslyTimer timer;
  timer.Start();
  TslyDebugPelorCli::Print("ENTERING TslyLoopThread::~TslyLoopThread()");
  if (m_thread != 0) {
    m_stop->SetEvent();
    m_done->Lock(kInfinitePelorCli);
  }
  TslyDebugPelorCli::Print("RETURNING TslyLoopThread::~TslyLoopThread()... elapsed %s",
                           timer.ElapsedTime());
  // The base joins the thread; the events are gone only after it has left.
  if (m_thread != 0) {
    pthread_join(m_thread, nullptr);
    m_thread = 0;
  }
  delete m_done;
  delete m_stop;
}

void* TslyLoopThread::ThreadStart(TslyLoopThread* self) {
  pelorcli::TslySmartTimer trace("TslyLoopThread::ThreadStart()");
  void* result = nullptr;
  usleep(1000000);
  if (WaitForSingleObjectPelorCli(self->m_stop, 2000) != kWaitObject0PelorCli) {
    do {
      result = self->m_callback(self->m_argument);
    } while (WaitForSingleObjectPelorCli(self->m_stop, self->m_periodMs) != kWaitObject0PelorCli);
  }
  self->m_done->SetEvent();
  return result;
}
