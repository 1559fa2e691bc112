// The iSCSI reads of the C API on the demo host: the devices, the boot
// session with its connection, counters, portals, target and LUNs, each
// record against the host's description and the files the builder wrote;
// and the statuses of missing and wrong arguments.
#include "../ObjServices/TraceCapture.h"
#include "ApiTestUtil.h"
#include "VtSharedMem.h"

#include <arpa/inet.h>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using vtdm_test::Children;

const char kBootTarget[] = "iqn.2001-04.com.veltrin:storage.lun0";

std::string Str(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }
std::string Str(const VtDM_UINT8* field, size_t n) { return Str(reinterpret_cast<const char*>(field), n); }
#define STR(f) Str(f, sizeof(f))

template <class Rec>
Rec Fresh() {
  Rec r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  return r;
}

std::vector<VtDM_UINT32> AllFunctions() {
  std::vector<VtDM_UINT32> out;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) out.push_back(f);
  return out;
}

std::vector<VtDM_UINT32> AllIscsiDevices() {
  std::vector<VtDM_UINT32> out;
  for (VtDM_UINT32 f : AllFunctions())
    for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) out.push_back(d);
  return out;
}

VtDM_Status Sessions(VtDM_UINT32 device, VtDM_UINT32* count, VtDM_UINT32* out) {
  return VtDM_GetISCSISessionHandles(device, count, out, 1);
}

// "name: value" lines of a file the builder wrote.
std::map<std::string, std::string> Colons(const std::string& path) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t c = line.find(':');
    if (c != std::string::npos && c + 2 <= line.size()) out[line.substr(0, c)] = line.substr(c + 2);
  }
  return out;
}

// The hardware addresses of the iSCSI iface files the builder wrote.
std::set<std::string> IfaceAddresses(const std::string& root) {
  std::set<std::string> out;
  std::string dir = root + "/var/lib/iscsi/ifaces";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    std::ifstream in(dir + "/" + e->d_name);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("iface.hwaddress = ", 0) == 0) out.insert(line.substr(18));
  }
  closedir(d);
  return out;
}

std::string MacText(const VtDM_MAC& m) {
  char buf[32];
  snprintf(buf, sizeof buf, "%02x:%02x:%02x:%02x:%02x:%02x", m.MAC_Address[0], m.MAC_Address[1],
           m.MAC_Address[2], m.MAC_Address[3], m.MAC_Address[4], m.MAC_Address[5]);
  return buf;
}

class IscsiRecords : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(VtDM_eOk, api_.status); }
  // The device with the boot session and that session.
  void BootSession(VtDM_UINT32* device, VtDM_UINT32* session) {
    *device = *session = 0;
    for (VtDM_UINT32 d : AllIscsiDevices()) {
      auto s = Children(Sessions, d);
      if (!s.empty()) {
        ASSERT_EQ(0u, *device) << "one device holds the boot session";
        ASSERT_EQ(1u, s.size());
        *device = d;
        *session = s[0];
      }
    }
    ASSERT_NE(0u, *device);
  }
  vtdm_test::ApiOnHost api_;
};

