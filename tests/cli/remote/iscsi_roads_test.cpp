// The iSCSI objects on both roads of the host API: the library and a
// vtlxremote serving an equal demo host on a root of its own give the same
// device, counter,
// negotiation, address, portal, session, connection, target, LUN, volume and
// initiator-name records, under the same handles. The demo host's boot
// session (eth1 to iqn.2001-04.com.veltrin:storage.lun0 at 192.168.20.200,
// a disk mounted at /data and a tape) is seen on both roads. Where the two
// roads differ the difference is named and explained where it is checked.
#include "HostApi.h"
#include "AgentProcess.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using remote_test::List;
using remote_test::Records;
using remote_test::V;

template <class R>
bool Same(const R& a, const R& b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

// The offsets of the bytes in which two records differ, for the message.
template <class R>
std::string Diff(const R& a, const R& b) {
  std::string out;
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof a; ++i)
    if (x[i] != y[i]) out += " @" + std::to_string(i) + ":" + std::to_string(x[i]) + "/" + std::to_string(y[i]);
  return out;
}

// A record list over handles: its status and records.
template <class R>
struct Listed {
  GAM_STATUS status = 0;
  std::vector<R> records;
};

template <class R, class Get>
Listed<R> Read(uint32_t hostId, std::vector<uint32_t> handles, Get get) {
  Listed<R> out;
  if (handles.empty()) return out;
  Records<R> room(handles.size());
  out.status = get(hostId, static_cast<uint32_t>(handles.size()), handles.data(), room.data());
  out.records = room.records;
  return out;
}

// A counted list: the number first, then that many records.
template <class R, class Get>
Listed<R> Counted(uint32_t handle, Get get, uint32_t* number) {
  Listed<R> out;
  *number = 0;
  out.status = get(handle, number, nullptr);
  if (*number == 0) return out;
  Records<R> room(*number);
  uint32_t n = *number;
  out.status = get(handle, &n, room.data());
  *number = n;
  out.records = room.records;
  return out;
}

struct LunView {
  uint32_t volumeCount = 0, sessionCount = 0;
  Listed<GAM_VOLUME_R_INFO> volumes;
  Listed<GAM_LUN_SESSION_R_INFO> sessions;
};

struct TargetView {
  std::vector<uint32_t> luns;
  Listed<GAM_LUN_R_INFO> lunInfos;
  std::map<uint32_t, LunView> lunViews;
};

struct DeviceView {
  Listed<GAM_ISCSI_R_INFO> info;
  Listed<GAM_ISCSI_STATS_R_INFO> stats;
  Listed<GAM_ISCSI_NEGOTIATION_R_INFO> negotiation;
  uint32_t v4Count = 0, v6Count = 0;
  Listed<GAM_ISCSI_IPV4_RT> v4;
  Listed<GAM_ISCSI_IPV6_RT> v6;
  std::vector<uint32_t> portals, sessions;
  Listed<GAM_PORTAL_R_INFO> portalInfos;
  Listed<GAM_ISCSI_SESSION_R_INFO> sessionInfos;
  Listed<GAM_ISCSI_SESSION_STATS_INFO> sessionStats;
  std::map<uint32_t, std::vector<uint32_t>> connections;  // by session
  std::map<uint32_t, Listed<GAM_ISCSI_CONNECTION_R_INFO>> connectionInfos;
  std::map<uint32_t, std::vector<uint32_t>> targets;  // by portal
  std::map<uint32_t, Listed<GAM_TARGET_R_INFO>> targetInfos;
  std::map<uint32_t, TargetView> targetViews;  // by target
};

struct View {
  std::map<uint32_t, DeviceView> devices;  // by iSCSI handle
  std::vector<uint32_t> hostTargets;
  GAM_STATUS hostTargetsStatus = 0;
  Listed<GAM_TARGET_R_INFO> hostTargetInfos;
  std::map<uint32_t, std::vector<uint32_t>> hostTargetPortals;
  std::map<uint32_t, Listed<GAM_PORTAL_R_INFO>> hostTargetPortalInfos;
  std::map<uint32_t, TargetView> hostTargetViews;
  GAM_STATUS nameStatus = 0;
  uint32_t nameLength = 0;
  std::string name;
};

