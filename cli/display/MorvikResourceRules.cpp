// The Morvik family's resource reservations: the change of one key, the
// protocol switches with the partition rules, and the write of the
// partition configuration and the resource configuration.
#include "MorvikResourceCxtInfo.h"

#include <cstring>

#include "CliConsole.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "Function.h"
#include "PhysicalAdapter.h"
#include "ResourceWords.h"
#include "ResourceWrite.h"

using resource_words::Is;
using resource_words::Number;
using resource_words::PowerOfTwo;

namespace {

constexpr int kFunctionMissing = 45;
constexpr int kMorvikRulesNotConfigurable = 1053;
constexpr int kMorvikRulesReadOnly = 20;
constexpr int kMorvikRulesInvalidValue = 26;
constexpr int kMorvikRulesInvalidKey = 25;
constexpr int kOutOfSync = 1065;
constexpr int kTooManyConnections = 1070;
constexpr uint32_t kMorvikRulesModelRestart = 268;
constexpr uint32_t kVfsOnStorageFunction = 190;

void Refuse(const char* first, const char* second) {
  LogPrintf(kColourError, "%s", first);
  LogPrintf(kColourError, "%s", second);
}

PhysicalAdapter* MorvikRulesAdapterOf(Function* function) {
  DataObject* port = function != nullptr ? function->GetParent() : nullptr;
  return port != nullptr ? dynamic_cast<PhysicalAdapter*>(port->GetParent()) : nullptr;
}

}  // namespace

int MorvikResourceCxtInfo::setResourceInfo(const TslyStringT<char>& key, const TslyStringT<char>& value) {
  if (!m_privileged) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kMorvikRulesReadOnly));
    return kMorvikRulesReadOnly;
  }
  if (m_outOfSync) {
    LogPrintf(kColourError, "%s\n",
              "The device hardware configuration are out of sync with NVRAM content, please reboot the system first.");
    return kOutOfSync;
  }
  ComputeCurrentValues();
  FillProtocolsRow();
  ComputeLimits();
  FillOtherRows();
  const auto refuse = [](const char* text, int status) {
    LogPrintf(kColourError, "%s", text);
    return status;
  };
  const auto invalid = [&]() {
    LogPrintf(kColourError, "Invalid Resource Value specified, %s.\n", value.GetString());
    return kMorvikRulesInvalidValue;
  };
  const bool enable = Is(value, "Enable");
  const bool choice = enable || Is(value, "Disable");
  if (Is(key, "NDIS") || Is(key, "TOE") || Is(key, "ISCSI") || (Is(key, "FCOE") && m_newDriver)) {
    if (!m_rows[kProtocols].filled || (Is(key, "TOE") && !m_ndisFlag))
      return refuse("The parameter is not configurable.\n", kMorvikRulesNotConfigurable);
    if (m_rows[kProtocols].readOnly) return refuse("The parameter is read only.\n", kMorvikRulesReadOnly);
    if (!choice) return invalid();
    return SetProtocol(key, enable) ? CommitResourceInfo() : 0;
  }
  if (Is(key, "TOERSS")) {
    if (!m_rows[kToeRss].filled) return refuse("The parameter is not configurable.\n", kMorvikRulesNotConfigurable);
    if (m_rows[kToeRss].readOnly) return refuse("The parameter is read only.\n", kMorvikRulesReadOnly);
    if (!choice) return invalid();
    m_rssRequested = enable;
    return CommitResourceInfo();
  }
  if (Is(key, "MEMCONSUMPTION")) {
    if (m_rows[kMemory].readOnly) return refuse("The parameter is read only.\n", kMorvikRulesReadOnly);
    const uint32_t v = Number(value);
    if (!IsValidValue(key, v)) return invalid();
    m_record.MemoryConsumption = v;
    return CommitResourceInfo();
  }
  const struct {
    const char* key;
    int row;
  } numeric[] = {{"TOECONN", kToeConn},   {"ISCSICONN", kIscsiConn}, {"ISCSIPT", kIscsiPt},
                 {"FCOECONN", kFcoeConn}, {"FCOEPT", kFcoePt},       {"FCOEPTSESSION", kFcoePtSession}};
  for (const auto& n : numeric) {
    if (!Is(key, n.key)) continue;
    if (n.row == kIscsiPt || !m_rows[n.row].filled || m_rows[n.row].readOnly)
      return refuse("The parameter is read only.\n", kMorvikRulesReadOnly);
    const uint32_t v = Number(value);
    if (!IsValidValue(key, v)) return invalid();
    SetValue(key, v);
    return CommitResourceInfo();
  }
  LogPrintf(kColourError, "Invalid Resource Parameter specified, %s.\n", key.GetString());
  return kMorvikRulesInvalidKey;
}