TEST_F(IscsiRecords, DevicesReportTheDescribedInitiatorAndIfaceAddresses) {
  auto devices = AllIscsiDevices();
  ASSERT_FALSE(devices.empty());
  std::vector<VtDM_ISCSI_R_INFO> recs(devices.size());
  std::vector<VtDM_ISCSI_R_INFO*> ptrs;
  for (auto& r : recs) {
    r = Fresh<VtDM_ISCSI_R_INFO>();
    r.Handle = 0x5A5A5A5A;
    ptrs.push_back(&r);
  }
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIInfos(static_cast<VtDM_UINT32>(devices.size()), devices.data(), ptrs.data()));
  std::set<std::string> ids, macs;
  for (const auto& r : recs) {
    EXPECT_EQ("iqn.2001-04.com.veltrin:" + vtdm_test::DemoDesc().hostname, STR(r.InitiatorName));
    EXPECT_FALSE(STR(r.Description).empty());
    EXPECT_FALSE(STR(r.Title).empty());
    EXPECT_FALSE(STR(r.DriverName).empty());
    EXPECT_EQ(0x5A5A5A5Au, +r.Handle) << "not written";
    ids.insert(STR(r.InstanceId));
    macs.insert(MacText(r.MACAddress));
  }
  // Every "iscsi" child of a port is a device named after its port, and
  // every "storage iscsi" function is a device of its own.
  for (const auto& a : vtdm_test::DemoDesc().adapters)
    for (const auto& p : a.ports)
      if (p.iscsi.present) {
        bool found = false;
        for (const auto& id : ids)
          found = found || (id.size() > p.ifname.size() + 6 &&
                            id.compare(id.size() - p.ifname.size() - 6, std::string::npos, "iscsi_" + p.ifname) == 0);
        EXPECT_TRUE(found) << p.ifname;
      }
  for (const auto& f : vtdm_test::DemoFunctions())
    if (f.storage && f.device == 0x165E) {
      bool found = false;
      for (const auto& id : ids) found = found || id.rfind(f.key + ":", 0) == 0;
      EXPECT_TRUE(found) << f.key;
    }
  // The iface file of each offload child carries the device's address.
  for (const auto& mac : IfaceAddresses(api_.root())) EXPECT_EQ(1u, macs.count(mac)) << mac;

  // Negotiation parameters from the iSCSI configuration file the builder wrote.
  std::vector<VtDM_ISCSI_NEGOTIATION_R_INFO> neg(devices.size());
  std::vector<VtDM_ISCSI_NEGOTIATION_R_INFO*> negp;
  for (auto& r : neg) {
    r = Fresh<VtDM_ISCSI_NEGOTIATION_R_INFO>();
    negp.push_back(&r);
  }
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSINegotiationInfo(static_cast<VtDM_UINT32>(devices.size()), devices.data(),
                                                   negp.data()));
  for (const auto& r : neg) {
    EXPECT_EQ(262144u, +r.FirstBurstLength);
    EXPECT_EQ(16776192u, +r.MaxBurstLength);
    EXPECT_EQ(0, +r.InitialR2T);
    EXPECT_EQ(1, +r.ImmediateData);
  }
}

