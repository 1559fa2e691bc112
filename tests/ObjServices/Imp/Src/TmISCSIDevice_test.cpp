// The iSCSI devices of simulated hosts and what hangs below them: the
// device's identity, information and counters, its sessions with their
// connections, the host's targets with their portals and LUNs, and what the
// stand-ins were asked to do for them.
#include "TmFunction.h"
#include "TmHost.h"
#include "TmISCSIConnection.h"
#include "TmISCSIDevice.h"
#include "TmISCSIDeviceImp.h"
#include "TmISCSILun.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmObjTestPeer.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmPortal.h"

#include "HandleMgmt.h"
#include "ModelOnHost.h"
#include "TestRoot.h"
#include "TraceCapture.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

// Target of the demo host's boot session. The tests use it as a lookup key, as part of the paths
// that handles are computed from, and as the start of the LUN ids.
const char kBootIqn[] = "iqn.2001-04.com.veltrin:storage.lun0";

// Computes the handle an object must have from the text of its id path. The start value 0xFFFFFFFF
// is part of the contract: zlib's usual start of 0 gives another number for the same text, and so
// does any change to an id or to a "/" between ids.
U32 PathHandle(const std::string& path) {
  return static_cast<U32>(crc32(0xFFFFFFFFL, reinterpret_cast<const Bytef*>(path.data()), path.size()));
}

U32 V4(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return a.s_addr;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Returns bare names, without the directory, in the order readdir yields them, which is not
// sorted. A directory that can't be opened gives an empty list, so a caller sees "missing" and "no
// match" alike.
std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
  closedir(d);
  return names;
}

// An iSCSI device with the ids of the objects above it.
struct DeviceAt {
  // Borrowed: the smart pointer it was taken from is gone once Devices() returns, so it can be
  // used only while the host's tree still holds the device.
  TmISCSIDevice* device;
  std::string path;  // host/adapter/port/function/device ids
};

// Fixture for tests that run against a simulated host. Each test calls Start itself, because the
// host description differs from test to test; file paths are then built from root_ and objects are
// reached through host_.
class IscsiModelTest : public ::testing::Test {
 protected:
  // The assertion sits in SetUp, so a failure here keeps the test body from running at all.
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  // The reference to the host object is dropped while the simulated host still exists; only then
  // is the model under it destroyed.
  void TearDown() override {
    host_ = nullptr;
    model_.reset();
  }
  // The argument is either the name of a prepared host, such as "demo", or the text of a
  // description with one item per line. Both are handed to ModelOnHost as they are.
  void Start(const std::string& nameOrText) {
    model_.reset(new vtdm_test::ModelOnHost(nameOrText));
    root_ = model_->root();
    host_ = model_->Start();
    ASSERT_NE(nullptr, host_.p);
    ASSERT_EQ(eOk, host_->GetInitStatus());
  }
  // Every iSCSI device of the host, found from the top of the tree.
  std::vector<DeviceAt> Devices() {
    // Walks adapters, ports and functions by index and skips whatever does not answer eOk, so a
    // port whose functions have no iSCSI device adds nothing. An empty result is thus a valid
    // answer, which one test relies on.
    std::vector<DeviceAt> out;
    U32 adapters = host_->GetPhyAdaptersCount();
    for (U32 a = 0; a < adapters; ++a) {
      TmPhysicalAdapterPtr adapter;
      if (host_->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
      for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        TmPhysicalPortPtr port;
        if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk) continue;
        for (U32 f = 0; f < port->GetFunctionCount(); ++f) {
          TmFunctionPtr function;
          TmISCSIDevicePtr device;
          if (port->GetFunction(static_cast<U16>(f), function) != eOk ||
              function->GetISCSIDevice(device) != eOk)
            continue;
          // The five ids are joined from the host downwards, ending for example in
          // "/3:0:0:iscsi_eth1". This is the text PathHandle turns into the device's handle; a
          // session appends "/1" to it and that session's connection another "/1".
          out.push_back({device.p, std::string(host_->GetId()) + "/" + adapter->GetId() + "/" + port->GetId() + "/" +
                                       function->GetId() + "/" + device->GetId()});
        }
      }
    }
    return out;
  }
  // Walks the whole tree again on each call. An unknown id gives a null device and an empty path,
  // which is why the callers assert on the pointer before using it.
  DeviceAt Device(const std::string& id) {
    for (const DeviceAt& d : Devices())
      if (id == d.device->GetId()) return d;
    return {nullptr, ""};
  }
  // The eth1 offload child's iface file and SCSI host, from the simulated host.
  std::string Eth1Mac() {
    // The iface file is named "kzx2i." plus the MAC address in lower case. The text searched for
    // ends in a line break, so that an interface such as eth10 is not taken for eth1.
    for (const std::string& f : Entries(root_ + "/var/lib/iscsi/ifaces", "kzx2i."))
      if (Has(ReadText(root_ + "/var/lib/iscsi/ifaces/" + f), "iface.net_ifacename = eth1\n")) {
        // Drops the six characters of "kzx2i."; the loop below raises the letters and leaves
        // digits and colons alone, giving the spelling that the device's information uses.
        std::string mac = f.substr(6);
        for (char& c : mac) c = static_cast<char>(toupper(c));
        return mac;
      }
    return "";
  }
  // Returns the directory name, "host" plus a number, or an empty string if no entry has eth1 as
  // its netdev. The whole content of the file is compared, line break included.
  std::string Eth1Host() {
    for (const std::string& h : Entries(root_ + "/sys/class/iscsi_host", "host"))
      if (ReadText(root_ + "/sys/class/iscsi_host/" + h + "/netdev") == "eth1\n") return h;
    return "";
  }
  // The log accumulates over the whole test, so a check that a call ran no command compares the
  // text before and after it.
  std::string Log(const char* program) { return ReadText(root_ + "/sim/log/" + program + ".log"); }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_;
  TmHostPtr host_;
};

