// Diagnostics mode by NIC handle: exclusive across processes, refused for
// unknown handles, unmanaged drivers and before the library starts.
#include "ChipSupport.h"
#include "DemoRoot.h"
#include "LinkTestUtil.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// VtmapiInitDiag in a child process; its status (or 255 when it crashed).
int InitDiagInChild(uint32_t handle) {
  pid_t pid = fork();
  if (pid == 0) _exit(static_cast<int>(VtmapiInitDiag(handle)) & 0xFF);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace

TEST(DiagByHandle, ExclusiveAcrossProcesses) {
  DemoRoot demo;
  EXPECT_EQ(39u, VtmapiInitDiag(1));
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  ADAPTER_INFO eth3, eth7;
  ASSERT_TRUE(FindNic("eth3", &eth3));
  ASSERT_TRUE(FindNic("eth7", &eth7));
  ASSERT_EQ(0u, VtmapiInitDiag(eth3.handle));
  EXPECT_EQ(63, InitDiagInChild(eth3.handle));
  EXPECT_EQ(0u, VtmapiUnInitDiag(eth3.handle));
  EXPECT_EQ(0, InitDiagInChild(eth3.handle));  // the child's hold ended with it
  EXPECT_EQ(0u, VtmapiInitDiag(eth3.handle));
  EXPECT_EQ(0u, VtmapiUnInitDiag(eth3.handle));

  EXPECT_EQ(4u, VtmapiInitDiag(0xFFFF));
  EXPECT_EQ(4u, VtmapiUnInitDiag(0xFFFF));
  EXPECT_EQ(131u, VtmapiInitDiag(eth7.handle));
  VtmapiUninitialize();
}
