// "updatepassword" of the host context run once in a terminal against an
// agent registered with the portmapper: PelorCli asks for the agent password
// it connects with (hidden, one star per key), then changes the agent's
// configuration password; the same change asked again with the old password
// is refused by the agent. The screen is compared byte for byte with the
// texts the command defines.
#include <crypt.h>
#include <cstring>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AgentProcess.h"
#include "Blowfish.h"
#include "PortmapperLock.h"
#include "ProgramRun.h"

namespace {

// The banner, then the line end that ends the start-up's host connection.
const char kBanner[] = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n\r\n";

// What the terminal shows of a text: it turns each line feed into a
// carriage return and a line feed.
std::string OnScreen(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string CryptHash(const char* clear) {
  crypt_data data;
  memset(&data, 0, sizeof data);
  const char* hash = crypt_r(clear, "$6$pwsalt$", &data);
  return hash != nullptr ? hash : "";
}

// The configuration password as a client presents it: the enciphered text in
// upper-case hexadecimal.
std::string Presented(const char* clear) {
  unsigned char hex[256] = {};
  EXPECT_EQ(0, CoreEncryptHexBuffer(hex, reinterpret_cast<const unsigned char*>(clear)));
  std::string text(reinterpret_cast<char*>(hex));
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

class UpdatePassword : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    const std::string etc = vtlx_test::AgentHostRoot() + "/etc";
    vtdm_test::WriteText(etc + "/shadow", "root:" + CryptHash("root-pw") + ":19000:0:99999:7:::\n");
    vtdm_test::WriteText(etc + "/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    vtdm_test::WriteText(etc + "/group", "root:x:0:\nadm:x:4:\n");
  }
  void TearDown() override {
    for (const char* name : {"/etc/shadow", "/etc/passwd", "/etc/group"})
      unlink((vtlx_test::AgentHostRoot() + name).c_str());
  }
  std::string Properties() const {
    return vtdm_test::ReadText(vtlx_test::AgentHostRoot() + "/etc/vtlxagent.properties");
  }

  // One run in a terminal: the agent password typed at the prompt, the
  // command's words after the host options; its exit status and screen.
  pelorcli_test::RunResult Run(const std::string& agentPassword, const std::string& command) {
    vtdm_test::PtySession run(PELORCLI,
                              {"-r", "127.0.0.1", "-u", "root", "-pfile", "-", "-protocol", "rpc", command},
                              pelorcli_test::ProgramEnv(home.path()));
    pelorcli_test::RunResult result;
    if (!run.Started() || !run.WaitFor("enter password: ")) return result;
    for (char key : agentPassword + "\r") run.TypeKeys(std::string(1, key));
    result.status = run.WaitExit();
    result.out = run.Output();
    return result;
  }

  vtdm_test::ScopedTempDir home{"home"};
};

}  // namespace

TEST_F(UpdatePassword, TheAgentPasswordChangesAndTheOldOneIsThenRefused) {
  vtlx_test::AgentOptions options;
  options.properties =
      std::string(vtlx_test::kDefaultProperties) + "host.security.password=" + Presented("config-pw") + "\n";
  vtlx_test::AgentProcess agent(vtlx_test::AgentHostRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string before = Properties();
  const std::string stars = "enter password: *********\r\n";

  const auto changed = Run("config-pw", "updatepassword -hu root -hp root-pw -p config-pw -n next-pw -v next-pw");
  EXPECT_EQ(0, changed.status) << changed.out;
  EXPECT_EQ(OnScreen(std::string(kBanner) + stars), changed.out);
  EXPECT_NE(before, Properties());
  EXPECT_EQ(std::string::npos, Properties().find(Presented("config-pw")));

  // The old password no longer passes the agent's check: status 1058 (its
  // low byte as the exit status) with the command's text.
  const auto refused = Run("next-pw", "updatepassword -hu root -hp root-pw -p config-pw -n last-pw -v last-pw");
  EXPECT_EQ(1058 & 0xFF, refused.status) << refused.out;
  EXPECT_EQ(OnScreen(std::string(kBanner) + "enter password: *******\r\nInvalid Current Password.\n"), refused.out);

  // The new one does.
  const auto again = Run("next-pw", "updatepassword -hu root -hp root-pw -p next-pw -n last-pw -v last-pw");
  EXPECT_EQ(0, again.status) << again.out;
}

TEST_F(UpdatePassword, FaultsOfTheWordsAreReportedBeforeTheAgentIsAsked) {
  vtlx_test::AgentOptions options;
  options.properties =
      std::string(vtlx_test::kDefaultProperties) + "host.security.password=" + Presented("config-pw") + "\n";
  vtlx_test::AgentProcess agent(vtlx_test::AgentHostRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string before = Properties();
  const std::string head = std::string(kBanner) + "enter password: *********\r\n";
  const std::string usage =
      "Usage: updatepassword {-hu <Host Username>}\r\n"
      "                      {-hp <Host Password>}\r\n"
      "                      {-p <Current Password>}\r\n"
      "                      {-n <New Password>}\r\n"
      "                      {-v <Verify Password>}\r\n"
      "     - will update the agent password with the new password.\r\n"
      "     - this command is only valid on remote hosts.\r\n";
  const std::string longWord(128, 'x');
  struct Case {
    std::string command;
    int status;
    std::string text;
  } cases[] = {
      {"updatepassword -hu root -hp root-pw -p config-pw -n next-pw", 1042, "Missing parameter value.\n"},
      {"updatepassword -hu root -hp root-pw -p config-pw -n next-pw -v other", 1075, "Passwords do not match.\n"},
      {"updatepassword -hu root -hp root-pw -p config-pw -n " + longWord + " -v " + longWord, 1042,
       "All values must be less than 128 characters.\n"},
      {"updatepassword -hu root -hp wrong-pw -p config-pw -n next-pw -v next-pw", 1058,
       "Invalid Current Password.\n"},
  };
  for (const Case& c : cases) {
    const auto r = Run("config-pw", c.command);
    EXPECT_EQ(c.status & 0xFF, r.status) << c.command;
    EXPECT_EQ(OnScreen(head + c.text + (c.status == 1042 ? usage : "")), r.out) << c.command;
  }
  EXPECT_EQ(before, Properties());
}
