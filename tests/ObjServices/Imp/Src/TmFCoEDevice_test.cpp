// The FCoE devices of simulated hosts and what hangs below them: the
// device's information, its FC host's counters and time-outs, its VN ports
// with their fabric data, the targets and LUNs of the fabric, NPIV ports made
// and removed through the FC host, and the boot configuration block in the
// simulated adapter's NVRAM.
#include "TmFCoEDevice.h"
#include "TmFCoEDeviceImp.h"
#include "TmFCoELun.h"
#include "TmFCoETarget.h"
#include "TmFunction.h"
#include "TmHost.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmVNPort.h"

#include "HandleMgmt.h"
#include "ModelOnHost.h"
#include "SimAdapter.h"
#include "TestRoot.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vtdm_test::ReadText;

// The demo host's fabric as its description gives it (hosts/demo.host).
const U8 kTargetWwpn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x01};
// Differs from the port name above only in its last byte, 00 instead of 01, so a test that
// compares both notices when node and port name are swapped.
const U8 kTargetWwnn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x00};
// The same eight bytes as kTargetWwpn in the form the target and LUN ids carry: upper-case
// hexadecimal joined by colons. The two constants have to change together.
const char kTargetWwpnText[] = "50:01:43:80:0A:0B:0C:01";
constexpr U32 kTargetId = 0x0a0c01;
// Where the boot block of a Morvik port sits in its NVRAM (port 0).
constexpr size_t kBootBlockOffset = 0x1000;

// Recomputes the handle an object must have from the ids on its path, joined by slashes. zlib
// inverts the seed on entry, so 0xFFFFFFFF starts the register at 0. The result differs from the
// usual crc32(0, ...) of the same text, and the seed must stay as it is for the handles to agree.
U32 PathHandle(const std::string& path) {
  return static_cast<U32>(crc32(0xFFFFFFFFL, reinterpret_cast<const Bytef*>(path.data()), path.size()));
}

std::string FirstLine(const std::string& file) {
  std::string t = ReadText(file);
  // Without a newline find gives npos and substr returns the whole text. An empty text gives an
  // empty string.
  return t.substr(0, t.find('\n'));
}

// A WWN file's "0x..." number as eight bytes, most significant first.
std::vector<U8> WwnBytes(const std::string& file) {
  // Base 16 accepts the leading "0x". Text that is no number gives 0, and so eight zero bytes.
  unsigned long long v = strtoull(FirstLine(file).c_str(), nullptr, 16);
  std::vector<U8> b(8);
  // The shift runs from 56 down to 0, so 0x200100109b000007 becomes 20 01 00 10 9b 00 00 07, the
  // order in which the information structures hold a WWN.
  for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<U8>(v >> (56 - 8 * i));
  return b;
}
// Copies a raw array into a vector, so that EXPECT_EQ compares the contents instead of two
// pointers and prints them when they differ.
std::vector<U8> Bytes(const U8* p, size_t n) { return std::vector<U8>(p, p + n); }

// Names come in the order readdir gives them, which is not sorted, so callers must not rely on
// positions when several match. A directory that cannot be opened gives an empty list, like one
// without a match.
std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
  closedir(d);
  return names;
}

// A device together with the slash-joined ids from the host down to it, which is what PathHandle
// needs. The pointer is a plain one that holds no reference, so the model must outlive it. It is
// null when no device matched.
struct DeviceAt {
  TmFCoEDevice* device = nullptr;
  std::string path;
};

