#include "TreeExpect.h"

namespace vtlx_test {

namespace {

std::string Where(const std::string& kind, VtDM_UINT32 handle) {
  return kind + " " + std::to_string(handle);
}

void ExpectValues(const ParameterValueDescription* head, VtDM_UINT32 handle, const char* name,
                  const std::string& where) {
  struct Value {
    uint32_t value;
    std::string description;
  };
  std::vector<Value> expected;
  auto table = CountedRecords<VtDM_ENUM_VALUE_DESC_PAIR_V2>(
      [handle](VtDM_UINT32* n, VtDM_ENUM_VALUE_DESC_PAIR_V2** l) {
        return VtDM_GetEnumParamValuesDesc_V2(handle, n, l);
      },
      1);
  if (!table.empty()) {
    for (size_t k = 0; k < table.size(); ++k) {
      if (Text(table[k].ParamName) != name) continue;
      const size_t run = table[k].TotalPossibleParamValues;
      for (size_t j = k; j < table.size() && j - k < run; ++j)
        expected.push_back({table[j].Value, Cut<256>(table[j].ValueDescription)});
      break;
    }
  } else {
    auto pairs = CountedRecords<VtDM_ENUM_VALUE_DESC_PAIR>(
        [handle, name](VtDM_UINT32* n, VtDM_ENUM_VALUE_DESC_PAIR** l) {
          return VtDM_GetEnumParamValuesDesc(handle, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(name)),
                                             n, l);
        },
        1);
    for (const auto& p : pairs) expected.push_back({p.Value, Cut<256>(p.ValueDescription)});
  }
  auto values = Chain(head);
  ASSERT_EQ(expected.size(), values.size()) << where;
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(static_cast<int>(expected[i].value), values[i]->iValue) << where << " value " << i;
    EXPECT_EQ(expected[i].description, Text(values[i]->acDescription)) << where << " value " << i;
    EXPECT_EQ(0, values[i]->iVersion) << where;
  }
}

template <size_t N>
void ExpectBytes(const char (&wire)[N], const VtDM_UINT8 (&m)[N], const std::string& at) {
  for (size_t i = 0; i < N; ++i) EXPECT_EQ(m[i], static_cast<uint8_t>(wire[i])) << at << " byte " << i;
}

void ExpectDcbx(const PhysicalPortDCBXInfo& w, VtDM_UINT32 handle, const std::string& where) {
  const std::string at = where + " DCBX";
  VtDM_PHYSICAL_PORT_DCBX_INFO m;
  memset(&m, 0, sizeof m);
  m.Version = 1;
  const VtDM_Status status = VtDM_GetPhyPortDCBXInfo(handle, &m);
  EXPECT_EQ(static_cast<int>(status), w.iStatus) << at;
  if (status != VtDM_eOk) return;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(static_cast<int>(m.LocalPriorityAppTable[i].Valid), w.LocalPriorityAppTable[i].iValid) << at;
    EXPECT_EQ(static_cast<int>(m.LocalPriorityAppTable[i].Priority), w.LocalPriorityAppTable[i].iPriority) << at;
    EXPECT_EQ(static_cast<int>(m.LocalPriorityAppTable[i].TrafficType), w.LocalPriorityAppTable[i].iTrafficType)
        << at;
    EXPECT_EQ(static_cast<int>(m.LocalPriorityAppTable[i].AppId), w.LocalPriorityAppTable[i].iAppId) << at;
    EXPECT_EQ(0, w.RemotePriorityAppTable[i].iValid + w.RemotePriorityAppTable[i].iPriority +
                     w.RemotePriorityAppTable[i].iTrafficType + w.RemotePriorityAppTable[i].iAppId)
        << at << ": the peer's table is not carried";
  }
  ExpectBytes(w.acRemoteConfigBwPercentage, m.RemoteConfigBwPercentage, at);
  ExpectBytes(w.acRemoteConfigEtsPg, m.RemoteConfigEtsPg, at);
  ExpectBytes(w.acRemoteRecommendationBwPercentage, m.RemoteRecommendationBwPercentage, at);
  ExpectBytes(w.acRemoteRecommendationEtsPg, m.RemoteRecommendationEtsPg, at);
  ExpectBytes(w.acLocalConfigBwPercentage, m.LocalConfigBwPercentage, at);
  ExpectBytes(w.acLocalConfigEtsPg, m.LocalConfigEtsPg, at);
  EXPECT_EQ(static_cast<int>(m.LocalTcSupported), w.iLocalTcSupported) << at;
  EXPECT_EQ(static_cast<int>(m.LocalPfcCaps), w.iLocalPfcCaps) << at;
  EXPECT_EQ(static_cast<int>(m.RemoteTcSupported), w.iRemoteTcSupported) << at;
  EXPECT_EQ(static_cast<int>(m.RemotePfcCap), w.iRemotePfcCap) << at;
  EXPECT_EQ(static_cast<int>(m.RemotePfcBitmap), w.iRemotePfcBitmap) << at;
  EXPECT_EQ(static_cast<int>(m.LocalPfcBitmap), w.iLocalPfcBitmap) << at;
  EXPECT_EQ(+m.LocalEtsEnable, w.bLocalEtsEnable) << at;
  EXPECT_EQ(+m.LocalPfcEnable, w.bLocalPfcEnable) << at;
  EXPECT_EQ(+m.RemoteEtsWilling, w.bRemoteEtsWilling) << at;
  EXPECT_EQ(+m.RemoteEtsRecoValid, w.bRemoteEtsRecoValid) << at;
  EXPECT_EQ(+m.RemotePfcWilling, w.bRemotePfcWilling) << at;
  EXPECT_EQ(+m.RemoteAppPriorityWilling, w.bRemoteAppPriorityWilling) << at;
  EXPECT_EQ(+m.PfcMismatch, w.bPfcMismatch) << at;
  EXPECT_EQ(+m.PriorityAppMismatch, w.bPriorityAppMismatch) << at;
}

