// An adapter's multi-function configurations: the NIC partitioning records
// of both generations as the host reports them, the one in force, the rules
// a configuration must pass before it is written, and the write with its
// read-back. A cache whose version is 0 is empty; a write that the host
// accepts empties the caches it changes, so the next read asks the host.
#include "PhysicalAdapterImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "Function.h"
#include "PhysicalPort.h"
#include "Utility.h"

#include <cstring>

namespace {

// The host API forms of the library's answers a partition write can give.
constexpr GAM_STATUS kAdapterPartitionRebootNeeded = 0x70000016;
constexpr GAM_STATUS kAdapterPartitionRebootRequired = 0x70000133;
constexpr GAM_STATUS kAdapterPartitionDataNotFound = 0x70000155;

// Function protocol bits (both generations) and port default-mode bits (Zr4).
enum : uint32_t { kFnEth = 0x2, kFnIscsi = 0x4, kFnFcoe = 0x8, kFnRoce = 0x10, kFnIwarp = 0x20 };
enum : uint32_t { kDefEth = 0x1, kDefFcoe = 0x2, kDefIscsi = 0x4, kDefRoce = 0x8, kDefIwarp = 0x10 };

void AdapterPartitionLog(unsigned level, const char* format, uint32_t status) {
  TslyDebugPelorCli::Print(level, format, static_cast<unsigned long>(status));
}

bool IsStorage(uint32_t flags) { return (flags & (kFnIscsi | kFnFcoe)) != 0; }

uint32_t LowerToEight(uint32_t count) { return count - count % 8; }

uint32_t FirstFunctionHandleOf(DataObject* port) {
  if (port == nullptr) return 0;
  std::list<DataObject*>& functions = static_cast<PhysicalPort*>(port)->GetFunctions();
  if (functions.empty() || functions.front() == nullptr) return 0;
  return functions.front()->GetHandle();
}

// The first function of the port that carries a NIC device; 0 without one.
uint32_t NdisFunctionHandleOf(DataObject* port) {
  if (port == nullptr) return 0;
  for (DataObject* f : static_cast<PhysicalPort*>(port)->GetFunctions()) {
    if (f == nullptr) continue;
    Ndis* ndis = nullptr;
    if (static_cast<Function*>(f)->GetNDIS(ndis) == 0 && ndis != nullptr) return f->GetHandle();
  }
  return 0;
}

uint32_t WriteStatus(GAM_STATUS status, bool zr4, uint32_t other) {
  if (status == 0) return 0;
  if (status == kAdapterPartitionRebootRequired || (zr4 && status == kAdapterPartitionRebootNeeded)) return kModelRestartNeeded;
  if (status == kAdapterPartitionDataNotFound) return kModelNotFound;
  return other;
}

// A generation's partition configuration through its cache: the host is
// asked when `ask` holds (`refresh` reads it into the cache and answers the
// read's status); a cache holding a configuration is the answer, with the
// status of the read that was made.
template <class Cfg, class Refresh>
uint32_t CachedPartitions(const Cfg& cache, bool ask, Cfg& out, const char* failed, Refresh refresh) {
  const uint32_t status = ask ? refresh() : 0;
  if (status != 0) AdapterPartitionLog(kCliLogDebug, failed, status);
  if (cache.version == 0) return kModelNoAnswer;
  out = cache;
  return status;
}

}  // namespace

// ---- Host-level operations ---------------------------------------------------

uint32_t PhysicalAdapterImp::GAMAPI_getNicPartCfg(VtDM_NIC_PART_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  memset(&rec, 0, sizeof rec);
  rec.version = 5;
  const uint32_t handle = mPorts.empty() ? 0 : FirstFunctionHandleOf(mPorts.front());
  if (handle == 0) return 126;
  const GAM_STATUS status = GAM_GetNicPartCfg(handle, &rec);
  if (status == 0) return 0;
  AdapterPartitionLog(kCliLogDebug, "GAM_GetNicPartCfg() call in PhysicalAdapterImp::GAMAPI_getNicPartCfg() failed return code = %lu\r\n",
      static_cast<uint32_t>(status));
  rec.version = 0;
  return 126;
}