// In each case, count is the number of entries kept, while sid, address, port and target describe
// the first kept entry only. In the first case the tcp line is dropped, so the list starts with
// session 12. A missing ",1" after the port, a number without brackets or a missing target name
// fails the whole parse; empty text is a success with no entries.
TEST(IscsiSessionList, TheParserKeepsTheOffloadTransports) {
  struct Case {
    const char* text;
    ErrorStatus rc;
    size_t count;
    U64 sid;
    const char* address;
    U16 port;
    const char* target;
  } cases[] = {
      {"tcp: [3] 10.0.0.1:3260,1 iqn.a (non-flash)\nkzx2i: [12] 192.168.10.5:3260,1 iqn.b (non-flash)\n", eOk, 1, 12,
       "192.168.10.5", 3260, "iqn.b"},
      {"KZX2I: [4] 10.0.0.2:860,2 iqn.c\n", eOk, 1, 4, "10.0.0.2", 860, "iqn.c"},
      {"kzx2i: [5] [fe80::1]:3260,1 iqn.d (non-flash)\r\n", eOk, 1, 5, "[fe80::1]", 3260, "iqn.d"},
      {"ozdi: [6] 10.0.0.3:3260,1 iqn.e\niser: [7] 10.0.0.4:3260,1 iqn.f\n", eOk, 2, 6, "10.0.0.3", 3260, "iqn.e"},
      {"kzx2i: [8] 10.0.0.5:3260 iqn.g\n", eFailed, 0, 0, "", 0, ""},
      {"kzx2i: 8 10.0.0.5:3260,1 iqn.g\n", eFailed, 0, 0, "", 0, ""},
      {"kzx2i: [8] 10.0.0.5:3260,1\n", eFailed, 0, 0, "", 0, ""},
      {"", eOk, 0, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    std::list<ISCSI_LNX_SESSION_LIST> list;
    EXPECT_EQ(c.rc, TmISCSIDeviceImp::GetActiveSessionIDS(c.text, list)) << c.text;
    // For a refused text only the status is checked; what the list then holds is left open.
    if (c.rc != eOk) continue;
    ASSERT_EQ(c.count, list.size()) << c.text;
    if (c.count == 0) continue;
    EXPECT_EQ(c.sid, list.front().sessionID) << c.text;
    EXPECT_STREQ(c.address, list.front().TargetAddress) << c.text;
    EXPECT_EQ(c.port, list.front().TargetPort) << c.text;
    EXPECT_STREQ(c.target, list.front().TargetName) << c.text;
  }
  std::list<ISCSI_LNX_SESSION_LIST> list;
  // A null text is an error, unlike the empty text in the table above.
  EXPECT_EQ(eFailed, TmISCSIDeviceImp::GetActiveSessionIDS(nullptr, list));
  // A name longer than the field is cut to 255 characters.
  std::string longName(300, 'n');
  ASSERT_EQ(eOk, TmISCSIDeviceImp::GetActiveSessionIDS(("kzx2i: [1] 10.0.0.1:3260,1 " + longName).c_str(), list));
  EXPECT_EQ(std::string(255, 'n'), list.back().TargetName);
}

TEST(IscsiMasks, PrefixLengthsAndMasks) {
  const struct {
    const char* mask;
    int len;
    bool ok;
  } masks[] = {{"255.255.255.0", 24, true}, {"255.255.254.0", 23, true}, {"0.0.0.0", 0, true},
               {"255.0.255.0", 0, false},   {"ffff:ffff:ffff:ffff::", 64, true}, {"no address", 0, false}};
  for (const auto& m : masks) {
    int len = -1;
    EXPECT_EQ(m.ok, TmISCSIDeviceImp::SubnetMaskToPrefixlen(m.mask, len)) << m.mask;
    EXPECT_EQ(m.len, len) << m.mask;
  }
  EXPECT_STREQ("", TmISCSIDeviceImp::PrefixlenToSubnetMask(0, true).GetString());
  EXPECT_STREQ("255.255.255.0", TmISCSIDeviceImp::PrefixlenToSubnetMask(24, true).GetString());
  EXPECT_STREQ("255.255.255.255", TmISCSIDeviceImp::PrefixlenToSubnetMask(40, true).GetString());
  EXPECT_STREQ("ffff:ffff:ffff:ffff::", TmISCSIDeviceImp::PrefixlenToSubnetMask(64, false).GetString());
  EXPECT_STREQ("0.0.0.0", TmISCSIDeviceImp::PrefixlenToSubnetMask(-3, true).GetString());
}

// The steps that delete files come after the checks that need those files: first one counter file
// goes, and at the very end the initiator name.
TEST_F(IscsiModelTest, TheDemoDeviceItsInformationAndCounters) {
  Start("demo");
  DeviceAt eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1.device);
  // The device's handle covers the full path from the host down, not only its own id.
  EXPECT_EQ(PathHandle(eth1.path), eth1.device->GetObjHandle());

  ISCSI_R_INFO info;
  ASSERT_EQ(eOk, eth1.device->GetISCSIInfo(info));
  EXPECT_EQ(1u, info.valid);
  EXPECT_STREQ("iqn.2001-04.com.veltrin:demo-host", info.InitiatorName.GetString());
  EXPECT_STREQ("3:0:0:iscsi_eth1", info.InstanceId.GetString());
  EXPECT_EQ(Eth1Mac(), info.MACAddress.GetString());
  ASSERT_EQ(1u, info.IPV4Addrs.size());  // the boot session's initiator address
  EXPECT_EQ(V4("192.168.20.11"), info.IPV4Addrs[0].IpV4Address);
  EXPECT_EQ(3u, info.IPV4Addrs[0].flags);
  EXPECT_EQ(0u, info.IPV4Addrs[0].EnableDHCP);  // the boot iface's file gives it
  EXPECT_EQ(0xFFFFFFFFu, info.IPV4Addrs[0].SubnetMask);
  EXPECT_TRUE(info.IPV6Addrs.empty());

  // The Morvik port's device (eth4's, PCI function 1) runs no session.
  DeviceAt eth4 = Device("4:0:1:iscsi_eth4");
  ASSERT_NE(nullptr, eth4.device);
  ISCSI_R_INFO other;
  ASSERT_EQ(eOk, eth4.device->GetISCSIInfo(other));
  EXPECT_EQ(1u, other.valid);
  // The boot session's address belongs to eth1's device alone. A device without a session has no
  // address to list, yet its record counts as complete.
  EXPECT_TRUE(other.IPV4Addrs.empty());

  // Counters from the driver's files; one that is missing reads all ones.
  std::string stats = root_ + "/sys/kernel/debug/kzx2i/iscsi_stats/" + Eth1Host();
  // Expected values are read from the same files the device reads, so the test does not depend on
  // the numbers the simulated host happens to write.
  auto counter = [&](const char* f) { return static_cast<U32>(strtoul(ReadText(stats + "/" + f).c_str(), nullptr, 10)); };
  // Must happen before the counters are fetched: SessionDigestErrorCount is then expected to read
  // 0xFFFFFFFF, while the other counters keep their values.
  ASSERT_EQ(0, unlink((stats + "/digest_errors").c_str()));
  ISCSI_STATS_R_INFO s;
  ASSERT_EQ(eOk, eth1.device->GetISCSIStatsInfo(s));
  EXPECT_EQ(1u, s.valid);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.UniqueAdapterId);
  EXPECT_EQ(counter("login_successes"), s.LoginAcceptRsps);
  // The file login_failures feeds two fields, this one and LoginFailures on the next line.
  EXPECT_EQ(counter("login_failures"), s.LoginOtherFailRsps);
  EXPECT_EQ(counter("login_failures"), s.LoginFailures);
  EXPECT_EQ(counter("login_negotiation_failures"), s.LoginNegotiateFails);
  // Authentication and authorization have a file and a field each, with names that are easily
  // swapped: LoginAuthenticateFails takes the first, LoginAuthFailRsps the second.
  EXPECT_EQ(counter("login_authentication_failures"), s.LoginAuthenticateFails);
  EXPECT_EQ(counter("login_authorization_failures"), s.LoginAuthFailRsps);
  EXPECT_EQ(counter("login_redirect_responses"), s.LoginRedirectRsps);
  EXPECT_EQ(counter("logout_normals"), s.LogoutNormals);
  EXPECT_EQ(counter("logout_others"), s.LogoutOtherCodes);
  EXPECT_EQ(counter("connection_timeouts"), s.SessionConnectionTimeoutErrorCount);
  EXPECT_EQ(counter("session_failures"), s.SessionFailureCount);
  EXPECT_EQ(counter("format_errors"), s.SessionFormatErrorCount);
  // Keeps the comparisons above from passing on zeros alone: at least this counter must hold a
  // real number.
  EXPECT_NE(0u, s.LoginAcceptRsps);
  EXPECT_EQ(0xFFFFFFFFu, s.SessionDigestErrorCount);
  EXPECT_EQ(0u, s.OffloadTCPConnections);

  // Without the initiator file the record stays incomplete.
  ASSERT_EQ(0, unlink((root_ + "/etc/iscsi/initiatorname.iscsi").c_str()));
  ISCSI_R_INFO none;
  // The same device answered eOk earlier in this test, so the initiator name is read from its file
  // at the time of the call and not kept from before.
  EXPECT_EQ(eFailed, eth1.device->GetISCSIInfo(none));
  EXPECT_EQ(0u, none.valid);
}