TEST_F(IscsiRecords, BootSessionItsConnectionCountersTargetAndLuns) {
  VtDM_UINT32 device, session;
  BootSession(&device, &session);
  auto si = Fresh<VtDM_ISCSI_SESSION_R_INFO>();
  VtDM_ISCSI_SESSION_R_INFO* sip = &si;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionInfos(1, &session, &sip));
  EXPECT_EQ(kBootTarget, STR(si.TargetName));
  EXPECT_EQ(session, +si.Handle);
  EXPECT_EQ(1, +si.Connected);
  char addr[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &si.TargetPortal.IpV4Address, addr, sizeof addr);
  EXPECT_STREQ(vtdm_test::DemoDesc().boot[0].targetIp.c_str(), addr);
  EXPECT_EQ(3260, +si.TargetPortal.PortNumber);
  EXPECT_EQ(1, +si.TargetPortal.IsIPv4);
  inet_ntop(AF_INET, &si.InitiatorPortal.IpV4Address, addr, sizeof addr);
  EXPECT_EQ(vtdm_test::DemoPort("eth1")->ipv4, addr);

  // The session's counters: what the builder's stats file of session 1 says.
  auto stats = Colons(api_.root() + "/sim/iscsi/session1/stats");
  auto ss = Fresh<VtDM_ISCSI_SESSION_STATS_INFO>();
  VtDM_ISCSI_SESSION_STATS_INFO* ssp = &ss;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionStats(1, &session, &ssp));
  EXPECT_EQ(std::string(vtdm_test::DemoDesc().boot[0].targetIp) + "," + kBootTarget, STR(ss.SessionName));
  EXPECT_EQ(std::stoull(stats["txdata_octets"]), +ss.BytesSent);
  EXPECT_EQ(std::stoull(stats["rxdata_octets"]), +ss.BytesReceived);
  EXPECT_EQ(std::stoull(stats["digest_err"]), +ss.DigestErrors);
  EXPECT_EQ(std::stoull(stats["timeout_err"]), +ss.ConnectionTimeoutErrors);

  auto conns = Children(VtDM_GetISCSIConnectionHandles, session);
  ASSERT_EQ(1u, conns.size());
  auto ci = Fresh<VtDM_ISCSI_CONNECTION_R_INFO>();
  ci.Handle = 77;
  VtDM_ISCSI_CONNECTION_R_INFO* cip = &ci;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIConnectionInfos(1, conns.data(), &cip));
  EXPECT_EQ(77u, +ci.Handle) << "not written";
  // The builder's boot session logs in with one-way CHAP (a user name, no
  // inbound one) and the digests its connection files say.
  const std::string conn = api_.root() + "/sys/class/iscsi_connection/connection1:0/";
  EXPECT_EQ(1u, +ci.AuthType);
  EXPECT_EQ(std::stoul(vtdm_test::ReadText(conn + "header_digest")), +ci.HeaderDigest);
  EXPECT_EQ(std::stoul(vtdm_test::ReadText(conn + "data_digest")), +ci.DataDigest);
  EXPECT_EQ(std::stoul(vtdm_test::ReadText(api_.root() + "/sys/class/iscsi_session/session1/max_burst_len")),
            si.MaxDataBurstLength);

  // The boot iface's file gives the port's address (192.168.20.11): the
  // device's one initiator portal, through which the boot session runs.
  auto portals = Children(VtDM_GetISCSIPortalHandles, device);
  ASSERT_EQ(1u, portals.size());
  auto pi = Fresh<VtDM_PORTAL_R_INFO>();
  VtDM_PORTAL_R_INFO* pip = &pi;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIPortalInfos(1, portals.data(), &pip));
  inet_ntop(AF_INET, &pi.IpV4Address, addr, sizeof addr);
  EXPECT_STREQ("192.168.20.11", addr);
  EXPECT_EQ(1, +pi.IsIPv4);
  pi = Fresh<VtDM_PORTAL_R_INFO>();

  // The boot target and its LUNs, as the description's lun lines say; the
  // target is the one the initiator portal lists.
  auto targets = Children(VtDM_GetHostiSCSITargetHandles, 0);
  ASSERT_EQ(1u, targets.size());
  EXPECT_EQ(targets, Children(VtDM_GetiSCSITargetHandles, portals[0]));
  auto targetPortals = Children(VtDM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, targetPortals.size());
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIPortalInfos(1, targetPortals.data(), &pip));
  EXPECT_EQ(3260, +pi.PortNumber);
  inet_ntop(AF_INET, &pi.IpV4Address, addr, sizeof addr);
  EXPECT_STREQ(vtdm_test::DemoDesc().boot[0].targetIp.c_str(), addr);
  EXPECT_EQ(1, +pi.IsIPv4);
  auto luns = Children(VtDM_GetiSCSILunHandles, targets[0]);
  const auto& described = vtdm_test::DemoDesc().luns;
  std::vector<const vtdm::simhost::LunDesc*> iscsiLuns;
  for (const auto& l : described)
    if (l.target == kBootTarget) iscsiLuns.push_back(&l);
  ASSERT_EQ(iscsiLuns.size(), luns.size());
  for (size_t i = 0; i < luns.size(); ++i) {
    auto li = Fresh<VtDM_LUN_R_INFO>();
    li.Handle = 99;
    VtDM_LUN_R_INFO* lip = &li;
    ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunInfos(1, &luns[i], &lip));
    const vtdm::simhost::LunDesc* d = nullptr;
    for (auto* l : iscsiLuns)
      if (l->lun == li.SCSIUnitNumber) d = l;
    ASSERT_NE(nullptr, d) << li.SCSIUnitNumber;
    EXPECT_EQ(d->vendor, STR(li.VendorId));
    EXPECT_EQ(d->product, STR(li.ProductId));
    EXPECT_EQ(d->revision, STR(li.ProductRevision));
    EXPECT_EQ(d->tape ? 1u : 0u, static_cast<unsigned>(+li.DeviceType));
    // A disk's capacity in MiB; a tape has none.
    EXPECT_EQ(d->tape ? 0u : d->sizeMiB, +li.Capacity);
    EXPECT_EQ(d->tape, STR(li.DeviceName).empty());
    EXPECT_EQ(99u, +li.Handle) << "not written";
  }
}

