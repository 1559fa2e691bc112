// One converter per record, two ends of the wire: what the agent's side and
// the client's side do differently with the same record (the field lists
// name the rows: VtDMIscsiBootFields.h, VtDMFCoEFields.h, VtDMDcbxFields.h,
// VtDMPortConfigFields.h, VtDMPartitionFields.h, VtDMIscsiGenCfgFields.h,
// VtDMParamFields.h), with what both do alike beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AdapterWire.h"
#include "FCoEWire.h"
#include "IscsiBootWire.h"
#include "IscsiGenCfgWire.h"
#include "ParamWire.h"
#include "PartitionWire.h"
#include "PortWire.h"

namespace {

// The two ends as the agent and the client pass them.
constexpr vtwire::Side kAgentEnd{vtwire::TextRule::kAgent, false, false, true};
constexpr vtwire::Side kClientEnd{vtwire::TextRule::kClient, true, true, false};

// The address hooks record which fields they were handed.
std::string g_addressesSeen;
void SeeAddressOut(IPAddress& out, const VtDM_IPADDR& in, const char* what) {
  g_addressesSeen += what;
  g_addressesSeen += ' ';
  out.iReserved = static_cast<int>(in.addr_ipv4);
}
void SeeAddressIn(VtDM_IPADDR& out, const IPAddress& in, short type, const char* what) {
  g_addressesSeen += what;
  g_addressesSeen += '=';
  g_addressesSeen += std::to_string(type);
  g_addressesSeen += ' ';
  out.addr_ipv4 = static_cast<VtDM_UINT32>(in.iReserved);
}

// A boot configuration whose every carried field has its own value; the
// initiator name fills its 256 bytes without a terminator.
VtDM_ISCSI_BOOT_CFG_INFO BootFixture() {
  VtDM_ISCSI_BOOT_CFG_INFO r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  strcpy(r.BootSourceInfo[0].Name, "iqn.2026-01.example:disk0");
  strcpy(r.BootSourceInfo[0].ChapSecret, "target0-secret");
  r.BootSourceInfo[1].TCPPort = 3261;
  r.BootSourceInfo[1].LUN = 7;
  r.BootSourceInfo[1].Enabled = 1;
  const VtDM_UINT8 mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0xF5};
  memcpy(r.MPIOInfo.MACAddress.MAC_Address, mac, 6);
  memset(r.InitiatorName, 'n', sizeof r.InitiatorName);
  strcpy(r.ChapID, "chap-user");
  strcpy(r.ChapSecret, "chap-secret");
  r.IPAddress.sin_family = 23;
  r.IPAddress.addr_ipv4 = 0x0A000001;
  r.IPSubnetMask.addr_ipv4 = 0x00FFFFFF;
  r.IPGateway.addr_ipv4 = 0xFE00000A;
  r.Reserved[0] = 0x55;
  r.DHCPRequestTimeout = 301;
  r.TargetLoginTimeout = 302;
  r.VLANID = 303;
  r.IPMode = 2;
  r.BootToIscsiTarget = 4;
  r.LinkUpDelay = 9;
  r.LUNBusyRetryCount = 8;
  return r;
}