// The counters are found through the iSCSI host that carries the device's MAC address. Once that
// host's entry is gone, the call must fail as a whole and not return a record of empty counters.
TEST_F(IscsiModelTest, AHostWithoutTheMacsIscsiHostHasNoCounters) {
  Start("demo");
  DeviceAt eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1.device);
  // iscsiadm reports on its standard error that no host has the address; the
  // trace carries its text.
  ASSERT_EQ(0, unlink((root_ + "/sys/class/iscsi_host/" + Eth1Host()).c_str()));
  ISCSI_STATS_R_INFO s;
  // The call runs inside the capture so that its output lands in the trace; the record is captured
  // by reference and checked afterwards.
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] { EXPECT_EQ(eFailed, eth1.device->GetISCSIStatsInfo(s)); });
  EXPECT_EQ(0u, s.valid);
  EXPECT_TRUE(Has(trace, "iscsiadm: Could not match host")) << trace;
}

// Follows the boot target from the host down to its portal, session, connection and LUNs, and
// checks at each level the id, the handle and the values taken from the simulated host.
TEST_F(IscsiModelTest, TheBootTargetItsSessionConnectionAndLuns) {
  Start("demo");
  DeviceAt eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1.device);
  const std::string hostId = host_->GetId();

  TmISCSITargetPtr target;
  ASSERT_EQ(eOk, host_->GetISCSITarget(kBootIqn, target, false));
  // A target hangs directly below the host, so its path is only the host's id and the target name.
  // The session further down is hashed from the path of its device instead.
  EXPECT_EQ(PathHandle(hostId + "/" + kBootIqn), target->GetObjHandle());
  ASSERT_EQ(1u, target->GetPortalsCount());
  TmPortalPtr portal;
  ASSERT_EQ(eOk, target->GetPortal(U16{0}, portal));
  // The portal's id is its address and port joined by an underscore.
  EXPECT_STREQ("192.168.20.200_3260", portal->GetId());
  EXPECT_EQ(PathHandle(hostId + "/" + kBootIqn + "/192.168.20.200_3260"), portal->GetObjHandle());
  PORTAL_R_INFO p;
  ASSERT_EQ(eOk, portal->GetPortalInfo(p));
  EXPECT_EQ(V4("192.168.20.200"), p.IpV4Address);
  EXPECT_EQ(3260, p.PortNumber);
  EXPECT_EQ(1u, target->GetPersistentLoginCount());  // the node starts automatically

  // The session: one, over eth1's device, with the kernel's negotiated values.
  ASSERT_EQ(1u, eth1.device->GetSessionCount(false));
  TmISCSISessionPtr session;
  // The typed U16{0} selects the lookup by index; a string in this place, as in GetSession("1",
  // ...), selects the lookup by id. A bare 0 could also convert to a null pointer.
  ASSERT_EQ(eOk, eth1.device->GetSession(U16{0}, session, false));
  EXPECT_STREQ("1", session->GetId());
  EXPECT_EQ(PathHandle(eth1.path + "/1"), session->GetObjHandle());
  ISCSI_SESSION_R_INFO si;
  ASSERT_EQ(eOk, session->GetISCSISessionInfo(si));
  EXPECT_EQ(1u, si.SessionID);
  EXPECT_TRUE(si.Connected);
  EXPECT_STREQ(kBootIqn, si.TargetName.GetString());
  EXPECT_EQ(V4("192.168.20.200"), si.TargetPortal.IpV4Address);
  EXPECT_EQ(3260, si.TargetPortal.PortNumber);
  EXPECT_EQ(V4("192.168.20.11"), si.InitiatorPortal.IpV4Address);
  EXPECT_FALSE(si.InitialR2T);
  EXPECT_TRUE(si.ImmediateData);
  EXPECT_EQ(1u, si.MaxOutstandingR2T);
  // The first burst of 65536 bytes (64 KiB) lies below the overall burst limit of 262144 bytes
  // (256 KiB) in the next check. The two differ, so swapped fields would show.
  EXPECT_EQ(65536u, si.MaxUnsolicitedFirstDataBurstLength);
  EXPECT_EQ(262144u, si.MaxDataBurstLength);
  EXPECT_TRUE(si.DataSequenceInOrder);
  EXPECT_TRUE(si.DataPDUInOrder);
  EXPECT_EQ(0u, si.ErrorRecoveryLevel);  // the session's erl, not its recovery time-out
  EXPECT_EQ(0xFFFFFFFFu, si.DefaultTimeToWait);
  TslyString hba;
  session->GetHBAInstanceName(hba);
  // The HBA name is the name of the iface, with the MAC address in lower case. Eth1Mac returns
  // upper case, so the lambda turns it back.
  EXPECT_EQ("kzx2i." + [&] { std::string m = Eth1Mac(); for (char& c : m) c = static_cast<char>(tolower(c)); return m; }(),
            hba.GetString());

  ASSERT_EQ(1, session->GetConnectionCount());
  TmISCSIConnectionPtr connection;
  ASSERT_EQ(eOk, session->GetConnection(U16{0}, connection));
  EXPECT_STREQ("1", connection->GetId());
  EXPECT_EQ(PathHandle(eth1.path + "/1/1"), connection->GetObjHandle());
  ISCSI_CONNECTION_R_INFO ci;
  ASSERT_EQ(eOk, connection->GetISCSIConnectionInfo(ci));
  EXPECT_EQ(IscsiChapAuthType, ci.AuthType);  // user name and secret, none inbound
  EXPECT_EQ(1, ci.HeaderDigest);
  EXPECT_EQ(0, ci.DataDigest);

  // The session's counters from iscsiadm: the demo host's iscsistat lines of
  // eth1's boot session.
  ISCSI_SESSION_STATS_INFO ss;
  ASSERT_EQ(eOk, session->GetISCSISessionStats(ss));
  EXPECT_EQ(1u, ss.valid);
  EXPECT_STREQ((std::string("192.168.20.200,") + kBootIqn).c_str(), ss.SessionName.GetString());
  EXPECT_EQ(51301001u, ss.BytesSent);
  EXPECT_EQ(61301002u, ss.BytesReceived);
  EXPECT_EQ(71303u, ss.PDUCommandsSent);
  EXPECT_EQ(81304u, ss.PDUResponsesReceived);
  EXPECT_EQ(1315u, ss.DigestErrors);
  EXPECT_EQ(1316u, ss.ConnectionTimeoutErrors);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, ss.FormatErrors);

  // The two LUNs of the description: a disk and a tape.
  EXPECT_EQ(1u, target->GetISCSISessionsCount());
  ASSERT_EQ(2u, target->GetISCSILunCount());
  // A LUN id is the target name plus three numbers, the first of which is the LUN: 0 for the disk
  // and 1 for the tape, as SCSIUnitNumber confirms below.
  std::string lunIds[2] = {std::string(kBootIqn) + "_0_1_0", std::string(kBootIqn) + "_1_1_0"};
  LUN_R_INFO disk, tape;
  TmISCSILunPtr lun;
  ASSERT_EQ(eOk, target->GetLun(lunIds[0].c_str(), lun));
  // Here the id alone is hashed, without the host's id in front, unlike the handles of the target
  // and its portal.
  EXPECT_EQ(PathHandle(lunIds[0]), lun->GetObjHandle());
  // Its path is the text its handle is made of, under its target as parent.
  EXPECT_STREQ(lunIds[0].c_str(), lun->GetObjPath().GetString());
  EXPECT_EQ(target.p, lun->GetParent());
  ASSERT_EQ(eOk, lun->GetISCSILunInfo(disk));
  ASSERT_EQ(eOk, target->GetLun(lunIds[1].c_str(), lun));
  EXPECT_EQ(PathHandle(lunIds[1]), lun->GetObjHandle());
  ASSERT_EQ(eOk, lun->GetISCSILunInfo(tape));
  EXPECT_EQ(1u, disk.valid);
  EXPECT_EQ(0u, disk.SCSIUnitNumber);
  EXPECT_EQ(DIRECT_ACCESS_BLOCK_DEVICE, disk.DeviceType);
  EXPECT_STREQ("VELTRIN", disk.VendorID.GetString());
  EXPECT_STREQ("VtStore Disk", disk.ProductID.GetString());
  EXPECT_STREQ("1.00", disk.ProductRevision.GetString());
  // 10240 MiB is a disk of 10 GiB.
  EXPECT_EQ(10240u, disk.Capacity);  // sg_readcap's size in MiB
  EXPECT_STREQ("/dev/sdb", disk.DeviceName.GetString());
  ASSERT_EQ(2u, disk.Volumes.size());
  EXPECT_STREQ("sdb1", disk.Volumes[1].VolumeName.GetString());
  EXPECT_STREQ("/data", disk.Volumes[1].MountPaths.GetString());
  // A volume that is not mounted shows a single blank, not an empty text.
  EXPECT_STREQ(" ", disk.Volumes[0].MountPaths.GetString());
  EXPECT_EQ(8u, disk.Volumes[1].MajorNumber);
  // Linux gives each sd disk 16 minor numbers: sdb starts at 16, so its first partition is 17.
  EXPECT_EQ(17u, disk.Volumes[1].MinorNumber);
  ASSERT_EQ(1u, disk.Sessions.size());
  EXPECT_EQ(1u, disk.Sessions[0].SessionID);
  EXPECT_EQ(1u, tape.valid);
  EXPECT_EQ(1u, tape.SCSIUnitNumber);
  EXPECT_EQ(SEQUENTIAL_ACCESS_DEVICE, tape.DeviceType);
  EXPECT_STREQ("VtStore Tape", tape.ProductID.GetString());
  // The tape has no block device, hence no capacity and no device name; its record is valid all
  // the same.
  EXPECT_EQ(0u, tape.Capacity);
  EXPECT_STREQ("", tape.DeviceName.GetString());
  // The host finds the target by a LUN's id as well.
  TmISCSITargetPtr byLun;
  EXPECT_EQ(eOk, host_->GetISCSITarget(lunIds[1].c_str(), byLun, false));
  // The same object must come back, not an equal copy.
  EXPECT_EQ(target.p, byLun.p);

  // The tape's generic node was asked what it is, never its capacity.
  std::string tapeAddress = Eth1Host().substr(4) + ":0:0:1", tapeNode;
  // Each line of the file holds four words: kind, number, node and SCSI address. The address
  // sought is host:channel:target:lun, where the host number is what follows "host" in the
  // directory name and the LUN is 1.
  std::istringstream numbers(ReadText(root_ + "/sim/dev-numbers"));
  std::string kind, number, node, address;
  while (numbers >> kind >> number >> node >> address)
    if (address == tapeAddress && node.compare(0, 7, "/dev/sg") == 0) tapeNode = node;
  ASSERT_FALSE(tapeNode.empty());
  // The line break after the node keeps a name such as /dev/sg1 from matching /dev/sg10.
  EXPECT_TRUE(Has(Log("sg_inq"), tapeNode + "\n"));
  EXPECT_FALSE(Has(Log("sg_readcap"), tapeNode + "\n")) << Log("sg_readcap");
  // Shows that sg_readcap did run for something, so the missing tape line above is not just the
  // result of an empty log.
  EXPECT_NE("", Log("sg_readcap"));
}

