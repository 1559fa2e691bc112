// The identity-service client's lookups of one service's URL in the last
// catalogue and its endpoint request with a token, against the loopback HTTP
// stand-in answering hand-written JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "HttpStandIn.h"
#include "TestRoot.h"

#include "Keystone.h"

namespace keystone_client_test {

using vtdm_test::HttpAnswer;
using vtdm_test::IdentityStandIn;

// Every report of the client, in order.
std::vector<std::string> g_reports;
void RecordReport(const char* operation, enum keystone_error) { g_reports.push_back(operation); }
void RecordCurl(const char* function, CURLcode) { g_reports.push_back(std::string("curl:") + function); }
void RecordJson(const char* function, enum json_tokener_error) { g_reports.push_back(std::string("json:") + function); }

// Searched from its last service: identity, volume, object-store, then three
// elements that are not usable services, then image and compute.
const char kLookupCatalog[] = R"({"access": {
  "token": {"id": "tok-9"},
  "serviceCatalog": [
    {"type": "compute", "name": "nova", "endpoints": [
      {"versionId": "2.0", "publicURL": "http://compute/v2", "adminURL": "http://compute-admin/v2"},
      {"versionId": "3", "publicURL": "http://compute/v3"}]},
    {"type": "image", "name": "glance", "endpoints": [
      {"publicURL": "http://image", "internalURL": "http://image-internal"}]},
    "not a service",
    {"name": "no type"},
    {"type": 7, "endpoints": []},
    {"type": "object-store", "name": "swift"},
    {"type": "volume", "name": "cinder", "endpoints": [
      {"versionId": 1, "publicURL": "http://volume/v1"},
      {"versionId": "1", "publicURL": 7}]},
    {"type": "identity", "name": "keystone", "endpoints": []}
  ]}})";

class KeystoneClient : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      unsetenv(v);
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    cwd = here;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    ASSERT_EQ(KSERR_SUCCESS, keystone_global_init());
    memset(&context, 0, sizeof context);
    context.keystone_error = RecordReport;
    context.curl_error = RecordCurl;
    context.json_error = RecordJson;
    ASSERT_EQ(KSERR_SUCCESS, keystone_start(&context));
    g_reports.clear();
  }
  void TearDown() override {
    for (KEYSTONE_ENDPOINT_OBJ* r = context.pvt.pEndpointData; r != nullptr;) {
      KEYSTONE_ENDPOINT_OBJ* next = r->next;
      free(r);
      r = next;
    }
    keystone_end(&context);
    keystone_global_cleanup();
    EXPECT_EQ(0, chdir(cwd.c_str()));
  }
  // The "id" member of each record's JSON text, front first, and whether
  // every record's type and name are empty.
  std::vector<std::string> RecordIds(bool* emptyNames) const {
    std::vector<std::string> ids;
    *emptyNames = true;
    for (const KEYSTONE_ENDPOINT_OBJ* r = context.pvt.pEndpointData; r != nullptr; r = r->next) {
      json_object* o = json_tokener_parse(r->endpointData);
      json_object* id = nullptr;
      ids.push_back(o != nullptr && json_object_object_get_ex(o, "id", &id) ? json_object_get_string(id) : "?");
      json_object_put(o);
      *emptyNames = *emptyNames && r->endpointType[0] == '\0' && r->endpointName[0] == '\0';
    }
    return ids;
  }

  vtdm_test::ScopedTempDir dir{"cwd"};
  std::string cwd;
  keystone_context_t context;
};