TEST(WireSides, TheBootConfigurationGoesOutWithTheSecretsAndTextsEachEndGives) {
  const VtDM_ISCSI_BOOT_CFG_INFO r = BootFixture();
  IscsiBootCfg agent;
  IscsiBootCfg client;
  g_addressesSeen.clear();
  vtwire::IscsiBootCfgToWire(agent, r, kAgentEnd, SeeAddressOut);
  EXPECT_EQ("IPAddress IPSubnetMask IPGateway ", g_addressesSeen);
  vtwire::IscsiBootCfgToWire(client, r, kClientEnd, SeeAddressOut);

  // Alike: names, numbers, the first word, the MAC, the first address's type.
  for (const IscsiBootCfg* w : {&agent, &client}) {
    EXPECT_STREQ("iqn.2026-01.example:disk0", w->bootSourceInfo[0].acName);
    EXPECT_EQ(3261, w->bootSourceInfo[1].iTCPPort);
    EXPECT_EQ(7, w->bootSourceInfo[1].iLUN);
    EXPECT_TRUE(w->bootSourceInfo[1].bEnabled);
    EXPECT_STREQ("chap-user", w->acChapID);
    EXPECT_EQ(0xF5, w->mpioMACAddress.acbytes[5]);
    EXPECT_EQ(0x11, w->mpioMACAddress.acbytes[1]);
    EXPECT_EQ(1, w->ipAddress.wType);
    EXPECT_EQ(0, w->ipSubnetMask.wType);
    EXPECT_EQ(0x0A000001, w->ipAddress.iReserved);
    EXPECT_EQ(0xFE00000A, static_cast<unsigned>(w->ipGateway.iReserved));
    EXPECT_EQ(0x55, w->iReserved);
    EXPECT_EQ(301, w->iLinkUpDelay);
    EXPECT_EQ(302, w->iLUNBusyRetryCount);
    EXPECT_EQ(303, w->iReserved1);
    EXPECT_EQ(2, w->iIPMode);
    EXPECT_EQ(4, w->iBootToIscsiTarget);
  }
  // The agent answers the secrets blank; the client sends them.
  EXPECT_STREQ("", agent.acChapSecret);
  EXPECT_STREQ("", agent.bootSourceInfo[0].acChapSecret);
  EXPECT_STREQ("chap-secret", client.acChapSecret);
  EXPECT_STREQ("target0-secret", client.bootSourceInfo[0].acChapSecret);
  // A text as wide as its field: all of it from the agent, one byte less and
  // a terminator from the client.
  EXPECT_EQ(std::string(256, 'n'), std::string(agent.acInitiatorName, 256));
  EXPECT_EQ(std::string(255, 'n'), std::string(client.acInitiatorName));
}

TEST(WireSides, TheBootConfigurationComesInAlikeByTheFirstAddressType) {
  IscsiBootCfg w;
  memset(&w, 0, sizeof w);
  strcpy(w.acChapSecret, "written-secret");
  strcpy(w.bootSourceInfo[1].acAddress, "192.0.2.7");
  w.ipAddress.wType = 1;
  w.ipGateway.iReserved = 0x0102;
  w.iLinkUpDelay = 0x1234;
  w.iLUNBusyRetryCount = 0x0567;
  w.iReserved = 66;
  w.mpioMACAddress.acbytes[0] = 0x1AB;
  w.bMPIOUseIndependentTargetName = 1;
  for (const vtwire::Side* side : {&kAgentEnd, &kClientEnd}) {
    VtDM_ISCSI_BOOT_CFG_INFO r;
    memset(&r, 0x77, sizeof r);
    g_addressesSeen.clear();
    vtwire::IscsiBootCfgFromWire(r, w, *side, SeeAddressIn);
    EXPECT_EQ("IPAddress=1 IPSubnetMask=1 IPGateway=1 ", g_addressesSeen);
    EXPECT_EQ(1u, r.Version);
    EXPECT_STREQ("written-secret", r.ChapSecret);
    EXPECT_STREQ("192.0.2.7", r.BootSourceInfo[1].Address);
    EXPECT_EQ(0x0102u, r.IPGateway.addr_ipv4);
    EXPECT_EQ(0x1234, r.DHCPRequestTimeout);  // W: the low 16 bits
    EXPECT_EQ(0x34, r.LinkUpDelay);           // W_SET: the low 8 bits of the same word
    EXPECT_EQ(0x67, r.LUNBusyRetryCount);
    EXPECT_EQ(66u, r.Reserved[0]);
    EXPECT_EQ(0xAB, r.MPIOInfo.MACAddress.MAC_Address[0]);
    EXPECT_EQ(1, r.MPIOInfo.UseIndependentTargetName);
    EXPECT_EQ(0u, r.Reserved1[0]);  // NO_W: cleared
    EXPECT_EQ(0, r.Padding[0]);
  }
}

