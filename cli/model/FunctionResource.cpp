// A PCI function's offload resource configuration: read through the host
// API on first use and kept as the current record, with a pending copy that
// SetResourceCfg replaces and CommitVbdResCfgChanges sends when it differs;
// and the TOE chimney and TOE RSS states that travel with it. The
// conversions follow the record's field list (GamResourceFields.h): which
// model field holds each host-API field, and for which adapter types it is
// written.
#include <cstring>
#include <unistd.h>

#include "CliDebugLog.h"
#include "CliSync.h"
#include "FunctionImp.h"
#include "Ndis.h"

namespace {

constexpr uint32_t kResInvalid = 30;
constexpr uint32_t kResNotSupported = 32;
constexpr uint32_t kResRejected = 56;
constexpr uint32_t kFunctionResourceModelRebootPending = 268;
constexpr GAM_STATUS kFunctionResourceGamRebootNeeded = 0x70000016;
constexpr GAM_STATUS kFunctionResourceGamRebootRequired = 0x70000133;
// The operating-system kind of a Windows host.
constexpr uint32_t kWindowsHost = 0;

bool HasResources(uint32_t type) { return type == 4 || type == 5 || type == 6; }

// The host API's record into the model's.
#define RES_IN(a, kind, n, name, wire, model, mpart, wrule) VTDM_CAT(RES_IN_, model)(name, mpart)
#define RES_IN_M(name, mpart) out.mpart = static_cast<uint32_t>(in.name);
#define RES_IN_M_BOOL(name, mpart) out.mpart = in.name;
#define RES_IN_M_FLAG(name, mpart) \
  if (in.name != 0) out.Flags |= mpart;
// The IPv6 flags go into the flags as read and into the protocol flags as
// to be written, so a change that leaves them alone writes them back as
// they were.
#define RES_IN_M_PFLAG(name, mpart) \
  if (in.name != 0) {               \
    out.Flags |= mpart;             \
    out.ProtocolFlags |= mpart;     \
  }
#define RES_IN_M_RSS(name, mpart) rss = in.name == 1;
#define RES_IN_M_CHIMNEY(name, mpart) chimney = in.name;
#define RES_IN_NO_M(name, mpart)

void ConvertIn(const GAM_RESOURCE_CONFIG_PARAMS& in, RESOURCE_CFG& out, bool& rss, uint8_t& chimney) {
  memset(&out, 0, sizeof out);
  GAM_RESOURCE_CONFIG_FIELDS(RES_IN, _)
}

// The model's record into the host API's, for the adapter type's fields.
#define RES_RULE_ALL(type) true
#define RES_RULE_T4(type) ((type) == 4)
#define RES_RULE_T56(type) ((type) == 5 || (type) == 6)
#define RES_OUT(a, kind, n, name, wire, model, mpart, wrule) \
  if (VTDM_CAT(RES_RULE_, wrule)(type)) {                     \
    VTDM_CAT(RES_OUT_, model)(name, mpart)                    \
  }
#define RES_OUT_M(name, mpart) out.name = in.mpart;
#define RES_OUT_M_BOOL(name, mpart) out.name = in.mpart != 0 ? 1 : 0;
#define RES_OUT_M_FLAG(name, mpart) out.name = (in.Flags & (mpart)) != 0 ? 1 : 0;
#define RES_OUT_M_PFLAG(name, mpart) out.name = (in.ProtocolFlags & (mpart)) != 0 ? 1 : 0;
#define RES_OUT_M_RSS(name, mpart) out.name = rss ? 1 : 0;
#define RES_OUT_M_CHIMNEY(name, mpart) out.name = chimney != 0 ? 1 : 0;
#define RES_OUT_NO_M(name, mpart)

void ConvertOut(const RESOURCE_CFG& in, uint32_t type, bool rss, int chimney, GAM_RESOURCE_CONFIG_PARAMS& out) {
  memset(&out, 0, sizeof out);
  GAM_RESOURCE_CONFIG_FIELDS(RES_OUT, _)
  out.Version = 1;
}

}  // namespace

uint32_t FunctionImp::ResourceAdapterType() {
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  if (GetAdapterEntry(entry) != 0) return 0;
  return static_cast<uint32_t>(entry.AdapterType);
}

