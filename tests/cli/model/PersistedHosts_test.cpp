// The remembered hosts: written from the container's hosts, read back and
// reconnected through a connection routine of the test's own, on a root whose
// user database gives this user a home folder of its own. Expected documents
// are hand-written. The files the tests give the program are written here, in
// either form, and the files it writes are opened here, with libcrypto alone:
// the settings folder holds a key table of 6,400 'a' bytes, so the seed is 64
// 'a's wherever it is gathered from; the key material is the SHA-512 of the
// seed's SHA-256. The first form is AES-256-CBC under the first half of it
// and bytes 1 to 16 of the SHA-256 as IV, over the 32-character prefix, the
// document and two zero bytes (the writer's and the cipher's). The sealed
// form is the header "PelorPersist v2\n", a 12-byte nonce, the AES-256-GCM
// ciphertext of the document under the second half and the 16-byte tag, with
// the header as additional data.
#include <libxml/parser.h>
#include <libxml/xmlwriter.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "CliCrypto.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "PersistedHosts.h"
#include "PersistedSettings.h"
#include "TestRoot.h"
#include "Utility.h"

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

struct Connected {
  std::string host, scheme, auth, user, password;
  uint32_t port, connType;
  bool persist;
};
std::vector<Connected> g_calls;
uint32_t g_answer = 0;
bool g_leaveHost = false;

// Stands in for the shell's connection routine: records what it was asked,
// leaves an unconnected host when told to (as a refused connection does) and
// answers g_answer.
uint32_t RecordConnect(CmdSettingsObj* p) {
  g_calls.push_back({p->GetHostName(), p->GetScheme(), p->GetAuthMethod(), p->GetUserName(),
                     p->GetPassword(), p->GetPort(), p->GetConnType(), p->GetPersist()});
  if (g_leaveHost) DataContainer::GetInstance()->AddHost(p);
  return g_answer;
}

// Key material of the table of 'a' bytes: 64 bytes of key, 16 of IV.
void TestKeys(unsigned char key[64], unsigned char iv[16]) {
  const std::string seed(64, 'a');
  unsigned char d256[32];
  SHA256(reinterpret_cast<const unsigned char*>(seed.data()), seed.size(), d256);
  SHA512(d256, sizeof d256, key);
  memcpy(iv, d256 + 1, 16);
}

// The first form of the file, as the old writer made it.
std::string FirstForm(const std::string& document) {
  unsigned char key[64], iv[16];
  TestKeys(key, iv);
  std::string plain = std::string("PelorPersistedHostsFileVersion01") + document + std::string(2, '\0');
  std::string out(plain.size() + 16, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, last = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&out[n]), &last);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + last));
  return out;
}

const std::string kSealHeader = "PelorPersist v2\n";

// The sealed form under a given nonce.
std::string SealedForm(const std::string& document, const std::string& nonce = std::string(12, 'n')) {
  unsigned char key[64], iv[16];
  TestKeys(key, iv);
  std::string out = kSealHeader + nonce + std::string(document.size() + 16, '\0');
  unsigned char* body = reinterpret_cast<unsigned char*>(&out[28]);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, last = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
  EVP_EncryptInit_ex(ctx, nullptr, nullptr, key + 32, reinterpret_cast<const unsigned char*>(nonce.data()));
  EVP_EncryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(kSealHeader.data()), 16);
  EVP_EncryptUpdate(ctx, body, &n, reinterpret_cast<const unsigned char*>(document.data()),
                    static_cast<int>(document.size()));
  EVP_EncryptFinal_ex(ctx, body + n, &last);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, body + document.size());
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// The document of a sealed file; "unsealed" when it is not in that form or
// fails its tag.
std::string OpenSealed(const std::string& file) {
  if (file.size() < 44 || file.compare(0, 16, kSealHeader) != 0) return "unsealed";
  unsigned char key[64], iv[16];
  TestKeys(key, iv);
  const size_t length = file.size() - 44;
  std::string plain(length, '\0');
  std::string tag = file.substr(file.size() - 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, last = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
  EVP_DecryptInit_ex(ctx, nullptr, nullptr, key + 32, reinterpret_cast<const unsigned char*>(&file[16]));
  EVP_DecryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(file.data()), 16);
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(&plain[0]), &n,
                    reinterpret_cast<const unsigned char*>(&file[28]), static_cast<int>(length));
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, &tag[0]);
  const bool ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&plain[0]) + n, &last) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok ? plain : "unsealed";
}

