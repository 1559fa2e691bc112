// Both roads of the host API on the demo host: the local library and a
// vtlxremote serving the same host on a root of its own give the same
// records, field by field;
// connections to the agent come and go without leaving descriptors behind.
// The management library's records first: the wire header's procedure
// names are macros.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "AgentClient.h"
#include "RemoteDispatch.h"
#include "RemoteSettings.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using remote_test::List;
using remote_test::OpenDescriptors;
using remote_test::Remote;
using remote_test::V;


// The records of one port through every port getter.
struct PortView {
  GAM_STATUS configStatus[4];
  GAM_STATUS status[4];  // DCBX, LLDP, DMI, transceiver
  GAM_PortInfo info;
  GAM_DCBX_CFG_PARAMS dcbxConfig, currentDcbxConfig;
  GAM_LLDP_CFG_PARAMS lldpConfig, currentLldpConfig;
  GAM_DCBXInfo dcbx;
  GAM_LLDPInfo lldp;
  GAM_DMIDATA dmi;
  GAM_TransInfo transceiver;
  // The port's record through the host's list, its counters, its boot
  // settings (the record filled with 0x5A first) and their statuses.
  GAM_STATUS statsStatus, bootStatus;
  GAM_PortInfo listed;
  GAM_StatsInfo stats;
  GAM_RBX_BOOT_CFG_INFO boot;
};

// The records of one function.
struct FunctionView {
  GAM_STATUS linkStatus;
  GAM_FunctionInfo info, listed;
  GAM_LINK_STATUS_EX_INFO link;
  // The names of the function's first FCoE device, when it has one.
  bool fcoe;
  VtDM_WWN fcoeWwnn, fcoeWwpn;
};

// What a connected host shows through the getters.
struct View {
  GAM_HostInfo host;
  GAM_SystemInfo system;
  std::map<uint32_t, std::vector<uint32_t>> ports;      // adapter -> ports
  std::map<uint32_t, std::vector<uint32_t>> functions;  // port -> functions
  std::map<uint32_t, GAM_AdapterEntry> adapters;
  std::map<uint32_t, std::vector<GAM_VPD_INFO>> vpd;
  std::map<uint32_t, uint32_t> vpdCount;                // with a null array
  std::map<uint32_t, std::vector<GAM_FIRMWARE_INFO>> firmware;
  std::map<uint32_t, PortView> portRecords;
  std::map<uint32_t, FunctionView> functionRecords;
  std::vector<uint32_t> chain;                          // of the first port
  std::vector<uint32_t> chainTypes;
};

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

// A per-adapter list with the count protocol: the count first, then the
// records.
template <class R>
std::vector<R> AdapterRecords(GAM_STATUS (*get)(uint32_t, uint32_t*, R**), uint32_t adapter, uint32_t* counted) {
  uint32_t count = 0;
  // An adapter without the list makes the library fail and counts none.
  if (get(adapter, &count, nullptr) != 0) count = 0;
  *counted = count;
  std::vector<R> records(count, Zeroed<R>());
  std::vector<R*> pointers;
  for (R& r : records) pointers.push_back(&r);
  uint32_t filled = count;
  if (count > 0) {
    EXPECT_EQ(0, get(adapter, &filled, pointers.data())) << adapter;
  }
  EXPECT_EQ(count, filled) << adapter;
  return records;
}

PortView LookPort(uint32_t hostId, uint32_t port) {
  PortView v;
  memset(&v, 0, sizeof v);
  EXPECT_EQ(0, GAM_GetPhyPortInfosByHandle(port, &v.info)) << port;
  GAM_PortInfo* listed[1] = {&v.listed};
  EXPECT_EQ(0, GAM_GetPhyPortInfos(hostId, 1, &port, listed)) << port;
  v.statsStatus = GAM_GetPhyPortStatsInfo(port, &v.stats);
  memset(&v.boot, 0x5A, sizeof v.boot);
  v.boot.Version = 0;
  v.bootStatus = GAM_GetBootCfgInfo(port, &v.boot);
  v.configStatus[0] = GAM_GetPhyPortDCBXConfig(port, &v.dcbxConfig);
  v.configStatus[1] = GAM_GetPhyPortCurrentDCBXConfig(port, &v.currentDcbxConfig);
  v.configStatus[2] = GAM_GetPhyPortLLDPConfig(port, &v.lldpConfig);
  v.configStatus[3] = GAM_GetPhyPortCurrentLLDPConfig(port, &v.currentLldpConfig);
  // A port without DCB or a transceiver makes the library fail; the agent
  // road then holds the record as the agent filled it.
  v.status[0] = GAM_GetPhyPortDCBXInfo(port, &v.dcbx);
  v.status[1] = GAM_GetPhyPortLLDPInfo(port, &v.lldp);
  v.status[2] = GAM_GetDMIData(port, &v.dmi);
  v.status[3] = GAM_GetPhyPortTransceiverInfo(port, &v.transceiver);
  return v;
}

