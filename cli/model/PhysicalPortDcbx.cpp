// A port's DCBX state (configured parameters, operational information, the
// DCBX and PFC frame counters with their baseline) and the maker-specific
// counters that the port shows through one of its functions.
#include "PhysicalPortImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "Function.h"

#include <cstring>

namespace {

constexpr uint32_t kStatsOfPort = 1;  // the statistics groups a port shows
// The host's answer to a write that takes effect after a reboot.
constexpr GAM_STATUS kPortDcbxGamRebootNeeded = 0x70000133;

void PortDcbxLogFailure(const char* format, GAM_STATUS status) {
  TslyDebugPelorCli::Print(kCliLogDebug, format, static_cast<unsigned long>(status));
}

}  // namespace

void PhysicalPortImp::ForgetDcbx() {
  mDcbxCfg.Valid = 0;
  mDcbxInfo.valid = 0;
  mDcbxMode = 0;
}

void PhysicalPortImp::ReadDcbxOnce() {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!mDcbxRead) RefreshDCBXInfo();
}

Function* PhysicalPortImp::FirstSingleFunction() {
  for (DataObject* f : mFunctions) {
    Function* function = static_cast<Function*>(f);
    if (!function->IsMFMode()) return function;
  }
  return nullptr;
}

uint32_t PhysicalPortImp::GetDCBXCfg(DcbxCfgRecord& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!IsThisFeatureSupported(kFeatureDcbx)) return kModelNotOnThisOS;
  ReadDcbxOnce();  // what a failed read below falls back on
  uint32_t result = 0;
  GAM_DCBX_CFG_PARAMS host;
  memset(&host, 0, sizeof host);
  host.Version = 1;
  GAM_STATUS gs = GAM_GetPhyPortDCBXConfig(GetHandle(), &host);
  if (gs != 0) {
    PortDcbxLogFailure("GAM_GetPhyPortDCBXConfig() call in PhysicalPortImp::GetDCBXCfg()failed return code = %lu\r\n", gs);
    result = 47;
  } else {
    ScopedLock again(&DataObjectImp::mCS);
    mDcbxCfg = DcbxCfgRecord();
    DataConvertorUtil::CopyDCBXConfig(host, mDcbxCfg.Config, true);
    mDcbxCfg.Version = static_cast<uint32_t>(host.Version);
    mDcbxCfg.Valid = 1;
  }
  if (mDcbxCfg.Valid == 0) return kModelNoAnswer;
  out = mDcbxCfg;
  return result;
}

uint32_t PhysicalPortImp::RefreshDCBXInfo() {
  ScopedLock lock(&DataObjectImp::mCS);
  mDcbxRead = true;
  if (!IsThisFeatureSupported(kFeatureDcbx)) return 0;
  GAM_DCBXInfo info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  GAM_STATUS gs = GAM_GetPhyPortDCBXInfo(GetHandle(), &info);
  if (gs != 0) {
    PortDcbxLogFailure("GAM_GetPhyPortDCBXInfo() call in PhysicalPortImp::RefreshDCBXInfo()failed return code = %lu\r\n", gs);
    return 144;
  }
  GAM_StatsInfo stats;
  memset(&stats, 0, sizeof stats);
  stats.Version = 1;
  gs = GAM_GetPhyPortStatsInfo(GetHandle(), &stats);
  if (gs != 0) {
    PortDcbxLogFailure("GAM_GetPhyPortStatsInfo() call in PhysicalPortImp::RefreshDCBXInfo()failed return code = %lu\r\n", gs);
    return 144;
  }
  GAM_DCBX_CFG_PARAMS config;
  memset(&config, 0, sizeof config);
  config.Version = 1;
  gs = GAM_GetPhyPortDCBXConfig(GetHandle(), &config);
  if (gs != 0) {
    PortDcbxLogFailure("GAM_GetPhyPortDCBXConfig() call in PhysicalPortImp::RefreshDCBXInfo()failed return code = %lu\r\n", gs);
    return 144;
  }
  mDcbxCfg = DcbxCfgRecord();
  DataConvertorUtil::CopyDCBXConfig(config, mDcbxCfg.Config, true);
  mDcbxCfg.Version = static_cast<uint32_t>(config.Version);
  mDcbxCfg.Valid = 1;
  {
    ScopedLock again(&DataObjectImp::mCS);
    mDcbxInfo.valid = 0;
    DataConvertorUtil::CopyDCBXInfo(info, stats, config, mDcbxInfo);
    mDcbxStats.Valid = 0;
    mDcbxMode = config.DCBRetrieveMethod;
  }
  GAM_DCBX_CFG_PARAMS current;
  memset(&current, 0, sizeof current);
  gs = GAM_GetPhyPortCurrentDCBXConfig(GetHandle(), &current);
  if (gs != 0) {
    PortDcbxLogFailure("GAM_GetPhyPortCurrentDCBXConfig() call in PhysicalPortImp::RefreshDCBXInfo()failed return code = %lu\r\n",
               gs);
    return 144;
  }
  mDcbxInfo.DCBCurrentOperStateBitmap =
      GetHostOSType() == 0 ? current.DCBCurrentOperStateBitmap : config.DCBCurrentOperStateBitmap;
  return 0;
}

uint32_t PhysicalPortImp::GetDCBXMode(uint32_t& out) {
  ReadDcbxOnce();
  out = mDcbxMode;
  return 0;
}

