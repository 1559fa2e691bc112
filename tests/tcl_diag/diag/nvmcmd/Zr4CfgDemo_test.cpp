// The front end's "cfg" command through the interpreter on the demo host's
// Zr4 adapter (eth5), whose driver exchanges the configuration images
// through its debug dump and the secure upgrade: an option shown by number,
// one set, and the value read back through the command and from the
// adapter's own option store.
//
// The demo presets only the partitioning options, so the options with a
// place in the configuration image start at 0; the adapter's META text names
// option 26 "DCBX mode" and option 20 "RoCE priority".
#include "FwUpgTestUtil.h"
#include "SimAdapter.h"
#include "SysRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vtdm_test::kZr4;
using vtdm_test::LibraryOnHost;
using vtdm_test::RunLine;
using vtdm_test::Select;

namespace {

std::string gPrinted;
void Sink(const char* text) { gPrinted += text; }

class Zr4CfgDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    SetPrintfWrapperSink(Sink);
  }
  void TearDown() override { SetPrintfWrapperSink(nullptr); }

  struct Run {
    uint32_t code;
    std::string printed;
  };
  Run Line(const std::vector<std::string>& words) {
    Select(host_, kZr4.ifname);
    gPrinted.clear();
    const uint32_t code = RunLine(words);
    return {code, gPrinted};
  }
  std::string Store() const { return vtdm::GetSimState(host_.root(), kZr4.ifname, "nvm_cfg"); }

  LibraryOnHost host_;
};

TEST_F(Zr4CfgDemo, ShowsAnOptionByNumber) {
  const Run r = Line({"cfg", "-show", "#26"});
  EXPECT_EQ(0u, r.code);
  EXPECT_NE(std::string::npos, r.printed.find("DCBX mode: 0x0\n")) << r.printed;
}

TEST_F(Zr4CfgDemo, ASetOptionIsStoredAndReadBack) {
  const std::string before = Store();
  Run r = Line({"cfg", "26=2"});
  EXPECT_EQ(95u, r.code) << "stored; the adapter takes it at its next reset: " << r.printed;
  // The adapter's option store took the stored image: the port's option 26
  // changed, the partitioning options the demo preset stayed.
  const std::string after = Store();
  EXPECT_NE(std::string::npos, after.find("26:0:0x2")) << after;
  EXPECT_NE(std::string::npos, after.find("400:0:0x1")) << after;
  EXPECT_EQ(before.size() + std::string(",26:0:0x2").size(), after.size()) << before << " -> " << after;
  // The process wrote the NVRAM: every later line asks for the reboot too.
  r = Line({"cfg", "-show", "#26"});
  EXPECT_EQ(95u, r.code);
  EXPECT_NE(std::string::npos, r.printed.find("DCBX mode: 0x2\n")) << r.printed;
  // Another option of the same word is left as it was.
  r = Line({"cfg", "-show", "#20"});
  EXPECT_NE(std::string::npos, r.printed.find("RoCE priority: 0x0\n")) << r.printed;
}

TEST_F(Zr4CfgDemo, AValueTheOptionCannotHoldIsRefusedAndNothingStored) {
  const std::string before = Store();
  testing::internal::CaptureStdout();
  Line({"cfg", "26=0x10"});  // DCBX mode: 0 to 3
  EXPECT_EQ("Invalid input value, 16 is out of valid range [ 0 - 3 ].", testing::internal::GetCapturedStdout());
  EXPECT_EQ(before, Store());
}

}  // namespace