// A handle list whose library road counts first: the number, then that many.
std::vector<uint32_t> TwoPass(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent,
                              GAM_STATUS* status) {
  uint32_t n = 0;
  *status = list(parent, &n, nullptr);
  std::vector<uint32_t> handles(std::min<uint32_t>(n, GAM_MAX_HANDLES), 0);
  if (handles.empty()) return handles;
  n = static_cast<uint32_t>(handles.size());
  *status = list(parent, &n, handles.data());
  handles.resize(std::min<uint32_t>(n, static_cast<uint32_t>(handles.size())));
  return handles;
}

TargetView LookTarget(uint32_t hostId, uint32_t target) {
  TargetView t;
  t.luns = List(GAM_GetiSCSILunHandles, target);
  t.lunInfos = Read<GAM_LUN_R_INFO>(hostId, t.luns, GAM_GetiSCSILunInfos);
  for (uint32_t lun : t.luns) {
    LunView& l = t.lunViews[lun];
    l.volumes = Counted<GAM_VOLUME_R_INFO>(lun, GAM_GetiSCSILunVolumeInfos, &l.volumeCount);
    l.sessions = Counted<GAM_LUN_SESSION_R_INFO>(lun, GAM_GetiSCSILunSessionInfos, &l.sessionCount);
  }
  return t;
}

DeviceView LookDevice(uint32_t hostId, uint32_t device) {
  DeviceView d;
  d.info = Read<GAM_ISCSI_R_INFO>(hostId, {device}, GAM_GetISCSIInfos);
  d.stats = Read<GAM_ISCSI_STATS_R_INFO>(hostId, {device}, GAM_GetISCSIStatsInfo);
  d.negotiation = Read<GAM_ISCSI_NEGOTIATION_R_INFO>(hostId, {device}, GAM_GetISCSINegotiationInfo);
  d.v4 = Counted<GAM_ISCSI_IPV4_RT>(device, GAM_GetISCSIIPv4Addresses, &d.v4Count);
  d.v6 = Counted<GAM_ISCSI_IPV6_RT>(device, GAM_GetISCSIIPv6Addresses, &d.v6Count);
  d.portals = List(GAM_GetISCSIPortalHandles, device);
  d.portalInfos = Read<GAM_PORTAL_R_INFO>(hostId, d.portals, GAM_GetISCSIPortalInfos);
  d.sessions = List(GAM_GetISCSISessionHandles, device);
  d.sessionInfos = Read<GAM_ISCSI_SESSION_R_INFO>(hostId, d.sessions, GAM_GetISCSISessionInfos);
  d.sessionStats = Read<GAM_ISCSI_SESSION_STATS_INFO>(hostId, d.sessions, GAM_GetISCSISessionStats);
  for (uint32_t s : d.sessions) {
    d.connections[s] = List(GAM_GetISCSIConnectionHandles, s);
    d.connectionInfos[s] = Read<GAM_ISCSI_CONNECTION_R_INFO>(hostId, d.connections[s], GAM_GetISCSIConnectionInfos);
  }
  for (uint32_t p : d.portals) {
    d.targets[p] = List(GAM_GetiSCSITargetHandles, p);
    d.targetInfos[p] = Read<GAM_TARGET_R_INFO>(hostId, d.targets[p], GAM_GetiSCSITargetInfos);
    for (uint32_t t : d.targets[p]) d.targetViews[t] = LookTarget(hostId, t);
  }
  return d;
}

View Look(uint32_t hostId) {
  View v;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t d : List(GAM_GetISCSIHandles, f)) v.devices[d] = LookDevice(hostId, d);
  v.hostTargets = TwoPass(GAM_GetHostiSCSITargetHandles, hostId, &v.hostTargetsStatus);
  v.hostTargetInfos = Read<GAM_TARGET_R_INFO>(hostId, v.hostTargets, GAM_GetHostiSCSITargetInfos);
  for (uint32_t t : v.hostTargets) {
    GAM_STATUS status = 0;
    v.hostTargetPortals[t] = TwoPass(GAM_GetISCSITargetPortalHandles, t, &status);
    v.hostTargetViews[t] = LookTarget(hostId, t);
    v.hostTargetPortalInfos[t] = Read<GAM_PORTAL_R_INFO>(hostId, v.hostTargetPortals[t], GAM_GetISCSIPortalInfos);
  }
  char name[300];
  memset(name, 0x5A, sizeof name);
  v.nameLength = sizeof name;
  v.nameStatus = GAM_GetISCSIInitiatorName(hostId, &v.nameLength, name);
  name[sizeof name - 1] = '\0';
  v.name = name;
  return v;
}