// The flag true makes the device read its sessions anew, false returns what it already holds. Two
// rebuilds in a row and a refresh must each end with the same single session and target.
TEST_F(IscsiModelTest, RebuildsDoNotDuplicateSessionsOrTargets) {
  Start("demo");
  DeviceAt eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1.device);
  U32 targets = host_->GetISCSITargetsCount(false);
  EXPECT_EQ(1u, targets);
  EXPECT_EQ(1u, eth1.device->GetSessionCount(true));
  EXPECT_EQ(1u, eth1.device->GetSessionCount(true));
  EXPECT_EQ(targets, host_->GetISCSITargetsCount(false));
  EXPECT_EQ(eOk, eth1.device->refresh());
  EXPECT_EQ(1u, eth1.device->GetSessionCount(false));
  TmISCSISessionPtr session;
  EXPECT_EQ(eOk, eth1.device->GetSession("1", session, false));
  EXPECT_EQ(eFailed, eth1.device->GetSession("2", session, false));
  EXPECT_EQ(targets, host_->GetISCSITargetsCount(false));
  TmISCSITargetPtr target;
  ASSERT_EQ(eOk, host_->GetISCSITarget(kBootIqn, target, false));
  // The counts on the target matter as well: a rebuild that linked the new session beside the old
  // one would give 2 here.
  EXPECT_EQ(1u, target->GetISCSISessionsCount());
  EXPECT_EQ(2u, target->GetISCSILunCount());
  // The devices' refresh below rebuilds the sessions and the targets.
  session = nullptr;
  // The test's own references are let go first, so that they do not hold on to objects the refresh
  // replaces. Afterwards only the host is asked, never the raw device pointer.
  target = nullptr;
  EXPECT_EQ(eOk, host_->refreshISCSIDevice());
  EXPECT_EQ(targets, host_->GetISCSITargetsCount(false));
}