void ExpectLldp(const PortLLDPInfo& w, VtDM_UINT32 handle, const std::string& where) {
  const std::string at = where + " LLDP";
  VtDM_PHYSICAL_PORT_LLDP_INFO m;
  memset(&m, 0, sizeof m);
  m.Version = 1;
  const VtDM_Status status = VtDM_GetPhyPortLLDPInfo(handle, &m);
  EXPECT_EQ(static_cast<int>(status), w.iStatus) << at;
  if (status != VtDM_eOk) return;
  EXPECT_EQ(Cut<256>(m.RemoteChassisID), Text(w.acRemoteChassisID)) << at;
  EXPECT_EQ(Cut<256>(m.RemotePortID), Text(w.acRemotePortID)) << at;
  EXPECT_EQ(static_cast<int>(m.AdminStatus), w.iAdminStatus) << at;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(static_cast<int>(m.LocalChassisID[i]), w.LocalChassisID[i]) << at;
    EXPECT_EQ(static_cast<int>(m.LocalPortID[i]), w.LocalPortID[i]) << at;
  }
}

}  // namespace

void ExpectParams(const FunctionParameter* head, VtDM_UINT32 handle, const std::string& where) {
  auto params = CountedRecords<VtDM_ADVANCED_PARAM_INFO>(
      [handle](VtDM_UINT32* n, VtDM_ADVANCED_PARAM_INFO** l) { return VtDM_GetAdvancedParams(handle, n, l); },
      1);
  auto chain = Chain(head);
  ASSERT_EQ(params.size(), chain.size()) << where;
  for (size_t i = 0; i < chain.size(); ++i) {
    const VtDM_ADVANCED_PARAM_INFO& m = params[i];
    const FunctionParameter& w = *chain[i];
    const std::string at = where + " parameter " + Text(m.Name);
    EXPECT_EQ(Cut<256>(m.Name), Text(w.acName)) << at;
    EXPECT_EQ(Cut<256>(m.Description), Text(w.acDescription)) << at;
    EXPECT_EQ(Cut<256>(m.StrCurrentValue), Text(w.acStrCurrentValue)) << at;
    EXPECT_EQ(Cut<256>(m.StrDefaultValue), Text(w.acStrDefaultValue)) << at;
    EXPECT_EQ(+m.IntBase, Counter(w.iBase)) << at;
    EXPECT_EQ(static_cast<int>(m.IntMin), w.iMin) << at;
    EXPECT_EQ(static_cast<int>(m.IntMax), w.iMax) << at;
    EXPECT_EQ(static_cast<int>(m.IntStep), w.iStep) << at;
    EXPECT_EQ(static_cast<int>(m.IntCurrentValue), w.iCurrentValue) << at;
    EXPECT_EQ(static_cast<int>(m.IntDefaultValue), w.iDefaultValue) << at;
    EXPECT_EQ(static_cast<int>(m.EnumCurrentValue), w.eCurrentValue) << at;
    EXPECT_EQ(static_cast<int>(m.EnumDefaultValue), w.eDefaultValue) << at;
    EXPECT_EQ(static_cast<int>(m.Type), w.iType) << at;
    EXPECT_EQ(0, w.iStrMaxLength) << at << ": not carried";
    if (m.Type == VtDM_kEnumParam) {
      ExpectValues(w.valueDescription, handle, m.Name, at);
    } else {
      EXPECT_EQ(nullptr, w.valueDescription) << at;
    }
  }
}