// What one target's LUNs answer on the two roads, compared record by
// record; the LUN, volume and LUN-session totals are added to the counts.
void CompareTarget(TargetView& l, TargetView& r, const std::string& at, size_t* luns, size_t* volumes,
                   size_t* lunSessions) {
  ASSERT_EQ(l.luns, r.luns) << at;
  EXPECT_EQ(l.lunInfos.status, r.lunInfos.status) << at;
  ASSERT_EQ(l.lunInfos.records.size(), r.lunInfos.records.size()) << at;
  for (size_t i = 0; i < l.luns.size(); ++i) {
    ++*luns;
    GAM_LUN_R_INFO& ll = l.lunInfos.records[i];
    GAM_LUN_R_INFO& rl = r.lunInfos.records[i];
    // The agent writes the handle it was asked for; the library leaves it 0.
    EXPECT_EQ(0u, V(ll.Handle)) << at;
    EXPECT_EQ(l.luns[i], V(rl.Handle)) << at;
    ll.Handle = rl.Handle;
    EXPECT_TRUE(Same(ll, rl)) << at << " LUN " << i << Diff(ll, rl);
    LunView& lv = l.lunViews[l.luns[i]];
    LunView& rv = r.lunViews[l.luns[i]];
    EXPECT_EQ(lv.volumeCount, rv.volumeCount) << at << " LUN " << i;
    EXPECT_EQ(lv.volumes.status, rv.volumes.status) << at << " LUN " << i;
    ASSERT_EQ(lv.volumes.records.size(), rv.volumes.records.size()) << at << " LUN " << i;
    for (size_t k = 0; k < lv.volumes.records.size(); ++k) {
      ++*volumes;
      // A volume's device numbers come through the wire's reserved words:
      // the library gives the SCSI disk's major number, 8, on both roads.
      EXPECT_EQ(8u, V(lv.volumes.records[k].MajorNumber)) << at;
      EXPECT_EQ(8u, V(rv.volumes.records[k].MajorNumber)) << at;
      EXPECT_TRUE(Same(lv.volumes.records[k], rv.volumes.records[k]))
          << at << " LUN " << i << " volume " << k << Diff(lv.volumes.records[k], rv.volumes.records[k]);
    }
    EXPECT_EQ(lv.sessionCount, rv.sessionCount) << at << " LUN " << i;
    EXPECT_EQ(lv.sessions.status, rv.sessions.status) << at << " LUN " << i;
    ASSERT_EQ(lv.sessions.records.size(), rv.sessions.records.size()) << at << " LUN " << i;
    for (size_t k = 0; k < lv.sessions.records.size(); ++k) {
      ++*lunSessions;
      EXPECT_TRUE(Same(lv.sessions.records[k], rv.sessions.records[k]))
          << at << " LUN " << i << " session " << k << Diff(lv.sessions.records[k], rv.sessions.records[k]);
    }
  }
}

class IscsiRoads : public remote_test::RoadsTest {};

