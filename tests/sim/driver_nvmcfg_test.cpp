// NVRAM configuration options of a simulated Zr4 port through the core
// driver's debugfs "tests" file.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <cerrno>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// The address here has no PCI domain, so 0000:61:00.0 appears as 61:00.0. It must match the
// adapter made in SetUp.
constexpr const char* kNode = "/sys/kernel/debug/ozd/61:00.0/tests";

// The fresh root is a member and so exists before SetUp runs. Each test therefore gets its own
// adapter with no options set by another test.
class DriverNvmCfg : public ::testing::Test {
 protected:
  void SetUp() override { AddSimAdapter(SimDesc(SimFamily::kZr4, "eth6", "0000:61:00.0")); }
  ScopedFreshRoot fresh_;
};

// An empty answer is how a refused command shows. Option numbers may be decimal or hexadecimal.
TEST_F(DriverNvmCfg, LengthsOfTheKnownOptionsAndRefusalOfOthers) {
  struct {
    const char* option;
    const char* answer;
  } const cases[] = {{"29", "1\n"}, {"31", "1\n"}, {"34", "4\n"}, {"0x91", "1\n"},
                     {"212", "1\n"}, {"272", "1\n"}, {"26", "1\n"}, {"38", "1\n"},
                     {"30", ""},      {"x", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(c.answer, DebugfsCommand(kNode, std::string("nvm_cfg_len ") + c.option + "\n"))
        << c.option;
}

TEST_F(DriverNvmCfg, ValuesArePerPortAndKeptInTheState) {
  EXPECT_EQ("0x0\n", DebugfsCommand(kNode, "nvm_cfg_get 29 0\n"));
  // Arguments come in triples of option, port and value, so this sets 29 and 31 on port 0 and 20
  // on port 1.
  EXPECT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_set 29 0 4 31 0 4 20 1 7\n"));
  EXPECT_EQ("0x4\n", DebugfsCommand(kNode, "nvm_cfg_get 29 0\n"));
  EXPECT_EQ("0x4\n", DebugfsCommand(kNode, "nvm_cfg_get 31 0\n"));
  EXPECT_EQ("0x0\n", DebugfsCommand(kNode, "nvm_cfg_get 20 0\n")) << "other port";
  EXPECT_EQ("0x7\n", DebugfsCommand(kNode, "nvm_cfg_get 20 1\n"));
  // The stored text is sorted by option, not by the order of writing: 20 was given last and stands
  // first.
  EXPECT_EQ("20:1:0x7,29:0:0x4,31:0:0x4", vtdm::GetSimState(vtdm::SysRoot(), "eth6", "nvm_cfg"));
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "eth6", "nvm_cfg", "34:0:0x10", &err)) << err;
  EXPECT_EQ("0x10\n", DebugfsCommand(kNode, "nvm_cfg_get 34 0\n"));
  // Replacing the key drops every earlier value, so option 29 reads as zero again.
  EXPECT_EQ("0x0\n", DebugfsCommand(kNode, "nvm_cfg_get 29 0\n"));
}

TEST_F(DriverNvmCfg, AWriteIsAllOrNothing) {
  ASSERT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_set 26 0 1\n"));
  const char* refused[] = {
      "nvm_cfg_set 26 0 2 30 0 1\n",   // unknown option
      "nvm_cfg_set 26 0 2 29 0 256\n", // too wide for one byte
      "nvm_cfg_set 26 0 2 29 0\n",     // incomplete triple
      "nvm_cfg_set 26 0 2 29 0 z\n",
  };
  // Each command begins with a valid triple that would turn option 26 into 2. Reading 0x1
  // afterwards shows that nothing was applied before the bad part was found.
  for (const char* cmd : refused) {
    EXPECT_EQ("", DebugfsCommand(kNode, cmd)) << cmd;
    EXPECT_EQ("0x1\n", DebugfsCommand(kNode, "nvm_cfg_get 26 0\n")) << cmd;
  }
  EXPECT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_set 34 0 0xffffffff\n")) << "four bytes";
}

TEST_F(DriverNvmCfg, RestoreFaultsAndOtherFamilies) {
  ASSERT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_set 239 0 1\n"));
  EXPECT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_restore\n"));
  EXPECT_EQ("0x0\n", DebugfsCommand(kNode, "nvm_cfg_get 239 0\n"));
  std::string err;
  // The fault is tied to one command: nvm_cfg_get fails while nvm_cfg_len on the same file still
  // answers.
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth6", "debugfs.nvm_cfg_get", EIO, &err));
  EXPECT_EQ("", DebugfsCommand(kNode, "nvm_cfg_get 239 0\n"));
  EXPECT_EQ("1\n", DebugfsCommand(kNode, "nvm_cfg_len 239\n"));
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  EXPECT_EQ("", DebugfsCommand("/sys/kernel/debug/kzx2x/0000:81:00.0/tests", "nvm_cfg_len 29\n"));
}

}  // namespace
}  // namespace vtdm_test