TEST_F(KeystoneClient, TheServiceUrlIsLookedUpInTheLastCatalogue) {
  EXPECT_EQ(nullptr, keystone_get_service_url(&context, OS_SERVICE_NOVA, 0, OS_ENDPOINT_URL_PUBLIC));
  IdentityStandIn server(HttpAnswer("200 OK", kLookupCatalog));
  ASSERT_EQ(KSERR_SUCCESS, keystone_authenticate(&context, server.Url().c_str(), "t1", "admin", "pw"));
  EXPECT_STREQ("tok-9", keystone_get_auth_token(&context));
  const std::string endpoint = "response.access.serviceCatalog[n].endpoints[n]";
  const struct {
    openstack_service service;
    unsigned int version;
    openstack_service_endpoint_url_type type;
    const char* url;        // null: none
    std::string lastReport;  // empty: only the reports of the catalogue's unusable elements
  } cases[] = {
      {OS_SERVICE_NOVA, 0, OS_ENDPOINT_URL_PUBLIC, "http://compute/v2", ""},
      {OS_SERVICE_NOVA, 2, OS_ENDPOINT_URL_PUBLIC, "http://compute/v2", ""},
      {OS_SERVICE_NOVA, 3, OS_ENDPOINT_URL_PUBLIC, "http://compute/v3", ""},
      {OS_SERVICE_NOVA, 2, OS_ENDPOINT_URL_PRIVATE, "http://compute-admin/v2", ""},
      {OS_SERVICE_NOVA, 3, OS_ENDPOINT_URL_PRIVATE, nullptr, endpoint + " lacks a URL key of the requested type"},
      {OS_SERVICE_NOVA, 5, OS_ENDPOINT_URL_PUBLIC, nullptr, ""},
      {OS_SERVICE_GLANCE, 7, OS_ENDPOINT_URL_INTERNAL, "http://image-internal", ""},
      {OS_SERVICE_GLANCE, 0, OS_ENDPOINT_URL_INTERNAL, "http://image-internal", ""},
      {OS_SERVICE_SWIFT, 0, OS_ENDPOINT_URL_PUBLIC, nullptr, "response.access.serviceCatalog[n] lacks an 'endpoints' key"},
      {OS_SERVICE_CINDER, 1, OS_ENDPOINT_URL_PUBLIC, nullptr, endpoint + " URL is not a string"},
      {OS_SERVICE_CINDER, 2, OS_ENDPOINT_URL_PUBLIC, nullptr, endpoint + ".versionId is not a string"},
      {OS_SERVICE_KEYSTONE, 0, OS_ENDPOINT_URL_PUBLIC, nullptr, "JSON array index out of bound"},
      {OS_SERVICE_NOVA_EC2, 0, OS_ENDPOINT_URL_PUBLIC, nullptr, ""},
  };
  // Visited before the compute and image services, in this order.
  const std::vector<std::string> unusable = {"response.access.serviceCatalog[n].type is not a string",
                                             "response.access.serviceCatalog[n] lacks a 'type' key",
                                             "response.access.serviceCatalog[n] is not an object"};
  for (const auto& c : cases) {
    g_reports.clear();
    const char* url = keystone_get_service_url(&context, c.service, c.version, c.type);
    const std::string what = std::to_string(c.service) + "/" + std::to_string(c.version) + "/" + std::to_string(c.type);
    if (c.url == nullptr) {
      EXPECT_EQ(nullptr, url) << what << ": " << url;
    } else {
      EXPECT_STREQ(c.url, url) << what;
    }
    const bool pastUnusable = c.service == OS_SERVICE_NOVA || c.service == OS_SERVICE_GLANCE ||
                              c.service == OS_SERVICE_NOVA_EC2;
    std::vector<std::string> want = pastUnusable ? unusable : std::vector<std::string>{};
    if (!c.lastReport.empty()) want.push_back(c.lastReport);
    EXPECT_EQ(want, g_reports) << what;
  }
}

// The request body carries the three values as JSON strings: the stand-in
// reads each back as it was given, whatever its characters (reverse
// solidi, quotation marks, text that looks like an escape, non-ASCII
// UTF-8, control characters, which must not appear raw). The body's fixed
// pieces are 100 characters; plain values stand in it as they are.
TEST_F(KeystoneClient, TheCredentialsReachTheServiceAsTheyWereGiven) {
  const struct {
    const char* what;
    std::string tenant, user, password;
  } cases[] = {
      {"plain", "t1", "admin", "pw"},
      {"quotation marks and reverse solidi", "ten\\ant\"", "ad\"min", "p\\\"w\\"},
      {"text like an escape", "\\u0041", "\\n", "\\\\\"\\t"},
      {"non-ASCII", "Mandant-\xC3\xA4", "J\xC3\xBCrgen", "\xD0\xBF\xD0\xB0\xD1\x80\xE2\x82\xAC"},
      {"line breaks and tabs", "t\n1", "ad\tmin", "p\r\nw"},
      {"other control characters", std::string("\x01\x1F", 2), "\b\f", std::string("a\x7F\x10z", 4)},
  };
  for (const auto& c : cases) {
    IdentityStandIn server(HttpAnswer("200 OK", kLookupCatalog));
    ASSERT_EQ(KSERR_SUCCESS, keystone_authenticate(&context, server.Url().c_str(), c.tenant.c_str(),
                                                   c.user.c_str(), c.password.c_str()))
        << c.what;
    const vtdm_test::PasswordRequest got = vtdm_test::ParsePasswordRequest(server.body());
    EXPECT_EQ("", got.fault) << c.what << ": " << server.body();
    EXPECT_EQ(c.user, got.username) << c.what;
    EXPECT_EQ(c.password, got.password) << c.what;
    EXPECT_EQ(c.tenant, got.tenantName) << c.what;
    EXPECT_EQ(0u, server.head().find("POST /v2.0/tokens HTTP/1.1\r\n")) << c.what;
    EXPECT_NE(std::string::npos, server.head().find("\r\nContent-Type: application/json")) << c.what;
  }
  IdentityStandIn server(HttpAnswer("200 OK", kLookupCatalog));
  ASSERT_EQ(KSERR_SUCCESS, keystone_authenticate(&context, server.Url().c_str(), "t1", "admin", "pw"));
  EXPECT_EQ(
      "{\n\t\"auth\":{\n\t\t\"passwordCredentials\":{\n\t\t\t\"username\":\"admin\",\n\t\t\t\"password\":\"pw\"\n"
      "\t\t},\n\t\t\"tenantName\":\"t1\"\n\t}\n}",
      server.body());
  EXPECT_EQ(100u + 9u, server.body().size());
}

