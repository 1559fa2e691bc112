// The Windows stand-in agent: program 252525 version 1 on TCP, registered
// with the portmapper, answering from the hand-written Windows host of
// WinHostFixture.h. It serves the host and system records, the adapter tree
// with its NIC devices, their counters, addresses and link status, the
// binding query, the team, virtual-NIC and team-configuration procedures and
// the network test of a NIC device or virtual NIC; every other procedure
// answers PROC_UNAVAIL. With "--host resource" its adapters are those of
// WinResourceFixture.h instead, whose functions carry a resource
// configuration that SETRESOURCECONFIGPARAMS changes and their maker
// counters; "--host iscsi" adds that fixture's iSCSI device, "--host
// iscsi-dhcp" its two iSCSI devices with their general configurations. Built from the
// project's wire library (codecs, procedure table, dispatch skeleton), for
// tests only.
//
//   win_agent_standin [--password TEXT] [--host resource|iscsi|iscsi-dhcp]
// TEXT: the password field a change must carry (as the command line
// utility sends it); without it changes are not checked. Ends on SIGTERM or
// SIGINT, unregistering first.
#include "WinHostFixture.h"
#include "WinResourceFixture.h"
#include "WireDispatch.h"
#include "WireProcedures.h"
#include "vtlxremote.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fx = win_fixture;
namespace rfx = win_resource_fixture;

std::string g_password;
bool g_checkPassword = false;
// The resource host's adapters in place of the team host's, and with an
// iSCSI device on the first.
bool g_resourceHost = false;
bool g_iscsiDevice = false;
// An iSCSI device on each function, with general configurations.
bool g_iscsiPeers = false;
// The resource configuration each function of the resource host holds.
ResourceConfigParams g_resources[2];
// The configuration text the host holds (COMMITTEAMCONFIG replaces it).
std::string g_configText = fx::kTeamConfigText;

// A fresh zero-filled reply; the dispatch releases it with its tree.
template <class R>
R** Fresh() {
  static R* slot;
  slot = static_cast<R*>(calloc(1, sizeof(R)));
  return &slot;
}

template <class T>
T* Node() {
  return static_cast<T*>(calloc(1, sizeof(T)));
}

template <size_t N>
void Put(char (&field)[N], const char* text) {
  snprintf(field, N, "%s", text);
}

void PutMac(MACAddress* mac, const uint8_t (&bytes)[6]) {
  for (int i = 0; i < 6; ++i) mac->acbytes[i] = bytes[i];
}

// An address as the agent sends a team's: IPv4 text with type 2, IPv6 text
// with type 23.
void PutAddress(IPAddress* address, const char* text) {
  if (strchr(text, ':') != nullptr) {
    Put(address->acIPv6Str, text);
    address->wType = 23;
  } else {
    Put(address->acIPAddress, text);
    address->wType = 2;
  }
}

void PutCounter(char (&field)[8], uint64_t value) { memcpy(field, &value, sizeof field); }

const fx::Nic* NicOf(int32_t handle) {
  for (const fx::Nic& n : fx::kNics)
    if (n.handle == handle) return &n;
  return nullptr;
}

const fx::VirNic* VirNicOf(int32_t handle) {
  for (const fx::VirNic& v : fx::kVirNics)
    if (v.handle == handle) return &v;
  return nullptr;
}

bool PasswordPasses(const Security& security) {
  if (!g_checkPassword) return true;
  char given[sizeof security.acPassword + 1] = {};
  memcpy(given, security.acPassword, sizeof security.acPassword);
  return g_password == given;
}

// ---- The host --------------------------------------------------------------------

PGetHostInfoResponse* HostInfoHandler(void*, svc_req*) {
  PGetHostInfoResponse* r = Fresh<GetHostInfoResponse>();
  GetHostInfoResponse& h = **r;
  h.bNIC = 1;
  Put(h.hostInfo.acName, fx::kHostName);
  Put(h.hostInfo.acType, fx::kHostType);
  Put(h.hostInfo.acAgentVer, fx::kAgentVersion);
  h.hostInfo.iUniqueId = fx::kHostId;
  return r;
}