// Each test builds its own simulated host with Start, which must come first because Device and
// FcHostOf use the host and root directory it sets. The tests then compare what the object tree
// reports with the files below that root, or change the files and look at the tree again.
class FcoeModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override {
    // The reference to the host is dropped before the model it came from is destroyed.
    host_ = nullptr;
    model_.reset();
  }
  void Start(const std::string& nameOrText) {
    model_.reset(new vtdm_test::ModelOnHost(nameOrText));
    root_ = model_->root();
    host_ = model_->Start();
    ASSERT_NE(nullptr, host_.p);
  }
  // The FCoE device whose id ends in the text, found from the top of the tree.
  DeviceAt Device(const std::string& suffix) {
    // Walks adapters, ports and functions and asks each function for its FCoE device. An index
    // that yields no object, or a function without such a device, is skipped rather than reported,
    // since not every function has one.
    for (U32 a = 0; a < host_->GetPhyAdaptersCount(); ++a) {
      TmPhysicalAdapterPtr adapter;
      if (host_->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
      for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        TmPhysicalPortPtr port;
        if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk) continue;
        for (U32 f = 0; f < port->GetFunctionCount(); ++f) {
          TmFunctionPtr function;
          TmFCoEDevicePtr device;
          if (port->GetFunction(static_cast<U16>(f), function) != eOk || function->GetFCoEDevice(device) != eOk)
            continue;
          std::string id = device->GetId();
          // The length is compared first because the subtraction is unsigned and would wrap for an
          // id shorter than the suffix. On a match, the path is put together from the ids of the
          // five levels, host first.
          if (id.size() >= suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
            return {device.p, std::string(host_->GetId()) + "/" + adapter->GetId() + "/" + port->GetId() + "/" +
                                  function->GetId() + "/" + id};
        }
      }
    }
    // No match gives a null device and an empty path, which the tests check before they go on.
    return {};
  }
  // The FC host whose symbolic name ends in the interface's name.
  std::string FcHostOf(const std::string& ifname) {
    for (const std::string& h : Entries(root_ + "/sys/class/fc_host", "host")) {
      std::string name = FirstLine(root_ + "/sys/class/fc_host/" + h + "/symbolic_name");
      // The blank before the interface name is part of the comparison: for "eth3" the last five
      // characters must be " eth3", so a name ending in "veth3" does not match. Demanding a longer
      // name than the interface's keeps the start position from wrapping below zero.
      if (name.size() > ifname.size() && name.compare(name.size() - ifname.size() - 1, std::string::npos,
                                                      " " + ifname) == 0)
        return h;
    }
    // An empty result means no host matched.
    return "";
  }
  std::string FcDir(const std::string& host) { return root_ + "/sys/class/fc_host/" + host; }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  // The directory that stands for the simulated host's file system root; the tests put it before
  // paths such as /sys/class/fc_host.
  std::string root_;
  TmHostPtr host_;
};

// The WWNs and the friendly name are read from the simulated FC host's files instead of being
// written down here, so the test follows whatever the builder chose. The fixed values are those
// the demo description leads to.
TEST_F(FcoeModelTest, DemoDeviceInformationComesFromItsFcHost) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  const std::string host = FcHostOf("eth3");
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(PathHandle(d.path), d.device->GetObjHandle());

  FCOE_R_INFO info;
  ASSERT_EQ(eOk, d.device->GetFCoEInfo(info));
  EXPECT_EQ(1u, info.valid);
  EXPECT_STREQ(d.device->GetId(), info.InstanceId.GetString());
  EXPECT_EQ(WwnBytes(FcDir(host) + "/port_name"), Bytes(info.Wwpn, 8));
  EXPECT_EQ(WwnBytes(FcDir(host) + "/node_name"), Bytes(info.Wwnn, 8));
  EXPECT_EQ(FirstLine(FcDir(host) + "/symbolic_name"), info.NodeFriendlyName.GetString());
  EXPECT_EQ(2500u, info.MTU);
  EXPECT_TRUE(info.UseFIP);
  EXPECT_EQ(0xFFFF, info.VLANId);
  EXPECT_TRUE(info.DriverLoaded);
  EXPECT_STREQ("kzx2fc", info.DriverName.GetString());  // the FCoE driver of the child

  // The device-loss time-out of the FC host, the keep-alive period of its FCF.
  FCOE_GENERAL_CFG_INFO cfg;
  ASSERT_EQ(eOk, d.device->GetGeneralCfgInfo(cfg));
  EXPECT_EQ(60u, cfg.PortDownTimeout);
  EXPECT_EQ(8000u, cfg.LinkDownTimeout);
  EXPECT_EQ(1u, cfg.valid);
}