void ExpectNics(const NicFunction* head, VtDM_UINT32 function, const std::string& where) {
  auto handles = Kids(VtDM_GetNdisHandles, function);
  auto chain = Chain(head);
  ASSERT_EQ(handles.size(), chain.size()) << where;
  if (handles.empty()) return;
  std::vector<VtDM_NDIS_R_INFO> infos(handles.size());
  std::vector<VtDM_NDIS_STATS_INFO> stats(handles.size());
  std::vector<VtDM_NDIS_R_INFO*> ip;
  std::vector<VtDM_NDIS_STATS_INFO*> sp;
  for (size_t i = 0; i < handles.size(); ++i) {
    memset(&infos[i], 0, sizeof infos[i]);
    infos[i].Version = 1;
    ip.push_back(&infos[i]);
    memset(&stats[i], 0, sizeof stats[i]);
    stats[i].Version = 1;
    sp.push_back(&stats[i]);
  }
  const auto n = static_cast<VtDM_UINT32>(handles.size());
  ASSERT_EQ(VtDM_eOk, VtDM_GetNdisInfo(n, handles.data(), ip.data())) << where;
  const bool haveStats = VtDM_GetNdisStatsInfo(n, handles.data(), sp.data()) == VtDM_eOk;
  for (size_t i = 0; i < chain.size(); ++i) {
    const VtDM_NDIS_R_INFO& m = infos[i];
    const NicFunction& w = *chain[i];
    const std::string at = where + " NIC " + std::to_string(handles[i]);
    EXPECT_EQ(static_cast<int>(handles[i]), w.iUniqueId) << at;
    EXPECT_EQ(Text(m.InstanceId), Text(w.acInstanceId)) << at;
    EXPECT_EQ(Text(m.Description), Text(w.acDescription)) << at;
    EXPECT_EQ(Text(m.Title), Text(w.acTitle)) << at;
    EXPECT_EQ(Text(m.DriverVersion), Text(w.acDriverVersion)) << at;
    EXPECT_EQ(Text(m.DriverDate), Text(w.acDriverDate)) << at;
    EXPECT_EQ(Text(m.DriverName), Text(w.acDriverName)) << at;
    EXPECT_EQ(Text(m.TeamName), Text(w.acTeamName)) << at;
    EXPECT_EQ(Text(m.VlanName), Text(w.acVlanName)) << at;
    EXPECT_EQ(Text(m.SubnetMask), Text(w.acSubnetMask)) << at;
    EXPECT_EQ(Text(m.DefaultGateway), Text(w.acDefaultGateway)) << at;
    EXPECT_EQ(+m.MaxSpeed, Counter(w.iMaxSpeed)) << at;
    EXPECT_EQ(static_cast<int>(m.VlanId), w.iVLANID) << at;
    EXPECT_EQ(static_cast<int>(m.LinkState), w.iLinkState) << at;
    EXPECT_EQ(static_cast<int>(m.MTU), w.iMTU) << at;
    EXPECT_EQ(static_cast<int>(m.OffloadCapabilities), w.iOffloadCapabilities) << at;
    EXPECT_EQ(static_cast<int>(m.TeamMemberState), w.iTeamMemberState) << at;
    EXPECT_EQ(static_cast<int>(m.TeamMemberType), w.iTeamMemberType) << at;
    EXPECT_EQ(static_cast<int>(m.DuplexMode), w.iDuplexMode) << at;
    EXPECT_EQ(static_cast<int>(m.RSSCaps), w.iRSSCaps) << at;
    EXPECT_EQ(static_cast<int>(m.LineSpeedKbps), w.iLineSpeedKbps) << at;
    EXPECT_EQ(+m.DriverLoaded, w.bDriverLoaded) << at;
    EXPECT_EQ(+m.IsTOESupported, w.bIsTOESupported) << at;
    ExpectMac(w.MacAddress, m.MacAddress.MAC_Address, at + " MacAddress");
    ExpectMac(w.PermanentMacAddr, m.PermanentMacAddr.MAC_Address, at + " PermanentMacAddr");
    // The link-check address: dotted text only for a set number; the IPv6
    // text of the same bytes always.
    VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = {};
    if (m.TerVaneIP.addr_ipv4 == 0) {
      EXPECT_EQ("", Text(w.TerVaneIPv4.acIPAddress)) << at;
    } else {
      ASSERT_EQ(VtDM_eOk, VtDM_IPv4NumToStr(m.TerVaneIP.addr_ipv4, text));
      EXPECT_EQ(Text(text).substr(0, 16), Text(w.TerVaneIPv4.acIPAddress)) << at;
    }
    VtDM_UINT8 bytes[16];
    memcpy(bytes, m.TerVaneIP.addr_ipv6, 16);
    ASSERT_EQ(VtDM_eOk, VtDM_IPv6NumToStr(bytes, text));
    EXPECT_EQ(Text(text), Text(w.TerVaneIPv6.acIPv6Str)) << at;
    if (haveStats) {
      const VtDM_NDIS_STATS_INFO& s = stats[i];
      EXPECT_EQ(0, w.stats.iStatus) << at;
      EXPECT_EQ(+s.PacketsTransmitted, Counter(w.stats.iPacketsTransmitted)) << at;
      EXPECT_EQ(+s.PacketsReceived, Counter(w.stats.iPacketsReceived)) << at;
      EXPECT_EQ(+s.TotalTransmitError, Counter(w.stats.iTotalTransmitError)) << at;
      EXPECT_EQ(+s.TotalReceiveError, Counter(w.stats.iTotalReceiveError)) << at;
      EXPECT_EQ(+s.DirectedFramesTransmitted, Counter(w.stats.iDirectedFramesTransmitted)) << at;
      EXPECT_EQ(+s.MulticastFramesTransmitted, Counter(w.stats.iMulticastFramesTransmitted)) << at;
      EXPECT_EQ(+s.BroadcastFramesTransmitted, Counter(w.stats.iBroadcastFramesTransmitted)) << at;
      EXPECT_EQ(+s.DirectedFramesReceived, Counter(w.stats.iDirectedFramesReceived)) << at;
      EXPECT_EQ(+s.MulticastFramesReceived, Counter(w.stats.iMulticastFramesReceived)) << at;
      EXPECT_EQ(+s.BroadcastFramesReceived, Counter(w.stats.iBroadcastFramesReceived)) << at;
      EXPECT_EQ(+s.SingleCollisionFrames, Counter(w.stats.iSingleCollisionFrames)) << at;
      EXPECT_EQ(+s.MultipleCollisionFrames, Counter(w.stats.iMultipleCollisionFrames)) << at;
      EXPECT_EQ(+s.DeferredTransmissions, Counter(w.stats.iDeferredTransmissions)) << at;
      EXPECT_EQ(+s.LateCollisions, Counter(w.stats.iLateCollisions)) << at;
      EXPECT_EQ(+s.ExcessiveCollisions, Counter(w.stats.iExcessiveCollisions)) << at;
      EXPECT_EQ(0u, Counter(w.stats.iCarrierSenseErrors)) << at << ": not carried";
      EXPECT_EQ(0u, Counter(w.stats.iOffloadTCPConnections)) << at << ": not carried";
    }
    if (i == 0) {
      ExpectParams(w.params, handles[0], at);
    } else {
      EXPECT_EQ(nullptr, w.params) << at << ": only the first device has parameters";
    }
  }
}

