// A Morvik-family adapter's partition configuration during one resource
// command: load, rules, edits and write-back.
#include "MorvikPartitionState.h"

#include <cstring>

#include "Function.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"

namespace {

constexpr int kMorvikStateLoadFailed = 1041;
constexpr int kTwoStorage = 156;     // more than one storage protocol on a function
constexpr int kStoragePerPort = 158; // more than two storage functions, FCoE among them
constexpr int kIscsiPerPort = 159;   // more than two iSCSI functions
constexpr int kFcoePerPort = 160;    // more than one FCoE function
constexpr int kFunctionEntries = 8;

PhysicalPort* MorvikStatePortOf(DataObject* function) {
  return function == nullptr ? nullptr : dynamic_cast<PhysicalPort*>(function->GetParent());
}

PhysicalAdapter* MorvikStateAdapterOf(PhysicalPort* port) {
  return port == nullptr ? nullptr : dynamic_cast<PhysicalAdapter*>(port->GetParent());
}

// The rule's text with every "%1" replaced by the number.
std::string RuleText(int rule, int number) {
  const char* text = rule == kTwoStorage       ? "More than 1 Storage configured on function %1"
                     : rule == kStoragePerPort ? "More than 2 iSCSI+FCoE configured on port %1"
                     : rule == kIscsiPerPort   ? "More than 2 iSCSI configured on port %1"
                                               : "More than 1 FCoE configured on port %1";
  std::string out = text;
  const std::string n = std::to_string(number);
  for (size_t at = out.find("%1"); at != std::string::npos; at = out.find("%1", at + n.size()))
    out.replace(at, 2, n);
  return out;
}

}  // namespace

void MorvikPartitionState::Reset() {
  m_function = nullptr;
  m_loaded = m_outOfSync = false;
  memset(&m_read, 0, sizeof m_read);
  memset(&m_work, 0, sizeof m_work);
  m_portIndex = m_functionIndex = -1;
  m_portCount = 0;
}

int MorvikPartitionState::Load(Function* function) {
  Reset();
  PhysicalPort* port = MorvikStatePortOf(function);
  PhysicalAdapter* adapter = MorvikStateAdapterOf(port);
  if (adapter == nullptr) return kMorvikStateLoadFailed;
  m_functionIndex = function->GetFunctionNumber();
  m_portIndex = port->GetPortNumber();
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) return kMorvikStateLoadFailed;
  if (m_portCount > 8) m_portCount = 2;
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  uint32_t partStatus = 0, nivStatus = 0;
  if (adapter->GetActiveMFCfg(cfg, partStatus, nivStatus)) {
    // The valid byte marks a NIC partitioning record (a VNTAG record has
    // none); a version tells that a configuration was read at all.
    const bool valid = cfg.version != 0;
    m_loaded = valid;
    const uint32_t mode = !valid ? 0 : cfg.valid != 0 ? 1 : 2;
    m_outOfSync = adapter->GetMFMode() != mode;
    m_read = cfg;
    m_work = cfg;
  }
  m_function = function;
  return 0;
}

bool MorvikPartitionState::IsChanged() const {
  return m_loaded && memcmp(&m_read, &m_work, sizeof m_read) != 0;
}

uint8_t MorvikPartitionState::GetProtocolFlags() const {
  if (!m_loaded || m_functionIndex < 0 || m_functionIndex >= kFunctionEntries) return 0;
  return m_work.func[m_functionIndex].flags;
}

int MorvikPartitionState::ValidateStorageProtocols(Request request, std::string& out) const {
  out.clear();
  uint32_t iscsi[kFunctionEntries] = {}, fcoe[kFunctionEntries] = {};
  const uint8_t own = GetProtocolFlags();
  for (int i = 0; i < kFunctionEntries; ++i) {
    const uint32_t port = static_cast<uint32_t>(i) % m_portCount;
    const uint8_t flags = m_work.func[i].flags;
    if ((flags & kIscsi) != 0) {
      ++iscsi[port];
      if (request == kRequestFcoe && (own & kIscsi) != 0) {
        out = RuleText(kTwoStorage, m_functionIndex);
        return kTwoStorage;
      }
    }
    if ((flags & kFcoe) != 0) {
      ++fcoe[port];
      if (request == kRequestIscsi && (own & kFcoe) != 0) {
        out = RuleText(kTwoStorage, m_functionIndex);
        return kTwoStorage;
      }
    }
    if ((flags & kIscsi) != 0 && (flags & kFcoe) != 0) {
      out = RuleText(kTwoStorage, i);
      return kTwoStorage;
    }
  }
  if (m_portIndex >= 0 && m_portIndex < kFunctionEntries) {
    if (request == kRequestIscsi) ++iscsi[m_portIndex];
    if (request == kRequestFcoe) ++fcoe[m_portIndex];
  }
  if (m_portCount != 2 && m_portCount != 4) return 0;
  for (int j = 0; j < kFunctionEntries; ++j) {
    if (iscsi[j] + fcoe[j] > 2) {
      const int rule = fcoe[j] != 0 ? kStoragePerPort : kIscsiPerPort;
      out = RuleText(rule, j);
      return rule;
    }
    if (fcoe[j] > 1) {
      out = RuleText(kFcoePerPort, j);
      return kFcoePerPort;
    }
  }
  return 0;
}

bool MorvikPartitionState::SetPartitionProtocol(uint8_t bits, bool on) {
  bits &= kNdis | kIscsi | kFcoe;
  if (!m_loaded || bits == 0 || m_functionIndex < 0 || m_functionIndex >= kFunctionEntries) return false;
  uint8_t& flags = m_work.func[m_functionIndex].flags;
  if (on) {
    // An Ardent edition carries one protocol per function: the new one
    // replaces what the function carried.
    PhysicalAdapter* adapter = MorvikStateAdapterOf(MorvikStatePortOf(m_function));
    if (adapter != nullptr && adapter->IsArdentAdapter()) flags = 0;
    flags |= kInUse | bits;
  } else {
    flags &= static_cast<uint8_t>(~bits);
    if ((flags & (kNdis | kIscsi | kFcoe)) == 0) flags &= static_cast<uint8_t>(~kInUse);
  }
  return true;
}

uint32_t MorvikPartitionState::Save() {
  if (!IsChanged()) return 0;
  PhysicalAdapter* adapter = MorvikStateAdapterOf(MorvikStatePortOf(m_function));
  if (adapter == nullptr) return kMorvikStateLoadFailed;
  if (m_work.valid != 0) return adapter->SetNicPartitionCfg(m_work, false);
  return adapter->SetVNTAGCfg(m_work);
}