// Goes down from the device to its VN port, the fabric's target and its LUNs. At each level the id
// is built by hand and appended to the path, so each handle check also covers the ids of all
// levels above it.
TEST_F(FcoeModelTest, DemoVnPortTargetsAndLuns) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  const std::string host = FcHostOf("eth3");
  ASSERT_EQ(1, d.device->GetVNPortCount());
  TmVNPortPtr port;
  ASSERT_EQ(eOk, d.device->GetVNPort(static_cast<U16>(0), port));
  // An index equal to the count is already out of range. The refused call is given the same
  // pointer variable, so the port is fetched again afterwards rather than trusting what the
  // variable holds.
  EXPECT_NE(eOk, d.device->GetVNPort(static_cast<U16>(1), port));
  ASSERT_EQ(eOk, d.device->GetVNPort(static_cast<U16>(0), port));

  VNPORT_R_INFO vn;
  ASSERT_EQ(eOk, port->GetVNPortInfo(vn));
  std::vector<U8> wwpn = WwnBytes(FcDir(host) + "/port_name");
  // The id is "Port " and the port name in upper-case hexadecimal: 5 + 23 characters and the
  // terminator, 29 bytes, fit easily.
  char id[64];
  snprintf(id, sizeof id, "Port %02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", wwpn[0], wwpn[1], wwpn[2], wwpn[3],
           wwpn[4], wwpn[5], wwpn[6], wwpn[7]);
  EXPECT_STREQ(id, port->GetId());
  EXPECT_EQ(PathHandle(d.path + "/" + id), port->GetObjHandle());
  EXPECT_EQ(wwpn, Bytes(vn.Wwpn, 8));
  // 0 marks the physical port, which has no parent, hence the eight zero bytes expected next. The
  // NPIV port made in a later test reports 1 and its parent's WWPN.
  EXPECT_EQ(0, vn.PortType);
  EXPECT_EQ(std::vector<U8>(8, 0), Bytes(vn.ParentWwpn, 8));
  // The builder logs every online host in at 0x0a0b01.
  EXPECT_EQ(0x0a0b01u, vn.PortFCID);
  // A fabric-provided MAC address is the 24-bit FC map followed by the 24-bit port id: 0E:FC:00
  // and 0A:0B:01 from port id 0x0a0b01.
  EXPECT_EQ((std::vector<U8>{0x0E, 0xFC, 0x00, 0x0A, 0x0B, 0x01}), Bytes(vn.FPMAMacAddress, 6));
  EXPECT_EQ(0x0EFC00u, vn.FCMap);
  EXPECT_EQ(255, vn.FabricPriority);
  EXPECT_EQ(0xFFFF, vn.FabricVLAN);
  EXPECT_EQ(0xFFFFFFFFu, vn.LinkKeepaliveInterval);
  EXPECT_EQ(10000u, vn.Speed);  // "10 Gbit"
  EXPECT_EQ('\0', vn.Id[0]);
  // The FCF: the remote port at the directory-service address.
  std::string fcf;
  // Remote ports of all hosts share this folder. The comparison skips the six characters of
  // "rport-" and matches the digits that follow with the host's number: for "host7" it compares
  // "7" with the start of "7:0-1".
  for (const std::string& r : Entries(root_ + "/sys/class/fc_remote_ports", "rport-"))
    if (FirstLine(root_ + "/sys/class/fc_remote_ports/" + r + "/port_id") == "0xfffffc" &&
        r.compare(6, host.size() - 4, host.substr(4)) == 0)
      fcf = root_ + "/sys/class/fc_remote_ports/" + r;
  ASSERT_FALSE(fcf.empty());
  std::vector<U8> fcfPort = WwnBytes(fcf + "/port_name");
  EXPECT_EQ(fcfPort, Bytes(vn.FCFPortWWN, 8));
  EXPECT_EQ(WwnBytes(fcf + "/node_name"), Bytes(vn.FCFNodeWWN, 8));
  // The FCF's MAC address is expected to be the last six bytes of its port name, so the first two
  // bytes are dropped.
  EXPECT_EQ(std::vector<U8>(fcfPort.begin() + 2, fcfPort.end()), Bytes(vn.FCFMacAddress, 6));
  // Starts at 7, a value the check below does not accept, so the 1 must have been written by the
  // call. The supported speed starts at 1 for the same reason, because 0 is expected there.
  U32 state = 7;
  ASSERT_EQ(eOk, port->GetPortState(state));
  EXPECT_EQ(1u, state);
  U64 supported = 1;
  EXPECT_EQ(eOk, port->GetPortSupportedSpeed(supported));
  EXPECT_EQ(0u, supported);

  // One target: the offline one and the FCF are no targets.
  ASSERT_EQ(1u, port->GetFCoETargetsCount(false));
  TmFCoETargetPtr target;
  ASSERT_EQ(eOk, port->GetFCoETarget(static_cast<U16>(0), target, false));
  // The two numbers at the end are the SCSI bus and target number checked below: 4294967295 is
  // 0xFFFFFFFF in decimal, and the target number is 0.
  const std::string targetId = "Target " + host + "_" + kTargetWwpnText + "_4294967295_0";
  EXPECT_EQ(targetId, target->GetId());
  EXPECT_EQ(PathHandle(d.path + "/" + id + "/" + targetId), target->GetObjHandle());
  FCOE_TARGET_R_INFO t;
  ASSERT_EQ(eOk, target->GetFCoETargetInfo(t));
  EXPECT_EQ(Bytes(kTargetWwpn, 8), Bytes(t.WWPN, 8));
  EXPECT_EQ(Bytes(kTargetWwnn, 8), Bytes(t.WWNN, 8));
  EXPECT_EQ(kTargetId, t.FCID);
  EXPECT_EQ(3u, t.SupportedCOS);
  EXPECT_EQ(0xFFFFFFFFu, t.SCSIBusNumber);
  EXPECT_EQ(0u, t.SCSITargetNumber);

  ASSERT_EQ(2u, target->GetFCoELunCount());
  // Indexed by LUN number, so row n must describe LUN n. A null mount means that the volumes of
  // that LUN are not looked at.
  const struct {
    U32 number;
    const char* block;
    U64 mib;
    const char* mount;
  } kLuns[] = {{0, "/dev/sdc", 20480, nullptr}, {1, "/dev/sdd", 4096, "/fcdata"}};
  // The LUNs come in the order the target's SCSI folder lists its devices:
  // each is known by its number.
  std::set<U32> seen;
  for (U16 i = 0; i < 2; ++i) {
    TmFCoELunPtr lun;
    ASSERT_EQ(eOk, target->GetFCoELun(i, lun));
    LUN_R_INFO l;
    ASSERT_EQ(eOk, lun->GetFCoELunInfo(l));
    EXPECT_EQ(1u, l.valid);
    // Must come before the table is indexed with the number: with two rows, 2 would read past its
    // end.
    ASSERT_LT(l.SCSIUnitNumber, 2u);
    // insert reports false for a number seen before. Two different numbers below 2 can only be 0
    // and 1, so both rows of the table get checked whatever the order.
    ASSERT_TRUE(seen.insert(l.SCSIUnitNumber).second) << "LUN " << l.SCSIUnitNumber << " twice";
    const auto& want = kLuns[l.SCSIUnitNumber];
    ASSERT_EQ(want.number, l.SCSIUnitNumber);
    std::string lunId = "LUN " + host + "_" + kTargetWwpnText + "_" + std::to_string(want.number);
    EXPECT_EQ(lunId, lun->GetId());
    EXPECT_EQ(PathHandle(d.path + "/" + id + "/" + targetId + "/" + lunId), lun->GetObjHandle());
    EXPECT_EQ(DIRECT_ACCESS_BLOCK_DEVICE, l.DeviceType);
    EXPECT_EQ(want.mib, l.Capacity);
    EXPECT_STREQ("VELTRIN", l.VendorID.GetString());
    EXPECT_STREQ("VtStore FC Disk", l.ProductID.GetString());
    EXPECT_STREQ(want.block, l.DeviceName.GetString());
    if (want.mount != nullptr) {
      // The mount path belongs to the second entry, so the size is asserted before Volumes[1] is
      // read.
      ASSERT_EQ(2u, l.Volumes.size());
      EXPECT_STREQ(want.mount, l.Volumes[1].MountPaths.GetString());
    }
    // Any id below the device leads to its VN port.
    TmVNPortPtr found;
    EXPECT_EQ(eOk, d.device->GetVNPort(lunId.c_str(), found));
    // Compares the addresses: the lookup by id must lead to the very object obtained by index, not
    // to an equal one.
    EXPECT_EQ(port.p, found.p);
  }
  TmFCoELunPtr none;
  EXPECT_NE(eOk, target->GetFCoELun(static_cast<U16>(2), none));
}

