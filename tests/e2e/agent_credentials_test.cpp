// What a password guesser and a holder of the configuration password can do
// to the running agent: SETPASSWORD answers every failed check alike, so a
// system password cannot be tested through it; procedure 159 stores no value
// that would read back as another setting; a FIFO or a link planted as the
// agent's log neither hangs it nor is written through.
#include <crypt.h>
#include <cstring>
#include <fcntl.h>
#include <rpc/rpc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "Blowfish.h"
#include "TestRoot.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

std::string CryptHash(const char* clear) {
  crypt_data data;
  memset(&data, 0, sizeof data);
  const char* hash = crypt_r(clear, "$6$e2esalt$", &data);
  return hash != nullptr ? hash : "";
}

// The demo host with a root account (system password "root-pw") and the
// configuration password "config-pw", removed again at the end.
class Credentials : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string etc = DemoRoot() + "/etc";
    vtdm_test::WriteText(etc + "/shadow", "root:" + CryptHash("root-pw") + ":19000:0:99999:7:::\n");
    vtdm_test::WriteText(etc + "/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    vtdm_test::WriteText(etc + "/group", "root:x:0:\nadm:x:4:\n");
    AgentOptions options;
    options.properties = std::string(vtlx_test::kDefaultProperties) +
                         "host.security.password=" + CryptHash("config-pw") + "\n";
    agent_ = std::make_unique<AgentProcess>(DemoRoot(), options);
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
    client_ = vtlx_test::Connect("tcp");
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    if (client_ != nullptr) clnt_destroy(client_);
    for (const char* name : {"/etc/shadow", "/etc/passwd", "/etc/group"}) unlink((DemoRoot() + name).c_str());
  }
  std::string Properties() const { return vtdm_test::ReadText(DemoRoot() + "/etc/vtlxagent.properties"); }

  Status SetPassword(const char* account, const char* system, const char* old, const char* fresh) {
    SecurityUpdate request = {};
    strcpy(request.acSysLogin, account);
    unsigned char hex[sizeof request.acSysPassword] = {};
    EXPECT_EQ(CoreEncryptHexBuffer(hex, reinterpret_cast<const unsigned char*>(system)), 0);
    memcpy(request.acSysPassword, hex, sizeof request.acSysPassword);
    strcpy(request.acOldPassword, old);
    strcpy(request.acNewPassword, fresh);
    strcpy(request.acVerifyPassword, fresh);
    PStatus* r = setpassword_1(&request, client_);
    Status status = {};
    status.iStatus = 999;
    EXPECT_TRUE(r != nullptr && *r != nullptr) << clnt_sperror(client_, "SETPASSWORD");
    if (r != nullptr && *r != nullptr) status = **r;
    if (r != nullptr) clnt_freeres(client_, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(r));
    return status;
  }

  Status SetString(const std::string& line, const char* password) {
    RPCString request = {};
    memcpy(request.Name, line.data(), line.size());
    strcpy(request.acReserved, password);
    PStatus* r = setstringintopropertiesfile_1(&request, client_);
    Status status = {};
    status.iStatus = 999;
    EXPECT_TRUE(r != nullptr && *r != nullptr) << clnt_sperror(client_, "SETSTRINGINTOPROPERTIESFILE");
    if (r != nullptr && *r != nullptr) status = **r;
    if (r != nullptr) clnt_freeres(client_, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(r));
    return status;
  }

  std::unique_ptr<AgentProcess> agent_;
  CLIENT* client_ = nullptr;
};

TEST_F(Credentials, SetPasswordTellsNothingAboutTheSystemPassword) {
  const std::string before = Properties();
  const Status wrongBoth = SetPassword("root", "wrong-pw", "guess", "mine");
  const Status rightSystem = SetPassword("root", "root-pw", "guess", "mine");
  const Status wrongSystem = SetPassword("root", "wrong-pw", "config-pw", "mine");
  for (const Status* s : {&wrongBoth, &rightSystem, &wrongSystem}) {
    EXPECT_EQ(s->iStatus, -3);
    EXPECT_STREQ(s->acStatus, "SetPassword: Unable to validate system user or configuration password!");
  }
  EXPECT_EQ(Properties(), before);
  // With both right the password changes: the checks above were the agent's.
  const Status right = SetPassword("root", "root-pw", "config-pw", "next-pw");
  EXPECT_EQ(right.iStatus, 0) << right.acStatus;
  EXPECT_NE(Properties(), before);
}

TEST_F(Credentials, Procedure159StoresNoValueThatReadsBackAsAnotherSetting) {
  const std::string before = Properties();
  for (const std::string& line : {std::string("host.vtlxagent.log.level=host.security.password=mine"),
                                  std::string("host.vtlxagent.log.level=300\nhost.security.password=mine"),
                                  std::string("host.vtlxagent.log.level=300\rhost.security.password=mine")}) {
    const Status s = SetString(line, "config-pw");
    EXPECT_EQ(s.iStatus, -1) << line;
    EXPECT_STREQ(s.acStatus, "Property value holding \"=\" or a control character not stored") << line;
    EXPECT_EQ(Properties(), before) << line;
  }
  // The stored password is the one it was: a changing request with it passes.
  EXPECT_EQ(SetString("host.vtlxagent.log.level=300", "config-pw").iStatus, 0);
  EXPECT_EQ(SetString("host.vtlxagent.log.level=100", "mine").iStatus, -3);
}

// One GETHOSTINFO; whether the agent answered.
bool Answers(CLIENT* client) {
  PGetHostInfoResponse* r = gethostinfo_1(nullptr, client);
  const bool ok = r != nullptr && *r != nullptr;
  if (r != nullptr) clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
  return ok;
}

const char kLogToFile[] = "host.vtlxagent.log.level=100\nhost.vtlxagent.save.logs.file=1\n";

TEST(AgentLogFile, AFifoPlantedAsTheLogNeitherHangsTheAgentNorGetsALine) {
  AgentOptions options;
  options.properties = kLogToFile;
  options.work = vtdm_test::MakeTempDir("work");
  const std::string fifo = options.work + "/vtlxremote.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  AgentProcess agent(DemoRoot(), options);
  // Nobody reads the FIFO: an agent that waited for a reader never registers.
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  CLIENT* client = vtlx_test::Connect("tcp");
  ASSERT_NE(client, nullptr);
  // With a reader, a line written to the FIFO would wait in it.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Answers(client));
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
  clnt_destroy(client);
  EXPECT_NE(agent.Out().find("GETHOSTINFO_1_IMPL Begin"), std::string::npos);
}

TEST(AgentLogFile, ALinkPlantedAsTheLogIsNotWrittenThrough) {
  AgentOptions options;
  options.properties = kLogToFile;
  options.work = vtdm_test::MakeTempDir("work");
  const std::string target = vtdm_test::MakeTempDir("target") + "/elsewhere";
  vtdm_test::WriteText(target, "kept\n");
  ASSERT_EQ(symlink(target.c_str(), (options.work + "/vtlxremote.log").c_str()), 0);
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  CLIENT* client = vtlx_test::Connect("tcp");
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(Answers(client));
  clnt_destroy(client);
  EXPECT_NE(agent.Out().find("GETHOSTINFO_1_IMPL Begin"), std::string::npos);
  EXPECT_EQ(vtdm_test::ReadText(target), "kept\n");
  struct stat st;
  ASSERT_EQ(lstat((options.work + "/vtlxremote.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
