// The iSCSI and FCoE addresses of a port: the description's fields, the
// shared-memory words the adapter answers them in, and the builder's storage
// classes and boot table, which must all name the same addresses.
#include "SimHost.h"
#include "ChipRegs.h"
#include "SimTestUtil.h"

#include <fcntl.h>
#include <map>
#include <sys/mman.h>

namespace vtdm_test {
namespace {

using namespace vtdm::chipregs;
using vtdm::SimFamily;

// The adapter's register window, from its description file.
uint64_t Bar0Of(const std::string& ifname) {
  std::string desc = ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/desc");
  size_t at = desc.find("bar0=");
  return at == std::string::npos ? 0 : strtoull(desc.c_str() + at + 5, nullptr, 0);
}

// The MAC of an upper/lower word pair of the register window, read through
// /dev/mem as the chip support does; empty when both words are zero.
std::string ShmemMac(const std::string& ifname, uint32_t upper, uint32_t lower) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDONLY);
  EXPECT_GE(h, 0);
  uint32_t page = upper & ~0xFFFu;
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, Bar0Of(ifname) + page, 0x1000, PROT_READ, MAP_SHARED);
  drv.Close(h);
  if (!w) return "map failed";
  uint32_t hi = w->Read32(upper - page), lo = w->Read32(lower - page);
  if (hi == 0 && lo == 0) return std::string();
  char b[24];
  snprintf(b, sizeof b, "%02x:%02x:%02x:%02x:%02x:%02x", hi >> 8 & 0xFF, hi & 0xFF, lo >> 24, lo >> 16 & 0xFF,
           lo >> 8 & 0xFF, lo & 0xFF);
  return b;
}

std::string IscsiWords(const std::string& ifname) {
  return ShmemMac(ifname, kMorvikRegIscsiMacUpper, kMorvikRegIscsiMacLower);
}
std::string FcoeWords(const std::string& ifname) {
  return ShmemMac(ifname, kMorvikRegFcoeMacUpper, kMorvikRegFcoeMacLower);
}
std::string PermWords(const std::string& ifname) {
  return ShmemMac(ifname, kMorvikRegPermMacUpper, kMorvikRegPermMacLower);
}

TEST(DriverOffload, FamiliesWithOffloadPublishTheirAddressesInSharedMemory) {
  ScopedFreshRoot fresh;
  struct Case {
    SimFamily family;
    const char* iscsi;   // given in the description, or empty for the default
    const char* wantIscsi;
    const char* wantFcoe;
    const char* wantPerm;
  };
  const Case cases[] = {
      // Defaults: the permanent MAC (from the bus address) with the last byte XOR 1 and 2.
      {SimFamily::kSecondGen, "", "02:1e:6b:00:31:01", "02:1e:6b:00:31:02", "02:1e:6b:00:31:00"},
      {SimFamily::kMorvik, "", "02:1e:6b:00:32:01", "02:1e:6b:00:32:02", "02:1e:6b:00:32:00"},
      {SimFamily::kZr4, "", "02:1e:6b:00:33:01", "02:1e:6b:00:33:02", "02:1e:6b:00:33:00"},
      // A given address is kept.
      {SimFamily::kMorvik, "0a:00:00:00:00:09", "0a:00:00:00:00:09", "02:1e:6b:00:34:02", "02:1e:6b:00:34:00"},
      // Families without offload functions have none.
      {SimFamily::kWexa, "", "", "", ""},
      {SimFamily::kOther, "", "", "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string ifname = "off" + std::to_string(n);
    SCOPED_TRACE(ifname);
    char bus[16];
    snprintf(bus, sizeof bus, "0000:%02x:00.0", 0x31 + n++);
    vtdm::SimAdapterDesc d = SimDesc(c.family, ifname, bus);
    d.iscsiMac = c.iscsi;
    AddSimAdapter(d);
    EXPECT_EQ(c.wantIscsi, IscsiWords(ifname));
    EXPECT_EQ(c.wantFcoe, FcoeWords(ifname));
    EXPECT_EQ(c.wantPerm, PermWords(ifname));
    std::string desc = ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/desc");
    EXPECT_NE(std::string::npos, desc.find(std::string("\niscsi_mac=") + c.wantIscsi + "\n")) << desc;
    EXPECT_NE(std::string::npos, desc.find(std::string("\nfcoe_mac=") + c.wantFcoe + "\n")) << desc;
  }
}

TEST(DriverOffload, AnInvalidOffloadAddressIsRefused) {
  ScopedFreshRoot fresh;
  for (const char* mac : {"02:00:00:00:00", "zz:00:00:00:00:01", "02:00:00:00:00:01:02"}) {
    SCOPED_TRACE(mac);
    vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "bad0", "0000:40:00.0");
    d.fcoeMac = mac;
    std::string err;
    EXPECT_FALSE(vtdm::CreateSimAdapter(vtdm::SysRoot(), d, &err));
    EXPECT_NE(std::string::npos, err.find("MAC")) << err;
  }
}

