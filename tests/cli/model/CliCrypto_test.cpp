// The remembered-hosts cipher: AES-256-CBC with PKCS#7 padding under key
// material derived from a key table. Expected ciphertexts come from the
// standard's published CBC-AES256 vectors and from goldens made with the
// openssl command line tool; none from this code.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliCrypto.h"
#include "CliDebugLog.h"
#include "TestRoot.h"
#include "Utility.h"

namespace {

std::vector<unsigned char> Hex(const char* hex) {
  std::vector<unsigned char> out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    out.push_back(static_cast<unsigned char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  }
  return out;
}

std::vector<unsigned char> Bytes(const char* p, int n) {
  return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(p),
                                    reinterpret_cast<const unsigned char*>(p) + n);
}

// A settings folder of its own for the test: the user database of the root
// gives this user the home folder /home/tester.
struct UserRoot : vtdm_test::ScopedFreshRoot {
  UserRoot() {
    Write("/etc/passwd", "tester:x:" + std::to_string(getuid()) + ":" + std::to_string(getgid()) +
                             "::/home/tester:/bin/sh\n");
    vtdm_test::WriteText(dir() + "/home/tester/.keep", "");
  }
  std::string Folder() const { return dir() + "/home/tester/Pelor/"; }
};

}  // namespace

// With a table of 6,400 'a' bytes the seed is 64 'a's: the key is the SHA-512
// of their SHA-256, the IV bytes 1 to 16 of that SHA-256. The expected
// ciphertext of prefix + "hello" + zero byte was made with `openssl enc
// -aes-256-cbc` under that key and IV.
TEST(CliCrypto, KeyTableDerivesKeyAndIvFromTheDigestsOfItsSeed) {
  std::vector<unsigned char> table(AES256CBC::kKeyTableSize, 'a');
  AES256CBC aes(table.data());
  ASSERT_STREQ("PelorPersistedHostsFileVersion01", AES256CBC::Prefix());
  unsigned int len = 5;
  int status = -1;
  char* out = aes.Encrypt("hello", &len, &status);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(0, status);
  ASSERT_EQ(48, aes.GetEncryptedLength());
  EXPECT_EQ(Hex("cf7daad8de52f8aa7f58462e91a5f64a"
                "8737cee145eb647f56c68e04f2aed20a"
                "68091509bc63a0b967a4237900345d5b"),
            Bytes(out, 48));
  EXPECT_EQ(5u, len);  // read, not changed
}

