// The offload resource reservations of a PCI function of the Gorse family
// (the K373, K372 and K375 chips), whose TOE and iSCSI connections share one
// pool of on-chip resources: first come first served, or reserved shares
// shown as percentages of the pool. One object lives for one command.
#ifndef VTDM_CLI_GORSE_RESOURCE_CXT_INFO_H
#define VTDM_CLI_GORSE_RESOURCE_CXT_INFO_H

#include <string>

#include "BaseCategoryItem.h"
#include "FunctionResource.h"
#include "TslyString.h"

class Function;

class GorseResourceCxtInfo : private BaseCategoryItem {
 public:
  explicit GorseResourceCxtInfo(TargetItem* target);

  bool Display() override { return true; }
  // 0, or 1041 when the function, its host, its configuration or the
  // host's system information cannot be read.
  int LoadResourceInfo();
  void DisplayAllKeys();
  void DisplayConfigurableKeys();
  int setResourceInfo(const TslyStringT<char>& key, const TslyStringT<char>& value);
  bool IsIscsiOffloadEnabled() const { return m_iscsiFlag; }
  bool IsTeamMember() const { return m_teamMember; }

 private:
  struct Row {
    std::string text;
    bool filled = false;
    bool readOnly = false;
  };
  enum RowId { kOffload, kProtocols, kToeConn, kToeAlloc, kToeProto, kIscsiConn, kIscsiAlloc, kIscsiProto,
               kIscsiPt, kPreAllocated, kRowCount };
  // The protocols that share the pool.
  enum Kind { kToeKind, kIscsiKind, kRdmaKind };
  // The pool of the K373 and K372 chips (mode 1) and of the K375 (mode 2).
  static constexpr uint32_t kPoolMode1 = 387072;
  static constexpr uint32_t kPoolMode2 = 1024;

  Function* SelectedFunction() const;
  uint32_t ToeCost(uint32_t n) const;
  uint32_t IscsiCost(uint32_t n, uint32_t pendingTasks) const;
  uint32_t Percent(uint32_t cost) const;
  bool ToeFits(uint32_t toe, uint32_t iscsi) const;
  bool IscsiFits(uint32_t toe, uint32_t iscsi, uint32_t pendingTasks) const;
  uint32_t IscsiCapacity(uint32_t pendingTasks) const;
  uint32_t MaxToe() const;
  uint32_t MaxIscsi() const;
  uint32_t GetMaxConnections(Kind kind) const;
  uint32_t GetMinConnections(Kind kind) const;
  void RecomputeToeMax();
  void RecomputeIscsiMax();
  void ComputeCurrentValues();
  void ComputeLimits();
  void FillRows();
  void Recompute();
  void RecomputePercentages();
  void SetOffloadMode(bool reserved);
  void SetProtocol(const TslyStringT<char>& key, bool enable);
  void OnProtocolChange(Kind kind, bool on, bool fromUser);
  void SetValue(Kind kind, uint32_t value, bool pendingTasks);
  bool ApplyValue(Kind kind, uint32_t value);
  bool ApplyValueK375(Kind kind, uint32_t value);
  void RebalanceAllocations(Kind changed, uint32_t requested);
  bool IsValidValue(const TslyStringT<char>& key, uint32_t value) const;
  int CheckIpv6Changed(const TslyStringT<char>& key, const TslyStringT<char>& value);
  int CommitResourceInfo();
  void PrintRange(const char* label, const char* key, uint32_t current, int row, uint32_t min, uint32_t max);
  void PrintProtocolType(const char* label, const char* key, int row);

  bool m_teamMember = false;
  RESOURCE_CFG m_record = {};
  uint32_t m_available = 0;
  uint32_t m_pool = 0;
  uint32_t m_reservedTotal = 0;
  uint32_t m_allocatedPercent = 0;
  uint32_t m_toePool = 0, m_toeConnections = 0, m_toePercent = 0;
  uint32_t m_iscsiPool = 0, m_iscsiConnections = 0, m_iscsiPendingTasks = 0, m_iscsiPercent = 0;
  uint32_t m_rdmaConnections = 0;
  uint32_t m_toeMaxPercent = 0, m_iscsiMaxPercent = 0;
  uint32_t m_unavailablePercent = 0, m_unreservedPercent = 0;
  uint32_t m_toeMin = 0, m_toeMax = 0;
  uint32_t m_iscsiMin = 0, m_iscsiMax = 0, m_iscsiPtMin = 0, m_iscsiPtMax = 0;
  uint32_t m_pendingFlags = 0;
  bool m_chimneyRead = false, m_chimneyRequested = false;
  bool m_fcfs = false;
  bool m_toeFlag = false, m_iscsiFlag = false, m_ndisFlag = false, m_rdmaFlag = false;
  int m_mode = 1;
  bool m_pendingTaskChange = false;
  bool m_toeIpv6 = false, m_iscsiIpv6 = false;
  bool m_privileged = false;
  bool m_win2008 = false;
  bool m_systemKnown = false;
  Row m_rows[kRowCount];
  int m_systemChimney = 4;
};

#endif
