// Helpers of the shell's tests: the demo host connected locally into a fresh
// model, and the console's output captured.
#ifndef VTDM_TESTS_CLI_SHELL_SHELL_TEST_UTIL_H
#define VTDM_TESTS_CLI_SHELL_SHELL_TEST_UTIL_H

#include "ApiTestUtil.h"
#include "CliConsole.h"
#include "CliMgmt.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"

#include <gtest/gtest.h>
#include <string>

namespace vtdm_test {

// A fresh model on the demo host, connected through the local road, for the
// scope; the context's list is the host list.
class DemoModel : public ::testing::Test {
 protected:
  DemoModel() : host_("demo") {}
  // Another host, by name or description.
  explicit DemoModel(const std::string& host) : host_(host) {}
  void SetUp() override {
    g_uFlags &= ~kCliFlagBreak;
    profile_ = new CmdSettingsObj("localhost", 5985, "", "", "", kConnTypeLocal, false, "", "");
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(profile_, true, false, nullptr));
    ASSERT_TRUE(CliMgmt::GetInstance()->BuildTargetList(kCliTargetHost, false));
  }
  void TearDown() override {
    g_uFlags &= ~kCliFlagBreak;
    DataContainer::DeleteInstance();
    delete profile_;
  }
  CliMgmt* ctx() { return CliMgmt::GetInstance(); }

  ScopedHost host_;
  CmdSettingsObj* profile_ = nullptr;
};

// A fresh model with no host, on an empty root.
class EmptyModel : public ::testing::Test {
 protected:
  void SetUp() override {
    g_uFlags &= ~kCliFlagBreak;
    DataContainer::GetInstance();
  }
  void TearDown() override {
    g_uFlags &= ~kCliFlagBreak;
    DataContainer::DeleteInstance();
  }
  CliMgmt* ctx() { return CliMgmt::GetInstance(); }

  ScopedFreshRoot root_;
};

// What the console printed while a call ran.
template <class Call>
std::string ConsoleOf(Call call) {
  testing::internal::CaptureStdout();
  call();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace vtdm_test

#endif
