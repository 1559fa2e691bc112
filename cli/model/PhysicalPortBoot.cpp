// A port's three pre-boot configurations: the option ROM's, read and written
// through the port's handle, and the iSCSI and FCoE ones, reached through
// one of the port's functions. Each is read once and kept until a write (or
// a full re-initialisation for iSCSI and FCoE) drops it.
#include "PhysicalPortImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "Function.h"
#include "Ndis.h"
#include "Storage.h"
#include "PhysicalAdapter.h"
#include "Utility.h"
#include "VendorIds.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kPortBootAllFlags = 0xFFFFFFFF;
constexpr GAM_STATUS kPortBootRebootRequired = 0x70000133;
// The host refused a write because another process changed the object
// after the host last read it.
constexpr GAM_STATUS kStaleView = 0x70000000 + 381;
constexpr uint32_t kRbxReadFailed = 118;
constexpr uint32_t kRbxWriteFailed = 119;
constexpr uint32_t kIscsiWriteFailed = 76;
constexpr uint32_t kFcoeWriteFailed = 77;
constexpr uint32_t kSameChapSecrets = 147;
constexpr size_t kChapCompared = 17;

void PortBootLog(unsigned int level, const char* format, unsigned long status) { TslyDebugPelorCli::Print(level, format, status); }

// The first 17 characters of two secrets (shorter ones whole) are the same.
bool SameSecret(const TslyStringT<char>& a, const TslyStringT<char>& b) {
  return strncmp(a.GetString(), b.GetString(), kChapCompared) == 0;
}

// A write the host refused as made from a stale view of the port (another
// process changed it since the host last read it, as happens to an agent
// that runs while a local PelorCli writes): the host
// reads the port again, so that the next write, made from what is read
// then, is taken. This write stays refused.
bool RereadIfStale(uint32_t portHandle, GAM_STATUS gs) {
  if (gs != kStaleView) return false;
  const GAM_STATUS refreshed = GAM_RefreshChanged(portHandle, kPortBootAllFlags);
  if (refreshed != 0)
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_Refresh() after a stale write of port 0x%x failed return code = %lu\r\n",
                             portHandle, static_cast<unsigned long>(refreshed));
  return true;
}

}  // namespace

uint32_t PhysicalPortImp::HostHandle() const {
  DataObject* host = GetParentHost();
  return host != nullptr ? host->GetHandle() : 0;
}

uint32_t PhysicalPortImp::BootDeviceHandle(BootDevice kind) {
  for (DataObject* object : mFunctions) {
    auto* f = static_cast<Function*>(object);
    if (f == nullptr) continue;
    if (kind == BootDevice::kFcoe) {
      FCoE* child = nullptr;
      if (f->GetFCoE(child) == 0 && child != nullptr) return child->GetHandle();
    } else if (IsZr4Adapter()) {
      Ndis* child = nullptr;
      if (f->GetNDIS(child) == 0 && child != nullptr) return f->GetHandle();
    } else {
      iSCSI* child = nullptr;
      if (f->GetISCSI(child) == 0 && child != nullptr) return child->GetHandle();
    }
  }
  return 0;
}

bool PhysicalPortImp::ArdentMultiFunctionExcluded(bool fcoe) {
  auto* adapter = dynamic_cast<PhysicalAdapter*>(GetParentAdapter());
  if (adapter == nullptr || !gUtil.IsArdentAdapter(mAdapterEntry)) return false;
  const uint32_t third = fcoe ? mAdapterEntry.DeviceID : mAdapterEntry.SubsystemID;
  const bool ardentPart = mAdapterEntry.VendorID == vtdm::kVendorVeltrin &&
                          mAdapterEntry.SubsystemVendorID == vtdm::kVendorPartnerC && (third == 0x00EC || third == 0x22ED);
  return ardentPart && adapter->IsMFMode();
}

