// Driver information of simulated adapters: driver, version and bus texts,
// link and pause settings, PHY identity, MAC addresses, the "p" retry, and
// adapter records made from an interface list.
#include "CoreTestUtil.h"
#include "DriverInfo.h"
#include "DriverSeam.h"
#include "IfiInfo.h"
#include "SeamRecorder.h"
#include "SimAdapter.h"

#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/stat.h>
#include <vector>

using namespace vtdm_test;

namespace {

// A root that holds simulated adapters and nothing else.
class SimRoot {
 public:
  // The root is built from dir_, so dir_ has to stay declared before root_: members are
  // initialised in the order of declaration. The sim directory is made here so that it exists
  // before the first Add.
  SimRoot() : dir_(MakeTempDir("sim")), root_(dir_) { mkdir((dir_ + "/sim").c_str(), 0755); }
  const std::string& dir() const { return dir_; }
  // A failed assertion in this helper, as in State and Fault, ends the helper but not the test
  // that called it.
  void Add(vtdm::SimAdapterDesc d) {
    std::string err;
    ASSERT_TRUE(vtdm::CreateSimAdapter(dir_, d, &err)) << err;
  }
  void State(const char* ifname, const char* key, const std::string& value) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimState(dir_, ifname, key, value, &err)) << err;
  }
  // The request fails with errno value e from here on, until the root is gone or the fault is
  // changed. An empty interface name is used for faults that belong to no interface, such as
  // "socket".
  void Fault(const char* ifname, const char* request, int e) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimFault(dir_, ifname, request, e, &err)) << err;
  }

 private:
  std::string dir_;
  ScopedRoot root_;
};

vtdm::SimAdapterDesc Desc(const char* ifname, vtdm::SimFamily family, const char* version = "",
                          const char* firmware = "", const char* bus = "0000:03:00.0") {
  vtdm::SimAdapterDesc d;
  d.ifname = ifname;
  d.family = family;
  d.driverVersion = version;
  d.firmwareVersion = firmware;
  d.busInfo = bus;
  return d;
}

// A fresh record of an interface.
struct Record {
  // The record owns the adapter and frees it at the end of its scope. It must not be copied, since
  // both copies would hand the same pointer to FreeAdapter.
  ADAPTER_INFO* a;
  explicit Record(const char* ifname) : a(AllocateAdapter()) {
    snprintf(a->service_name, sizeof a->service_name, "%s", ifname);
  }
  ~Record() { FreeAdapter(a); }
  ADAPTER_INFO* operator->() { return a; }
};

// Names of the interfaces the seam's requests went to.
class IoctlTargets : public vtdm::DriverObserver {
 public:
  // Requests are seen only while this object lives, so it is declared ahead of the calls to be
  // watched. The destructor clears the observer and does not put back an earlier one.
  IoctlTargets() { vtdm::SetDriverObserver(this); }
  ~IoctlTargets() override { vtdm::SetDriverObserver(nullptr); }
  // Other kinds of driver event are passed over, so the list holds ioctl targets alone, in the
  // order they were made.
  void OnDriverEvent(const vtdm::DriverEvent& e) override {
    if (e.kind == vtdm::DriverEvent::kIoctl) targets.push_back(e.target);
  }
  std::vector<std::string> targets;
};