View Look(uint32_t hostId) {
  View v;
  memset(&v.host, 0, sizeof v.host);
  memset(&v.system, 0, sizeof v.system);
  EXPECT_EQ(0, GAM_GetHostInfo(hostId, &v.host));
  EXPECT_EQ(0, GAM_GetSystemInfo(hostId, &v.system));
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId)) {
    GAM_AdapterEntry entry;
    memset(&entry, 0, sizeof entry);
    EXPECT_EQ(0, GAM_GetPhyAdapterInfoByHandle(a, &entry)) << a;
    v.adapters[a] = entry;
    v.vpd[a] = AdapterRecords(GAM_GetVPDInfo, a, &v.vpdCount[a]);
    uint32_t firmware = 0;
    v.firmware[a] = AdapterRecords(GAM_GetFirmwareInfo, a, &firmware);
    v.ports[a] = List(GAM_GetPhyPortHandles, a);
    for (uint32_t p : v.ports[a]) {
      v.portRecords[p] = LookPort(hostId, p);
      v.functions[p] = List(GAM_GetFunctionHandles, p);
      for (uint32_t f : v.functions[p]) {
        FunctionView& fv = v.functionRecords[f];
        memset(&fv, 0, sizeof fv);
        EXPECT_EQ(0, GAM_GetFunctionInfosByHandle(f, &fv.info)) << f;
        uint32_t one[1] = {f};
        GAM_FunctionInfo* listed[1] = {&fv.listed};
        EXPECT_EQ(0, GAM_GetFunctionInfos(hostId, 1, one, listed)) << f;
        fv.linkStatus = GAM_GetLinkStatusExInfo(f, &fv.link);
        const std::vector<uint32_t> fcoe = List(GAM_GetFCoEHandles, f);
        GAM_FCOE_R_INFO device;
        memset(&device, 0, sizeof device);
        fv.fcoe = !fcoe.empty() && GAM_GetFCoEInfosByHandle(fcoe[0], &device) == 0;
        fv.fcoeWwnn = device.WWNN;
        fv.fcoeWwpn = device.WWPN;
      }
    }
  }
  if (!v.ports.empty() && !v.ports.begin()->second.empty()) {
    uint32_t chain[GAM_MAX_PARENT_CHAIN], types[GAM_MAX_PARENT_CHAIN], n = GAM_MAX_PARENT_CHAIN;
    GAM_FindParentIDTreeFromHandle(v.ports.begin()->second[0], chain, types, &n);
    v.chain.assign(chain, chain + std::min<uint32_t>(n, GAM_MAX_PARENT_CHAIN));
    v.chainTypes.assign(types, types + std::min<uint32_t>(n, GAM_MAX_PARENT_CHAIN));
  }
  return v;
}

// The byte ranges where two records differ, as "offset+length" texts: a
// field-by-field comparison of records whose every field is significant.
template <class R>
std::string Differences(const R& a, const R& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::string out;
  for (size_t i = 0; i < sizeof(R);) {
    if (x[i] == y[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < sizeof(R) && x[j] != y[j]) ++j;
    out += " " + std::to_string(i) + "+" + std::to_string(j - i);
    i = j;
  }
  return out;
}

#define EXPECT_SAME(local, remote, what) EXPECT_EQ("", Differences(local, remote)) << what

// The portmapper's entries of the agent's program, for failure messages.
std::string Registrations() {
  std::string listing;
  vtlx_test::RunProgram({"rpcinfo", "-p"}, &listing);
  return listing.find("252525") != std::string::npos ? " (registered)" : " (not registered)";
}

// What the handle-map dump writes to standard output.
std::string Dump() {
  testing::internal::CaptureStdout();
  GAM_PrintHashInformations();
  return testing::internal::GetCapturedStdout();
}

// The host's heading and one per map.
size_t Headings(const std::string& out) {
  size_t headings = 0;
  for (size_t at = out.find("Handle/HashID List:"); at != std::string::npos; at = out.find("Handle/HashID List:", at + 1))
    ++headings;
  return headings;
}

class BothRoads : public remote_test::RoadsTest {};

TEST_F(BothRoads, NoAgentAtTheAddressLeavesNothingBehind) {
  // An address that names no agent (other test programs may run an agent on
  // this machine's portmapper, so a name that never resolves stands for it).
  const int before = OpenDescriptors();
  GAM_CONNECT_RECORD c = Remote();
  strcpy(c.HostAddress, "no-agent-here");
  uint32_t hostId = 77;
  EXPECT_EQ(0x70000058, GAM_ConnectHost(&c, &hostId));
  EXPECT_EQ(0u, hostId);
  EXPECT_EQ(0, RpcAgent_Count());
  EXPECT_EQ(before, OpenDescriptors());
  uint32_t ids[4], count = 9;
  GAM_GetHostHandleIDList(4, &count, ids);
  EXPECT_EQ(0u, count);
}

// The agent serves this same host: whichever road comes first keeps the one
// record of its host handle, and the other road is refused with
// GAM_STATUS_SAME_HOST and that handle; nothing of it stays open.
TEST_F(BothRoads, TheSecondRoadToOneHostIsRefused) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (bool localFirst : {true, false}) {
    GAM_CONNECT_RECORD first = localFirst ? remote_test::Local() : Remote();
    GAM_CONNECT_RECORD second = localFirst ? Remote() : remote_test::Local();
    uint32_t firstId = 0, secondId = 0;
    ASSERT_EQ(0, GAM_ConnectHost(&first, &firstId)) << localFirst;
    const int agents = RpcAgent_Count();
    EXPECT_EQ(GAM_STATUS_SAME_HOST, GAM_ConnectHost(&second, &secondId)) << localFirst;
    EXPECT_EQ(firstId, secondId) << localFirst;
    EXPECT_EQ(agents, RpcAgent_Count()) << localFirst;
    uint32_t ids[4], count = 0;
    GAM_GetHostHandleIDList(4, &count, ids);
    ASSERT_EQ(1u, count) << localFirst;
    EXPECT_EQ(firstId, ids[0]) << localFirst;
    const std::string dump = Dump();
    EXPECT_NE(std::string::npos, dump.find(localFirst ? "LocalActive: 1" : "RPCActive: 1")) << dump;
    EXPECT_EQ(std::string::npos, dump.find(localFirst ? "RPCActive: 1" : "LocalActive: 1")) << dump;
    GAM_DisconnectHost(&firstId);
  }
}

