// Batches of driver requests.
//
// A batch is a run of requests on one thread that belong together (one
// discovery). The simulated driver checks and locks each simulated adapter
// once per batch instead of once per request: what a batch asks stays locked
// until it ends, so another process on the same root sees the batch's
// changes, and the batch sees another process's changes, from the next batch
// on. The kernel driver keeps nothing. Batches nest; the outermost one ends
// the batch.
#ifndef VTDM_DRIVER_BATCH_H
#define VTDM_DRIVER_BATCH_H

namespace vtdm {

// What the simulated driver does at the start and end of a batch of the
// calling thread, and when the batch must let go of what it holds (it then
// goes on, and takes again what it asks next).
struct DriverBatchHooks {
  void (*begin)();
  void (*end)();
  void (*release)();
};

// The simulator registers its hooks while the program starts.
void RegisterDriverBatchHooks(const DriverBatchHooks& hooks);

// A batch for the scope's life.
class DriverBatch {
 public:
  DriverBatch();
  ~DriverBatch();
  DriverBatch(const DriverBatch&) = delete;
  DriverBatch& operator=(const DriverBatch&) = delete;
};

// Lets go of what the calling thread's batch holds. The program runner calls
// it before a program starts: a stand-in program of a simulated host locks
// the adapters it changes, and must not wait for a batch that waits for it.
void ReleaseDriverBatch();

}  // namespace vtdm

#endif
