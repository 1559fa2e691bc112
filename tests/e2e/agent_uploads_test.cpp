// Uploads, request texts and addresses against the running agent, from
// outside: FWUPG for a handle that names no function leaves no folder on the
// agent's root; an update archive built to unpack more than it carries is
// refused without the agent writing more than it received, and of a signed
// archive with one entry too many nothing reaches an install folder; a
// static target whose portal is no address is refused and not stored; and
// a request's text reaches the agent's log only behind its password, on one
// line. The requests here are sent in one record fragment each (a client
// with a large send buffer): what is tested is the handlers, not how the
// agent gathers fragments.
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <rpc/rpc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "TestRoot.h"
#include "ZipBuild.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::BuildZip;
using vtlx_test::DemoRoot;
using vtlx_test::ZipItem;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

const char kUploadPassword[] = "Upload-Pw-9";
const char kPackageText[] = "Name: vtlxremote\nVersion: 2.0.1000.190\nRelease: 1\n";
// What the agent may take beyond the tested data: a request's other fields
// and its log lines.
constexpr uint64_t kSlack = 1u << 20;

template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
  memset(field, 0, N);
  memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// A TCP client whose send buffer holds a whole upload of a few pieces, so
// the request leaves in one record fragment.
CLIENT* OneFragmentClient() {
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(vtlx_test::RegisteredPort(IPPROTO_TCP));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int sock = RPC_ANYSOCK;
  CLIENT* client = clnttcp_create(&address, 252525, 1, &sock, 256 * 1024, 256 * 1024);
  EXPECT_NE(client, nullptr) << clnt_spcreateerror("localhost");
  if (client != nullptr) {
    struct timeval timeout = {60, 0};
    clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&timeout));
  }
  return client;
}

// The bytes the process has handed to write() so far (its /proc io record).
uint64_t WrittenBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  ADD_FAILURE() << "no wchar for process " << pid;
  return 0;
}

// The names under a folder that begin with prefix.
std::vector<std::string> Named(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* e = readdir(d))
      if (strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0 && strcmp(e->d_name, ".") != 0 &&
          strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

struct KeyRelease {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

std::string SignWith(EVP_PKEY* key, const std::string& data) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t n = 0;
  std::string sig;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(ctx, nullptr, &n, bytes, data.size()) == 1) {
    sig.resize(n);
    if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(&sig[0]), &n, bytes, data.size()) == 1)
      sig.resize(n);
    else
      sig.clear();
  }
  EVP_MD_CTX_free(ctx);
  return sig;
}

// The demo host's agent with a configuration password and an update key.
class AgentUploads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(key_, nullptr);
    FILE* f = fopen((DemoRoot() + "/etc/vtlx-upload-test.pem").c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(1, PEM_write_PUBKEY(f, key_.get()));
    fclose(f);
    AgentOptions options;
    options.properties = std::string("host.vtlxagent.log.level=400\nhost.vtlxagent.polling.interval=1\n") +
                         "host.security.password=" + kUploadPassword + "\n" +
                         "host.vtlxagent.update.public.key=/etc/vtlx-upload-test.pem\n";
    agent_ = std::make_unique<AgentProcess>(DemoRoot(), options);
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
    client_ = OneFragmentClient();
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    if (client_ != nullptr) clnt_destroy(client_);
    unlink((DemoRoot() + "/etc/vtlx-upload-test.pem").c_str());
  }

  // The agent's answer (status and text) to FWUPG of the bytes.
  std::pair<int, std::string> Fwupg(int handle, const std::string& bytes, const char* password) {
    FWUpgRequest request;
    memset(&request, 0, sizeof request);
    request.iVersion = 1;
    request.iHash = handle;
    PutText(request.szFWType, "-mbi");
    PutText(request.security.acPassword, password);
    std::vector<FlashData> pieces((bytes.size() + sizeof(FlashData::data) - 1) / sizeof(FlashData::data));
    memset(pieces.data(), 0, pieces.size() * sizeof(FlashData));
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::string part = bytes.substr(i * sizeof(FlashData::data), sizeof(FlashData::data));
      pieces[i].iSize = static_cast<int>(part.size());
      memcpy(pieces[i].data, part.data(), part.size());
      pieces[i].next = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
    }
    request.FlashData = pieces.empty() ? nullptr : pieces.data();
    return Answer(fwupg_1(&request, client_), "FWUPG");
  }

  std::pair<int, std::string> Upload(const std::string& archive) {
    AgentUpdateRequest request;
    memset(&request, 0, sizeof request);
    PutText(request.security.acPassword, kUploadPassword);
    PutText(request.acAgentName, "agent.zip");
    std::vector<AgentData> chunks((archive.size() + sizeof(AgentData::data) - 1) / sizeof(AgentData::data));
    memset(chunks.data(), 0, chunks.size() * sizeof(AgentData));
    for (size_t i = 0; i < chunks.size(); ++i) {
      const std::string part = archive.substr(i * sizeof(AgentData::data), sizeof(AgentData::data));
      chunks[i].iSize = static_cast<int>(part.size());
      memcpy(chunks[i].data, part.data(), part.size());
      chunks[i].next = i + 1 < chunks.size() ? &chunks[i + 1] : nullptr;
    }
    request.agentData = chunks.data();
    return Answer(getagentversion_1(&request, client_), "GETAGENTVERSION");
  }

  std::pair<int, std::string> Answer(PStatus* r, const char* what) {
    EXPECT_TRUE(r != nullptr && *r != nullptr) << what << ": " << clnt_sperror(client_, what);
    std::pair<int, std::string> out(-99, "");
    if (r != nullptr && *r != nullptr)
      out = {(*r)->iStatus, std::string((*r)->acStatus, strnlen((*r)->acStatus, sizeof(*r)->acStatus))};
    if (r != nullptr) clnt_freeres(client_, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(r));
    return out;
  }

  // The upload, install and firmware folders on the agent's root.
  std::vector<std::string> UploadFolders() {
    std::vector<std::string> found;
    for (const char* prefix : {"vtlxremote-update.", "vtlxremote-upload.", "vtlxremote-fwupg-"})
      for (const std::string& n : Named(DemoRoot() + "/tmp", prefix)) found.push_back(n);
    return found;
  }

  std::vector<ZipItem> Signed() {
    return {{"vtlxremote.rpm", kPackageText, 8}, {"vtlxremote.rpm.sig", SignWith(key_.get(), kPackageText)}};
  }

  std::unique_ptr<EVP_PKEY, KeyRelease> key_{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")};
  std::unique_ptr<AgentProcess> agent_;
  CLIENT* client_ = nullptr;
};