void PhysicalPortImp::FillDefaultDCBXConfig(GAM_DCBX_CFG_PARAMS& out) {
  out.AdminPriorityApp[0].Valid = 1;
  out.AdminPriorityApp[0].Priority = 3;
  out.AdminPriorityApp[0].TrafficType = 0;
  out.AdminPriorityApp[0].AppId = 0x8906;  // the FCoE EtherType
  out.AdminPriorityApp[1].Valid = 1;
  out.AdminPriorityApp[1].Priority = 0;
  out.AdminPriorityApp[1].TrafficType = 1;
  out.AdminPriorityApp[1].AppId = 3260;  // the iSCSI TCP port
  static const uint8_t kBandwidth[8] = {0, 50, 50, 0, 0, 0, 0, 0};
  static const uint8_t kGroups[8] = {1, 0, 0, 2, 0, 0, 0, 0};
  memcpy(out.AdminConfigurationBwPercentage, kBandwidth, sizeof kBandwidth);
  memcpy(out.AdminConfigurationEtsPg, kGroups, sizeof kGroups);
  out.AdminDcbxVersion = 0;
  out.AdminPfcBitmap = 8;  // priority 3
  out.AdminDefaultPriority = 0;
  out.OverwriteSettings = 0;
  out.DcbEnable = out.AdminDcbxEnable = out.AdminEtsEnable = out.AdminEtsConfigurationTxEnable = 1;
  out.AdminEtsRecommendationTxEnable = 0;
  out.AdminEtsWilling = 1;
  out.AdminEtsRecoValid = 0;
  out.AdminPfcEnable = out.AdminPfcTxEnable = out.AdminPfcWilling = out.AdminTcSupportedTxEnable = 1;
  out.AdminApplicationPriorityTxEnable = out.AdminAppPriorityWilling = 1;
}

uint32_t PhysicalPortImp::SetDCBXCfg(bool reset, DcbxCfgRecord cfg) {
  ScopedLock lock(&DataObjectImp::mCS);
  uint32_t result = 0;
  if (IsThisFeatureSupported(kFeatureDcbx)) {
    GAM_DCBX_CFG_PARAMS host;
    memset(&host, 0, sizeof host);
    host.Version = 1;
    DataConvertorUtil::CopyDCBXConfig(host, cfg.Config, false);
    host.Version = 1;
    if (reset) {
      memset(&host, 0, sizeof host);
      FillDefaultDCBXConfig(host);
      host.Version = 1;
    }
    const GAM_STATUS gs = GAM_SetPhyPortDCBXConfig(GetHandle(), &host, 0);
    if (gs != 0 && gs != kPortDcbxGamRebootNeeded) {
      PortDcbxLogFailure("GAM_SetPhyPortDCBXConfig() call in PhysicalPortImp::SetDCBXCfg() failed return code = %lu\r\n", gs);
      return 48;
    }
    result = gs == kPortDcbxGamRebootNeeded ? kModelRestartNeeded : 0;
    mDcbxCfg.Valid = 0;
    RefreshDCBXInfo();
  }
  GetDCBXCfg(cfg);
  return result;
}

uint32_t PhysicalPortImp::GetDCBXInfo(DcbxInfo& out) {
  ReadDcbxOnce();
  if (mDcbxInfo.valid == 0 || mDcbxCfg.Valid == 0) return kModelNoAnswer;
  out = mDcbxInfo;
  out.config = mDcbxCfg.Config;
  return 0;
}

void PhysicalPortImp::TakeDcbxSnapshot() {
  ReadDcbxOnce();
  if (mDcbxStats.Valid != 0) return;
  ScopedLock lock(&DataObjectImp::mCS);
  mDcbxStats.DcbxFramesSent = mDcbxInfo.DCBXFramesSent;
  mDcbxStats.DcbxFramesReceived = mDcbxInfo.DCBXFramesReceived;
  mDcbxStats.PfcFramesSent = mDcbxInfo.PFCFramesSent;
  mDcbxStats.PfcFramesReceived = mDcbxInfo.PFCFramesReceived;
  mDcbxStats.Valid = 1;
}

uint32_t PhysicalPortImp::GetDCBXStatistics(DcbxStatistics& current, DcbxStatistics& baseline) {
  TakeDcbxSnapshot();
  current = mDcbxStats;
  baseline = mDcbxStatsBase;
  return 0;
}

uint32_t PhysicalPortImp::ClearStatistics() {
  ScopedLock lock(&DataObjectImp::mCS);
  mDcbxStatsBase = DcbxStatistics();
  if (!IsThisFeatureSupported(kFeatureCustomStats)) return 0;
  Function* function = FirstSingleFunction();
  return function != nullptr ? function->ClearResetCounter(kStatsOfPort) : 0;
}

uint32_t PhysicalPortImp::ResetStatistics() {
  ScopedLock lock(&DataObjectImp::mCS);
  // Every refresh drops the snapshot; the baseline is taken from the counters
  // last read, not from a snapshot older than them.
  TakeDcbxSnapshot();
  mDcbxStatsBase = mDcbxStats;
  if (!IsThisFeatureSupported(kFeatureCustomStats)) return 0;
  Function* function = FirstSingleFunction();
  return function != nullptr ? function->ResetStatistics(kStatsOfPort) : 0;
}

uint32_t PhysicalPortImp::GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline) {
  if (!IsThisFeatureSupported(kFeatureCustomStats)) return kModelNotOnThisOS;
  Function* function = FirstSingleFunction();
  return function != nullptr ? function->GetTSLYStatistics(current, baseline, kStatsOfPort) : 32;
}
