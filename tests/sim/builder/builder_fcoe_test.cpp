// The FC side of a simulated host's FCoE functions: rport lines, the remote
// ports and LUNs they give, the FCoE controllers, and NPIV ports made and
// removed by writing the FC host's attribute files through the seam.
#include "HostDesc.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include "DriverSeam.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vtdm_test {
namespace {

using vtdm::simhost::HostDesc;
using vtdm::simhost::ParseHostDesc;

const char kFabric[] =
    "adapter morvik\n"
    "port eth0 ipv4=10.0.0.1/24\n"
    "fcoe host=host4\n"
    "rport eth0 0x5001000000000001 id=0x010203\n"
    "rport eth0 0x5001000000000002 wwnn=0x5000000000000002 state=offline\n"
    "lun 0x5001000000000001 0 disk\n"
    "lun 0x5001000000000001 3 tape\n";

std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
  closedir(d);
  return names;
}

TEST(BuilderFcoe, RportLinesAreParsedAndChecked) {
  HostDesc d;
  std::string err;
  ASSERT_TRUE(ParseHostDesc(kFabric, "t", &d, &err)) << err;
  ASSERT_EQ(2u, d.rports.size());
  EXPECT_EQ("eth0", d.rports[0].ifname);
  EXPECT_EQ("0x5001000000000001", d.rports[0].wwpn);
  EXPECT_EQ("0x5001000000000001", d.rports[0].wwnn) << "no first digit 2 to make 1";
  EXPECT_EQ(0x010203u, d.rports[0].portId);
  EXPECT_TRUE(d.rports[0].online);
  EXPECT_EQ("0x5000000000000002", d.rports[1].wwnn);
  EXPECT_FALSE(d.rports[1].online);

  const struct {
    const char* text;
    const char* message;
  } kBad[] = {
      {"adapter morvik\nport eth0\nrport eth0 0x50010000000001\n", "t:3: bad wwpn"},
      {"adapter morvik\nport eth0\nrport eth0 0x5001000000000001\n", "t:3: rport interface eth0 has no FCoE function"},
      {"adapter morvik\nport eth0\nfcoe\nrport eth0 0x5001000000000001 state=gone\n", "t:4: an rport's state"},
      {"adapter morvik\nport eth0\nfcoe\nrport eth0 0x5001000000000001\nrport eth0 0x5001000000000001\n",
       "t:5: rport 0x5001000000000001 given twice"},
      {"adapter morvik\nport eth0\nfcoe\nlun 0x5001000000000001 0 disk\n",
       "is no boot line's target (nor an rport line's)"},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ParseHostDesc(c.text, "t", &d, &err));
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
  // A Zr4 FCoE function of the port takes rport lines too.
  EXPECT_TRUE(ParseHostDesc(
      "adapter zr4\nport eth0\nport eth1\nstorage fcoe port=eth1\nrport eth1 0x5001000000000001\n", "t", &d, &err))
      << err;
}

TEST(BuilderFcoe, RemotePortsControllerAndLuns) {
  ScopedHost host(kFabric);
  const std::string& r = host.root();
  const std::string ports = r + "/sys/class/fc_remote_ports/";
  // The FCF and the two rport lines.
  EXPECT_EQ("0xfffffc", FirstLine(ports + "rport-4:0-0/port_id"));
  EXPECT_EQ("Online", FirstLine(ports + "rport-4:0-0/port_state"));
  EXPECT_EQ("0x5001000000000001", FirstLine(ports + "rport-4:0-1/port_name"));
  EXPECT_EQ("0x010203", FirstLine(ports + "rport-4:0-1/port_id"));
  EXPECT_EQ("Online", FirstLine(ports + "rport-4:0-1/port_state"));
  EXPECT_EQ("0x5000000000000002", FirstLine(ports + "rport-4:0-2/node_name"));
  EXPECT_EQ("Blocked", FirstLine(ports + "rport-4:0-2/port_state"));
  // Below the FC host's device: the remote ports, the target's LUNs.
  const std::string dev = r + "/sys/class/fc_host/host4/device/";
  EXPECT_EQ(3u, Entries(dev, "rport-").size());
  EXPECT_EQ("running", FirstLine(ports + "rport-4:0-1/device/target4:0:0/4:0:0:0/state"));
  EXPECT_TRUE(Exists(ports + "rport-4:0-1/device/target4:0:0/4:0:0:3/scsi_tape"));
  EXPECT_TRUE(Exists(r + "/sys/bus/scsi/devices/4:0:0:3"));
  EXPECT_TRUE(Entries(ports + "rport-4:0-2/device", "target").empty());
  // The FCoE controller holds the host and one FCF entry.
  EXPECT_TRUE(Exists(r + "/sys/bus/fcoe/devices/ctlr_0/host4/fc_host"));
  EXPECT_EQ("8000", FirstLine(r + "/sys/bus/fcoe/devices/ctlr_0/fcf_0/fka_period"));
  EXPECT_NE(std::string::npos, ReadText(r + "/sys/class/scsi_host/host4/stats").find("\nABTSCount: 12\n"));
}