uint32_t PhysicalAdapterImp::GAMAPI_setNicPartCfg(VtDM_NIC_PART_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  const uint32_t handle = mPorts.empty() ? 0 : FirstFunctionHandleOf(mPorts.front());
  if (handle == 0) return 127;
  const GAM_STATUS status = GAM_SetNicPartCfg(handle, &rec);
  const uint32_t result = WriteStatus(status, false, 127);
  if (result != 0 && result != kModelRestartNeeded)
    AdapterPartitionLog(kCliLogDebug, "GAM_SetNicPartCfg() call in PhysicalAdapterImp::GAMAPI_setNicPartCfg() failed return code = %lu\r\n",
        static_cast<uint32_t>(status));
  return result;
}

uint32_t PhysicalAdapterImp::GAMAPI_getNivCfg(GAM_NIV_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  memset(&rec, 0, sizeof rec);
  rec.version = 3;
  const uint32_t handle = mPorts.empty() ? 0 : FirstFunctionHandleOf(mPorts.front());
  if (handle == 0) return kModelNotFound;
  const GAM_STATUS status = GAM_GetNivCfg(handle, &rec);
  if (status == 0) return 0;
  AdapterPartitionLog(kCliLogDebug, "GAM_GetNivCfg() call in PhysicalAdapterImp::GAMAPI_getNivCfg() failed return code = %lu\r\n",
      static_cast<uint32_t>(status));
  rec.version = 0;
  return kModelNotFound;
}

uint32_t PhysicalAdapterImp::GAMAPI_setNivCfg(GAM_NIV_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  const uint32_t handle = mPorts.empty() ? 0 : FirstFunctionHandleOf(mPorts.front());
  if (handle == 0) return kModelNotFound;
  const GAM_STATUS status = GAM_SetNivCfg(handle, &rec);
  const uint32_t result = WriteStatus(status, false, kModelNotFound);
  if (result != 0 && result != kModelRestartNeeded)
    AdapterPartitionLog(kCliLogDebug, "GAM_SetNivCfg() call in PhysicalAdapterImp::GAMAPI_setNivCfg() failed return code = %lu\r\n",
        static_cast<uint32_t>(status));
  return result;
}

uint32_t PhysicalAdapterImp::GAMAPI_getNicPartCfgForZr4(VtDM_K8YXX_NIC_PART_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  memset(&rec, 0, sizeof rec);
  TslyDebugPelorCli::Print(kCliLogInfo, "PhysicalAdapterImp::GAMAPI_getNicPartCfgForZr4() ports.size = %u",
                           static_cast<unsigned>(mPorts.size()));
  if (mPorts.empty() || mPorts.front() == nullptr) {
    TslyDebugPelorCli::Print(kCliLogInfo, "PhysicalAdapterImp::GAMAPI_getNicPartCfgForZr4() ports[0] is NULL");
    return 126;
  }
  // The read goes through the function the write uses (the first port's
  // first function with a NIC device), so what was written reads back even
  // where the ports keep their options apart.
  uint32_t handle = 0;
  for (DataObject* port : mPorts) {
    if (port == nullptr) continue;
    TslyDebugPelorCli::Print(kCliLogInfo, "GAM_GetK8YXXNicPartCfg() functions.size() = %u",
                             static_cast<unsigned>(static_cast<PhysicalPort*>(port)->GetFunctions().size()));
    if (handle == 0) handle = NdisFunctionHandleOf(port);
  }
  AdapterPartitionLog(kCliLogInfo,
      "GAM_GetK8YXXNicPartCfg() call in PhysicalAdapterImp::GAMAPI_getNicPartCfgForZr4() was invoked with uFuncHandle = %lu\r\n",
      handle);
  const GAM_STATUS status = GAM_GetK8YXXNicPartCfg(handle, &rec);
  if (status == 0) return 0;
  AdapterPartitionLog(kCliLogDebug,
      "GAM_GetK8YXXNicPartCfg() call in PhysicalAdapterImp::GAMAPI_getNicPartCfgForZr4() failed return code = %lu\r\n",
      static_cast<uint32_t>(status));
  rec.version = 0;
  return 126;
}