TEST(DriverInfo, DriverVersionBusAndFirmwareTexts) {
  SimRoot sim;
  sim.Add(Desc("eth0", vtdm::SimFamily::kZr4, "8.10.3 [storm 8.10.3.0]", "mfw 8.10.9", "0000:05:00.0"));
  // The external PHY version is the word after "phy" in the firmware text, here "aa31"; eth2 shows
  // the same with capitals and a colon. The bus text is read as hex, so "0000:81:00.1" is bus
  // 0x81, function 1.
  sim.Add(Desc("eth1", vtdm::SimFamily::kMorvik, "1.715.1", "bc 7.13.1 phy aa31", "0000:81:00.1"));
  sim.Add(Desc("eth2", vtdm::SimFamily::kSecondGen, "2.2.6", "bc 5.2.3 PHY:1.2.3", "0000:03:00.1"));
  // eth3 and eth4 share the driver name wx3 and differ in version: 3.36.9 is not supported, while
  // 3.137.1 gives VT_NIC_K377. The name alone does not settle the family.
  sim.Add(Desc("eth3", vtdm::SimFamily::kWexa, "3.36.9", "v1.0"));
  sim.Add(Desc("eth4", vtdm::SimFamily::kWexa, "3.137.1", "v1.0"));
  vtdm::SimAdapterDesc other = Desc("eth5", vtdm::SimFamily::kOther, "1.5.2", "", "0000:06:00.0");
  other.driver = "hrn";
  sim.Add(other);
  struct Row {
    const char* ifname;
    const char* driver;
    const char* version;
    uint32_t major, minor, build;
    uint32_t domain, bus, device, function;
    const char* extPhy;
    uint32_t nicType;
  } rows[] = {
      {"eth0", "ozde", "8.10.3", 8, 10, 3, 0, 5, 0, 0, "", VT_NIC_K8YXX},
      {"eth1", "kzx2x", "1.715.1", 1, 715, 1, 0, 0x81, 0, 1, "aa31", VT_NIC_K8V47},
      {"eth2", "kzx2", "2.2.6", 2, 2, 6, 0, 3, 0, 1, "1.2.3", VT_NIC_K373},
      {"eth3", "wx3", "3.36.9", 3, 36, 9, 0, 3, 0, 0, "", VT_NIC_NOT_SUPPORTED},
      {"eth4", "wx3", "3.137.1", 3, 137, 1, 0, 3, 0, 0, "", VT_NIC_K377},
      {"eth5", "hrn", "1.5.2", 1, 5, 2, 0, 6, 0, 0, "", VT_NIC_NOT_SUPPORTED},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ifname);
    Record rec(r.ifname);
    // The domain and the PHY text start with stale values. The rows expect 0 and mostly an empty
    // text, which proves that both are written even when the driver reports nothing for them.
    rec->domain_no = 7;
    strcpy(rec->ext_phy_fw_ver, "old");
    ASSERT_EQ(EthtoolGetDrvInfo(rec.a), 0);
    EXPECT_STREQ(rec->driver_name, r.driver);
    EXPECT_STREQ(rec->adapter.product_name, r.driver);
    EXPECT_STREQ(rec->adapter.driver_version, r.version);
    EXPECT_EQ(rec->major_version_number, r.major);
    EXPECT_EQ(rec->minor_version_number, r.minor);
    EXPECT_EQ(rec->drv_build_ver_num, r.build);
    EXPECT_EQ(rec->domain_no, r.domain);
    EXPECT_EQ(rec->bus_no, r.bus);
    EXPECT_EQ(rec->device_no, r.device);
    EXPECT_EQ(rec->function_no, r.function);
    EXPECT_STREQ(rec->ext_phy_fw_ver, r.extPhy);
    EXPECT_EQ(rec->adapter.nic_type, r.nicType);
  }
  Record rec("eth9");  // no such interface: nothing written, the failure answered
  EXPECT_LT(EthtoolGetDrvInfo(rec.a), 0);
  // The family stays at the value of a new record, so a caller can tell "never answered" from "not
  // supported".
  EXPECT_EQ(rec->adapter.nic_type, VT_NIC_UNKNOWN);
}

