// A PCI function's offload resource configuration: read through the host
// API on first use and kept as the current record, with a pending copy that
// SetResourceCfg replaces and CommitVbdResCfgChanges sends when it differs.
// The conversions follow the record's field list: which model field holds
// each host-API field, and for which adapter types it is written.
#include <cstring>
#include <unistd.h>

#include "CliDebugLog.h"
#include "CliSync.h"
#include "FunctionImp.h"

namespace {

constexpr uint32_t kResInvalid = 30;
constexpr uint32_t kResNotSupported = 32;
constexpr uint32_t kResRejected = 56;
constexpr uint32_t kModelRebootPending = 268;
constexpr GAM_STATUS kGamRebootNeeded = 0x70000016;
constexpr GAM_STATUS kGamRebootRequired = 0x70000133;

bool HasResources(uint32_t type) { return type == 4 || type == 5 || type == 6; }

// The host API's record into the model's.
#define RES_IN(a, kind, n, name, om, omname, wire, model, mpart, wrule) VTDM_CAT(RES_IN_, model)(name, mpart)
#define RES_IN_M(name, mpart) out.mpart = static_cast<uint32_t>(in.name);
#define RES_IN_M_BOOL(name, mpart) out.mpart = in.name;
#define RES_IN_M_FLAG(name, mpart) \
  if (in.name != 0) out.Flags |= mpart;
#define RES_IN_M_PFLAG(name, mpart) \
  if (in.name != 0) out.ProtocolFlags |= mpart;
#define RES_IN_M_RSS(name, mpart) rss = in.name == 1;
#define RES_IN_M_CHIMNEY(name, mpart)
#define RES_IN_NO_M(name, mpart)

void ConvertIn(const GAM_RESOURCE_CONFIG_PARAMS& in, RESOURCE_CFG& out, bool& rss) {
  memset(&out, 0, sizeof out);
  VTDM_RESOURCE_CONFIG_FIELDS(RES_IN, _)
}

// The model's record into the host API's, for the adapter type's fields.
#define RES_RULE_ALL(type) true
#define RES_RULE_T4(type) ((type) == 4)
#define RES_RULE_T56(type) ((type) == 5 || (type) == 6)
#define RES_OUT(a, kind, n, name, om, omname, wire, model, mpart, wrule) \
  if (VTDM_CAT(RES_RULE_, wrule)(type)) {                                 \
    VTDM_CAT(RES_OUT_, model)(name, mpart)                                \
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
  VTDM_RESOURCE_CONFIG_FIELDS(RES_OUT, _)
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
      ConvertIn(record, m_ResCurrent, m_ToeRssRead);
      m_ResPending = m_ResCurrent;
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
  if (st == kGamRebootNeeded || st == kGamRebootRequired) {
    result = kModelRebootPending;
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
