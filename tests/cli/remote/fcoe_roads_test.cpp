// FCoE devices on both roads of the host API: the library and a vtlxremote
// serving an equal demo host on a root of its own give the same device, VN
// port, counter, configuration, target, LUN and volume records; changes sent
// through the agent reach its root's FC host and the device's boot image (read
// back through the library on that root) and are told as events, and the same
// changes with another configuration password are refused with -3 and change
// nothing.
#include "HostApi.h"
#include "HostList.h"
#include "YxHost.h"
#include "AgentClient.h"
#include "AgentProcess.h"
#include "RemoteDispatch.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

using remote_test::EventArrives;
using remote_test::List;
using remote_test::Records;
using remote_test::V;

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

template <class R>
bool Same(const R& a, const R& b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

// A target a VN port sees, through the target, LUN and volume getters.
struct TargetView {
  GAM_STATUS status = 0, lunsStatus = 0;
  GAM_TARGET_R_INFO info;
  std::vector<uint32_t> luns;
  std::vector<GAM_LUN_R_INFO> lunInfos, lunByHandle;
  std::vector<GAM_STATUS> byHandleStatus, volumeStatus;
  std::vector<uint32_t> volumeCounts;
  std::vector<std::vector<GAM_VOLUME_R_INFO>> volumes;
};

// The agent's own client of the host's road, or 0 on the local road.
int32_t AgentIdOf(uint32_t hostId) {
  GAM_HOST_RECORD* record = nullptr;
  if (g_HostListIface->FindHost(hostId, &record) != 0 || record == nullptr) return 0;
  const YxHost* object = gu_RpcHostObject(record->AgentSlot);
  return object != nullptr ? object->AgentIndex() : 0;
}

TargetView LookTarget(uint32_t hostId, uint32_t target) {
  TargetView t;
  memset(&t.info, 0, sizeof t.info);
  GAM_TARGET_R_INFO* one[1] = {&t.info};
  t.status = GAM_GetFCoETargetInfos(hostId, 1, &target, one);
  t.luns = List(GAM_GetFCoELunHandles, target);
  if (t.luns.empty()) return t;
  Records<GAM_LUN_R_INFO> infos(t.luns.size());
  t.lunsStatus = GAM_GetFCoELunInfos(hostId, static_cast<uint32_t>(t.luns.size()), t.luns.data(), infos.data());
  t.lunInfos = infos.records;
  for (uint32_t lun : t.luns) {
    GAM_LUN_R_INFO byHandle;
    memset(&byHandle, 0, sizeof byHandle);
    t.byHandleStatus.push_back(GAM_GetFCoELunInfosByHandle(lun, &byHandle));
    t.lunByHandle.push_back(byHandle);
    // The number of volumes first, then that many records.
    uint32_t count = 0;
    EXPECT_EQ(0, GAM_GetFCoELunVolumeInfos(lun, &count, nullptr));
    Records<GAM_VOLUME_R_INFO> volumes(count);
    uint32_t filled = count;
    t.volumeStatus.push_back(count == 0 ? 0 : GAM_GetFCoELunVolumeInfos(lun, &filled, volumes.data()));
    t.volumeCounts.push_back(count);
    t.volumes.push_back(volumes.records);
  }
  return t;
}

// What one FCoE device shows through every FCoE getter of the host API.
struct DeviceView {
  GAM_STATUS infoStatus, listedStatus, statsStatus, listedStatsStatus, generalStatus, bootStatus;
  GAM_FCOE_R_INFO info, listed;
  GAM_FCOE_HBA_STATISTICS stats, listedStats;
  GAM_FCOE_GENERAL_CFG_INFO general;
  GAM_FCOE_BOOT_CFG_INFO boot;
  std::vector<uint32_t> vnPorts;
  std::vector<GAM_VNPORT_R_INFO> ports;
  std::vector<uint32_t> states;
  GAM_STATUS portsStatus, statesStatus;
  uint8_t firstPortExists, otherPortExists;
  std::vector<std::vector<uint32_t>> targetHandles;  // per VN port
  std::vector<std::vector<TargetView>> targets;
  // Through the agent only: GETFCOETARGETS per VN port, its status, the
  // number of targets and their handles (-1 on the local road).
  std::vector<int32_t> askedStatus, askedCount;
  std::vector<std::vector<uint32_t>> askedHandles;
};

struct View {
  std::map<uint32_t, DeviceView> devices;  // by FCoE handle
  std::map<uint32_t, std::string> names;   // FCoE handle -> instance id
};

template <class R, class Get>
GAM_STATUS One(uint32_t hostId, uint32_t handle, R* record, Get get) {
  *record = Zeroed<R>();
  R* list[1] = {record};
  return get(hostId, 1, &handle, list);
}

DeviceView LookDevice(uint32_t hostId, uint32_t fcoe) {
  DeviceView v;
  memset(static_cast<void*>(&v), 0, offsetof(DeviceView, vnPorts));
  v.infoStatus = GAM_GetFCoEInfosByHandle(fcoe, &v.info);
  v.listedStatus = One(hostId, fcoe, &v.listed, GAM_GetFCoEInfos);
  v.statsStatus = GAM_GetFCoEHbaStatisticsByHandle(fcoe, &v.stats);
  v.listedStatsStatus = One(hostId, fcoe, &v.listedStats, GAM_GetFCoEHbaStatistics);
  v.generalStatus = One(hostId, fcoe, &v.general, GAM_GetGeneralFCoECfgInfo);
  v.bootStatus = One(hostId, fcoe, &v.boot, GAM_GetBootFCoECfgInfo);
  v.vnPorts = List(GAM_GetVNPortHandles, fcoe);
  if (!v.vnPorts.empty()) {
    Records<GAM_VNPORT_R_INFO> ports(v.vnPorts.size());
    v.portsStatus = GAM_GetVNPortInfos(hostId, static_cast<uint32_t>(v.vnPorts.size()), v.vnPorts.data(), ports.data());
    v.ports = ports.records;
    v.states.assign(v.vnPorts.size(), 0xEEEEEEEE);
    v.statesStatus =
        GAM_GetVNPortStates(hostId, static_cast<uint32_t>(v.vnPorts.size()), v.vnPorts.data(), v.states.data());
    EXPECT_EQ(0, GAM_IsVirtualPortExist(fcoe, v.ports[0].WWPN, &v.firstPortExists));
    VtDM_WWN other = {{0x2F, 0xFF, 0, 0, 0, 0, 0, 0x01}};
    v.otherPortExists = 7;
    EXPECT_EQ(0, GAM_IsVirtualPortExist(fcoe, other, &v.otherPortExists));
  }
  const int32_t agent = AgentIdOf(hostId);
  for (uint32_t port : v.vnPorts) {
    v.targetHandles.push_back(List(GAM_GetFCoETargetHandles, port));
    v.targets.emplace_back();
    for (uint32_t t : v.targetHandles.back()) v.targets.back().push_back(LookTarget(hostId, t));
    int32_t status = -1, count = -1;
    std::vector<uint32_t> handles;
    if (agent != 0) {
      GetTargetsResponse answer;
      memset(&answer, 0, sizeof answer);
      GenericRequest request;
      memset(&request, 0, sizeof request);
      request.hash = static_cast<int>(port);
      status = RpcAgent_GetFCoETargets(agent, &count, &answer, request);
      for (const VtTarget* t = answer.targets; t != nullptr; t = t->next) handles.push_back(static_cast<uint32_t>(t->iUniqueId));
    }
    v.askedStatus.push_back(status);
    v.askedCount.push_back(count);
    v.askedHandles.push_back(handles);
  }
  return v;
}

View Look(uint32_t hostId) {
  View v;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t d : List(GAM_GetFCoEHandles, f)) {
          v.devices[d] = LookDevice(hostId, d);
          v.names[d] = v.devices[d].info.InstanceId;
        }
  return v;
}

