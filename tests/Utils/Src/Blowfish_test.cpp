// Password encoding of the wire: the cipher against the published ECB
// vectors, the text encoding, and the decoder's limits on text from the network.
#include "Blowfish.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out(hex.size() / 2);
  ConvertEncodedStringToByteArray(out.data(), hex.c_str(), static_cast<uint16_t>(out.size()));
  return out;
}

std::string ToHex(const unsigned char* bytes, uint16_t n) {
  std::string text(2 * n + 1, 'x');
  ConvertByteArrayToEncodedString(&text[0], bytes, n);
  text.resize(2 * n);
  return text;
}

std::string Encrypt(const std::string& clear) {
  std::vector<unsigned char> hex(2 * ((clear.size() + 7) / 8 * 8) + 1, 0xAA);
  EXPECT_EQ(0, CoreEncryptHexBuffer(hex.data(), reinterpret_cast<const unsigned char*>(clear.c_str())));
  return reinterpret_cast<const char*>(hex.data());
}

// Restores the built-in key after a test that changes it.
struct KeyGuard {
  ~KeyGuard() { CoreResetEncryptionKey(); }
};
}  // namespace

TEST(Blowfish, PublishedEcbVectors) {
  struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
  } const vectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
  };
  for (const Vector& v : vectors) {
    std::vector<unsigned char> key = FromHex(v.key), plain = FromHex(v.plain);
    BLOWFISH_CTX ctx;
    BlowfishInit(&ctx, key.data(), static_cast<short>(key.size()));
    unsigned char cipher[8], back[8];
    BlowfishEncryptBlock(&ctx, cipher, 0, plain.data(), 0);
    EXPECT_EQ(v.cipher, ToHex(cipher, 8)) << "key " << v.key << " plain " << v.plain;
    BlowfishDecryptBlock(&ctx, back, 0, cipher, 0);
    EXPECT_EQ(v.plain, ToHex(back, 8)) << "key " << v.key;
  }
}

TEST(Blowfish, BuffersTouchOnlyWholeBlocksAtTheirOffsets) {
  const unsigned char key[] = {0x01, 0x23, 0x45, 0x67};
  BLOWFISH_CTX ctx;
  BlowfishInit(&ctx, key, sizeof key);
  unsigned char in[21], out[21], back[21];
  for (int i = 0; i < 21; ++i) in[i] = static_cast<unsigned char>(i * 7);
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(16, BlowfishEncryptBuffer(&ctx, out, in, 21));
  for (int i = 16; i < 21; ++i) EXPECT_EQ(0xEE, out[i]);
  unsigned char second[8];
  BlowfishEncryptBlock(&ctx, second, 0, in, 8);
  EXPECT_EQ(0, memcmp(second, out + 8, 8));  // block 2 from its own offset
  memset(back, 0, sizeof back);
  EXPECT_EQ(16, BlowfishDecryptBuffer(&ctx, back, out, 21));
  EXPECT_EQ(0, memcmp(in, back, 16));
  EXPECT_EQ(0, BlowfishEncryptBuffer(&ctx, out, in, 7));
}

TEST(Blowfish, PasswordsEncodeWithTheBuiltInKey) {
  // Known answers under the built-in key, so both programs stay compatible.
  struct Case {
    const char* clear;
    const char* hex;
  } const cases[] = {
      {"", ""},
      {"abcde", "D1A773C392F404A6"},
      {"password", "26029D9F53B0C449"},
      {"Secret123", "C9ECE21E405DB2894E9CCB87C81E00E0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hex, Encrypt(c.clear)) << c.clear;
}

TEST(Blowfish, PasswordsRoundTrip) {
  for (std::string clear : {"abcde", "password", "Secret123", "x", "twelve chars"}) {
    std::string hex = Encrypt(clear);
    size_t blocks = (clear.size() + 7) / 8;
    EXPECT_EQ(16 * blocks, hex.size()) << clear;
    unsigned char out[128];
    memset(out, 0, sizeof out);
    ASSERT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(hex.c_str()),
                                      static_cast<short>(hex.size())));
    EXPECT_EQ(clear, reinterpret_cast<const char*>(out));
    for (size_t i = clear.size(); i < 8 * blocks; ++i) EXPECT_EQ(0, out[i]) << clear << " byte " << i;
  }
}

TEST(Blowfish, EightCharactersCarryNoTerminatorOfTheirOwn) {
  std::string hex = Encrypt("password");
  ASSERT_EQ(16u, hex.size());
  // The decoder terminates the 8 bytes itself, even in a buffer full of junk.
  unsigned char out[9];
  memset(out, 'Z', sizeof out);
  ASSERT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(hex.c_str()), 16));
  EXPECT_STREQ("password", reinterpret_cast<const char*>(out));
}

