// The remembered hosts: written from the container's hosts, read back and
// reconnected through a connection routine of the test's own, on a root whose
// user database gives this user a home folder of its own. Expected documents
// are hand-written.
#include <libxml/parser.h>
#include <libxml/xmlwriter.h>
#include <sys/stat.h>
#include <unistd.h>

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

using vtdm_test::ReadBytes;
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

struct HostsRoot : vtdm_test::ScopedFreshRoot {
  HostsRoot() {
    Write("/etc/passwd", "tester:x:" + std::to_string(getuid()) + ":" + std::to_string(getgid()) +
                             "::/home/tester:/bin/sh\n");
    WriteText(dir() + "/home/tester/.keep", "");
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
  std::string File() const { return dir() + "/home/tester/Pelor/PelorPersist.dat"; }

  // Writes the document as the file holds it: encrypted with its zero byte.
  void WriteDocument(const std::string& text) const {
    AES256CBC aes;
    unsigned int len = static_cast<unsigned int>(text.size() + 1);
    int status = -1;
    char* out = aes.Encrypt(text.c_str(), &len, &status);
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(0u, write_To_File(File().c_str(), out, aes.GetEncryptedLength()));
  }
  // The document the file holds, and that it ends with the two zero bytes.
  std::string ReadDocument() const {
    std::vector<uint8_t> bytes = ReadBytes(File());
    EXPECT_EQ(0u, bytes.size() % 16);
    AES256CBC aes;
    int len = static_cast<int>(bytes.size());
    int status = -1;
    char* text = aes.Decrypt(reinterpret_cast<const char*>(bytes.data()), &len, &status);
    if (!text) return "undecryptable";
    std::string doc(text);
    EXPECT_EQ(static_cast<int>(32 + doc.size() + 2), aes.GetDecryptedLength());
    return doc;
  }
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

TEST(PersistedHosts, NoFileAtStartAndAnEmptyOneAtExit) {
  HostsRoot root;
  EXPECT_EQ(140u, Dunmar::ReadPersitHost(""));
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(0u, SavePersitHost(""));
  EXPECT_EQ(kHead + "<PersistedHost Version=\"1.0\"/>\n", root.ReadDocument());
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