// The FCoE devices of a function: the device's record, its counters and boot
// configuration (CHAP secrets blank), its VN ports with their states.
void ExpectFCoEStats(const FCoEStats& w, VtDM_UINT32 handle, const std::string& at) {
  VtDM_FCOE_HBA_STATISTICS m;
  memset(&m, 0, sizeof m);
  m.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEHbaStatisticsByHandle(handle, &m)) << at;
  const std::pair<uint64_t, const char*> counters[] = {
      {m.RxFCoEFrames, w.iRxFCoEFrames}, {m.RxFCoEBytes, w.iRxFCoEBytes}, {m.RxFCPFrames, w.iRxFCPFrames},
      {m.TxFCoEFrames, w.iTxFCoEFrames}, {m.TxFCoEBytes, w.iTxFCoEBytes}, {m.TxFCPFrames, w.iTxFCPFrames},
      {m.FCoEDropedFrames, w.iFCoEDropedFrames}, {m.SequencesDropped, w.iSequencesDropped},
      {m.FCCRCErrorFrames, w.iFCCRCErrorFrames}, {m.WrongFCoEVersionFrames, w.iWrongFCoEVersionFrames},
      {m.EOFAFrames, w.iEOFAFrames}, {m.MissingFrames, w.iMissingFrames}, {m.SequenceTimeouts, w.iSequenceTimeouts},
      {m.ReadRequests, w.iReadRequests}, {m.WriteRequests, w.iWriteRequests},
      {m.ControlRequests, w.iControlRequests}, {m.ReadMegabytes, w.iReadMegabytes},
      {m.WriteMegabytes, w.iWriteMegabytes}, {m.FIPVlanNegotiations, w.iFIPVlanNegotiations},
      {m.FIPFabricDiscoveries, w.iFIPFabricDiscoveries}, {m.FLOGICount, w.iFLOGICount},
      {m.FDISCCount, w.iFDISCCount}, {m.ULPTOVExpirations, w.iULPTOVExpirations},
      {m.RECExpirations, w.iRECExpirations}, {m.ABTSCount, w.iABTSCount}, {m.SRRCount, w.iSRRCount},
      {m.ResetLUNCount, w.iResetLUNCount}, {m.ResetTargetCount, w.iResetTargetCount},
      {m.SessionLevelRecoveryCount, w.iSessionLevelRecoveryCount}};
  int i = 0;
  for (const auto& c : counters) {
    uint64_t v = 0;
    memcpy(&v, c.second, sizeof v);
    EXPECT_EQ(c.first, v) << at << " counter " << i++;
  }
  EXPECT_EQ(0u, Counter(w.iLinkFailures)) << at << ": not carried";
  EXPECT_EQ(0u, Counter(w.iStatus)) << at;
}

void ExpectFCoEBoot(const FCoEBootConfigInfo& w, VtDM_UINT32 handle, const std::string& at) {
  VtDM_FCOE_BOOT_CFG_INFO m;
  memset(&m, 0, sizeof m);
  m.Version = 1;
  VtDM_FCOE_BOOT_CFG_INFO* one[1] = {&m};
  if (VtDM_GetBootFCoECfgInfo(1, &handle, one) != VtDM_eOk) {
    EXPECT_EQ(1, w.iValid) << at << ": unread";
    EXPECT_EQ("", Text(w.acChapID)) << at;
    return;
  }
  EXPECT_EQ(0, w.iValid) << at;
  EXPECT_EQ(Text(m.ChapID), Text(w.acChapID)) << at;
  EXPECT_EQ("", Text(w.acChapSecret)) << at << ": secrets are answered blank";
  EXPECT_EQ(Text(m.ReversedChapID), Text(w.acReversedChapID)) << at;
  EXPECT_EQ("", Text(w.acReversedChapSecret)) << at;
  EXPECT_EQ(Text(m.SymbolicPortName), Text(w.acSymbolicPortName)) << at;
  EXPECT_EQ(+m.FIPVLAN, w.iFIPVLAN) << at;
  EXPECT_EQ(+m.FIPVLANDiscovery, w.bFIPVLANDiscovery) << at;
  EXPECT_EQ(+m.TargetAsFirstHDD, w.bTargetAsFirstHDD) << at;
  EXPECT_EQ(+m.HBAMode, w.bHBAMode) << at;
  EXPECT_EQ(+m.BootToFCoETarget, w.iBootToFCoETarget) << at;
  EXPECT_EQ(+m.LinkUpDelay, w.iLinkUpDelay) << at;
  EXPECT_EQ(+m.LUNBusyRetryCount, w.iLUNBusyRetryCount) << at;
  EXPECT_EQ(+m.FabricDiscoveryTimeout, w.iFabricDiscoveryTimeout) << at;
  EXPECT_EQ(+m.AuthenticationMode, w.iAuthenticationMode) << at;
  EXPECT_EQ(+m.FIPPriority, w.iFIPPriority) << at;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(+m.BootSourceInfo[i].LUN, w.bootSourceInfo[i].iLUN) << at << " source " << i;
    EXPECT_EQ(+m.BootSourceInfo[i].Enabled, w.bootSourceInfo[i].bEnabled) << at << " source " << i;
    ExpectWwn(w.bootSourceInfo[i].wwpn, m.BootSourceInfo[i].WWPN, at + " source WWPN");
  }
  ExpectWwn(w.wwnn, m.WWNN, at + " WWNN");
  ExpectWwn(w.wwpn, m.WWPN, at + " WWPN");
  ExpectMac(w.MPIOMACAddress, m.MPIOMACAddress.MAC_Address, at + " MPIO MAC");
}