TEST(WireSides, RowsTheAgentLeavesToItsCallerTravelOnlyFromTheClient) {
  // FCoE: the handle (W_ID) and the boot configuration's secrets.
  VtDM_FCOE_R_INFO info;
  memset(&info, 0, sizeof info);
  info.Handle = 0x4242;
  info.MTU = 9000;
  FCoEFunction agentInfo, clientInfo;
  memset(&agentInfo, 0, sizeof agentInfo);
  memset(&clientInfo, 0, sizeof clientInfo);
  vtwire::FCoEInfoToWire(agentInfo, info, kAgentEnd);
  vtwire::FCoEInfoToWire(clientInfo, info, kClientEnd);
  EXPECT_EQ(9000, agentInfo.iMTU);
  EXPECT_EQ(9000, clientInfo.iMTU);
  EXPECT_EQ(0, agentInfo.iUniqueId);
  EXPECT_EQ(0x4242, clientInfo.iUniqueId);

  VtDM_FCOE_BOOT_CFG_INFO boot;
  memset(&boot, 0, sizeof boot);
  strcpy(boot.ChapSecret, "fc-secret");
  strcpy(boot.ReversedChapSecret, "fc-reverse");
  strcpy(boot.ChapID, "fc-user");
  boot.BootSourceInfo[7].LUN = 12;
  FCoEBootConfigInfo agentBoot, clientBoot;
  memset(&agentBoot, 0, sizeof agentBoot);
  memset(&clientBoot, 0, sizeof clientBoot);
  vtwire::FCoEBootCfgToWire(agentBoot, boot, kAgentEnd);
  vtwire::FCoEBootCfgToWire(clientBoot, boot, kClientEnd);
  EXPECT_STREQ("fc-user", agentBoot.acChapID);
  EXPECT_STREQ("", agentBoot.acChapSecret);
  EXPECT_STREQ("", agentBoot.acReversedChapSecret);
  EXPECT_STREQ("fc-secret", clientBoot.acChapSecret);
  EXPECT_STREQ("fc-reverse", clientBoot.acReversedChapSecret);
  EXPECT_EQ(12, agentBoot.bootSourceInfo[7].iLUN);
  EXPECT_EQ(12, clientBoot.bootSourceInfo[7].iLUN);

  // Advanced parameters: the text's longest length (W_SET).
  VtDM_ADVANCED_PARAM_INFO param;
  memset(&param, 0, sizeof param);
  param.StrMaxLength = 31;
  param.IntMax = 99;
  FunctionParameter agentParam, clientParam;
  memset(&agentParam, 0, sizeof agentParam);
  memset(&clientParam, 0, sizeof clientParam);
  vtwire::AdvParamToWire(agentParam, param, kAgentEnd);
  vtwire::AdvParamToWire(clientParam, param, kClientEnd);
  EXPECT_EQ(0, agentParam.iStrMaxLength);
  EXPECT_EQ(31, clientParam.iStrMaxLength);
  EXPECT_EQ(99, agentParam.iMax);
  EXPECT_EQ(99, clientParam.iMax);

  // DCBX: the peer's application table (W_CLIENT) and, on a write, the
  // operational state the object model never takes (O_GET).
  VtDM_PHYSICAL_PORT_DCBX_INFO dcbx;
  memset(&dcbx, 0, sizeof dcbx);
  dcbx.RemotePriorityAppTable[15].AppId = 0x8906;
  dcbx.LocalPriorityAppTable[15].AppId = 0x0CBC;
  PhysicalPortDCBXInfo agentDcbx, clientDcbx;
  memset(&agentDcbx, 0, sizeof agentDcbx);
  memset(&clientDcbx, 0, sizeof clientDcbx);
  vtwire::DcbxInfoToWire(agentDcbx, dcbx, kAgentEnd);
  vtwire::DcbxInfoToWire(clientDcbx, dcbx, kClientEnd);
  EXPECT_EQ(0, agentDcbx.RemotePriorityAppTable[15].iAppId);
  EXPECT_EQ(0x8906, clientDcbx.RemotePriorityAppTable[15].iAppId);
  EXPECT_EQ(0x0CBC, agentDcbx.LocalPriorityAppTable[15].iAppId);

  PhysicalPortDCBXCfg request;
  memset(&request, 0, sizeof request);
  request.iDCBCurrentOperStateBitmap = 0x3C;
  request.iAdminPfcBitmap = 0x81;
  request.bDcbEnable = 1;
  VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS agentCfg, clientCfg;
  memset(&agentCfg, 0, sizeof agentCfg);
  memset(&clientCfg, 0, sizeof clientCfg);
  vtwire::DcbxCfgFromWire(agentCfg, request, kAgentEnd);
  vtwire::DcbxCfgFromWire(clientCfg, request, kClientEnd);
  EXPECT_EQ(0u, agentCfg.DCBCurrentOperStateBitmap);
  EXPECT_EQ(0x3Cu, clientCfg.DCBCurrentOperStateBitmap);
  EXPECT_EQ(0x81u, agentCfg.AdminPfcBitmap);
  EXPECT_EQ(1, agentCfg.DcbEnable);
}

