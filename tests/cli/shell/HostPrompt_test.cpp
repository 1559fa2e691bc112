// The hidden password prompt on piped input (what it echoes, what it keeps,
// where it stops), the discovery range check and its messages, and the
// connection worker for a connection type that connects nothing.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CmdSettingsObj.h"
#include "HostCommands.h"

namespace {

// Standard input replaced by a pipe holding the given bytes (its writing end
// closed, so that end of input follows them) for the life of the object.
class PipedStdin {
 public:
  explicit PipedStdin(const std::string& bytes) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(fds[1], bytes.data(), bytes.size()));
    close(fds[1]);
    saved_ = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
  }
  ~PipedStdin() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

struct PromptCase {
  const char* name;
  std::string input;
  std::string password;
  std::string echo;
};

// Runs the prompt over the input; the password and what reached standard
// output.
std::pair<std::string, std::string> Prompt(const std::string& input, size_t size) {
  std::vector<char> buffer(size, '#');
  PipedStdin in(input);
  testing::internal::CaptureStdout();
  ReadHiddenPassword(buffer.data(), size);
  std::string out = testing::internal::GetCapturedStdout();
  return {std::string(buffer.data()), out};
}

TEST(HiddenPassword, EchoesStarsTakesBackspaceAndStopsAtLineEndOrEndOfInput) {
  const std::string head = "enter password: ";
  const PromptCase cases[] = {
      {"line feed ends", "secret\n", "secret", head + "******\r\n"},
      {"carriage return ends", "pw\rmore\n", "pw", head + "**\r\n"},
      {"backspace erases the last star", "ab\bc\n", "ac", head + "**\b \b*\r\n"},
      {"backspace with nothing held", "\b\bx\n", "x", head + "*\r\n"},
      {"DEL is an ordinary character", "a\x7f" "b\n", "a\x7f" "b", head + "***\r\n"},
      {"end of input ends", "abc", "abc", head + "***\r\n"},
      {"empty input", "", "", head + "\r\n"},
      {"empty line", "\n", "", head + "\r\n"},
  };
  for (const PromptCase& c : cases) {
    auto got = Prompt(c.input, kPasswordBufferSize);
    EXPECT_EQ(c.password, got.first) << c.name;
    EXPECT_EQ(c.echo, got.second) << c.name;
  }
}

TEST(HiddenPassword, LeavesWhatFollowsTheLineUnread) {
  std::vector<char> buffer(kPasswordBufferSize);
  PipedStdin in("pw\nnext");
  testing::internal::CaptureStdout();
  ReadHiddenPassword(buffer.data(), buffer.size());
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ("pw", buffer.data());
  EXPECT_EQ('n', ReadKeyNoEcho());
}

TEST(HiddenPassword, CutsInputLongerThanTheBufferWithoutEchoingThePart) {
  // 1024 bytes hold 1023 characters and the terminating zero.
  auto got = Prompt(std::string(1500, 'x') + "\n", 1024);
  EXPECT_EQ(std::string(1023, 'x'), got.first);
  EXPECT_EQ("enter password: " + std::string(1023, '*') + "\r\n", got.second);

  auto small = Prompt("abcdef\b\bgh\n", 4);
  // Full after "abc": d, e, f are dropped; the backspaces erase c and b.
  EXPECT_EQ("agh", small.first);
  EXPECT_EQ("enter password: ***\b \b\b \b**\r\n", small.second);
}

TEST(ReadKeyNoEcho, GivesMinusOneAtEndOfInput) {
  PipedStdin in("k");
  EXPECT_EQ('k', ReadKeyNoEcho());
  EXPECT_EQ(-1, ReadKeyNoEcho());
}

TEST(DiscoveryRange, AcceptsOneLastByteRangeAndNamesEveryFault) {
  struct Case {
    const char* start;
    const char* end;
    int code;
    const char* printed;
  } cases[] = {
      // Only parsed here: nothing is connected.
      {"192.0.2.1", "192.0.2.9", 0, ""},
      {"192.0.2.9", "192.0.2.1", 0, ""},
      {"2001:db8::1", "2001:db8::9", 0, ""},
      {"not-an-address", "192.0.2.9", 1, "Invalid starting address.\r\n"},
      // A loopback, zero or multicast first byte is no start of a range.
      {"127.0.0.1", "127.0.0.9", 1, "Invalid starting address.\r\n"},
      {"0.0.0.1", "0.0.0.9", 1, "Invalid starting address.\r\n"},
      {"224.0.0.1", "224.0.0.9", 1, "Invalid starting address.\r\n"},
      {"192.0.2.1", "", 2, "Invalid ending address.\r\n"},
      {"192.0.2.1", "192.0.2.300", 2, "Invalid ending address.\r\n"},
      {"192.0.2.1", "2001:db8::9", 2, "Invalid ending address.\r\n"},
      {"192.0.2.1", "192.0.3.9", 3,
       "Only the last byte can be different for starting and ending IP address.\r\n"},
      {"192.0.2.1", "193.0.2.1", 3,
       "Only the last byte can be different for starting and ending IP address.\r\n"},
      {"2001:db8::1", "2001:db8::1:9", 3,
       "Only the last byte can be different for starting and ending IP address.\r\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const int code = CheckDiscoveryRange(c.start, c.end);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.code, code) << c.start << " " << c.end;
    EXPECT_EQ(c.printed, out) << c.start << " " << c.end;
  }
}

TEST(ConnectHostWithProgress, AConnectionTypeOtherThanLocalOrRemoteConnectsNothingAndGivesZero) {
  CmdSettingsObj profile("127.0.0.1", 0, "", "root", "pw", 2, false, "basic", "");
  EXPECT_EQ(0, ConnectHostWithProgress(&profile));
  EXPECT_FALSE(profile.IsConnected());
}

}  // namespace
