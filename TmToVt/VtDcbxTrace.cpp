// The QoS/DCBX parameter report of the debug log.
#include "VtDcbxTrace.h"

#include "TslyDebug.h"

#define DCBX_TRACE LinenoLog("VtDcbxTrace.cpp", __LINE__)

namespace {

constexpr uint32_t kLevel = 8;

const char* Supported(VtDM_INT32 v) { return v != 0 ? "Supported" : "Not Supported"; }
const char* Enabled(VtDM_INT32 v) { return v != 0 ? "Enabled" : "Not Enabled"; }
const char* TrueFalse(VtDM_INT32 v) { return v != 0 ? "True" : "False"; }

void Capabilities(const char* title, const VtDM_QOS_CAPABILITY& c) {
  DCBX_TRACE.Print(kLevel, "%s\t: \r\n", title);
  DCBX_TRACE.Print(kLevel, "MACsec Bypass Supported\t: %s\r\n", Supported(c.MacSecBypassSupported));
  DCBX_TRACE.Print(kLevel, "CEE Supported\t: %s\r\n", Supported(c.CeeDcbxSupported));
  DCBX_TRACE.Print(kLevel, "IEEE Supported\t: %s\r\n", Supported(c.IeeeDcbxSupported));
  DCBX_TRACE.Print(kLevel, "Traffic Classes (TCs)\t: %u\r\n", c.NumberOfTrafficClasses);
  DCBX_TRACE.Print(kLevel, "ETS-Capable TCs\t: %u\r\n", c.NumberOfEtsCapableTrafficClasses);
  DCBX_TRACE.Print(kLevel, "PFC-Enabled TCs\t: %u\r\n", c.NumberOfPfcEnabledTrafficClasses);
}

void Parameters(const char* title, const VtDM_QOS_PARAMETERS& p) {
  DCBX_TRACE.Print(kLevel, "%s\t: \r\n", title);
  DCBX_TRACE.Print(kLevel, "Transmission Selection\t: %s\r\n", Enabled(p.TransmissionSelectionEnabled));
  DCBX_TRACE.Print(kLevel, "Flow Control\t: %s\r\n", Enabled(p.FlowControlEnabled));
  DCBX_TRACE.Print(kLevel, "Classification\t: %s\r\n", Enabled(p.ClassificationEnabled));
  DCBX_TRACE.Print(kLevel, "Priority Flow Control\t:\r\n");
  DCBX_TRACE.Print(kLevel, "Priority\tEnabled\r\n");
  DCBX_TRACE.Print(kLevel, "--------\t-------\r\n");
  for (unsigned i = 0; i < 8; ++i)
    DCBX_TRACE.Print(kLevel, "%u\t%s\r\n", i, TrueFalse(p.PriorityFlowControlEnableArray[i]));
  DCBX_TRACE.Print(kLevel, "Priority\tAssignment\r\n");
  DCBX_TRACE.Print(kLevel, "--------\t-------\r\n");
  for (unsigned i = 0; i < 8; ++i) DCBX_TRACE.Print(kLevel, "%u\t%u\r\n", i, p.PriorityAssignmentTable[i]);
  DCBX_TRACE.Print(kLevel, "TC\tBandwidth\r\n");
  DCBX_TRACE.Print(kLevel, "--\t-------\r\n");
  for (unsigned i = 0; i < 8; ++i) DCBX_TRACE.Print(kLevel, "%u\t%u\r\n", i, p.BandwidthAssignmentTable[i]);
  DCBX_TRACE.Print(kLevel, "TC\tTSA\r\n");
  DCBX_TRACE.Print(kLevel, "--\t-------\r\n");
  for (unsigned i = 0; i < 8; ++i) DCBX_TRACE.Print(kLevel, "%u\t%u\r\n", i, p.TsaAssignmentTable[i]);
}

}  // namespace

void PrintDCBXParams(const VtDM_QOS_DCBX_PARAMS* params) {
  if (params == nullptr) return;
  DCBX_TRACE.Print(kLevel, "QoS Enabled\t: %s\r\n", TrueFalse(params->QosEnabled));
  if (params->Valid_Fields & 0x1) Capabilities("Current Qos Capabilities", params->CurrQosCap);
  if (params->Valid_Fields & 0x2) Capabilities("Hardware Qos Capabilities", params->HwQosCap);
  if (params->Valid_Fields & 0x4) Parameters("Operational TC Mappings", params->OperationalQosParams);
  if (params->Valid_Fields & 0x8) Parameters("Remote TC Mappings", params->RemoteQosParams);
}

#undef DCBX_TRACE