TEST_F(IscsiModelTest, ASessionThatIscsiadmDoesNotKnowHasNoCounters) {
  Start("demo");
  DeviceAt eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1.device);
  U8 v6[16] = {};
  // Builds a connected session with the number 9, which the simulated host does not run, without
  // going through the device's list. The test therefore owns it and has to destroy it.
  TmISCSISession* lost = TmObjTestPeer::Make<TmISCSISession>(true, kBootIqn, true, v6, V4("192.168.20.11"), v6,
                                                              V4("192.168.20.200"), U64{9}, U64{0}, 0u, 0u, U64{9},
                                                              U16{0}, U16{3260}, "default");
  // The session needs a device as its parent before its counters are asked for.
  lost->SetParent(eth1.device);
  ISCSI_SESSION_STATS_INFO ss;
  // A value left over from earlier: the 0 expected below proves that the call clears the record
  // rather than leaving it alone.
  ss.BytesSent = 77;
  // The status is eOk and the record is valid even though iscsiadm found nothing. A caller sees
  // zeros, and only the trace tells why.
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] { EXPECT_EQ(eOk, lost->GetISCSISessionStats(ss)); });
  EXPECT_EQ(1u, ss.valid);
  EXPECT_EQ(0u, ss.BytesSent);
  EXPECT_EQ(0u, ss.FormatErrors);
  // iscsiadm's complaint, written to its standard error, reaches the trace.
  EXPECT_TRUE(Has(trace, "iscsiadm: Could not get session stats: No session found.")) << trace;
  // Not connected: no connection.
  TmISCSISession* idle = TmObjTestPeer::Make<TmISCSISession>(false, kBootIqn, true, v6, 0u, v6, 0u, U64{7}, U64{9},
                                                              0u, 0u, U64{7}, U16{0}, U16{3260}, "default");
  // The id of this session is made of two of the numbers it was built with, 7 and 9, joined as
  // "9-7", while the boot session is simply "1".
  EXPECT_STREQ("9-7", idle->GetId());
  EXPECT_EQ(0, idle->GetConnectionCount());
  TmISCSIConnectionPtr none;
  EXPECT_EQ(eFailed, idle->GetConnection(U16{0}, none));
  // Both sessions go before TearDown, while the device that is the parent of one of them still
  // exists.
  TmObjTestPeer::Destroy(idle);
  TmObjTestPeer::Destroy(lost);
}

