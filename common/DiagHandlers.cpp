// The hooks of the diagnostics request and of the NIC device's protocol
// binding (rows of VtlxProcedures.def). A test runs
// through the management library on the RPC thread under the global lock; a
// series of tests on one port is held together by the library's diagnostics
// thread, whose client id the agent only carries between the client and the
// library. A test that takes the port out of service needs the configuration
// password (DiagPassword.h).
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include <cstdlib>
#include <cstring>
#include <string>

#include "AgentLog.h"
#include "DiagPassword.h"
#include "DiagWire.h"
#include "RequestFrame.h"

namespace {

// The peer's address into the record: the text first, then its number where
// it converts (a text that does not convert is only logged). prefix names the
// test's library call in the lines.
void SetAddress(VtDM_DiagParams& p, const IPAddress& wire, const char* prefix) {
  VtDM_UINT8 text[128] = {};
  if (wire.wType == 0) {
    memcpy(p.IPAddress.addr, wire.acIPAddress, sizeof p.IPAddress.addr);
    p.IPAddress.sin_family = 2;
    memcpy(text, wire.acIPAddress, strnlen(wire.acIPAddress, sizeof wire.acIPAddress));
    // The record is packed: the number is made in an aligned word, then copied in.
    VtDM_UINT32 ipv4 = 0;
    if (VtDM_IPv4StrToNum(text, &ipv4) == VtDM_eOk) {
      memcpy(&p.IPAddress.addr_ipv4, &ipv4, sizeof ipv4);
      Log(VTLX_DETAIL, "%s DiagParams->IPAddress.addr_ipv4 = %d", prefix, static_cast<int>(ipv4));
    }
    else
      Log(VTLX_DETAIL, "%s VtDM_IPv4StrToNum failed on str = %s", prefix, LogText(wire.acIPAddress).c_str());
  } else {
    memcpy(p.IPAddress.addr, wire.acIPv6Str, sizeof p.IPAddress.addr);
    p.IPAddress.sin_family = 23;  // the library's own code for IPv6
    memcpy(text, wire.acIPv6Str, strnlen(wire.acIPv6Str, sizeof wire.acIPv6Str));
    if (VtDM_IPv6StrToNum(text, p.IPAddress.addr_ipv6) == VtDM_eOk)
      Log(VTLX_DETAIL, "%s DiagParams->IPAddress.addr_ipv6 converted", prefix);
    else
      Log(VTLX_DETAIL, "%s VtDM_IPv6StrToNum failed on str = %s", prefix, LogText(wire.acIPv6Str).c_str());
  }
}

VtDM_Status RunFunctionTest(VtDM_UINT32 handle, VtDM_DiagParams& p) {
  VtDM_DiagParams* list[1] = {&p};
  VtDM_UINT64 tests = 0;
  Log(VTLX_INFO, "VtDM_RunFuncDiagnostic BEFORE diag type= %d handle=%u", static_cast<int>(p.DiagType), handle);
  Log(VTLX_INFO, "VtDM_RunFuncDiagnostic BEFORE DiagParams ->Reserved[0] = %u  handle=%u", p.Reserved[0], handle);
  Log(VTLX_INFO, "VtDM_RunFuncDiagnostic BEFORE DiagParams ->Reserved[30] = %u  handle=%u", p.Reserved[30], handle);
  const VtDM_Status status = VtDM_RunFuncDiagnostic(handle, &tests, list);
  for (int word : {0, 28, 29, 30})
    Log(VTLX_INFO, "VtDM_RunFuncDiagnostic AFTER DiagParams ->Reserved[%d] = %u  handle=%u", word, p.Reserved[word],
        handle);
  Log(VTLX_INFO, "VtDM_RunFuncDiagnostic AFTER DiagParams ->Version= %u  handle=%u",
      static_cast<unsigned>(p.Version), handle);
  return status;
}

// Runs the request's test; its status, or the agent's own answer to a
// request it refuses (1 an unknown type, 21 a ping without iface file name,
// -3 the configuration password of a disruptive test).
int RunTest(const DiagnosticsRequest& request, VtDM_DiagParams& p) {
  const DiagParameter& in = request.parameters;
  const VtDM_UINT32 handle = static_cast<VtDM_UINT32>(request.iUniqueId);
  if (static_cast<unsigned>(in.iDiagType) > static_cast<unsigned>(vtdm::wire::kDiagTypeLast)) {
    Log(VTLX_INFO, "RUNDIAGNOSTICS_1_IMPL failed invalid input diag type");
    return VtDM_eFailed;
  }
  if (vtdm::wire::DiagNeedsPassword(in.iDiagType)) {
    std::string presented = vtdm::wire::DiagPassword(in);
    const bool match = CoreValidateConfigurationPassword(presented.c_str()) == 0;
    explicit_bzero(&presented[0], presented.size());
    if (!match) {
      Log(VTLX_INFO, "RUNDIAGNOSTICS_1_IMPL refused: the configuration password does not match");
      return -3;
    }
  }
  // Logged once the password (where the test needs one) matched.
  Log(VTLX_INFO, "RUNDIAGNOSTICS_1_IMPL iDiagType= %d handle=%u", in.iDiagType, handle);
  VtDM_DiagParams* list[1] = {&p};
  VtDM_UINT64 tests = 0;
  switch (in.iDiagType) {
    case VtDM_kTestLEDs:
      Log(VTLX_INFO, "VtDM_RunNdisDiagnostic blink %d", static_cast<int>(p.BlinkDuration));
      return RunFunctionTest(handle, p);
    case VtDM_kTestPing:
      if (in.acReserved[0] == '\0') return VtDM_eInvalidParameter;
      memcpy(p.iFaceFileName, in.acReserved, sizeof p.iFaceFileName);
      p.iFaceFileName[sizeof p.iFaceFileName - 1] = 0;
      SetAddress(p, in.ipAddress, "VtDM_RuniSCSIDiagnostic");
      Log(VTLX_INFO, "VtDM_RuniSCSIDiagnostic diag type= %d handle=%u ip %s", in.iDiagType, handle,
          LogText(in.ipAddress.acIPAddress).c_str());
      return VtDM_RuniSCSIDiagnostic(handle, &tests, list);
    case VtDM_kTestNetwork:
      SetAddress(p, in.ipAddress, "VtDM_RunNdisDiagnostic");
      Log(VTLX_INFO, "VtDM_RunNdisDiagnostic diag type= %d handle=%u ip %s", in.iDiagType, handle,
          LogText(in.ipAddress.acIPAddress).c_str());
      return VtDM_RunNdisDiagnostic(handle, &tests, list);
    default:
      return RunFunctionTest(handle, p);
  }
}

}  // namespace

