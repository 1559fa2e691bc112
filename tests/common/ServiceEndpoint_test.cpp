// GETSERVICEENDPOINT against a small HTTP stand-in of an identity service run
// by the test on the loopback address: the catalogue's services come back
// one record each, last service first; a redirection, an oversize answer and
// a URL that is not http or https are refused; the password reaches the
// server's request body and nothing else. The request needs the agent's
// configuration password: without it nothing is sent. A service that never
// answers is given up. The request's texts reach the log escaped.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Blowfish.h"
#include "HttpStandIn.h"
#include "TestRoot.h"
#include "TreeExpect.h"

#include "AgentLog.h"
#include "AgentProperties.h"
#include "CredentialPauses.h"
#include "RequestFrame.h"
#include "ServiceEndpoint.h"

namespace {

using vtdm_test::Exists;
using vtdm_test::ReadText;
using vtdm_test::ScopedHost;
using vtdm_test::WriteText;

using vtdm_test::HttpAnswer;
using vtdm_test::IdentityStandIn;
using vtlx_test::Text;

const char kIdentityPassword[] = "s3cr\"et-Pass";
// The agent's configuration password, as the properties file keeps it (a
// clear value checks as it is).
const char kEndpointConfigPassword[] = "agent-cfg-7";

// An access document with a token and three services.
const char kCatalog[] = R"({"access": {
  "token": {"id": "tok-123", "expires": "2026-12-16T00:00:00Z"},
  "serviceCatalog": [
    {"type": "compute", "name": "nova", "endpoints": [{"publicURL": "http://10.0.0.9:8774/v2/t1"}]},
    {"type": "image", "name": "glance", "endpoints": [{"publicURL": "http://10.0.0.9:9292"}]},
    {"type": "identity", "name": "keystone", "endpoints": [{"publicURL": "http://10.0.0.9:5000/v2.0"}]}
  ]}})";

struct Endpoint {
  std::string type, name, publicUrl;
};

class ServiceEndpoint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      unsetenv(v);
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    cwd = here;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    getAgentConfigFilePath();
    WriteText(CoreGetConfigFileName(), std::string("host.vtlxagent.log.level=400\nhost.vtlxagent.feature.log.key=7\n"
                                                   "host.security.password=") +
                                           kEndpointConfigPassword + "\n");
    setLoggingLevel();
  }
  void TearDown() override { EXPECT_EQ(0, chdir(cwd.c_str())); }

  // The procedure's status, text and records, with everything the agent
  // printed on its console meanwhile.
  std::pair<int, std::string> Ask(const std::string& url, std::vector<Endpoint>* got = nullptr,
                                  const char* password = kIdentityPassword,
                                  const char* configPassword = kEndpointConfigPassword, const char* tenant = "t1",
                                  const char* user = "ad\"min") {
    EndpointServiceRequest request;
    memset(&request, 0, sizeof request);
    strncpy(request.serviceData.OS_AUTH_URL, url.c_str(), sizeof request.serviceData.OS_AUTH_URL - 1);
    strcpy(request.serviceData.OS_TENANT_NAME, tenant);
    strcpy(request.serviceData.OS_USERNAME, user);
    strcpy(request.acReserved, configPassword);
    if (password[0] != '\0') {
      EXPECT_EQ(0, CoreEncryptHexBuffer(reinterpret_cast<unsigned char*>(request.serviceData.OS_PASSWORD),
                                        reinterpret_cast<const unsigned char*>(password)));
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PEndpointResponse* slot = getserviceendpoint_1_svc(&request, nullptr);
    printed += testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(nullptr, slot);
    if (slot == nullptr || *slot == nullptr) return {-99, ""};
    std::pair<int, std::string> out((*slot)->status.iStatus, Text((*slot)->status.acStatus));
    if ((*slot)->pResponse != nullptr && got != nullptr)
      for (const ENDPOINT_OBJ* e = (*slot)->pResponse->serviceCatalog; e != nullptr; e = e->next) {
        json_object* eps = json_tokener_parse(Text(e->endpointData).c_str());
        json_object* url0 = nullptr;
        json_object_object_get_ex(json_object_array_get_idx(eps, 0), "publicURL", &url0);
        got->push_back({Text(e->endpointType), Text(e->endpointName), url0 ? json_object_get_string(url0) : ""});
        json_object_put(eps);
      }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PEndpointResponse), reinterpret_cast<char*>(slot));
    return out;
  }

  vtdm_test::ScopedFreshRoot root;
  vtdm_test::ScopedTempDir dir{"cwd"};
  std::string printed;
  std::string cwd;
};