// The FCoE device whose instance id ends in the interface's name.
uint32_t DeviceOf(uint32_t hostId, const std::string& ifname) {
  for (const auto& d : Look(hostId).names)
    if (d.second.size() >= ifname.size() && d.second.compare(d.second.size() - ifname.size(), ifname.size(), ifname) == 0)
      return d.first;
  return 0;
}

class FCoERoads : public remote_test::RoadsTest {
 protected:
  // The FC host folders of the agent's root's FCoE devices.
  std::vector<std::string> FcHosts() const {
    std::vector<std::string> hosts;
    const std::string cls = vtlx_test::AgentDemoRoot() + "/sys/class/fc_host";
    if (DIR* d = opendir(cls.c_str())) {
      while (dirent* e = readdir(d))
        if (strncmp(e->d_name, "host", 4) == 0) hosts.push_back(cls + "/" + e->d_name);
      closedir(d);
    }
    return hosts;
  }
  // Every dev_loss_tmo of the FC hosts, and the port names of their vports.
  std::string FcState() const {
    std::string state;
    for (const std::string& h : FcHosts()) {
      state += h + " " + vtdm_test::ReadText(h + "/dev_loss_tmo");
      const std::string dev = h + "/device";
      if (DIR* d = opendir(dev.c_str())) {
        while (dirent* e = readdir(d))
          if (strncmp(e->d_name, "vport-", 6) == 0)
            state += std::string(e->d_name) + " " +
                     vtdm_test::ReadText(dev + "/" + e->d_name + "/fc_vports/" + e->d_name + "/port_name");
        closedir(d);
      }
    }
    return state;
  }
};

