// A PCI function's SR-IOV services: its setting for the next boot, the
// switch information and statistics, and the lists of its virtual
// functions with their statistics, read through the host API on first use
// and kept until the next ReInit or live-data refresh.
#include <cstring>

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "FunctionImp.h"

namespace {

constexpr GAM_STATUS kGamGeneralFailure = 0x70000001;
constexpr GAM_STATUS kGamBufferTooSmall = 0x70000055;
constexpr GAM_STATUS kFunctionSriovGamRebootNeeded = 0x70000016;
constexpr GAM_STATUS kFunctionSriovGamRebootRequired = 0x70000133;

constexpr uint32_t kSriovSettingUnread = 179;
constexpr uint32_t kSriovSettingUnwritten = 180;
constexpr uint32_t kSriovSwitchInfoUnread = 183;
constexpr uint32_t kSriovVFUnread = 184;
constexpr uint32_t kSriovSwitchStatsUnread = 185;
constexpr uint32_t kFunctionSriovModelRebootPending = 268;

// Reads a VF list with the host API's count protocol: a first call without
// an array for the count (0 and "buffer too small" both count), then the
// records, each zeroed with version 1. An empty list is a failure.
template <class R>
GAM_STATUS ReadVFList(GAM_STATUS (*call)(uint32_t, uint32_t*, R**), uint32_t handle, const char* name,
                      std::vector<R>& out) {
  out.clear();
  uint32_t count = 0;
  GAM_STATUS st = call(handle, &count, nullptr);
  if (st != 0 && st != kGamBufferTooSmall) {
    TslyDebugPelorCli::Print(4, "%s failed(1) with status %d", name, static_cast<int>(st));
    return st;
  }
  if (count == 0) return kGamGeneralFailure;
  out.resize(count);
  std::vector<R*> slots(count);
  for (uint32_t i = 0; i < count; ++i) {
    memset(&out[i], 0, sizeof out[i]);
    out[i].version = 1;
    slots[i] = &out[i];
  }
  uint32_t filled = count;
  st = call(handle, &filled, slots.data());
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "%s failed(2) with status %d", name, static_cast<int>(st));
    out.clear();
    return st;
  }
  if (filled < count) out.resize(filled);
  return 0;
}

}  // namespace

void FunctionImp::ForgetSriovRecords() {
  m_SwitchInfoLoaded = false;
  m_VFInfoLoaded = false;
  m_SwitchStatsLoaded = false;
  m_VFStatsLoaded = false;
}

// ResetStatistics (clear false) makes the current SR-IOV statistics the
// baseline; ClearResetCounter (clear true) empties the baseline.
void FunctionImp::BaselineSriov(bool clear) {
  if (!m_SriovSettingLoaded) GetSriovForSF();
  if (m_SriovSupported == 0) return;
  if (clear) {
    memset(&m_SwitchStatsBaseline, 0, sizeof m_SwitchStatsBaseline);
    m_SwitchStatsBaseline.version = 1;
    m_VFStatsBaseline.clear();
  } else {
    m_SwitchStatsBaseline = m_SwitchStats;
    m_VFStatsBaseline = m_VFStats;
  }
}

uint32_t FunctionImp::GetSriovForSF() {
  ScopedLock lock(&mCS);
  m_SriovEnabled = 0;
  uint32_t enabled = 0, count = 0;
  const GAM_STATUS st = GAM_GetSRIOVforSF(GetHandle(), &enabled, &count);
  m_SriovSettingLoaded = true;
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "GAM_GetSRIOVforSF failed in FunctionImp::GetSriovForSF() with status %d",
                             static_cast<int>(st));
    m_SriovEnabled = 0;
    m_SriovVFCount = 0;
    m_SriovSupported = 0;
    return kSriovSettingUnread;
  }
  m_SriovSupported = 1;
  m_SriovEnabled = enabled != 0 ? 1 : 0;
  m_SriovVFCount = count;
  return 0;
}

uint32_t FunctionImp::GetSriovSetting(uint8_t& supported, uint8_t& enabled, uint32_t& vfCount) {
  uint32_t status = 0;
  if (!m_SriovSettingLoaded) status = GetSriovForSF();
  supported = m_SriovSupported;
  enabled = m_SriovEnabled;
  vfCount = m_SriovVFCount;
  return status;
}

uint32_t FunctionImp::SetSriovForSF(int enable, int vfCount) {
  ScopedLock lock(&mCS);
  const GAM_STATUS st = GAM_SetSRIOVforSF(GetHandle(), enable != 0 ? 1 : 0, static_cast<uint32_t>(vfCount));
  if (st == kFunctionSriovGamRebootNeeded || st == kFunctionSriovGamRebootRequired) {
    m_SriovVFCount = static_cast<uint32_t>(vfCount);
    return kFunctionSriovModelRebootPending;
  }
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "GAM_SetSRIOVforSF failed in FunctionImp::SetSriovForSF() with status %d",
                             static_cast<int>(st));
    return kSriovSettingUnwritten;
  }
  return 0;
}

