// The port context's transceiver, DCBX and statistics displays.
#include "PortDisplays.h"

#include "CliConsole.h"
#include "PhysicalPort.h"
#include "StatsFormat.h"
#include "Transceiver.h"
#include "Utility.h"

#include <cstring>
#include <string>

namespace {

// Prints one text through a fixed title or row format of this display; the
// 0 flag some of them carry changes nothing for a text.
void PortStatsPrintText(const char* format, const char* text) { LogPrintf(kColourPlain, format, text); }

constexpr int32_t kNotAvailable = -1;

PhysicalPort* PortStatsSelectedPort(DataObject* object) {
  if (object == nullptr || object->GetType() != kObjPhysicalPort) return nullptr;
  return dynamic_cast<PhysicalPort*>(object);
}

// The decoder's report text goes to the console and the log like any row.
void ToConsole(int /*level*/, const char* text, void* /*context*/) { LogPrintf(kColourPlain, "%s", text); }

// Linux releases on which DCBX cannot be read: distribution 2 release 5,
// distribution 1 release 10.
bool IsDcbxLessLinux(PhysicalPort* port) {
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  if (port->GetSystemInfo(system) != 0 || system.OSType != 1) return false;
  return (system.Version1 == 2 && system.Version2 == 5) || (system.Version1 == 1 && system.Version2 == 10);
}

bool IsWindowsHost(PhysicalPort* port) {
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  return port->GetSystemInfo(system) == 0 && system.OSType == 0;
}

bool Known(uint32_t value) { return static_cast<int32_t>(value) != kNotAvailable; }
bool PortStatsIsPriority(int32_t priority) { return priority >= 0 && priority <= 7; }

// The priorities 0 to 7 whose bit is set (or clear), blank-separated.
std::string PriorityList(uint32_t bitmap, bool set) {
  std::string list;
  for (int p = 0; p < 8; ++p) {
    if ((((bitmap >> p) & 1) != 0) != set) continue;
    if (!list.empty()) list += ' ';
    list += std::to_string(p);
  }
  return list;
}

void PortStatsRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-40s %s\r\n", label, value); }
void PortStatsNumberRow(const char* label, int32_t value) {
  LogPrintf(kColourPlain, "%-40s %u\r\n", label, static_cast<uint32_t>(value));
}
const char* PortStatsYesNo(uint32_t flag) { return flag != 0 ? "Yes" : "No"; }

void PfcRows(const char* enabledLabel, const char* disabledLabel, uint32_t bitmap) {
  PortStatsRow(enabledLabel, PriorityList(bitmap, true).c_str());
  PortStatsRow(disabledLabel, PriorityList(bitmap, false).c_str());
}

}  // namespace

bool PhysicalPortDMIDataCxtInfo::Display() {
  PhysicalPort* port = PortStatsSelectedPort(GetSelectedObject());
  if (port == nullptr || !port->IsZr4Adapter()) return false;
  PhysicalPortInfo info;
  port->GetPortInfo(info);
  uint8_t module[512];
  memcpy(module, info.DmiA0, 256);
  memcpy(module + 256, info.DmiA2, 256);
  bool empty = true;
  for (uint8_t b : module) empty = empty && b == 0;
  if (empty) return true;
  LogPrintf(kColourPlain, "\r\n%-30s\r\n", "DMI Information");
  LogPrintf(kColourPlain, "------------------------\r\n");
  SetSfpOutputSink(&ToConsole, nullptr);
  CalculateDMIData(module, sizeof module);
  GetSFPDMIInternal(module, sizeof module, 1, nullptr, nullptr);
  PrintSFPInternal(module, sizeof module);
  SetSfpOutputSink(nullptr, nullptr);
  return true;
}

