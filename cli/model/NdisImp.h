// The implementation behind an Ndis handle: one NIC device of a PCI function.
// It caches the device's host API records (information, link status,
// general, maker and NDIS statistics, the parent function's record), derives
// the model's records from them, keeps the statistics baselines, answers the
// team questions about the device and holds its advanced driver parameters.
#ifndef VTDM_CLI_MODEL_NDIS_IMP_H
#define VTDM_CLI_MODEL_NDIS_IMP_H

#include <cstdint>
#include <list>
#include <vector>

#include "AdvancedParam.h"
#include "DataObject.h"
#include "HostApi.h"
#include "ModelRecords.h"
#include "NetworkTest.h"
#include "TslyString.h"

class Host;

// The derived device information.
struct NdisInfo {
  TslyStringT<char> name;  // not filled by the device
  TslyStringT<char> DriverVersion;
  TslyStringT<char> DriverDate;
  TslyStringT<char> DriverName;
  int32_t DriverLoaded = 0;
  std::vector<TslyStringT<char>> IPv4Addresses;
  std::vector<TslyStringT<char>> IPv6Addresses;
  TslyStringT<char> TerVaneIPv4;
  TslyStringT<char> TerVaneIPv6;
  int32_t TeamMemberState = 0;
  TslyStringT<char> OffloadCaps;  // "TOE", "LSO", "CO", "RSS" joined by ","
  int32_t Valid = 0;
};

struct NdisDriverInfo {
  uint32_t Valid;
  uint32_t NdisMajorVersion;
  uint32_t NdisMinorVersion;
  uint32_t Reserved1;
  uint32_t Reserved2;
  char DriverVersion[40];
};

// The short driver state: valid word, driver loaded, DHCP, MTU.
struct NdisDriverState {
  uint32_t Version;
  uint32_t DriverLoaded;
  uint32_t DhcpEnabled;
  uint32_t Mtu;
};

struct NdisOffloadStats {
  uint32_t Valid;
  uint32_t OffloadTCPConnections;
  uint64_t Unfilled[9];
};

// The teaming driver's counters of a member, each the low word of the host
// API record's 64-bit counter.
struct TeamMemberStats {
  uint32_t Handle;
  uint32_t Counters[12];
  uint32_t Unfilled[3];
};

// What team handling reads of a member device.
struct TeamAdapterInfo {
  uint32_t AdapterType;
  uint32_t Handle;
  char Title[256];
  char ProductName[256];
  uint32_t TeamMemberType;
  char Description[256];
  uint32_t DhcpEnabled;
  char IPAddress[20];
  char SubnetMask[20];
  char DefaultGateway[20];
  uint32_t DriverLoaded;
  char CurrentMac[20];
  char PermanentMac[20];
  uint32_t NdisMajorVersion;
  uint32_t NdisMinorVersion;
  uint32_t VlanId;
  char VlanName[40];
  uint32_t TeamMemberState;
  uint32_t LineSpeed;
};

class NdisImp : public DataObjectImp {
 public:
  typedef TslyStringT<char> Text;

  explicit NdisImp(DataObject* owner);
  ~NdisImp() override;

  uint32_t ReInit(uint32_t flags, bool noRefresh) override;
  uint32_t UpdateInfoData();
  uint32_t UpdateDriverInfo();
  uint32_t UpdateLiveData();

  uint32_t GetNdisInfo(NdisInfo& out);
  uint32_t GetTitle(Text& out);
  bool IsTeamMember();
  uint32_t GetTeamMemberRole(uint8_t& role);
  Text GetTeamName();
  uint32_t GetMACAddress(Text& out);
  uint32_t GetBDF(Text& out);
  uint32_t GetBDFValues(uint32_t& bus, uint32_t& device, uint32_t& function);
  uint32_t GetBusDevicePort(uint32_t& bus, uint32_t& device, uint32_t& port);
  uint32_t GetDriverState(NdisDriverState& out);
  uint32_t GetMTU();
  uint32_t GetFlowControl();
  uint32_t GetLinkStatusEx(LinkStatusExInfo& out);
  bool IsTOESupported();
  bool IsChecksumOffloadSupported();
  bool IsRSSSupported();
  bool IsThisFeatureSupported(uint32_t code);
  bool IsLSOSupported();
  bool IsWolCapHidden();
  // Whether the adapter above is of one of the managed chip families.
  bool IsTessalyAdapter();
  bool IsBootDevice();
  // The iSCSI crash-dump setting: the value (0 off, 1 on) and whether it is
  // fixed; 32 on a host that is not Windows or a device that does not boot.
  uint32_t GetiSCSIDump(uint32_t& value, bool& fixed);
  // 0 when the setting already had the value or took it; 32, 141.
  uint32_t SetiSCSIDump(uint32_t value);
  // Switches the device's TCP offload engine on or off: 0; 34 when the
  // host refuses.
  uint32_t SetTOE(bool enable);
  // 0 may team, 1 unknown, 2 may not (a boot device whose boot needs it alone).
  uint32_t CheckTeamingSupport();
  bool CanJoinTeam();
  // The offload blocks of the cached link status, whatever its valid word says.
  decltype(LinkStatusExInfo::chksum) GetChecksumOffloadInfo() { return m_LinkStatus.chksum; }
  decltype(LinkStatusExInfo::lso) GetLargeSendOffloadInfo() { return m_LinkStatus.lso; }
  decltype(LinkStatusExInfo::tcp_conn) GetTcpConnectionOffloadInfo() { return m_LinkStatus.tcp_conn; }
  decltype(LinkStatusExInfo::task) GetTaskOffloadInfo() { return m_LinkStatus.task; }
  decltype(LinkStatusExInfo::conn) GetConnectionOffloadInfo() { return m_LinkStatus.conn; }
  bool IsBoundToVSwitch();
  uint32_t GetAdaptInfo(TeamAdapterInfo& out);