uint32_t PhysicalAdapterImp::GAMAPI_setNicPartCfgForZr4(VtDM_K8YXX_NIC_PART_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (mPorts.empty() || mPorts.front() == nullptr) return 127;
  uint32_t handle = 0;
  for (DataObject* port : mPorts) {
    handle = NdisFunctionHandleOf(port);
    if (handle != 0) break;
  }
  const GAM_STATUS status = GAM_SetNicPartCfgForZr4(handle, &rec);
  AdapterPartitionLog(kCliLogInfo, "GAM_SetNicPartCfgForZr4() in PhysicalAdapterImp::GAMAPI_setNicPartCfgForZr4() return code = %lu\r\n",
      static_cast<uint32_t>(status));
  const uint32_t result = WriteStatus(status, true, 127);
  if (result != 0 && result != kModelRestartNeeded)
    AdapterPartitionLog(kCliLogDebug,
        "GAM_SetNicPartCfgForZr4() call in PhysicalAdapterImp::GAMAPI_setNicPartCfgForZr4() failed return code = %lu\r\n",
        static_cast<uint32_t>(status));
  return result;
}

// ---- VF counts ------------------------------------------------------------------

bool PhysicalAdapterImp::PortHasNparPort(uint32_t number) {
  for (DataObject* p : mPorts) {
    auto* port = static_cast<PhysicalPort*>(p);
    if (port != nullptr && port->GetPortNumber() == static_cast<int32_t>(number) && port->IsNparSupported()) return true;
  }
  return false;
}

void PhysicalAdapterImp::NormaliseVfCounts(MultiFunctionCfg& cfg) {
  if (cfg.version == 0) return;
  const uint32_t n = GetMaxPhyPorts();
  for (uint32_t i = 0; i < 8; ++i) {
    MultiFunctionFuncCfg& f = cfg.func[i];
    if (IsStorage(f.flags)) f.pf_allocation = 0;
    else if (f.pf_allocation > 64) f.pf_allocation = 16;
    else f.pf_allocation = LowerToEight(f.pf_allocation);
    if (n == 0) continue;
    uint32_t j = 0;
    for (DataObject* p : mPorts) {
      if (j >= n) break;
      auto* port = static_cast<PhysicalPort*>(p);
      if (port != nullptr && i % n == j && !port->IsNparSupported()) {
        for (DataObject* fn : port->GetFunctions())
          if (fn != nullptr && static_cast<Function*>(fn)->GetFunctionNumber() == static_cast<int32_t>(i)) f.pf_allocation = 0;
      }
      ++j;
    }
  }
}

void PhysicalAdapterImp::NormaliseVfCounts(MultiFunctionCfgForZr4& cfg) {
  if (cfg.version == 0) return;
  const uint32_t limit = gUtil.GAMAPI_IsKLAdapter(mAdapterEntry)    ? 192
                         : gUtil.GAMAPI_IsKLPAdapter(mAdapterEntry) ? 120
                         : gUtil.GAMAPI_IsJWAdapter(mAdapterEntry)  ? 128
                                                                    : 0xFFFFFFFF;
  const uint32_t n = GetMaxPhyPorts();
  for (uint32_t i = 0; i < 16; ++i) {
    MultiFunctionFuncCfgForZr4& f = cfg.func[i];
    if (IsStorage(f.flags)) f.pf_allocation = 0;
    else if (f.pf_allocation > limit) f.pf_allocation = 16;
    else f.pf_allocation = LowerToEight(f.pf_allocation);
    if (n == 0) continue;
    const int32_t number = static_cast<int32_t>(i < 8 ? i : i - 8);
    uint32_t j = 0;
    for (DataObject* p : mPorts) {
      if (j >= n) break;
      auto* port = static_cast<PhysicalPort*>(p);
      if (port != nullptr && i % n == j && !port->IsNparSupported()) {
        for (DataObject* fn : port->GetFunctions())
          if (fn != nullptr && static_cast<Function*>(fn)->GetFunctionNumber() == number) f.pf_allocation = 0;
      }
      ++j;
    }
  }
}

