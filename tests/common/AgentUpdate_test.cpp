// The agent's update on a simulated host: a package built and signed here
// with a key made for the test, uploaded through GETAGENTVERSION and
// installed through UPDATEAGENT by the host's stand-in scripts (the version
// script reads the package's "Version:" line, the install script copies the
// package to sim/installed-agent). Only the password and a package that
// verifies under the configured key get that far; of an archive only the
// package and its signature ever reach the install folder, and archives
// built to unpack more than they carry are refused before they are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <string>
#include <thread>
#include <vector>

#include "SimHost.h"
#include "TestRoot.h"
#include "TreeExpect.h"
#include "ZipBuild.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "AgentUpdate.h"
#include "Clock.h"
#include "RequestFrame.h"

namespace {

using vtdm_test::Exists;
using vtdm_test::ReadText;
using vtdm_test::ScopedHost;
using vtdm_test::WriteText;

using vtlx_test::BuildZip;
using vtlx_test::ZipItem;

const char kUpdatePassword[] = "Upd-Pw-77";
const char kAgentPackage[] = "Name: vtlxremote\nVersion: 2.0.1000.188\nRelease: 1\n";

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key NewKey() { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

std::string Sign(EVP_PKEY* key, const std::string& data) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t n = 0;
  std::string sig;
  if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
    sig.resize(n);
    if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(&sig[0]), &n,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1)
      sig.resize(n);
    else
      sig.clear();
  }
  EVP_MD_CTX_free(ctx);
  return sig;
}

// The bytes this process has handed to write() so far.
uint64_t BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  ADD_FAILURE() << "no wchar in /proc/self/io";
  return 0;
}

// Text of little entropy (four letters at random): it deflates about
// fourfold, far within the ratio an entry may have.
std::string LowEntropy(size_t n) {
  std::string out(n, 'a');
  uint32_t x = 0x2545F491u;
  for (char& c : out) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>('a' + (x >> 30));
  }
  return out;
}

void PatchLe32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void WritePublicKey(EVP_PKEY* key, const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(1, PEM_write_PUBKEY(f, key));
  fclose(f);
}

class AgentUpdate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_NE(nullptr, key.get());
    WritePublicKey(key.get(), host.root() + "/etc/vtlx-update.pem");
    Configure("host.vtlxagent.update.public.key=/etc/vtlx-update.pem\n");
  }
  void TearDown() override { FinishAgentUpdate(); }

  void Configure(const std::string& settings) {
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n" << settings;
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kUpdatePassword));
  }

  // The signed package with its signature.
  std::vector<ZipItem> Signed() {
    return {{"vtlxremote.rpm", kAgentPackage, 8}, {"vtlxremote.rpm.sig", Sign(key.get(), kAgentPackage)}};
  }

  // The procedure's status and text for an upload of the archive in two
  // chunks (or none for UPDATEAGENT).
  std::pair<int, std::string> Call(PStatus* (*procedure)(AgentUpdateRequest*, struct svc_req*),
                                   const std::string& archive, const char* password = kUpdatePassword) {
    AgentUpdateRequest request;
    memset(&request, 0, sizeof request);
    strcpy(request.security.acPassword, password);
    strcpy(request.acAgentName, "agent.zip");
    // Two chunks at least, none fuller than its data field.
    std::vector<AgentData*> chunks;
    const size_t piece = std::min(archive.size() / 2 + 1, sizeof(AgentData::data));
    for (size_t at = 0; at < archive.size() || chunks.size() < 2; at += piece) {
      const std::string part = at < archive.size() ? archive.substr(at, piece) : std::string();
      auto* c = static_cast<AgentData*>(calloc(1, sizeof(AgentData)));
      c->iSize = static_cast<int>(part.size());
      memcpy(c->data, part.data(), part.size());
      if (!chunks.empty()) chunks.back()->next = c;
      chunks.push_back(c);
    }
    request.agentData = chunks.front();
    PStatus* slot = procedure(&request, nullptr);
    for (AgentData* c : chunks) free(c);
    EXPECT_NE(nullptr, slot);
    if (slot == nullptr || *slot == nullptr) return {-99, ""};
    std::pair<int, std::string> out((*slot)->iStatus, vtlx_test::Text((*slot)->acStatus));
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(slot));
    return out;
  }

  // Whether the install script ran (it copies the package there).
  bool Installed() {
    FinishAgentUpdate();
    return Exists(host.root() + "/sim/installed-agent");
  }

  // The names in a folder, sorted.
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      while (const dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The update's install and upload folders left under the root's /tmp.
  int UpdateFolders() { return static_cast<int>(Folders().size()); }
  std::vector<std::string> Folders() {
    std::vector<std::string> found;
    if (DIR* d = opendir((host.root() + "/tmp").c_str())) {
      while (const dirent* e = readdir(d))
        if (strncmp(e->d_name, "vtlxremote-update.", 18) == 0 || strncmp(e->d_name, "vtlxremote-upload.", 18) == 0)
          found.push_back(host.root() + "/tmp/" + e->d_name);
      closedir(d);
    }
    return found;
  }

  Key key = NewKey();
  ScopedHost host{"demo"};
  vtdm_test::ScopedFakeClock clock;
};