TEST(DriverInfo, LinkPauseAndMedia) {
  SimRoot sim;
  vtdm::SimAdapterDesc tp = Desc("eth0", vtdm::SimFamily::kWexa, "3.137.1");
  tp.fibre = 0;
  sim.Add(tp);
  sim.Add(Desc("eth1", vtdm::SimFamily::kZr4, "8.37.30.0"));
  struct Row {
    const char* ifname;
    const char* speed;
    const char* duplex;
    uint32_t lineSpeed, kbps, duplexMode;
  } rows[] = {
      {"eth0", "100", "0", 2, 100000, 1},
      {"eth0", "1000", "1", 3, 1000000, 2},
      {"eth1", "25000", "1", 7, 25000000, 2},
      {"eth1", "100000", "1", 10, 100000000, 2},
      {"eth1", "2500", "2", 0, 4242, 0},  // another speed: code 0, kbit/s unchanged
  };
  // Speeds are in Mbit/s, so 25000 becomes code 7 and 25000 * 1000 = 25000000 kbit/s. Duplex is
  // the driver's value plus one, 0 to 1 and 1 to 2, and a value that is neither gives 0.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.ifname) + " " + r.speed);
    // State set on an interface lasts from row to row, so each row sets all three values again.
    sim.State(r.ifname, "autoneg", "0");
    sim.State(r.ifname, "speed", r.speed);
    sim.State(r.ifname, "duplex", r.duplex);
    Record rec(r.ifname);
    // This start value shows which rows write the field: the 2500 row must leave 4242 in place,
    // the others must replace it.
    rec->line_speed_Kbps = 4242;
    ASSERT_EQ(GetInfoFromEthtool(rec.a), 1);
    EXPECT_EQ(rec->line_speed, r.lineSpeed);
    EXPECT_EQ(rec->line_speed_Kbps, r.kbps);
    EXPECT_EQ(rec->duplex_mode, r.duplexMode);
    EXPECT_EQ(rec->autoneg, 0u);
    // 4 is the code for a link that is up; an interface that is up without a carrier gives 5, as
    // checked at the end of this test.
    EXPECT_EQ(rec->link_status, 4u);
    // Both link speeds come out as all ones for every row, whatever the line speed is.
    EXPECT_EQ(rec->max_xmit_link_speed, ~0ULL);
    EXPECT_EQ(rec->rcv_link_speed, ~0ULL);
  }
  // Media: twisted pair, fibre, and twisted pair whose modes include fibre.
  Record eth0("eth0");
  GetInfoFromEthtool(eth0.a);
  EXPECT_EQ(eth0->media_type, 1u);
  EXPECT_EQ(eth0->max_speed, 1000000000ULL);
  EXPECT_EQ(eth0->phy_addr, 1u);
  Record eth1("eth1");
  GetInfoFromEthtool(eth1.a);
  EXPECT_EQ(eth1->media_type, 4u);
  // 0x400 is bit 10, the fibre bit of the supported link modes. It turns the media type from 1
  // into 4 although the port itself was set up as twisted pair.
  sim.State("eth0", "lm_supported", "0x400,0,0");
  GetInfoFromEthtool(eth0.a);
  EXPECT_EQ(eth0->media_type, 4u);
  // Highest speed of the supported modes: 40G and 25G modes give 40G.
  struct Max {
    const char* words;
    uint64_t speed;
  } maxRows[] = {{"0x3", 10000000ULL},          {"0x1030", 10000000000ULL},
                 {"0xf800000", 40000000000ULL}, {"0x8000000", 25000000000ULL},
                 {"0x60400000", 100000000000ULL}, {"0x400030", 20000000000ULL}, {"0x0", 0}};
  // The highest mode wins, whatever else is set: 0xf800000 contains 0x8000000, which alone gives
  // 25G, and still answers 40G. One record serves all rows, so the last one, with no modes, also
  // shows that an earlier maximum is not kept.
  for (const Max& m : maxRows) {
    sim.State("eth1", "lm_supported", m.words);
    GetInfoFromEthtool(eth1.a);
    EXPECT_EQ(eth1->max_speed, m.speed) << m.words;
  }
  // Pause and link, requested media under autonegotiation.
  sim.State("eth1", "pause", "1,1,0");
  sim.State("eth1", "link", "0");  // up, no carrier
  GetInfoFromEthtool(eth1.a);
  // Two of the three pause settings are on and give two bits, 0x80000000 and 0x1; the third is off
  // and adds none.
  EXPECT_EQ(eth1->flow_ctrl, 0x80000001u);
  EXPECT_EQ(eth1->link_status, 5u);
  EXPECT_EQ(eth1->line_speed, 0u);  // unknown speed without a link
}

