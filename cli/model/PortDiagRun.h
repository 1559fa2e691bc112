// The self-test runs of a physical port: each run, under a key its caller
// chooses, goes on a thread of its own that sends the chosen tests one by one
// to the host through the port's diagnostics function and publishes the pass
// and fail counts after each test; the caller polls the counts, asks the run
// to stop and forgets it.
#ifndef VTDM_CLI_MODEL_PORT_DIAG_RUN_H
#define VTDM_CLI_MODEL_PORT_DIAG_RUN_H

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "HostApi.h"

class DataObject;
class TslyThread;

// Test bit -> count, and test bit -> the status of every failed attempt.
typedef std::map<uint32_t, uint32_t> DiagCountMap;
typedef std::map<uint32_t, std::list<uint32_t>> DiagResultMap;

// One test of a cycle: its mask bit, the request type sent and its trace name.
struct PortDiagTest {
  uint32_t bit;
  uint32_t type;
  const char* traceName;
};
// The nine tests in the order they run within a cycle.
extern const PortDiagTest kPortDiagTests[9];

// The host call of one test; tests put a double of the host in its place.
typedef GAM_STATUS (*PortDiagCall)(uint32_t functionHandle, uint64_t* count, GAM_DiagParams** params);

class PortDiagRuns {
 public:
  PortDiagRuns() = default;
  ~PortDiagRuns() { Close(); }
  PortDiagRuns(const PortDiagRuns&) = delete;
  PortDiagRuns& operator=(const PortDiagRuns&) = delete;

  // Starts a run of the mask's tests (bits 0x200 and 0x400 dropped, bits
  // above 0x100 ignored), loops cycles of them, through the function (null:
  // every test fails without a host call). Always 0.
  uint32_t Start(const std::string& key, uint32_t mask, uint32_t blink, int32_t loops, DataObject* function);
  // The counts so far and whether the run finished; an unknown key answers
  // not finished with empty maps. Always 0.
  uint32_t Status(const std::string& key, DiagCountMap& passes, DiagCountMap& failures, bool& finished);
  // The failure codes; 32 for a key that never ran.
  uint32_t Results(const std::string& key, DiagResultMap& out);
  // The run stops after the test it is running. Always 0.
  uint32_t Stop(const std::string& key);
  // Waits for the run's thread and forgets it. Always 0.
  uint32_t Delete(const std::string& key);

  // Asks every run to stop and waits for its thread; a thread publishes
  // nothing after this. The owner calls it before its functions go away.
  void Close();

  static PortDiagCall sRunTest;

 private:
  struct Run {
    DiagCountMap passes;
    DiagCountMap failures;
    DiagResultMap results;
    bool stop = false;
    bool done = false;
    TslyThread* thread = nullptr;
  };
  struct DiagThreadParam;
  static void* Invoke_Proc(void* param);
  void Publish(const std::string& key, const DiagCountMap& passes, const DiagCountMap& failures,
               const DiagResultMap& results, bool* stop);

  std::map<std::string, Run> mRuns;
  // Threads of earlier runs under a key that was started again.
  std::list<TslyThread*> mDropped;
  // Set while the owner goes away: a thread publishes nothing more then.
  std::atomic<bool> mClosing{false};
};

#endif