TEST_F(FCoERoads, EveryFCoEGetterGivesTheSameRecordsOnBothRoads) {
  auto roads = Roads(Look);
  View& r = roads.first;
  View& l = roads.second;
  ASSERT_EQ(l.names, r.names);
  // The demo host's FCoE devices: the Morvik port eth3's and the Zr4 storage
  // function's (the second generation's port serves no storage offload).
  ASSERT_EQ(2u, l.devices.size());
  size_t vnPorts = 0, bootRead = 0;
  for (auto& entry : l.devices) {
    const uint32_t h = entry.first;
    DeviceView& ld = entry.second;
    DeviceView& rd = r.devices[h];
    const std::string name = l.names[h];
    EXPECT_EQ(0, ld.infoStatus) << name;
    EXPECT_EQ(ld.infoStatus, rd.infoStatus) << name;
    EXPECT_EQ(ld.listedStatus, rd.listedStatus) << name;
    EXPECT_TRUE(Same(ld.info, rd.info)) << name;
    EXPECT_TRUE(Same(ld.listed, rd.listed)) << name;
    EXPECT_EQ(h, V(rd.info.Handle)) << name;

    // The agent does not carry the link-failure counter: 0 on its road.
    EXPECT_EQ(ld.statsStatus, rd.statsStatus) << name;
    EXPECT_EQ(ld.listedStatsStatus, rd.listedStatsStatus) << name;
    EXPECT_EQ(0u, V(rd.stats.LinkFailures)) << name;
    EXPECT_EQ(0u, V(rd.listedStats.LinkFailures)) << name;
    ld.stats.LinkFailures = ld.listedStats.LinkFailures = 0;
    EXPECT_TRUE(Same(ld.stats, rd.stats)) << name;
    EXPECT_TRUE(Same(ld.listedStats, rd.listedStats)) << name;
    EXPECT_NE(0u, V(ld.stats.RxFCoEFrames)) << name << ": counters that mean something";

    EXPECT_EQ(ld.generalStatus, rd.generalStatus) << name;
    EXPECT_TRUE(Same(ld.general, rd.general)) << name;

    // A boot configuration the library cannot read fails on the local road;
    // the agent's tree marks it unread and its road answers the zero record
    // with the lookup's success. The agent answers both CHAP secrets blank.
    if (ld.bootStatus == 0) {
      ++bootRead;
      EXPECT_EQ(0, rd.bootStatus) << name;
      EXPECT_EQ('\0', rd.boot.ChapSecret[0]) << name;
      EXPECT_EQ('\0', rd.boot.ReversedChapSecret[0]) << name;
      memset(ld.boot.ChapSecret, 0, sizeof ld.boot.ChapSecret);
      memset(ld.boot.ReversedChapSecret, 0, sizeof ld.boot.ReversedChapSecret);
      EXPECT_TRUE(Same(ld.boot, rd.boot)) << name;
    } else {
      EXPECT_EQ(0, rd.bootStatus) << name;
      GAM_FCOE_BOOT_CFG_INFO zero = Zeroed<GAM_FCOE_BOOT_CFG_INFO>();
      zero.Version = 1;
      EXPECT_TRUE(Same(zero, rd.boot)) << name;
    }

    // VN ports: the agent does not carry the supported speeds.
    ASSERT_EQ(ld.vnPorts, rd.vnPorts) << name;
    EXPECT_EQ(ld.portsStatus, rd.portsStatus) << name;
    EXPECT_EQ(ld.statesStatus, rd.statesStatus) << name;
    EXPECT_EQ(ld.states, rd.states) << name;
    EXPECT_EQ(ld.firstPortExists, rd.firstPortExists) << name;
    EXPECT_EQ(ld.otherPortExists, rd.otherPortExists) << name;
    for (size_t i = 0; i < ld.ports.size(); ++i) {
      ++vnPorts;
      EXPECT_EQ(0u, V(rd.ports[i].SupportedSpeed)) << name;
      ld.ports[i].SupportedSpeed = 0;
      EXPECT_TRUE(Same(ld.ports[i], rd.ports[i])) << name << " VN port " << i;
      EXPECT_EQ(ld.vnPorts[i], V(rd.ports[i].Handle)) << name;
      EXPECT_EQ(1, ld.firstPortExists) << name;
      EXPECT_EQ(0, ld.otherPortExists) << name;
    }
  }
  EXPECT_GE(vnPorts, 1u) << "eth3's device is logged in to its fabric";
  EXPECT_GE(bootRead, 1u) << "at least one device with a boot configuration";
}

