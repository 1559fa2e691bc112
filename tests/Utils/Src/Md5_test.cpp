// MD5 digests and the key derived from them.
#include "Md5.h"
#include "TslyList.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Hex(const unsigned char (&d)[16]) {
  char out[33];
  for (int i = 0; i < 16; ++i) snprintf(out + 2 * i, 3, "%02x", d[i]);
  return out;
}

std::string Md5Of(const std::string& text) {
  MD5_CTX ctx;
  unsigned char d[16];
  MD5Init(&ctx);
  MD5Update(&ctx, reinterpret_cast<const unsigned char*>(text.data()),
            static_cast<uint32_t>(text.size()));
  MD5Final(d, &ctx);
  return Hex(d);
}

}  // namespace

TEST(Md5, Rfc1321TestSuite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : suite) EXPECT_EQ(c.second, Md5Of(c.first)) << '"' << c.first << '"';
}

TEST(Md5, PiecesGiveTheSameDigestAndFinalClearsTheContext) {
  std::string input;
  for (int i = 0; i < 1 + 63 + 64 + 65; ++i) input.push_back(static_cast<char>(i * 7 + 3));
  MD5_CTX ctx;
  unsigned char d[16];
  MD5Init(&ctx);
  size_t at = 0;
  for (uint32_t piece : {1u, 63u, 64u, 65u}) {
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>(input.data()) + at, piece);
    at += piece;
  }
  MD5Final(d, &ctx);
  EXPECT_EQ(Md5Of(input), Hex(d));
  const MD5_CTX zero = {};
  EXPECT_EQ(0, memcmp(&zero, &ctx, sizeof ctx));
  EXPECT_EQ(88u, sizeof(MD5_CTX));
}

TEST(Md5, KeyXorsTheFirstThreeDigestWordsInEveryProcess) {
  EXPECT_EQ(0x5520457au, md_32("abc", 3));
  char mac[20] = "00:0A:F7:12:34:5B";  // the whole field, zeros after the text
  EXPECT_EQ(0x9f557860u, md_32(mac, sizeof mac));
  char service[260] = {0};
  EXPECT_EQ(0x6cb815b9u, md_32(service, sizeof service));
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    uint32_t k = md_32(mac, sizeof mac);
    _exit(write(fds[1], &k, sizeof k) == sizeof k ? 0 : 1);
  }
  uint32_t fromChild = 0;
  EXPECT_EQ(static_cast<ssize_t>(sizeof fromChild), read(fds[0], &fromChild, sizeof fromChild));
  waitpid(child, nullptr, 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(md_32(mac, sizeof mac), fromChild);
}
