// The handle of a NIC device: what commands and displays hold. Every
// operation forwards to the device's NdisImp; a handle without one answers
// 132, false, 0 or an empty text.
#ifndef VTDM_CLI_MODEL_NDIS_H
#define VTDM_CLI_MODEL_NDIS_H

#include "DataObject.h"
#include "NdisImp.h"

class Ndis : public DataObject {
 public:
  typedef TslyStringT<char> Text;

  Ndis();
  ~Ndis() override;

  // The kind follows the host: 6 under a Windows host, 20 under any other.
  // The creating function calls it once the parent is set.
  void SetType();

  uint32_t ReInit(uint32_t flags, bool noRefresh) override;
  uint32_t UpdateLiveData();
  uint32_t GetNdisInfo(NdisInfo& out);
  uint32_t GetAdaptInfo(TeamAdapterInfo& out);
  uint32_t GetDriverState(NdisDriverState& out);
  uint32_t GetDriverInfo(NdisDriverInfo& out);
  uint32_t GetLinkStatusEx(LinkStatusExInfo& out);
  uint32_t GetTitle(Text& out);
  uint32_t GetMACAddress(Text& out);
  uint32_t GetBDF(Text& out);
  uint32_t GetBDFValues(uint32_t& bus, uint32_t& device, uint32_t& function);
  uint32_t GetBusDevicePort(uint32_t& bus, uint32_t& device, uint32_t& port);
  uint32_t GetTeamMemberRole(uint8_t& role);
  uint32_t GetTeamMemberStats(TeamMemberStats& current, TeamMemberStats& baseline);
  uint32_t GetTeamMemberStatsEx(std::vector<GAM_NDIS_STATS_INFO_V2>& current,
                                std::vector<GAM_NDIS_STATS_INFO_V2>& baseline);
  uint32_t GetGeneralStats(NdisGeneralStats& current, NdisGeneralStats& baseline);
  uint32_t GetIEEE8023Stats(Ieee8023Stats& current, Ieee8023Stats& baseline);
  uint32_t GetCustomStats(NicCustomStats& current, NicCustomStats& baseline);
  uint32_t GetOffloadStats(NdisOffloadStats& out);
  uint32_t ClearStatsBaseline();
  uint32_t ResetStats();
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool skipRefresh);
  // The network test: the start answers 132 without an implementation; the
  // status and result queries answer 0 then.
  uint32_t StartNetworkTest(const Text& session, const Text& target);
  uint32_t GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result);
  uint32_t GetNetworkTestResult(const Text& session, uint32_t& result);

  bool IsThisFeatureSupported(uint32_t code);
  bool IsLSOSupported();
  bool IsWolCapHidden();
  bool IsTessalyAdapter();
  // Whether speed and flow control belong to the chassis switch: only on a
  // Windows host, as the parent function says.
  bool IsChassisSwSpeedDuplex();
  bool CanJoinTeam();
  bool IsBootDevice();
  uint32_t GetiSCSIDump(uint32_t& value, bool& fixed);
  uint32_t SetiSCSIDump(uint32_t value);
  uint32_t SetTOE(bool enable);
  bool IsTeamMember();
  bool IsBoundToVSwitch();
  bool IsTOESupported();
  bool IsChecksumOffloadSupported();
  bool IsRSSSupported();

  uint32_t CheckTeamingSupport();
  uint32_t GetMTU();
  uint32_t GetFlowControl();
  Text GetTeamName();

  // Copies of the offload blocks of the device's link status (an
  // implementation object is required).
  decltype(LinkStatusExInfo::chksum) GetChecksumOffloadInfo() { return Imp()->GetChecksumOffloadInfo(); }
  decltype(LinkStatusExInfo::lso) GetLargeSendOffloadInfo() { return Imp()->GetLargeSendOffloadInfo(); }
  decltype(LinkStatusExInfo::tcp_conn) GetTcpConnectionOffloadInfo() { return Imp()->GetTcpConnectionOffloadInfo(); }
  decltype(LinkStatusExInfo::task) GetTaskOffloadInfo() { return Imp()->GetTaskOffloadInfo(); }
  decltype(LinkStatusExInfo::conn) GetConnectionOffloadInfo() { return Imp()->GetConnectionOffloadInfo(); }

 private:
  NdisImp* Imp() const { return static_cast<NdisImp*>(GetImp()); }
};

#endif