TEST_F(FCoERoads, TargetsLunsAndVolumesOfTheVnPortsAreTheSameOnBothRoads) {
  auto roads = Roads(Look);
  View& r = roads.first;
  View& l = roads.second;
  ASSERT_EQ(l.names, r.names);
  size_t targets = 0, luns = 0, volumes = 0;
  for (auto& entry : l.devices) {
    const uint32_t h = entry.first;
    DeviceView& ld = entry.second;
    DeviceView& rd = r.devices[h];
    const std::string name = l.names[h];
    ASSERT_EQ(ld.targetHandles, rd.targetHandles) << name;
    for (size_t p = 0; p < ld.targetHandles.size(); ++p) {
      // GETFCOETARGETS asked of the agent lists the VN port's targets in the
      // library's order, and a VN port without targets answers the client's
      // "no data" (-801); the local road does not ask it.
      EXPECT_EQ(-1, ld.askedCount[p]);
      EXPECT_EQ(ld.targetHandles[p].empty() ? -801 : 0, rd.askedStatus[p]) << name;
      EXPECT_EQ(static_cast<int32_t>(ld.targetHandles[p].size()), rd.askedCount[p]) << name;
      EXPECT_EQ(ld.targetHandles[p], rd.askedHandles[p]) << name;
      for (size_t t = 0; t < ld.targets[p].size(); ++t) {
        ++targets;
        TargetView& lt = ld.targets[p][t];
        TargetView& rt = rd.targets[p][t];
        const uint32_t handle = ld.targetHandles[p][t];
        const std::string at = name + " target " + std::to_string(t);
        EXPECT_EQ(0, lt.status) << at;
        EXPECT_EQ(lt.status, rt.status) << at;
        // The library leaves an FCoE target's Handle as the caller had it;
        // the agent's record carries the handle it was read with.
        EXPECT_EQ(0u, V(lt.info.Handle)) << at;
        EXPECT_EQ(handle, V(rt.info.Handle)) << at;
        rt.info.Handle = 0;
        EXPECT_TRUE(Same(lt.info, rt.info)) << at;
        ASSERT_EQ(lt.luns, rt.luns) << at;
        EXPECT_EQ(lt.lunsStatus, rt.lunsStatus) << at;
        EXPECT_EQ(lt.byHandleStatus, rt.byHandleStatus) << at;
        EXPECT_EQ(lt.volumeStatus, rt.volumeStatus) << at;
        EXPECT_EQ(lt.volumeCounts, rt.volumeCounts) << at;
        for (size_t k = 0; k < lt.luns.size(); ++k) {
          ++luns;
          const std::string lat = at + " LUN " + std::to_string(k);
          // The same for a LUN: its Handle only through the agent.
          EXPECT_EQ(0u, V(lt.lunInfos[k].Handle)) << lat;
          EXPECT_EQ(lt.luns[k], V(rt.lunInfos[k].Handle)) << lat;
          EXPECT_EQ(lt.luns[k], V(rt.lunByHandle[k].Handle)) << lat;
          rt.lunInfos[k].Handle = rt.lunByHandle[k].Handle = 0;
          EXPECT_TRUE(Same(lt.lunInfos[k], rt.lunInfos[k])) << lat;
          EXPECT_TRUE(Same(lt.lunByHandle[k], rt.lunByHandle[k])) << lat;
          EXPECT_TRUE(Same(lt.lunInfos[k], lt.lunByHandle[k])) << lat;
          for (size_t v = 0; v < lt.volumes[k].size(); ++v) {
            ++volumes;
            // The device numbers travel in the wire's reserved words: the
            // same through the agent as locally.
            EXPECT_TRUE(Same(lt.volumes[k][v], rt.volumes[k][v])) << lat << " volume " << v;
          }
        }
      }
    }
  }
  // The description's fabric of eth3: one target with two disks; a LUN's
  // volumes are the lines lsblk lists for its disk, and the simulated host
  // gives every disk one partition: the disk and its partition, twice.
  EXPECT_EQ(1u, targets);
  EXPECT_EQ(2u, luns);
  EXPECT_EQ(4u, volumes);
}

}  // namespace

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const VtDM_WWN kWwpn = {{0x20, 0x01, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x07}};
const VtDM_WWN kWwnn = {{0x20, 0x00, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x07}};

