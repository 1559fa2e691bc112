// The Energy Efficient Ethernet block of a physical port.
#include "NdisEEEInfoCxtInfo.h"

#include "CliConsole.h"
#include "PhysicalPort.h"

namespace {

// Prints one text through a fixed title or row format of this display; the
// 0 flag some of them carry changes nothing for a text.
void NdisEEEInfoPrintText(const char* format, const char* text) { LogPrintf(kColourPlain, format, text); }

// Values above 2 fall to "N/A", so the policy line is still printed for a setting this table does
// not name.
const char* PolicyText(uint32_t policy) {
  switch (policy) {
    case 0: return "Maximum Power Saving";
    case 1: return "Optimal Power and Performance";
    case 2: return "Maximum Performance";
    default: return "N/A";
  }
}
}  // namespace

bool NdisEEEInfoCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  // The kind is compared first and the cast then confirms the class; failing either answers false
  // with nothing printed.
  if (object == nullptr || object->GetType() != kObjPhysicalPort) return false;
  auto* port = dynamic_cast<PhysicalPort*>(object);
  if (port == nullptr) return false;
  // A port without the feature counts as handled: no heading, and true.
  if (!port->IsThisFeatureSupported(kFeatureEee)) return true;
  NdisEEEInfoPrintText("\r\n%-025s\r\n", "EEE Information");
  LogPrintf(kColourPlain, "-----------\r\n");
  EeeInfo eee;
  const uint32_t status = port->GetEEEInfo(&eee);
  // The heading is already out by now, so the failure is shown as a message beneath it. Only 275
  // and 314 have their own text; other nonzero statuses share the general one.
  if (status != 0) {
    const char* text = status == 275   ? "Driver not loaded."
                       : status == 314 ? "Driver does not support this feature"
                                       : "Failed to retrieve EEE information";
    LogPrintf(kColourWarning, "EEE Message:          %s\r\n", text);
    return false;
  }
  // When disabled, the block ends here and the state, capability and counter lines are left out.
  if (eee.Enabled == 0) {
    LogPrintf(kColourPlain, "EEE:          %s\r\n", "Disabled");
    return true;
  }
  LogPrintf(kColourPlain, "EEE:          %s\r\n", "Enabled");
  LogPrintf(kColourPlain, "Status:       %s\r\n", eee.Active != 0 ? "EEE is on" : "EEE is off");
  LogPrintf(kColourPlain, "Phy EEE Capable: %s\r\n", eee.PhyCapable != 0 ? "Yes" : "No");
  // The two tails exclude each other: a port with PHY diagnostics shows the counters and never the
  // policy line, even if it is also a ZVIII adapter. A port that is neither shows no tail.
  if (port->IsPhyDiagSupported()) {
    LogPrintf(kColourPlain, "Mode Count:   %llu\r\n", static_cast<unsigned long long>(eee.ModeCount));
    LogPrintf(kColourPlain, "RX LPI Count: %llu\r\n", static_cast<unsigned long long>(eee.RxLpiCount));
    LogPrintf(kColourPlain, "TX LPI Count: %llu\r\n", static_cast<unsigned long long>(eee.TxLpiCount));
  } else if (port->IsZVIIIAdapter()) {
    LogPrintf(kColourPlain, "EEE Control Policies: %s\r\n", PolicyText(eee.ControlPolicy));
  }
  return true;
}
