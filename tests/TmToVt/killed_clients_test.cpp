// Clients of the management library killed with SIGKILL after their start-up
// leave their registration in the shared segment and their library lock set
// in the kernel; the next normal start-up reclaims both and succeeds.
#include "AdapterInfo.h"
#include "SimHost.h"
#include "VtDMAPI.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClients = 16;  // as many as the segment has client records

// Starts a client that completes VtDM_Initialize, answers its library lock
// set's id (-1 when the start-up failed) and waits to be killed.
pid_t StartClient(int* lockId) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int id = VtDM_Initialize(0, 0) == VtDM_eOk ? tmapi.lock_id : -1;
    if (write(fds[1], &id, sizeof id) != sizeof id) _exit(1);
    for (;;) pause();
  }
  close(fds[1]);
  *lockId = -2;
  if (pid > 0 && read(fds[0], lockId, sizeof *lockId) != sizeof *lockId) *lockId = -2;
  close(fds[0]);
  return pid;
}

bool SetExists(int id) { return semctl(id, 0, GETVAL) != -1 || errno != EINVAL; }

}  // namespace

TEST(KilledClients, SixteenKilledClientsThenANormalStartUp) {
  vtdm_test::ScopedHost host("host killed\nadapter morvik\nport eth0\n");
  std::vector<int> lockSets;
  for (int i = 0; i < kClients; ++i) {
    int id = -2;
    pid_t pid = StartClient(&id);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_GE(id, 0) << "client " << i << " did not start";
    lockSets.push_back(id);
  }
  // The kernel keeps the set of the last one (each start-up removes those of
  // the clients killed before it).
  EXPECT_TRUE(SetExists(lockSets.back()));
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(0, 0));
  for (int id : lockSets) EXPECT_FALSE(SetExists(id)) << "lock set " << id << " of a killed client";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
}