bool PhysicalPortDcbxCxtInfo::DisplayDcbxInfo(bool brief) {
  PhysicalPort* port = PortStatsSelectedPort(GetSelectedObject());
  if (port == nullptr) return false;
  if (!port->IsThisFeatureSupported(kFeatureDcbx)) return true;
  if (IsDcbxLessLinux(port)) {
    LogPrintf(kColourPlain, "\r\nDCBX is not supported\r\n\r\n");
    return false;
  }
  if (IsWindowsHost(port) && port->IsZr4Adapter()) {
    TslyStringT<char> text;
    if (port->GetDCBXInfoText(text) != 0 || text.IsEmpty()) {
      LogPrintf(kColourPlain, "\r\nDCBX is not supported\r\n\r\n");
      return false;
    }
    LogPrintf(kColourPlain, "\r\n%s\r\n\r\n", text.GetString());
    return true;
  }
  DcbxInfo dcbx;
  memset(&dcbx, 0, sizeof dcbx);
  if (port->GetDCBXInfo(dcbx) != 0 || dcbx.valid == 0) return true;

  LogPrintf(kColourPlain, "\r\n%-40s\r\n", "DCBX");
  LogPrintf(kColourPlain, "------------------------\r\n");
  const uint32_t oper = dcbx.DCBCurrentOperStateBitmap;
  if (port->GetHostOSType() == 0 && (oper & 0x30) != 0) {
    LogPrintf(kColourPlain, "%s\r\n",
              "Configuration information is not available. Microsoft Data Center Bridging feature is enabled.");
    return true;
  }
  const DcbxConfig& cfg = dcbx.config;
  if (!Known(cfg.DcbEnable)) {
    LogPrintf(kColourPlain, "Failed to read DCBX info\r\n");
    return false;
  }
  PortStatsRow("  DCB enable", cfg.DcbEnable != 0 ? "Enabled" : "Disabled");
  if (cfg.DcbEnable == 0) return false;
  PortStatsRow("DCBX version", cfg.AdminDcbxVersion == 1 ? "IEEE" : !Known(cfg.AdminDcbxVersion) ? "not present" : "CEE");

  const int32_t netPri = static_cast<int32_t>(cfg.AdminDefaultPriority);
  const int32_t fcoePri = gUtil.GetAppPriority(dcbx.LocalPriorityAppTable, 0);
  const int32_t iscsiPri = gUtil.GetAppPriority(dcbx.LocalPriorityAppTable, 1);
  const bool tagging = (oper & 0x8) != 0;
  PortStatsRow("  Priority Tagging", tagging ? "Operational" : "Not Operational");
  if (tagging) {
    if (netPri != kNotAvailable) PortStatsNumberRow("    Networking PRI", netPri);
    if (fcoePri != kNotAvailable) PortStatsNumberRow("    FCoE PRI", fcoePri);
    if (iscsiPri != kNotAvailable) PortStatsNumberRow("    iSCSI HBA PRI", iscsiPri);
  }
  const bool pfc = (oper & 0x2) != 0;
  PortStatsRow("  Priority Flow Control (PFC)", pfc ? "Operational" : "Not Operational");
  if (pfc && Known(dcbx.LocalPfcBitmap))
    PfcRows("    PFC Enabled on Priorities", "    PFC Disabled on Priorities", dcbx.LocalPfcBitmap);
  const bool ets = (oper & 0x4) != 0;
  PortStatsRow("  Enhanced Transmission Selection (ETS)", ets ? "Operational" : "Not Operational");
  if (ets) {
    LogPrintf(kColourPlain, "%-40s\r\n", "  Priority to Priority Group Mapping");
    for (int g = 0; g < 8; ++g) {
      std::string list;
      for (int p = 0; p < 8; ++p) {
        if (dcbx.LocalConfigEtsPg[p] != g) continue;
        if (!list.empty()) list += ' ';
        list += std::to_string(p);
      }
      if (list.empty()) continue;
      char label[64];
      snprintf(label, sizeof label, "    Priorities in Priority Group %d", g);
      PortStatsRow(label, list.c_str());
    }
    LogPrintf(kColourPlain, "%-40s\r\n", "  Priority Group Bandwidth");
    PortStatsRow("    Priority Group", "0   1   2   3   4   5   6   7");
    std::string bandwidths;
    for (int g = 0; g < 8; ++g) {
      char number[16], cell[16];
      snprintf(number, sizeof number, "%d", dcbx.LocalConfigBwPercentage[g]);
      snprintf(cell, sizeof cell, "%-3s", number);
      if (g != 0) bandwidths += ' ';
      bandwidths += cell;
    }
    PortStatsRow("    Bandwidth %", bandwidths.c_str());
  }
  if (brief) return true;

  LogPrintf(kColourPlain, "\r\nLocal MIB:\r\n");
  if (Known(dcbx.LocalEtsEnable)) PortStatsRow("  ETS", dcbx.LocalEtsEnable != 0 ? "Enable" : "Disable");
  if (Known(dcbx.LocalPfcEnable)) PortStatsRow("  PFC", dcbx.LocalPfcEnable != 0 ? "Enable" : "Disable");
  const uint32_t mismatch = dcbx.PfcMismatch | dcbx.PriorityAppMismatch;
  if (Known(mismatch)) PortStatsRow("  Configuration mis-match", PortStatsYesNo(mismatch));
  if (netPri != kNotAvailable) PortStatsNumberRow("  Networking PRI", netPri);
  if (fcoePri != kNotAvailable) PortStatsNumberRow("  FCoE PRI", fcoePri);
  if (iscsiPri != kNotAvailable) PortStatsNumberRow("  iSCSI HBA PRI", iscsiPri);
  if (Known(dcbx.LocalPfcBitmap))
    PfcRows("  PFC Enabled on Priorities", "  PFC Disabled on Priorities", dcbx.LocalPfcBitmap);
  if (PortStatsIsPriority(netPri)) PortStatsNumberRow("  Networking PGID", dcbx.LocalConfigEtsPg[netPri]);
  if (PortStatsIsPriority(fcoePri)) PortStatsNumberRow("  FCoE PGID", dcbx.LocalConfigEtsPg[fcoePri]);
  if (PortStatsIsPriority(iscsiPri)) PortStatsNumberRow("  iSCSI HBA PGID", dcbx.LocalConfigEtsPg[iscsiPri]);
  for (int n = 0; n < 8; ++n) {
    char label[64];
    snprintf(label, sizeof label, "  PGID(%d) BW(%%)", n);
    PortStatsNumberRow(label, dcbx.LocalConfigBwPercentage[n]);
  }

  LogPrintf(kColourPlain, "Remote MIB:\r\n");
  if (Known(dcbx.RemoteAppPriorityWilling)) PortStatsRow("  Remote application priority willing", PortStatsYesNo(dcbx.RemoteAppPriorityWilling));
  if (Known(dcbx.RemotePfcWilling)) PortStatsRow("  Remote PFC willing", PortStatsYesNo(dcbx.RemotePfcWilling));
  if (Known(dcbx.RemoteEtsWilling)) PortStatsRow("  Remote ETS willing", PortStatsYesNo(dcbx.RemoteEtsWilling));
  if (Known(dcbx.RemoteEtsRecoValid)) PortStatsRow("  Remote ETS recommendation valid", PortStatsYesNo(dcbx.RemoteEtsRecoValid));
  const int32_t remoteFcoe = gUtil.GetAppPriority(dcbx.RemotePriorityAppTable, 0);
  const int32_t remoteIscsi = gUtil.GetAppPriority(dcbx.RemotePriorityAppTable, 1);
  if (PortStatsIsPriority(remoteFcoe)) PortStatsNumberRow("  Remote FCoE PRI", remoteFcoe);
  if (PortStatsIsPriority(remoteIscsi)) PortStatsNumberRow("  Remote iSCSI PRI", remoteIscsi);
  if (Known(dcbx.RemotePfcBitmap))
    PfcRows("  Remote PFC Enabled on Priorities", "  Remote PFC Disabled on Priorities", dcbx.RemotePfcBitmap);
  if (PortStatsIsPriority(netPri)) PortStatsNumberRow("  Remote Networking PGID", dcbx.RemoteConfigEtsPg[netPri]);
  if (PortStatsIsPriority(remoteFcoe)) PortStatsNumberRow("  Remote FCoE PGID", dcbx.RemoteConfigEtsPg[remoteFcoe]);
  if (PortStatsIsPriority(remoteIscsi)) PortStatsNumberRow("  Remote iSCSI PGID", dcbx.RemoteConfigEtsPg[remoteIscsi]);
  for (int n = 0; n < 8; ++n) {
    char label[64];
    snprintf(label, sizeof label, "  Remote PGID(%d) BW(%%)", n);
    PortStatsNumberRow(label, dcbx.RemoteConfigBwPercentage[n]);
  }
  return true;
}