TEST(Blowfish, DecoderAcceptsLowerCaseAndIgnoresPartialBlocks) {
  std::string hex = Encrypt("abcde");
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(tolower(c));
  unsigned char out[32] = {0};
  ASSERT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(lower.c_str()), 16));
  EXPECT_STREQ("abcde", reinterpret_cast<const char*>(out));

  // 15 digits make 7 bytes: no whole block, nothing decrypted.
  memset(out, 'Z', sizeof out);
  ASSERT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(hex.c_str()), 15));
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ('Z', out[1]);

  memset(out, 'Z', sizeof out);
  ASSERT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(""), 0));
  EXPECT_EQ(0, out[0]);
}

TEST(Blowfish, DecoderRefusesTextItCannotHold) {
  // Exact-size heap buffers: any write or read past them is caught by the
  // address sanitizer.
  std::string hex = Encrypt("a password of 23 chars!");  // 24 bytes, 48 digits
  ASSERT_EQ(48u, hex.size());
  std::unique_ptr<unsigned char[]> in(new unsigned char[hex.size() + 1]);
  memcpy(in.get(), hex.c_str(), hex.size() + 1);

  for (size_t capacity : {size_t(1), size_t(8), size_t(16), size_t(24)}) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[capacity]);
    memset(out.get(), 'Z', capacity);
    EXPECT_EQ(-2, CoreDecryptHexBuffer(out.get(), capacity, in.get(), 48)) << capacity;
    EXPECT_EQ(0, out[0]) << capacity;
  }
  std::unique_ptr<unsigned char[]> fits(new unsigned char[25]);
  EXPECT_EQ(0, CoreDecryptHexBuffer(fits.get(), 25, in.get(), 48));
  EXPECT_STREQ("a password of 23 chars!", reinterpret_cast<const char*>(fits.get()));

  // A negative length, a null text or an empty buffer is refused.
  unsigned char out[128];
  memset(out, 'Z', sizeof out);
  EXPECT_EQ(-2, CoreDecryptHexBuffer(out, sizeof out, in.get(), -1));
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ('Z', out[1]);
  EXPECT_EQ(-2, CoreDecryptHexBuffer(out, sizeof out, in.get(), -32768));
  EXPECT_EQ(-2, CoreDecryptHexBuffer(out, sizeof out, nullptr, 16));
  EXPECT_EQ(-2, CoreDecryptHexBuffer(out, 0, in.get(), 16));

  // A length that claims more than the text holds reads only up to its end.
  memset(out, 0, sizeof out);
  EXPECT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, in.get(), 20000));
  EXPECT_STREQ("a password of 23 chars!", reinterpret_cast<const char*>(out));

  // The agent's 128-byte field: 254 digits fit, 256 do not.
  std::string longest(254, 'A'), tooLong(256, 'A');
  EXPECT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(longest.c_str()), 254));
  EXPECT_EQ(-2, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(tooLong.c_str()), 256));
}

TEST(Blowfish, KeyIsASettingWithTheBuiltInDefault) {
  KeyGuard guard;
  EXPECT_EQ(7, g_iEncryptionKeyLength);
  std::string builtIn = Encrypt("abcde");

  const unsigned char other[] = "another shared key";
  ASSERT_TRUE(CoreSetEncryptionKey(other, 18));
  std::string hex = Encrypt("abcde");
  EXPECT_NE(builtIn, hex);
  unsigned char out[32] = {0};
  ASSERT_EQ(0, CoreDecryptHexBuffer(out, sizeof out, reinterpret_cast<const unsigned char*>(hex.c_str()), 16));
  EXPECT_STREQ("abcde", reinterpret_cast<const char*>(out));

  EXPECT_FALSE(CoreSetEncryptionKey(other, 0));
  EXPECT_FALSE(CoreSetEncryptionKey(other, 57));
  EXPECT_FALSE(CoreSetEncryptionKey(nullptr, 8));
  EXPECT_EQ(hex, Encrypt("abcde"));  // unchanged by the refused settings

  CoreResetEncryptionKey();
  EXPECT_EQ(builtIn, Encrypt("abcde"));
}

TEST(Blowfish, HexTextConversions) {
  const unsigned char bytes[] = {0x00, 0x0A, 0xF7, 0xFF};
  char text[9];
  memset(text, 'x', sizeof text);
  ConvertByteArrayToEncodedString(text, bytes, 4);
  EXPECT_STREQ("000AF7FF", text);
  unsigned char back[4] = {0};
  EXPECT_EQ(4, ConvertEncodedStringToByteArray(back, "000af7FF", 4));
  EXPECT_EQ(0, memcmp(bytes, back, 4));
  // An odd last digit is not used; the count bounds the output.
  unsigned char two[2] = {0};
  EXPECT_EQ(1, ConvertEncodedStringToByteArray(two, "ABC", 2));
  EXPECT_EQ(0xAB, two[0]);
  EXPECT_EQ(2, ConvertEncodedStringToByteArray(two, "0102030405", 2));
  EXPECT_EQ(2, two[1]);
}