GAM_FCOE_BOOT_CFG_INFO BootOf(uint32_t hostId, uint32_t fcoe) {
  GAM_FCOE_BOOT_CFG_INFO boot = Zeroed<GAM_FCOE_BOOT_CFG_INFO>();
  EXPECT_EQ(0, One(hostId, fcoe, &boot, GAM_GetBootFCoECfgInfo));
  return boot;
}

TEST_F(FCoERoads, ChangesThroughTheAgentReachTheRootAndAreToldAsEvents) {
  // CHAP secrets given through the library on the agent's root before the
  // agent starts.
  uint32_t fcoe = 0;
  const GAM_FCOE_BOOT_CFG_INFO before = remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [&](uint32_t host) {
    fcoe = DeviceOf(host, "eth3");
    GAM_FCOE_BOOT_CFG_INFO secrets = BootOf(host, fcoe);
    strcpy(secrets.ChapID, "initiator");
    strcpy(secrets.ChapSecret, "chap-secret-1");
    strcpy(secrets.ReversedChapSecret, "chap-secret-2");
    EXPECT_EQ(0, GAM_SetBootFCoECfgInfo(fcoe, &secrets));
    return BootOf(host, fcoe);
  });
  ASSERT_NE(0u, fcoe);
  ASSERT_EQ(std::string("chap-secret-1"), before.ChapSecret);
  // The agent logs everything into its file.
  vtlx_test::AgentOptions options = remote_test::WithPassword();
  const size_t level = options.properties.find("log.level=100");
  ASSERT_NE(std::string::npos, level);
  options.properties.replace(level, 13, "log.level=400");
  options.properties += "host.vtlxagent.save.logs.file=1\n";
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string fcBefore = FcState();
  ASSERT_FALSE(Contains(fcBefore, " 17\n")) << fcBefore;

  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_EQ(fcoe, DeviceOf(hostId, "eth3"));
  GAM_FCOE_GENERAL_CFG_INFO general = Zeroed<GAM_FCOE_GENERAL_CFG_INFO>();
  general.LinkDownTimeout = 30;
  general.PortDownTimeout = 17;
  EXPECT_EQ(0, GAM_SetGeneralFCoECfgInfo(fcoe, &general, 0));
  EXPECT_TRUE(Contains(FcState(), " 17\n")) << "the device-loss time-out of the device's FC host\n" << FcState();
  EXPECT_TRUE(EventArrives(hostId, fcoe, SET_GENERAL_FCOE_CFG_INFO));

  char name[] = "vport1";
  char tag[] = "tag1";
  EXPECT_EQ(0, GAM_CreateVirtualPort(fcoe, kWwnn, kWwpn, name, tag));
  EXPECT_TRUE(Contains(FcState(), "0x200100109b000007")) << FcState();
  EXPECT_TRUE(EventArrives(hostId, fcoe, CREATE_VIRTUAL_PORT));

  // A read-change-write of the boot configuration through the agent: the
  // secrets it answers blank stay as stored.
  GAM_FCOE_BOOT_CFG_INFO boot = BootOf(hostId, fcoe);
  EXPECT_EQ('\0', boot.ChapSecret[0]);
  boot.LinkUpDelay = static_cast<VtDM_UINT8>(before.LinkUpDelay + 3);
  boot.BootSourceInfo[1].Enabled = 1;
  boot.BootSourceInfo[1].LUN = 9;
  memcpy(boot.BootSourceInfo[1].WWPN.WWN, kWwpn.WWN, 8);
  EXPECT_EQ(0, GAM_SetBootFCoECfgInfo(fcoe, &boot));
  EXPECT_TRUE(EventArrives(hostId, fcoe, SET_BOOT_FCOE_CFG_INFO));
  GAM_DisconnectHost(&hostId);
  // The agent logged the change and the configuration it read, never a secret.
  const std::string log = vtdm_test::ReadText(agent.work() + "/vtlxremote.log");
  EXPECT_TRUE(Contains(log, "SETFCOEBOOTCONFIG_1_IMPL")) << log.size();
  EXPECT_TRUE(Contains(log, "ChapID initiator")) << log.size();
  EXPECT_FALSE(Contains(log, "chap-secret"));

  // The library on the agent's root reads what the agent wrote to the
  // device's boot image.
  const GAM_FCOE_BOOT_CFG_INFO after =
      remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [&](uint32_t host) { return BootOf(host, fcoe); });
  EXPECT_EQ(before.LinkUpDelay + 3, after.LinkUpDelay);
  EXPECT_EQ(1, after.BootSourceInfo[1].Enabled);
  EXPECT_EQ(9, V(after.BootSourceInfo[1].LUN));
  EXPECT_EQ(0, memcmp(kWwpn.WWN, after.BootSourceInfo[1].WWPN.WWN, 8));
  EXPECT_EQ(std::string(before.ChapSecret), std::string(after.ChapSecret));
  EXPECT_EQ(std::string(before.ReversedChapSecret), std::string(after.ReversedChapSecret));
  EXPECT_EQ(std::string("initiator"), std::string(after.ChapID));

  hostId = Connect(remote_test::Remote());
  EXPECT_EQ(0, GAM_RemoveVirtualPort(fcoe, kWwpn));
  EXPECT_FALSE(Contains(FcState(), "0x200100109b000007")) << FcState();
  EXPECT_TRUE(EventArrives(hostId, fcoe, REMOVE_VIRTUAL_PORT));
  GAM_DisconnectHost(&hostId);
}