TEST_F(BothRoads, EveryGetterGivesTheSameRecordsOnBothRoads) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();

  // The agent road first, while the agent's registration is fresh.
  GAM_CONNECT_RECORD remote = Remote();
  uint32_t remoteId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&remote, &remoteId));
  const View r = Look(remoteId);
  // The dump lists the host and the nineteen maps.
  const std::string out = Dump();
  EXPECT_NE(std::string::npos, out.find("HostIP: 127.0.0.1"));
  EXPECT_NE(std::string::npos, out.find("RPCActive: 1"));
  EXPECT_EQ(20u, Headings(out));
  // A handle in no map has no parent chain.
  uint32_t chain[GAM_MAX_PARENT_CHAIN], types[GAM_MAX_PARENT_CHAIN], links = GAM_MAX_PARENT_CHAIN;
  EXPECT_EQ(0x70000006, GAM_FindParentIDTreeFromHandle(0x12345, chain, types, &links));
  // An array smaller than an adapter's list gets what it holds, the count all
  // (the firmware list: the demo host's adapters carry several entries).
  bool shortArray = false;
  for (const auto& [adapter, records] : r.firmware) {
    if (records.size() < 2) continue;
    GAM_FIRMWARE_INFO first[2];
    memset(first, 0x5A, sizeof first);
    GAM_FIRMWARE_INFO* one[2] = {&first[0], &first[1]};
    uint32_t capacity = 1;
    EXPECT_EQ(0, GAM_GetFirmwareInfo(adapter, &capacity, one)) << adapter;
    EXPECT_EQ(records.size(), capacity) << adapter;
    EXPECT_SAME(records[0], first[0], "first firmware entry " << adapter);
    EXPECT_EQ(0x5A, reinterpret_cast<const unsigned char*>(&first[1])[0]) << adapter;
    shortArray = true;
    break;
  }
  EXPECT_TRUE(shortArray) << "an adapter with several firmware entries";
  for (const auto& [adapter, records] : r.vpd) {
    GAM_VPD_INFO untouched;
    memset(&untouched, 0x5A, sizeof untouched);
    GAM_VPD_INFO* none[1] = {&untouched};
    uint32_t capacity = 0;
    EXPECT_EQ(0, GAM_GetVPDInfo(adapter, &capacity, none)) << adapter;
    EXPECT_EQ(records.size(), capacity) << adapter;
    EXPECT_EQ(0x5A, reinterpret_cast<const unsigned char*>(&untouched)[0]) << adapter;
  }
  // The agent serves no disk list: the call ends without a reply, none counted.
  GAM_PHYSICAL_DISK_INFO disk;
  GAM_PHYSICAL_DISK_INFO* disks[1] = {&disk};
  uint32_t diskCount = 1;
  EXPECT_EQ(-26, GAM_GetPhysicalDisks(remoteId, &diskCount, disks));
  EXPECT_EQ(0u, diskCount);
  GAM_DisconnectHost(&remoteId);

  GAM_CONNECT_RECORD local = {};
  local.UseLocal = 1;
  local.IsLocalHost = 1;
  uint32_t localId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&local, &localId));
  const View l = Look(localId);
  diskCount = 7;
  EXPECT_EQ(0, GAM_GetPhysicalDisks(localId, &diskCount, disks));
  EXPECT_EQ(7u, diskCount) << "a local host reports no disks and leaves the count";
  EXPECT_EQ(0x70000058, GAM_GetPhysicalDisks(localId + 1, &diskCount, disks));
  const std::string localDump = Dump();
  EXPECT_NE(std::string::npos, localDump.find("LocalActive: 1"));
  EXPECT_EQ(20u, Headings(localDump)) << "a local host's dump lists the nineteen maps too";
  GAM_DisconnectHost(&localId);

  EXPECT_EQ(localId, remoteId);
  EXPECT_EQ(std::string(l.host.SystemGUID), r.host.SystemGUID);
  EXPECT_EQ(V(l.host.Handle), V(r.host.Handle));
  EXPECT_EQ(V(l.host.Type), V(r.host.Type));
  EXPECT_EQ(V(l.host.Platform), V(r.host.Platform));
  EXPECT_EQ(std::string(""), l.host.AgentVersion) << "a local host has no agent version";
  EXPECT_NE(std::string(""), r.host.AgentVersion);
  EXPECT_EQ(0, memcmp(&l.system, &r.system, sizeof l.system));

  ASSERT_EQ(vtdm_test::DemoDesc().adapters.size(), r.adapters.size());
  EXPECT_EQ(l.ports, r.ports);
  EXPECT_EQ(l.functions, r.functions);
  EXPECT_EQ(l.chain, r.chain);
  ASSERT_EQ(3u, r.chain.size());
  EXPECT_EQ(remoteId, r.chain[2]);
  for (const auto& [handle, le] : l.adapters) {
    auto it = r.adapters.find(handle);
    ASSERT_NE(r.adapters.end(), it) << handle;
    const GAM_AdapterEntry& re = it->second;
    EXPECT_EQ(std::string(le.Description), re.Description);
    EXPECT_EQ(std::string(le.Manufacturer), re.Manufacturer);
    EXPECT_EQ(std::string(le.Serialnumber), re.Serialnumber);
    EXPECT_EQ(std::string(le.ASICVersion), re.ASICVersion);
    EXPECT_EQ(V(le.VendorID), V(re.VendorID));
    EXPECT_EQ(V(le.DeviceID), V(re.DeviceID));
    EXPECT_EQ(V(le.SubsystemVendorID), V(re.SubsystemVendorID));
    EXPECT_EQ(V(le.SubsystemID), V(re.SubsystemID));
    EXPECT_EQ(V(le.SlotNumber), V(re.SlotNumber));
    EXPECT_EQ(V(le.AdapterType), V(re.AdapterType));
    EXPECT_EQ(V(le.BusType), V(re.BusType));
    EXPECT_EQ(V(le.BusWidth), V(re.BusWidth));
    EXPECT_EQ(V(le.ChipRevID), V(re.ChipRevID));
    EXPECT_EQ(V(le.NVRAMSize), V(re.NVRAMSize));
    // The agent's adapter records carry no backup MAC address: not compared.
  }

  // The port's chain runs port, adapter, host on both roads.
  EXPECT_EQ((std::vector<uint32_t>{GAM_kPhysicalPort, GAM_kPhysicalDevice, GAM_kHost}), r.chainTypes);
  EXPECT_EQ(l.chainTypes, r.chainTypes);

  ASSERT_EQ(l.vpd.size(), r.vpd.size());
  for (const auto& [adapter, records] : l.vpd) {
    EXPECT_EQ(l.vpdCount.at(adapter), r.vpdCount.at(adapter)) << adapter;
    ASSERT_EQ(records.size(), r.vpd.at(adapter).size()) << adapter;
    for (size_t i = 0; i < records.size(); ++i) EXPECT_SAME(records[i], r.vpd.at(adapter)[i], "VPD " << i);
  }
  for (const auto& [adapter, records] : l.firmware) {
    ASSERT_EQ(records.size(), r.firmware.at(adapter).size()) << adapter;
    for (size_t i = 0; i < records.size(); ++i)
      EXPECT_SAME(records[i], r.firmware.at(adapter)[i], "firmware " << i);
  }
  ASSERT_EQ(l.portRecords.size(), r.portRecords.size());
  int settingsInForce = 0, bootCompared = 0;
  for (const auto& [port, lp] : l.portRecords) {
    PortView rp = r.portRecords.at(port);
    PortView lc = lp;
    // The library never writes a port's handle and function count; the wire
    // carries the handle and, as the function count, the library's functions
    // per port. The wire's port record has no speed capabilities or lock-down
    // bytes, and the agent leaves the remote application table empty.
    EXPECT_EQ(port, V(rp.info.Handle));
    EXPECT_EQ(V(lc.info.FunctionsPerPort), V(rp.info.NoOfFunctions)) << port;
    lc.info.Handle = rp.info.Handle = 0;
    lc.info.NoOfFunctions = rp.info.NoOfFunctions = 0;
    // The agent road counts the functions of the port in its tree.
    EXPECT_EQ(l.functions.at(port).size(), V(rp.info.FunctionsPerPort)) << port;
    lc.info.FunctionsPerPort = rp.info.FunctionsPerPort = 0;
    lc.info.port_speed_caps = rp.info.port_speed_caps = 0;
    lc.info.sys_lockdown_capability = lc.info.sys_lockdown_state = lc.info.port_shut_down_mode = 0;
    rp.info.sys_lockdown_capability = rp.info.sys_lockdown_state = rp.info.port_shut_down_mode = 0;
    memset(lc.dcbx.RemotePriorityAppTable, 0, sizeof lc.dcbx.RemotePriorityAppTable);
    lc.dcbx.DCBRetrieveMethod = rp.dcbx.DCBRetrieveMethod = 0;
    EXPECT_SAME(lc.info, rp.info, "port " << port);
    // The agent reads the port's parts when it builds the tree and keeps a
    // part the library refused empty; the pages it reads when asked.
    if (lp.status[0] == 0) {
      EXPECT_SAME(lc.dcbx, rp.dcbx, "DCBX " << port);
    }
    if (lp.status[1] == 0) {
      EXPECT_SAME(lc.lldp, rp.lldp, "LLDP " << port);
    }
    EXPECT_EQ(lp.status[2], rp.status[2]) << port;
    if (lp.status[2] == 0) {
      EXPECT_SAME(lc.dmi, rp.dmi, "DMI " << port);
    }
    if (lp.status[3] == 0) {
      EXPECT_SAME(lc.transceiver, rp.transceiver, "transceiver " << port);
    }
    for (int i : {0, 3}) EXPECT_EQ(0, rp.status[i]) << port << " " << i;
    // A port whose LLDP state the library cannot read fails on both roads.
    EXPECT_EQ(lp.status[1] == 0, rp.status[1] == 0) << port;
    // The DCBX and LLDP settings, administered and in force: the same status
    // and the same record. The wire does not carry how the library read the
    // DCBX settings in force.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lp.configStatus[i], rp.configStatus[i]) << port << " " << i;
    lc.currentDcbxConfig.DCBRetrieveMethod = rp.currentDcbxConfig.DCBRetrieveMethod = 0;
    lc.dcbxConfig.DCBRetrieveMethod = rp.dcbxConfig.DCBRetrieveMethod = 0;
    if (lp.configStatus[0] == 0) {
      EXPECT_SAME(lc.dcbxConfig, rp.dcbxConfig, "DCBX settings " << port);
    }
    if (lp.configStatus[1] == 0) {
      ++settingsInForce;
      EXPECT_SAME(lc.currentDcbxConfig, rp.currentDcbxConfig, "DCBX settings in force " << port);
    }
    if (lp.configStatus[2] == 0) {
      EXPECT_SAME(lc.lldpConfig, rp.lldpConfig, "LLDP settings " << port);
    }
    if (lp.configStatus[3] == 0) {
      ++settingsInForce;
      EXPECT_SAME(lc.currentLldpConfig, rp.currentLldpConfig, "LLDP settings in force " << port);
    }
    // The boot settings: the same status and the same record. The library
    // writes neither Valid nor the reserved words and padding of the record:
    // the library's road keeps the caller's fill there, the agent's the
    // agent's zero-filled record.
    EXPECT_EQ(lp.bootStatus, rp.bootStatus) << port;
    for (GAM_RBX_BOOT_CFG_INFO* b : {&lc.boot, &rp.boot}) {
      b->Valid = 0;
      memset(b->Reserved, 0, sizeof b->Reserved);
      memset(b->Padding, 0, sizeof b->Padding);
    }
    if (lp.bootStatus == 0) {
      ++bootCompared;
      EXPECT_SAME(lc.boot, rp.boot, "boot settings " << port);
    }
    // The counters come from the cached port without a request: the agent's
    // tree carries the library's four counters.
    EXPECT_EQ(0, rp.statsStatus) << port;
    if (lp.statsStatus == 0) {
      EXPECT_EQ(lc.stats.DCBXFramesSent, rp.stats.DCBXFramesSent) << port;
      EXPECT_EQ(lc.stats.DCBXFramesReceived, rp.stats.DCBXFramesReceived) << port;
      EXPECT_EQ(lc.stats.PFCFramesSent, rp.stats.PFCFramesSent) << port;
      EXPECT_EQ(lc.stats.PFCFramesReceived, rp.stats.PFCFramesReceived) << port;
    }
    // A port read through the host's list is the port read by its handle on
    // the agent road; on the library's the list asks for the first version.
    EXPECT_SAME(r.portRecords.at(port).info, rp.listed, "listed port " << port);
    EXPECT_EQ(1u, V(lp.listed.Version)) << port;
    EXPECT_EQ(2u, V(lp.info.Version)) << port;
  }
  EXPECT_GT(settingsInForce, 1) << "no port's DCBX and LLDP settings in force were compared";
  EXPECT_GT(bootCompared, 0) << "no port's boot settings were compared";
  // The first port of the demo host's description: 192.168.10.11/24 with
  // gateway 192.168.10.1, on the agent road as on the library's.
  int described = 0;
  for (const auto& [function, rf] : r.functionRecords) {
    const char* address = reinterpret_cast<const char*>(rf.link.IPAddress.addr);
    if (strcmp(address, "192.168.10.11") != 0) continue;
    ++described;
    EXPECT_STREQ("255.255.255.0", reinterpret_cast<const char*>(rf.link.IPSubnetMask.addr));
    EXPECT_STREQ("192.168.10.1", reinterpret_cast<const char*>(rf.link.IPDefaultGateway.addr));
    EXPECT_EQ(2, V(rf.link.IPSubnetMask.sin_family));
  }
  EXPECT_EQ(1, described);
  ASSERT_EQ(l.functionRecords.size(), r.functionRecords.size());
  for (const auto& [function, lf] : l.functionRecords) {
    FunctionView rf = r.functionRecords.at(function);
    FunctionView lc = lf;
    // The library never writes a function's handle; the wire carries it, and
    // none of the four PCI IDs.
    EXPECT_EQ(function, V(rf.info.Handle));
    // The agent sends a function's permanent address only through its NIC
    // child: a function without one shows no address on the agent road.
    const VtDM_MAC none = {};
    const bool address = memcmp(&rf.info.PermanentMacAddress, &none, sizeof none) != 0;
    // The client takes a function's FCoE names from its first FCoE device:
    // on the agent road they are that device's, which the library reports
    // apart from the function's own (the FC host's names).
    ASSERT_EQ(lf.fcoe, rf.fcoe) << function;
    if (lf.fcoe) {
      EXPECT_SAME(lf.fcoeWwnn, rf.info.FCoENodeWWN, "FCoE node name " << function);
      EXPECT_SAME(lf.fcoeWwpn, rf.info.FCoEPortWWN, "FCoE port name " << function);
      for (GAM_FunctionInfo* f : {&lc.info, &lc.listed}) {
        f->FCoENodeWWN = lf.fcoeWwnn;
        f->FCoEPortWWN = lf.fcoeWwpn;
      }
    }
    for (GAM_FunctionInfo* f : {&lc.info, &lc.listed, &rf.info, &rf.listed}) {
      f->Handle = 0;
      f->VendorID = f->DeviceID = f->SubVendorID = f->SubDeviceID = 0;
      if (!address) memset(&f->PermanentMacAddress, 0, sizeof f->PermanentMacAddress);
    }
    EXPECT_SAME(lc.info, rf.info, "function " << function);
    EXPECT_SAME(lc.listed, rf.listed, "listed function " << function);
    EXPECT_SAME(lc.info, lc.listed, "function by handle and in a list " << function);
    // The addresses of the extended link status: both roads hold an IPv4
    // address as its dotted text. A missing address is "0.0.0.0" or nothing
    // on the library's road, and "0.0.0.0" or an empty IPv6 address on the
    // agent's. The library gives an IPv6 address its own family number and
    // the IPv6 gateway as text.
    const VtDM_IPADDR zero = {};
    auto missing = [&zero](const VtDM_IPADDR& a) {
      return memcmp(a.addr, zero.addr, sizeof zero.addr) == 0 ||
             strcmp(reinterpret_cast<const char*>(a.addr), "0.0.0.0") == 0;
    };
    for (VtDM_IPADDR GAM_LINK_STATUS_EX_INFO::*a : {&GAM_LINK_STATUS_EX_INFO::IPAddress,
                                                     &GAM_LINK_STATUS_EX_INFO::IPSubnetMask,
                                                     &GAM_LINK_STATUS_EX_INFO::IPDefaultGateway}) {
      if (!missing(lc.link.*a)) continue;
      EXPECT_TRUE(missing(rf.link.*a)) << function;
      lc.link.*a = rf.link.*a = zero;
    }
    for (GAM_LINK_STATUS_EX_INFO* k : {&lc.link, &rf.link}) {
      k->ipv6.Address.sa_family = 0;
      memset(&k->gateway_v6, 0, sizeof k->gateway_v6);
    }
    EXPECT_EQ(lf.linkStatus, rf.linkStatus) << function;
    EXPECT_SAME(lc.link, rf.link, "link status " << function);
  }
}