void ExpectVNPorts(const VNPort* head, VtDM_UINT32 fcoe, const std::string& where) {
  auto handles = Kids(VtDM_GetVNPortHandles, fcoe);
  auto chain = Chain(head);
  ASSERT_EQ(handles.size(), chain.size()) << where;
  std::vector<VtDM_UINT32> states(handles.size(), 0);
  if (!handles.empty()) {
    ASSERT_EQ(VtDM_eOk, VtDM_GetVNPortStates(static_cast<VtDM_UINT32>(handles.size()), handles.data(),
                                             states.data()));
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    const VNPort& w = *chain[i];
    const std::string at = Where(where + " VN port", handles[i]);
    VtDM_VNPORT_R_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    VtDM_VNPORT_R_INFO* one[1] = {&m};
    ASSERT_EQ(VtDM_eOk, VtDM_GetVNPortInfos(1, &handles[i], one)) << at;
    EXPECT_EQ(static_cast<int>(handles[i]), w.iHandle) << at;
    EXPECT_EQ(static_cast<int>(states[i]), w.iState) << at;
    EXPECT_EQ(Text(m.Id), Text(w.acId)) << at;
    EXPECT_EQ(Text(m.NPIVTag), Text(w.acNPIVTag)) << at;
    ExpectMac(w.FPMAMacAddress, m.FPMAMacAddress.MAC_Address, at + " FPMA MAC");
    ExpectMac(w.FCFMacAddress, m.FCFMacAddress.MAC_Address, at + " FCF MAC");
    ExpectWwn(w.FabricName, m.FabricName, at + " fabric");
    ExpectWwn(w.FCFNodeWWN, m.FCFNodeWWN, at + " FCF node");
    ExpectWwn(w.FCFPortWWN, m.FCFPortWWN, at + " FCF port");
    ExpectWwn(w.WWPN, m.WWPN, at + " WWPN");
    ExpectWwn(w.WWNN, m.WWNN, at + " WWNN");
    ExpectWwn(w.ParentWWPN, m.ParentWWPN, at + " parent");
    EXPECT_EQ(+m.Speed, Counter(w.iSpeed)) << at;
    EXPECT_EQ(static_cast<int>(m.PortFCID), w.iPortFCID) << at;
    EXPECT_EQ(static_cast<int>(m.FCMap), w.iFCMap) << at;
    EXPECT_EQ(static_cast<int>(m.LinkKeepaliveInterval), w.iLinkKeepaliveInterval) << at;
    EXPECT_EQ(+m.FabricVLAN, w.iFabricVLAN) << at;
    EXPECT_EQ(+m.FabricPriority, w.iFabricPriority) << at;
    EXPECT_EQ(+m.PortType, w.iPortType) << at;
    ExpectFCoETargets(w.targets, handles[i], at);
  }
}

void ExpectFCoE(const FCoEFunction* head, VtDM_UINT32 function, const std::string& where) {
  auto handles = Kids(VtDM_GetFCoEHandles, function);
  auto chain = Chain(head);
  ASSERT_EQ(handles.size(), chain.size()) << where;
  for (size_t i = 0; i < chain.size(); ++i) {
    const FCoEFunction& w = *chain[i];
    const std::string at = Where(where + " FCoE", handles[i]);
    VtDM_FCOE_R_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEInfosByHandle(handles[i], &m)) << at;
    EXPECT_EQ(static_cast<int>(handles[i]), w.iUniqueId) << at;
    EXPECT_EQ(Text(m.InstanceId), Text(w.acInstanceId)) << at;
    EXPECT_EQ(Text(m.Description), Text(w.acDescription)) << at;
    EXPECT_EQ(Text(m.Title), Text(w.acTitle)) << at;
    EXPECT_EQ(Text(m.FriendlyName), Text(w.acFriendlyName)) << at;
    EXPECT_EQ(Cut<4>(m.PortId), Text(w.acPortId)) << at;
    EXPECT_EQ(Text(m.DriverVersion), Text(w.acDriverVersion)) << at;
    EXPECT_EQ(Text(m.DriverDate), Text(w.acDriverDate)) << at;
    EXPECT_EQ(Text(m.DriverName), Text(w.acDriverName)) << at;
    ExpectMac(w.macAddress, m.MACAddress.MAC_Address, at + " MAC");
    ExpectWwn(w.wwnn, m.WWNN, at + " WWNN");
    ExpectWwn(w.wwpn, m.WWPN, at + " WWPN");
    EXPECT_EQ(static_cast<int>(m.VLANID), w.iVLANID) << at;
    EXPECT_EQ(static_cast<int>(m.MTU), w.iMTU) << at;
    EXPECT_EQ(static_cast<int>(m.FCFSelectionMethod), w.iFCFSelectionMethod) << at;
    EXPECT_EQ(+m.DriverLoaded, w.bDriverLoaded) << at;
    EXPECT_EQ(+m.UseFIP, w.bUseFIP) << at;
    EXPECT_EQ(nullptr, w.params) << at;
    ExpectFCoEStats(w.stats, handles[i], at);
    ExpectFCoEBoot(w.bootConfig, handles[i], at);
    ExpectVNPorts(w.vnPorts, handles[i], at);
  }
}