uint32_t PhysicalPortImp::GetRBXBootCfg(RbxBootCfgRecord& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!mRbxBootCfgRead) {
    GAM_RBX_BOOT_CFG_INFO host;
    memset(&host, 0, sizeof host);
    host.Version = 1;
    const GAM_STATUS gs = GAM_GetBootCfgInfo(GetHandle(), &host);
    if (gs != 0) {
      PortBootLog(kCliLogDebug, "GAM_GetBootCfgInfo() call in PhysicalPortImp::GetRBXBootCfg() failed return code = %lu\r\n", gs);
      return kRbxReadFailed;
    }
    if (DataConvertorUtil::CopyRBXBootCfg(host, mRbxBootCfg.Config, true) == 0) {
      mRbxBootCfg.Valid = 1;
      mRbxBootCfgRead = true;
    }
  }
  if (mRbxBootCfg.Valid != 1) return kModelNoAnswer;
  out = mRbxBootCfg;
  return 0;
}

uint32_t PhysicalPortImp::SetRBXBootCfg(RbxBootCfgRecord cfg) {
  ScopedLock lock(&DataObjectImp::mCS);
  GAM_RBX_BOOT_CFG_INFO host;
  memset(&host, 0, sizeof host);
  DataConvertorUtil::CopyRBXBootCfg(host, cfg.Config, false);
  host.Version = 1;
  const GAM_STATUS gs = GAM_SetBootCfgInfo(GetHandle(), &host);
  if (gs != 0 && gs != kPortBootRebootRequired) {
    PortBootLog(kCliLogDebug, "GAM_SetBootCfgInfo() call in PhysicalPortImp::SetRBXBootCfg() failed return code = %lu\r\n", gs);
    if (RereadIfStale(GetHandle(), gs)) mRbxBootCfgRead = false;
    return kRbxWriteFailed;
  }
  const GAM_STATUS refreshed = GAM_RefreshChanged(GetHandle(), kPortBootAllFlags);
  if (refreshed != 0) {
    PortBootLog(kCliLogDebug, "GAM_Refresh() call in PhysicalPortImp::SetRBXBootCfg()failed return code = %lu\r\n", refreshed);
    return kModelHostCallFailed;
  }
  mRbxBootCfg.Valid = 0;
  mRbxBootCfgRead = false;
  return gs == kPortBootRebootRequired ? kModelRestartNeeded : 0;
}

uint32_t PhysicalPortImp::GetISCSIBootCfg(ISCSI_BOOT_CFG_INFO& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (ArdentMultiFunctionExcluded(false)) return kModelNotOnThisOS;
  const uint32_t device = mIscsiBootCfgRead ? 0 : BootDeviceHandle(BootDevice::kIscsi);
  if (device != 0) {
    std::unique_ptr<GAM_ISCSI_BOOT_CFG_INFO> record(new (std::nothrow) GAM_ISCSI_BOOT_CFG_INFO());
    if (!record) return kModelNotFound;
    record->Version = 1;
    GAM_ISCSI_BOOT_CFG_INFO* one[] = {record.get()};
    uint32_t handle = device;
    const GAM_STATUS gs = GAM_GetISCSIBootCfgInfo(HostHandle(), 1, &handle, one);
    if (gs != 0) {
      TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetISCSIBootCfgInfo failed with status %d", static_cast<int>(gs));
      return kModelNotFound;
    }
    ConvertIscsiBootCfg(mIscsiBootCfg, *record, true);
    mIscsiBootCfgRead = true;
    mIscsiBootCfg.Valid = 1;
  }
  if (mIscsiBootCfg.Valid != 1) return kModelNoAnswer;
  out = mIscsiBootCfg;
  return 0;
}

// A blank secret is not compared: written blank, the host keeps the secret
// it holds (an agent answers every secret blank), which is not known here.
uint32_t PhysicalPortImp::CheckIscsiChapSecrets(const ISCSI_BOOT_CFG_INFO& cfg) {
  if (!cfg.ChapAuthentication || cfg.ChapSecret.IsEmpty()) return 0;
  for (const IscsiBootTarget& target : cfg.Targets)
    if (!target.ChapSecret.IsEmpty() && SameSecret(target.ChapSecret, cfg.ChapSecret)) return kSameChapSecrets;
  return 0;
}