// Service types and names of the catalogue with escaped characters come
// into the records decoded; a text that fills its 64-byte field but for the
// terminator is kept whole, a longer one is cut to it.
TEST_F(KeystoneClient, CatalogueNamesComeDecodedAndCutToTheirFields) {
  const std::string fits(63, 'n'), over(64, 'o');
  const std::string catalogue = R"({"access": {"token": {"id": "t"}, "serviceCatalog": [
    {"type": "ty\\pe\"\u00e4\t", "name": "na\u0001me\\", "endpoints": [{"publicURL": "http://a\\\"b"}]},
    {"type": ")" + fits + R"(", "name": ")" + over + R"(", "endpoints": []}]}})";
  IdentityStandIn server(HttpAnswer("200 OK", catalogue));
  ASSERT_EQ(KSERR_SUCCESS, keystone_authenticate(&context, server.Url().c_str(), "t1", "admin", "pw"));
  // Last service first.
  const KEYSTONE_ENDPOINT_OBJ* second = context.pvt.pEndpointData;
  ASSERT_NE(nullptr, second);
  const KEYSTONE_ENDPOINT_OBJ* first = second->next;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, first->next);
  EXPECT_STREQ("ty\\pe\"\xC3\xA4\t", first->endpointType);
  EXPECT_STREQ("na\x01me\\", first->endpointName);
  json_object* eps = json_tokener_parse(first->endpointData);
  ASSERT_NE(nullptr, eps) << first->endpointData;
  json_object* url = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(json_object_array_get_idx(eps, 0), "publicURL", &url));
  EXPECT_STREQ("http://a\\\"b", json_object_get_string(url));
  json_object_put(eps);
  EXPECT_EQ(fits, second->endpointType);
  EXPECT_EQ(over.substr(0, 63), second->endpointName);
}