// No reply when the test's record cannot be allocated.
int DiagnosticsOf(DiagnosticsRequest& request, Status& response) {
  const DiagParameter& in = request.parameters;
  auto* p = static_cast<VtDM_DiagParams*>(calloc(1, sizeof(VtDM_DiagParams)));
  if (p == nullptr) return vtlx::kNoReply;
  vtwire::DiagParamsFromWire(*p, in);
  if (in.iDiagType != VtDM_kTestLEDs) p->BlinkDuration = 0;
  p->Version = 2;  // the library reads iFaceFileName from version 2 on
  const int status = RunTest(request, *p);
  if (status != VtDM_eOk)
    Log(VTLX_INFO, "RUNDIAGNOSTICS_1_IMPL failed with status %d", status);
  else
    Log(VTLX_INFO, "RUNDIAGNOSTICS_1_IMPL passed");
  // The answer's word is the series' client id, also after a refusal.
  response.iReserved = static_cast<int>(p->Reserved[VTDM_DIAG_CLIENT_ID]);
  free(p);
  return status;
}

int NdisBoundToOf(GenericRequest& in, GetNDISBoundToResponse& out) {
  VtDM_UINT8 protocol[sizeof in.acReserved + 1] = {};
  memcpy(protocol, in.acReserved, sizeof in.acReserved);
  VtDM_Boolean bound = 0;
  const VtDM_Status status = VtDM_IsNdisBoundTo(vtlx::WireHandle(in.hash), protocol, &bound);
  out.isBound = bound;
  return status;
}