// ---- Reads ------------------------------------------------------------------------

uint32_t PhysicalAdapterImp::GetNicPartitionCfg(MultiFunctionCfg& out) {
  if (!HasEntry()) return 126;
  if (!IsThisFeatureSupported(kFeatureNpar)) return kModelNotOnThisOS;
  return CachedPartitions(mNicPartCfg, mNicPartCfg.version == 0 && !mNicPartLoaded, out,
                          "GAMAPI_GetNicPartCfg() call in PhysicalAdapterImp::GetNicPartitionCfg()failed return code = %lu\r\n",
                          [&] {
                            VtDM_NIC_PART_CFG rec;
                            const uint32_t status = GAMAPI_getNicPartCfg(rec);
                            if (status != 0) return status;
                            ScopedLock lock(&DataObjectImp::mCS);
                            memset(&mNicPartCfg, 0, sizeof mNicPartCfg);
                            DataConvertorUtil::CopyNicPartCfg(rec, mNicPartCfg, true);
                            mNicPartLoaded = true;
                            if (mNicPartCfg.prevent_fcoe != 0)
                              for (MultiFunctionFuncCfg& f : mNicPartCfg.func) f.flags = static_cast<uint8_t>(f.flags & ~kFnFcoe);
                            NormaliseVfCounts(mNicPartCfg);
                            return status;
                          });
}

uint32_t PhysicalAdapterImp::GetK8YXXNicPartCfg(MultiFunctionCfgForZr4& out) {
  if (!HasEntry()) return 126;
  if (!IsThisFeatureSupported(kFeatureNpar)) return kModelNotOnThisOS;
  return CachedPartitions(mNicPartCfgForZr4, mNicPartCfgForZr4.version == 0 || !mNicPartLoaded, out,
                          "GAM_GetK8YXXNicPartCfg() call in PhysicalAdapterImp::GetK8YXXNicPartCfg()failed return code = %lu\r\n",
                          [&] {
                            VtDM_K8YXX_NIC_PART_CFG rec;
                            const uint32_t status = GAMAPI_getNicPartCfgForZr4(rec);
                            if (status != 0) return status;
                            ScopedLock lock(&DataObjectImp::mCS);
                            memset(&mNicPartCfgForZr4, 0, sizeof mNicPartCfgForZr4);
                            DataConvertorUtil::CopyNicPartCfgForZr4(rec, mNicPartCfgForZr4, true);
                            mNicPartLoaded = true;
                            NormaliseVfCounts(mNicPartCfgForZr4);
                            return status;
                          });
}

uint32_t PhysicalAdapterImp::GetVNTAGCfg(MultiFunctionCfg& out) {
  if (!HasEntry()) return 5;
  if (!IsThisFeatureSupported(kFeatureNiv)) return kModelNotOnThisOS;
  if (mVNTAGCfg.version == 0 && !mVNTAGLoaded) {
    GAM_NIV_CFG rec;
    const uint32_t status = GAMAPI_getNivCfg(rec);
    if (status != 0) {
      AdapterPartitionLog(kCliLogDebug, "GAMAPI_getNivCfg() call in PhysicalAdapterImp::GetVNTAGCfg()failed return code = %lu\r\n",
                          status);
    } else {
      ScopedLock lock(&DataObjectImp::mCS);
      memset(&mVNTAGCfg, 0, sizeof mVNTAGCfg);
      DataConvertorUtil::CopyVNTAGCfg(rec, mVNTAGCfg, true);
      mVNTAGLoaded = true;
      if (mVNTAGCfg.prevent_fcoe != 0)
        for (MultiFunctionFuncCfg& f : mVNTAGCfg.func) f.flags = static_cast<uint8_t>(f.flags & ~kFnFcoe);
    }
  }
  if (mVNTAGCfg.version == 0) return kModelNoAnswer;
  out = mVNTAGCfg;
  return kModelOk;
}