uint32_t FunctionImp::GetSriovSwitchInfo(GAM_SRIOV_SWITCH_INFO& out) {
  ScopedLock lock(&mCS);
  uint32_t status = 0;
  if (!m_SwitchInfoLoaded) {
    memset(&m_SwitchInfo, 0, sizeof m_SwitchInfo);
    m_SwitchInfo.version = 1;
    const GAM_STATUS st = GAM_GetSRIOVSwitchInfo(GetHandle(), &m_SwitchInfo);
    if (st != 0) {
      TslyDebugPelorCli::Print(4, "GAM_GetSRIOVSwitchInfo failed with status %d", static_cast<int>(st));
      status = kSriovSwitchInfoUnread;
    }
    m_SwitchInfoLoaded = true;
  }
  out.version = m_SwitchInfo.version;
  out.switch_type = m_SwitchInfo.switch_type;
  out.num_of_hw_available_vfs = m_SwitchInfo.num_of_hw_available_vfs;
  out.num_of_available_vfs = m_SwitchInfo.num_of_available_vfs;
  out.max_vf_chains_per_vf = m_SwitchInfo.max_vf_chains_per_vf;
  out.vf_chains_pool_size = m_SwitchInfo.vf_chains_pool_size;
  out.vmq_chains_pool_size = m_SwitchInfo.vmq_chains_pool_size;
  memcpy(out.reserved, m_SwitchInfo.reserved, sizeof out.reserved);
  const uint16_t length = m_SwitchInfo.switch_friendly_name.length;
  out.switch_friendly_name.length = length;
  memset(out.switch_friendly_name.name, 0, sizeof out.switch_friendly_name.name);
  if (length != 0)
    memcpy(out.switch_friendly_name.name, m_SwitchInfo.switch_friendly_name.name,
           sizeof out.switch_friendly_name.name);
  return status;
}

uint32_t FunctionImp::GetSriovSwitchStats(SriovSwitchStats& current, SriovSwitchStats& baseline) {
  ScopedLock lock(&mCS);
  uint32_t status = 0;
  if (!m_SwitchStatsLoaded) {
    GAM_SRIOV_SWITCH_STATS record;
    memset(&record, 0, sizeof record);
    record.version = 1;
    const GAM_STATUS st = GAM_GetSRIOVSwitchStats(GetHandle(), &record);
    if (st == 0) {
      TslyDebugPelorCli::Print(1, "GAM_GetSRIOVSwitchStats success");
      DataConvertorUtil::CopySwitchStats(record, m_SwitchStats);
    } else {
      TslyDebugPelorCli::Print(4, "GAM_GetSRIOVSwitchStats failed with status %d", static_cast<int>(st));
      status = kSriovSwitchStatsUnread;
    }
    m_SwitchStatsLoaded = true;
  }
  current = m_SwitchStats;
  baseline = m_SwitchStatsBaseline;
  return status;
}

uint32_t FunctionImp::GetSriovVFInfo(std::vector<SriovVFInfo>& out) {
  ScopedLock lock(&mCS);
  uint32_t status = 0;
  if (!m_VFInfoLoaded) {
    m_VFInfo.clear();
    std::vector<GAM_SRIOV_VF_INFO> records;
    const GAM_STATUS st = ReadVFList(GAM_GetSRIOVVFInfo, GetHandle(), "GAM_GetSRIOVVFInfo", records);
    if (st != 0) {
      if (st == kGamGeneralFailure) TslyDebugPelorCli::Print(1, "GAM_GetSRIOVVFInfo no vf info found");
      status = kSriovVFUnread;
    } else {
      TslyDebugPelorCli::Print(1, "GAM_GetSRIOVVFInfo status %d count %d", 0, static_cast<int>(records.size()));
    }
    for (const GAM_SRIOV_VF_INFO& record : records) {
      SriovVFInfo model;
      memset(&model, 0, sizeof model);
      DataConvertorUtil::CopyVFInfo(record, model);
      m_VFInfo.push_back(model);
    }
    m_VFInfoLoaded = true;
  }
  out = m_VFInfo;
  return status;
}

uint32_t FunctionImp::GetSriovVFStats(std::vector<SriovVFStats>& current, std::vector<SriovVFStats>& baseline) {
  uint32_t status = 0;
  if (!m_VFStatsLoaded) {
    m_VFStats.clear();
    std::vector<GAM_SRIOV_VF_STATS> records;
    const GAM_STATUS st = ReadVFList(GAM_GetSRIOVVFStats, GetHandle(), "GAM_GetSRIOVVFStats", records);
    if (st != 0) {
      if (st == kGamGeneralFailure) TslyDebugPelorCli::Print(4, "GAM_GetSRIOVVFStats no vf stats found");
      status = kSriovVFUnread;
    } else {
      TslyDebugPelorCli::Print(1, "GAM_GetSRIOVVFStats success count %d", static_cast<int>(records.size()));
    }
    for (const GAM_SRIOV_VF_STATS& record : records) {
      SriovVFStats model;
      memset(&model, 0, sizeof model);
      DataConvertorUtil::CopyVFStats(record, model);
      m_VFStats.push_back(model);
      // One zero baseline per VF; the list is bounded by the current one, so
      // only entries that pair with a current VF are kept.
      if (m_VFStatsBaseline.size() < m_VFStats.size()) {
        SriovVFStats zero;
        memset(&zero, 0, sizeof zero);
        zero.version = 1;
        m_VFStatsBaseline.push_back(zero);
      }
    }
    m_VFStatsLoaded = true;
  }
  current = m_VFStats;
  baseline = m_VFStatsBaseline;
  return status;
}