TEST_F(FcoeModelTest, StatisticsComeFromTheFcHostFiles) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  const std::string stats = FcDir(FcHostOf("eth3")) + "/statistics/";
  // Base 0 lets strtoull take both "0x..." and decimal text. A missing or empty file reads as 0.
  auto file = [&](const char* name) { return strtoull(FirstLine(stats + name).c_str(), nullptr, 0); };
  FCOE_HBA_STATISTICS s;
  // Clears the structure first, so a counter the call leaves alone shows up as 0 and not as random
  // memory.
  memset(&s, 0, sizeof s);
  ASSERT_EQ(eOk, d.device->GetHBAStatistics(s));
  EXPECT_EQ(file("rx_frames"), s.RxFCoEFrames);
  // The files count words of four bytes, the structure counts bytes: 0x10 words are 64 bytes.
  EXPECT_EQ(4 * file("rx_words"), s.RxFCoEBytes);
  EXPECT_EQ(4 * file("tx_words"), s.TxFCoEBytes);
  EXPECT_EQ(file("fcp_input_requests"), s.ReadRequests);
  EXPECT_EQ(file("fcp_output_megabytes"), s.WriteMegabytes);
  // Without this the comparisons above could pass on nothing, because an absent file and an
  // unfilled counter both give 0.
  EXPECT_NE(0u, s.RxFCoEBytes);
  // These two must be all ones and not the 0 left by memset, so the device has to fill them in
  // itself.
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.RxFCPFrames);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.FIPVlanNegotiations);
  // The driver's counters: "<name>: <value>" lines of the SCSI host's stats.
  const std::string driver = ReadText(root_ + "/sys/class/scsi_host/" + FcHostOf("eth3") + "/stats");
  // Finds the first "<name>: ", skips the name and the two separator characters and reads a
  // decimal number. A name that is not in the text gives all ones, which no cleared counter
  // equals.
  auto counter = [&](const std::string& name) {
    size_t at = driver.find(name + ": ");
    return at == std::string::npos ? ~0ull : strtoull(driver.c_str() + at + name.size() + 2, nullptr, 10);
  };
  EXPECT_EQ(counter("FLOGICount"), s.FLOGICount);
  EXPECT_EQ(counter("ABTSCount"), s.ABTSCount);
  EXPECT_EQ(counter("SequenceTimeouts"), s.SequenceTimeouts);
  EXPECT_EQ(counter("ResetLUNCount"), s.ResetLUNCount);
  EXPECT_NE(0u, s.ABTSCount);
}