uint32_t PhysicalAdapterImp::SetVNTAGCfg(MultiFunctionCfg& cfg) {
  if (!HasEntry()) return 5;
  if (!IsThisFeatureSupported(kFeatureNiv)) return 0;
  const uint32_t rule = ValidateNPAR(cfg, false);
  if (rule != 0) {
    AdapterPartitionLog(kCliLogDebug, "ValidateNPAR call in PhysicalAdapterImp::SetVNTAGCfg() failed return code = %lu\r\n", rule);
    return rule;
  }
  GAM_NIV_CFG rec;
  memset(&rec, 0, sizeof rec);
  DataConvertorUtil::CopyVNTAGCfg(rec, cfg, false);
  const uint32_t status = GAMAPI_setNivCfg(rec);
  if (status != 0 && status != kModelRestartNeeded) return status;
  mVNTAGCfg.version = 0;
  mActiveMFCfg.version = 0;
  mVNTAGLoaded = false;
  MultiFunctionCfg scratch;
  GetVNTAGCfg(scratch);
  return status;
}

bool PhysicalAdapterImp::GetActiveMFCfg(MultiFunctionCfg& out, uint32_t& partStatus, uint32_t& nivStatus) {
  partStatus = nivStatus = 0;
  if (mActiveMFCfg.version != 0) {
    out = mActiveMFCfg;
    return true;
  }
  memset(&out, 0, sizeof out);
  memset(&mActiveMFCfg, 0, sizeof mActiveMFCfg);
  MultiFunctionCfg scratch;
  if (mNicPartCfg.version == 0) partStatus = GetNicPartitionCfg(scratch);
  const MultiFunctionCfg* chosen = nullptr;
  if (partStatus == 0 && mNicPartCfg.flags != 0) {
    chosen = &mNicPartCfg;
  } else {
    if (mVNTAGCfg.version == 0) nivStatus = GetVNTAGCfg(scratch);
    if (nivStatus == 0 && mVNTAGCfg.flags != 0) chosen = &mVNTAGCfg;
  }
  if (chosen == nullptr) chosen = mNicPartCfg.version != 0 ? &mNicPartCfg : mVNTAGCfg.version != 0 ? &mVNTAGCfg : nullptr;
  if (chosen == nullptr) return false;
  mActiveMFCfg = *chosen;
  out = mActiveMFCfg;
  return true;
}

bool PhysicalAdapterImp::GetActiveMFCfgForZr4(MultiFunctionCfgForZr4& out, uint32_t& status, uint32_t& third) {
  status = third = 0;
  if (mActiveMFCfgForZr4.version != 0) {
    out = mActiveMFCfgForZr4;
    return true;
  }
  memset(&out, 0, sizeof out);
  MultiFunctionCfgForZr4 scratch;
  if (mNicPartCfgForZr4.version == 0) status = GetK8YXXNicPartCfg(scratch);
  if (mNicPartCfgForZr4.version == 0) return false;
  mActiveMFCfgForZr4 = mNicPartCfgForZr4;
  out = mActiveMFCfgForZr4;
  return true;
}

uint32_t PhysicalAdapterImp::IsFCoEPrevented(bool& out) {
  if (mPreventFCoEState == 0) {
    MultiFunctionCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    uint32_t partStatus = 0, nivStatus = 0;
    if (!GetActiveMFCfg(cfg, partStatus, nivStatus)) {
      out = false;
      return partStatus != 0 ? partStatus : kModelNoAnswer;
    }
    mPreventFCoEState = cfg.prevent_fcoe != 0 ? 1 : 2;
  }
  out = mPreventFCoEState == 1;
  return kModelOk;
}

