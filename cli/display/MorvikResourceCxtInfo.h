// The offload resource reservations of a PCI function of the Morvik family
// (the K8V47 and K8V44 chips and the Zr2 and Zr3 generations): which
// protocols it reserves resources for, its TOE, iSCSI and FCoE connections
// and pending tasks, its memory share and TOE RSS state. On a partitioned
// adapter the protocol choice also goes into the adapter's partition
// configuration, whose rules are tested first. The TOE states are a Windows
// host's, so on any other host the load ends with "Get TOE parameter
// failed.". One object lives for one command.
#ifndef VTDM_CLI_MORVIK_RESOURCE_CXT_INFO_H
#define VTDM_CLI_MORVIK_RESOURCE_CXT_INFO_H

#include <string>

#include "BaseCategoryItem.h"
#include "FunctionResource.h"
#include "MorvikPartitionState.h"
#include "TslyString.h"

class Function;

class MorvikResourceCxtInfo : public BaseCategoryItem {
 public:
  explicit MorvikResourceCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}

  bool Display() override { return true; }
  // 0, 1041 when the function, its host or its configuration cannot be read
  // (or the TOE chimney state, with its text), 45 when the TOE RSS state
  // cannot be reached (with its text).
  int LoadResourceInfo();
  void DisplayAllKeys();
  void DisplayConfigurableKeys();
  int setResourceInfo(const TslyStringT<char>& key, const TslyStringT<char>& value);
  bool IsIscsiOffloadEnabled() const { return m_iscsiFlag; }
  bool IsTeamMember() const { return m_teamMember; }
  // The most connections of a kind: 0 TOE, 1 iSCSI, 3 FCoE (others 0).
  uint32_t GetMorvikMaxConn(int kind) const;

 private:
  struct Row {
    std::string text;
    bool filled = false;
    bool readOnly = false;
  };
  enum RowId { kProtocols, kToeConn, kIscsiConn, kIscsiPt, kMemory, kToeRss, kFcoeConn, kFcoePt, kFcoePtSession,
               kRowCount };
  // One block of limits per kind.
  struct Limits {
    uint32_t minConn = 0, maxConn = 0, minPt = 0, maxPt = 0, minPtSession = 0, maxPtSession = 0;
  };
  enum Kind { kToeKind = 0, kIscsiKind = 1, kFcoeKind = 3 };

  Function* SelectedFunction() const;
  bool Zr23() const { return m_zr23; }
  bool SplitPort() const { return m_family128 && (m_portNumber == 2 || m_portNumber == 3); }
  uint32_t GetConnectionBudget() const;
  uint32_t MinIscsiConnections() const;
  uint8_t PartitionBits() const { return m_partition.GetProtocolFlags(); }
  bool NdisEnabled() const;
  bool IscsiEnabled() const;
  bool FcoeEnabled() const;
  bool ToeEnabled() const;
  bool Supports(uint32_t feature) const;
  void ComputeCurrentValues();
  void ComputeLimits();
  void FillProtocolsRow();
  void FillOtherRows();
  void PrintBlock(const char* label, const char* key, int row, uint32_t current, uint32_t min, uint32_t max);
  void PrintPowers(const char* label, const char* key, int row, uint32_t current, uint32_t min, uint32_t max);
  bool IsValidValue(const TslyStringT<char>& key, uint32_t value) const;
  void SetValue(const TslyStringT<char>& key, uint32_t value);
  bool SetProtocol(const TslyStringT<char>& key, bool on);
  bool ValidateOrRefuse(MorvikPartitionState::Request request);
  void OnProtocolChange(Kind kind, bool on, bool fromUser);
  bool IsChanged();
  int CommitResourceInfo();

  bool m_teamMember = false;
  RESOURCE_CFG m_record = {};
  uint32_t m_available = 0;
  uint32_t m_toeConn = 0, m_iscsiConn = 0, m_iscsiPt = 0, m_fcoeConn = 0, m_fcoePt = 0, m_fcoePtSession = 0;
  Limits m_toe, m_iscsi, m_rdma, m_fcoe;
  uint32_t m_pendingFlags = 0;
  bool m_chimneyRead = false, m_chimneyRequested = false;
  bool m_rssRead = false, m_rssRequested = false, m_forceRss = false;
  bool m_changeGuard = false;
  bool m_toeFlag = false, m_iscsiFlag = false, m_ndisFlag = false, m_fcoeFlag = false;
  int m_mode = 1;
  int m_valueKey = 0;
  bool m_privileged = false;
  bool m_zr23 = false;
  bool m_newDriver = false;
  bool m_family128 = false;
  uint32_t m_portNumber = 0;
  bool m_outOfSync = false;
  Row m_rows[kRowCount];
  int m_systemChimney = 4;
  MorvikPartitionState m_partition;
};

#endif