// A small host for tests that need exactly one iSCSI device and no session. The last line,
// "iscsi", gives the port its offload function; the description without it, used in the last test,
// yields no device.
const char kOffloadHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";

// Runs through a discovery portal's life in order: none, added with CHAP, refused as a duplicate,
// removed. The later steps depend on what the earlier ones left behind.
TEST_F(IscsiModelTest, DiscoveryPortalsAddedBoundAndRemoved) {
  Start(kOffloadHost);
  std::vector<DeviceAt> devices = Devices();
  ASSERT_EQ(1u, devices.size());
  TmISCSIDevice* device = devices[0].device;
  // Takes the only offload iface of this host; at() throws if there is none, which ends the test
  // instead of going on with an empty name.
  std::string iface = Entries(root_ + "/var/lib/iscsi/ifaces", "kzx2i.").at(0);
  EXPECT_EQ(0u, device->GetDiscoveryPortalCount(true));  // no SendTargets record yet

  // The portal offers one target; it is discovered through the device's iface.
  WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:st-a\n");
  // An array and not a literal, since the address is passed as writable characters.
  char address[] = "10.0.0.9";
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(eOk, device->AddDiscoveryPortal(address, 3260, 1, "chap-user", "s3cret-pw", "", "", iface.c_str(), false));
  });
  EXPECT_FALSE(Has(trace, "s3cret-pw"));  // the secret is never traced
  // The record's directory joins address and port with a comma, whereas the portal's id uses
  // underscores and adds the iface.
  const std::string settings = root_ + "/var/lib/iscsi/send_targets/10.0.0.9,3260/st_config";
  EXPECT_TRUE(Has(ReadText(settings), "discovery.sendtargets.auth.authmethod = CHAP\n"));
  // The secret reaches iscsiadm through the discovery record, an owner-only
  // file, and never through its command line.
  EXPECT_TRUE(Has(ReadText(settings), "discovery.sendtargets.auth.password = s3cret-pw\n"));
  EXPECT_FALSE(Has(Log("iscsiadm"), "s3cret-pw"));
  struct stat st;
  ASSERT_EQ(0, stat(settings.c_str(), &st));
  // The mask removes the file type bits from the mode, leaving the permissions: read and write for
  // the owner, nothing for others.
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  // Asked without a rebuild, so adding the portal must itself have entered it in the device's
  // list.
  ASSERT_EQ(1u, device->GetDiscoveryPortalCount(false));
  TmPortalPtr portal;
  ASSERT_EQ(eOk, device->GetDiscoveryPortal(U16{0}, portal, false));
  std::string id = "10.0.0.9_3260_" + iface;
  EXPECT_EQ(id, portal->GetId());
  EXPECT_EQ(PathHandle(devices[0].path + "/" + id), portal->GetObjHandle());
  ASSERT_EQ(1u, portal->GetTargetsCount());
  TslyString name;
  ASSERT_EQ(eOk, portal->GetTarget(U16{0}, name));
  EXPECT_STREQ("iqn.2024-01.com.example:st-a", name.GetString());
  TmISCSITargetPtr target;
  ASSERT_EQ(eOk, host_->GetISCSITarget("iqn.2024-01.com.example:st-a", target, false));
  // The link is kept on both sides: the portal lists the target's name, and the target counts the
  // portal that found it.
  EXPECT_EQ(1u, target->GetDiscoveryPortalsCount());
  target = nullptr;  // the removal below deletes the target and the portal
  portal = nullptr;

  // The same portal again: refused before any command runs.
  std::string before = Log("iscsiadm");
  EXPECT_EQ(eFailed, device->AddDiscoveryPortal(address, 3260, 0, "", "", "", "", iface.c_str(), false));
  // An unchanged log proves that the refusal came before iscsiadm was started at all.
  EXPECT_EQ(before, Log("iscsiadm"));
  // An iface name that is no name never reaches a command.
  char other[] = "10.0.0.10";
  EXPECT_EQ(eFailed, device->AddDiscoveryPortal(other, 3260, 0, "", "", "", "", "../evil", false));
  EXPECT_EQ(before, Log("iscsiadm"));

  // Removing it deletes the record and forgets the target it alone found.
  EXPECT_EQ(eFailed, device->RemoveDiscoveryPortal("10.0.0.1_3260_x"));
  // The id is the test's own string, so it stays valid while the portal it names is being deleted.
  ASSERT_EQ(eOk, device->RemoveDiscoveryPortal(id.c_str()));
  EXPECT_EQ(0u, device->GetDiscoveryPortalCount(false));
  EXPECT_TRUE(Has(Log("iscsiadm"), "-m discovery -o delete -p 10.0.0.9,3260\n"));
  EXPECT_TRUE(Entries(root_ + "/var/lib/iscsi/send_targets", "10.0.0.9").empty());
  // Deleting the record is not enough: the host must no longer list a target that no other portal
  // offers.
  EXPECT_EQ(eFailed, host_->GetISCSITarget("iqn.2024-01.com.example:st-a", target, false));
}