TEST_F(ServiceEndpoint, TheCatalogueComesBackLastServiceFirst) {
  IdentityStandIn server(HttpAnswer("200 OK", kCatalog));
  std::vector<Endpoint> got;
  EXPECT_EQ(std::make_pair(0, std::string()), Ask(server.Url(), &got));
  ASSERT_EQ(3u, got.size());
  const Endpoint want[] = {{"identity", "keystone", "http://10.0.0.9:5000/v2.0"},
                           {"image", "glance", "http://10.0.0.9:9292"},
                           {"compute", "nova", "http://10.0.0.9:8774/v2/t1"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(want[i].type, got[i].type) << i;
    EXPECT_EQ(want[i].name, got[i].name) << i;
    EXPECT_EQ(want[i].publicUrl, got[i].publicUrl) << i;
  }
  // The body carries the credentials as JSON strings, quotation marks escaped.
  json_object* body = json_tokener_parse(server.body().c_str());
  ASSERT_NE(nullptr, body) << server.body();
  json_object *auth = nullptr, *creds = nullptr, *v = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(body, "auth", &auth));
  ASSERT_TRUE(json_object_object_get_ex(auth, "passwordCredentials", &creds));
  ASSERT_TRUE(json_object_object_get_ex(creds, "password", &v));
  EXPECT_STREQ(kIdentityPassword, json_object_get_string(v));
  ASSERT_TRUE(json_object_object_get_ex(creds, "username", &v));
  EXPECT_STREQ("ad\"min", json_object_get_string(v));
  ASSERT_TRUE(json_object_object_get_ex(auth, "tenantName", &v));
  EXPECT_STREQ("t1", json_object_get_string(v));
  json_object_put(body);
  // The first record of the client's list wrote its line to log.txt.
  EXPECT_EQ("Debug:\"AddEndpointObjData * ppData == NULL\n\" \n", ReadText(dir.path() + "/log.txt"));
  // A second request starts from a fresh answer.
  IdentityStandIn empty(HttpAnswer("200 OK", R"({"access": {"token": {"id": "t"}, "serviceCatalog": []}})"));
  got.clear();
  EXPECT_EQ(std::make_pair(0, std::string()), Ask(empty.Url(), &got));
  EXPECT_TRUE(got.empty());
}

