// Every test of this program starts on a fresh root of its own, as it does
// when CTest runs its suite (or, for the isolated suites, the case) in a
// process of its own: run as one process, the program's tests would otherwise
// meet the simulated adapters, faults and recorded settings an earlier test
// left under the shared root.
#include <gtest/gtest.h>

#include <memory>

#include "SysRoot.h"
#include "TestRoot.h"

namespace {

class FreshRootPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    root_.reset();
    root_.reset(new vtdm_test::ScopedFreshRoot);
    for (const char* d : {"/tmp", "/var/tmp", "/var/log", "/etc"}) vtdm::MakeDirs(root_->dir() + d);
  }
  void OnTestEnd(const testing::TestInfo&) override { root_.reset(); }

  std::unique_ptr<vtdm_test::ScopedFreshRoot> root_;
};

const bool g_registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshRootPerTest);
  return true;
}();

}  // namespace