TEST_F(AgentUploads, FirmwareUploadsForNoFunctionLeaveNoFolder) {
  const std::vector<std::string> work = Named(agent_->work(), "");
  const std::string package(100000, 'p');
  for (int handle : {0x1234, -1, 0x7777})
    EXPECT_EQ(149, Fwupg(handle, package, kUploadPassword).first) << handle;
  EXPECT_EQ(-3, Fwupg(0x1234, package, "wrong").first);
  EXPECT_TRUE(UploadFolders().empty());
  EXPECT_EQ(work, Named(agent_->work(), "")) << "nothing new in the agent's working folder";
  EXPECT_TRUE(agent_->Running());
}

TEST_F(AgentUploads, UpdateArchivesThatUnpackMoreThanTheyCarryOrHoldMoreThanThePackageAreRefused) {
  // Sixteen directory entries pointing at one deflated 64 MiB entry.
  std::vector<ZipItem> bomb = {{"vtlxremote.rpm", std::string(64u << 20, '\0'), 8}};
  for (int i = 1; i < 16; ++i) bomb.push_back({"bomb" + std::to_string(i) + ".rpm", "", 0, 0100644, 0});
  const std::string bombZip = BuildZip(bomb);
  std::vector<ZipItem> extra = Signed();
  extra.push_back({"other.rpm", "Name: other\nVersion: 6.6.6\n", 8});
  std::vector<ZipItem> broken = Signed();
  broken.push_back({"vtlxremote.rpm\nVersion: 6.6.6", "x"});

  const uint64_t before = WrittenBy(agent_->pid());
  EXPECT_EQ(std::make_pair(1, std::string("error 12.\n")), Upload(bombZip));
  EXPECT_LT(WrittenBy(agent_->pid()) - before, bombZip.size() + kSlack);
  EXPECT_EQ(std::make_pair(-1, std::string("The file 'other.rpm' was not opened.\n")), Upload(BuildZip(extra)));
  EXPECT_EQ(std::make_pair(-1, std::string("The file 'vtlxremote.rpm\\nVersion: 6.6.6' was not opened.\n")),
            Upload(BuildZip(broken)));
  EXPECT_TRUE(UploadFolders().empty());

  // The signed package alone is taken: its folder holds it, its signature
  // and the version the script read, nothing else.
  EXPECT_EQ(std::make_pair(0, std::string("2.0.1000.190")), Upload(BuildZip(Signed())));
  const std::vector<std::string> folders = UploadFolders();
  ASSERT_EQ(1u, folders.size());
  std::vector<std::string> files = Named(DemoRoot() + "/tmp/" + folders[0], "");
  std::sort(files.begin(), files.end());
  EXPECT_EQ((std::vector<std::string>{"vtlxremote.rpm", "vtlxremote.rpm.sig", "vtlxremote.ver"}), files);
  // A refused upload takes the place of the last one.
  EXPECT_EQ(1, Upload(bombZip).first);
  EXPECT_TRUE(UploadFolders().empty());
}

