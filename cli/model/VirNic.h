// A virtual NIC that the teaming driver puts on a team (one per VLAN): the
// handle (VirNic, kind 18, child of its Team) and its implementation, which
// reads the virtual NIC's record, link status and counters through the host
// API, keeps a statistics baseline and builds the summary the display
// prints.
#ifndef VTDM_CLI_MODEL_VIR_NIC_H
#define VTDM_CLI_MODEL_VIR_NIC_H

#include <cstdint>
#include <map>
#include <string>

#include "CliSync.h"
#include "DataObject.h"
#include "HostApiTeam.h"
#include "ModelRecords.h"
#include "TeamRecords.h"

class VirNicImp : public DataObjectImp {
 public:
  typedef TslyStringT<char> Text;

  explicit VirNicImp(DataObject* owner);
  ~VirNicImp() override;

  // Flags -1 read the record and the live data: 0 or 27; other flags: 0.
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t UpdateLiveData();
  uint32_t GetVirNicRInfo(VirNicSummary& out);
  uint32_t UpdateInfoData();
  uint32_t GetLinkStatus(LinkStatusExInfo& out);
  uint32_t GetAdaptTitle(Text& out);
  uint32_t GetName(Text& out);
  uint32_t GetDisplayName(Text& out);
  uint32_t GetVirNicStats(VirNicStatsRecord& out);
  uint32_t GetResetStats(VirNicStatsRecord& out);
  uint32_t ResetStats();
  uint32_t ClearResetCounter();
  Text GetDriverName();
  Text GetDriverVersion();
  Text GetDriverDate();

 private:
  uint32_t HostHandle() const;

  GAM_VIR_NIC_INFO m_record;
  LinkStatusExInfo m_link;
  VirNicStatsRecord m_stats;
  VirNicStatsRecord m_baseline;
  Text m_driverVersion;
  VirNicSummary m_summary;
  CCriticalSectionPelorCli m_lock;
};

class VirNic : public DataObject {
 public:
  typedef TslyStringT<char> Text;

  VirNic();
  ~VirNic() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t UpdateLiveData();
  uint32_t GetVirNicRInfo(VirNicSummary& out);
  uint32_t GetLinkStatus(LinkStatusExInfo& out);
  uint32_t GetName(Text& out);
  uint32_t GetDisplayName(Text& out);
  uint32_t GetAdaptTitle(Text& out);
  uint32_t GetVirNicStats(VirNicStatsRecord& out);
  uint32_t GetResetStats(VirNicStatsRecord& out);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
  Text GetDriverName();
  Text GetDriverVersion();
  Text GetDriverDate();

 private:
  VirNicImp* Imp() const { return static_cast<VirNicImp*>(GetImp()); }
};

#endif