// A LUN's object path through the C API is the text its handle is the CRC-32
// of (zlib's, seeded with all ones): the LUN's id alone, "<target>_<lun>_
// <session>_<scsi target>", registered before its target became its parent.
TEST_F(IscsiRecords, ALunsPathIsTheTextItsHandleIsMadeOf) {
  auto targets = Children(VtDM_GetHostiSCSITargetHandles, 0);
  ASSERT_EQ(1u, targets.size());
  auto luns = Children(VtDM_GetiSCSILunHandles, targets[0]);
  ASSERT_FALSE(luns.empty());
  VtDM_UINT32 type = 0, parentType = 0;
  VtDM_UINT8 path[VTDM_OBJ_PATH_LEN], parentPath[VTDM_OBJ_PATH_LEN];
  ASSERT_EQ(VtDM_eOk, VtDM_GetObjPathAndType(targets[0], &type, &parentType, path, parentPath));
  const std::string targetPath = reinterpret_cast<char*>(path);
  std::set<std::string> paths;
  for (VtDM_UINT32 lun : luns) {
    auto li = Fresh<VtDM_LUN_R_INFO>();
    VtDM_LUN_R_INFO* lip = &li;
    ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunInfos(1, &lun, &lip));
    ASSERT_EQ(VtDM_eOk, VtDM_GetObjPathAndType(lun, &type, &parentType, path, parentPath));
    EXPECT_EQ(static_cast<VtDM_UINT32>(kVtDM_iSCSILun), type);
    EXPECT_EQ(static_cast<VtDM_UINT32>(kVtDM_iSCSITarget), parentType);
    EXPECT_EQ(targetPath, reinterpret_cast<char*>(parentPath));
    const std::string p = reinterpret_cast<char*>(path);
    // The boot session is session 1 of the host, its target number 0.
    EXPECT_EQ(std::string(kBootTarget) + "_" + std::to_string(+li.SCSIUnitNumber) + "_1_0", p);
    EXPECT_EQ(lun, static_cast<VtDM_UINT32>(crc32(0xFFFFFFFFul, reinterpret_cast<const Bytef*>(p.data()),
                                                  static_cast<uInt>(p.size()))))
        << p;
    paths.insert(p);
  }
  EXPECT_EQ(luns.size(), paths.size());
}

