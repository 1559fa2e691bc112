// The port parameters through the dispatchers on the demo host, one port of
// every family.
#include "AdvParams.h"
#include "DemoRoot.h"
#include "FecPrivFlags.h"
#include "ParamListUtil.h"
#include "PortParams.h"
#include "SpeedDuplex.h"

#include <cerrno>

using namespace vtdm_test;

namespace {

// The demo root and the fake clock are members, so they exist before the constructor body
// initializes the library and outlast the destructor body that shuts it down. Shutdown runs only
// after a successful start, so tests check status first.
class DemoLibrary {
 public:
  DemoLibrary() { status = VtmapiInitializeEx(1); }
  ~DemoLibrary() {
    if (status == 0) VtmapiUninitialize();
  }
  ADAPTER_INFO Nic(const char* name) {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    // ASSERT cannot be used in a function that returns a value; when the name is not found the
    // test is marked failed and goes on with whatever the record holds.
    EXPECT_TRUE(FindNic(name, &a)) << name;
    return a;
  }
  uint32_t status;

 private:
  DemoRoot demo_;
  ScopedFakeClock clock_;
};

// A negative result is returned as text such as "<-1>", which no expected value matches. A
// positive one still returns the buffer, because some failures also write a value, such as "0"
// with 28 for "FECMode"; pass result to tell them apart.
std::string Get(ADAPTER_INFO* a, const char* key, int* result = nullptr) {
  char buf[64] = {};
  uint32_t len = sizeof buf;
  int r = GetCurrentVal(a, key, buf, &len);
  if (result) *result = r;
  return r < 0 ? "<" + std::to_string(r) + ">" : std::string(buf);
}

}  // namespace

TEST(PortParamsOnDemoHost, SpeedDuplexPerFamily) {
  DemoLibrary lib;
  ASSERT_EQ(0u, lib.status);
  const EnumList copper = {{"0", "10baseT/Half"}, {"1", "10baseT/Full"}, {"2", "100baseT/Half"},
                           {"3", "100baseT/Full"}, {"5", "1000baseT/Full"}};
  struct Case {
    const char* ifname;
    EnumList list;
    const char* current;
  } const cases[] = {
      {"eth0", copper, "5"},                                                     // Wexa
      {"eth1", copper, "5"},                                                     // second generation
      {"eth3", {{"41", "1000baseX/Full"}, {"43", "10000baseSR/Full"}}, "43"},  // Morvik
      // Zr4 of the partner vendor: autonegotiation is listed.
      {"eth5", {{"33", "25000baseSR/Full"}, {"43", "10000baseSR/Full"}, {"6", "Autoneg"}}, "33"},
  };
  for (const Case& c : cases) {
    ADAPTER_INFO a = lib.Nic(c.ifname);
    EXPECT_EQ(c.list, BuildList(GetSpeedDuplexEnumFromEthtool, &a)) << c.ifname;
    EXPECT_EQ(c.current, Get(&a, "SpeedDuplex")) << c.ifname;
  }

  // The cases run in order and each starts from the state the previous one left. For eth3, "17"
  // moves the port to "41", the refused "41" leaves it there and "12" brings back "43". A value
  // outside the family gives 16; one the family knows but the port cannot run gives 201. Both
  // leave the setting unchanged.
  struct SetCase {
    const char* ifname;
    const char* value;
    int want;
    const char* reads;  // the value read back afterwards
  } const sets[] = {
      {"eth0", "5", 16, "5"},    // 1000 Mbit/s is no Wexa value
      {"eth0", "3", 0, "3"},
      {"eth1", "4", 201, "5"},   // 1000 half: a value of the family, refused by the port
      {"eth1", "6", 0, "5"},
      {"eth3", "34", 16, "43"},  // 50G: not a Morvik value
      {"eth3", "17", 0, "41"},   // 1000 full; the port's 1000 mode is 1000baseX
      {"eth3", "41", 16, "41"},  // not a value to set
      {"eth3", "12", 0, "43"},
      {"eth5", "36", 201, "33"}, // 100G on a 10/25G port
      {"eth5", "43", 0, "43"},
      {"eth5", "6", 0, "33"},
      {"eth5", "", 16, "33"},
  };
  for (const SetCase& c : sets) {
    ADAPTER_INFO a = lib.Nic(c.ifname);
    EXPECT_EQ(c.want, SetCurrentVal(&a, "SpeedDuplex", c.value)) << c.ifname << " " << c.value;
    EXPECT_EQ(c.reads, Get(&a, "SpeedDuplex")) << c.ifname << " " << c.value;
  }

  // A 25G-only port refuses 10G.
  ADAPTER_INFO eth6 = lib.Nic("eth6");
  // The words hold 32 modes each: 0x40 in the first is bit 6, autonegotiation, and 0x2 in the
  // second is bit 32 + 1 = 33, the same number the list gives for 25000baseSR.
  SetState("eth6", "lm_supported", "0x40,0x2,0x0");  // autonegotiation, 25000baseSR
  SetState("eth6", "lm_advertising", "0x40,0x2,0x0");
  EXPECT_EQ((EnumList{{"33", "25000baseSR/Full"}, {"6", "Autoneg"}}),
            BuildList(GetSpeedDuplexEnumFromEthtool, &eth6));
  EXPECT_EQ(201, SetCurrentVal(&eth6, "SpeedDuplex", "43"));
  EXPECT_EQ("33", Get(&eth6, "SpeedDuplex"));
}