TEST_F(FCoERoads, ChangesWithAnotherPasswordAreRefusedAndChangeNothing) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  // The agent's host as the library on its root sees it.
  uint32_t fcoe = 0;
  const GAM_FCOE_BOOT_CFG_INFO bootBefore = remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [&](uint32_t host) {
    fcoe = DeviceOf(host, "eth3");
    return BootOf(host, fcoe);
  });
  ASSERT_NE(0u, fcoe);
  const std::string fcBefore = FcState();

  int32_t id = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
  Security wrong;
  memset(&wrong, 0, sizeof wrong);
  strcpy(wrong.acPassword, "not-the-password");
  Status status;
  SetFCoEGeneralConfigRequest general;
  memset(&general, 0, sizeof general);
  general.fcoeHash = static_cast<int>(fcoe);
  general.security = wrong;
  general.config.iPortDownTimeout = 17;
  ASSERT_EQ(-3, RpcAgent_SetFCoEGeneralConfig(id, &status, general));
  EXPECT_EQ(-3, status.iStatus);
  SetFCoEBootConfigRequest boot;
  memset(&boot, 0, sizeof boot);
  boot.fcoeHash = static_cast<int>(fcoe);
  boot.security = wrong;
  boot.config.iLinkUpDelay = bootBefore.LinkUpDelay + 5;
  EXPECT_EQ(-3, RpcAgent_SetFCoEBootConfig(id, &status, boot));
  VirtualPortRequest vport;
  memset(&vport, 0, sizeof vport);
  vport.fcoeHash = static_cast<int>(fcoe);
  vport.security = wrong;
  memcpy(vport.wwpn.acWWN, kWwpn.WWN, 8);
  memcpy(vport.wwnn.acWWN, kWwnn.WWN, 8);
  EXPECT_EQ(-3, RpcAgent_CreateVirtualPort(id, &status, vport));
  EXPECT_EQ(0, status.iReserved) << "no handle of a port that was not made";
  EXPECT_EQ(-3, RpcAgent_DeleteVirtualPort(id, &status, vport));
  RpcAgent_Remove(id);

  // Through the host API with another password the refusal reaches the caller.
  GAM_CONNECT_RECORD other = remote_test::Remote();
  strcpy(other.RemoteAuth.Password, "not-the-secret");
  uint32_t hostId = Connect(other);
  char name[] = "vport1";
  char tag[] = "tag1";
  EXPECT_NE(0, GAM_CreateVirtualPort(fcoe, kWwnn, kWwpn, name, tag));
  GAM_FCOE_GENERAL_CFG_INFO config = Zeroed<GAM_FCOE_GENERAL_CFG_INFO>();
  config.PortDownTimeout = 17;
  EXPECT_NE(0, GAM_SetGeneralFCoECfgInfo(fcoe, &config, 0));
  GAM_DisconnectHost(&hostId);

  EXPECT_EQ(fcBefore, FcState());
  const GAM_FCOE_BOOT_CFG_INFO bootAfter =
      remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [&](uint32_t host) { return BootOf(host, fcoe); });
  EXPECT_TRUE(Same(bootBefore, bootAfter));
}