// Missing and wrong arguments of the record-array getters, with the
// statuses each one gives.
TEST_F(IscsiRecords, ArgumentStatusesOfTheRecordGetters) {
  auto devices = AllIscsiDevices();
  ASSERT_FALSE(devices.empty());
  auto functions = AllFunctions();
  VtDM_UINT32 dev = devices[0], fn = functions[0];
  auto info = Fresh<VtDM_ISCSI_R_INFO>();
  auto stats = Fresh<VtDM_ISCSI_STATS_R_INFO>();
  auto neg = Fresh<VtDM_ISCSI_NEGOTIATION_R_INFO>();
  VtDM_ISCSI_R_INFO* ip[2] = {&info, nullptr};
  VtDM_ISCSI_STATS_R_INFO* sp[2] = {&stats, nullptr};
  VtDM_ISCSI_NEGOTIATION_R_INFO* np[2] = {&neg, nullptr};
  VtDM_ISCSI_R_INFO* ipNull[1] = {nullptr};
  VtDM_ISCSI_STATS_R_INFO* spNull[1] = {nullptr};
  VtDM_ISCSI_NEGOTIATION_R_INFO* npNull[1] = {nullptr};
  VtDM_UINT32 two[2] = {dev, dev};
  const struct {
    const char* what;
    VtDM_Status got, want;
  } cases[] = {
      {"infos count 0", VtDM_GetISCSIInfos(0, &dev, ip), VtDM_eBadFirstParams},
      {"stats count 0", VtDM_GetISCSIStatsInfo(0, &dev, sp), VtDM_eBadFirstParams},
      {"negotiation count 0", VtDM_GetISCSINegotiationInfo(0, &dev, np), VtDM_eBadFirstParams},
      {"infos no records", VtDM_GetISCSIInfos(1, &dev, nullptr), VtDM_eBadSecondParams},
      {"stats no records", VtDM_GetISCSIStatsInfo(1, &dev, nullptr), VtDM_eBadSecondParams},
      {"negotiation no records", VtDM_GetISCSINegotiationInfo(1, &dev, nullptr), VtDM_eBadThirdParams},
      {"infos no handles", VtDM_GetISCSIInfos(1, nullptr, ip), VtDM_eBadThirdParams},
      {"stats no handles", VtDM_GetISCSIStatsInfo(1, nullptr, sp), VtDM_eBadThirdParams},
      {"negotiation no handles", VtDM_GetISCSINegotiationInfo(1, nullptr, np), VtDM_eBadSecondParams},
      {"infos null record", VtDM_GetISCSIInfos(1, &dev, ipNull), VtDM_eBadSecondParams},
      {"stats null record", VtDM_GetISCSIStatsInfo(1, &dev, spNull), VtDM_eBadSecondParams},
      {"negotiation null record", VtDM_GetISCSINegotiationInfo(1, &dev, npNull), VtDM_eBadThirdParams},
      {"infos second null", VtDM_GetISCSIInfos(2, two, ip), VtDM_eBadSecondParams},
      {"stats second null", VtDM_GetISCSIStatsInfo(2, two, sp), VtDM_eBadSecondParams},
      {"negotiation second null", VtDM_GetISCSINegotiationInfo(2, two, np), VtDM_eBadThirdParams},
      {"infos function handle", VtDM_GetISCSIInfos(1, &fn, ip), VtDM_eISCSIHashNotFound},
      {"stats function handle", VtDM_GetISCSIStatsInfo(1, &fn, sp), VtDM_eInvalidTmISCSIDeviceHash},
      {"negotiation function handle", VtDM_GetISCSINegotiationInfo(1, &fn, np), VtDM_eInvalidTmISCSIDeviceHash},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, c.got) << c.what;

  // The statistics read traces every handle before it looks it up: the
  // function's handle too, which it then refuses.
  VtDM_UINT32 mixed[2] = {dev, fn};
  auto second = Fresh<VtDM_ISCSI_STATS_R_INFO>();
  stats = Fresh<VtDM_ISCSI_STATS_R_INFO>();
  VtDM_ISCSI_STATS_R_INFO* both[2] = {&stats, &second};
  VtDM_Status read = VtDM_eOk;
  const std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] { read = VtDM_GetISCSIStatsInfo(2, mixed, both); });
  EXPECT_EQ(VtDM_eInvalidTmISCSIDeviceHash, read);
  for (VtDM_UINT32 h : mixed)
    EXPECT_EQ(1, vtdm_test::CountOf(trace, "Vt_getISCSIStatsInfo: lookupHandle pISCSIDeviceHandles[i]  = " +
                                               std::to_string(h)))
        << h << "\n" << trace;

  // A record of Version 2 is refused after the device was read.
  neg = Fresh<VtDM_ISCSI_NEGOTIATION_R_INFO>();
  neg.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetISCSINegotiationInfo(1, &dev, np));
  EXPECT_EQ(0u, +neg.MaxBurstLength);

  // The object getters: count 0, missing arrays, unknown handles.
  auto pr = Fresh<VtDM_PORTAL_R_INFO>();
  auto sr = Fresh<VtDM_ISCSI_SESSION_R_INFO>();
  auto cr = Fresh<VtDM_ISCSI_CONNECTION_R_INFO>();
  auto lr = Fresh<VtDM_LUN_R_INFO>();
  VtDM_PORTAL_R_INFO* prp = &pr;
  VtDM_ISCSI_SESSION_R_INFO* srp = &sr;
  VtDM_ISCSI_CONNECTION_R_INFO* crp = &cr;
  VtDM_LUN_R_INFO* lrp = &lr;
  VtDM_UINT32 unknown = 0x12345678;
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_GetISCSIPortalInfos(0, &unknown, &prp));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetISCSISessionInfos(1, &unknown, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetISCSIConnectionInfos(1, nullptr, &crp));
  EXPECT_EQ(VtDM_eInvalidTmISCSIPortalHash, VtDM_GetISCSIDiscoveryPortalInfos(1, &unknown, &prp));
  EXPECT_EQ(VtDM_eInvalidTmISCSISessionHash, VtDM_GetISCSISessionInfos(1, &unknown, &srp));
  EXPECT_EQ(VtDM_eInvalidTmISCSIConnectionHash, VtDM_GetISCSIConnectionInfos(1, &unknown, &crp));
  EXPECT_EQ(VtDM_eFailed, VtDM_GetiSCSILunInfos(1, &unknown, &lrp));
}