uint32_t PhysicalAdapterImp::GetFunctionProtocolFlags(uint32_t index) {
  uint32_t status = 0, other = 0;
  if (IsZr4Adapter()) {
    MultiFunctionCfgForZr4 cfg;
    memset(&cfg, 0, sizeof cfg);
    if (index >= 16 || !GetActiveMFCfgForZr4(cfg, status, other)) return 0;
    return cfg.func[index].flags;
  }
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  if (index >= 8 || !GetActiveMFCfg(cfg, status, other)) return 0;
  return cfg.func[index].flags;
}

// ---- Writes -------------------------------------------------------------------------

uint32_t PhysicalAdapterImp::SetNicPartitionCfg(MultiFunctionCfg& cfg, bool allowFix) {
  if (!HasEntry()) return 127;
  if (cfg.valid == 0 || !IsThisFeatureSupported(kFeatureNpar)) return 0;
  const uint32_t rule = ValidateNPAR(cfg, allowFix);
  if (rule != 0) {
    AdapterPartitionLog(kCliLogDebug, "ValidateNPAR call in PhysicalAdapterImp::SetNicPartitionCfg() failed return code = %lu\r\n", rule);
    return rule;
  }
  mNicPartCfg.version = 0;
  mActiveMFCfg.version = 0;
  mNicPartLoaded = false;
  // Fields the model does not carry keep what the host holds now.
  VtDM_NIC_PART_CFG rec;
  GAMAPI_getNicPartCfg(rec);
  rec.version = 5;
  AdapterPartitionLog(kCliLogInfo, "cfg.port_cfg[0].flow_control = %u", cfg.port[0].flow_control);
  AdapterPartitionLog(kCliLogInfo, "cfg.port_cfg[1].flow_control = %u", cfg.port[1].flow_control);
  DataConvertorUtil::CopyNicPartCfg(rec, cfg, false);
  AdapterPartitionLog(kCliLogInfo, "GAM_NicPartCfg.port_cfg[0].flow_control = %u", rec.port_cfg[0].flow_control);
  AdapterPartitionLog(kCliLogInfo, "GAM_NicPartCfg.port_cfg[1].flow_control = %u", rec.port_cfg[1].flow_control);
  const uint32_t status = GAMAPI_setNicPartCfg(rec);
  if (status != 0 && status != kModelRestartNeeded) {
    AdapterPartitionLog(kCliLogDebug, "GAMAPI_setNicPartCfg() call in PhysicalAdapterImp::SetNicPartitionCfg()failed return code = %lu\r\n",
        status);
    return status;
  }
  VtDM_NIC_PART_CFG back;
  const uint32_t read = GAMAPI_getNicPartCfg(back);
  if (read != 0) {
    AdapterPartitionLog(kCliLogDebug, "GAMAPI_GetNicPartCfg() call in PhysicalAdapterImp::SetNicPartitionCfg()failed return code = %lu\r\n",
        read);
  } else {
    ScopedLock lock(&DataObjectImp::mCS);
    memset(&mNicPartCfg, 0, sizeof mNicPartCfg);
    DataConvertorUtil::CopyNicPartCfg(back, mNicPartCfg, true);
    mNicPartLoaded = true;
  }
  return status;
}