struct HostsRoot : vtdm_test::ScopedFreshRoot {
  HostsRoot() {
    Write("/etc/passwd", "tester:x:" + std::to_string(getuid()) + ":" + std::to_string(getgid()) +
                             "::/home/tester:/bin/sh\n");
    WriteText(dir() + "/home/tester/.keep", "");
    mkdir((dir() + "/home/tester/Pelor").c_str(), 0700);
    WriteText(Folder() + "PelorPersist.key", std::string(6400, 'a'));
    chmod((Folder() + "PelorPersist.key").c_str(), 0600);
    g_calls.clear();
    g_answer = 0;
    g_leaveHost = false;
    g_uFlags = 0;
    SetConnectHostWithProgress(RecordConnect);
  }
  ~HostsRoot() {
    SetConnectHostWithProgress(nullptr);
    DataContainer::DeleteInstance();
  }
  std::string Folder() const { return dir() + "/home/tester/Pelor/"; }
  std::string File() const { return Folder() + "PelorPersist.dat"; }

  // Writes the document as the first form of the file holds it.
  void WriteDocument(const std::string& text) const { WriteText(File(), FirstForm(text)); }
  // The document the file holds, which must be of the sealed form.
  std::string ReadDocument() const { return OpenSealed(ReadText(File())); }
};

std::string Entry(const char* host, const char* port, const char* scheme, const char* auth,
                  const char* user, const char* pw, const char* type) {
  return std::string("<HostSettings><Host>") + host + "</Host><Port>" + port + "</Port><Scheme>" +
         scheme + "</Scheme><AuthMethod>" + auth + "</AuthMethod><CAPath></CAPath><UserName>" + user +
         "</UserName><Password>" + pw + "</Password><ConnType>" + type + "</ConnType></HostSettings>";
}

void AddHost(const char* name, const char* password, bool persist) {
  CmdSettingsObj p(name, 111, "http", "root", password, 1, persist, "basic", "");
  ASSERT_EQ(0u, DataContainer::GetInstance()->AddHost(&p));
}

size_t HostCount() { return DataContainer::GetInstance()->GetHosts().size(); }

}  // namespace