TEST(DriverInfo, FailedRequests) {
  SimRoot sim;
  sim.Add(Desc("eth0", vtdm::SimFamily::kMorvik, "1.715.1"));
  Record rec("eth0");
  // Three of the four requests fail from here on. The link request is left working so that the
  // next call has one answer to build on.
  for (const char* req : {"gset", "gdrvinfo", "gpauseparam"}) sim.Fault("eth0", req, EIO);
  // The link request still answers: the record is usable.
  EXPECT_EQ(GetInfoFromEthtool(rec.a), 1);
  EXPECT_EQ(rec->link_status, 4u);
  EXPECT_STREQ(rec->driver_name, "");
  // With the link request gone as well, no request answers and the result turns from 1 to 0.
  sim.Fault("eth0", "glink", EIO);
  EXPECT_EQ(GetInfoFromEthtool(rec.a), 0);
  // The failure values differ by function: 7 here, 28 from EthtoolGetPermAddr, below 0 from
  // EthtoolGetDrvInfo and 0 from GetInfoFromEthtool. Callers cannot share one test for them.
  EXPECT_EQ(ReadDriverGenInfo(rec.a), 7u);
  Record none("eth7");
  EXPECT_EQ(GetInfoFromEthtool(none.a), 0);
  // This fault comes last because it stops the socket itself, and so every request after it, for
  // any interface.
  sim.Fault("", "socket", EMFILE);
  EXPECT_EQ(GetInfoFromEthtool(rec.a), 0);
  EXPECT_EQ(EthtoolGetDrvInfo(rec.a), -1);
  EXPECT_EQ(EthtoolGetPermAddr(rec.a), 28u);
}

TEST(DriverInfo, RetryUnderThePrefixedNameOnlyWhenItFits) {
  SimRoot sim;
  sim.Add(Desc("eth9", vtdm::SimFamily::kMorvik, "1.715.1"));
  sim.Add(Desc("peth9", vtdm::SimFamily::kZr4, "8.37.30.0"));
  sim.Add(Desc("abcdefghijklmno", vtdm::SimFamily::kMorvik, "1.715.1"));
  // Only the plain name is made to fail, so a good answer can come from nowhere but "peth9". The
  // two interfaces have different drivers, which shows whose answer it was.
  sim.Fault("eth9", "gdrvinfo", EOPNOTSUPP);
  sim.Fault("abcdefghijklmno", "gdrvinfo", EOPNOTSUPP);
  {
    IoctlTargets seen;
    Record rec("eth9");
    EXPECT_EQ(EthtoolGetDrvInfo(rec.a), 0);
    EXPECT_STREQ(rec->driver_name, "ozde");  // the answer under "peth9"
    EXPECT_EQ(seen.targets, (std::vector<std::string>{"eth9", "peth9"}));
  }
  {
    IoctlTargets seen;
    // An interface name has room for 15 characters and a terminator. This one uses all 15, so with
    // a "p" in front it would be cut, and no second request may go out.
    Record rec("abcdefghijklmno");
    EXPECT_LT(EthtoolGetDrvInfo(rec.a), 0);
    EXPECT_EQ(seen.targets, (std::vector<std::string>{"abcdefghijklmno"}));
  }
}