// An fcoeboot line: the FCoE boot block of the Morvik port's NVRAM (FEB_CFG
// at 0x1000 for the first function), stored with every 32-bit word's bytes
// reversed and the CRC-32 of the stored bytes 0 to 1019 in its last four,
// least significant first; a target that does not connect holds nothing.
TEST(BuilderFcoe, AnFcoeBootLineFillsThePortsBootBlock) {
  ScopedHost host(
      "adapter morvik\nport eth0 ipv4=10.0.0.1/24\nfcoe\n"
      "fcoeboot eth0 link-up-delay=7 lun-busy-retries=9 fabric-timeout=11 boot-to-target=2 hba-mode "
      "fip-vlan=1003 fip-priority=5 target1=0x5001020304050607,771,on target6=0x2100a1b2c3d4e5f6,2056\n");
  const std::vector<uint8_t> nvram = ReadBytes(host.root() + "/sim/eth0/nvram.bin");
  ASSERT_GE(nvram.size(), 0x1400u);
  std::vector<uint8_t> stored(nvram.begin() + 0x1000, nvram.begin() + 0x1400);
  const uLong crc = crc32(0, stored.data(), 1020);
  EXPECT_EQ(crc, static_cast<uLong>(stored[1020] | stored[1021] << 8 | stored[1022] << 16 |
                                    static_cast<uint32_t>(stored[1023]) << 24));
  std::vector<uint8_t> b = stored;
  for (size_t i = 0; i + 4 <= 1020; i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
  // One time disabled (bit 9) and HBA mode (bit 4); the three time-outs.
  EXPECT_EQ(std::vector<uint8_t>({0x10, 0x02, 0, 0, 7, 9, 11}), std::vector<uint8_t>(b.begin() + 4, b.begin() + 11));
  // Priority 5 in bits 13-15 of the FIP VLAN word: 0xA000 | 1003.
  EXPECT_EQ(0xEB, b[512]);
  EXPECT_EQ(0xA3, b[513]);
  const std::vector<uint8_t> one = {1, 0, 0x50, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x03, 0x03, 0, 0, 0, 0};
  EXPECT_EQ(one, std::vector<uint8_t>(b.begin() + 768 + 16, b.begin() + 768 + 32));
  EXPECT_EQ(std::vector<uint8_t>(16, 0), std::vector<uint8_t>(b.begin() + 768, b.begin() + 768 + 16));
  const std::vector<uint8_t> six = {0, 0, 0x21, 0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x08, 0x08, 0, 0, 0, 0};
  EXPECT_EQ(six, std::vector<uint8_t>(b.begin() + 768 + 96, b.begin() + 768 + 112));

  HostDesc d;
  std::string err;
  const struct {
    const char* text;
    const char* message;
  } kBad[] = {
      {"adapter morvik\nport eth0\nfcoeboot eth0\n", "t:3: fcoeboot interface eth0 is no Morvik port"},
      {"adapter secondgen\nport eth0\nfcoe\nfcoeboot eth0\n", "t:4: fcoeboot interface eth0 is no Morvik port"},
      {"adapter morvik\nport eth0\nfcoe\nfcoeboot eth0 fip-vlan=2048\n", "t:4: bad value \"2048\" for fip-vlan"},
      {"adapter morvik\nport eth0\nfcoe\nfcoeboot eth0 link-up-delay=256\n", "t:4: bad value \"256\""},
      {"adapter morvik\nport eth0\nfcoe\nfcoeboot eth0 target8=0x5001020304050607,1\n", "t:4: unknown option"},
      {"adapter morvik\nport eth0\nfcoe\nfcoeboot eth0 target0=0x5001020304050607,1,off\n", "t:4: bad target0"},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ParseHostDesc(c.text, "t", &d, &err));
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
  // At the bounds: the fullest FIP VLAN and priority, the longest time-outs.
  EXPECT_TRUE(ParseHostDesc("adapter morvik\nport eth0\nfcoe\nfcoeboot eth0 fip-vlan=2047 fip-priority=7 "
                            "link-up-delay=255 lun-busy-retries=0 boot-to-target=0\n",
                            "t", &d, &err))
      << err;
}

// One write of an attribute through the seam: 0 or the errno.
int WriteAttribute(const std::string& path, const std::string& text) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open(path, O_WRONLY);
  if (h < 0) return errno;
  ssize_t n = drv.Pwrite(h, text.data(), text.size(), 0);
  int e = n < 0 ? errno : 0;
  drv.Close(h);
  return e;
}

