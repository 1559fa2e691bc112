// The connection profile: copies, text setters and the local-host test.
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "CmdSettingsObj.h"

namespace {

// Builds connection profiles from literal settings and reads them back through the getters. The
// tests cover who owns the texts, null as a value that a getter hands back as nullptr, the copy of
// settings together with connection state, and the name comparison behind IsLocalHost. Texts are
// compared by content, so a getter may return another pointer than the one passed in.
TEST(CmdSettingsObj, ConstructorCopiesTextsAndStartsUnconnected) {
  std::string host = "h1";
  CmdSettingsObj p(host.c_str(), 5985, "http", "user", "pw", 1, true, "basic", "/ca");
  host[0] = 'X';  // the profile keeps its own copy
  EXPECT_STREQ("h1", p.GetHostName());
  EXPECT_EQ(5985u, p.GetPort());
  EXPECT_STREQ("http", p.GetScheme());
  EXPECT_STREQ("user", p.GetUserName());
  EXPECT_STREQ("pw", p.GetPassword());
  EXPECT_EQ(1u, p.GetConnType());
  EXPECT_TRUE(p.GetPersist());
  EXPECT_STREQ("basic", p.GetAuthMethod());
  EXPECT_STREQ("/ca", p.GetCAPath());
  EXPECT_EQ(nullptr, p.GetReportedHostName());
  EXPECT_EQ(0u, p.GetHostHandle());
  EXPECT_FALSE(p.IsConnected());
  EXPECT_EQ(nullptr, p.GetCimObject());
}

TEST(CmdSettingsObj, AllTextsNullGivesNullGettersAndNoLocalHost) {
  CmdSettingsObj p(nullptr, 0, nullptr, nullptr, nullptr, 0, false, nullptr, nullptr);
  EXPECT_EQ(nullptr, p.GetHostName());
  EXPECT_EQ(nullptr, p.GetScheme());
  EXPECT_EQ(nullptr, p.GetUserName());
  EXPECT_EQ(nullptr, p.GetPassword());
  EXPECT_EQ(nullptr, p.GetReportedHostName());
  EXPECT_EQ(nullptr, p.GetAuthMethod());
  EXPECT_EQ(nullptr, p.GetCAPath());
  // Without a host name there is nothing to compare, and the answer is false.
  EXPECT_FALSE(p.IsLocalHost());
}

TEST(CmdSettingsObj, AssignmentCopiesSettingsAndConnectionState) {
  CmdSettingsObj source("src", 1, "https", "u", nullptr, 1, true, "digest", nullptr);
  source.SetHostHandle(42);
  source.SetReportedHostName("reported");
  // Differs from source in each constructor argument, so a field the assignment missed would keep
  // its old value, such as port 2 instead of 1.
  CmdSettingsObj dest("dst", 2, "http", "v", "secret", 0, false, "basic", "/ca");
  dest = source;
  EXPECT_STREQ("src", dest.GetHostName());
  EXPECT_EQ(1u, dest.GetPort());
  EXPECT_STREQ("https", dest.GetScheme());
  EXPECT_EQ(nullptr, dest.GetPassword());  // the old password is gone
  EXPECT_EQ(nullptr, dest.GetCAPath());
  EXPECT_STREQ("digest", dest.GetAuthMethod());
  // No connect call was made: the state comes from the setters used on source and travels with the
  // copy.
  EXPECT_TRUE(dest.IsConnected());
  EXPECT_EQ(42u, dest.GetHostHandle());
  EXPECT_STREQ("reported", dest.GetReportedHostName());
  EXPECT_TRUE(dest.GetPersist());
  // Source and target are one object here, so releasing the old texts before copying them would
  // lose the host name.
  dest = dest;
  EXPECT_STREQ("src", dest.GetHostName());
  CmdSettingsObj copy(source);
  EXPECT_STREQ("reported", copy.GetReportedHostName());
  EXPECT_EQ(42u, copy.GetHostHandle());
}

TEST(CmdSettingsObj, SettersReplaceOrClearTheirText) {
  CmdSettingsObj p("a", 0, nullptr, nullptr, nullptr, 0, false, nullptr, nullptr);
  p.SetReportedHostName("r");
  EXPECT_STREQ("r", p.GetReportedHostName());
  p.SetReportedHostName(nullptr);
  EXPECT_EQ(nullptr, p.GetReportedHostName());
  p.SetHostName("10.0.0.7");
  EXPECT_STREQ("10.0.0.7", p.GetHostName());
  p.SetUserName("u");
  p.SetPassword("p");
  p.SetScheme("https");
  EXPECT_STREQ("u", p.GetUserName());
  EXPECT_STREQ("p", p.GetPassword());
  EXPECT_STREQ("https", p.GetScheme());
}

TEST(CmdSettingsObj, LocalHostIsLocalhostOrThisMachinesNameInAnyCase) {
  char own[260] = {0};
  // One byte less than the zeroed buffer, so even a name cut to fit ends in a terminator.
  ASSERT_EQ(0, gethostname(own, sizeof own - 1));
  std::string mixed = own;
  // Upper case at even places and lower case at odd ones: "myhost" becomes "MyHoSt".
  for (size_t i = 0; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(toupper(mixed[i]));
  for (size_t i = 1; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(tolower(mixed[i]));
  auto local = [](const char* name) {
    return CmdSettingsObj(name, 0, nullptr, nullptr, nullptr, 0, false, nullptr, nullptr)
        .IsLocalHost();
  };
  EXPECT_TRUE(local("localhost"));
  EXPECT_TRUE(local(own));
  EXPECT_TRUE(local(mixed.c_str()));
  // The comparison goes by name and resolves nothing, so the loopback address is not local.
  EXPECT_FALSE(local("127.0.0.1"));
  // The word localhost matches in lower case only, the machine's own name in any case. On a
  // machine that is itself called localhost the second rule would accept LOCALHOST, so the check
  // is left out there.
  if (strcasecmp(own, "localhost") != 0) {
    EXPECT_FALSE(local("LOCALHOST"));
  }
  EXPECT_FALSE(local("no-such-machine.example"));
}

}  // namespace
