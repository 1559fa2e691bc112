// The identity service's catalogue asked of a vtlxremote serving a demo host
// of this test's own (on a root other than this process's), through the agent
// client: the agent authenticates
// against a loopback HTTP stand-in and the client receives one record per
// catalogue service, last service first, kept until the next request; a URL
// that is not http or https comes back with the agent's refusal. The same
// agent answers which disks stand behind a logical volume from its host's
// LVM stand-ins.
// The host API first: its records name a configuration kind REFRESH, which
// the wire header also defines as a procedure number.
#include "HostApi.h"
#include "AgentClient.h"
#include "AgentProcess.h"
#include "Blowfish.h"
#include "HostApiRoads.h"
#include "HttpStandIn.h"
#include "RemoteDispatch.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "SimHost.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string& EndpointRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& EndpointAgentRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const char kCatalogue[] = R"({"access": {"token": {"id": "tok-9"}, "serviceCatalog": [
  {"type": "volume", "name": "cinder", "endpoints": [{"publicURL": "http://10.1.0.2:8776/v1"}]},
  {"type": "object-store", "name": "swift", "endpoints": [{"publicURL": "http://10.1.0.2:8080/v1"}]}]}})";

class ServiceEndpointRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      unsetenv(v);
    scopedRoot_.reset(new vtdm_test::ScopedRoot(EndpointRoot()));
    agent_.reset(new vtlx_test::AgentProcess(EndpointAgentRoot(), remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    agent_.reset();
    scopedRoot_.reset();
  }
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
    GAM_CONNECT_RECORD r = remote_test::Remote();
    strcpy(r.RemoteAuth.Password, "secret");
    ASSERT_EQ(0, GAM_ConnectHost(&r, &hostId_));
  }
  void TearDown() override {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    GAM_UnInitialize();
    gu_RemoteSettings() = RemoteSettings();
  }
  // The client's answer for the URL: its result, the reply's status and the
  // records' types and names.
  int Ask(const std::string& url, EndpointResponse* out, std::vector<std::string>* records) {
    GAM_HOST_RECORD* host = FindHost(hostId_);
    EXPECT_NE(nullptr, host);
    if (host == nullptr) return -99;
    EndpointServiceRequest request;
    memset(&request, 0, sizeof request);
    strncpy(request.serviceData.OS_AUTH_URL, url.c_str(), sizeof request.serviceData.OS_AUTH_URL - 1);
    strcpy(request.serviceData.OS_TENANT_NAME, "demo");
    strcpy(request.serviceData.OS_USERNAME, "admin");
    EXPECT_EQ(0, CoreEncryptHexBuffer(reinterpret_cast<unsigned char*>(request.serviceData.OS_PASSWORD),
                                      reinterpret_cast<const unsigned char*>("cloud-pw")));
    memset(out, 0, sizeof *out);
    const int rc = gu_RpcGetServiceEndpoint(host->AgentSlot, out, request);
    if (rc == 0 && out->pResponse != nullptr)
      for (const ENDPOINT_OBJ* e = out->pResponse->serviceCatalog; e != nullptr; e = e->next)
        records->push_back(std::string(e->endpointType) + " " + e->endpointName);
    return rc;
  }
  uint32_t hostId_ = 0;
  static std::unique_ptr<vtdm_test::ScopedRoot> scopedRoot_;
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

std::unique_ptr<vtdm_test::ScopedRoot> ServiceEndpointRoad::scopedRoot_;
std::unique_ptr<vtlx_test::AgentProcess> ServiceEndpointRoad::agent_;

TEST_F(ServiceEndpointRoad, TheAgentAnswersTheCatalogueAndRefusesOtherUrls) {
  vtdm_test::IdentityStandIn server(vtdm_test::HttpAnswer("200 OK", kCatalogue));
  EndpointResponse out;
  std::vector<std::string> records;
  ASSERT_EQ(0, Ask(server.Url(), &out, &records));
  EXPECT_EQ(0, out.status.iStatus);
  EXPECT_EQ((std::vector<std::string>{"object-store swift", "volume cinder"}), records);
  EXPECT_EQ(1, server.requests());

  records.clear();
  ASSERT_EQ(0, Ask("file:///etc/shadow", &out, &records));
  EXPECT_EQ(-41, out.status.iStatus);
  EXPECT_STREQ("Unable to get service endpoint. Invalid argument.\n", out.status.acStatus);
  EXPECT_TRUE(records.empty());
}

TEST_F(ServiceEndpointRoad, TheAgentAnswersTheVolumesItsHostsToolsList) {
  vtdm_test::WriteText(EndpointAgentRoot() + "/sim/lvm/lv", "home vghome 5.00g\n");
  vtdm_test::WriteText(EndpointAgentRoot() + "/sim/lvm/pv", "/dev/sdy vghome 3.00g\n/dev/sdz vghome 2.00g\n");
  GAM_HOST_RECORD* host = FindHost(hostId_);
  ASSERT_NE(nullptr, host);
  ASSERT_NE(nullptr, host->AgentSlot);
  RpcAgent* agent = RpcAgent_Find(*host->AgentSlot);
  ASSERT_NE(nullptr, agent);
  OSVolumeInfo volumes[2];
  memset(volumes, 0, sizeof volumes);
  strcpy(volumes[0].VolumeID, "swap");  // not listed: left out
  strcpy(volumes[1].VolumeID, "home");
  volumes[0].next = &volumes[1];
  GetOSVolumeInfoRequest request;
  memset(&request, 0, sizeof request);
  request.pOSVolumeInfo = volumes;
  PGetOSVolumeInfoResponse reply = nullptr;
  const timeval wait{60, 0};
  ASSERT_EQ(RPC_SUCCESS, clnt_call(agent->pClient, GETOSVOLUMEINFO, reinterpret_cast<xdrproc_t>(xdr_GetOSVolumeInfoRequest),
                                   reinterpret_cast<char*>(&request),
                                   reinterpret_cast<xdrproc_t>(xdr_PGetOSVolumeInfoResponse),
                                   reinterpret_cast<char*>(&reply), wait));
  ASSERT_NE(nullptr, reply);
  EXPECT_EQ(0, reply->status.iStatus);
  const OSVolumeInfo* v = reply->pOSVolumeInfo;
  ASSERT_NE(nullptr, v);
  EXPECT_STREQ("home", v->VolumeID);
  EXPECT_STREQ("vghome", v->VolumeVirtualPath);
  EXPECT_STREQ("/dev/sdy /dev/sdz ", v->VolumePhysicalPath);
  EXPECT_STREQ("", v->GenericDeviceName);  // two disks: no one generic device
  EXPECT_EQ(nullptr, v->next);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetOSVolumeInfoResponse), reinterpret_cast<char*>(&reply));
}

}  // namespace