TEST(BuilderFcoe, NpivPortsFollowWritesToTheFcHost) {
  ScopedHost host(kFabric);
  const std::string& r = host.root();
  const std::string fc = "/sys/class/fc_host/host4/";
  ASSERT_EQ(0, WriteAttribute(fc + "vport_create", "2001000000000007:2000000000000007\n"));
  const std::string dev = r + fc + "device/";
  ASSERT_EQ(1u, Entries(dev, "vport-4:0-").size());
  EXPECT_EQ("0x2001000000000007", FirstLine(dev + "vport-4:0-0/fc_vports/vport-4:0-0/port_name"));
  EXPECT_EQ("1", FirstLine(r + fc + "npiv_vports_inuse"));
  // The NPIV port's own FC host: a new SCSI host number, no NPIV count.
  std::string npiv;
  for (const std::string& h : Entries(r + "/sys/class/fc_host", "host"))
    if (FirstLine(r + "/sys/class/fc_host/" + h + "/port_name") == "0x2001000000000007") npiv = h;
  ASSERT_EQ("host5", npiv);
  EXPECT_EQ("0x2000000000000007", FirstLine(r + "/sys/class/fc_host/host5/node_name"));
  EXPECT_FALSE(Exists(r + "/sys/class/fc_host/host5/npiv_vports_inuse"));
  EXPECT_TRUE(Exists(r + "/sys/class/scsi_host/host5"));

  EXPECT_EQ(EEXIST, WriteAttribute(fc + "vport_create", "2001000000000007:2000000000000007"));
  EXPECT_EQ(EINVAL, WriteAttribute(fc + "vport_create", "2001000000000008"));
  EXPECT_EQ(EINVAL, WriteAttribute(fc + "vport_create", "2001000000000008:20000000000000zz"));
  EXPECT_EQ(ENOENT, WriteAttribute(fc + "vport_delete", "2001000000000007:2000000000000009"));
  // An NPIV port makes no NPIV ports of its own.
  EXPECT_EQ(ENOENT, WriteAttribute("/sys/class/fc_host/host5/vport_create", "2001000000000008:2000000000000008"));

  ASSERT_EQ(0, WriteAttribute(fc + "vport_delete", "2001000000000007:2000000000000007"));
  EXPECT_TRUE(Entries(dev, "vport-").empty());
  EXPECT_FALSE(Exists(r + "/sys/class/fc_host/host5"));
  EXPECT_FALSE(Exists(r + "/sys/class/scsi_host/host5"));
  EXPECT_EQ("0", FirstLine(r + fc + "npiv_vports_inuse"));

  EXPECT_EQ(0, WriteAttribute(fc + "dev_loss_tmo", "7\n"));
  EXPECT_EQ("7", FirstLine(r + fc + "dev_loss_tmo"));
  EXPECT_EQ(EINVAL, WriteAttribute(fc + "dev_loss_tmo", "soon"));
  EXPECT_EQ(EACCES, WriteAttribute(fc + "port_name", "0x1"));
}

}  // namespace
}  // namespace vtdm_test