bool MorvikResourceCxtInfo::IsValidValue(const TslyStringT<char>& key, uint32_t v) const {
  if (Is(key, "TOECONN")) return m_toe.minConn <= v && v <= m_toe.maxConn;
  if (Is(key, "ISCSICONN")) return m_iscsi.minConn <= v && v <= m_iscsi.maxConn;
  if (Is(key, "FCOECONN")) return m_fcoe.minConn <= v && v <= m_fcoe.maxConn;
  if (Is(key, "FCOEPT")) return m_fcoe.minPt <= v && v <= m_fcoe.maxPt && PowerOfTwo(v);
  if (Is(key, "FCOEPTSESSION")) return m_fcoe.minPtSession <= v && v <= m_fcoe.maxPtSession && PowerOfTwo(v);
  if (Is(key, "MEMCONSUMPTION")) return v != 0 && v <= 100 && v % 25 == 0;
  return false;
}

void MorvikResourceCxtInfo::SetValue(const TslyStringT<char>& key, uint32_t v) {
  const uint32_t budget = GetConnectionBudget();
  const auto left = [&](uint32_t used) { return used < budget ? budget - used : 0; };
  if (Is(key, "TOECONN")) {
    if ((m_available & 0x1) == 0) return;
    const auto apply = [&](uint32_t n) {
      if (n > m_record.ToeConnectionLimit) n = m_record.ToeConnectionLimit;
      if (Zr23() && n > left(m_iscsiConn)) n = left(m_iscsiConn);
      m_toeConn = n;
    };
    apply(v);
    m_toe.minConn = m_toeFlag ? 1 : 0;
    m_toe.maxConn = GetMorvikMaxConn(kToeKind);
    if (m_toeConn < m_toe.minConn) apply(m_toe.minConn);
  } else if (Is(key, "ISCSICONN")) {
    m_valueKey = 0;
    uint32_t cap = 128;
    if (Zr23() && left(m_toeConn) < cap) cap = left(m_toeConn);
    if (v > cap) return;
    m_iscsiConn = v;
    m_iscsi.minConn = m_iscsiFlag ? 1 : 0;
    m_iscsi.maxConn = GetMorvikMaxConn(kIscsiKind);
    if (m_iscsiConn < m_iscsi.minConn) m_iscsiConn = m_iscsi.minConn;
  } else if (Is(key, "ISCSIPT")) {
    m_valueKey = 2;
    if (v < 64 || v > 2048) return;
    m_iscsiPt = v;
    m_iscsi.minConn = MinIscsiConnections();
    m_iscsi.maxConn = GetMorvikMaxConn(kIscsiKind);
    if (m_iscsiConn > m_iscsi.maxConn) m_iscsiConn = m_iscsi.maxConn;
    if (m_iscsiConn < m_iscsi.minConn) m_iscsiConn = m_iscsi.minConn;
    if (Zr23() && m_iscsiConn > left(m_toeConn)) m_iscsiConn = left(m_toeConn);
  } else if (Is(key, "FCOECONN")) {
    m_fcoeConn = v;
  } else if (Is(key, "FCOEPT")) {
    m_valueKey = 2;
    m_fcoePt = v;
  } else if (Is(key, "FCOEPTSESSION")) {
    m_valueKey = 3;
    m_fcoePtSession = v;
  }
  if (Zr23()) ComputeLimits();
}

// A partition rule for a storage protocol (or NDIS): its text, and false,
// when the request breaks it.
bool MorvikResourceCxtInfo::ValidateOrRefuse(MorvikPartitionState::Request request) {
  std::string text;
  if (m_partition.ValidateStorageProtocols(request, text) == 0) return true;
  LogPrintf(kColourError, "%s\n", text.c_str());
  return false;
}