TEST(DriverInfo, PermanentAddressAndPhyIdentity) {
  SimRoot sim;
  vtdm::SimAdapterDesc z = Desc("eth0", vtdm::SimFamily::kZr4, "8.37.30.0");
  // The address is given in lower case with colons and is stored as twelve capital hex digits
  // without them. The two addresses differ so that a mix-up of current and permanent would show.
  z.permMac = "0a:1b:2c:3d:4e:5f";
  z.currentMac = "02:00:00:00:00:07";
  sim.Add(z);
  vtdm::SimAdapterDesc m = Desc("eth1", vtdm::SimFamily::kSecondGen, "2.2.6");
  m.phyAddr = 3;
  sim.Add(m);
  Record rec("eth0");
  EXPECT_EQ(EthtoolGetPermAddr(rec.a), 0u);
  EXPECT_STREQ(rec->adapter.permanent_mac_addr, "0A1B2C3D4E5F");
  // ReadDriverGenInfo: current MAC and MTU from the interface; a Zr4
  // port's permanent MAC through the driver.
  memset(rec->adapter.permanent_mac_addr, 0, sizeof rec->adapter.permanent_mac_addr);
  // The permanent address was cleared just before, so finding it again proves that this call
  // fetched it itself.
  EXPECT_EQ(ReadDriverGenInfo(rec.a), 0u);
  EXPECT_STREQ(rec->adapter.current_mac_addr, "020000000007");
  EXPECT_STREQ(rec->adapter.permanent_mac_addr, "0A1B2C3D4E5F");
  EXPECT_EQ(rec->mtu, 1500u);
  sim.Fault("eth0", "gpermaddr", EIO);
  EXPECT_EQ(EthtoolGetPermAddr(rec.a), 28u);

  // PHY identifier from MII registers 2 and 3.
  sim.State("eth1", "mii.2", "0x1234");
  sim.State("eth1", "mii.3", "0x5678");
  Record eth1("eth1");
  // This fills in the family, VT_NIC_K373 for this adapter, before the PHY calls are made.
  ASSERT_EQ(EthtoolGetDrvInfo(eth1.a), 0);
  EXPECT_TRUE(GetPhyAddr(eth1.a));
  EXPECT_EQ(eth1->phy_addr, 3u);
  EXPECT_EQ(ReadDriverGenInfoLinux(eth1.a), 0u);
  uint32_t reg2 = 0x1234, reg3 = 0x5678;
  // Register 2 fills bits 10 to 25, the low ten bits of register 3 fill bits 0 to 9, and its top
  // six bits go to bits 26 to 31. Here 0x48D000 | 0x278 | 0x54000000 = 0x5448D278.
  EXPECT_EQ(eth1->phy_id, ((reg2 << 10) & 0x3FFFFFF) | (reg3 & 0x3FF) | ((reg3 >> 10) << 26));
  sim.Fault("eth1", "ioctl.siocgmiireg", EIO);
  // A failed register read also clears the identifier found above, so a stale one is never taken
  // for a fresh answer.
  EXPECT_EQ(GetPhyId(eth1.a), 28u);
  EXPECT_EQ(eth1->phy_id, 0u);
  // A Zr4 port has no PHY identifier to read.
  rec->phy_id = 99;
  // Nothing to read counts as success, not failure, and the old value of 99 is replaced by 0.
  EXPECT_EQ(GetPhyId(rec.a), 0u);
  EXPECT_EQ(rec->phy_id, 0u);
  // Without a PHY address the whole read fails: GetPhyAddr answers false and
  // ReadDriverGenInfoLinux passes on 28.
  sim.Fault("eth1", "ioctl.siocgmiiphy", EIO);
  EXPECT_FALSE(GetPhyAddr(eth1.a));
  EXPECT_EQ(ReadDriverGenInfoLinux(eth1.a), 28u);
}