TEST_F(IscsiRecords, AddressListsCountThenFill) {
  VtDM_UINT32 device, session;
  BootSession(&device, &session);
  VtDM_UINT32 count = 0xDEAD;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIIPv4Addresses(device, &count, nullptr));
  ASSERT_EQ(1u, count) << "the boot session's initiator address";
  auto a = Fresh<VtDM_ISCSI_IPV4_RT>();
  VtDM_ISCSI_IPV4_RT* ap = &a;
  VtDM_UINT32 zero = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetISCSIIPv4Addresses(device, &zero, &ap));
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIIPv4Addresses(device, &count, &ap));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.IpV4Address, text, sizeof text);
  EXPECT_EQ(vtdm_test::DemoPort("eth1")->ipv4, text);
  a.Version = 3;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetISCSIIPv4Addresses(device, &count, &ap));
  // No IPv6 session: count 0, and a fill call touches no record.
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIIPv6Addresses(device, &count, nullptr));
  EXPECT_EQ(0u, count);
  VtDM_ISCSI_IPV6_RT* none[1] = {nullptr};
  VtDM_UINT32 one = 1;
  EXPECT_EQ(VtDM_eOk, VtDM_GetISCSIIPv6Addresses(device, &one, none));
  EXPECT_EQ(VtDM_eISCSIHashNotFound, VtDM_GetISCSIIPv4Addresses(session, &count, nullptr));
}

// The ping of a device through its iface: the stand-in is asked for four
// pings of 32 bytes; the outcome lands in word 3 of Reserved; only a ping
// that ran tells the other clients.
TEST_F(IscsiRecords, PingThroughTheDevicesIface) {
  VtDM_UINT32 device, session;
  BootSession(&device, &session);
  auto info = Fresh<VtDM_ISCSI_R_INFO>();
  VtDM_ISCSI_R_INFO* ip = &info;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIInfos(1, &device, &ip));
  const std::string iface = "kzx2i." + MacText(info.MACAddress);
  VtDM_DiagParams diag;
  memset(&diag, 0, sizeof diag);
  diag.Version = 2;
  diag.Reserved[3] = 7;
  diag.IPAddress.sin_family = 2;
  inet_pton(AF_INET, vtdm_test::DemoDesc().boot[0].targetIp.c_str(), &diag.IPAddress.addr_ipv4);
  strncpy(reinterpret_cast<char*>(diag.iFaceFileName), iface.c_str(), sizeof diag.iFaceFileName);
  VtDM_DiagParams* dp = &diag;
  VtDM_UINT64 n = 1;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_RuniSCSIDiagnostic(device, nullptr, &dp));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_RuniSCSIDiagnostic(device, &n, nullptr));
  diag.Version = 1;
  EXPECT_EQ(VtDM_eNotSupported, VtDM_RuniSCSIDiagnostic(device, &n, &dp));
  EXPECT_EQ(7u, +diag.Reserved[3]);
  diag.Version = 2;
  vtdm_test::DrainEvents();
  const std::string log = api_.root() + "/sim/log/iscsiadm.log";
  size_t mark = vtdm_test::ReadText(log).size();
  ASSERT_EQ(VtDM_eOk, VtDM_RuniSCSIDiagnostic(device, &n, &dp));
  EXPECT_EQ(0u, +diag.Reserved[3]);
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(log).substr(mark).find(
                                   "-m iface -I " + iface + " -C ping -a " + vtdm_test::DemoDesc().boot[0].targetIp +
                                   " -b 32 -c 4 -i 1\n"))
      << vtdm_test::ReadText(log).substr(mark);
  bool posted = false;
  for (const auto& e : vtdm_test::DrainEvents()) posted = posted || (e.first == device && e.second == ISCSI_DIAGNOSTIC);
  EXPECT_TRUE(posted);
  // Through an iface that is no iface name the ping fails: 1 in word 3, no event.
  strncpy(reinterpret_cast<char*>(diag.iFaceFileName), "../x", sizeof diag.iFaceFileName);
  EXPECT_EQ(VtDM_eFailed, VtDM_RuniSCSIDiagnostic(device, &n, &dp));
  EXPECT_EQ(1u, +diag.Reserved[3]);
  EXPECT_TRUE(vtdm_test::DrainEvents().empty());
  EXPECT_EQ(VtDM_eInvalidTmISCSIDeviceHash, VtDM_RuniSCSIDiagnostic(session, &n, &dp));
}