TEST_F(BothRoads, ThirtyConnectsAndDisconnectsLeaveNoDescriptor) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  GAM_CONNECT_RECORD c = Remote();
  uint32_t hostId = 0;
  // The first round opens what stays open for good (the portmapper's files).
  ASSERT_EQ(0, GAM_ConnectHost(&c, &hostId));
  GAM_DisconnectHost(&hostId);
  const int before = OpenDescriptors();
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(0, GAM_ConnectHost(&c, &hostId)) << i << " " << agent.Running() << Registrations();
    ASSERT_NE(0u, hostId);
    ASSERT_EQ(0, GAM_DisconnectHost(&hostId));
  }
  EXPECT_EQ(before, OpenDescriptors());
  EXPECT_EQ(0, RpcAgent_Count());
}

TEST_F(BothRoads, ALookupAfterAReconnectReportsTheMiss) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  GAM_CONNECT_RECORD c = Remote();
  uint32_t hostId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&c, &hostId));
  const uint32_t adapter = List(GAM_GetAdapterHandles, hostId).at(0);
  GAM_HOST_RECORD* record = nullptr;
  ASSERT_EQ(0, g_HostListIface->FindHost(hostId, &record));
  // The connection is dropped and made again: the cached tree went with it.
  ASSERT_EQ(0, gu_RpcHostConnect(record->AgentSlot, &record->Connect));
  AdapterEntry wire;
  EXPECT_EQ(-24, gu_RpcGetAdapter(record->AgentSlot, adapter, &wire));
  EXPECT_EQ(1, RpcAgent_Count());
  // A refresh loads the tree again.
  EXPECT_EQ(0, GAM_Refresh(hostId, 0));
  EXPECT_EQ(0, gu_RpcGetAdapter(record->AgentSlot, adapter, &wire));
  GAM_DisconnectHost(&hostId);
}

}  // namespace