// WWN text of the FC host files: 0x + prefix + the six address bytes.
std::string Wwn(const char* prefix, const std::string& mac) {
  std::string hex;
  for (char ch : mac)
    if (ch != ':') hex += ch;
  return std::string("0x") + prefix + hex;
}

TEST(DriverOffload, TheDemoHostNamesEachPortsAddressesTheSameEverywhere) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  // The builder's rule on every port of an offload family.
  const struct {
    const char* ifname;
    const char* mac;
  } ports[] = {{"eth1", "02:6b:00:03:00:00"}, {"eth2", "02:6b:00:03:00:04"}, {"eth3", "02:6b:00:04:00:00"},
               {"eth4", "02:6b:00:04:00:04"}, {"eth5", "02:6b:00:05:00:00"}, {"eth6", "02:6b:00:05:00:04"}};
  std::map<std::string, std::string> iscsiOf, fcoeOf;
  for (const auto& p : ports) {
    SCOPED_TRACE(p.ifname);
    std::string base(p.mac, 15);
    iscsiOf[p.ifname] = base + (p.mac[16] == '0' ? "01" : "05");
    fcoeOf[p.ifname] = base + (p.mac[16] == '0' ? "02" : "06");
    EXPECT_EQ(p.mac, PermWords(p.ifname));
    EXPECT_EQ(iscsiOf[p.ifname], IscsiWords(p.ifname));
    EXPECT_EQ(fcoeOf[p.ifname], FcoeWords(p.ifname));
  }
  EXPECT_EQ("", IscsiWords("eth0")) << "Wexa has no offload functions";

  // The offload children of the second-generation and Morvik ports.
  int iscsiChildren = 0, fcoeChildren = 0;
  for (std::string host : {"host2", "host3", "host4", "host5", "host6", "host7"}) {
    std::string ih = root + "/sys/class/iscsi_host/" + host;
    if (Exists(ih + "/netdev") && FirstLine(ih + "/netdev") != "(null)") {
      ++iscsiChildren;
      EXPECT_EQ(iscsiOf[FirstLine(ih + "/netdev")], FirstLine(ih + "/hwaddress")) << host;
    }
    std::string fh = root + "/sys/class/fc_host/" + host;
    std::string name = Exists(fh) ? FirstLine(fh + "/symbolic_name") : "";
    size_t over = name.find(" over ");
    if (over != std::string::npos) {
      ++fcoeChildren;
      std::string ifname = name.substr(over + 6);
      EXPECT_EQ(Wwn("2000", fcoeOf[ifname]), FirstLine(fh + "/node_name")) << host;
      EXPECT_EQ(Wwn("2001", fcoeOf[ifname]), FirstLine(fh + "/port_name")) << host;
    }
  }
  EXPECT_EQ(2, iscsiChildren);
  EXPECT_EQ(2, fcoeChildren);

  // The Zr4 storage functions: iSCSI on eth5, FCoE on eth6.
  std::string iscsiHost, fcoeHost;
  for (const char* drv : {"ozdi", "ozdf"}) {
    std::string dir = root + "/sys/bus/pci/drivers/" + drv;
    for (std::string host : {"host2", "host3", "host4", "host5", "host6", "host7", "host8"}) {
      for (const char* fn : {"0000:05:00.2", "0000:05:00.3"})
        if (Exists(dir + "/" + fn + "/" + host)) (drv[3] == 'i' ? iscsiHost : fcoeHost) = host;
    }
  }
  ASSERT_FALSE(iscsiHost.empty());
  ASSERT_FALSE(fcoeHost.empty());
  EXPECT_EQ(iscsiOf["eth5"], FirstLine(root + "/sys/class/iscsi_host/" + iscsiHost + "/hwaddress"));
  EXPECT_EQ(fcoeOf["eth6"], FirstLine(root + "/sys/class/scsi_host/" + fcoeHost + "/fcoe_mac"));
  EXPECT_EQ(Wwn("2001", fcoeOf["eth6"]), FirstLine(root + "/sys/class/fc_host/" + fcoeHost + "/port_name"));
}

TEST(DriverOffload, TwoStorageFunctionsOfAKindOnOnePortGetDistinctAddresses) {
  std::string root = BuildHost(
      "adapter zr4 bus=0x07\n"
      "port eth0\n"
      "port eth1\n"
      "storage iscsi port=eth1 host=host4\n"
      "storage iscsi port=eth1 host=host5\n"
      "storage fcoe port=eth0 host=host6\n");
  ScopedRoot scoped(root);
  std::string first = FirstLine(root + "/sys/class/iscsi_host/host4/hwaddress");
  std::string second = FirstLine(root + "/sys/class/iscsi_host/host5/hwaddress");
  EXPECT_EQ(IscsiWords("eth1"), first) << "the first takes the port's iSCSI address";
  EXPECT_NE(first, second);
  EXPECT_EQ(17u, second.size());
  EXPECT_EQ(FcoeWords("eth0"), FirstLine(root + "/sys/class/scsi_host/host6/fcoe_mac"));
}

}  // namespace
}  // namespace vtdm_test