// The standard's CBC-AES256 encryption vector. The cipher always puts its
// 32-byte prefix first, so the test feeds it, as its first block, the vector's
// first plaintext block masked with the vector's IV and the prefix's second
// ciphertext block: blocks 3 to 6 of the output are then the vector's four
// ciphertext blocks.
TEST(CliCrypto, EncryptionMatchesThePublishedCbcAes256Vector) {
  std::vector<unsigned char> key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  key.resize(64, 0);
  const std::vector<unsigned char> iv(16, 0x5a);
  const std::vector<unsigned char> vecIv = Hex("000102030405060708090a0b0c0d0e0f");
  const std::vector<unsigned char> plain = Hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::vector<unsigned char> cipher = Hex(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
  AES256CBC aes(key.data(), iv.data());
  unsigned int len = 0;
  int status = -1;
  char* first = aes.Encrypt("", &len, &status);
  ASSERT_NE(nullptr, first);
  std::vector<unsigned char> c2 = Bytes(first + 16, 16);

  std::vector<unsigned char> input = plain;
  for (int i = 0; i < 16; ++i) input[i] ^= vecIv[i] ^ c2[i];
  len = static_cast<unsigned int>(input.size());
  char* out = aes.Encrypt(reinterpret_cast<const char*>(input.data()), &len, &status);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(0, status);
  ASSERT_EQ(112, aes.GetEncryptedLength());  // 32 + 64 + 1 bytes padded to 7 blocks
  EXPECT_EQ(c2, Bytes(out + 16, 16));          // same prefix, same IV: same second block
  EXPECT_EQ(cipher, Bytes(out + 32, 64));

  // And back: the caller's bytes after the prefix, then the zero byte.
  std::vector<char> copy(out, out + 112);
  int clen = 112;
  char* back = aes.Decrypt(copy.data(), &clen, &status);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(0, status);
  EXPECT_EQ(97, aes.GetDecryptedLength());
  EXPECT_EQ(input, Bytes(back, 64));
  EXPECT_EQ(0, back[64]);
}

TEST(CliCrypto, LengthsOfEmptyAndHundredByteTexts) {
  std::vector<unsigned char> table(AES256CBC::kKeyTableSize, 7);
  AES256CBC aes(table.data());
  struct Case { unsigned int in; int out; } cases[] = {{0, 48}, {100, 144}, {14, 48}, {15, 64}};
  for (const Case& c : cases) {
    std::string text(c.in, 'x');
    unsigned int len = c.in;
    int status = -1;
    char* out = aes.Encrypt(text.c_str(), &len, &status);
    ASSERT_NE(nullptr, out) << c.in;
    EXPECT_EQ(c.out, aes.GetEncryptedLength()) << c.in;
    std::vector<char> copy(out, out + c.out);
    int clen = c.out;
    char* back = aes.Decrypt(copy.data(), &clen, &status);
    ASSERT_NE(nullptr, back) << c.in;
    EXPECT_EQ(text, std::string(back)) << c.in;
    EXPECT_EQ(static_cast<int>(c.in) + 33, aes.GetDecryptedLength()) << c.in;
  }
}

TEST(CliCrypto, ChangedLastBlockFailsWithSevenAndLeavesNoPlaintext) {
  std::vector<unsigned char> table(AES256CBC::kKeyTableSize, 'a');
  AES256CBC aes(table.data());
  // The golden of the first test with its last block changed: the padding of
  // "hello" no longer checks.
  std::vector<unsigned char> good = Hex("cf7daad8de52f8aa7f58462e91a5f64a"
                                        "8737cee145eb647f56c68e04f2aed20a"
                                        "68091509bc63a0b967a4237900345d5b");
  int len = 48, status = -1;
  char* ok = aes.Decrypt(reinterpret_cast<const char*>(good.data()), &len, &status);
  ASSERT_NE(nullptr, ok);
  EXPECT_STREQ("hello", ok);
  EXPECT_EQ(38, aes.GetDecryptedLength());

  std::vector<unsigned char> bad = good;
  bad[47] ^= 0x01;
  bad[40] ^= 0x80;
  vtdm_test::ScopedFreshRoot root;  // the debug log goes to tmp/test.log below it
  vtdm_test::WriteText(root.dir() + "/tmp/.keep", "");
  TslyDebugPelorCli::dwDbgLevel = 4;
  EXPECT_EQ(nullptr, aes.Decrypt(reinterpret_cast<const char*>(bad.data()), &len, &status));
  TslyDebugPelorCli::dwDbgLevel = 0;
  EXPECT_EQ(7, status);
  EXPECT_EQ(0, aes.GetDecryptedLength());
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(TslyDebugPelorCli::LogFileName())
                                   .find("EVP_DecryptFinal_ex() failed in AES256CBC::Decrypt\n"));

  // A length that is no whole number of blocks fails the same way.
  len = 40;
  EXPECT_EQ(nullptr, aes.Decrypt(reinterpret_cast<const char*>(good.data()), &len, &status));
  EXPECT_EQ(7, status);
}

