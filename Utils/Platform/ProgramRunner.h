// Runs external programs from an argument vector, never through a shell.
//
// Under a simulated root the program is looked up in the root's sbin, usr/sbin
// and usr/bin first (the simulated host ships stand-ins there), then in the
// absolute folders of PATH (a relative entry is ignored; PATH is not taken
// from the environment of a privileged program started by another user).
#ifndef VTDM_PROGRAM_RUNNER_H
#define VTDM_PROGRAM_RUNNER_H

#include <string>
#include <vector>

namespace vtdm {

struct RunOptions {
  std::string input;          // written to the program's standard input
  bool mergeStderr = false;   // standard error joins standard output
  unsigned timeoutMs = 0;     // 0: no limit; else the program is killed at the limit
  bool readsOnly = false;     // a query that changes no device (see RunProgram)
  // RunProgramOnce: the kept answer also lapses as soon as a device may have
  // changed (DeviceChangeCount moves), e.g. a login makes a session.
  bool untilChange = false;
};

struct RunResult {
  bool started = false;   // false: the program was not found or could not start
  int exitStatus = -1;    // exit code; 128+signal when killed by a signal
  bool timedOut = false;
  bool readFailed = false;  // reading the standard output failed (what came before is kept)
  std::string out;        // standard output
  std::string err;        // standard error (empty when merged)
};

// Full path of a program name ("iscsiadm"), or empty when none is found.
// A name holding '/' is taken as a path (rooted when absolute).
std::string FindProgram(const std::string& name);

// Runs argv[0] with argv; true when it started and exited with status 0. A
// run counts as a change of the devices (DeviceChangeCount in DriverSeam.h)
// unless options.readsOnly says the program only reads.
bool RunProgram(const std::vector<std::string>& argv, RunResult& result,
                const RunOptions& options = RunOptions());

// Programs whose answer cannot change within one operation of the library (a
// LUN's inquiry, capacity and volumes, the kernel's names) are asked once per
// operation: RunProgramOnce runs an argument vector the first time within an
// operation and hands out that answer after. An operation is a discovery or a
// refresh; each begins with BeginKeptAnswers(), which forgets what the last
// one kept, so it sees every change. EndKeptAnswers() (the library stops)
// forgets them and keeps nothing more: outside an operation every call runs
// the program. Such a program only reads: its run is no change of the devices. KeepAnswers() begins an operation unless one is under way (a
// start-up of the C API begins one before the discovery inside it).
bool RunProgramOnce(const std::vector<std::string>& argv, RunResult& result,
                    const RunOptions& options = RunOptions());
// Files whose text cannot change within one operation (the release files,
// the host name) are read once per operation the same way: ReadFileOnce reads
// a path (already rooted) the first time within an operation and hands out
// that text after; false when it cannot be read.
bool ReadFileOnce(const std::string& path, std::string& text);
void BeginKeptAnswers();
void KeepAnswers();
void EndKeptAnswers();
// The number of the operation under way: it changes whenever one begins or
// the library stops, so what was kept for one operation is known as old.
unsigned long KeptAnswersOperation();
// Whether an operation is under way (what it kept stands until the next one
// begins), with its number in *operation, both as of one moment.
bool KeepingAnswers(unsigned long* operation);

}  // namespace vtdm

#endif