TEST_F(AgentUploads, AStaticTargetPortalThatIsNoAddressIsRefusedAndNotStored) {
  CLIENT* client = vtlx_test::Connect("tcp");
  ASSERT_NE(client, nullptr);
  PGetHostInfoResponse* info = gethostinfo_1(nullptr, client);
  ASSERT_TRUE(info != nullptr && *info != nullptr);
  const int host = (*info)->hostInfo.iUniqueId;
  clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(info));
  const std::string iscsiadm = vtdm_test::ReadText(DemoRoot() + "/sim/log/iscsiadm.log");

  IscsiPortalInfo portal;
  memset(&portal, 0, sizeof portal);
  portal.bIsIPv4 = 1;
  portal.iPortNumber = 3260;
  PutText(portal.acIPv4Str, "-EVIL18");
  AddIscsiStaticTargetRequest request;
  memset(&request, 0, sizeof request);
  request.iHostHash = host;
  request.iPortalCount = 1;
  PutText(request.acTargetName, "iqn.2024-01.com.example:evil");
  request.portals = &portal;
  PutText(request.security.acPassword, kUploadPassword);
  PAddIscsiStaticTargetResponse* r = addiscsistatictarget_1(&request, client);
  ASSERT_TRUE(r != nullptr && *r != nullptr) << clnt_sperror(client, "ADDISCSISTATICTARGET");
  EXPECT_EQ(92, (*r)->status.iStatus);
  EXPECT_EQ(0, (*r)->iNewTargetHandle);
  clnt_freeres(client, XDR_PROC(xdr_PAddIscsiStaticTargetResponse), reinterpret_cast<char*>(r));

  GenericRequest get;
  memset(&get, 0, sizeof get);
  get.hash = host;
  PGetHostISCSITargetsResponse* targets = gethostiscsitargets_1(&get, client);
  ASSERT_TRUE(targets != nullptr && *targets != nullptr);
  for (const VtTarget* t = (*targets)->targets; t != nullptr; t = t->next)
    EXPECT_EQ(nullptr, strstr(t->acTargetIQNName, "evil"));
  clnt_freeres(client, XDR_PROC(xdr_PGetHostISCSITargetsResponse), reinterpret_cast<char*>(targets));
  EXPECT_EQ(iscsiadm, vtdm_test::ReadText(DemoRoot() + "/sim/log/iscsiadm.log")) << "no node record made";
  clnt_destroy(client);
}

TEST_F(AgentUploads, ARequestsTextReachesTheLogOnlyBehindItsPasswordOnOneLine) {
  const std::string forged = "iqn.2024-01.com.example:x\n[12:00:00 INFO   ] forged line";
  IscsiPortalInfo portal;
  memset(&portal, 0, sizeof portal);
  portal.bIsIPv4 = 1;
  portal.iPortNumber = 3260;
  PutText(portal.acIPv4Str, "10.0.0.9");
  AddIscsiStaticTargetRequest request;
  memset(&request, 0, sizeof request);
  request.iPortalCount = 1;
  PutText(request.acTargetName, forged);
  request.portals = &portal;
  for (const char* password : {"wrong", kUploadPassword}) {
    PutText(request.security.acPassword, password);
    PAddIscsiStaticTargetResponse* r = addiscsistatictarget_1(&request, client_);
    ASSERT_TRUE(r != nullptr && *r != nullptr) << clnt_sperror(client_, "ADDISCSISTATICTARGET");
    EXPECT_EQ(std::string(password) == "wrong", (*r)->status.iStatus == -3);
    clnt_freeres(client_, XDR_PROC(xdr_PAddIscsiStaticTargetResponse), reinterpret_cast<char*>(r));
    if (std::string(password) == "wrong") {
      // Served (the next answer comes after it): nothing of its text logged.
      EXPECT_EQ(std::string::npos, agent_->Out().find("forged")) << agent_->Out();
    }
  }
  const std::string out = agent_->Out();
  EXPECT_EQ(std::string::npos, out.find("\n[12:00:00 INFO   ] forged")) << out;
  const std::string escaped = "iqn.2024-01.com.example:x\\n[12:00:00 INFO   ] forged line";
  EXPECT_NE(std::string::npos, out.find(" target " + escaped + " portal count 1\n")) << out;
}

}  // namespace