// A static target through the device's iface has a node record without a
// discovery address ("<empty>"): it belongs to no discovery portal, and the
// device's SendTargets portal is listed beside it with the target it found.
TEST_F(IscsiModelTest, ADiscoveryPortalIsListedBesideAStaticTarget) {
  Start(kOffloadHost);
  std::vector<DeviceAt> devices = Devices();
  ASSERT_EQ(1u, devices.size());
  TmISCSIDevice* device = devices[0].device;
  const std::string iface = Entries(root_ + "/var/lib/iscsi/ifaces", "kzx2i.").at(0);
  PORTAL_R_INFO at{};
  at.IpV4Address = V4("10.0.0.18");
  at.PortNumber = 3260;
  TmISCSITarget* made = nullptr;
  ASSERT_EQ(eOk, host_->AddISCSIStaticTarget("iqn.2024-01.com.example:static", "", &at, 1, made, ""));
  // A precondition for the rest of the test: without a node record of this kind, the listing below
  // would have nothing to get wrong.
  ASSERT_TRUE(Has(ReadText(root_ + "/var/lib/iscsi/nodes/iqn.2024-01.com.example:static/10.0.0.18,3260,1/" + iface),
                  "node.discovery_address = <empty>\n"));

  WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:st-a\n");
  char address[] = "10.0.0.9";
  ASSERT_EQ(eOk, device->AddDiscoveryPortal(address, 3260, 0, "", "", "", "", iface.c_str(), false));
  // The rebuild reads the records anew, with the static target's node record among them, and must
  // still come to one portal.
  ASSERT_EQ(1u, device->GetDiscoveryPortalCount(true));
  TmPortalPtr portal;
  ASSERT_EQ(eOk, device->GetDiscoveryPortal(U16{0}, portal, false));
  EXPECT_EQ("10.0.0.9_3260_" + iface, portal->GetId());
  // The static target is not counted here, although it uses the same iface as the portal.
  ASSERT_EQ(1u, portal->GetTargetsCount());
  TslyString name;
  ASSERT_EQ(eOk, portal->GetTarget(U16{0}, name));
  EXPECT_STREQ("iqn.2024-01.com.example:st-a", name.GetString());
}