uint32_t FunctionImp::GetResourceCfg(RESOURCE_CFG& out) {
  ScopedLock lock(&mCS);
  if (!HasResources(ResourceAdapterType())) {
    TslyDebugPelorCli::Print(4, "Data not supported in FunctionImp::GetResourceCfg()");
    return kResNotSupported;
  }
  if (m_ResCurrent.Version == 0) {
    GAM_RESOURCE_CONFIG_PARAMS record;
    memset(&record, 0, sizeof record);
    record.Version = 1;
    const GAM_STATUS st = GAM_GetResourceConfigParams(GetHandle(), &record);
    if (st == 0) {
      m_ResLast = record;
      uint8_t chimney = 0;
      ConvertIn(record, m_ResCurrent, m_ToeRssRead, chimney);
      m_ResPending = m_ResCurrent;
      // The NIC device's TCP offload follows the record's chimney byte.
      if (chimney != 0 && m_Ndis != nullptr) m_Ndis->SetTOE(chimney == 1);
    } else {
      TslyDebugPelorCli::Print(4, "GAM_GetResourceConfigParams failed in FunctionImp::GetResourceCfg() %d",
                               static_cast<int>(st));
    }
  }
  if (m_ResCurrent.Version == 0) {
    TslyDebugPelorCli::Print(4, "Invalid version in FunctionImp::GetResourceCfg()");
    return kResInvalid;
  }
  out = m_ResCurrent;
  return 0;
}

uint32_t FunctionImp::SetResourceCfg(const RESOURCE_CFG& config) {
  m_ResPending = config;
  m_ResPendingChanged = true;
  return 0;
}

uint32_t FunctionImp::CommitVbdResCfgChanges() {
  ScopedLock lock(&mCS);
  const uint32_t type = ResourceAdapterType();
  if (m_ResPending.Version == 0 || !HasResources(type)) return 0;
  if (memcmp(&m_ResPending, &m_ResCurrent, sizeof m_ResPending) == 0) return 0;
  GAM_RESOURCE_CONFIG_PARAMS record;
  ConvertOut(m_ResPending, type, m_ToeRssRequested, m_ChimneyRequested, record);
  const GAM_STATUS st = GAM_SetResourceConfigParams(GetHandle(), &record, 0);
  uint32_t result = 0;
  if (st == kFunctionResourceGamRebootNeeded || st == kFunctionResourceGamRebootRequired) {
    result = kFunctionResourceModelRebootPending;
  } else if (st != 0) {
    TslyDebugPelorCli::Print(4, "GAM_SetResourceConfigParams failed in FunctionImp::CommitVbdResCfgChanges() %lu",
                             static_cast<unsigned long>(static_cast<uint32_t>(st)));
    return kResRejected;
  }
  m_ResCurrent.Version = 0;
  if (m_ResPendingChanged && !IsMFMode()) {
    sleep(2);
    DataObject* host = GetParentHost();
    if (host != nullptr) GAM_Refresh(host->GetHandle(), 0xFFFFFFFF);
    ReInit(0xFFFFFFFF, false);
  }
  m_ResPendingChanged = false;
  return result;
}

uint32_t FunctionImp::GetToeChimney(uint8_t& out) {
  if (GetCachedHostOSType() != kWindowsHost) return kResNotSupported;
  if (m_ChimneyState == 4) GetTOEChimneyState(m_ChimneyState);
  if (m_ChimneyState == 0 || m_ChimneyState == 4 || m_Ndis == nullptr) {
    m_ChimneyRead = 0;
  } else {
    m_ChimneyRead = m_Ndis->IsTOESupported() ? 1 : 0;
  }
  m_ChimneyRequested = m_ChimneyRead;
  out = m_ChimneyRead;
  return 0;
}

uint32_t FunctionImp::SetToeChimney(int value) {
  if (GetCachedHostOSType() != kWindowsHost) {
    TslyDebugPelorCli::Print(4, "Data not supported in FunctionImp::SetToeChimney()");
    return kResNotSupported;
  }
  m_ChimneyRequested = value;
  return 0;
}

uint32_t FunctionImp::GetToeRss(uint8_t& out) {
  if (GetCachedHostOSType() != kWindowsHost) return kResNotSupported;
  if (m_ResCurrent.ToeRssPossible == 0) {
    m_ToeRssRead = false;
    m_ToeRssRequested = false;
    return 0;
  }
  const uint32_t type = ResourceAdapterType();
  if (type != 5 && type != 6) return 0;
  RESOURCE_CFG current;
  if (GetResourceCfg(current) != 0 || m_ResLast.Version == 0) {
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetToeRss()");
    return kResInvalid;
  }
  out = m_ResLast.EnableToeRSS == 1 ? 1 : 0;
  return 0;
}

uint32_t FunctionImp::SetToeRss(uint8_t value) {
  m_ToeRssRequested = value != 0;
  return 0;
}

#undef RES_IN
#undef RES_IN_M
#undef RES_IN_M_BOOL
#undef RES_IN_M_FLAG
#undef RES_IN_M_PFLAG
#undef RES_IN_M_RSS
#undef RES_IN_M_CHIMNEY
#undef RES_IN_NO_M
#undef RES_RULE_ALL
#undef RES_RULE_T4
#undef RES_RULE_T56
#undef RES_OUT
#undef RES_OUT_M
#undef RES_OUT_M_BOOL
#undef RES_OUT_M_FLAG
#undef RES_OUT_M_PFLAG
#undef RES_OUT_M_RSS
#undef RES_OUT_M_CHIMNEY
#undef RES_OUT_NO_M
