// The agent's update on a simulated host: a package built and signed here
// with a key made for the test, uploaded through GETAGENTVERSION and
// installed through UPDATEAGENT by the host's stand-in scripts (the version
// script reads the package's "Version:" line, the install script copies the
// package to sim/installed-agent). Only the password and a package that
// verifies under the configured key get that far.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <string>
#include <vector>

#include "SimHost.h"
#include "TestRoot.h"
#include "TreeExpect.h"
#include "ZipBuild.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "AgentUpdate.h"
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
    std::vector<AgentData*> chunks;
    const size_t half = archive.size() / 2;
    for (const std::string& part : {archive.substr(0, half), archive.substr(half)}) {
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

  // The update folders left under the root's /tmp.
  int UpdateFolders() {
    int n = 0;
    if (DIR* d = opendir((host.root() + "/tmp").c_str())) {
      while (const dirent* e = readdir(d)) n += strncmp(e->d_name, "vtlxremote-update.", 18) == 0;
      closedir(d);
    }
    return n;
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

}  // namespace