// A SendTargets portal that asks for CHAP answers only the name and secret it
// expects, which iscsiadm takes from the discovery record.
TEST_F(IscsiModelTest, ACHAPDiscoveryPortalTakesTheSecretOfTheDiscoveryRecord) {
  Start(kOffloadHost);
  std::vector<DeviceAt> devices = Devices();
  ASSERT_EQ(1u, devices.size());
  TmISCSIDevice* device = devices[0].device;
  std::string iface = Entries(root_ + "/var/lib/iscsi/ifaces", "kzx2i.").at(0);
  WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:st-b\n");
  WriteText(root_ + "/sim/iscsi/st-chap/10.0.0.9", "chap-user good-secret-1\n");
  char address[] = "10.0.0.9";
  EXPECT_EQ(eFailed,
            device->AddDiscoveryPortal(address, 3260, 1, "chap-user", "bad-secret-2", "", "", iface.c_str(), false));
  // A refused discovery must leave no portal behind; otherwise the second attempt, with the same
  // address, port and iface, would be turned away as a duplicate.
  EXPECT_EQ(0u, device->GetDiscoveryPortalCount(false));
  EXPECT_EQ(eOk,
            device->AddDiscoveryPortal(address, 3260, 1, "chap-user", "good-secret-1", "", "", iface.c_str(), false));
  EXPECT_EQ(1u, device->GetDiscoveryPortalCount(false));
  // Both secrets are checked, because the failed attempt must keep its secret off the command line
  // just as the successful one does.
  EXPECT_FALSE(Has(Log("iscsiadm"), "good-secret-1"));
  EXPECT_FALSE(Has(Log("iscsiadm"), "bad-secret-2"));
}

TEST_F(IscsiModelTest, AHostWithoutSessionsRunsNoSessionCommand) {
  Start(kOffloadHost);
  std::vector<DeviceAt> devices = Devices();
  ASSERT_EQ(1u, devices.size());
  EXPECT_EQ(eOk, devices[0].device->refresh());
  EXPECT_EQ(0u, devices[0].device->GetSessionCount(false));
  ISCSI_R_INFO info;
  EXPECT_EQ(eOk, devices[0].device->GetISCSIInfo(info));
  EXPECT_EQ(1u, info.valid);
  std::string log = Log("iscsiadm");
  // With the line break this matches only the plain listing of sessions. A command for one session
  // would carry "-r " and its number, and with no session there is none to ask about.
  EXPECT_TRUE(Has(log, "-m session\n")) << log;
  EXPECT_FALSE(Has(log, "-r ")) << log;
}

TEST_F(IscsiModelTest, AHostWithoutIscsiFunctionsRunsNoSessionCommand) {
  Start("host plain\nos redhat 7.6\nadapter wexa bus=0x02 slot=1\nport eth0 ipv4=10.1.1.1/24\n");
  EXPECT_TRUE(Devices().empty());
  // Nothing to refresh counts as success, not as an error.
  EXPECT_EQ(eOk, host_->refreshISCSIDevice());
  // Stricter than the test above: without an iSCSI function not even the listing of sessions is
  // run.
  EXPECT_FALSE(Has(Log("iscsiadm"), "session")) << Log("iscsiadm");
}

}  // namespace