// A session's six counters come from one answer of iscsiadm, taken in order:
// a counter the answer lacks stops the reading there, the counters from it on
// read 0 and the format errors are not marked unavailable.
TEST_F(IscsiRecords, SessionCountersFromOneAnswerInOrder) {
  VtDM_UINT32 device, session;
  BootSession(&device, &session);
  const std::string statsFile = api_.root() + "/sim/iscsi/session1/stats";
  const std::string whole = vtdm_test::ReadText(statsFile);
  auto given = Colons(statsFile);
  const char* const names[] = {"txdata_octets", "rxdata_octets", "scsicmd_pdus",
                               "scsirsp_pdus",  "digest_err",    "timeout_err"};
  struct Case {
    const char* missing;  // the counter whose line is taken out; none: all there
    int read;             // how many counters are read before it
  };
  const Case cases[] = {{nullptr, 6}, {"scsicmd_pdus", 2}, {"timeout_err", 5}, {"txdata_octets", 0}};
  const std::string log = api_.root() + "/sim/log/iscsiadm.log";
  for (const Case& c : cases) {
    std::string text, line;
    std::istringstream lines(whole);
    while (std::getline(lines, line))
      if (c.missing == nullptr || line.rfind(std::string(c.missing) + ":", 0) != 0) text += line + "\n";
    vtdm_test::WriteText(statsFile, text);
    const size_t mark = vtdm_test::ReadText(log).size();
    auto ss = Fresh<VtDM_ISCSI_SESSION_STATS_INFO>();
    VtDM_ISCSI_SESSION_STATS_INFO* ssp = &ss;
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionStats(1, &session, &ssp)) << c.read;
    const VtDM_UINT64 got[] = {ss.BytesSent,    ss.BytesReceived, ss.PDUCommandsSent, ss.PDUResponsesReceived,
                               ss.DigestErrors, ss.ConnectionTimeoutErrors};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(i < c.read ? std::stoull(given[names[i]]) : 0ull, got[i]) << names[i] << ", read " << c.read;
    EXPECT_EQ(c.read == 6 ? ~0ull : 0ull, +ss.FormatErrors) << c.read;
    const std::string asked = vtdm_test::ReadText(log).substr(mark);
    size_t runs = 0;
    for (size_t at = asked.find("-m session -r 1 -s\n"); at != std::string::npos;
         at = asked.find("-m session -r 1 -s\n", at + 1))
      ++runs;
    EXPECT_EQ(1u, runs) << asked;
  }
}