// The user's key table is made on first use, kept 0600 in the 0700 settings
// folder, and used as it is by every later run: a child process encrypts to
// the same ciphertext.
TEST(CliCrypto, UserKeyTableIsMadeOnceAndSharedByEveryProcess) {
  UserRoot root;
  const std::string keyFile = root.Folder() + "PelorPersist.key";
  ASSERT_FALSE(vtdm_test::Exists(keyFile));
  std::vector<unsigned char> mine;
  {
    AES256CBC aes;
    unsigned int len = 10;
    int status = -1;
    char* out = aes.Encrypt("remembered", &len, &status);
    ASSERT_NE(nullptr, out);
    mine = Bytes(out, aes.GetEncryptedLength());
  }
  struct stat st;
  ASSERT_EQ(0, stat(keyFile.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ(AES256CBC::kKeyTableSize, st.st_size);
  ASSERT_EQ(0, stat(root.Folder().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 07777);
  const std::vector<uint8_t> table = vtdm_test::ReadBytes(keyFile);

  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    AES256CBC aes;
    unsigned int len = 10;
    int status = -1;
    char* out = aes.Encrypt("remembered", &len, &status);
    if (out && write(fds[1], out, aes.GetEncryptedLength()) != aes.GetEncryptedLength()) _exit(2);
    _exit(out ? 0 : 1);
  }
  close(fds[1]);
  std::vector<unsigned char> theirs(256);
  ssize_t n = read(fds[0], theirs.data(), theirs.size());
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(0, WEXITSTATUS(wstatus));
  ASSERT_GT(n, 0);
  theirs.resize(static_cast<size_t>(n));
  EXPECT_EQ(mine, theirs);
  EXPECT_EQ(table, vtdm_test::ReadBytes(keyFile));  // not made anew
  EXPECT_NE(std::vector<uint8_t>(AES256CBC::kKeyTableSize, 0), table);
}

TEST(CliCrypto, KeyTableOfTheWrongSizeIsRefused) {
  UserRoot root;
  root.Write("/home/tester/Pelor/PelorPersist.key", std::string(100, 'k'));
  EXPECT_THROW({ AES256CBC aes; }, int);
  unsigned char table[AES256CBC::kKeyTableSize];
  EXPECT_FALSE(AES256CBC::LoadKeyTable(root.Folder() + "PelorPersist.key", table));
  // The refused table stays for the user to look at.
  EXPECT_EQ(std::string(100, 'k'), vtdm_test::ReadText(root.Folder() + "PelorPersist.key"));
}

// Digests by name, against the published SHA-256 of "abc".
TEST(CliCrypto, DigestByName) {
  unsigned char out[64];
  unsigned int len = 0;
  ASSERT_EQ(0, AES256CBC::Compute_Digest("sha256", reinterpret_cast<const unsigned char*>("abc"), 3,
                                         out, &len));
  ASSERT_EQ(32u, len);
  EXPECT_EQ(Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
            std::vector<unsigned char>(out, out + 32));
  EXPECT_EQ(21, AES256CBC::Compute_Digest("no-such-digest", out, 1, out, &len));
}

// The key material is derived once for a table and kept in the process; each
// use reads the table again, so a table written over in place, one put in its
// place under the same name, and another settings folder's table each give
// the key material of their own table (as a cipher built from that table).
TEST(CliCrypto, KeptKeyMaterialFollowsTheUsersTable) {
  auto encrypted = [](AES256CBC& aes) {
    unsigned int len = 10;
    int status = -1;
    char* out = aes.Encrypt("remembered", &len, &status);
    return out ? Bytes(out, aes.GetEncryptedLength()) : std::vector<unsigned char>();
  };
  auto ofTable = [&](char fill) {
    std::vector<unsigned char> table(AES256CBC::kKeyTableSize, static_cast<unsigned char>(fill));
    AES256CBC aes(table.data());
    return encrypted(aes);
  };
  auto ofUser = [&]() {
    AES256CBC aes;
    return encrypted(aes);
  };
  ASSERT_NE(ofTable('a'), ofTable('b'));
  {
    UserRoot root;
    const std::string keyFile = root.Folder() + "PelorPersist.key";
    root.Write("/home/tester/Pelor/PelorPersist.key", std::string(AES256CBC::kKeyTableSize, 'a'));
    EXPECT_EQ(ofTable('a'), ofUser());
    EXPECT_EQ(ofTable('a'), ofUser());
    // Written over in place: the same file, the same size.
    struct stat before, after;
    ASSERT_EQ(0, stat(keyFile.c_str(), &before));
    FILE* f = fopen(keyFile.c_str(), "r+");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(static_cast<size_t>(AES256CBC::kKeyTableSize),
              fwrite(std::string(AES256CBC::kKeyTableSize, 'b').data(), 1, AES256CBC::kKeyTableSize, f));
    ASSERT_EQ(0, fclose(f));
    ASSERT_EQ(0, stat(keyFile.c_str(), &after));
    ASSERT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ofTable('b'), ofUser());
    // Another file put in its place.
    vtdm_test::WriteText(keyFile + ".new", std::string(AES256CBC::kKeyTableSize, 'c'));
    ASSERT_EQ(0, chmod((keyFile + ".new").c_str(), 0600));
    ASSERT_EQ(0, rename((keyFile + ".new").c_str(), keyFile.c_str()));
    EXPECT_EQ(ofTable('c'), ofUser());
  }
  {
    UserRoot other;
    other.Write("/home/tester/Pelor/PelorPersist.key", std::string(AES256CBC::kKeyTableSize, 'd'));
    EXPECT_EQ(ofTable('d'), ofUser());
  }
}