TEST(WireSides, AnAdapterEntryGoesOutWithTheInterruptDataFromTheAgentAndTheHandleFromTheClient) {
  VtDM_AdapterEntry r;
  memset(&r, 0, sizeof r);
  strcpy(r.Description, "Converged adapter");
  strcpy(r.Serialnumber, "SN-4711");
  r.Handle = 0x2001;
  r.DeviceID = 0x16A1;
  r.MaxSpeed = 25000;  // the second reserved word
  r.InterruptInfo.IntType = 1;
  r.InterruptInfo.Charactristic.Msi.MsiVersion = 3;
  r.InterruptInfo.Charactristic.Msi.NumOfEnabledMsgs = 17;
  r.BackupMACAddress.MAC_Address[5] = 0x9C;
  AdapterEntry agent, client;
  memset(&agent, 0, sizeof agent);
  memset(&client, 0x5A, sizeof client);
  vtwire::AdapterEntryToWire(agent, r, kAgentEnd);
  vtwire::AdapterEntryToWire(client, r, kClientEnd);
  for (const AdapterEntry* w : {&agent, &client}) {
    EXPECT_STREQ("Converged adapter", w->acDescription);
    EXPECT_EQ(0x16A1, w->iDeviceID);
    EXPECT_EQ(25000, w->iReserved[1]);
  }
  // The agent: every view's field of the interrupt data, no serial number,
  // no backup MAC address, no handle (its caller sends the one asked for).
  EXPECT_EQ(1, agent.interruptInfo.iIntType);
  EXPECT_EQ(3, agent.interruptInfo.iIntPin);
  EXPECT_EQ(3, agent.interruptInfo.iMsiVersion);
  EXPECT_EQ(17, agent.interruptInfo.iNumOfEnabledMsgs);
  EXPECT_STREQ("", agent.acSerialnumber);
  EXPECT_EQ(0, agent.BackupMACAddress.acbytes[5]);
  EXPECT_EQ(0, agent.iUniqueId);
  // The client: the interrupt data cleared, the rest carried.
  EXPECT_EQ(0, client.interruptInfo.iIntType);
  EXPECT_EQ(0, client.interruptInfo.iNumOfEnabledMsgs);
  EXPECT_STREQ("SN-4711", client.acSerialnumber);
  EXPECT_EQ(0x9C, client.BackupMACAddress.acbytes[5]);
  EXPECT_EQ(0x2001, client.iUniqueId);

  // Toward the record the interrupt data by the view its type names.
  VtDM_AdapterEntry back;
  memset(&back, 0, sizeof back);
  vtwire::AdapterEntryFromWire(back, agent, kClientEnd);
  EXPECT_EQ(3, back.InterruptInfo.Charactristic.Msi.MsiVersion);
  EXPECT_EQ(17u, back.InterruptInfo.Charactristic.Msi.NumOfEnabledMsgs);
  EXPECT_EQ(0x16A1u, back.DeviceID);
}

TEST(WireSides, AFunctionRecordTakesItsAddressesFromTheFirstChildAndItsTextsWithoutFillBytes) {
  VtDM_FUNCTION_R_INFO r;
  memset(&r, 0, sizeof r);
  r.PermanentMacAddress.MAC_Address[0] = 0x0E;
  r.iSCSIMACAddr.MAC_Address[1] = 0x1E;
  r.IsResourceReadOnly = 1;
  r.Handle = 0x3003;
  r.BusNo = 0x41;
  Function agent, client;
  memset(&agent, 0, sizeof agent);
  memset(&client, 0, sizeof client);
  vtwire::FunctionInfoToWire(agent, r, kAgentEnd);
  vtwire::FunctionInfoToWire(client, r, kClientEnd);
  EXPECT_EQ(0x41, agent.iBusNo);
  EXPECT_EQ(0x1E, agent.iSCSIMACAddr.acbytes[1]);
  EXPECT_EQ(0, agent.permanentMAC.acbytes[0]);  // W_CHILD_CLIENT
  EXPECT_FALSE(agent.bIsResourceReadOnly);      // W_CLIENT
  EXPECT_EQ(0, agent.iUniqueId);                // W_ID
  EXPECT_EQ(0x0E, client.permanentMAC.acbytes[0]);
  EXPECT_TRUE(client.bIsResourceReadOnly);
  EXPECT_EQ(0x3003, client.iUniqueId);

  Function w;
  memset(&w, 0, sizeof w);
  memcpy(w.acMemoryAddress, "0xF7\xCC\xCC" "00", 9);
  w.iSCSIMACAddr.acbytes[2] = 0x22;
  IscsiFunction child;
  memset(&child, 0, sizeof child);
  child.mac.acbytes[2] = 0x33;
  VtDM_FUNCTION_R_INFO direct, chained;
  memset(&direct, 0, sizeof direct);
  memset(&chained, 0, sizeof chained);
  vtwire::FunctionInfoFromWire(direct, w, kClientEnd);
  w.iscsiFunctions = &child;
  vtwire::FunctionInfoFromWire(chained, w, kClientEnd);
  EXPECT_STREQ("0xF7", direct.MemoryAddress);
  EXPECT_EQ(0x22, direct.iSCSIMACAddr.MAC_Address[2]);
  EXPECT_EQ(0x33, chained.iSCSIMACAddr.MAC_Address[2]);
}

