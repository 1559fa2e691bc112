// The advanced-parameter procedures in process on the demo host: a change
// needs the configuration password, reaches the simulated adapter and reads
// back through the getter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

using vtlx_test::Kids;
using vtlx_test::Text;

const char kJumbo[] = "JumboPacket";

class ParamHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n";
    ASSERT_EQ(0, CoreUpdateConfigurationPassword("Right-Pw1"));
    // The first NIC device whose maximum frame size can change.
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 n : Kids(VtDM_GetNdisHandles, f))
            if (nic == 0 && Jumbo(n) == 1500) nic = n;
    ASSERT_NE(0u, nic) << "a demo NIC with a frame size of 1500";
  }
  // The parameter's current value as the library reads it; 0 when absent.
  static VtDM_UINT32 Jumbo(VtDM_UINT32 handle) {
    auto params = vtlx_test::CountedRecords<VtDM_ADVANCED_PARAM_INFO>(
        [handle](VtDM_UINT32* n, VtDM_ADVANCED_PARAM_INFO** l) { return VtDM_GetAdvancedParams(handle, n, l); },
        1);
    for (const auto& p : params)
      if (Text(p.Name) == kJumbo) return p.IntCurrentValue;
    return 0;
  }
  // The interface's MTU as its driver reports it.
  static int DriverMtu(VtDM_UINT32 handle) {
    VtDM_LINK_STATUS_EX_INFO r;
    memset(&r, 0, sizeof r);
    r.version = 1;
    EXPECT_EQ(VtDM_eOk, VtDM_GetLinkStatusExInfo(handle, &r));
    return static_cast<int>(r.mtu);
  }
  // Sends a set of the frame size with the password; the response's status.
  int SetJumbo(const char* password, int value) {
    SetParametersRequest request;
    memset(&request, 0, sizeof request);
    request.iUniqueId = static_cast<int>(nic);
    request.iParamCount = 1;
    strncpy(request.security.acPassword, password, sizeof request.security.acPassword);
    auto* p = static_cast<FunctionParameter*>(calloc(1, sizeof(FunctionParameter)));
    strncpy(p->acName, kJumbo, sizeof p->acName - 1);
    p->iCurrentValue = value;
    request.params = p;
    PStatus* slot = setfunctionadvancedparams_1_svc(&request, nullptr);
    EXPECT_NE(nullptr, slot);
    const int status = (slot != nullptr && *slot != nullptr) ? (*slot)->iStatus : -99;
    if (slot != nullptr) xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), slot);
    free(p);
    return status;
  }
  vtdm_test::ApiOnHost api;
  VtDM_UINT32 nic = 0;
};

TEST_F(ParamHandlers, AWrongPasswordGivesMinusThreeAndChangesNothing) {
  const int mtu = DriverMtu(nic);
  for (const char* wrong : {"wrong", "", "right-pw1", "Right-Pw1 "}) {
    EXPECT_EQ(-3, SetJumbo(wrong, 9000)) << wrong;
    EXPECT_EQ(1500u, Jumbo(nic)) << wrong;
    EXPECT_EQ(mtu, DriverMtu(nic)) << wrong;
  }
}

TEST_F(ParamHandlers, TheRightPasswordReachesTheAdapterAndReadsBack) {
  EXPECT_EQ(0, SetJumbo("Right-Pw1", 9000));
  EXPECT_EQ(9000u, Jumbo(nic));
  EXPECT_EQ(9000, DriverMtu(nic)) << "the simulated adapter took the new frame size";

  GenericRequest get;
  memset(&get, 0, sizeof get);
  get.hash = static_cast<int>(nic);
  PGetAdvancedParametersResponse* slot = getadvancedparameters_1_svc(&get, nullptr);
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(0, (*slot)->status.iStatus);
  vtlx_test::ExpectParams((*slot)->params, nic, "after the change");
  int seen = 0;
  for (const FunctionParameter* p = (*slot)->params; p != nullptr; p = p->next)
    if (Text(p->acName) == kJumbo) seen = p->iCurrentValue;
  EXPECT_EQ(9000, seen);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdvancedParametersResponse), slot);
}

TEST_F(ParamHandlers, TheGetterOfAnUnknownHandleAnswersTheLibrarysStatusAndNoParameters) {
  GenericRequest get;
  memset(&get, 0, sizeof get);
  get.hash = 0x7FFFFF00;
  PGetAdvancedParametersResponse* slot = getadvancedparameters_1_svc(&get, nullptr);
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  VtDM_UINT32 n = 0;
  EXPECT_EQ(static_cast<int>(VtDM_GetAdvancedParams(0x7FFFFF00, &n, nullptr)), (*slot)->status.iStatus);
  EXPECT_NE(0, (*slot)->status.iStatus);
  EXPECT_EQ(nullptr, (*slot)->params);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdvancedParametersResponse), slot);
}

}  // namespace