// The stand-in's own reading tells a body that is not so from one that is.
TEST(PasswordRequestReading, EachFaultIsNamed) {
  const struct {
    const char* body;
    const char* fault;
  } cases[] = {
      {R"({"auth":{"passwordCredentials":{"username":"u","password":"p"},"tenantName":"t"}})", ""},
      {"{\"auth\":{\"passwordCredentials\":{\"username\":\"u\n\",\"password\":\"p\"},\"tenantName\":\"t\"}}",
       "an unescaped control character at byte 45"},
      {R"({"auth":{"passwordCredentials":{"username":"u","password":"p"},"tenantName":"t"}} x)",
       "not one JSON document"},
      {R"({"auth":{"passwordCredentials":{"username":"u","password":"p\"},"tenantName":"t"}})",
       "not one JSON document"},
      {R"({"auth":{"passwordCredentials":{"username":"u"},"tenantName":"t"}})", "passwordCredentials lacks password"},
      {R"({"auth":{"passwordCredentials":{"username":"u","password":"p","x":"y"},"tenantName":"t"}})",
       "passwordCredentials has the member x"},
      {R"({"auth":{"passwordCredentials":{"username":"u","password":7},"tenantName":"t"}})",
       "password is not a string"},
      {R"({"auth":{"passwordCredentials":[],"tenantName":"t"}})", "passwordCredentials is not an object"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fault, vtdm_test::ParsePasswordRequest(c.body).fault) << c.body;
}

TEST_F(KeystoneClient, TheEndpointListComesWithTheTokenLine) {
  IdentityStandIn server(HttpAnswer(
      "200 OK", R"({"endpoints": [{"id": "e1", "url": "http://a:1"}, {"id": "e2", "url": "http://b:2"}]})"));
  testing::internal::CaptureStdout();
  const keystone_error r =
      keystone_getEndpoints(&context, server.Url("/v2.0/endpoints").c_str(), "X-Auth-Token: tok-9");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(KSERR_SUCCESS, r);
  EXPECT_EQ(0u, printed.find("process_endpoints_json")) << printed;
  bool emptyNames = false;
  EXPECT_EQ((std::vector<std::string>{"e2", "e1"}), RecordIds(&emptyNames));
  EXPECT_TRUE(emptyNames);
  const std::string head = server.head();
  EXPECT_EQ(0u, head.find("GET /v2.0/endpoints HTTP/1.1\r\n")) << head;
  EXPECT_NE(std::string::npos, head.find("\r\nX-Auth-Token: tok-9")) << head;
  EXPECT_NE(std::string::npos, head.find("\r\nAccept: application/json")) << head;
  EXPECT_NE(std::string::npos, head.find("\r\nContent-Type: application/json")) << head;
  EXPECT_EQ("", server.body());
  EXPECT_EQ(std::vector<std::string>{}, g_reports);
}

TEST_F(KeystoneClient, RefusedEndpointAnswersAndArguments) {
  IdentityStandIn notObject(HttpAnswer("200 OK", R"([{"id": "e1"}])"));
  IdentityStandIn noKey(HttpAnswer("200 OK", R"({"links": []})"));
  IdentityStandIn notArray(HttpAnswer("200 OK", R"({"endpoints": {"id": "e1"}})"));
  IdentityStandIn redirect(HttpAnswer("302 Found", R"({"endpoints": [{"id": "e1"}]})",
                                      "Location: http://127.0.0.1:1/v2.0/endpoints\r\n"));
  IdentityStandIn unused(HttpAnswer("200 OK", R"({"endpoints": [{"id": "e1"}]})"));
  const struct {
    const char* what;
    std::string url;
    const char* token;
    keystone_error result;
    const char* report;  // the first report
  } cases[] = {
      {"answer is an array", notObject.Url(), "X-Auth-Token: t", KSERR_URL_FAILED, "response is not an object"},
      {"answer without endpoints", noKey.Url(), "X-Auth-Token: t", KSERR_URL_FAILED, "response lacks 'endpoints' key"},
      {"endpoints not an array", notArray.Url(), "X-Auth-Token: t", KSERR_URL_FAILED,
       "response.endpoints not an array"},
      {"redirection", redirect.Url(), "X-Auth-Token: t", KSERR_URL_FAILED,
       "the identity service answered with a redirection"},
      {"file URL", "file:///etc/passwd", "X-Auth-Token: t", KSERR_INVARG,
       "the identity service's URL is not an http or https URL"},
      {"token with a second line", unused.Url(), "X-Auth-Token: t\r\nX-Other: 1", KSERR_INVARG,
       "the token header holds a line break"},
  };
  for (const auto& c : cases) {
    g_reports.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.result, keystone_getEndpoints(&context, c.url.c_str(), c.token)) << c.what;
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(g_reports.empty()) << c.what;
    EXPECT_EQ(c.report, g_reports.front()) << c.what;
    if (c.result == KSERR_URL_FAILED) {
      EXPECT_EQ("curl:curl_easy_perform", g_reports.back()) << c.what;
    }
  }
  EXPECT_EQ(nullptr, context.pvt.pEndpointData);
  EXPECT_EQ(1, redirect.requests());
  EXPECT_EQ(0, unused.requests());
}

TEST(KeystoneDebugPrint, EveryMemberWithItsType) {
  json_object* doc = json_tokener_parse(
      R"({"on": true, "ratio": 0.5, "count": 7, "name": "nova", "inner": {"port": 9292}, "list": [3, "x", [true]]})");
  ASSERT_NE(nullptr, doc);
  testing::internal::CaptureStdout();
  json_parse(doc);
  json_parse(nullptr);  // not an object: the heading alone
  const std::string out = testing::internal::GetCapturedStdout();
  json_object_put(doc);
  EXPECT_EQ("type: json_type_booleanvalue: truen"
            "json_type_double          value: 0.500000\n"
            "json_type_int          value: 7\n"
            "json_type_string          value: nova\n"
            "json_type_objectntype: json_type_int          value: 9292\n"
            "type: json_type_array, value[0]: json_type_int          value: 3\n"
            "value[1]: json_type_string          value: x\n"
            "value[0]: json_type_booleanvalue: truen"
            "type: ",
            out);
}

}  // namespace keystone_client_test