bool PhysicalPortDcbxStatsCxtInfo::Display() {
  PhysicalPort* port = PortStatsSelectedPort(GetSelectedObject());
  if (port == nullptr || !port->IsThisFeatureSupported(kFeatureDcbx)) return false;
  if (IsDcbxLessLinux(port)) return false;
  DcbxCfgRecord cfg;
  if (port->GetDCBXCfg(cfg) != 0) return false;
  DcbxStatistics current, baseline;
  if (cfg.Version == 0 || port->GetDCBXStatistics(current, baseline) != 0 || current.DcbxFramesReceived == 0xFFFFFFFF)
    return true;
  m_shown = true;
  LogPrintf(kColourPlain, "\r\n%-25s \r\n", "DCBX Statistics");
  LogPrintf(kColourPlain, "%-25s %s\r\n", "DCBX Frames Sent",
            FormatCounterDelta32(baseline.DcbxFramesSent, current.DcbxFramesSent, port).GetString());
  LogPrintf(kColourPlain, "%-25s %s\r\n", "DCBX Frames Received",
            FormatCounterDelta32(baseline.DcbxFramesReceived, current.DcbxFramesReceived, port).GetString());
  LogPrintf(kColourPlain, "%-25s %s\r\n", "PFC Frames Sent",
            FormatCounterDelta(baseline.PfcFramesSent, current.PfcFramesSent, port).GetString());
  LogPrintf(kColourPlain, "%-25s %s\r\n", "PFC Frames Received",
            FormatCounterDelta(baseline.PfcFramesReceived, current.PfcFramesReceived, port).GetString());
  return true;
}