TEST_F(FcoeModelTest, DeviceLossTimeoutIsWrittenAndReadBack) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  FCOE_GENERAL_CFG_INFO cfg;
  cfg.PortDownTimeout = 5;
  // A value that must not take effect: the read-back below still expects 8000.
  cfg.LinkDownTimeout = 99;
  ASSERT_EQ(eOk, d.device->SetGeneralCfgInfo(cfg, false));
  EXPECT_EQ("5", FirstLine(FcDir(FcHostOf("eth3")) + "/dev_loss_tmo"));
  // A fresh structure, so the 5 can only come from the device and not from what was put into cfg
  // above.
  FCOE_GENERAL_CFG_INFO back;
  ASSERT_EQ(eOk, d.device->GetGeneralCfgInfo(back));
  EXPECT_EQ(5u, back.PortDownTimeout);
  EXPECT_EQ(8000u, back.LinkDownTimeout);  // not the host's to set
}

// Follows one NPIV port through its life and checks the FC host's folder and the device's VN port
// list at each stage. Creation shows in the folder at once but in the list only after a refresh,
// while removal shows in both at once.
TEST_F(FcoeModelTest, VirtualPortsAreMadeAndRemovedThroughTheFcHost) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  const std::string host = FcHostOf("eth3");
  const std::string hostDir = root_ + "/sys/class/fc_host/" + host + "/device";
  // Port and node name differ only in the second byte, 01 and 00, which tells them apart in the
  // two files read below.
  U8 wwpn[8] = {0x20, 0x01, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x07};
  U8 wwnn[8] = {0x20, 0x00, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x07};

  // The physical port's own WWPN is taken: nothing is asked of the FC host.
  FCOE_R_INFO info;
  // Supplies the physical port's WWPN, used here as the name already taken and later as the parent
  // of the new port.
  d.device->GetFCoEInfo(info);
  EXPECT_EQ(eFailed, d.device->CreateVirtualPort(wwnn, info.Wwpn, nullptr, nullptr));
  EXPECT_TRUE(Entries(hostDir, "vport-").empty());
  bool exists = false;
  EXPECT_EQ(eInvalidParameter, d.device->IsVirtualPortExist(nullptr, exists));

  ASSERT_EQ(eOk, d.device->CreateVirtualPort(wwnn, wwpn, nullptr, nullptr));
  std::vector<std::string> vports = Entries(hostDir, "vport-");
  ASSERT_EQ(1u, vports.size());
  EXPECT_EQ("0x200100109b000007",
            FirstLine(hostDir + "/" + vports[0] + "/fc_vports/" + vports[0] + "/port_name"));
  EXPECT_EQ("0x200000109b000007",
            FirstLine(hostDir + "/" + vports[0] + "/fc_vports/" + vports[0] + "/node_name"));
  EXPECT_EQ(1, d.device->GetVNPortCount());  // until the next refresh

  // The refresh finds the port that the FC host now has and adds it to the list.
  ASSERT_EQ(eOk, d.device->refresh(0xFFFFFFFF));
  ASSERT_EQ(2, d.device->GetVNPortCount());
  VNPORT_R_INFO vn;
  {
    // The device destroys its VN ports outright: no reference outlives the removal.
    TmVNPortPtr npiv;
    ASSERT_EQ(eOk, d.device->GetVNPort("Port 20:01:00:10:9B:00:00:07", npiv));
    // The information is copied out while the reference is held, so the checks after the block
    // need no reference to the port.
    ASSERT_EQ(eOk, npiv->GetVNPortInfo(vn));
  }
  EXPECT_EQ(1, vn.PortType);
  EXPECT_EQ(Bytes(info.Wwpn, 8), Bytes(vn.ParentWwpn, 8));
  EXPECT_EQ(Bytes(wwnn, 8), Bytes(vn.Wwnn, 8));
  EXPECT_EQ(eOk, d.device->IsVirtualPortExist(wwpn, exists));
  EXPECT_TRUE(exists);
  // A second port of the same WWPN runs nothing.
  EXPECT_EQ(eFailed, d.device->CreateVirtualPort(wwnn, wwpn, nullptr, nullptr));
  // Still one entry: the refused call left the FC host as it was.
  EXPECT_EQ(1u, Entries(hostDir, "vport-").size());

  ASSERT_EQ(eOk, d.device->RemoveVirtualPort(wwpn));
  // The count falls without a refresh. The refresh further down then shows that the port does not
  // come back from the FC host's files.
  EXPECT_EQ(1, d.device->GetVNPortCount());
  EXPECT_TRUE(Entries(hostDir, "vport-").empty());
  ASSERT_EQ(eOk, d.device->refresh(0xFFFFFFFF));
  EXPECT_EQ(1, d.device->GetVNPortCount());
  // The port is gone by now, so removing it a second time fails.
  EXPECT_EQ(eFailed, d.device->RemoveVirtualPort(wwpn));
}