  uint32_t GetGeneralStats(NdisGeneralStats& current, NdisGeneralStats& baseline);
  uint32_t GetIEEE8023Stats(Ieee8023Stats& current, Ieee8023Stats& baseline);
  uint32_t GetCustomStats(NicCustomStats& current, NicCustomStats& baseline);
  uint32_t GetOffloadStats(NdisOffloadStats& out);
  uint32_t GetTeamMemberStats(TeamMemberStats& current, TeamMemberStats& baseline);
  uint32_t GetTeamMemberStatsEx(std::vector<GAM_NDIS_STATS_INFO_V2>& current,
                                std::vector<GAM_NDIS_STATS_INFO_V2>& baseline);
  uint32_t ResetStats();
  uint32_t ClearStatsBaseline();
  uint32_t GetDriverInfo(NdisDriverInfo& out);

  // Advanced driver parameters. The three static steps serve the PCI
  // function as well, with its own handle.
  static std::vector<GAM_ADVANCED_PARAM_INFO> GAMAPI_GetAdvancedParams(uint32_t handle, uint32_t& count,
                                                                     GAM_STATUS& status);
  static uint32_t GetParamEnum(uint32_t handle, const Text& name, std::vector<AdvancedParamEnumValue>& out);
  // Converts the list to host API records and writes it to the object of
  // the handle with GAM_SetAdvancedParams; the host API's answer.
  static GAM_STATUS GAMAPI_SetAdvancedParams(uint32_t handle, const std::vector<AdvancedParamInfo>& params,
                                             uint32_t count);
  static uint32_t CopyAdvParam(uint32_t handle, AdvancedParamInfo& model, GAM_ADVANCED_PARAM_INFO& host,
                               bool toModel);
  uint32_t RefreshAdvParams();
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool skipRefresh);

  // The network test (type 11) toward a target address text, run to its end
  // by the host and kept under the session identifier: 131 without a
  // connection profile, 32 on a host other than Windows or for a text that
  // is no address; otherwise the test's outcome.
  uint32_t StartNetworkTest(const Text& session, const Text& target);
  uint32_t GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result);
  uint32_t GetNetworkTestResult(const Text& session, uint32_t& result);

 private:
  void ReadLinkStatus(const char* where);
  // Reads the device's counters (general, IEEE 802.3, custom, offload, team
  // member) when the live data was renewed since they were last read:
  // building or renewing a device no longer reads them, a view or command
  // that uses them does.
  void ReadStatisticsOnce();
  // Whether the device's team counters are read as name-value pairs (a Zr4
  // adapter, an agent recent enough).
  bool HasNameValueStats(Host* host);
  bool m_StatsDue = false;
  uint32_t HostHandle();

  NdisInfo m_Info;
  GAM_NDIS_R_INFO m_NdisRecord;
  GAM_NIC_VLTN_STATS_INFO m_VltnStats;
  GAM_NDIS_GENERAL_STATISTICS_EX m_GeneralRecord;
  GAM_LINK_STATUS_EX_INFO m_LinkRecord;
  LinkStatusExInfo m_LinkStatus;
  NicCustomStats m_CustomStats;
  NicCustomStats m_CustomBaseline;
  Ieee8023Stats m_IeeeStats;
  NdisGeneralStats m_GeneralStats;
  NdisOffloadStats m_OffloadStats;
  Ieee8023Stats m_IeeeBaseline;
  NdisGeneralStats m_GeneralBaseline;
  TeamMemberStats m_TeamStats;
  TeamMemberStats m_TeamBaseline;
  NdisDriverInfo m_DriverInfo;
  bool m_ParamsLoaded = false;
  GAM_FunctionInfo m_FunctionRecord;
  uint32_t m_crashDump = 0;
  bool m_crashDumpLoaded = false;
  std::vector<GAM_ADVANCED_PARAM_INFO> m_Params;
  std::vector<GAM_NDIS_STATS_INFO_V2> m_NameValueStats;
  std::vector<GAM_NDIS_STATS_INFO_V2> m_NameValueBaseline;
  NetworkTestResults m_NetworkTests;
};

#endif