TEST(WireSides, RowsOnlyTheAgentConvertsAreLeftAloneByTheClient) {
  // Zr4 port entry: the LLDP MAC's low 32 bits are answered (W_LOW32).
  VtDM_K8YXX_PART_PORT_CFG zr4;
  memset(&zr4, 0, sizeof zr4);
  zr4.lldp_mac = 0x0000A1B2C3D4E5F6ull;
  zr4.flow_control = 3;
  NicPartPortConfig agentPort, clientPort;
  memset(&agentPort, 0, sizeof agentPort);
  memset(&clientPort, 0, sizeof clientPort);
  vtwire::PartitionEntryToWire(agentPort, zr4, kAgentEnd);
  vtwire::PartitionEntryToWire(clientPort, zr4, kClientEnd);
  EXPECT_EQ(static_cast<int>(0xC3D4E5F6u), agentPort.iReserved1);
  EXPECT_EQ(0, clientPort.iReserved1);
  EXPECT_EQ(3, agentPort.iFlowControl);
  EXPECT_EQ(3, clientPort.iFlowControl);

  // First generation port entry: a request's number into the first byte
  // (W_FIRST).
  NicPartPortConfig request;
  memset(&request, 0, sizeof request);
  request.iReserved = 0x1FE;
  request.iFlowControl = 2;
  VtDM_PART_PORT_CFG agentEntry, clientEntry;
  memset(&agentEntry, 0, sizeof agentEntry);
  memset(&clientEntry, 0, sizeof clientEntry);
  vtwire::PartitionEntryFromWire(agentEntry, request, kAgentEnd);
  vtwire::PartitionEntryFromWire(clientEntry, request, kClientEnd);
  EXPECT_EQ(0xFE, agentEntry.reserved1[0]);
  EXPECT_EQ(0, clientEntry.reserved1[0]);
  EXPECT_EQ(2, agentEntry.flow_control);
  EXPECT_EQ(2, clientEntry.flow_control);
}

TEST(WireSides, AnIfaceFileWriteLeavesTheGatewayOutOnlyWhereItsBorderSaysSo) {
  IfaceFileInfo w;
  memset(&w, 0, sizeof w);
  w.isIPv4 = 1;
  strcpy(w.acIPv4Address, "198.51.100.4");
  strcpy(w.acIPv4DefaultGateway, "198.51.100.1");
  strcpy(w.acKey, "iface.eth4");
  w.iModifiedState = 9;  // no state the enumeration holds: 0
  w.iMTU = 1500;
  VtDM_IFACE_FILE_INFO general, write;
  memset(&general, 0, sizeof general);
  memset(&write, 0, sizeof write);
  vtwire::IscsiIfaceFromWire(general, w, kAgentEnd);
  vtwire::IscsiIfaceFromWire(write, w, kAgentEnd, vtwire::IfaceBorder::kIfaceWrite);
  EXPECT_STREQ("198.51.100.1", general.IPv4DefaultGateway);
  EXPECT_STREQ("", write.IPv4DefaultGateway);
  for (const VtDM_IFACE_FILE_INFO* r : {&general, &write}) {
    EXPECT_STREQ("198.51.100.4", r->IPv4Address);
    EXPECT_STREQ("iface.eth4", r->Key);
    EXPECT_EQ(0, static_cast<int>(r->ModifiedState));
    EXPECT_EQ(1500u, r->MTU);
  }
}

}  // namespace