TEST_F(AgentUpdate, ASignedPackageReportsItsVersionAndIsInstalledByTheScript) {
  EXPECT_EQ(std::make_pair(0, std::string("2.0.1000.188")), Call(getagentversion_1_svc, BuildZip(Signed())));
  EXPECT_FALSE(Exists(host.root() + "/sim/installed-agent"));
  // A wrong password installs nothing; the right one installs the package.
  EXPECT_EQ(-3, Call(updateagent_1_svc, "", "wrong").first);
  EXPECT_FALSE(Installed());
  EXPECT_EQ(0, Call(updateagent_1_svc, "").first);
  ASSERT_TRUE(Installed());
  EXPECT_EQ(kAgentPackage, ReadText(host.root() + "/sim/installed-agent"));
  // The update thread waited 2 and 5 seconds on the agent's clock.
  EXPECT_EQ(7000u, clock->slept());
}

// A clock whose sleeps in threads other than the one that made it are held
// until Open (or, as a hang guard, a minute): the update thread's pauses,
// while the test's own thread goes on.
class HeldSleepClock : public vtdm::Clock {
 public:
  HeldSleepClock() : previous_(&vtdm::GetClock()), owner_(std::this_thread::get_id()) { vtdm::SetClock(this); }
  ~HeldSleepClock() override {
    Open();
    FinishAgentUpdate();
    vtdm::SetClock(previous_);
  }
  uint64_t MonotonicMs() override { return 1000000; }
  time_t WallSeconds() override { return 1700000000; }
  void SleepMs(uint32_t ms) override {
    std::unique_lock<std::mutex> hold(m_);
    if (std::this_thread::get_id() != owner_ &&
        !opened_.wait_for(hold, std::chrono::minutes(1), [&] { return open_; }))
      guardRanOut_ = true;
    slept_ += ms;
    ++returned_;
  }
  void Open() {
    std::lock_guard<std::mutex> hold(m_);
    open_ = true;
    opened_.notify_all();
  }
  // Sleeps that have ended, and their milliseconds.
  int returned() {
    std::lock_guard<std::mutex> hold(m_);
    return returned_;
  }
  uint64_t slept() {
    std::lock_guard<std::mutex> hold(m_);
    return slept_;
  }
  bool guardRanOut() {
    std::lock_guard<std::mutex> hold(m_);
    return guardRanOut_;
  }

 private:
  vtdm::Clock* previous_;
  std::thread::id owner_;
  std::mutex m_;
  std::condition_variable opened_;
  bool open_ = false;
  bool guardRanOut_ = false;
  int returned_ = 0;
  uint64_t slept_ = 0;
};

// UPDATEAGENT answers as soon as the update thread has taken its command: the
// one serving thread never waits out the thread's pause before the script.
TEST_F(AgentUpdate, TheAnswerDoesNotWaitForTheUpdateThreadsPause) {
  ASSERT_EQ(0, Call(getagentversion_1_svc, BuildZip(Signed())).first);
  HeldSleepClock held;
  EXPECT_EQ(0, Call(updateagent_1_svc, "").first);
  EXPECT_EQ(0, held.returned()) << "the answer came after the update thread's pause";
  EXPECT_FALSE(Exists(host.root() + "/sim/installed-agent"));
  held.Open();
  ASSERT_TRUE(Installed());
  EXPECT_EQ(kAgentPackage, ReadText(host.root() + "/sim/installed-agent"));
  // The script still ran 2 and 5 seconds later on the agent's clock.
  EXPECT_EQ(7000u, held.slept());
  EXPECT_FALSE(held.guardRanOut());
}

// Archives of other tools, whose entries carry other extra fields (none,
// NTFS times, local padding) or none in the package and the Unix archiver's
// in its signature, are read as well.
TEST_F(AgentUpdate, ArchivesOfOtherToolsAreRead) {
  for (vtlx_test::ZipExtras extras :
       {vtlx_test::ZipExtras::kNone, vtlx_test::ZipExtras::kNtfs, vtlx_test::ZipExtras::kAligned}) {
    std::vector<ZipItem> items = Signed();
    items[0].extras = extras;
    EXPECT_EQ(std::make_pair(0, std::string("2.0.1000.188")), Call(getagentversion_1_svc, BuildZip(items)))
        << static_cast<int>(extras);
    for (ZipItem& it : items) it.extras = extras;
    items[0].method = 0;
    items[1].method = 8;
    EXPECT_EQ(std::make_pair(0, std::string("2.0.1000.188")), Call(getagentversion_1_svc, BuildZip(items)))
        << static_cast<int>(extras);
  }
}

