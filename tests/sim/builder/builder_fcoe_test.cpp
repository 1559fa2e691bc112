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