namespace {

// One cached lookup of the dispatch layer: the map it reads and the call.
struct CachedLookup {
  const char* name;
  YxMapKind map;
  int32_t (*lookup)(int32_t* cell, int32_t id);
};

template <class R, int32_t (*Get)(int32_t*, int32_t, R*)>
int32_t Lookup(int32_t* cell, int32_t id) {
  R record;
  memset(&record, 0x5A, sizeof record);
  const int32_t status = Get(cell, id, &record);
  // A miss leaves a zeroed record.
  if (status != 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
      if (bytes[i] != 0) return -1000;
  }
  return status;
}

const CachedLookup kCachedLookups[] = {
    {"port", kPorts, Lookup<PortInfo, gu_RpcGetCachedPort>},
    {"function", kFunctions, Lookup<Function, gu_RpcGetFunction>},
    {"FCoE function", kFCoEFunctions, Lookup<FCoEFunction, gu_RpcGetFCoEFunction>},
    {"iSCSI function", kIscsiFunctions, Lookup<IscsiFunction, gu_RpcGetCachedIscsiFunction>},
    {"NIC function", kNicFunctions, Lookup<NicFunction, gu_RpcGetNicFunction>},
    {"VN port", kVNPorts, Lookup<VNPort, gu_RpcGetVNPortInfo>},
    {"FCoE target", kFCoETargets, Lookup<VtTarget, gu_RpcGetCachedFCoETarget>},
    {"FCoE LUN", kFCoELuns, Lookup<VtLUN, gu_RpcGetLunInfo>},
    {"iSCSI session", kIscsiSessions, Lookup<IscsiSessionInfo, gu_RpcGetCachedIscsiSession>},
    {"iSCSI session statistics", kIscsiSessions, Lookup<IscsiSessionInfo, gu_RpcGetCachedIscsiSessionStats>},
    {"iSCSI connection", kIscsiConnections, Lookup<IscsiConnection, gu_RpcGetCachedIscsiConnection>},
    {"discovery portal", kDiscoveryPortals, Lookup<IscsiPortalInfo, gu_RpcGetCachedDiscoveryPortal>},
    {"iSCSI target", kIscsiTargets, Lookup<VtTarget, gu_RpcGetCachedIscsiTarget>},
    {"iSCSI LUN", kIscsiLuns, Lookup<VtLUN, gu_RpcGetCachedIscsiLun>},
};

// The demo host connected through an agent serving it, for a test's scope:
// its host record and slot cell.
struct DemoHost {
  vtlx_test::AgentProcess agent{vtlx_test::AgentDemoRoot()};
  uint32_t hostId = 0;
  GAM_HOST_RECORD* record = nullptr;
  ::testing::AssertionResult Connect() {
    if (!agent.WaitRegistered()) return ::testing::AssertionFailure() << agent.Err();
    GAM_CONNECT_RECORD c = Remote();
    if (GAM_ConnectHost(&c, &hostId) != 0) return ::testing::AssertionFailure() << "no connection";
    if (g_HostListIface->FindHost(hostId, &record) != 0) return ::testing::AssertionFailure() << "no record";
    return ::testing::AssertionSuccess();
  }
  ~DemoHost() {
    if (hostId != 0) GAM_DisconnectHost(&hostId);
  }
};

TEST_F(BothRoads, EveryCachedLookupAfterAReconnectReportsTheMiss) {
  DemoHost demo;
  ASSERT_TRUE(demo.Connect());
  GAM_HOST_RECORD* record = demo.record;
  int32_t* cell = record->AgentSlot;
  // The demo host's adapter tree fills these maps.
  for (YxMapKind map : {kPorts, kFunctions, kNicFunctions}) {
    int32_t count = 0;
    gu_RpcHostObject(cell)->GetIdList(map, 0, nullptr, nullptr, &count);
    EXPECT_LT(0, count) << map;
  }
  for (const CachedLookup& row : kCachedLookups) {
    ASSERT_EQ(0, gu_RpcHostConnect(cell, &record->Connect)) << row.name;
    ASSERT_EQ(0, GAM_Refresh(demo.hostId, 0)) << row.name;
    YxHost* object = gu_RpcHostObject(cell);
    ASSERT_NE(nullptr, object);
    int32_t ids[GAM_MAX_HANDLES] = {}, count = 0;
    object->GetIdList(row.map, GAM_MAX_HANDLES, ids, nullptr, &count);
    const int32_t id = count > 0 ? ids[0] : 12345;
    if (count > 0) {
      EXPECT_EQ(0, row.lookup(cell, id)) << row.name;
    }
    // The connection drops; the next lookup connects again, and the tree
    // its maps held went with the old connection.
    object->Disconnect();
    EXPECT_EQ(1, row.lookup(cell, id)) << row.name;
    EXPECT_EQ(1, gu_RpcIsHostConnected(cell)) << row.name;
  }
}

}  // namespace