TEST_F(AgentUpdate, RefusedUploadsInstallNothing) {
  Key other = NewKey();
  std::vector<ZipItem> badSignature = Signed();
  badSignature[1].data = Sign(other.get(), kAgentPackage);
  std::vector<ZipItem> dotdot = Signed();
  dotdot.push_back({"..", "x"});
  std::vector<ZipItem> link = {{"vtlxremote.rpm", "/etc/passwd", 0, 0120777}, Signed()[1]};
  std::vector<ZipItem> outside = Signed();
  outside.insert(outside.begin(), {"../escaped", "x"});
  std::vector<ZipItem> absolute = Signed();
  absolute.insert(absolute.begin(), {"/tmp/escaped", "x"});
  const struct {
    const char* what;
    std::string archive;
    const char* password;
    const char* settings;
    int status;
    const char* text;
  } cases[] = {
      {"wrong password", BuildZip(Signed()), "Upd-Pw-78", nullptr, -3,
       "Agent Version: Unable to validate configuration password! "},
      {"signed by another key", BuildZip(badSignature), kUpdatePassword, nullptr, -1,
       "The agent package's signature does not verify.\n"},
      {"no key configured", BuildZip(Signed()), kUpdatePassword, "", -1,
       "No update key is configured; the agent package is refused.\n"},
      {"an entry named ..", BuildZip(dotdot), kUpdatePassword, nullptr, -1, "The file '..' was not opened.\n"},
      {"a link entry", BuildZip(link), kUpdatePassword, nullptr, -1, "The file 'vtlxremote.rpm' was not opened.\n"},
      {"an entry in a parent folder", BuildZip(outside), kUpdatePassword, nullptr, -1, "error 9\n"},
      {"an absolute entry", BuildZip(absolute), kUpdatePassword, nullptr, -1, "error 9\n"},
      {"no archive", std::string(21, 'z'), kUpdatePassword, nullptr, 1, "error 6.\n"},
  };
  for (const auto& c : cases) {
    if (c.settings != nullptr) Configure(c.settings);
    EXPECT_EQ(std::make_pair(c.status, std::string(c.text)), Call(getagentversion_1_svc, c.archive, c.password))
        << c.what;
    EXPECT_EQ(0, UpdateFolders()) << c.what;
    EXPECT_EQ(-1, Call(updateagent_1_svc, "").first) << c.what;
    EXPECT_FALSE(Installed()) << c.what;
    EXPECT_FALSE(Exists(host.root() + "/escaped")) << c.what;
    EXPECT_FALSE(Exists(host.root() + "/tmp/escaped")) << c.what;
    if (c.settings != nullptr) Configure("host.vtlxagent.update.public.key=/etc/vtlx-update.pem\n");
  }
}

TEST_F(AgentUpdate, AKeyRemovedAfterTheUploadStopsTheInstall) {
  ASSERT_EQ(0, Call(getagentversion_1_svc, BuildZip(Signed())).first);
  Configure("");
  EXPECT_EQ(std::make_pair(-1, std::string("No update key is configured; the agent package is refused.\n")),
            Call(updateagent_1_svc, ""));
  EXPECT_FALSE(Installed());
}