uint32_t PhysicalAdapterImp::SetNicPartitionCfgForZr4(MultiFunctionCfgForZr4& cfg, bool allowFix) {
  if (!HasEntry()) return 127;
  if (cfg.valid == 0 || !IsThisFeatureSupported(kFeatureNpar)) return 0;
  const uint32_t rule = ValidateNPAR(cfg, allowFix);
  if (rule != 0) return rule;
  VtDM_K8YXX_NIC_PART_CFG rec;
  memset(&rec, 0, sizeof rec);
  rec.version = kZr4PartCfgVersion;
  DataConvertorUtil::CopyNicPartCfgForZr4(rec, cfg, false);
  const uint32_t status = GAMAPI_setNicPartCfgForZr4(rec);
  if (status != 0 && status != kModelRestartNeeded) return status;
  VtDM_K8YXX_NIC_PART_CFG back;
  const uint32_t read = GAMAPI_getNicPartCfgForZr4(back);
  if (read != 0) {
    AdapterPartitionLog(kCliLogDebug,
        "GAM_GetK8YXXNicPartCfg() call in PhysicalAdapterImp::SetNicPartitionCfgForZr4()failed return code = %lu\r\n", read);
  } else {
    ScopedLock lock(&DataObjectImp::mCS);
    memset(&mNicPartCfg, 0, sizeof mNicPartCfg);
    DataConvertorUtil::CopyNicPartCfgForZr4(back, mNicPartCfgForZr4, true);
    mNicPartLoaded = true;
    mNicPartCfgForZr4.version = 0;
    mActiveMFCfgForZr4.version = 0;
  }
  return status;
}

// ---- Rules ----------------------------------------------------------------------------

uint32_t PhysicalAdapterImp::ValidateNPAR(MultiFunctionCfg& cfg, bool allowFix) {
  if (mFuncInfo.Version == 0) return kModelNoAnswer;
  uint32_t n = GetMaxPhyPorts();
  if (n == 0) n = 2;
  if (!IsThisFeatureSupported(kFeatureSriov)) {
    cfg.sriov = 0;
    cfg.sriov_supported = 0;
    for (MultiFunctionFuncCfg& f : cfg.func) f.pf_allocation = 0;
  }
  uint32_t iscsi[4] = {}, fcoe[4] = {}, bandwidth[4] = {}, vfs[4] = {};
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t p = (i % n) & 3;
    MultiFunctionFuncCfg& f = cfg.func[i];
    for (uint32_t bit : {uint32_t{kFnIscsi}, uint32_t{kFnFcoe}}) {
      if ((f.flags & bit) == 0) continue;
      if (cfg.sriov_supported != 0 && f.pf_allocation != 0) {
        if (!allowFix) return 190;
        f.pf_allocation = 0;
      }
      ++(bit == kFnIscsi ? iscsi : fcoe)[p];
    }
    if ((f.flags & kFnIscsi) != 0 && (f.flags & kFnFcoe) != 0) return 156;
    bandwidth[p] += f.min_bw;
    vfs[p] += f.pf_allocation;
    if (vfs[p] > 64) return 188;
    if (p >= 2 && vfs[p] + vfs[p % 2] > 64) return 188;
  }
  const uint32_t maxPorts = GetMaxPhyPorts();
  for (uint32_t p = 0; p < 4; ++p) {
    if (!PortHasNparPort(p)) continue;
    if (maxPorts == 2 || maxPorts == 4) {
      if (iscsi[p] + fcoe[p] > 2) return 158;
      if (fcoe[p] > 1) return 160;
    }
    if (bandwidth[p] != 0 && bandwidth[p] != 100) return 143;
  }
  return 0;
}