// A protocol key's choice; true when the change is accepted (a protocol
// already in the requested state is accepted unchanged).
bool MorvikResourceCxtInfo::SetProtocol(const TslyStringT<char>& key, bool on) {
  Function* function = SelectedFunction();
  PhysicalAdapter* adapter = MorvikRulesAdapterOf(function);
  if (adapter == nullptr) return false;
  const bool ardent = adapter->IsArdentAdapter();
  const bool partition = m_partition.IsLoaded();
  if (Is(key, "NDIS")) {
    if (on == m_ndisFlag) return true;
    if (on) {
      if (partition) {
        if (!ardent && !ValidateOrRefuse(MorvikPartitionState::kRequestNdis)) return false;
        m_partition.SetPartitionProtocol(MorvikPartitionState::kNdis, true);
      } else {
        m_pendingFlags |= kResChanged | kResL2;
        OnProtocolChange(kToeKind, true, false);
      }
      return true;
    }
    if (!m_iscsiFlag && !m_fcoeFlag) {
      Refuse("Disable NDIS is not allowed right now.\n", "Either NDIS,iSCSI or FCoE has to be present.\n");
      return false;
    }
    if (partition) {
      m_partition.SetPartitionProtocol(MorvikPartitionState::kNdis, false);
    } else {
      m_pendingFlags = (m_pendingFlags & ~kResL2) | kResChanged;
      OnProtocolChange(kToeKind, false, false);
    }
    return true;
  }
  if (Is(key, "TOE")) {
    if (on == m_toeFlag) return true;
    if (on && (m_available & 0x1) == 0) {
      LogPrintf(kColourError, "Enable TOE is not allowed right now.\n");
      return false;
    }
    m_toe.minConn = on ? 1 : 0;
    OnProtocolChange(kToeKind, on, true);
    return true;
  }
  const bool iscsi = Is(key, "ISCSI");
  if (!Supports(iscsi ? kFeatureIscsi : kFeatureFcoe)) {
    LogPrintf(kColourError, iscsi ? "Configure iSCSI is not supported for this device.\n"
                                  : "Configure FCoE is not supported for this device.\n");
    return false;
  }
  const bool current = iscsi ? m_iscsiFlag : m_fcoeFlag;
  if (on == current) return true;
  const uint8_t bit = iscsi ? MorvikPartitionState::kIscsi : MorvikPartitionState::kFcoe;
  if (!on) {
    const bool other = iscsi ? m_fcoeFlag : m_iscsiFlag;
    if (!other && !m_ndisFlag) {
      Refuse(iscsi ? "Disable iSCSI is not allowed right now.\n" : "Disable FCoE is not allowed right now.\n",
             "Either NDIS,iSCSI or FCoE has to be present.\n");
      return false;
    }
    if (partition) {
      m_partition.SetPartitionProtocol(bit, false);
    } else {
      if (iscsi) m_iscsi.minConn = m_iscsi.minPt = 0;
      else m_fcoe.minConn = m_fcoe.minPt = m_fcoe.minPtSession = 0;
      OnProtocolChange(iscsi ? kIscsiKind : kFcoeKind, false, true);
    }
    return true;
  }
  if (partition) {
    if (ardent) {
      const int32_t number = function->GetFunctionNumber();
      if (number != 2 && number != 3) {
        LogPrintf(kColourError, "%s\n", "Configuring iSCSI/FCoE is not allowed on this Function");
        return false;
      }
    } else if (!ValidateOrRefuse(iscsi ? MorvikPartitionState::kRequestIscsi : MorvikPartitionState::kRequestFcoe)) {
      return false;
    }
    m_partition.SetPartitionProtocol(bit, true);
    if (!iscsi) return true;
  }
  if (iscsi) {
    m_iscsi.minPt = m_mode == 1 || m_mode == 2 ? 64 : 0;
    m_iscsiPt = Zr23() ? 512 : 64;
    m_iscsi.minConn = MinIscsiConnections();
    OnProtocolChange(kIscsiKind, true, true);
    return true;
  }
  DataObject* port = function->GetParent();
  auto* adapterOfPort = port != nullptr ? dynamic_cast<PhysicalAdapter*>(port->GetParent()) : nullptr;
  m_fcoePt = adapterOfPort != nullptr && adapterOfPort->GetMaxPhyPorts() > 3 ? 2048 : 4096;
  m_fcoePtSession = 512;
  m_fcoe.maxPtSession = 512;
  m_fcoe.minConn = 0;
  OnProtocolChange(kFcoeKind, true, true);
  return true;
}

// The first protocol change of a command moves the connection values with
// it; later ones in the same command leave them.
void MorvikResourceCxtInfo::OnProtocolChange(Kind kind, bool on, bool fromUser) {
  if (m_changeGuard) return;
  m_changeGuard = true;
  if (kind == kIscsiKind) {
    if (fromUser)
      m_pendingFlags = on ? (m_pendingFlags | kResChanged | kResIscsi) : ((m_pendingFlags & ~kResIscsi) | kResChanged);
    m_iscsiFlag = on;
    m_iscsi.maxConn = GetMorvikMaxConn(kIscsiKind);
    if (!on) {
      m_iscsiPt = m_iscsi.minPt;
      m_iscsiConn = m_iscsi.minConn;
      if (m_toeFlag) {
        m_toe.maxConn = GetMorvikMaxConn(kToeKind);
        m_toeConn = m_toe.maxConn;
      }
      return;
    }
    m_iscsiConn = m_iscsi.maxConn;
    m_toe.maxConn = GetMorvikMaxConn(kToeKind);
    return;
  }
  if (kind == kToeKind) {
    if (fromUser) {
      m_chimneyRequested = on;
      if (!on) m_rssRequested = false;
    }
    m_toeFlag = on;
    m_toe.maxConn = GetMorvikMaxConn(kToeKind);
    if (on) {
      m_toeConn = Zr23() ? (m_mode == 2 ? 4096 : 8192) : m_toe.maxConn;
      return;
    }
    m_toeConn = m_toe.minConn;
    if (m_iscsiFlag) m_iscsiConn = m_iscsi.maxConn;
    return;
  }
  if (fromUser)
    m_pendingFlags = on ? (m_pendingFlags | kResChanged | kResFcoe) : ((m_pendingFlags & ~kResFcoe) | kResChanged);
  m_fcoeFlag = on;
  if (on) {
    m_fcoeConn = m_record.FcoeMaxConnections != 0 ? m_record.FcoeMaxConnections : 2048;
    m_fcoePt = m_record.FcoePendingTasks != 0 ? m_record.FcoePendingTasks : 4096;
    m_fcoePtSession = m_record.FcoePendingTasksPerSession != 0 ? m_record.FcoePendingTasksPerSession : 512;
  } else {
    m_fcoeConn = m_fcoePt = m_fcoePtSession = 0;
  }
}