namespace {

// A client object that was never connected cannot reconnect: every lookup
// answers -3, an ID list still reports its (empty) map.
TEST(ClientObject, AnObjectThatCannotReconnectAnswersNotConnected) {
  YxHost object;
  int32_t count = 9, ids[2] = {5, 5};
  EXPECT_EQ(YX_NOT_CONNECTED, object.GetPortIdList(2, ids, nullptr, &count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(5, ids[0]);
  EXPECT_EQ(YX_NOT_CONNECTED, object.GetAdapterIds(2, ids, nullptr, 0));
  EXPECT_EQ(YX_NOT_CONNECTED, object.RefreshAdapterCount());
  GenericRequest request;
  memset(&request, 0, sizeof request);
  EXPECT_EQ(YX_NOT_CONNECTED, object.GetTeamIds(&count, 2, ids, nullptr, request));
  VtTarget target;
  EXPECT_EQ(YX_NOT_CONNECTED, object.GetHostIscsiTarget(1, &target));
}

// The demo host's client object: the ID lists take a missing count or
// arrays, the adapter count comes anew from the tree a reconnect fetches, and
// the host's iSCSI target (eth1 boots from it) is read from the agent
// client's kept list.
TEST_F(BothRoads, TheClientObjectsListsAndKeptReaders) {
  DemoHost demo;
  ASSERT_TRUE(demo.Connect());
  GAM_HOST_RECORD* record = demo.record;
  YxHost* object = gu_RpcHostObject(record->AgentSlot);
  ASSERT_NE(nullptr, object);

  int32_t ports = 0, ids[GAM_MAX_HANDLES] = {}, parents[GAM_MAX_HANDLES] = {};
  EXPECT_EQ(0, object->GetPortIdList(GAM_MAX_HANDLES, nullptr, nullptr, &ports));
  EXPECT_EQ(8, ports) << "the ports eth0 to eth7 of its five adapters";
  EXPECT_EQ(0, object->GetPortIdList(GAM_MAX_HANDLES, ids, parents, nullptr));
  EXPECT_NE(0, ids[ports - 1]);
  EXPECT_EQ(0, ids[ports]);
  AdapterEntry adapter;
  EXPECT_EQ(0, gu_RpcGetAdapter(record->AgentSlot, parents[0], &adapter)) << "a port's parent is its adapter";

  int32_t targets = 0;
  ASSERT_EQ(0, object->GetHostIscsiTargetIdList(GAM_MAX_HANDLES, ids, nullptr, &targets));
  ASSERT_EQ(1, targets);
  VtTarget target;
  memset(&target, 0x5A, sizeof target);
  EXPECT_EQ(0, object->GetHostIscsiTarget(ids[0], &target));
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun0", target.acTargetIQNName);
  EXPECT_EQ(-24, object->GetHostIscsiTarget(ids[0] + 1, &target));

  ASSERT_EQ(5, object->GetAdapterCount());
  object->Disconnect();
  ASSERT_EQ(0, object->GetAdapterCount());
  EXPECT_EQ(0, object->RefreshAdapterCount());
  EXPECT_EQ(1, object->IsConnected());
  EXPECT_EQ(5, object->GetAdapterCount()) << "counted anew from the tree the reconnected entry fetched";

  int32_t adapters[GAM_MAX_HANDLES] = {};
  AdapterEntry copy;
  memset(&copy, 0x5A, sizeof copy);
  AdapterEntry* records[1] = {&copy};
  EXPECT_EQ(0, gu_RpcGetAdapterIds(record->AgentSlot, 1, adapters, records));
  EXPECT_EQ(&copy, records[0]) << "copies, no pointer into the kept tree";
  EXPECT_EQ(adapters[0], copy.iUniqueId);
  EXPECT_NE(0, adapters[0]);
  EXPECT_EQ(0, adapters[1]);
}

}  // namespace

namespace {

TEST(ClientObject, UpperCaseTextAndTheCopiedState) {
  char text[] = "ab3f-x";
  EXPECT_EQ(6, UpperCaseText(text));
  EXPECT_STREQ("AB3F-X", text);
  YxHost a, b;
  EXPECT_EQ(YX_NOT_CONNECTED, a.CheckConnected());
  EXPECT_TRUE(a.IsValid());
  EXPECT_FALSE(a.HasNicFunction(1));
  EXPECT_FALSE(a.IsNicFunctionKnown(1));
  b.CopyState(a);
  EXPECT_EQ(0, b.IsConnected());
  VtDM_WWN gam;
  WWN wire;
  for (int i = 0; i < 8; ++i) {
    gam.WWN[i] = static_cast<uint8_t>(0x10 + i);
    wire.acWWN[i] = static_cast<char>(0x70 + i);
  }
  gu_xform_GamWWN_And_RpcWWN(&gam, &wire, 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(0x10 + i, gam.WWN[i]) << i;
    EXPECT_EQ(0x10 + i, static_cast<uint8_t>(wire.acWWN[i])) << i;
  }
  wire.acWWN[3] = 0x5A;
  gu_xform_GamWWN_And_RpcWWN(&gam, &wire, 1);
  EXPECT_EQ(0x5A, gam.WWN[3]);
}

// The calls of the demo host's client object that file maps or count: the
// iSCSI targets of procedure 18 (eth1 is logged in to its boot target), the
// portals of procedure 79 under the function asked, the VN ports of
// procedure 29 into the caller's records; the agent table; releasing the
// agent entry; the connection made at once.
TEST_F(BothRoads, TheClientObjectsCountsFilingsAndAgentTable) {
  DemoHost demo;
  ASSERT_TRUE(demo.Connect());
  GAM_HOST_RECORD* record = demo.record;
  int32_t* cell = record->AgentSlot;
  YxHost* object = gu_RpcHostObject(cell);
  ASSERT_NE(nullptr, object);

  GetISCSIPortalsResponse answer;
  memset(&answer, 0x5A, sizeof answer);
  int32_t targets = -1;
  EXPECT_EQ(0, gu_RpcGetIscsiTargetCount(cell, &targets, &answer));
  EXPECT_EQ(1, targets);
  EXPECT_EQ(0, answer.status.iStatus);
  int32_t ids[GAM_MAX_HANDLES] = {}, parents[GAM_MAX_HANDLES] = {}, n = 0;
  ASSERT_EQ(0, object->GetTargetPortalIdList(GAM_MAX_HANDLES, ids, nullptr, &n));
  ASSERT_LT(0, n);
  IscsiPortalInfo portal;
  EXPECT_EQ(0, gu_RpcGetCachedTargetPortal(cell, ids[0], &portal)) << "the map follows the new answer";
  EXPECT_EQ(ids[0], portal.iUniqueId);

  int32_t functions = 0;
  ASSERT_EQ(0, object->GetIscsiFunctionIdList(GAM_MAX_HANDLES, ids, nullptr, &functions));
  ASSERT_LT(0, functions);
  const int32_t function = ids[0];
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = function;
  for (int round = 0; round < 2; ++round) {
    GetISCSIPortalsResponse portals;
    memset(&portals, 0, sizeof portals);
    int32_t count = 0;
    EXPECT_EQ(0, gu_RpcGetIscsiPortals(cell, &count, &portals, request)) << round;
    ASSERT_LT(0, count) << round;
    ASSERT_NE(nullptr, portals.portals);
    ASSERT_EQ(0, object->GetIscsiPortalIdList(GAM_MAX_HANDLES, ids, parents, &n));
    const int32_t* at = std::find(ids, ids + n, portals.portals->iUniqueId);
    ASSERT_NE(ids + n, at) << round;
    EXPECT_EQ(function, parents[at - ids]) << "filed under the function asked";
    EXPECT_EQ(0, gu_RpcGetCachedIscsiPortal(cell, *at, &portal));
    EXPECT_EQ(*at, portal.iUniqueId);
  }

  GenericRequest none;
  memset(&none, 0, sizeof none);
  VNPort port;
  VNPort* ports[1] = {&port};
  int32_t count = 1;
  EXPECT_EQ(1, object->GetVNPorts(nullptr, ports, none));
  EXPECT_EQ(1, object->GetVNPorts(&count, nullptr, none));
  // The VN ports procedure 29 lists for an FCoE device are those the tree
  // holds under it.
  int32_t fcoe = 0, vnPorts = 0;
  ASSERT_EQ(0, object->GetFCoEFunctionIdList(GAM_MAX_HANDLES, ids, nullptr, &fcoe));
  ASSERT_LT(0, fcoe);
  const int32_t device = ids[0];
  ASSERT_EQ(0, object->GetVNPortIdList(GAM_MAX_HANDLES, ids, parents, &vnPorts));
  const int32_t under = static_cast<int32_t>(std::count(parents, parents + vnPorts, device));
  ASSERT_LT(0, under);
  std::vector<VNPort> room(under + 1);
  std::vector<VNPort*> into;
  for (VNPort& r : room) into.push_back(&r);
  GenericRequest ask = none;
  ask.hash = device;
  count = under + 1;
  EXPECT_EQ(0, object->GetVNPorts(&count, into.data(), ask));
  EXPECT_EQ(under, count);
  EXPECT_NE(ids + vnPorts, std::find(ids, ids + vnPorts, room[0].iHandle)) << "a VN port of the tree";

  const int32_t index = object->AgentIndex();
  const YxAgentSlot* slot = object->AgentSlot(index);
  ASSERT_NE(nullptr, slot);
  EXPECT_EQ(index, slot->agentIndex);
  EXPECT_EQ(object->HostId(), slot->hostId);
  EXPECT_NE(0u, slot->hostId);
  int32_t nics = 0;
  ASSERT_EQ(0, object->GetNicFunctionIdList(GAM_MAX_HANDLES, ids, nullptr, &nics));
  ASSERT_LT(0, nics);
  EXPECT_TRUE(object->IsNicFunctionKnown(ids[0]));
  EXPECT_FALSE(object->HasNicFunction(ids[0] ^ 0x40000000));

  const int32_t agents = RpcAgent_Count();
  EXPECT_EQ(0, gu_RpcReleaseAgent(cell, index));
  EXPECT_EQ(agents - 1, RpcAgent_Count()) << "the entry was removed";
  EXPECT_EQ(0, object->IsConnected());
  EXPECT_EQ(YX_NOT_CONNECTED, gu_RpcReleaseAgent(cell, GU_RPC_SLOTS));

  YxHost direct("127.0.0.1");
  EXPECT_EQ(1, direct.IsConnected());
  EXPECT_NE(0xFFFFFFFFu, direct.HostId()) << "the host's ID was read";
  EXPECT_EQ(0, YxHost("no-such-host").IsConnected());
}

}  // namespace

namespace {

// A load that asks for no kind asks for all three, in the caller's record
// too; the host's ID without a place for it asks nothing.
TEST_F(BothRoads, ALoadAskingForNoKindAsksForAll) {
  DemoHost demo;
  ASSERT_TRUE(demo.Connect());
  YxHost* object = gu_RpcHostObject(demo.record->AgentSlot);
  ASSERT_NE(nullptr, object);
  GetAdaptersRequest none{0, 0, 0};
  EXPECT_EQ(0, object->LoadHost(&none));
  EXPECT_EQ(1, none.bNIC);
  EXPECT_EQ(1, none.bFCoE);
  EXPECT_EQ(1, none.bISCSI);
  EXPECT_EQ(5, object->GetAdapterCount()) << "the demo host's five adapters";
  int32_t functions = 0;
  EXPECT_EQ(0, object->GetIscsiFunctionIdList(0, nullptr, nullptr, &functions));
  EXPECT_LT(0, functions) << "the iSCSI devices of the whole tree";
  EXPECT_EQ(0, object->GetHostId(nullptr));
}

}  // namespace

namespace {

// The object being connected, connected first with 1 proposed: filed under
// the index it received, which the cell holds; freed with its entry.
TEST_F(BothRoads, TheObjectConnectedFirstIsFiledUnderItsIndex) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  ASSERT_EQ(0, YxRpc_InitAgentList());  // the list starts empty
  int32_t cell = 77;
  gu_RpcHostNew(&cell);
  EXPECT_EQ(0, cell);
  gu_RpcHostConnectFirst(&cell, "127.0.0.1");
  EXPECT_EQ(1, cell) << "an empty list takes the proposed 1";
  YxHost* object = gu_RpcHostObject(&cell);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(1, object->IsConnected());
  EXPECT_EQ(cell, object->AgentIndex());
  EXPECT_EQ(1, RpcAgent_Count());
  EXPECT_EQ(0, gu_RpcUnInitialize(&cell));
  gu_RpcHostFree(&cell);
  EXPECT_EQ(nullptr, gu_RpcHostObject(&cell));
  EXPECT_EQ(0, RpcAgent_Count()) << "its agent entry went with it";
}

}  // namespace