TEST_F(FcoeModelTest, WaitsForTheFabricLoginThroughTheClock) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  const std::string host = FcHostOf("eth3");
  // The login has not finished while the link is up: five waits of 3 s for
  // the whole refresh, then the port goes on with port id 0.
  vtdm_test::WriteText(FcDir(host) + "/port_id", "0x000000\n");
  {
    // With the fake clock in place the waiting is counted instead of spent. The block ends its
    // life before the rest of the test.
    vtdm_test::ScopedFakeClock clock;
    ASSERT_EQ(eOk, d.device->refresh(0xFFFFFFFF));
    // Five waits of 3000 ms make 15000. The lower bound leaves room for other short pauses, while
    // the upper one, six times 3000, rules out another full wait.
    EXPECT_GE(clock->slept(), 15000u);
    EXPECT_LT(clock->slept(), 18000u) << "no sixth wait";
  }
  TmVNPortPtr port;
  ASSERT_EQ(eOk, d.device->GetVNPort(static_cast<U16>(0), port));
  VNPORT_R_INFO vn;
  ASSERT_EQ(eOk, port->GetVNPortInfo(vn));
  EXPECT_EQ(0u, vn.PortFCID);
}

TEST_F(FcoeModelTest, TheFirstInformationWithTheDriverLoadedRereadsTheFcHost) {
  Start("demo");
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  // The FC host's port name has become unreadable: 20 tries, 0.5 s apart.
  vtdm_test::WriteText(FcDir(FcHostOf("eth3")) + "/port_name", "unknown\n");
  FCOE_R_INFO info;
  {
    vtdm_test::ScopedFakeClock clock;
    // The status is a failure although the structure is still marked valid, as the check after the
    // block shows. A caller has to look at both.
    EXPECT_EQ(eFailed, d.device->GetFCoEInfo(info));
    // 20 tries of 500 ms make exactly 10000.
    EXPECT_EQ(10000u, clock->slept());
  }
  EXPECT_EQ(1u, info.valid);
  // The driver was loaded already: no more tries.
  vtdm_test::ScopedFakeClock clock;
  // The port name file is still unreadable here, so success without any sleep shows that the
  // rereading happens just once.
  EXPECT_EQ(eOk, d.device->GetFCoEInfo(info));
  EXPECT_EQ(0u, clock->slept());
}

// ---- Boot configuration -----------------------------------------------------------