TEST_F(ServiceEndpoint, RefusedAnswersAndAddressesGiveTheirStatus) {
  const std::string urlFailed = "Unable to get service endpoint. Network operation on a URL failed.\n";
  IdentityStandIn redirect(HttpAnswer("302 Found", kCatalog, "Location: http://127.0.0.1:1/v2.0/tokens\r\n"));
  IdentityStandIn emptyRedirect(HttpAnswer("307 Temporary Redirect", "", "Location: /elsewhere\r\n"));
  IdentityStandIn oversize(HttpAnswer("200 OK", std::string(2u << 20, ' ') + kCatalog));
  IdentityStandIn noTokenId(HttpAnswer("200 OK", R"({"access": {"token": {}, "serviceCatalog": []}})"));
  IdentityStandIn rejected(HttpAnswer("401 Unauthorized", ""));
  const struct {
    const char* what;
    std::string url;
    const char* password;
    int status;
    std::string text;
  } cases[] = {
      {"redirection with a catalogue", redirect.Url(), kIdentityPassword, -45, urlFailed},
      {"redirection without a body", emptyRedirect.Url(), kIdentityPassword, -45, urlFailed},
      {"answer over the size bound", oversize.Url(), kIdentityPassword, -45, urlFailed},
      {"token without an id", noTokenId.Url(), kIdentityPassword, -45, urlFailed},
      {"empty answer", rejected.Url(), kIdentityPassword, -42,
       "Unable to get service endpoint. Authentication attempt rejected.\n"},
      {"file URL", "file:///etc/passwd", kIdentityPassword, -41, "Unable to get service endpoint. Invalid argument.\n"},
      {"ftp URL", "ftp://127.0.0.1/v2.0/tokens", kIdentityPassword, -41,
       "Unable to get service endpoint. Invalid argument.\n"},
      {"no password", redirect.Url(), "", -41, "Input data is empty.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::make_pair(c.status, c.text), Ask(c.url, nullptr, c.password)) << c.what;
  EXPECT_EQ(1, redirect.requests());  // the redirection was not followed
  EXPECT_EQ(1, emptyRedirect.requests());
}

TEST_F(ServiceEndpoint, ThePasswordReachesNoLog) {
  IdentityStandIn server(HttpAnswer("200 OK", kCatalog));
  std::vector<Endpoint> got;
  ASSERT_EQ(0, Ask(server.Url(), &got).first);
  ASSERT_NE(std::string::npos, printed.find("CoreGetEndpointData: url:")) << "the agent's log was on";
  EXPECT_EQ(std::string::npos, printed.find("s3cr")) << printed;
  EXPECT_EQ(std::string::npos, ReadText(dir.path() + "/log.txt").find("s3cr"));
}

// The agent sends credentials a peer names to a URL the peer names: only for
// a peer that holds the configuration password. A refused request sends
// nothing, logs none of its texts and earns its peer a pause.
TEST_F(ServiceEndpoint, WithoutTheConfigurationPasswordNothingIsSent) {
  vtdm_test::SilentStandIn server;
  for (const char* configPassword : {"", "agent-cfg-8", "Agent-cfg-7"}) {
    TakeRefusedCredentials();
    EXPECT_EQ(-3, Ask(server.Url(), nullptr, kIdentityPassword, configPassword).first) << configPassword;
    EXPECT_TRUE(TakeRefusedCredentials()) << configPassword;
  }
  EXPECT_EQ(0, server.connections());
  EXPECT_EQ(std::string::npos, printed.find("CoreGetEndpointData")) << printed;
  EXPECT_EQ(std::string::npos, printed.find("127.0.0.1")) << printed;
  // Refused before the input is looked at: an empty request is refused alike.
  EXPECT_EQ(-3, Ask("", nullptr, "", "").first);
}

// An identity service that accepts and never answers costs one bounded
// call: the request is given up as a failed network operation.
TEST_F(ServiceEndpoint, AServiceThatNeverAnswersIsGivenUp) {
  vtdm_test::SilentStandIn server;
  EXPECT_EQ(std::make_pair(-45, std::string("Unable to get service endpoint. Network operation on a URL failed.\n")),
            Ask(server.Url()));
  EXPECT_EQ(1, server.connections());
}

// The URL, tenant and user are the peer's texts: logged escaped, they can
// neither end their line nor forge another nor reach a terminal.
TEST_F(ServiceEndpoint, TheRequestsTextsReachTheLogEscaped) {
  IdentityStandIn server(HttpAnswer("200 OK", kCatalog));
  ASSERT_EQ(0, Ask(server.Url(), nullptr, kIdentityPassword, kEndpointConfigPassword,
                   "t1\n[01:02:03 INFO   ] forged", "ad\amin\\")
                   .first);
  // A URL with an escape in it (whatever the client makes of it).
  Ask(server.Url("/v2.0/tokens?\x1b[2J"));
  for (const std::string& want :
       {"CoreGetEndpointData: url:  " + server.Url() +
            ", tenant_name:  t1\\n[01:02:03 INFO   ] forged, username:  ad\\x07min\\\\, password:  (not shown).",
        "CoreGetEndpointData: url:  " + server.Url("/v2.0/tokens?\\x1B[2J") +
            ", tenant_name:  t1, username:  ad\"min, password:  (not shown)."})
    EXPECT_NE(std::string::npos, printed.find(want)) << want << "\n" << printed;
  EXPECT_EQ(std::string::npos, printed.find("\n[01:02:03 INFO   ] forged")) << printed;
  EXPECT_EQ(std::string::npos, printed.find('\x1b')) << printed;
  EXPECT_EQ(std::string::npos, printed.find('\a')) << printed;
  // The service received the texts as they were sent.
  const vtdm_test::PasswordRequest body = vtdm_test::ParsePasswordRequest(server.body());
  EXPECT_EQ("", body.fault);
  EXPECT_EQ("t1\n[01:02:03 INFO   ] forged", body.tenantName);
  EXPECT_EQ("ad\amin\\", body.username);
}

TEST_F(ServiceEndpoint, ThePrintRoutineLogsEachRecordsData) {
  CORE_ENDPOINT_OBJ second = {};
  strcpy(second.endpointData, "[{\"publicURL\": \"http://192.0.2.7:9292\"}]");
  CORE_ENDPOINT_OBJ first = {};
  strcpy(first.endpointData, "data-one\nforged");
  first.next = &second;
  testing::internal::CaptureStdout();
  CorePrintEndpoint(nullptr);
  CorePrintEndpoint(&first);
  const std::string out = testing::internal::GetCapturedStdout();
  const size_t none = out.find("PrintEndpoint: NO Data to print!");
  const size_t one = out.find("PrintEndpoint: data-one\\nforged\n");
  const size_t two = out.find("PrintEndpoint: [{\"publicURL\": \"http://192.0.2.7:9292\"}]\n");
  auto count = [&](const std::string& needle) {
    int n = 0;
    for (size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(2, count("PrintEndpoint: START!")) << out;
  EXPECT_EQ(2, count("PrintEndpoint:  Complete. End printing!\n")) << out;
  ASSERT_NE(std::string::npos, none) << out;
  ASSERT_NE(std::string::npos, one) << out;
  ASSERT_NE(std::string::npos, two) << out;
  EXPECT_LT(none, one);
  EXPECT_LT(one, two) << "in the list's order";
}

}  // namespace