TEST(PortParamsOnDemoHost, FlowControlEveryValueEveryFamily) {
  DemoLibrary lib;
  ASSERT_EQ(0u, lib.status);
  for (const char* name : {"eth0", "eth1", "eth3", "eth5"}) {
    ADAPTER_INFO a = lib.Nic(name);
    EXPECT_EQ(8u, BuildList(GetFlowControlEnumFromEthtool, &a).size()) << name;
    for (int v = 0; v < 8; ++v) {
      std::string text = std::to_string(v);
      EXPECT_EQ(0, SetCurrentVal(&a, "FlowControl", text.c_str())) << name << " " << v;
      EXPECT_EQ(text, Get(&a, "FlowControl")) << name;
    }
    EXPECT_EQ(16, SetCurrentVal(&a, "FlowControl", "8")) << name;
    // The refused "8" leaves the last value the loop set.
    EXPECT_EQ("7", Get(&a, "FlowControl")) << name;
  }
}

TEST(PortParamsOnDemoHost, ChecksumRollbackEveryFamily) {
  DemoLibrary lib;
  ASSERT_EQ(0u, lib.status);
  for (const char* name : {"eth0", "eth1", "eth3", "eth5"}) {
    ADAPTER_INFO a = lib.Nic(name);
    EXPECT_EQ(0, SetCurrentVal(&a, "ChecksumOffload", "2")) << name;
    // Going from "2" to "1" takes more than one request. Receive checksum is already off when the
    // transmit request fails, so without the rollback the port would be left between the two
    // values.
    Fault(name, "stxcsum", EIO);
    EXPECT_EQ(201, SetCurrentVal(&a, "ChecksumOffload", "1")) << name;
    EXPECT_EQ("2", Get(&a, "ChecksumOffload")) << name << ": receive checksum switched back on";
    // Clearing the fault and repeating the same change shows that the failed attempt left nothing
    // behind that blocks it.
    Fault(name, "stxcsum", 0);
    EXPECT_EQ(0, SetCurrentVal(&a, "ChecksumOffload", "1")) << name;
    EXPECT_EQ("1", Get(&a, "ChecksumOffload")) << name;
  }
}

TEST(PortParamsOnDemoHost, FecModeValuesAndRefusals) {
  DemoLibrary lib;
  ASSERT_EQ(0u, lib.status);
  ADAPTER_INFO zr = lib.Nic("eth5");
  EXPECT_EQ("2", Get(&zr, "FECMode"));  // automatic runs Reed-Solomon at 25G
  // Indexed by the value set: "3" asks for automatic, which reads back as the running mode, "2".
  const char* const reads[] = {"0", "1", "2", "2"};
  for (int v = 0; v < 4; ++v) {
    std::string text = std::to_string(v);
    EXPECT_EQ(0, SetCurrentVal(&zr, "FECMode", text.c_str())) << v;
    EXPECT_EQ(reads[v], Get(&zr, "FECMode")) << v;
  }
  EXPECT_EQ(201, SetCurrentVal(&zr, "FECMode", "4"));
  for (const char* bad : {"5", "x", "260"}) EXPECT_EQ(16, SetCurrentVal(&zr, "FECMode", bad)) << bad;
  // Families without FEC: neither road answers, the value reads "0" with the failure.
  for (const char* name : {"eth0", "eth1", "eth3"}) {
    ADAPTER_INFO a = lib.Nic(name);
    int r = 0;
    EXPECT_EQ("0", Get(&a, "FECMode", &r)) << name;
    EXPECT_EQ(28, r) << name;
    // "1" is a well-formed value, so the refusal is 201 and not the 16 of a malformed one.
    EXPECT_EQ(201, SetCurrentVal(&a, "FECMode", "1")) << name;
  }
}

TEST(PortParamsOnDemoHost, PrivateFlagsOfZr4Only) {
  DemoLibrary lib;
  ASSERT_EQ(0u, lib.status);
  uint32_t cap = 9, state = 9;
  EXPECT_EQ(0, vt_get_sys_lockdown_info("eth5", &cap, &state));
  // The test does not set the demo's flags, so it checks only that both outputs were written: the
  // preset 9 would fail the bound.
  EXPECT_LE(cap, 1u);
  EXPECT_LE(state, 1u);
  for (const char* name : {"eth0", "eth1", "eth3"}) {
    // The presets are renewed for each port, so an output that a failing call did write would show
    // up under that port.
    cap = state = 9;
    EXPECT_EQ(28, vt_get_sys_lockdown_info(name, &cap, &state)) << name;
    EXPECT_EQ(9u, cap);
    uint32_t twentyFive = 1;
    EXPECT_EQ(28, vt_check_25G_support(name, &twentyFive)) << name;
    EXPECT_EQ(1u, twentyFive);
  }
}