TEST(PersistedHosts, ExitWritesTheRememberedHostsInListOrder) {
  HostsRoot root;
  AddHost("hostA", "pw<1>", true);
  AddHost("hostB", "pw2", false);
  AddHost("hostC", "pw3", true);
  ASSERT_EQ(0u, SavePersitHost(""));
  EXPECT_EQ(kHead + "<PersistedHost Version=\"1.0\">" +
                Entry("hostA", "111", "http", "basic", "root", "pw&lt;1&gt;", "1") +
                Entry("hostC", "111", "http", "basic", "root", "pw3", "1") + "</PersistedHost>\n",
            root.ReadDocument());
  struct stat st;
  ASSERT_EQ(0, stat(root.File().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

// Without a file and without a host to remember, the exit writes nothing.
TEST(PersistedHosts, NoFileAtStartAndNoneAtExit) {
  HostsRoot root;
  EXPECT_EQ(140u, Dunmar::ReadPersitHost(""));
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(0u, SavePersitHost(""));
  EXPECT_FALSE(vtdm_test::Exists(root.File()));
}

TEST(PersistedHosts, StartUpConnectsEveryEntryWithItsDefaults) {
  HostsRoot root;
  root.WriteDocument(kHead + "<PersistedHost Version=\"1.0\">" +
                     "<HostSettings><Port>5</Port></HostSettings>" +
                     "<HostSettings><Host>h1</Host><UserName>u</UserName><Password>p</Password></HostSettings>" +
                     "<Other><Host>x</Host></Other>" +
                     Entry("h2", "80", "https", "digest", "admin", "secret", "0") + "</PersistedHost>");
  EXPECT_EQ(0u, Dunmar::ReadPersitHost(""));
  ASSERT_EQ(2u, g_calls.size());
  EXPECT_EQ("h1", g_calls[0].host);
  EXPECT_EQ("http", g_calls[0].scheme);
  EXPECT_EQ("basic", g_calls[0].auth);
  EXPECT_EQ(1u, g_calls[0].connType);
  EXPECT_EQ(0u, g_calls[0].port);
  EXPECT_EQ("p", g_calls[0].password);
  EXPECT_TRUE(g_calls[0].persist);
  EXPECT_EQ("h2", g_calls[1].host);
  EXPECT_EQ("https", g_calls[1].scheme);
  EXPECT_EQ("digest", g_calls[1].auth);
  EXPECT_EQ(0u, g_calls[1].connType);
  EXPECT_EQ(80u, g_calls[1].port);
}

TEST(PersistedHosts, OtherVersionsAndRootsConnectNothing) {
  struct Case { const char* doc; uint32_t status; } cases[] = {
      {"<PersistedHost Version=\"2.0\"><HostSettings><Host>h</Host></HostSettings></PersistedHost>", 30},
      {"<Persisted Version=\"1.0\"><HostSettings><Host>h</Host></HostSettings></Persisted>", 0},
      {"<PersistedHost Version=\"1.0\"", 30},
  };
  for (const Case& c : cases) {
    HostsRoot root;
    root.WriteDocument(kHead + c.doc);
    EXPECT_EQ(c.status, Dunmar::ReadPersitHost("")) << c.doc;
    EXPECT_TRUE(g_calls.empty()) << c.doc;
  }
}

// Started with "-r h2": only that entry is connected; at exit the others
// survive and h2 is written from its current profile.
TEST(PersistedHosts, RunLimitedToOneHostKeepsTheOthers) {
  HostsRoot root;
  root.WriteDocument(kHead + "<PersistedHost Version=\"1.0\">" +
                     Entry("h1", "1", "http", "basic", "u1", "p1", "1") +
                     Entry("H2", "2", "http", "basic", "u2", "old", "1") +
                     Entry("h3", "3", "http", "basic", "u3", "p3", "1") + "</PersistedHost>");
  EXPECT_EQ(0u, Dunmar::ReadPersitHost("h2"));
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ("H2", g_calls[0].host);

  AddHost("h2", "new", true);
  ASSERT_EQ(0u, SavePersitHost("h2"));
  EXPECT_EQ(kHead + "<PersistedHost Version=\"1.0\">" +
                Entry("h1", "1", "http", "basic", "u1", "p1", "1") +
                Entry("h3", "3", "http", "basic", "u3", "p3", "1") +
                Entry("h2", "111", "http", "basic", "root", "new", "1") + "</PersistedHost>\n",
            root.ReadDocument());
}

TEST(PersistedHosts, NamedHostWithoutPersistFlagIsDropped) {
  HostsRoot root;
  root.WriteDocument(kHead + "<PersistedHost Version=\"1.0\">" +
                     Entry("h1", "1", "http", "basic", "u1", "p1", "1") +
                     Entry("h2", "2", "http", "basic", "u2", "p2", "1") + "</PersistedHost>");
  AddHost("h2", "p2", false);
  ASSERT_EQ(0u, SavePersitHost("h2"));
  EXPECT_EQ(kHead + "<PersistedHost Version=\"1.0\">" +
                Entry("h1", "1", "http", "basic", "u1", "p1", "1") + "</PersistedHost>\n",
            root.ReadDocument());
}

// A host whose agent refuses the password or cannot be reached is listed
// once, unconnected, and so remembered again at exit; a connection that
// already left the host in the list does not add it a second time.
TEST(PersistedHosts, RefusedHostsStayListedOnce) {
  struct Case { uint32_t answer; bool leaves; size_t hosts; } cases[] = {
      {129, false, 1}, {2, false, 1}, {129, true, 1}, {2, true, 1}, {19, false, 0}, {0, true, 1}};
  for (const Case& c : cases) {
    HostsRoot root;
    root.WriteDocument(kHead + "<PersistedHost Version=\"1.0\">" +
                       Entry("h1", "1", "http", "basic", "u1", "p1", "1") + "</PersistedHost>");
    g_answer = c.answer;
    g_leaveHost = c.leaves;
    EXPECT_EQ(0u, Dunmar::ReadPersitHost("")) << c.answer;
    EXPECT_EQ(c.hosts, HostCount()) << c.answer << " " << c.leaves;
    ASSERT_EQ(0u, SavePersitHost(""));
    const std::string expected =
        c.hosts ? "<PersistedHost Version=\"1.0\">" + Entry("h1", "1", "http", "basic", "u1", "p1", "1") +
                      "</PersistedHost>\n"
                : "<PersistedHost Version=\"1.0\"/>\n";
    EXPECT_EQ(kHead + expected, root.ReadDocument()) << c.answer;
  }
}

// After a user break the remaining hosts are listed without connecting, and
// the break is cleared once the start-up reconnection ends.
TEST(PersistedHosts, UserBreakListsTheRestUnconnected) {
  HostsRoot root;
  root.WriteDocument(kHead + "<PersistedHost Version=\"1.0\">" +
                     Entry("h1", "1", "http", "basic", "u1", "p1", "1") +
                     Entry("h2", "2", "http", "basic", "u2", "p2", "1") + "</PersistedHost>");
  g_uFlags |= kCliFlagBreak;
  EXPECT_EQ(0u, Dunmar::ReadPersitHost(""));
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(2u, HostCount());
  EXPECT_EQ(0u, g_uFlags & kCliFlagBreak);
}

TEST(PersistedHosts, OldElementSetAndAbsentTexts) {
  xmlBuffer* buf = xmlBufferCreate();
  xmlTextWriter* w = xmlNewTextWriterMemory(buf, 0);
  CmdSettingsObj p("h", 7, "http", "u", "p", 1, true, "basic", "");
  EXPECT_EQ(0u, WriteTMSettings(&p, w));
  CmdSettingsObj noPassword("h", 7, "http", "u", nullptr, 1, true, "basic", "");
  EXPECT_EQ(125u, WriteHostSettings(&noPassword, w));
  xmlTextWriterFlush(w);
  EXPECT_EQ(std::string("<TMSettings><TMTarget>h</TMTarget><TMPort>7</TMPort><TMScheme>http</TMScheme>"
                        "<TMAuthMethod>basic</TMAuthMethod><TMCAPath></TMCAPath><TMUserName>u</TMUserName>"
                        "<TMPassword>p</TMPassword><TMConnType>1</TMConnType></TMSettings>"),
            std::string(reinterpret_cast<const char*>(xmlBufferContent(buf))));
  xmlFreeTextWriter(w);
  xmlBufferFree(buf);
}

// Each write seals the document under a nonce of its own; a second exit with
// nothing changed leaves the file as it is (same bytes, same inode, same
// time), and a changed host list writes it anew.
TEST(PersistedHosts, EachWriteHasItsOwnNonceAndAnUnchangedFileIsNotRewritten) {
  HostsRoot root;
  AddHost("hostA", "pw1", true);
  ASSERT_EQ(0u, SavePersitHost(""));
  const std::string first = ReadText(root.File());
  const std::string doc =
      kHead + "<PersistedHost Version=\"1.0\">" + Entry("hostA", "111", "http", "basic", "root", "pw1", "1") +
      "</PersistedHost>\n";
  EXPECT_EQ(doc, OpenSealed(first));
  EXPECT_EQ(16 + 12 + doc.size() + 16, first.size());
  EXPECT_EQ(std::string::npos, first.find("pw1"));
  struct stat before, after;
  ASSERT_EQ(0, stat(root.File().c_str(), &before));

  ASSERT_EQ(0u, SavePersitHost(""));
  ASSERT_EQ(0, stat(root.File().c_str(), &after));
  EXPECT_EQ(first, ReadText(root.File()));
  EXPECT_EQ(before.st_ino, after.st_ino);

  AddHost("hostB", "pw2", true);
  ASSERT_EQ(0u, SavePersitHost(""));
  const std::string second = ReadText(root.File());
  EXPECT_NE(first.substr(16, 12), second.substr(16, 12));  // a fresh nonce
  EXPECT_EQ(kHead + "<PersistedHost Version=\"1.0\">" + Entry("hostA", "111", "http", "basic", "root", "pw1", "1") +
                Entry("hostB", "111", "http", "basic", "root", "pw2", "1") + "</PersistedHost>\n",
            OpenSealed(second));
}

// A file of the first form is read, and the next exit writes it sealed even
// when the hosts are the same.
TEST(PersistedHosts, FirstFormIsReadAndReplacedBySealedOne) {
  HostsRoot root;
  const std::string doc = kHead + "<PersistedHost Version=\"1.0\">" +
                          Entry("h1", "7", "https", "digest", "u1", "p1", "1") + "</PersistedHost>\n";
  root.WriteDocument(doc);
  g_leaveHost = true;
  EXPECT_EQ(0u, Dunmar::ReadPersitHost(""));
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ("h1", g_calls[0].host);
  EXPECT_EQ("p1", g_calls[0].password);
  EXPECT_EQ(7u, g_calls[0].port);
  ASSERT_EQ(0u, SavePersitHost(""));
  EXPECT_EQ(doc, root.ReadDocument());
  EXPECT_FALSE(vtdm_test::Exists(root.File() + ".damaged"));
}

// A file that cannot be read is renamed beside itself with a message, never
// over an earlier one, and no host is connected from it; the exit then writes
// a new file. Damage: a changed byte of a sealed file (the tag fails), a file
// cut short, another key table's file, text that is not a document, a
// document of another root or version, a file that is too large.
TEST(PersistedHosts, DamagedFileIsKeptAsideWithAMessage) {
  const std::string good =
      kHead + "<PersistedHost Version=\"1.0\">" + Entry("h1", "1", "http", "basic", "u", "p", "1") + "</PersistedHost>";
  std::string flipped = SealedForm(good);
  flipped[40] ^= 1;
  std::string otherKey = SealedForm(good);
  otherKey[16] ^= 1;  // another nonce than the one sealed under
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t status;
  } cases[] = {
      {"changed byte", flipped, 139},
      {"cut short", SealedForm(good).substr(0, 60), 139},
      {"wrong nonce", otherKey, 139},
      {"first form cut", FirstForm(good).substr(0, 48), 139},
      {"not a document", SealedForm("not xml <"), 30},
      {"other version", SealedForm(kHead + "<PersistedHost Version=\"2.0\"/>"), 30},
      {"other root", FirstForm(kHead + "<Hosts Version=\"1.0\"/>"), 0},
      {"too large", std::string(200001, 'x'), 135},
  };
  for (const Case& c : cases) {
    HostsRoot root;
    WriteText(root.File(), c.bytes);
    WriteText(root.File() + ".damaged", "earlier");
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.status, Dunmar::ReadPersitHost("")) << c.name;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(g_calls.empty()) << c.name;
    EXPECT_EQ(c.bytes, ReadText(root.File() + ".damaged.1")) << c.name;
    EXPECT_EQ("earlier", ReadText(root.File() + ".damaged")) << c.name;
    EXPECT_FALSE(vtdm_test::Exists(root.File())) << c.name;
    EXPECT_EQ("The remembered hosts file " + root.File() + " cannot be read; it is kept as " + root.File() +
                  ".damaged.1.\r\n",
              out)
        << c.name;
    // Nothing to remember: no new file takes the damaged one's place.
    ASSERT_EQ(0u, SavePersitHost(""));
    EXPECT_FALSE(vtdm_test::Exists(root.File())) << c.name;
  }
}

// At exit, a file that was damaged after the start is kept aside before the
// new one replaces it; so is one that a run limited to one host merges from.
TEST(PersistedHosts, DamageFoundAtExitIsKeptAsideToo) {
  for (const char* filter : {"", "h2"}) {
    HostsRoot root;
    WriteText(root.File(), "garbage that is no cipher text");
    AddHost("h2", "p2", true);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0u, SavePersitHost(filter));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("garbage that is no cipher text", ReadText(root.File() + ".damaged")) << filter;
    EXPECT_NE(std::string::npos, out.find("cannot be read; it is kept as")) << filter;
    EXPECT_EQ(kHead + "<PersistedHost Version=\"1.0\">" + Entry("h2", "111", "http", "basic", "root", "p2", "1") +
                  "</PersistedHost>\n",
              root.ReadDocument())
        << filter;
  }
}