void ExpectFunction(const Function& w, VtDM_UINT32 handle, bool nic) {
  const std::string at = Where("function", handle);
  VtDM_FUNCTION_R_INFO m;
  memset(&m, 0, sizeof m);
  m.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetFunctionInfosByHandle(handle, &m)) << at;
  EXPECT_EQ(static_cast<int>(handle), w.iUniqueId) << at;
  EXPECT_EQ(Cut<256>(m.InstanceId), Text(w.acInstanceId)) << at;
  EXPECT_EQ(Cut<256>(m.Description), Text(w.acDescription)) << at;
  EXPECT_EQ(Cut<256>(m.Title), Text(w.acTitle)) << at;
  EXPECT_EQ(Cut<64>(m.DriverVersion), Text(w.acDriverVersion)) << at;
  EXPECT_EQ(Cut<64>(m.DriverDate), Text(w.acDriverDate)) << at;
  EXPECT_EQ(Cut<64>(m.DriverName), Text(w.acDriverName)) << at;
  EXPECT_EQ(Cut<64>(m.MemoryAddress), Text(w.acMemoryAddress)) << at;
  EXPECT_EQ("", Text(w.acInitiatorName)) << at;
  EXPECT_EQ(static_cast<int>(m.BusNo), w.iBusNo) << at;
  EXPECT_EQ(static_cast<int>(m.DeviceNo), w.iDeviceNo) << at;
  EXPECT_EQ(static_cast<int>(m.FunctionNo), w.iFunctionNo) << at;
  EXPECT_EQ(static_cast<int>(m.InterruptRequest), w.iInterruptRequest) << at;
  EXPECT_EQ(static_cast<int>(m.MFMode), w.iMFMode) << at;
  EXPECT_EQ(static_cast<int>(m.MsiVersion), w.iMsiVersion) << at;
  EXPECT_EQ(static_cast<int>(m.LinkState), w.iLinkState) << at;
  EXPECT_EQ(static_cast<int>(m.DriverInterfaceVersionMajor), w.iDriverInterfaceVersionMajor) << at;
  EXPECT_EQ(static_cast<int>(m.DriverInterfaceVersionMinor), w.iDriverInterfaceVersionMinor) << at;
  EXPECT_EQ(static_cast<int>(m.DrvBuildVerNum), w.iDrvBuildVerNum) << at;
  EXPECT_EQ(static_cast<int>(m.SupportedFlags), w.iSupportedFlags) << at;
  EXPECT_EQ(static_cast<int>(m.FlowCtrl), w.iFlowCtrl) << at;
  EXPECT_EQ(static_cast<int>(m.MaxPhyPorts), w.iMaxPhyPorts) << at;
  EXPECT_EQ(+m.SupportedTestFlags, w.iSupportedTestFlags) << at;
  EXPECT_EQ(+m.SupportedTestCount, w.iSupportedTestCount) << at;
  EXPECT_EQ(+m.DriverLoaded, w.bDriverLoaded) << at;
  EXPECT_EQ(0, w.bIsResourceReadOnly) << at << ": not carried";
  EXPECT_EQ(static_cast<int>(m.ext_phy_config), w.iExtPhyConfig) << at;
  EXPECT_EQ(static_cast<int>(m.ext_phy_config2), w.iExtPhyConfig2) << at;
  EXPECT_EQ(static_cast<int>(m.phy_link_speed_mbps), w.iPhyLinkSpeedMBPS) << at;
  EXPECT_EQ(static_cast<int>(m.port_default_cfg), w.iPortDefaultConfig) << at;
  EXPECT_EQ(static_cast<int>(m.virtualization_caps), w.iVirtualizationCaps) << at;
  EXPECT_EQ(static_cast<int>(m.virtualization_props), w.iVirtualizationProps) << at;
  ExpectMac(w.iSCSIMACAddr, m.iSCSIMACAddr.MAC_Address, at + " iSCSIMACAddr");
  ExpectMac(w.FCoEMACAddr, m.FCoEMACAddr.MAC_Address, at + " FCoEMACAddr");
  const VtDM_UINT8 zero[6] = {};
  ExpectMac(w.permanentMAC, zero, at + " permanentMAC (not carried)");
  ExpectWwn(w.FCoENodeWWN, m.FCoENodeWWN, at + " FCoENodeWWN");
  ExpectWwn(w.FCoEPortWWN, m.FCoEPortWWN, at + " FCoEPortWWN");
  ExpectParams(w.params, handle, at);
  ExpectFCoE(w.fcoeFunctions, handle, at);
  ExpectIscsi(w.iscsiFunctions, handle, at);
  if (nic) {
    ExpectNics(w.nicFunctions, handle, at);
  } else {
    EXPECT_EQ(nullptr, w.nicFunctions) << at << ": NIC devices were not asked for";
  }
}