PGetSystemInfoResponse* SystemInfoHandler(void*, svc_req*) {
  PGetSystemInfoResponse* r = Fresh<GetSystemInfoResponse>();
  GetSystemInfoResponse& s = **r;
  s.IsAdmin = 1;
  s.OperatingSystem = fx::kOperatingSystem;
  s.Win.MajorVersion = fx::kWinMajor;
  s.Win.MinorVersion = fx::kWinMinor;
  s.Win.BuildNumber = fx::kWinBuild;
  s.Win.ProductType = fx::kWinProductType;
  return r;
}

// The team the NIC devices belong to: the first "name:" line of the held
// configuration text (the description's team until a commit replaces it).
std::string HeldTeamName() {
  size_t at = g_configText.compare(0, 5, "name:") == 0 ? 0 : g_configText.find("\nname:");
  if (at == std::string::npos) return std::string();
  if (at != 0) ++at;
  const size_t begin = g_configText.find_first_not_of(" \t", at + 5);
  if (begin == std::string::npos) return std::string();
  const size_t end = g_configText.find_first_of(" \t\r\n", begin);
  return g_configText.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

NicFunction* NicRecord(const fx::Nic& n) {
  NicFunction* f = Node<NicFunction>();
  f->iUniqueId = n.handle;
  Put(f->acTitle, n.title);
  Put(f->acDescription, n.description);
  Put(f->acDriverVersion, n.driverVersion);
  Put(f->acDriverDate, n.driverDate);
  Put(f->acTeamName, HeldTeamName().c_str());
  PutMac(&f->MacAddress, n.mac);
  PutMac(&f->PermanentMacAddr, n.mac);
  PutMac(&f->CurrentMacAddr, n.mac);
  Put(f->TerVaneIPv4.acIPAddress, n.ipv4);
  f->iMTU = n.mtu;
  f->iLinkState = n.linkState;
  f->iTeamMemberType = n.teamMemberType;
  f->iTeamMemberState = n.teamMemberState;
  f->iDuplexMode = n.duplexMode;
  f->iLineSpeedKbps = n.lineSpeedKbps;
  f->bDriverLoaded = 1;
  f->iOffloadCapabilities = n.offloadCapabilities;
  return f;
}

// ---- The resource host ------------------------------------------------------

void LoadResources() {
  for (int i = 0; i < 2; ++i) {
    const rfx::ResourceFunction& f = rfx::kFunctions[i];
    ResourceConfigParams& c = g_resources[i];
    memset(&c, 0, sizeof c);
    c.iToeReservedConnections = f.toeReserved;
    c.iToeMaxConnections = f.toeMax;
    c.iToeConnectionLimit = f.toeLimit;
    c.iIscsiReservedConnections = f.iscsiReserved;
    c.iIscsiMaxConnections = f.iscsiMax;
    c.iIscsiPendingTask = f.iscsiPendingTasks;
    c.iMemoryConsumption = f.memoryConsumption;
    c.bEnableNDIS = f.ndis;
    c.bEnableISCSI = f.iscsi;
    c.bFirstComeFirstServedDisabled = f.reserved;
    c.bConfigIscsiIpv6 = f.iscsiIpv6;
  }
}

AdapterEntry* ResourceAdapters() {
  AdapterEntry* first = nullptr;
  AdapterEntry** next = &first;
  for (int i = 0; i < 2; ++i) {
    const rfx::ResourceFunction& rf = rfx::kFunctions[i];
    AdapterEntry* a = Node<AdapterEntry>();
    a->iUniqueId = rf.adapterId;
    a->iType = rf.adapterType;
    a->iChipRevID = rf.chipRevId;
    Put(a->acTitle, rf.title);
    Put(a->acDescription, rf.title);
    PortInfo* p = Node<PortInfo>();
    p->iUniqueId = rf.portId;
    p->iNoOfFunctions = 1;
    p->iBusNumber = rf.bus;
    Function* f = Node<Function>();
    f->iUniqueId = rf.functionId;
    f->iBusNo = rf.bus;
    f->iMaxPhyPorts = rf.maxPhyPorts;
    f->bDriverLoaded = 1;
    PutMac(&f->permanentMAC, rf.mac);
    f->resCfgParams = g_resources[i];
    f->iExtPhyConfig = rf.extPhyConfig;
    f->iExtPhyConfig2 = rf.extPhyConfig2;
    if (g_iscsiPeers) {
      const rfx::IscsiPeer& peer = rfx::kIscsiPeers[i];
      IscsiFunction* iscsi = Node<IscsiFunction>();
      iscsi->iUniqueId = peer.id;
      Put(iscsi->acTitle, peer.title);
      Put(iscsi->acDescription, peer.title);
      PutMac(&iscsi->mac, peer.mac);
      iscsi->bDriverLoaded = 1;
      f->iscsiFunctions = iscsi;
    } else if (g_iscsiDevice && i == 0) {
      IscsiFunction* iscsi = Node<IscsiFunction>();
      iscsi->iUniqueId = rfx::kIscsiDeviceId;
      Put(iscsi->acTitle, rfx::kIscsiTitle);
      Put(iscsi->acDescription, rfx::kIscsiTitle);
      iscsi->bDriverLoaded = 1;
      iscsi->stats.iOffloadTCPConnections = rfx::kIscsiOffloadConnections;
      f->iscsiFunctions = iscsi;
    }
    p->functions = f;
    a->portInfo = p;
    *next = a;
    next = &a->next;
  }
  return first;
}

PStatus* SetResourceHandler(SetResourceConfigRequest* request, svc_req*) {
  PStatus* r = Fresh<Status>();
  for (int i = 0; i < 2; ++i) {
    if (!g_resourceHost || request->iHash != rfx::kFunctions[i].functionId) continue;
    if (!PasswordPasses(request->security)) {
      (*r)->iStatus = -3;
      return r;
    }
    g_resources[i] = request->cfg;
    (*r)->iStatus = rfx::kFunctions[i].changeStatus;
    return r;
  }
  (*r)->iStatus = 114;  // function not found
  return r;
}

PGetAdaptersResponse* AdaptersHandler(void*, svc_req*) {
  PGetAdaptersResponse* r = Fresh<GetAdaptersResponse>();
  if (g_resourceHost) {
    (*r)->adapters = ResourceAdapters();
    return r;
  }
  AdapterEntry* a = Node<AdapterEntry>();
  a->iUniqueId = fx::kAdapterId;
  Put(a->acTitle, fx::kAdapterTitle);
  Put(a->acDescription, fx::kAdapterTitle);
  PortInfo** nextPort = &a->portInfo;
  for (int i = 0; i < 2; ++i) {
    PortInfo* p = Node<PortInfo>();
    p->iUniqueId = fx::kPortIds[i];
    p->iPortNumber = i;
    p->iNoOfFunctions = 1;
    Function* f = Node<Function>();
    f->iUniqueId = fx::kFunctionIds[i];
    f->iFunctionNo = i;
    f->bDriverLoaded = 1;
    PutMac(&f->permanentMAC, fx::kNics[i].mac);
    f->nicFunctions = NicRecord(fx::kNics[i]);
    p->functions = f;
    *nextPort = p;
    nextPort = &p->next;
  }
  (*r)->adapters = a;
  return r;
}

// The maker counters of a resource host's function: zero, of version 2, with
// its offloaded TCP connections; and the counters of its iSCSI device.
PGetStatsResponse* VltnStatsHandler(GenericRequest* request, svc_req*) {
  PGetStatsResponse* r = Fresh<GetStatsResponse>();
  bool known = false;
  for (const rfx::ResourceFunction& f : rfx::kFunctions) known = known || request->hash == f.functionId;
  if (!g_resourceHost || !known) {
    (*r)->status.iStatus = 114;  // function not found
    return r;
  }
  (*r)->nicVltnStats.iVersion = 2;
  PutCounter((*r)->nicVltnStats.iOffloadTCPConnections, rfx::kTcpOffloadConnections);
  return r;
}

PGetStatsResponse* IscsiStatsHandler(GenericRequest* request, svc_req*) {
  PGetStatsResponse* r = Fresh<GetStatsResponse>();
  if (!g_iscsiDevice || request->hash != rfx::kIscsiDeviceId) {
    (*r)->status.iStatus = 114;
    return r;
  }
  (*r)->iSCSIStats.iOffloadTCPConnections = rfx::kIscsiOffloadConnections;
  return r;
}

const rfx::IscsiPeer* IscsiPeerOf(int32_t id) {
  if (!g_iscsiPeers) return nullptr;
  for (const rfx::IscsiPeer& p : rfx::kIscsiPeers)
    if (p.id == id) return &p;
  return nullptr;
}

// A device's general configuration as the host holds it: its MTU, VLAN and
// flags, an IPv4 entry and an IPv6 entry; the fixture's at start, the last
// one written (SETISCSIGENERALCONFIG) after.
struct HeldGeneral {
  int32_t mtu, vlan;
  bool ipv4Dhcp, ipv6Dhcp, routerAdvertisements;
  std::string ipv4, mask, gateway, ipv6, gateway6;
  int32_t prefix6;
};
std::map<int32_t, HeldGeneral> g_heldGeneral;

HeldGeneral* HeldGeneralOf(int32_t id) {
  const rfx::IscsiPeer* peer = IscsiPeerOf(id);
  if (peer == nullptr) return nullptr;
  auto it = g_heldGeneral.find(id);
  if (it == g_heldGeneral.end()) {
    const rfx::IscsiPeer& p = *peer;
    it = g_heldGeneral
             .emplace(id, HeldGeneral{p.mtu, p.vlan, p.ipv4Dhcp, p.ipv6Dhcp, p.routerAdvertisements, p.ipv4, p.mask,
                                      p.gateway, p.ipv6, p.gateway6, p.prefix6})
             .first;
  }
  return &it->second;
}

template <size_t N>
std::string HeldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

PGetIscsiGeneralConfigResponse* IscsiGeneralConfigHandler(GenericRequest* request, svc_req*) {
  PGetIscsiGeneralConfigResponse* r = Fresh<GetIscsiGeneralConfigResponse>();
  const HeldGeneral* held = HeldGeneralOf(request->hash);
  if (held == nullptr) {
    (*r)->status.iStatus = 114;
    return r;
  }
  IscsiGeneralConfig& c = (*r)->cfg;
  c.iMTU = held->mtu;
  c.iVLANID = held->vlan;
  c.bIPv4EnableDHCP = held->ipv4Dhcp;
  c.bIPv6EnableDHCP = held->ipv6Dhcp;
  c.bProcessRouterAdvertisements = held->routerAdvertisements;
  c.iCfgEntryCount = 2;
  GeneralConfigEntry* e = Node<GeneralConfigEntry>();
  e->iEntryType = 0;
  Put(e->IPv4Cfg.acIPv4Str, held->ipv4.c_str());
  Put(e->IPv4Cfg.acSubnetMask, held->mask.c_str());
  Put(e->IPv4Cfg.acDefaultGateway, held->gateway.c_str());
  e->IPv4Cfg.iEnableDHCP = held->ipv4Dhcp;
  GeneralConfigEntry* v6 = Node<GeneralConfigEntry>();
  v6->iEntryType = 1;
  Put(v6->IPv6Cfg.acAddress, held->ipv6.c_str());
  Put(v6->IPv6Cfg.acDefaultGateway, held->gateway6.c_str());
  v6->IPv6Cfg.iPrefixLength = held->prefix6;
  e->next = v6;
  c.CfgEntry = e;
  return r;
}

// A Windows host applies the general record itself: its MTU, VLAN, flags
// and the first IPv4 and IPv6 entries of the request are what later reads
// answer (the host's iface files, a Linux notion, are not kept).
PStatus* SetIscsiGeneralConfigHandler(SetIscsiGeneralConfigRequest* request, svc_req*) {
  PStatus* r = Fresh<Status>();
  HeldGeneral* held = HeldGeneralOf(request->iISCSIHash);
  if (held == nullptr) {
    (*r)->iStatus = 114;
    return r;
  }
  if (!PasswordPasses(request->security)) {
    (*r)->iStatus = -3;
    return r;
  }
  const IscsiGeneralConfig& c = request->cfg;
  held->mtu = c.iMTU;
  held->vlan = c.iVLANID;
  held->ipv4Dhcp = c.bIPv4EnableDHCP != 0;
  held->ipv6Dhcp = c.bIPv6EnableDHCP != 0;
  held->routerAdvertisements = c.bProcessRouterAdvertisements != 0;
  bool v4 = false, v6 = false;
  for (const GeneralConfigEntry* e = c.CfgEntry; e != nullptr; e = e->next) {
    if (e->iEntryType == 0 && !v4) {
      v4 = true;
      held->ipv4 = HeldText(e->IPv4Cfg.acIPv4Str);
      held->mask = HeldText(e->IPv4Cfg.acSubnetMask);
      held->gateway = HeldText(e->IPv4Cfg.acDefaultGateway);
    } else if (e->iEntryType == 1 && !v6) {
      v6 = true;
      held->ipv6 = HeldText(e->IPv6Cfg.acAddress);
      held->gateway6 = HeldText(e->IPv6Cfg.acDefaultGateway);
      held->prefix6 = e->IPv6Cfg.iPrefixLength;
    }
  }
  return r;
}

// ---- The NIC devices -----------------------------------------------------------

PGetStatsResponse* NicStatsHandler(GenericRequest* request, svc_req*) {
  PGetStatsResponse* r = Fresh<GetStatsResponse>();
  const fx::Nic* n = NicOf(request->hash);
  if (n == nullptr) {
    (*r)->status.iStatus = 115;  // NDIS device not found
    return r;
  }
  PutCounter((*r)->nicStats.iPacketsTransmitted, n->packetsTransmitted);
  PutCounter((*r)->nicStats.iPacketsReceived, n->packetsReceived);
  // A Windows agent sends a team member's counters in the FCoE block, after
  // its status word.
  uint8_t* block = reinterpret_cast<uint8_t*>(&(*r)->fcoeStats);
  for (int i = 0; i < 12; ++i) memcpy(block + 8 * (i + 1), &n->memberCounters[i], 8);
  return r;
}

PGetNDISIPAddressesResponse* NdisAddressesHandler(GenericRequest* request, svc_req*) {
  PGetNDISIPAddressesResponse* r = Fresh<GetNDISIPAddressesResponse>();
  const fx::Nic* n = NicOf(request->hash);
  if (n == nullptr) {
    (*r)->status.iStatus = 115;
    return r;
  }
  NDISIPAddresses* a = Node<NDISIPAddresses>();
  in_addr v4{};
  inet_pton(AF_INET, n->ipv4, &v4);
  a->iAddrIpv4 = static_cast<int>(v4.s_addr);
  a->wSinFamily = 2;
  (*r)->ipAddresses = a;
  (*r)->iCount = 1;
  return r;
}

// The extended link status of a NIC device or a virtual NIC: link up, its
// speed and duplex, the driver loaded, its address, MAC and MTU.
PGetLinkStatusInfoResponse* LinkStatusHandler(GenericRequest* request, svc_req*) {
  PGetLinkStatusInfoResponse* r = Fresh<GetLinkStatusInfoResponse>();
  LinkStatusInfo& l = (*r)->linkStatusInfo;
  if (const fx::Nic* n = NicOf(request->hash)) {
    l.linkStatus.iLinkStatus = n->linkState;
    l.linkStatus.iDuplexMode = n->duplexMode;
    l.linkStatus.iLinkSpeed = n->linkSpeedCode;
    l.iLineSpeedKBPS = n->lineSpeedKbps;
    l.iDriverLoaded = 1;
    l.iMTU = n->mtu;
    Put(l.ipAddress.acIPAddress, n->ipv4);
    PutMac(&l.CurrentMacAddr, n->mac);
    PutMac(&l.PermanentMacAddr, n->mac);
  } else if (const fx::VirNic* v = VirNicOf(request->hash)) {
    l.linkStatus.iLinkStatus = v->linkStatus;
    l.linkStatus.iDuplexMode = 1;
    l.linkStatus.iLinkSpeed = v->linkSpeedCode;
    l.iLineSpeedKBPS = v->lineSpeedKbps;
    l.iDriverLoaded = v->driverLoaded;
    l.iDHCPEnabled = v->dhcp;
    l.iMTU = v->mtu;
    l.iMajorVersionNumber = v->major;
    l.iMinorVersionNumber = v->minor;
    Put(l.ipAddress.acIPAddress, v->ipv4);
    if (v->ipv6[0] != '\0') {
      Put(l.ipv6.address.acIPv6Str, v->ipv6);
      l.ipv6.address.wType = 23;
    }
    PutMac(&l.CurrentMacAddr, v->mac);
    PutMac(&l.PermanentMacAddr, v->mac);
  } else {
    (*r)->status.iStatus = 115;  // NDIS device not found
  }
  return r;
}

// The general counters of a NIC device: frames sent and received.
PGetNDISGeneralStatisticsExResponse* GeneralStatsHandler(GenericRequest* request, svc_req*) {
  PGetNDISGeneralStatisticsExResponse* r = Fresh<GetNDISGeneralStatisticsExResponse>();
  const fx::Nic* n = NicOf(request->hash);
  if (n == nullptr) {
    (*r)->status.iStatus = 115;
    return r;
  }
  PutCounter((*r)->stats.xmit_ok, n->packetsTransmitted);
  PutCounter((*r)->stats.rcv_ok, n->packetsReceived);
  return r;
}

// Of the host's NIC devices and virtual NICs, one virtual NIC is bound to
// the virtual switch.
PGetNDISBoundToResponse* BoundToHandler(GenericRequest* request, svc_req*) {
  PGetNDISBoundToResponse* r = Fresh<GetNDISBoundToResponse>();
  if (NicOf(request->hash) == nullptr && VirNicOf(request->hash) == nullptr) (*r)->status.iStatus = 115;
  (*r)->isBound = request->hash == fx::kHyperVBoundVirNic;
  return r;
}

// ---- Teams -------------------------------------------------------------------------

PGetTeamInfoResponse* TeamInfoHandler(GenericRequest*, svc_req*) {
  PGetTeamInfoResponse* r = Fresh<GetTeamInfoResponse>();
  if (g_resourceHost) return r;  // the resource host has no team
  TeamInfo* t = Node<TeamInfo>();
  t->iUniqueId = fx::kTeamId;
  t->iTeamType = fx::kTeamType;
  t->iTeamMode = fx::kTeamMode;
  t->bProbeEnable = fx::kTeamProbeEnable != 0;
  t->iProbeFrequency = fx::kTeamProbeFrequency;
  t->iProbeRetries = fx::kTeamProbeRetries;
  t->iProbeRetryFrequency = fx::kTeamProbeRetryFrequency;
  t->iHyperVMode = fx::kTeamHyperVMode;
  t->iGroupState = fx::kTeamGroupState;
  t->iTerVaneVLANID = fx::kTeamVlanId;
  Put(t->acTeamName, fx::kTeamName);
  Put(t->acDescription, fx::kTeamDescription);
  PutAddress(&t->LinkTargetIPAddrs[0], fx::kTeamLinkTarget0);
  PutAddress(&t->LinkTargetIPAddrs[1], fx::kTeamLinkTarget1);
  PutAddress(&t->probeTargetIP1, fx::kTeamProbeTarget1);
  for (int i = 0; i < 2; ++i) {
    t->phyNICHandles[i] = fx::kTeamMembers[i];
    PutAddress(&t->probe_phy_ipv4[i], fx::kNics[i].ipv4);
  }
  t->iPhyNICHandleCount = 2;
  (*r)->info = t;
  return r;
}

PGetTeamStatsResponse* TeamStatsHandler(GenericRequest* request, svc_req*) {
  PGetTeamStatsResponse* r = Fresh<GetTeamStatsResponse>();
  if (request->hash != fx::kTeamId) {
    (*r)->status.iStatus = 204;  // invalid team ID
    return r;
  }
  TeamStats& s = (*r)->stats;
  int* counters[11] = {&s.iSendPackets,          &s.iSendPacketsDiscarded,     &s.iSendPacketsMemberAllDown,
                       &s.iSendPacketsQueued,    &s.iSendPacketsAdjusted,      &s.iReceivedPackets,
                       &s.iReceivedPacketsDiscarded, &s.iReceivedPacketsOversize, &s.iReceivedPacketsIndicated,
                       &s.iLinkPacketsSent,      &s.iLinkPacketsRetried};
  for (int i = 0; i < 11; ++i) *counters[i] = fx::kTeamStats[i];
  return r;
}

PStatus* FallbackHandler(GenericRequest* request, svc_req*) {
  PStatus* r = Fresh<Status>();
  if (!PasswordPasses(request->security))
    (*r)->iStatus = -3;
  else if (request->hash != fx::kTeamId)
    (*r)->iStatus = 204;
  return r;
}

PGetVirtualNICInfoResponse* VirNicInfoHandler(GenericRequest* request, svc_req*) {
  PGetVirtualNICInfoResponse* r = Fresh<GetVirtualNICInfoResponse>();
  if (request->hash != fx::kTeamId) {
    (*r)->status.iStatus = 204;
    return r;
  }
  VirtualNIC** next = &(*r)->vNICs;
  for (const fx::VirNic& v : fx::kVirNics) {
    VirtualNIC* n = Node<VirtualNIC>();
    n->iUniqueId = v.handle;
    n->iLinkStatus = v.linkStatus;
    n->iVLANId = v.vlanId;
    n->iMajorVersionNumber = v.major;
    n->iMinorVersionNumber = v.minor;
    n->iRSSCaps = v.rssCaps;
    n->bDhcpEnabled = v.dhcp;
    n->bDriverLoaded = v.driverLoaded;
    Put(n->acTitle, v.title);
    Put(n->acDescription, v.description);
    Put(n->acVLANName, v.vlanName);
    Put(n->acProductName, v.productName);
    PutMac(&n->currentMAC, v.mac);
    *next = n;
    next = &n->next;
  }
  return r;
}

PGetVirtualNICStatsResponse* VirNicStatsHandler(GenericRequest* request, svc_req*) {
  PGetVirtualNICStatsResponse* r = Fresh<GetVirtualNICStatsResponse>();
  const fx::VirNic* v = VirNicOf(request->hash);
  if (v == nullptr) {
    (*r)->status.iStatus = 208;  // no virtual adapter
    return r;
  }
  (*r)->stats.iSendAllDown = v->stats[0];
  (*r)->stats.iSendQueued = v->stats[1];
  (*r)->stats.iSendCompleted = v->stats[2];
  (*r)->stats.iReceiveIndicated = v->stats[3];
  return r;
}

// The text of a request: its counted bytes up to the first NUL.
std::string TextOf(const TeamConfigRequest& request) {
  const char* bytes = request.config.acConfig.acConfig_val;
  const size_t n = bytes == nullptr ? 0 : request.config.acConfig.acConfig_len;
  return std::string(bytes == nullptr ? "" : bytes, strnlen(bytes == nullptr ? "" : bytes, n));
}

// A text with a line that starts with "name:".
bool Acceptable(const std::string& text) {
  return text.compare(0, 5, "name:") == 0 || text.find("\nname:") != std::string::npos;
}

PStatus* ValidateHandler(TeamConfigRequest* request, svc_req*) {
  PStatus* r = Fresh<Status>();
  if (!Acceptable(TextOf(*request))) (*r)->iStatus = fx::kRefusedTextStatus;
  return r;
}

PStatus* CommitHandler(TeamConfigRequest* request, svc_req*) {
  PStatus* r = Fresh<Status>();
  const std::string text = TextOf(*request);
  const size_t answer = text.find(fx::kCommitAnswerLine);
  if (!PasswordPasses(request->security))
    (*r)->iStatus = -3;
  else if (answer != std::string::npos && (answer == 0 || text[answer - 1] == '\n'))
    (*r)->iStatus = atoi(text.c_str() + answer + strlen(fx::kCommitAnswerLine));
  else if (!Acceptable(text))
    (*r)->iStatus = fx::kRefusedTextStatus;
  else
    g_configText = text;
  return r;
}

PGetTeamConfigResponse* TeamConfigHandler(TeamConfigRequest*, svc_req*) {
  PGetTeamConfigResponse* r = Fresh<GetTeamConfigResponse>();
  TeamConfig& c = (*r)->config;
  c.iLength = static_cast<int>(g_configText.size());
  c.acConfig.acConfig_len = static_cast<u_int>(g_configText.size());
  c.acConfig.acConfig_val = static_cast<char*>(malloc(g_configText.size() + 1));
  memcpy(c.acConfig.acConfig_val, g_configText.c_str(), g_configText.size() + 1);
  return r;
}

// ---- The network test ----------------------------------------------------------

PStatus* DiagnosticsHandler(DiagnosticsRequest* request, svc_req*) {
  PStatus* r = Fresh<Status>();
  if (NicOf(request->iUniqueId) == nullptr && VirNicOf(request->iUniqueId) == nullptr) {
    (*r)->iStatus = 115;  // NDIS device not found
    return r;
  }
  const DiagParameter& p = request->parameters;
  if (p.iDiagType != 9 && p.iDiagType != 11) {
    (*r)->iStatus = fx::kDiagNotSupportedStatus;
    return r;
  }
  char v4[sizeof p.ipAddress.acIPAddress + 1] = {};
  memcpy(v4, p.ipAddress.acIPAddress, sizeof p.ipAddress.acIPAddress);
  if (strcmp(v4, fx::kUnreachable) == 0) (*r)->iStatus = fx::kNoResponseStatus;
  return r;
}

const vtdm::wire::HandlerTable& Table() {
  static const vtdm::wire::HandlerTable table = [] {
    using vtdm::wire::HandlerOf;
    vtdm::wire::HandlerTable t;
    t.slot[GETHOSTINFO] = HandlerOf<&HostInfoHandler>;
    t.slot[GETSYSTEMINFO] = HandlerOf<&SystemInfoHandler>;
    t.slot[GETADAPTERS] = HandlerOf<&AdaptersHandler>;
    t.slot[GETNICSTATISTICS] = HandlerOf<&NicStatsHandler>;
    t.slot[GETNDISIPADDRESSES] = HandlerOf<&NdisAddressesHandler>;
    t.slot[GETLINKSTATUSINFO] = HandlerOf<&LinkStatusHandler>;
    t.slot[GETNDISGENERALSTATISTICS] = HandlerOf<&GeneralStatsHandler>;
    t.slot[ISNDISBOUNDTO] = HandlerOf<&BoundToHandler>;
    t.slot[GETTEAMINFO] = HandlerOf<&TeamInfoHandler>;
    t.slot[GETTEAMSTATS] = HandlerOf<&TeamStatsHandler>;
    t.slot[FALLBACKTOPRIMARY] = HandlerOf<&FallbackHandler>;
    t.slot[GETVIRTUALNICINFO] = HandlerOf<&VirNicInfoHandler>;
    t.slot[GETVIRTUALNICSTATS] = HandlerOf<&VirNicStatsHandler>;
    t.slot[VALIDATECONFIGTEAM] = HandlerOf<&ValidateHandler>;
    t.slot[COMMITTEAMCONFIG] = HandlerOf<&CommitHandler>;
    t.slot[GETTEAMCONFIG] = HandlerOf<&TeamConfigHandler>;
    t.slot[RUNDIAGNOSTICS] = HandlerOf<&DiagnosticsHandler>;
    t.slot[GETNICVLTNSTATISTICS] = HandlerOf<&VltnStatsHandler>;
    t.slot[GETISCSISTATISTICS] = HandlerOf<&IscsiStatsHandler>;
    t.slot[GETISCSIGENERALCONFIG] = HandlerOf<&IscsiGeneralConfigHandler>;
    t.slot[SETISCSIGENERALCONFIG] = HandlerOf<&SetIscsiGeneralConfigHandler>;
    return t;
  }();
  return table;
}

// A resource change: a procedure the project's agent does not serve (the
// wire library's dispatch refuses it), which a Windows host's agent takes.
void ServeResourceChange(SVCXPRT* transport) {
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(SETRESOURCECONFIGPARAMS);
  SetResourceConfigRequest request;
  memset(&request, 0, sizeof request);
  if (!svc_getargs(transport, p->requestCodec, reinterpret_cast<caddr_t>(&request))) {
    svcerr_decode(transport);
    return;
  }
  PStatus* result = SetResourceHandler(&request, nullptr);
  if (!svc_sendreply(transport, p->resultCodec, reinterpret_cast<caddr_t>(result))) svcerr_systemerr(transport);
  svc_freeargs(transport, p->requestCodec, reinterpret_cast<caddr_t>(&request));
  xdr_free(p->resultCodec, reinterpret_cast<char*>(result));
}

void Dispatch(svc_req* request, SVCXPRT* transport) {
  if (g_resourceHost && request->rq_proc == SETRESOURCECONFIGPARAMS) {
    ServeResourceChange(transport);
    return;
  }
  vtdm::wire::DispatchRequest(request, transport, Table());
}

void Unregister(int) {
  pmap_unset(vtlxremote, VTLXREMOTEVERS);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--password") == 0) {
      g_password = argv[i + 1];
      g_checkPassword = true;
    }
    if (strcmp(argv[i], "--host") == 0) {
      g_iscsiPeers = strcmp(argv[i + 1], "iscsi-dhcp") == 0;
      g_iscsiDevice = g_iscsiPeers || strcmp(argv[i + 1], "iscsi") == 0;
      g_resourceHost = g_iscsiDevice || strcmp(argv[i + 1], "resource") == 0;
    }
  }
  LoadResources();
  signal(SIGTERM, Unregister);
  signal(SIGINT, Unregister);
  pmap_unset(vtlxremote, VTLXREMOTEVERS);
  SVCXPRT* transport = svctcp_create(RPC_ANYSOCK, 0, 0);
  if (transport == nullptr || !svc_register(transport, vtlxremote, VTLXREMOTEVERS, Dispatch, IPPROTO_TCP)) {
    fprintf(stderr, "win_agent_standin: cannot register\n");
    return 1;
  }
  svc_run();
  pmap_unset(vtlxremote, VTLXREMOTEVERS);
  return 1;
}