uint32_t PhysicalPortImp::SetIscsiBootCfg(ISCSI_BOOT_CFG_INFO cfg) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (CheckIscsiChapSecrets(cfg) != 0) return kSameChapSecrets;
  GAM_ISCSI_BOOT_CFG_INFO host;
  ConvertIscsiBootCfg(cfg, host, false);
  const uint32_t device = BootDeviceHandle(BootDevice::kIscsi);
  if (device == 0) return 0;
  const GAM_STATUS gs = GAM_SetISCSIBootCfgInfo(HostHandle(), device, &host);
  if (gs != 0 && gs != kPortBootRebootRequired) {
    PortBootLog(kCliLogDebug, "GAM_SetISCSIBootCfgInfo() call in PhysicalPortImp::SetIscsiBootCfg()failed return code = %lu\r\n",
        gs);
    if (RereadIfStale(GetHandle(), gs)) mIscsiBootCfgRead = false;
    return kIscsiWriteFailed;
  }
  const GAM_STATUS refreshed = GAM_RefreshChanged(GetHandle(), kPortBootAllFlags);
  if (refreshed != 0) {
    PortBootLog(kCliLogDebug, "GAM_Refresh() call in PhysicalPortImp::SetIscsiBootCfg()failed return code = %lu\r\n", refreshed);
    return kModelHostCallFailed;
  }
  mIscsiBootCfg.Valid = 0;
  mIscsiBootCfgRead = false;
  return gs == kPortBootRebootRequired ? kModelRestartNeeded : 0;
}

uint32_t PhysicalPortImp::GetFCOEBootCfg(FCOE_BOOT_CFG_INFO& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!IsZr2OrLaterAdapter() && mAdapterEntry.AdapterType != 6) return kModelNotOnThisOS;
  if (ArdentMultiFunctionExcluded(true)) return kModelNotOnThisOS;
  const uint32_t device = mFcoeBootCfgRead ? 0 : BootDeviceHandle(BootDevice::kFcoe);
  if (device != 0) {
    std::unique_ptr<GAM_FCOE_BOOT_CFG_INFO> record(new (std::nothrow) GAM_FCOE_BOOT_CFG_INFO());
    if (!record) return kModelNotFound;
    record->Version = 1;
    GAM_FCOE_BOOT_CFG_INFO* one[] = {record.get()};
    uint32_t handle = device;
    const GAM_STATUS gs = GAM_GetBootFCoECfgInfo(HostHandle(), 1, &handle, one);
    if (gs != 0) {
      TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetBootFCoECfgInfo failed(2) with status %d", static_cast<int>(gs));
      return kModelNotFound;
    }
    ConvertFCoEBootCfg(mFcoeBootCfg, *record, true);
    mFcoeBootCfgRead = true;
    mFcoeBootCfg.Valid = 1;
  }
  if (mFcoeBootCfg.Valid != 1) return kModelNoAnswer;
  out = mFcoeBootCfg;
  return 0;
}

uint32_t PhysicalPortImp::SetFCOEBootCfg(FCOE_BOOT_CFG_INFO cfg) {
  ScopedLock lock(&DataObjectImp::mCS);
  GAM_FCOE_BOOT_CFG_INFO host;
  ConvertFCoEBootCfg(cfg, host, false);
  const uint32_t device = BootDeviceHandle(BootDevice::kFcoe);
  if (device == 0) return 0;
  const GAM_STATUS gs = GAM_SetBootFCoECfgInfo(device, &host);
  if (gs != 0 && gs != kPortBootRebootRequired) {
    PortBootLog(kCliLogDebug, "GAM_SetBootFCoECfgInfo() call in PhysicalPortImp::SetFCOEBootCfg()failed return code = %lu\r\n",
        gs);
    if (RereadIfStale(GetHandle(), gs)) mFcoeBootCfgRead = false;
    return kFcoeWriteFailed;
  }
  const GAM_STATUS refreshed = GAM_RefreshChanged(GetHandle(), kPortBootAllFlags);
  if (refreshed != 0) {
    PortBootLog(kCliLogDebug, "GAM_Refresh() call in PhysicalPortImp::SetFCOEBootCfg()failed return code = %lu\r\n", refreshed);
    return kModelHostCallFailed;
  }
  mFcoeBootCfg.Valid = 0;
  mFcoeBootCfgRead = false;
  return 0;
}

void PhysicalPortImp::ForgetBootCfgs() {
  mRbxBootCfgRead = false;
  mIscsiBootCfgRead = false;
  mIscsiBootCfg.Valid = 0;
  mFcoeBootCfgRead = false;
  mFcoeBootCfg.Valid = 0;
}