void ExpectPort(const PortInfo& w, VtDM_UINT32 handle, bool nic) {
  const std::string at = Where("port", handle);
  VtDM_PORTINFO m;
  memset(&m, 0, sizeof m);
  m.Version = 2;
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortInfosByHandle(handle, &m)) << at;
  EXPECT_EQ(static_cast<int>(handle), w.iUniqueId) << at;
  EXPECT_EQ(Cut<256>(m.Description), Text(w.acDescription)) << at;
  EXPECT_EQ(Cut<256>(m.Title), Text(w.acTitle)) << at;
  EXPECT_EQ(static_cast<int>(m.BusNumber), w.iBusNumber) << at;
  EXPECT_EQ(static_cast<int>(m.DeviceNumber), w.iDeviceNumber) << at;
  EXPECT_EQ(static_cast<int>(m.DuplexSetting), w.iDuplexSetting) << at;
  EXPECT_EQ(static_cast<int>(m.LinkSpeed), w.iLinkSpeed) << at;
  EXPECT_EQ(static_cast<int>(m.LinkState), w.iLinkState) << at;
  EXPECT_EQ(static_cast<int>(m.PhysicalMediaType), w.iPhysicalMediaType) << at;
  EXPECT_EQ(static_cast<int>(m.HWCfgPhyMediaType), w.iHWCfgPhyMediaType) << at;
  EXPECT_EQ(static_cast<int>(m.PortNumber), w.iPortNumber) << at;
  EXPECT_EQ(static_cast<int>(m.Revision), w.iRevision) << at;
  EXPECT_EQ(static_cast<int>(m.LineSpeed), w.iLineSpeed) << at;
  EXPECT_EQ(static_cast<int>(m.UINumber), w.iUINumber) << at;
  EXPECT_EQ(static_cast<int>(m.IRQ), w.iIRQ) << at;
  EXPECT_EQ(static_cast<int>(m.FunctionsPerPort), w.iNoOfFunctions) << at;
  EXPECT_EQ(static_cast<int>(m.iReserved0), w.iReserved[0]) << at;
  EXPECT_EQ(static_cast<int>(m.iReserved1), w.iReserved[1]) << at;
  EXPECT_EQ(static_cast<int>(m.iReserved2), w.iReserved[2]) << at;
  EXPECT_EQ(static_cast<int>(m.sys_lockdown_capability + m.sys_lockdown_state * 256 +
                             m.port_shut_down_mode * 65536),
            w.iReserved[3])
      << at;
  EXPECT_EQ(static_cast<int>(m.port_speed_caps & 0xFFFFFFFFu), w.iReserved[4]) << at;
  EXPECT_EQ(0, w.iReserved[5]) << at;
  VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO t;
  memset(&t, 0, sizeof t);
  t.Version = 1;
  const VtDM_Status ts = VtDM_GetPhyPortTransceiverInfo(handle, &t);
  EXPECT_EQ(static_cast<int>(ts), w.transceiverInfo.iStatus) << at;
  if (ts == VtDM_eOk) {
    EXPECT_EQ(Cut<64>(t.TransceiverVendor), Text(w.transceiverInfo.vendor)) << at;
    EXPECT_EQ(Cut<64>(t.TransceiverModelNum), Text(w.transceiverInfo.model)) << at;
    EXPECT_EQ(Cut<64>(t.TransceiverSerialNum), Text(w.transceiverInfo.serialNumber)) << at;
    EXPECT_EQ(Cut<64>(t.TransceiverRevision), Text(w.transceiverInfo.revision)) << at;
    EXPECT_EQ(Cut<64>(t.TransceiverMfgDate), Text(w.transceiverInfo.mfgDate)) << at;
  }
  ExpectDcbx(w.dcbxInfo, handle, at);
  ExpectLldp(w.lldpInfo, handle, at);
  auto functions = Kids(VtDM_GetFunctionHandles, handle);
  auto chain = Chain(w.functions);
  ASSERT_EQ(functions.size(), chain.size()) << at;
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(at);
    ExpectFunction(*chain[i], functions[i], nic);
  }
}