// Whether the record differs from a fresh read of the configuration (a
// failed read counts as unchanged), or a TOE state is to be written.
bool MorvikResourceCxtInfo::IsChanged() {
  Function* function = SelectedFunction();
  RESOURCE_CFG fresh;
  memset(&fresh, 0, sizeof fresh);
  if (function == nullptr || function->GetResourceCfg(fresh) != 0) return false;
  const RESOURCE_CFG& r = m_record;
  return ((r.Flags & kResChanged) != 0 && r.Flags != fresh.Flags) || r.ProtocolFlags != fresh.ProtocolFlags ||
         r.ToeMaxConnections != fresh.ToeMaxConnections || r.IscsiMaxConnections != fresh.IscsiMaxConnections ||
         r.IscsiPendingTasks != fresh.IscsiPendingTasks || r.RdmaMaxConnections != fresh.RdmaMaxConnections ||
         r.MemoryConsumption != fresh.MemoryConsumption || r.FcoeMaxConnections != fresh.FcoeMaxConnections ||
         r.FcoePendingTasks != fresh.FcoePendingTasks ||
         r.FcoePendingTasksPerSession != fresh.FcoePendingTasksPerSession || m_chimneyRequested != m_chimneyRead ||
         m_rssRequested != m_rssRead || m_forceRss;
}

int MorvikResourceCxtInfo::CommitResourceInfo() {
  Function* function = SelectedFunction();
  if (function == nullptr) return kFunctionMissing;
  bool partitionWritten = false, partitionRestart = false;
  if (m_partition.IsChanged()) {
    LogPrintf(kColourHighlight, "Please wait while NPAR configuration is being saved...\r\n");
    const uint32_t saved = m_partition.Save();
    if (saved == kVfsOnStorageFunction) {
      LogPrintf(kColourError,
                "VFs per PF on this function is not 0.\r\nVFs per PF needs to be 0 to enable iSCSI or FCoE on a "
                "function.\r\n");
    }
    if (saved != 0 && saved != kMorvikRulesModelRestart) {
      LogPrintf(kColourError, "Set Nic Partition failed.\n");
      return 0;
    }
    partitionWritten = true;
    partitionRestart = saved == kMorvikRulesModelRestart;
  }
  m_record.Flags = m_pendingFlags;
  m_record.ToeMaxConnections = m_toeConn;
  if (m_mode == 1 || m_mode == 2) {
    m_record.IscsiMaxConnections = m_iscsiConn;
    m_record.IscsiPendingTasks = m_iscsiPt;
    m_record.FcoeMaxConnections = m_fcoeConn;
    m_record.FcoePendingTasks = m_fcoePt;
    m_record.FcoePendingTasksPerSession = m_fcoePtSession;
  }
  const uint64_t total = static_cast<uint64_t>(m_record.ToeMaxConnections) + m_record.IscsiMaxConnections +
                         m_record.FcoeMaxConnections;
  if (GetConnectionBudget() < total) {
    LogPrintf(kColourError, "%s\n", "The total number of connections exceeds the allowed range.");
    return kTooManyConnections;
  }
  bool committed = false;
  if (IsChanged()) {
    const ResourceToeWrites toe = {m_systemChimney != 0 && m_chimneyRequested != m_chimneyRead, m_chimneyRequested,
                                   m_systemChimney != 0 && (m_rssRequested != m_rssRead || m_forceRss),
                                   m_rssRequested};
    const int status = WriteResourceChange(function, m_record, toe);
    if (status != 0) return status;
    memset(&m_record, 0, sizeof m_record);
    committed = true;
  }
  if (partitionWritten || committed) {
    m_changeGuard = false;
    LoadResourceInfo();
  }
  if (partitionRestart) {
    LogPrintf(kColourError, "You must restart your computer for the new settings to take effect.\n");
    return 10;
  }
  return 0;
}