TEST_F(IscsiRoads, EveryIscsiGetterGivesTheSameRecordsOnBothRoads) {
  auto roads = Roads(Look);
  View& r = roads.first;
  View& l = roads.second;

  // The initiator name: the same text on both roads. The library leaves the
  // length as the caller gave it when the name fits; the agent's road
  // answers the length of the text it copied.
  EXPECT_EQ(0, l.nameStatus);
  EXPECT_EQ(0, r.nameStatus);
  EXPECT_EQ(0u, l.name.find("iqn.")) << l.name;
  EXPECT_EQ(l.name, r.name);
  EXPECT_EQ(300u, l.nameLength);
  EXPECT_EQ(l.name.size(), r.nameLength);

  // The demo host's iSCSI devices: the second generation's, Morvik's and the
  // Zr4's offload devices and the Zr4 adapter's own.
  ASSERT_EQ(4u, l.devices.size());
  ASSERT_EQ(4u, r.devices.size());
  size_t sessions = 0, connections = 0, portals = 0, luns = 0, volumes = 0, lunSessions = 0;
  std::vector<std::string> portalTargets, lunNames;
  for (auto& entry : l.devices) {
    const uint32_t h = entry.first;
    DeviceView& ld = entry.second;
    ASSERT_EQ(1u, r.devices.count(h)) << h;
    DeviceView& rd = r.devices[h];
    const std::string name = ld.info.records[0].InstanceId;

    // The device: the library leaves its record's handle 0; the agent writes
    // the handle it was asked for.
    EXPECT_EQ(0, ld.info.status) << name;
    EXPECT_EQ(0, rd.info.status) << name;
    EXPECT_EQ(0u, V(ld.info.records[0].Handle)) << name;
    EXPECT_EQ(h, V(rd.info.records[0].Handle)) << name;
    ld.info.records[0].Handle = h;
    EXPECT_TRUE(Same(ld.info.records[0], rd.info.records[0])) << name << Diff(ld.info.records[0], rd.info.records[0]);

    // Counters: the library fails the read of eth5's device with 1; the
    // local road translates it, the agent's road hands the agent's status on
    // untranslated. Otherwise the same counters, except that the library's
    // record keeps the caller's Version 1 and its all-ones adapter id, which
    // the agent does not carry.
    if (name.find("iscsi_eth5") != std::string::npos) {
      EXPECT_EQ(0x70000001, ld.stats.status) << name;
      EXPECT_EQ(1, rd.stats.status) << name;
    } else {
      EXPECT_EQ(0, ld.stats.status) << name;
      EXPECT_EQ(0, rd.stats.status) << name;
      EXPECT_EQ(1u, V(ld.stats.records[0].Version)) << name;
      EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, V(ld.stats.records[0].UniqueAdapterId)) << name;
      EXPECT_EQ(0u, V(rd.stats.records[0].Version)) << name;
      EXPECT_EQ(0u, V(rd.stats.records[0].UniqueAdapterId)) << name;
      ld.stats.records[0].Version = 0;
      ld.stats.records[0].UniqueAdapterId = 0;
      EXPECT_TRUE(Same(ld.stats.records[0], rd.stats.records[0])) << name << Diff(ld.stats.records[0], rd.stats.records[0]);
    }

    // Negotiation defaults: the same values; the agent does not carry the
    // Version (the negotiation record is not cleared on the agent's road, so
    // it keeps what the caller's record held: 0 here).
    EXPECT_EQ(0, ld.negotiation.status) << name;
    EXPECT_EQ(0, rd.negotiation.status) << name;
    EXPECT_EQ(1u, V(ld.negotiation.records[0].Version)) << name;
    EXPECT_EQ(0u, V(rd.negotiation.records[0].Version)) << name;
    ld.negotiation.records[0].Version = 0;
    EXPECT_TRUE(Same(ld.negotiation.records[0], rd.negotiation.records[0]))
        << name << Diff(ld.negotiation.records[0], rd.negotiation.records[0]);

    // Addresses: the agent's road names the device in each record's handle,
    // which the library leaves 0.
    EXPECT_EQ(ld.v4Count, rd.v4Count) << name;
    EXPECT_EQ(ld.v4.status, rd.v4.status) << name;
    ASSERT_EQ(ld.v4.records.size(), rd.v4.records.size()) << name;
    for (size_t i = 0; i < ld.v4.records.size(); ++i) {
      EXPECT_EQ(0u, V(ld.v4.records[i].Handle)) << name;
      EXPECT_EQ(h, V(rd.v4.records[i].Handle)) << name;
      ld.v4.records[i].Handle = h;
      EXPECT_TRUE(Same(ld.v4.records[i], rd.v4.records[i])) << name << " IPv4 " << i << Diff(ld.v4.records[i], rd.v4.records[i]);
    }
    EXPECT_EQ(ld.v6Count, rd.v6Count) << name;
    EXPECT_EQ(ld.v6.status, rd.v6.status) << name;
    ASSERT_EQ(ld.v6.records.size(), rd.v6.records.size()) << name;
    for (size_t i = 0; i < ld.v6.records.size(); ++i) {
      EXPECT_EQ(h, V(rd.v6.records[i].Handle)) << name;
      ld.v6.records[i].Handle = h;
      EXPECT_TRUE(Same(ld.v6.records[i], rd.v6.records[i])) << name << " IPv6 " << i << Diff(ld.v6.records[i], rd.v6.records[i]);
    }

    // Portals: a portal's Version is not carried; the library's record says
    // the caller's 1.
    ASSERT_EQ(ld.portals, rd.portals) << name;
    EXPECT_EQ(ld.portalInfos.status, rd.portalInfos.status) << name;
    for (size_t i = 0; i < ld.portals.size(); ++i) {
      EXPECT_EQ(1u, V(ld.portalInfos.records[i].Version)) << name;
      EXPECT_EQ(0u, V(rd.portalInfos.records[i].Version)) << name;
      ld.portalInfos.records[i].Version = 0;
      EXPECT_TRUE(Same(ld.portalInfos.records[i], rd.portalInfos.records[i])) << name << " portal " << i << Diff(ld.portalInfos.records[i], rd.portalInfos.records[i]);
    }

    // Sessions: the agent does not carry a session's Version, which the
    // library's record keeps at the caller's 1. A connection's handle is the
    // one it was asked for on the agent's road, 0 from the library.
    ASSERT_EQ(ld.sessions, rd.sessions) << name;
    EXPECT_EQ(0, ld.sessionInfos.status) << name;
    EXPECT_EQ(0, rd.sessionInfos.status) << name;
    EXPECT_EQ(ld.sessionStats.status, rd.sessionStats.status) << name;
    for (size_t i = 0; i < ld.sessions.size(); ++i) {
      ++sessions;
      EXPECT_EQ(1u, V(ld.sessionInfos.records[i].Version)) << name;
      EXPECT_EQ(0u, V(rd.sessionInfos.records[i].Version)) << name;
      ld.sessionInfos.records[i].Version = 0;
      EXPECT_TRUE(Same(ld.sessionInfos.records[i], rd.sessionInfos.records[i])) << name << " session " << i << Diff(ld.sessionInfos.records[i], rd.sessionInfos.records[i]);
      EXPECT_TRUE(Same(ld.sessionStats.records[i], rd.sessionStats.records[i])) << name << " session " << i << Diff(ld.sessionStats.records[i], rd.sessionStats.records[i]);
      const uint32_t s = ld.sessions[i];
      ASSERT_EQ(ld.connections[s], rd.connections[s]) << name;
      EXPECT_EQ(ld.connectionInfos[s].status, rd.connectionInfos[s].status) << name;
      for (size_t c = 0; c < ld.connections[s].size(); ++c) {
        ++connections;
        EXPECT_EQ(0u, V(ld.connectionInfos[s].records[c].Handle)) << name;
        EXPECT_EQ(ld.connections[s][c], V(rd.connectionInfos[s].records[c].Handle)) << name;
        ld.connectionInfos[s].records[c].Handle = ld.connections[s][c];
        EXPECT_TRUE(Same(ld.connectionInfos[s].records[c], rd.connectionInfos[s].records[c])) << name << Diff(ld.connectionInfos[s].records[c], rd.connectionInfos[s].records[c]);
      }
    }
    // The targets each portal lists, their records and their LUNs.
    for (uint32_t p : ld.portals) {
      ++portals;
      ASSERT_EQ(ld.targets[p], rd.targets[p]) << name;
      EXPECT_EQ(ld.targetInfos[p].status, rd.targetInfos[p].status) << name;
      for (size_t i = 0; i < ld.targets[p].size(); ++i) {
        const uint32_t t = ld.targets[p][i];
        GAM_TARGET_R_INFO& lt = ld.targetInfos[p].records[i];
        GAM_TARGET_R_INFO& rt = rd.targetInfos[p].records[i];
        portalTargets.push_back(rt.TargetIQNName);
        // The agent writes the target's handle (the library leaves it 0),
        // and carries a host-level target's persistency only for the host's
        // own targets: 0 for a target under a portal, where the library says
        // the boot target's node record makes it persistent.
        EXPECT_EQ(0u, V(lt.Handle)) << name;
        EXPECT_EQ(t, V(rt.Handle)) << name;
        EXPECT_EQ(1, +lt.PersistencyFlag) << name;
        EXPECT_EQ(0, +rt.PersistencyFlag) << name;
        lt.Handle = t;
        lt.PersistencyFlag = 0;
        EXPECT_TRUE(Same(lt, rt)) << name << " target " << i << Diff(lt, rt);
        CompareTarget(ld.targetViews[t], rd.targetViews[t], name + " target " + rt.TargetIQNName, &luns, &volumes,
                      &lunSessions);
        for (const GAM_LUN_R_INFO& lun : rd.targetViews[t].lunInfos.records) lunNames.push_back(lun.ProductId);
      }
    }
  }
  // eth1's boot session, to the target of the demo description.
  EXPECT_EQ(1u, sessions);
  EXPECT_GE(connections, 1u);
  // The one initiator portal: eth1's boot iface, whose address the boot
  // session runs from; it lists the boot target with the description's two
  // LUNs, a disk with one mounted volume (/data) and a tape; each LUN is
  // reached through the one boot session. The disk's volumes are the disk
  // and its partition (the two lines lsblk gives for it).
  EXPECT_EQ(1u, portals);
  EXPECT_EQ(std::vector<std::string>{"iqn.2001-04.com.veltrin:storage.lun0"}, portalTargets);
  EXPECT_EQ(2u, luns);
  std::sort(lunNames.begin(), lunNames.end());
  EXPECT_EQ((std::vector<std::string>{"VtStore Disk", "VtStore Tape"}), lunNames);
  EXPECT_EQ(2u, volumes);
  EXPECT_EQ(2u, lunSessions);

  // The host's own target (the boot target) and its portal: the agent writes
  // the target's handle, which the library leaves 0; a portal's Version is
  // not carried.
  EXPECT_EQ(0, l.hostTargetsStatus);
  EXPECT_EQ(0, r.hostTargetsStatus);
  ASSERT_EQ(1u, l.hostTargets.size());
  ASSERT_EQ(l.hostTargets, r.hostTargets);
  const uint32_t t = l.hostTargets[0];
  EXPECT_EQ(0, l.hostTargetInfos.status);
  EXPECT_EQ(0, r.hostTargetInfos.status);
  GAM_TARGET_R_INFO& lt = l.hostTargetInfos.records[0];
  GAM_TARGET_R_INFO& rt = r.hostTargetInfos.records[0];
  EXPECT_EQ(std::string("iqn.2001-04.com.veltrin:storage.lun0"), rt.TargetIQNName);
  EXPECT_EQ(0u, V(lt.Handle));
  EXPECT_EQ(t, V(rt.Handle));
  lt.Handle = t;
  // A host target's record is the host's own on both roads, with its
  // persistency flag, though the agent also lists the boot target under
  // eth1's portal, where it carries no persistency.
  EXPECT_EQ(1, +lt.PersistencyFlag);
  EXPECT_EQ(1, +rt.PersistencyFlag);
  EXPECT_TRUE(Same(lt, rt)) << Diff(lt, rt);
  ASSERT_EQ(1u, l.hostTargetPortals[t].size());
  ASSERT_EQ(l.hostTargetPortals[t], r.hostTargetPortals[t]);
  GAM_PORTAL_R_INFO& lp = l.hostTargetPortalInfos[t].records[0];
  GAM_PORTAL_R_INFO& rp = r.hostTargetPortalInfos[t].records[0];
  const unsigned char address[4] = {192, 168, 20, 200};
  const VtDM_UINT32 v4 = rp.IpV4Address;
  EXPECT_EQ(0, memcmp(&v4, address, 4));
  EXPECT_EQ(1u, V(lp.Version));
  EXPECT_EQ(0u, V(rp.Version));
  lp.Version = 0;
  EXPECT_TRUE(Same(lp, rp)) << Diff(lp, rp);
  // The host target is the target the portal lists: the same LUNs.
  size_t hostLuns = 0, hostVolumes = 0, hostLunSessions = 0;
  CompareTarget(l.hostTargetViews[t], r.hostTargetViews[t], "host target", &hostLuns, &hostVolumes,
                &hostLunSessions);
  EXPECT_EQ(2u, hostLuns);
  EXPECT_EQ(2u, hostVolumes);
}

}  // namespace