// A boot block as the adapter stores it: built field by field in host order
// (little-endian words), then each 32-bit word's bytes reversed.
std::vector<U8> FixtureBlock() {
  std::vector<U8> b(1024, 0);
  // Stores the low byte first, so 0x020A goes in as 0A 02.
  auto put16 = [&](size_t off, unsigned v) { b[off] = v & 0xFF, b[off + 1] = (v >> 8) & 0xFF; };
  // The bits add up to 2 + 8 + 512 = 0x020A. The target number begins at bit 8, where 1 << 9
  // equals 2 << 8, and is read back as 2.
  put16(4, (1u << 1) | (1u << 3) | (1u << 9));  // FIP VLAN discovery, target first, boot to target 2
  b[8] = 5;                                      // link-up delay
  b[9] = 3;                                      // LUN busy retries
  b[10] = 30;                                    // fabric discovery time-out
  put16(128, 1);
  const U8 mpio[6] = {0x00, 0x10, 0x18, 0xab, 0xcd, 0xef};
  memcpy(&b[130], mpio, 6);
  b[160] = 2;
  // The texts are copied without a terminator; the zeros the block was filled with end them.
  memcpy(&b[161], "chap-user", 9);
  memcpy(&b[290], "secret", 6);
  // 40960 + 100 is 0xA064, which puts 64 at offset 512 and A0 at 513 until the words are reversed.
  put16(512, (5u << 13) | 100);  // priority 5, VLAN 100
  const U8 node[8] = {0x20, 0, 0, 0x10, 0x18, 0xab, 0xcd, 0xef}, port[8] = {0x21, 0, 0, 0x10, 0x18, 0xab, 0xcd, 0xef};
  memcpy(&b[514], node, 8);
  memcpy(&b[522], port, 8);
  memcpy(&b[530], "boot-port", 9);
  // The first boot entry: its enabled word, the target's WWPN and LUN 7. The entries after it stay
  // zero and so are read as disabled.
  put16(768, 1);
  memcpy(&b[770], kTargetWwpn, 8);
  put16(778, 7);
  // Swaps the outer and then the inner pair of each word: the bytes 64 A0 20 00 at offset 512
  // become 00 20 A0 64. This must come last, since the offsets used above count in host order, and
  // it needs a size divisible by four.
  for (size_t i = 0; i < b.size(); i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
  return b;
}

std::string NvramFile(const std::string& root, const std::string& ifname) {
  return vtdm::SimAdapterDir(root, ifname) + "/nvram.bin";
}

void WriteAt(const std::string& file, size_t offset, const std::vector<U8>& bytes) {
  // Opening for both reading and writing keeps the rest of the NVRAM; opening for writing alone
  // would cut the file to nothing. The file has to exist already.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
std::vector<U8> ReadAt(const std::string& file, size_t offset, size_t n) {
  std::ifstream f(file, std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  // The buffer begins as zeros, so bytes past the end of a short file read as 0.
  std::vector<U8> b(n);
  f.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(n));
  return b;
}

// Lays a known block into the NVRAM, checks each decoded field, writes changed settings and checks
// both the raw bytes and the values read back. Last come writes that must be refused without
// altering a byte.
TEST_F(FcoeModelTest, BootConfigurationIsReadChangedAndReadBack) {
  Start("demo");
  WriteAt(NvramFile(root_, "eth3"), kBootBlockOffset, FixtureBlock());
  DeviceAt d = Device("fcoe_eth3");
  ASSERT_NE(nullptr, d.device);
  ASSERT_EQ(eOk, d.device->refresh(0xFFFFFFFF));  // reads the block again

  FCOE_BOOT_CFG_INFO info;
  ASSERT_EQ(eOk, d.device->GetBootCfgInfo(info));
  EXPECT_EQ(1u, info.valid);
  EXPECT_TRUE(info.FIPVLANDiscovery);
  EXPECT_TRUE(info.TargetAsFirstHDD);
  EXPECT_FALSE(info.HBAMode);
  EXPECT_EQ(2, info.BootToFCoETarget);
  EXPECT_EQ(5, info.LinkUpDelay);
  EXPECT_EQ(3, info.LUNBusyRetryCount);
  EXPECT_EQ(30, info.FabricDiscoveryTimeout);
  EXPECT_EQ(2, info.AuthenticationMode);
  EXPECT_STREQ("chap-user", info.ChapID.GetString());
  EXPECT_STREQ("secret", info.ChapSecret.GetString());
  EXPECT_EQ(5, info.FIPPriority);
  EXPECT_EQ(100, info.FIPVLAN);
  // The first byte is enough to tell the two names apart, 0x21 for the port and 0x20 for the node.
  EXPECT_EQ(0x21, info.WWPN[0]);
  EXPECT_EQ(0x20, info.WWNN[0]);
  EXPECT_STREQ("boot-port", info.SymbolicPortName.GetString());
  EXPECT_TRUE(info.BootSourceInfo[0].Enabled);
  EXPECT_EQ(Bytes(kTargetWwpn, 8), Bytes(info.BootSourceInfo[0].WWPN, 8));
  EXPECT_EQ(7, info.BootSourceInfo[0].LUN);
  EXPECT_FALSE(info.BootSourceInfo[1].Enabled);
  EXPECT_STREQ("00:10:18:AB:CD:EF", info.MPIOMACAddress.GetString());

  // Changed: boot to target 0, no MPIO address, a second boot entry disabled
  // (its WWPN is not kept), a lower-case MAC.
  info.BootToFCoETarget = 0;
  info.HBAMode = true;
  // 2047 and 7 are the highest VLAN and priority accepted here: the refused cases below begin at
  // 2048 and 8.
  info.FIPVLAN = 2047;
  info.FIPPriority = 7;
  // Longer than the field. The first 16 characters, "a-secret-longer-", are what the read-back
  // expects.
  info.ChapSecret = "a-secret-longer-than-sixteen";
  info.BootSourceInfo[1].WWPN[0] = 0x55;
  // The group "b" has a single digit and comes back as "0B", all in upper case.
  info.MPIOMACAddress = "0a:b:0c:0d:0e:ff";
  ASSERT_EQ(eOk, d.device->SetBootCfgInfo(info));

  std::vector<U8> stored = ReadAt(NvramFile(root_, "eth3"), kBootBlockOffset, 1024);
  // The checksum covers the first 1020 bytes as they are stored, after the reversal of the words,
  // and fills the last four bytes with the lowest byte first.
  const U32 crc = static_cast<U32>(crc32(0, stored.data(), 1020));
  EXPECT_EQ(crc, stored[1020] | stored[1021] << 8 | stored[1022] << 16 | static_cast<U32>(stored[1023]) << 24);
  // 7 << 13 | 2047 is 0xE7FF. In host order FF lies at 512 and E7 at 513; reversing the word moves
  // them to 515 and 514.
  EXPECT_EQ(0xFF, stored[512 + 3]);  // the FIP word in device order: 7 << 13 | 2047
  EXPECT_EQ(0xE7, stored[512 + 2]);

  FCOE_BOOT_CFG_INFO back;
  ASSERT_EQ(eOk, d.device->GetBootCfgInfo(back));
  EXPECT_EQ(0, back.BootToFCoETarget);
  EXPECT_TRUE(back.HBAMode);
  EXPECT_EQ(2047, back.FIPVLAN);
  EXPECT_EQ(7, back.FIPPriority);
  EXPECT_STREQ("a-secret-longer-", back.ChapSecret.GetString());
  EXPECT_EQ(0, back.BootSourceInfo[1].WWPN[0]);
  EXPECT_STREQ("0A:0B:0C:0D:0E:FF", back.MPIOMACAddress.GetString());
  // A field that was not changed between reading and writing survives the round trip.
  EXPECT_STREQ("chap-user", back.ChapID.GetString());

  // Out-of-range FIP values and a bad MAC text are refused before anything is written.
  const struct {
    // The first two rows go just past one limit each, the others spoil only the MAC text: a group
    // of three digits, dashes as separators, and a digit that is not hexadecimal.
    U16 vlan;
    U8 priority;
    const char* mac;
  } kRefused[] = {{2048, 0, ""}, {0, 8, ""}, {0, 0, "0a:0b:0c:0d:0e:fff"}, {0, 0, "0a-0b-0c-0d-0e-0f"},
                  {0, 0, "0a:0b:0c:0d:0e:0g"}};
  for (const auto& r : kRefused) {
    // Starts from settings that were just read, so just the three fields set below can be the
    // reason for the refusal.
    FCOE_BOOT_CFG_INFO bad = back;
    bad.FIPVLAN = r.vlan;
    bad.FIPPriority = r.priority;
    bad.MPIOMACAddress = r.mac;
    EXPECT_EQ(eSetFCoEBootCfgFailed, d.device->SetBootCfgInfo(bad)) << r.vlan << " " << int(r.priority) << r.mac;
  }
  // Compares the whole block including its checksum, so even a rewrite with a single differing
  // byte would show.
  EXPECT_EQ(stored, ReadAt(NvramFile(root_, "eth3"), kBootBlockOffset, 1024));
}

TEST_F(FcoeModelTest, Zr4FunctionIsFoundByItsFcHostName) {
  Start("demo");
  // The Zr4 FCoE function's service name is its FC host's name.
  std::string host;
  // Of the SCSI hosts, the one wanted is recognised by a non-empty fka_period file. A missing file
  // reads as empty and is passed over.
  for (const std::string& h : Entries(root_ + "/sys/class/scsi_host", "host"))
    if (!FirstLine(root_ + "/sys/class/scsi_host/" + h + "/fka_period").empty()) host = h;
  ASSERT_FALSE(host.empty());
  // The colon ties the suffix to the whole host name at the end of the device's id.
  DeviceAt d = Device(":" + host);
  ASSERT_NE(nullptr, d.device);
  FCOE_GENERAL_CFG_INFO cfg;
  ASSERT_EQ(eOk, d.device->GetGeneralCfgInfo(cfg));
  EXPECT_EQ(8000u, cfg.LinkDownTimeout);  // the SCSI host's keep-alive period
  EXPECT_EQ(1, d.device->GetVNPortCount());
  // The Zr4 boot image is the function's business: the device refuses it.
  FCOE_BOOT_CFG_INFO boot;
  EXPECT_EQ(eNotSupported, d.device->GetBootCfgInfo(boot));
  EXPECT_EQ(eNotSupported, d.device->SetBootCfgInfo(boot));
}

// Empty groups are skipped, groups beyond the six that fit are ignored, and missing ones become 0:
// "7:1" gives 07 01 00 00 00 00. Text without any group, a group of three digits or a foreign
// character returns 1.
TEST(ParseHexBytes, GroupsOfHexadecimalDigits) {
  const struct {
    const char* text;
    U32 result;
    std::vector<U8> bytes;
  } kCases[] = {
      {"00:10:18:ab:CD:ef", 0, {0x00, 0x10, 0x18, 0xab, 0xcd, 0xef}},
      {"7:1", 0, {0x07, 0x01, 0, 0, 0, 0}},
      {"::0a::0b", 0, {0x0a, 0x0b, 0, 0, 0, 0}},
      {"1:2:3:4:5:6:7", 0, {1, 2, 3, 4, 5, 6}},
      {"", 1, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"0a:0b:0c:0d:0e:fff", 1, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"0a-0b-0c-0d-0e-0f", 1, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"0g", 1, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const auto& c : kCases) {
    U8 out[6];
    // A filler that is not zero tells the bytes cleared on success from those left alone on
    // failure.
    memset(out, 0xEE, sizeof out);
    EXPECT_EQ(c.result, ParseHexBytes(c.text, ":", out, 6)) << c.text;
    // In the failing case that ends in "fff" five good groups come first, yet the output must
    // still be all 0xEE: nothing may be stored before the whole text has been accepted.
    EXPECT_EQ(c.bytes, Bytes(out, 6)) << c.text;
  }
}

}  // namespace