void ExpectAdapter(const AdapterEntry& w, VtDM_UINT32 handle, bool nic) {
  const std::string at = Where("adapter", handle);
  VtDM_AdapterEntry m;
  memset(&m, 0, sizeof m);
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyAdapterInfoByHandle(handle, &m)) << at;
  EXPECT_EQ(static_cast<int>(handle), w.iUniqueId) << at;
  EXPECT_EQ(Cut<256>(m.Description), Text(w.acDescription)) << at;
  EXPECT_EQ(Cut<256>(m.Title), Text(w.acTitle)) << at;
  EXPECT_EQ(Cut<256>(m.Manufacturer), Text(w.acManufacturer)) << at;
  EXPECT_EQ(Cut<16>(m.ASICVersion), Text(w.acASICVersion)) << at;
  EXPECT_EQ("", Text(w.acSerialnumber)) << at << ": not carried";
  EXPECT_EQ(static_cast<int>(m.VendorID), w.iVendorID) << at;
  EXPECT_EQ(static_cast<int>(m.DeviceID), w.iDeviceID) << at;
  EXPECT_EQ(static_cast<int>(m.SubsystemVendorID), w.iSubsystemVendorID) << at;
  EXPECT_EQ(static_cast<int>(m.SubsystemID), w.iSubsystemID) << at;
  EXPECT_EQ(static_cast<int>(m.SlotNumber), w.iSlotNumber) << at;
  EXPECT_EQ(static_cast<int>(m.BusType), w.iBusType) << at;
  EXPECT_EQ(static_cast<int>(m.BusMode), w.iBusMode) << at;
  EXPECT_EQ(static_cast<int>(m.PCIESpeed), w.iPCIESpeed) << at;
  EXPECT_EQ(static_cast<int>(m.BusSpeed), w.iBusSpeed) << at;
  EXPECT_EQ(static_cast<int>(m.BusWidth), w.iBusWidth) << at;
  EXPECT_EQ(static_cast<int>(m.AdapterType), w.iType) << at;
  EXPECT_EQ(static_cast<int>(m.ChipRevID), w.iChipRevID) << at;
  EXPECT_EQ(static_cast<int>(m.InternalRamSize), w.iInternalRAMSize) << at;
  EXPECT_EQ(static_cast<int>(m.BarSize), w.iBARSize) << at;
  EXPECT_EQ(static_cast<int>(m.MemBaseLow2), w.iMemBaseLow2) << at;
  EXPECT_EQ(static_cast<int>(m.MemBaseHigh2), w.iMemBaseHigh2) << at;
  EXPECT_EQ(static_cast<int>(m.RBXVendorFlags), w.iRBXVendorFlags) << at;
  EXPECT_EQ(static_cast<int>(m.iSCSIBootFlags), w.iISCSIBootFlags) << at;
  EXPECT_EQ(static_cast<int>(m.NVRAMSize), w.iNVRAMSize) << at;
  EXPECT_EQ(static_cast<int>(m.Flags), w.iReserved[0]) << at;
  EXPECT_EQ(static_cast<int>(m.MaxSpeed), w.iReserved[1]) << at;
  EXPECT_EQ(static_cast<int>(m.LinkSetting), w.iReserved[2]) << at;
  EXPECT_EQ(static_cast<int>(m.OEMMode), w.iReserved[3]) << at;
  const VtDM_UINT8* irq = reinterpret_cast<const VtDM_UINT8*>(&m.InterruptInfo.Charactristic);
  EXPECT_EQ(static_cast<int>(m.InterruptInfo.IntType), w.interruptInfo.iIntType) << at;
  EXPECT_EQ(irq[0], w.interruptInfo.iIntPin) << at;
  EXPECT_EQ(irq[0], w.interruptInfo.iMsiVersion) << at;
  EXPECT_EQ(irq[1], w.interruptInfo.iIntLine) << at;
  EXPECT_EQ(static_cast<int>(m.InterruptInfo.Charactristic.Msi.NumOfEnabledMsgs),
            w.interruptInfo.iNumOfEnabledMsgs)
      << at;
  EXPECT_EQ(static_cast<int>(m.InterruptInfo.Charactristic.Msi.NumOfCapableMsgs),
            w.interruptInfo.iNumOfCapableMsgs)
      << at;

  auto vpd = CountedRecords<VtDM_VPD_INFO>(
      [handle](VtDM_UINT32* n, VtDM_VPD_INFO** l) { return VtDM_GetVPDInfo(handle, n, l); }, 0);
  auto vpdChain = Chain(w.vpdInfo);
  ASSERT_EQ(vpd.size(), vpdChain.size()) << at;
  for (size_t i = 0; i < vpd.size(); ++i) {
    EXPECT_EQ(Cut<64>(vpd[i].VPDTag), Text(vpdChain[i]->tag)) << at;
    EXPECT_EQ(Cut<64>(vpd[i].VPDValue), Text(vpdChain[i]->value)) << at;
  }
  auto fw = CountedRecords<VtDM_FIRMWARE_INFO>(
      [handle](VtDM_UINT32* n, VtDM_FIRMWARE_INFO** l) { return VtDM_GetFirmwareInfo(handle, n, l); }, 0);
  auto fwChain = Chain(w.firmwareInfo);
  ASSERT_EQ(fw.size(), fwChain.size()) << at;
  for (size_t i = 0; i < fw.size(); ++i) {
    EXPECT_EQ(Cut<64>(fw[i].FirmwareVersion), Text(fwChain[i]->acFirmwareVersion)) << at;
    EXPECT_EQ(static_cast<int>(fw[i].FirmwareType), fwChain[i]->iFirmwareType) << at;
  }

  auto ports = Kids(VtDM_GetPhyPortHandles, handle);
  auto chain = Chain(w.portInfo);
  ASSERT_EQ(ports.size(), chain.size()) << at;
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(at);
    ExpectPort(*chain[i], ports[i], nic);
  }
}

void ExpectAdapterTree(const GetAdaptersResponse& response, bool nic) {
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  // The adapters sent: those whose first port has a function.
  std::vector<VtDM_UINT32> sent;
  for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle)) {
    auto ports = Kids(VtDM_GetPhyPortHandles, a);
    if (!ports.empty() && !Kids(VtDM_GetFunctionHandles, ports[0]).empty()) sent.push_back(a);
  }
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(0, response.status.iStatus);
  auto chain = Chain(response.adapters);
  ASSERT_EQ(sent.size(), chain.size());
  for (size_t i = 0; i < chain.size(); ++i) ExpectAdapter(*chain[i], sent[i], nic);
}

}  // namespace vtlx_test