uint32_t PhysicalAdapterImp::ValidateNPAR(MultiFunctionCfgForZr4& cfg, bool allowFix) {
  const uint32_t n = mFuncInfo.MaxPhyPorts != 0 ? mFuncInfo.MaxPhyPorts : 2;
  const uint32_t m = n > 2 ? n : 2;
  if (!IsThisFeatureSupported(kFeatureSriov)) {
    cfg.sriov = 0;
    for (MultiFunctionFuncCfgForZr4& f : cfg.func) f.pf_allocation = 0;
  }
  const GAM_AdapterEntry& e = mAdapterEntry;
  const bool klp = gUtil.GAMAPI_IsKLPAdapter(e);
  const bool corrin = gUtil.GAMAPI_IsZr4CorrinAdapter(e);
  const bool ardent = gUtil.IsArdentAdapter(e);
  const bool stavro = gUtil.GAMAPI_IsZr4STAVROAdapter(e);
  const bool editionB = gUtil.GAMAPI_IsChannelZr4Adapter(e) || ardent || stavro || klp;
  const uint32_t vfLimit = gUtil.GAMAPI_IsKLAdapter(e) ? 192 : klp ? 120 : gUtil.GAMAPI_IsJWAdapter(e) ? 128 : 0xFFFFFFFF;
  const bool multi = (cfg.flags & 1) != 0;
  uint32_t iscsi[4] = {}, fcoe[4] = {}, bandwidth[4] = {}, vfs[4] = {};
  bool iscsiSeen[4] = {}, fcoeSeen[4] = {};
  auto rdmaWithoutEth = [](uint32_t flags, uint32_t eth, uint32_t rdma) { return (flags & eth) == 0 && (flags & rdma) != 0; };
  auto protocols = [](uint32_t flags) {
    return ((flags & kFnEth) != 0) + ((flags & kFnIscsi) != 0) + ((flags & kFnFcoe) != 0);
  };
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t p = (i % m) & 3;
    if (n <= 1 && p != 0) continue;
    MultiFunctionFuncCfgForZr4& f = cfg.func[i];
    const uint32_t portDefault = cfg.port[p].default_mode_protocol;
    const bool fnRdma = rdmaWithoutEth(f.flags, kFnEth, kFnRoce | kFnIwarp);
    const bool portRdma = rdmaWithoutEth(portDefault, kDefEth, kDefRoce | kDefIwarp);
    if (corrin || editionB) {
      if (multi) {
        if (editionB && ardent && IsStorage(f.flags) && (iscsi[p] != 0 || fcoe[p] != 0)) return 162;
        if ((f.flags & kFnIscsi) != 0) { iscsiSeen[p] = true; f.pf_allocation = 0; }
        if ((f.flags & kFnFcoe) != 0) { fcoeSeen[p] = true; f.pf_allocation = 0; }
        if (iscsiSeen[p] && fcoeSeen[p] && !(editionB && !corrin && stavro)) return 162;
        if ((f.flags & kFnEth) != 0) {
          if (corrin && f.pf_allocation == 0) f.pf_allocation = i <= 13 ? 16 : 8;
          if (!corrin) f.pf_allocation = i < 8 ? 16 : 8;
        }
        if (protocols(f.flags) >= 2) return 157;
        if (!klp && fnRdma) return 317;
      } else {
        if (corrin && (portDefault & (kDefFcoe | kDefIscsi)) != 0) return 193;
        if (!corrin && ardent && (portDefault & kDefFcoe) != 0 && (portDefault & kDefIscsi) != 0) return 162;
        if (!klp && portRdma) return 317;
      }
    }
    if (!klp && (fnRdma || portRdma)) return 317;
    for (uint32_t bit : {uint32_t{kFnIscsi}, uint32_t{kFnFcoe}}) {
      if ((f.flags & bit) == 0) continue;
      if (f.pf_allocation != 0) {
        if (!allowFix) return 190;
        f.pf_allocation = 0;
      }
      ++(bit == kFnIscsi ? iscsi : fcoe)[p];
    }
    if ((f.flags & kFnIscsi) != 0 && (f.flags & kFnFcoe) != 0) return 138;
    bandwidth[p] += f.min_bw;
    vfs[p] += f.pf_allocation;
    if (vfs[p] > vfLimit) return 188;
  }
  const uint32_t maxPorts = mFuncInfo.MaxPhyPorts;
  for (uint32_t p = 0; p < n && p < 4; ++p) {
    if (!PortHasNparPort(p)) continue;
    if ((maxPorts == 2 || maxPorts == 4) && (iscsi[p] + fcoe[p] > 2 || fcoe[p] > 1)) return 138;
    if (bandwidth[p] != 0 && bandwidth[p] != 100) return 143;
  }
  return 0;
}