TEST(DriverInfo, PhyAddressAskedOncePerIdentity) {
  SimRoot sim;
  vtdm::SimAdapterDesc m = Desc("eth1", vtdm::SimFamily::kSecondGen, "2.2.6");
  m.phyAddr = 5;
  sim.Add(m);
  sim.State("eth1", "mii.2", "0x0141");
  sim.State("eth1", "mii.3", "0x0CB2");
  const uint32_t reg2 = 0x0141, reg3 = 0x0CB2;
  // The registers give 0x50400 | 0xB2 | (3 << 26) = 0x0C0504B2.
  const uint32_t id = ((reg2 << 10) & 0x3FFFFFF) | (reg3 & 0x3FF) | ((reg3 >> 10) << 26);
  Record eth1("eth1");
  ASSERT_EQ(EthtoolGetDrvInfo(eth1.a), 0);
  {
    // The start of a record: the PHY address, then registers 2 and 3 at it.
    SeamRecorder seen;
    // One address request and two register requests are the whole cost; a second address request
    // would mean that the address just found was asked for again.
    EXPECT_EQ(ReadDriverGenInfoLinux(eth1.a), 0u);
    EXPECT_EQ(eth1->phy_addr, 5u);
    EXPECT_EQ(eth1->phy_id, id);
    EXPECT_EQ(seen.IoctlCount(SIOCGMIIPHY), 1);
    EXPECT_EQ(seen.IoctlCount(SIOCGMIIREG), 2);
  }
  {
    // The identifier alone asks the address itself, once.
    SeamRecorder seen;
    // Address and identifier are cleared so that the values checked below cannot be left over from
    // the block above.
    eth1->phy_addr = 0;
    eth1->phy_id = 0;
    EXPECT_EQ(GetPhyId(eth1.a), 0u);
    EXPECT_EQ(eth1->phy_addr, 5u);
    EXPECT_EQ(eth1->phy_id, id);
    EXPECT_EQ(seen.IoctlCount(SIOCGMIIPHY), 1);
    EXPECT_EQ(seen.IoctlCount(SIOCGMIIREG), 2);
  }
  {
    // Register 2 refused: no identifier, and register 3 is not asked.
    sim.Fault("eth1", "ioctl.siocgmiireg", EIO);
    SeamRecorder seen;
    // The address request still works, so phy_addr is filled even though the call fails; only the
    // identifier is lost.
    EXPECT_EQ(ReadDriverGenInfoLinux(eth1.a), 28u);
    EXPECT_EQ(eth1->phy_addr, 5u);
    EXPECT_EQ(eth1->phy_id, 0u);
    EXPECT_EQ(seen.IoctlCount(SIOCGMIIPHY), 1);
    EXPECT_EQ(seen.IoctlCount(SIOCGMIIREG), 1);
  }
}

// Builds one list entry, owned by the caller: free it with free, or a linked list with
// FreeIfiInfo. The zeroed memory leaves ifi_next null, so an entry ends its list until another is
// linked to it.
ifi_info* Ifi(const char* name, const char* addr, uint16_t flags, int mtu) {
  ifi_info* i = static_cast<ifi_info*>(calloc(1, sizeof(ifi_info)));
  snprintf(i->ifi_name, sizeof i->ifi_name, "%s", name);
  snprintf(i->ifi_addr, sizeof i->ifi_addr, "%s", addr);
  snprintf(i->ifi_netmask, sizeof i->ifi_netmask, "255.255.255.0");
  snprintf(i->ifi_gateway, sizeof i->ifi_gateway, "10.0.0.1");
  const uint8_t mac[6] = {0x02, 0xab, 0x00, 0x10, 0x20, 0x30};
  memcpy(i->ifi_haddr, mac, 6);
  i->ifi_flags = flags;
  i->ifi_mtu = mtu;
  i->ifi_ipv6.valid = 1;
  i->ifi_ipv6.PrefixLength = 64;
  i->ifi_gateway6.valid = 1;
  return i;
}