// Of a signed archive, nothing but the package and its signature reaches
// the install folder; an archive with any other entry is refused whole.
TEST_F(AgentUpdate, OnlyThePackageAndItsSignatureReachTheInstallFolder) {
  ASSERT_EQ(0, Call(getagentversion_1_svc, BuildZip(Signed())).first);
  const std::vector<std::string> folders = Folders();
  ASSERT_EQ(1u, folders.size());
  EXPECT_EQ((std::vector<std::string>{"vtlxremote.rpm", "vtlxremote.rpm.sig", "vtlxremote.ver"}),
            Entries(folders[0]));
  EXPECT_EQ(kAgentPackage, ReadText(folders[0] + "/vtlxremote.rpm"));

  const std::string evil = "Name: vtlxremote\nVersion: 6.6.6\n";
  const struct {
    const char* what;
    ZipItem extra;
    bool first;
    const char* text;
  } cases[] = {
      {"an unsigned package of another name", {"other.rpm", evil, 8}, false, "The file 'other.rpm' was not opened.\n"},
      {"a name with a line break", {"vtlxremote.rpm\nVersion: 6", evil}, false,
       "The file 'vtlxremote.rpm\\nVersion: 6' was not opened.\n"},
      {"a second package after the signed one", {"vtlxremote.rpm", evil, 8}, false,
       "The file 'vtlxremote.rpm' was not opened.\n"},
      {"an unsigned package before the signed one", {"vtlxremote.rpm", evil}, true,
       "The file 'vtlxremote.rpm' was not opened.\n"},
      {"the package's name in capitals", {"VTLXREMOTE.RPM", evil}, false,
       "The file 'VTLXREMOTE.RPM' was not opened.\n"},
      {"a package in a folder", {"pkg/vtlxremote.rpm", evil}, false, "error 9\n"},
  };
  for (const auto& c : cases) {
    std::vector<ZipItem> items = Signed();
    items.insert(c.first ? items.begin() : items.end(), c.extra);
    EXPECT_EQ(std::make_pair(-1, std::string(c.text)), Call(getagentversion_1_svc, BuildZip(items))) << c.what;
    EXPECT_EQ(0, UpdateFolders()) << c.what;
    EXPECT_EQ(-1, Call(updateagent_1_svc, "").first) << c.what;
    EXPECT_FALSE(Installed()) << c.what;
  }
}

// Archives built to unpack more than they carry are refused before any
// entry is read: entries sharing data (the directory pointing sixteen times
// at one deflated 64 MiB entry) or overlapping another's, an entry that
// inflates beyond the ratio, files together beyond the cap. Nothing but the
// upload itself is written meanwhile.
TEST_F(AgentUpdate, ArchivesThatUnpackMoreThanTheyCarryAreRefusedUnread) {
  // The bomb: one entry of 64 MiB of zeros, its data named sixteen times.
  std::vector<ZipItem> bomb = {{"vtlxremote.rpm", std::string(64u << 20, '\0'), 8}};
  bomb.push_back({"vtlxremote.rpm.sig", "", 0, 0100644, 0});
  for (int i = 2; i < 16; ++i) bomb.push_back({"part" + std::to_string(i), "", 0, 0100644, 0});
  const std::string bombZip = BuildZip(bomb);
  ASSERT_LT(bombZip.size(), 100000u);

  // The signature's local header begins inside the package's declared
  // data, and the package is signed with those bytes: every entry reads
  // and verifies, but two entries claim the same bytes.
  const std::string head = std::string("PK\x03\x04\x14\x00\x00\x00\x00\x00", 10);
  const std::string sharedSig = Sign(key.get(), kAgentPackage + head);
  std::string shared = BuildZip({{"vtlxremote.rpm", kAgentPackage}, {"vtlxremote.rpm.sig", sharedSig}});
  const uint32_t claimed = static_cast<uint32_t>(strlen(kAgentPackage) + head.size());
  const size_t central = shared.find("PK\x01\x02");
  for (size_t at : {size_t(18), size_t(22), central + 20, central + 24}) PatchLe32(shared, at, claimed);

  // One MiB of zeros, signed: it inflates a thousandfold.
  const std::string zeros(1u << 20, '\0');
  // Signed text of little entropy, one byte over the cap.
  const std::string big = LowEntropy(kMaxUpdateUnpacked + 1);

  const struct {
    const char* what;
    std::string archive;
    int status;
    const char* text;
  } cases[] = {
      {"sixteen entries of one deflated entry", bombZip, 1, "error 12.\n"},
      {"a signature inside the package's data", shared, 1, "error 12.\n"},
      {"an entry beyond the ratio",
       BuildZip({{"vtlxremote.rpm", zeros, 8}, {"vtlxremote.rpm.sig", Sign(key.get(), zeros)}}), -1,
       "The file 'vtlxremote.rpm' is too large.\n"},
      {"files beyond the cap",
       BuildZip({{"vtlxremote.rpm", big, 8, 0100644, -1, -1, 1}, {"vtlxremote.rpm.sig", Sign(key.get(), big)}}), -1,
       "The file 'vtlxremote.rpm' is too large.\n"},
  };
  for (const auto& c : cases) {
    const uint64_t before = BytesWritten();
    EXPECT_EQ(std::make_pair(c.status, std::string(c.text)), Call(getagentversion_1_svc, c.archive)) << c.what;
    // The upload, a few log lines, nothing unpacked.
    EXPECT_LT(BytesWritten() - before, c.archive.size() + 65536) << c.what;
    EXPECT_EQ(0, UpdateFolders()) << c.what;
    EXPECT_EQ(-1, Call(updateagent_1_svc, "").first) << c.what;
    EXPECT_FALSE(Installed()) << c.what;
  }
}

}  // namespace
