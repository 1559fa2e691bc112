// The Morvik family's resource reservations: the load, the current values
// and limits of a function's connections, the rows and the two displays.
#include "MorvikResourceCxtInfo.h"

#include <cstring>

#include "CliConsole.h"
#include "CliIds.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "ResourceWords.h"
#include "Utility.h"

using resource_words::kDashes;

namespace {

constexpr int kMorvikResourceLoadFailed = 1041;

void MorvikResourcePlain(const char* format, const char* text) { LogPrintf(kColourPlain, format, text); }

std::string MorvikResourceFormat(const char* format, uint32_t value) {
  char buffer[128];
  snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
  return buffer;
}

}  // namespace

Function* MorvikResourceCxtInfo::SelectedFunction() const {
  DataObject* object = GetSelectedObject();
  if (!Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

bool MorvikResourceCxtInfo::Supports(uint32_t feature) const {
  Function* function = SelectedFunction();
  return function != nullptr && function->IsThisFeatureSupported(feature);
}

int MorvikResourceCxtInfo::LoadResourceInfo() {
  Function* function = SelectedFunction();
  Host* host = nullptr;
  if (function == nullptr || function->GetHost(host) != 0 || host == nullptr) return kMorvikResourceLoadFailed;
  int chimney = 4;
  if (host->GetTOEChimneyState(chimney) == 0) m_systemChimney = chimney;
  if (function->GetResourceCfg(m_record) != 0) return kMorvikResourceLoadFailed;
  m_record.Flags &= ~kResRdma;
  m_partition.Load(function);
  m_outOfSync = m_partition.IsOutOfSync();
  m_teamMember = false;
  m_toeFlag = m_iscsiFlag = m_ndisFlag = m_fcoeFlag = false;
  m_valueKey = 0;
  m_mode = function->IsMFMode() ? 2 : 1;
  m_zr23 = function->IsZr2Adapter() || function->IsZr3Adapter();
  m_newDriver = function->IsDriverVersionAbove63();
  m_family128 = function->GetChipFamily() == 128;
  m_portNumber = 0;
  function->GetPortNumber(m_portNumber);
  if ((m_record.Flags & kResIscsi) == 0 && m_zr23 && m_mode == 2 && (PartitionBits() & MorvikPartitionState::kIscsi) != 0)
    m_record.Flags |= kResIscsi;
  m_pendingFlags = m_record.Flags;
  m_privileged = function->HasAdminPrivilege();
  m_available = m_systemChimney == 0 ? 14 : 15;
  uint8_t state = 1;
  if (function->GetToeChimney(state) != 0) {
    LogPrintf(kColourError, "Get TOE parameter failed.\n");
    return kMorvikResourceLoadFailed;
  }
  m_chimneyRead = m_chimneyRequested = state != 0;
  m_forceRss = false;
  if (m_record.ToeRssPossible == 0) {
    m_rssRead = m_rssRequested = false;
  } else {
    uint8_t rss = 0;
    if (function->GetToeRss(rss) != 0) {
      m_rssRead = m_rssRequested = m_chimneyRead;
      m_forceRss = true;
    } else if (rss != 0 && !m_chimneyRead) {
      m_rssRead = m_rssRequested = false;
      m_forceRss = true;
    } else {
      m_rssRead = m_rssRequested = rss != 0;
    }
  }
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  Ndis* ndis = nullptr;
  m_teamMember = function->GetSystemInfo(system) == 0 && !gUtil.IsVistaOrLater(system) &&
                 function->GetNDIS(ndis) == 0 && ndis != nullptr && ndis->IsTeamMember() &&
                 (m_available & 0x1) != 0;
  if ((m_record.Flags & kResIscsi) == 0) m_record.IscsiMaxConnections = 0;
  if ((m_record.Flags & kResFcoe) == 0) m_record.FcoeMaxConnections = 0;
  return 0;
}

// ---- The connections -------------------------------------------------------

uint32_t MorvikResourceCxtInfo::GetConnectionBudget() const {
  if (m_mode == 2) return 8192;
  Function* function = SelectedFunction();
  DataObject* port = function != nullptr ? function->GetParent() : nullptr;
  auto* adapter = port != nullptr ? dynamic_cast<PhysicalAdapter*>(port->GetParent()) : nullptr;
  if (adapter == nullptr) return 0;
  return adapter->GetMaxPhyPorts() == 4 ? 16384 : 32768;
}

uint32_t MorvikResourceCxtInfo::GetMorvikMaxConn(int kind) const {
  const uint32_t budget = GetConnectionBudget();
  const auto left = [&](uint32_t used) { return used < budget ? budget - used : 0; };
  switch (kind) {
    case kToeKind: {
      uint32_t max = m_record.ToeConnectionLimit;
      if (Zr23() && left(m_iscsiConn) < max) max = left(m_iscsiConn);
      return max;
    }
    case kIscsiKind: {
      if (!m_iscsiFlag) return 0;
      if (Zr23()) return left(m_toeConn) < 128 ? left(m_toeConn) : 128;
      const uint32_t p = m_iscsiPt;
      if (p < 64 || p > 2048) return 1;
      return 8192 / p < 128 ? 8192 / p : 128;
    }
    case kFcoeKind:
      if (!m_fcoeFlag) return 0;
      return Zr23() && m_mode == 2 ? 1024 : 2048;
    default:
      return 0;
  }
}

// The fewest iSCSI connections at the current pending tasks.
uint32_t MorvikResourceCxtInfo::MinIscsiConnections() const {
  if (Zr23() || m_iscsiPt < 64 || m_iscsiPt > 2048 || !m_iscsiFlag) return 1;
  return 8192 / (2 * m_iscsiPt) + 1;
}

bool MorvikResourceCxtInfo::NdisEnabled() const {
  if (Zr23() && m_mode == 2) return (PartitionBits() & MorvikPartitionState::kNdis) != 0;
  return (m_pendingFlags & kResL2) != 0;
}

bool MorvikResourceCxtInfo::IscsiEnabled() const {
  if (Zr23() && m_mode == 2) return (PartitionBits() & MorvikPartitionState::kIscsi) != 0;
  return (m_available & 0x2) != 0 && (m_pendingFlags & kResIscsi) != 0;
}

bool MorvikResourceCxtInfo::FcoeEnabled() const {
  if (!Supports(kFeatureFcoe)) return false;
  if (m_mode == 2) return (PartitionBits() & MorvikPartitionState::kFcoe) != 0;
  return (m_available & 0x8) != 0 && (m_pendingFlags & kResFcoe) != 0;
}

bool MorvikResourceCxtInfo::ToeEnabled() const {
  return (m_available & 0x1) != 0 && NdisEnabled() && m_chimneyRequested;
}

void MorvikResourceCxtInfo::ComputeCurrentValues() {
  m_toeConn = m_iscsiConn = m_iscsiPt = m_fcoeConn = m_fcoePt = m_fcoePtSession = 0;
  const uint32_t budget = GetConnectionBudget();
  if ((m_available & 0x1) != 0 && m_chimneyRead) {
    m_toeConn = m_record.ToeMaxConnections < m_record.ToeConnectionLimit ? m_record.ToeMaxConnections
                                                                           : m_record.ToeConnectionLimit;
    if (Zr23() && m_toeConn > budget - m_iscsiConn) m_toeConn = budget - m_iscsiConn;
  }
  const bool iscsi = IscsiEnabled();
  if ((m_available & 0x2) != 0 && iscsi) {
    const uint32_t p = m_record.IscsiPendingTasks;
    m_iscsiPt = p >= 64 && p <= 2048 ? p : Zr23() ? 512 : 64;
  }
  if (iscsi) {
    m_iscsiConn = m_record.IscsiMaxConnections < 128 ? m_record.IscsiMaxConnections : 128;
    if (Zr23() && m_iscsiConn > (budget > m_toeConn ? budget - m_toeConn : 0))
      m_iscsiConn = budget > m_toeConn ? budget - m_toeConn : 0;
  }
  if ((m_available & 0x8) != 0 && FcoeEnabled()) {
    m_fcoeConn = m_record.FcoeMaxConnections;
    m_fcoePt = m_record.FcoePendingTasks != 0 ? m_record.FcoePendingTasks : 4096;
    m_fcoePtSession = m_record.FcoePendingTasksPerSession != 0 ? m_record.FcoePendingTasksPerSession : 512;
  }
}

void MorvikResourceCxtInfo::ComputeLimits() {
  if ((m_available & 0x1) != 0) {
    m_toe.maxConn = GetMorvikMaxConn(kToeKind);
    m_toe.minConn = m_chimneyRead ? 1 : 0;
    if (m_toeConn > m_toe.maxConn || m_toeConn < m_toe.minConn) m_toeConn = m_toe.maxConn;
  }
  if ((m_available & 0x2) != 0) {
    m_iscsi.maxConn = GetMorvikMaxConn(kIscsiKind);
    if (m_iscsiConn > m_iscsi.maxConn) m_iscsiConn = m_iscsi.maxConn;
    m_iscsi.maxPt = 2048;
    if (m_iscsiPt > m_iscsi.maxPt) m_iscsiPt = m_iscsi.maxPt;
    const bool bit = (m_record.Flags & kResIscsi) != 0;
    m_iscsi.minConn = bit ? 1 : 0;
    m_iscsi.minPt = bit ? 64 : 0;
    if (m_iscsiPt < m_iscsi.minPt) m_iscsiPt = m_iscsi.maxPt;
    if (m_iscsiConn < m_iscsi.minConn) m_iscsiConn = m_iscsi.maxConn;
  }
  if ((m_available & 0x8) != 0) {
    m_fcoe.maxConn = GetMorvikMaxConn(kFcoeKind);
    m_fcoe.maxPt = 4096;
    m_fcoe.maxPtSession = 512;
    if (m_fcoePt > m_fcoe.maxPt) m_fcoePt = m_fcoe.maxPt;
    if (m_fcoePtSession > m_fcoe.maxPtSession) m_fcoePtSession = m_fcoe.maxPtSession;
    const bool bit = (m_record.Flags & kResFcoe) != 0;
    m_fcoe.minConn = bit ? 1 : 0;
    m_fcoe.minPt = bit ? 256 : 0;
    m_fcoe.minPtSession = bit ? 32 : 0;
    if (m_fcoeConn < m_fcoe.minConn) m_fcoeConn = m_fcoe.maxConn;
    if (m_fcoePt < m_fcoe.minPt) m_fcoePt = m_fcoe.maxPt;
    if (m_fcoePtSession < m_fcoe.minPtSession) m_fcoePtSession = m_fcoe.maxPtSession;
  }
}

// ---- Rows --------------------------------------------------------------------

void MorvikResourceCxtInfo::FillProtocolsRow() {
  m_rows[kProtocols] = Row();
  if (m_teamMember) return;
  m_ndisFlag = NdisEnabled();
  m_toeFlag = ToeEnabled();
  m_iscsiFlag = Supports(kFeatureIscsi) && (m_available & 0x2) != 0 && IscsiEnabled();
  m_fcoeFlag = Supports(kFeatureFcoe) && FcoeEnabled();
  std::string text = m_ndisFlag ? ":\t\tNDIS\n" : ":\n";
  if (m_toeFlag) text += "\t\t\t\t\tTCP Offload Engine(TOE)\n";
  if (m_iscsiFlag) text += "\t\t\t\t\tiSCSI Offload Engine\n";
  if (m_fcoeFlag) text += "\t\t\t\t\tFCoE\n";
  m_rows[kProtocols] = {text, true, !m_privileged};
}

void MorvikResourceCxtInfo::FillOtherRows() {
  for (int i = kToeConn; i < kRowCount; ++i) m_rows[i] = Row();
  const bool locked = !m_privileged || m_teamMember;
  m_rows[kToeConn] = {MorvikResourceFormat(":\t\t\t%d\n", m_toeConn), true,
                      (m_available & 0x1) == 0 || !m_toeFlag || !m_ndisFlag || locked};
  if (Supports(kFeatureIscsi) && !SplitPort()) {
    m_rows[kIscsiConn] = {MorvikResourceFormat(":\t\t%d\n", m_iscsiConn), true, (m_available & 0x2) == 0 || !m_iscsiFlag || locked};
    m_rows[kIscsiPt] = {MorvikResourceFormat(":\t\t%d\n", m_iscsiPt), true, true};
  }
  m_rows[kMemory] = {MorvikResourceFormat(":\t\t\t%d\n", m_record.MemoryConsumption), true, locked};
  if (m_record.ToeRssPossible != 0) {
    m_rows[kToeRss] = {std::string(":\t\t\t\t") + (m_rssRead ? "Enabled" : "Disabled") + "\n", true,
                       !m_toeFlag || !m_ndisFlag || locked};
  }
  if (!SplitPort()) {
    const bool fcoe = FcoeEnabled();
    const bool readOnly = locked || !m_fcoeFlag || !fcoe;
    m_rows[kFcoeConn] = {MorvikResourceFormat(":\t\t\t%d\n", fcoe ? m_fcoeConn : 0), true, readOnly};
    m_rows[kFcoePt] = {MorvikResourceFormat(":\t\t\t%d\n", fcoe ? m_fcoePt : 4096), true, readOnly};
    m_rows[kFcoePtSession] = {MorvikResourceFormat(":\t\t%d\n", fcoe ? m_fcoePtSession : 512), true, readOnly};
  }
}

// ---- Displays ------------------------------------------------------------------

void MorvikResourceCxtInfo::DisplayAllKeys() {
  MorvikResourcePlain("\n%s\n", "Resource Reservations");
  LogPrintf(kColourPlain, "---------------------\n");
  ComputeCurrentValues();
  FillProtocolsRow();
  FillOtherRows();
  const struct {
    int row;
    const char* label;
  } order[] = {{kToeConn, "Max TOE Connections"},   {kIscsiConn, "Max iSCSI Offload Engine Conn"},
               {kIscsiPt, "Pending Tasks Per Connection"}, {kMemory, "Memory Consumption(%)"},
               {kToeRss, "TOE RSS"},                  {kFcoeConn, "FCoE Connections"},
               {kFcoePt, "FCoE Pending Tasks"},        {kFcoePtSession, "FCoE Pending Task Session"}};
  if (m_rows[kProtocols].filled) {
    MorvikResourcePlain("%s", "Pre-Allocated Resources");
    MorvikResourcePlain("%s\n", m_rows[kProtocols].text.c_str());
  }
  const bool iscsi = Supports(kFeatureIscsi);
  for (const auto& o : order) {
    if (!m_rows[o.row].filled) continue;
    if ((o.row == kIscsiConn || o.row == kIscsiPt) && !iscsi) continue;
    MorvikResourcePlain("%s", o.label);
    MorvikResourcePlain("%s", m_rows[o.row].text.c_str());
  }
}

void MorvikResourceCxtInfo::PrintBlock(const char* label, const char* key, int row, uint32_t current, uint32_t min,
                                       uint32_t max) {
  resource_words::PrintKeyHead(label, key, current);
  if (m_rows[row].readOnly) resource_words::PrintReadOnly();
  else LogPrintf(kColourPlain, "Valid settings:\t\t\t\tfrom %d to %d\n\n", static_cast<int>(min), static_cast<int>(max));
}

void MorvikResourceCxtInfo::PrintPowers(const char* label, const char* key, int row, uint32_t current, uint32_t min,
                                        uint32_t max) {
  resource_words::PrintKeyHead(label, key, current);
  if (m_rows[row].readOnly) {
    resource_words::PrintReadOnly();
    return;
  }
  if (min == 0) return;
  std::string list;
  for (uint32_t v = min; v <= max && v != 0; v *= 2) {
    if (!list.empty()) list += ", ";
    list += std::to_string(v);
  }
  MorvikResourcePlain("Valid settings:\t\t\t\t%s\n\n", list.c_str());
}

void MorvikResourceCxtInfo::DisplayConfigurableKeys() {
  if (SelectedFunction() == nullptr) return;
  MorvikResourcePlain("\n%s\n", "Resource Reservations");
  LogPrintf(kColourPlain, "---------------------\n");
  ComputeCurrentValues();
  FillProtocolsRow();
  ComputeLimits();
  FillOtherRows();
  const Row* r = m_rows;
  const bool fcoeFeature = Supports(kFeatureFcoe);
  if (r[kProtocols].filled) {
    LogPrintf(kColourPlain, "%s (%s, %s", "Pre-Allocated Resources", "NDIS", "TOE");
    if (!SplitPort()) MorvikResourcePlain(", %s", "ISCSI");
    if (fcoeFeature && !SplitPort()) MorvikResourcePlain(", %s)\n", "FCOE");
    else LogPrintf(kColourPlain, ")\n");
    LogPrintf(kColourPlain, "%s", kDashes);
    LogPrintf(kColourPlain, "Current setting:\n");
    const std::string& text = r[kProtocols].text;
    const auto line = [&](const char* key, const char* listed) {
      MorvikResourcePlain(text.find(listed) != std::string::npos ? "%s:\t\t\t\t\tEnable\n" : "%s:\t\t\t\t\tDisable\n", key);
    };
    line("NDIS", "NDIS");
    line("TOE", "TCP Offload Engine(TOE)");
    if (!SplitPort()) {
      line("ISCSI", "iSCSI Offload Engine");
      if (fcoeFeature) line("FCoE", "FCoE");
    }
    if (r[kProtocols].readOnly) MorvikResourcePlain("Valid setting:\t\t\t\tParameter is %s\n\n", "Read Only");
    else LogPrintf(kColourPlain, "Valid setting:\t\t\t\tDisable or Enable\n\n");
  }
  PrintBlock("TOE Connections", "TOECONN", kToeConn, m_toeConn, m_toe.minConn, m_toe.maxConn);
  if (r[kToeRss].filled) {
    LogPrintf(kColourPlain, "%s (%s)\n", "TOE RSS", "TOERSS");
    LogPrintf(kColourPlain, "%s", kDashes);
    MorvikResourcePlain("Current setting:\t\t\t%s\n", m_rssRequested ? "Enable" : "Disable");
    if (r[kToeRss].readOnly) resource_words::PrintReadOnly();
    else LogPrintf(kColourPlain, "Valid settings:\t\t\t\t%s/%s\n\n", "Enable", "Disable");
  }
  if (r[kIscsiConn].filled)
    PrintBlock("iSCSI Connections", "ISCSICONN", kIscsiConn, m_iscsiConn, m_iscsi.minConn, m_iscsi.maxConn);
  if (r[kIscsiPt].filled)
    PrintPowers("Pending Tasks Per Connection", "ISCSIPT", kIscsiPt, m_iscsiPt, m_iscsi.minPt, m_iscsi.maxPt);
  resource_words::PrintKeyHead("Memory Consumption(%)", "MEMCONSUMPTION", m_record.MemoryConsumption);
  if (r[kMemory].readOnly) resource_words::PrintReadOnly();
  else LogPrintf(kColourPlain, "Valid settings:\t\t\t\t%d, %d, %d, or %d\n\n", 25, 50, 75, 100);
  if (r[kFcoeConn].filled)
    PrintBlock("FCoE Connections", "FCOECONN", kFcoeConn, m_fcoeConn, m_fcoe.minConn, m_fcoe.maxConn);
  if (r[kFcoePt].filled) PrintPowers("FCoE Pending Tasks", "FCOEPT", kFcoePt, m_fcoePt, m_fcoe.minPt, m_fcoe.maxPt);
  if (r[kFcoePtSession].filled)
    PrintPowers("FCoE Pending Task Session", "FCOEPTSESSION", kFcoePtSession, m_fcoePtSession, m_fcoe.minPtSession,
                m_fcoe.maxPtSession);
}