TEST(DriverInfo, RecordsFromTheInterfaceList) {
  SimRoot sim;
  sim.Add(Desc("eth0", vtdm::SimFamily::kMorvik, "1.715.1"));
  sim.Add(Desc("eth1", vtdm::SimFamily::kWexa, "3.137.1"));
  WriteText(sim.dir() + "/proc/net/vlan/config",
            "VLAN Dev name\t | VLAN ID\nName-Type: VLAN_NAME_TYPE_RAW_PLUS_VID_NO_PAD\neth0.5         | 5  | eth0\n");
  EXPECT_EQ(isVnic("eth0.5"), 1);
  EXPECT_EQ(isVnic("eth0"), 0);
  ScopedLists lists;
  // Of the five entries only eth0 and eth1 may become records; the three between them are each
  // left out for the reason beside them.
  ifi_info* list = Ifi("eth0", "10.0.0.5", IFF_UP, 1500);
  list->ifi_next = Ifi("eth0:1", "10.0.0.6", IFF_UP, 1500);              // an alias
  list->ifi_next->ifi_next = Ifi("eth0.5", "10.0.5.5", IFF_UP, 1500);    // a VLAN device
  list->ifi_next->ifi_next->ifi_next = Ifi("eth8", "", 0, 1500);         // no driver answers
  list->ifi_next->ifi_next->ifi_next->ifi_next = Ifi("eth1", "", 0, 9000);
  tmapi.ifi_list = list;
  // eth0 takes 0xFFFFFFFF, the counter wraps to 0 and is moved on to 1 for eth1, which leaves 2.
  // The entries left out use up no handle.
  tmapi.handle_count = 0xFFFFFFFF;  // the counter skips 0 when it wraps
  EXPECT_EQ(ifi_tmapi_print_all(), 0);
  std::vector<const ADAPTER_INFO*> phy = ListOf(tmapi.phy_list);
  ASSERT_EQ(phy.size(), 2u);
  EXPECT_STREQ(phy[0]->service_name, "eth0");
  EXPECT_EQ(phy[0]->handle, 0xFFFFFFFFu);
  EXPECT_EQ(phy[0]->adapter.handle, 0xFFFFFFFFu);
  EXPECT_STREQ(phy[1]->service_name, "eth1");
  EXPECT_EQ(phy[1]->handle, 1u);
  EXPECT_EQ(tmapi.handle_count, 2u);

  const ADAPTER_INFO* a = phy[0];
  EXPECT_STREQ(a->adapter.current_mac_addr, "02AB00102030");
  // The list entry has one hardware address, and it fills both the current and the permanent
  // address.
  EXPECT_STREQ(a->adapter.permanent_mac_addr, "02AB00102030");
  EXPECT_STREQ(a->adapter.ip_addr, "10.0.0.5");
  EXPECT_STREQ(a->adapter.subnet_mask, "255.255.255.0");
  EXPECT_STREQ(a->adapter.default_gateway, "10.0.0.1");
  // This follows IFF_UP in the entry's flags: eth0 has it and gives 1, eth1 has no flags and gives
  // 0.
  EXPECT_EQ(a->adapter.driver_loaded, 1u);
  EXPECT_EQ(a->ipv6.PrefixLength, 64);
  EXPECT_EQ(a->gateway_v6.valid, 1u);
  EXPECT_EQ(a->adapter.nic_type, VT_NIC_K8V47);
  EXPECT_EQ(phy[1]->adapter.driver_loaded, 0u);
  EXPECT_EQ(phy[1]->mtu, 9000u);
  EXPECT_EQ(phy[1]->adapter.nic_type, VT_NIC_K377);
  FreeIfiInfo(list);

  // Without an MTU no driver request is made, and the record is kept.
  Record rec("ethX");
  ifi_info* quiet = Ifi("ethX", "", 0, 0);
  strcpy(rec->adapter.default_gateway, "1.2.3.4");
  EXPECT_EQ(ifi_tmapi_print(rec.a, quiet), 1);
  EXPECT_STREQ(rec->adapter.default_gateway, "1.2.3.4");  // only an empty gateway is filled
  // The family was never set, which shows that the driver was not asked.
  EXPECT_EQ(rec->adapter.nic_type, VT_NIC_UNKNOWN);
  free(quiet);
}

}  // namespace