bool PhysicalPortCustomStatCxtInfo::Display() {
  PhysicalPort* port = PortStatsSelectedPort(GetSelectedObject());
  if (port == nullptr) return false;
  if (!port->IsThisFeatureSupported(kFeatureCustomStats)) {
    PortStatsPrintText("\r\n\r\n%-0100s \r\n", "Command not supported in the current mode.");
    return false;
  }
  PortStatsPrintText("\r\n\r\n%-050s \r\n", "Custom Statistics");
  PortStatsPrintText("%-050s \r\n", "-----------------");
  NicCustomStats current, baseline;
  memset(&current, 0, sizeof current);
  memset(&baseline, 0, sizeof baseline);
  if (port->GetTSLYStatistics(current, baseline) != 0) return true;
  constexpr uint64_t kAbsent = UINT64_MAX;
  auto row = [&](const char* label, uint64_t base, uint64_t now) {
    const char* format = "%-050s : %-10s\r\n";  // the 0 flag changes nothing for a text
    LogPrintf(kColourPlain, format, label, FormatCounterDelta(base, now, port).GetString());
  };
  const struct {
    const char* label;
    NicCustomStats::Slot counter;
  } rows[] = {{"Frames size less than 64 bytes with bad FCS", NicCustomStats::EtherStatsFragments},
              {"MAC Rx. Xoff", NicCustomStats::XoffPauseFramesReceived},
              {"MAC Rx. Xon", NicCustomStats::XonPauseFramesReceived},
              {"MAC Rx. w/ no Pause Command", NicCustomStats::MacControlFramesReceived},
              {"MAC Sent Xon", NicCustomStats::OutXonSent},
              {"MAC Sent Xoff", NicCustomStats::OutXoffSent}};
  for (const auto& r : rows)
    if (current[r.counter] != kAbsent) row(r.label, baseline[r.counter], current[r.counter]);
  const struct {
    const char* label;
    NicCustomStats::Slot first;
    NicCustomStats::Slot second;
  } sums[] = {{"Pause frames received", NicCustomStats::XoffPauseFramesReceived, NicCustomStats::XonPauseFramesReceived},
              {"Pause frames sent", NicCustomStats::OutXonSent, NicCustomStats::OutXoffSent}};
  for (const auto& s : sums)
    if (current[s.first] != kAbsent && current[s.second] != kAbsent)
      row(s.label, baseline[s.first] + baseline[s.second], current[s.first] + current[s.second]);
  return true;
}
