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
#include <vector>

#include "CliSync.h"
#include "DataObject.h"
#include "HostApiTeam.h"
#include "ModelRecords.h"
#include "NetworkTest.h"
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
  // The link status's valid word, driver-loaded and DHCP flags and MTU: 0,
  // or 30 (all four 0) before the link status was read.
  uint32_t GetLinkStatusEx(uint32_t& valid, uint32_t& driverLoaded, uint32_t& dhcp, uint32_t& mtu);
  uint32_t GetAdaptTitle(Text& out);
  // The record's driver version numbers and -1: 0, or 30 before the record
  // was read.
  uint32_t GetAdapterExInfo(uint32_t& major, uint32_t& minor, uint32_t& third);
  // On a Windows host, whether the virtual switch's protocol is bound to
  // the virtual NIC; false on other hosts.
  bool IsHyperVBound();
  // No host gives the virtual NIC's protocols: the list emptied, 34.
  uint32_t GetProtocolList(std::vector<Text>& out);
  uint32_t GetName(Text& out);
  uint32_t GetDisplayName(Text& out);
  uint32_t GetVirNicStats(VirNicStatsRecord& out);
  uint32_t GetResetStats(VirNicStatsRecord& out);
  uint32_t ResetStats();
  uint32_t ClearResetCounter();
  Text GetDriverName();
  Text GetDriverVersion();
  Text GetDriverDate();
  // The teaming driver's version ("%d.%d.%d" or "N/A"; kept once read) and
  // date ("%d/%d/%d" or "N/A"), from the host; empty without a host.
  void getSorbeSysVersion(Text& out);
  void getSorbeSysDate(Text& out);
  // The virtual NIC as an adapter-information record of a team member,
  // from what it holds: 0.
  uint32_t GetAdaptInfo(TeamAdapterInfo& out);
  // The network test toward a target address text, run to its end by the
  // host and kept under the session identifier: 32 on a host other than
  // Windows or for a text that is no address; otherwise the test's outcome.
  uint32_t StartNetworkTest(const Text& session, const Text& target);
  uint32_t GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result);
  uint32_t GetNetworkTestResult(const Text& session, uint32_t& result);

 private:
  uint32_t HostHandle() const;

  GAM_VIR_NIC_INFO m_record;
  LinkStatusExInfo m_link;
  VirNicStatsRecord m_stats;
  VirNicStatsRecord m_baseline;
  Text m_driverVersion;
  VirNicSummary m_summary;
  NetworkTestResults m_networkTests;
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
  uint32_t GetLinkStatusEx(uint32_t& valid, uint32_t& driverLoaded, uint32_t& dhcp, uint32_t& mtu);
  uint32_t GetAdapterExInfo(uint32_t& major, uint32_t& minor, uint32_t& third);
  bool IsHyperVBound();
  uint32_t GetProtocolList(std::vector<Text>& out);
  uint32_t GetVirNicStats(VirNicStatsRecord& out);
  uint32_t GetResetStats(VirNicStatsRecord& out);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
  Text GetDriverName();
  Text GetDriverVersion();
  Text GetDriverDate();
  uint32_t StartNetworkTest(const Text& session, const Text& target);
  uint32_t GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result);
  uint32_t GetNetworkTestResult(const Text& session, uint32_t& result);

 private:
  VirNicImp* Imp() const { return static_cast<VirNicImp*>(GetImp()); }
};

#endif
