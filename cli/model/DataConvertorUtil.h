// Conversion between the host API's records and the model's records
// (ModelRecords.h). Every converter is stateless: it copies field by field and
// answers a model status (0, or 30 where the source holds nothing to convert).
// Where a converter goes both ways, toModel true reads the host record into the
// model record and false writes the model record back into the host record.
#ifndef VTDM_CLI_MODEL_DATA_CONVERTOR_UTIL_H
#define VTDM_CLI_MODEL_DATA_CONVERTOR_UTIL_H

#include "GamRecords.h"
#include "ModelRecords.h"

class DataConvertorUtil {
 public:
  DataConvertorUtil() = default;
  virtual ~DataConvertorUtil();

  // Model statuses of the converters.
  enum { kOk = 0, kNothingToConvert = 30 };

  static void CopyLinkStatusExInfo(const GAM_LINK_STATUS_EX_INFO& host, LinkStatusExInfo& model);

  static int CopyGeneralStatistics(GAM_NDIS_GENERAL_STATISTICS_EX& host, NdisGeneralStats& model,
                                   bool toModel);
  static int CopyIEEE8023Statistics(GAM_NDIS_GENERAL_STATISTICS_EX& host, Ieee8023Stats& model,
                                    bool toModel);
  static int CopyNicStatisticsEx(GAM_NIC_VLTN_STATS_INFO& host, NicCustomStats& model, bool toModel);

  static int CopyDCBXConfig(GAM_DCBX_CFG_PARAMS& host, DcbxConfig& model, bool toModel);
  static int CopyDCBXInfo(const GAM_DCBXInfo& info, const GAM_StatsInfo& stats,
                          const GAM_DCBX_CFG_PARAMS& config, DcbxInfo& model);

  static int CopyNicPartCfg(VtDM_NIC_PART_CFG& host, MultiFunctionCfg& model, bool toModel);
  static int CopyNicPartCfgForZr4(VtDM_K8YXX_NIC_PART_CFG& host, MultiFunctionCfgForZr4& model,
                                  bool toModel);
  static int CopyVNTAGCfg(GAM_NIV_CFG& host, MultiFunctionCfg& model, bool toModel);

  static int CopyRBXBootCfg(GAM_RBX_BOOT_CFG_INFO& host, RbxBootConfig& model, bool toModel);
  static int CopyFCoEGeneralCfg(VtDM_FCOE_GENERAL_CFG_INFO& host, FCoEGeneralConfig& model,
                                bool toModel);
  static int CopyISCSIIPv4Address(VtDM_ISCSI_IPV4_RT& host, IscsiIPv4Info& model, bool toModel);
  static int CopyISCSIIPv6Address(VtDM_ISCSI_IPV6_RT& host, IscsiIPv6Info& model, bool toModel);
  // callerRecord: the caller's record whose second 64-bit word is carried
  // (0 without one).
  static int CopyISCSISessionStats(const void* callerRecord,
                                   const VtDM_ISCSI_SESSION_STATS_INFO& host,
                                   IscsiSessionStats& model);
  static int CopyISCSISessionInfo(const VtDM_ISCSI_SESSION_R_INFO& session,
                                  const VtDM_ISCSI_CONNECTION_R_INFO& connection,
                                  IscsiSessionInfo& model);

  static int CopyVFStats(const VtDM_SRIOV_VF_STATS& host, SriovVFStats& model);
  static int CopySwitchStats(const VtDM_SRIOV_SWITCH_STATS& host, SriovSwitchStats& model);
  static int CopyVFInfo(const VtDM_SRIOV_VF_INFO& host, SriovVFInfo& model);

  static int CopyAdvancedParamInfo(const GAM_ADVANCED_PARAM_INFO& source,
                                   GAM_ADVANCED_PARAM_INFO& target);
};

#endif