// The device procedures the host API does not reach (its VN ports asked
// again, their states, its boot configuration alone) answer what the
// library on the agent's root holds.
TEST_F(FCoERoads, TheDeviceProceduresAnswerWhatTheLibraryHolds) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t fcoe = 0;
  const DeviceView local = remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [&](uint32_t host) {
    fcoe = DeviceOf(host, "eth3");
    return LookDevice(host, fcoe);
  });
  ASSERT_NE(0u, fcoe);
  ASSERT_FALSE(local.ports.empty());

  int32_t id = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(fcoe);
  GetVNPortResponse ports;
  memset(&ports, 0, sizeof ports);
  ASSERT_EQ(0, RpcAgent_GetVNPorts(id, &ports, request));
  EXPECT_EQ(static_cast<int>(fcoe), ports.iUniqueId);
  size_t n = 0;
  for (VNPort* p = ports.vnPorts; p != nullptr; p = p->next, ++n) {
    ASSERT_LT(n, local.ports.size());
    EXPECT_EQ(static_cast<int>(local.vnPorts[n]), p->iHandle);
    EXPECT_EQ(static_cast<int>(local.states[n]), p->iState);
    EXPECT_EQ(0, memcmp(local.ports[n].WWPN.WWN, p->WWPN.acWWN, 8));
    EXPECT_EQ(std::string(local.ports[n].Id), std::string(p->acId));
  }
  EXPECT_EQ(local.ports.size(), n);
  request.hash = 0x0BADF00D;
  EXPECT_NE(0, RpcAgent_GetVNPorts(id, &ports, request)) << "no such device";
  EXPECT_EQ(0, ports.iUniqueId);

  GetLinkStateRequest states;
  memset(&states, 0, sizeof states);
  states.iHandleCount = static_cast<int>(local.vnPorts.size());
  for (size_t i = 0; i < local.vnPorts.size(); ++i) states.iHandles[i] = static_cast<int>(local.vnPorts[i]);
  GetLinkStateResponse answer;
  int32_t count = 0;
  EXPECT_EQ(0, RpcAgent_GetVNPortStates(id, &count, &answer, states));
  ASSERT_EQ(static_cast<int32_t>(local.vnPorts.size()), count);
  EXPECT_EQ(static_cast<int>(local.vnPorts[0]), answer.states->iUniqueId);
  EXPECT_EQ(static_cast<int>(local.states[0]), answer.states->iState);
  // A count beyond the request's 512 handles is refused: no state at all.
  states.iHandleCount = 513;
  EXPECT_NE(0, RpcAgent_GetVNPortStates(id, &count, &answer, states));
  EXPECT_EQ(0, count);
  // A handle that is no VN port: every record carries the library's failure.
  states.iHandleCount = 2;
  states.iHandles[1] = 0x0BADF00D;
  EXPECT_NE(0, RpcAgent_GetVNPortStates(id, &count, &answer, states));
  EXPECT_EQ(2, count);
  EXPECT_EQ(answer.states->status.iStatus, answer.states->next->status.iStatus);

  // GETFCOEBOOTCONFIG: the device's boot configuration without its secrets.
  request.hash = static_cast<int>(fcoe);
  PGetFCoEBootConfigResponse* reply = getfcoebootconfig_1(&request, RpcAgent_Find(id)->pClient);
  ASSERT_NE(nullptr, reply);
  const GetFCoEBootConfigResponse* bootReply = *reply;
  ASSERT_NE(nullptr, bootReply);
  EXPECT_EQ(0, bootReply->status.iStatus);
  EXPECT_EQ(0, bootReply->config.iValid);
  EXPECT_EQ(local.boot.LinkUpDelay, bootReply->config.iLinkUpDelay);
  EXPECT_EQ(std::string(local.boot.ChapID), std::string(bootReply->config.acChapID));
  EXPECT_EQ('\0', bootReply->config.acChapSecret[0]);
  EXPECT_EQ('\0', bootReply->config.acReversedChapSecret[0]);
  clnt_freeres(RpcAgent_Find(id)->pClient, reinterpret_cast<xdrproc_t>(xdr_PGetFCoEBootConfigResponse),
               reinterpret_cast<char*>(reply));
  RpcAgent_Remove(id);
}

}  // namespace
