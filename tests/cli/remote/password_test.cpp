// Password protection: block padding, the hexadecimal form, the agent's
// decryption of it, and a password too long for its field refused.
#include "Blowfish.h"
#include "PasswordProtection.h"
#include "YxHost.h"

#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Encrypt(const std::string& clear) {
  char out[160] = {};
  uint16_t length = static_cast<uint16_t>(clear.size());
  EXPECT_EQ(0, EncryptPasswordHex(out, sizeof out, clear.c_str(), &length));
  EXPECT_EQ(strlen(out), length);
  return out;
}

TEST(PasswordProtection, BlocksOfEightBytesAsLowerCaseHex) {
  struct Case {
    std::string clear;
    size_t digits;
  } cases[] = {{"", 16}, {"12345678", 16}, {"123456789", 32}, {std::string(56, 'p'), 112}};
  for (const Case& c : cases) {
    const std::string hex = Encrypt(c.clear);
    EXPECT_EQ(c.digits, hex.size()) << c.clear;
    for (char ch : hex) EXPECT_TRUE(isdigit(ch) || (ch >= 'a' && ch <= 'f')) << hex;
  }
  EXPECT_NE(Encrypt("secret1"), Encrypt("secret2"));
}

TEST(PasswordProtection, TheAgentsDecryptionGivesThePasswordBack) {
  for (const std::string& clear : std::vector<std::string>{"", "x", "Passw0rd!", "exactly8", std::string(56, 'z')}) {
    std::string hex = Encrypt(clear);
    for (char& c : hex) c = static_cast<char>(toupper(c));
    unsigned char back[80] = {};
    ASSERT_EQ(0, CoreDecryptHexBuffer(back, sizeof back, reinterpret_cast<const unsigned char*>(hex.c_str()),
                                      static_cast<short>(hex.size())));
    EXPECT_EQ(clear, reinterpret_cast<char*>(back));
    char mine[80] = {};
    ASSERT_EQ(0, DecryptPasswordHex(mine, sizeof mine, hex.c_str(), static_cast<int32_t>(hex.size())));
    EXPECT_EQ(clear, mine);
  }
}

TEST(PasswordProtection, APasswordTooLongForItsFieldIsRefused) {
  YxHost host;
  YX_HostSecurity security = {};
  memset(security.acPassword, 'a', 56);
  EXPECT_EQ(0, host.SetSecurity(security));
  Security stamped = {};
  host.StampPassword(&stamped);
  EXPECT_EQ(112u, strnlen(stamped.acPassword, sizeof stamped.acPassword));
  memset(security.acPassword, 'b', 57);
  EXPECT_EQ(-2049, host.SetSecurity(security));
  Security again = {};
  host.StampPassword(&again);
  EXPECT_EQ(0, memcmp(stamped.acPassword, again.acPassword, sizeof again.acPassword)) << "the old one stays";
  char small[20];
  uint16_t length = 9;
  EXPECT_EQ(-2, EncryptPasswordHex(small, sizeof small, "123456789", &length));
}

}  // namespace