// Detaching the session from its target twice: both succeed, each advances
// the session's counter and tells the clients; the target lists it no more.
TEST_F(IscsiRecords, SessionDetachedFromItsTarget) {
  VtDM_UINT32 device, session;
  BootSession(&device, &session);
  vtdm_test::DrainEvents();
  for (int round = 0; round < 2; ++round) {
    VtDM_UINT32 before = 0, after = 0;
    // The root is fresh: before the first detach the session has no record in
    // the segment (372, with 0 read); after it, the counter the detach bumped.
    VtDM_Status read = Vt_getSequenceNumber(session, &before, VtDM_ISCSI_SESSION_DETACH_FROM_TARGET_MASK_1, 0);
    ASSERT_EQ(round == 0 ? VtDM_eGlobalNotFound : VtDM_eOk, read) << round;
    ASSERT_EQ(VtDM_eOk, VtDM_ISCSISessionDetachFromTarget(session)) << round;
    ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(session, &after, VtDM_ISCSI_SESSION_DETACH_FROM_TARGET_MASK_1, 0));
    EXPECT_EQ(before + 1, after) << round;
    bool posted = false;
    for (const auto& e : vtdm_test::DrainEvents())
      posted = posted || (e.first == session && e.second == ISCSI_SESSION_DETACH_FROM_TARGET);
    EXPECT_TRUE(posted) << round;
  }
  EXPECT_EQ(VtDM_eInvalidTmISCSISessionHash, VtDM_ISCSISessionDetachFromTarget(device));
}

// A session is logged out only through its own device: through another one
// the logout fails after the block and nothing is asked of iscsiadm.
TEST_F(IscsiRecords, LogoutThroughAnotherDeviceFails) {
  VtDM_UINT32 device, session;
  BootSession(&device, &session);
  VtDM_UINT32 other = 0;
  for (VtDM_UINT32 d : AllIscsiDevices())
    if (d != device) other = d;
  ASSERT_NE(0u, other);
  const std::string log = api_.root() + "/sim/log/iscsiadm.log";
  const std::string before = vtdm_test::ReadText(log);
  EXPECT_EQ(VtDM_eFailed, VtDM_ISCSILogout(other, session));
  EXPECT_EQ(std::string::npos, vtdm_test::ReadText(log).substr(before.size()).find(" -u")) << "no logout asked";
  EXPECT_EQ(1u, Children(Sessions, device).size());
}

// The boot target's node record starts automatically: one persistent login,
// through the boot port's iface to the target's portal.
TEST_F(IscsiRecords, PersistentLoginOfTheBootTarget) {
  auto targets = Children(VtDM_GetHostiSCSITargetHandles, 0);
  ASSERT_EQ(1u, targets.size());
  VtDM_UINT32 count = 0xDEAD;
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSITargetPersistentLoginInfos(targets[0], &count, nullptr));
  ASSERT_EQ(1u, count);
  std::vector<VtDM_ISCSI_PERSISTENT_LOGIN_INFO> recs(5);
  std::vector<VtDM_ISCSI_PERSISTENT_LOGIN_INFO*> ptrs;
  for (auto& r : recs) {
    r = Fresh<VtDM_ISCSI_PERSISTENT_LOGIN_INFO>();
    ptrs.push_back(&r);
  }
  VtDM_UINT32 room = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSITargetPersistentLoginInfos(targets[0], &room, ptrs.data()));
  EXPECT_EQ(5u, room) << "a fill call never writes the count";
  const std::set<std::string> ifaces = IfaceAddresses(api_.root());
  const std::string iface = STR(recs[0].HBAInstanceName);
  ASSERT_EQ(0u, iface.rfind("kzx2i.", 0)) << iface;
  EXPECT_EQ(1u, ifaces.count(iface.substr(6))) << iface;
  EXPECT_EQ(iface, STR(recs[0].Portal.HBAInstanceName));
  char addr[INET_ADDRSTRLEN] = {};
  VtDM_UINT32 v4 = recs[0].Portal.IpV4Address;
  inet_ntop(AF_INET, &v4, addr, sizeof addr);
  EXPECT_STREQ(vtdm_test::DemoDesc().boot[0].targetIp.c_str(), addr);
  EXPECT_EQ(3260, +recs[0].Portal.PortNumber);
  EXPECT_EQ(0, recs[1].HBAInstanceName[0]) << "one record filled";
  recs[0].Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetiSCSITargetPersistentLoginInfos(targets[0], &room, ptrs.data()));
}

}  // namespace
