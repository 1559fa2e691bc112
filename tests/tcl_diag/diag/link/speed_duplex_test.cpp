// "SpeedDuplex": the value list, the current value and the setter against
// simulated ports in both kernel interfaces, the bandwidth scaler and the
// board tables.
#include "ParamListUtil.h"
#include "SpeedDuplex.h"

#include <cerrno>

using namespace vtdm_test;
using vtdm::SimFamily;

namespace {

constexpr uint16_t kPartner = 0x1E6C;

// A port of the family with the given speeds (fibre), link up, autonegotiating.
SimNic Port(SimFamily family, std::vector<uint32_t> speeds, uint16_t device = 0) {
  static std::vector<uint32_t> s_speeds;
  static uint16_t s_device;
  s_speeds = std::move(speeds);
  s_device = device;
  SimNic n = MakeNic("eth4", family, "0000:05:00.0", "02:6b:00:05:00:00", [](vtdm::SimAdapterDesc* d) {
    d->speedsMbps = s_speeds;
    d->fibre = 1;
    if (s_device) d->deviceId = s_device;
  });
  n.rec.vendor_id = kPartner;
  n.rec.device_id = device;
  // Each case starts without recorded parameters.
  std::string file = AdvParamPath(n.rec.adapter.permanent_mac_addr);
  RemoveTree(file.substr(0, file.rfind('/')));
  return n;
}

// A forced speed and duplex with exactly these supported link modes.
void Force(const SimNic& n, uint32_t speed, int duplex, const std::string& modes) {
  SetState(n.ifname, "lm_supported", modes);
  SetState(n.ifname, "lm_advertising", modes);
  SetState(n.ifname, "autoneg", "0");
  SetState(n.ifname, "speed", std::to_string(speed));
  SetState(n.ifname, "duplex", std::to_string(duplex));
}

// Link-mode words (three) with the given bits set.
std::string Modes(std::initializer_list<int> bits) {
  uint32_t w[3] = {};
  for (int b : bits) w[b / 32] |= 1u << (b % 32);
  char text[64];
  snprintf(text, sizeof text, "0x%x,0x%x,0x%x", w[0], w[1], w[2]);
  return text;
}

void UseLegacyInterface(const SimNic& n) { Fault(n.ifname, "glinksettings", EOPNOTSUPP); }

}  // namespace

TEST(SpeedDuplexEnum, LinkSettingsListsSupportedModesThenAutoneg) {
  SimNic n = Port(SimFamily::kZr4, {10000, 25000}, 0x1656);
  EnumList list = BuildList(GetSpeedDuplexEnumFromEthtool, &n.rec);
  EnumList want = {{"33", "25000baseSR/Full"}, {"43", "10000baseSR/Full"}, {"6", "Autoneg"}};
  EXPECT_EQ(want, list);

  // Another vendor gets no autonegotiation entry.
  n.rec.vendor_id = 0x1F0A;
  want.pop_back();
  EXPECT_EQ(want, BuildList(GetSpeedDuplexEnumFromEthtool, &n.rec));
}

TEST(SpeedDuplexEnum, ZrBoardsAddTheSpeedsTheirConfigurationAllows) {
  // A 10G-only port whose configuration also allows 25G, 50G and 100G.
  SimNic n = Port(SimFamily::kZr4, {10000}, 0x8070);
  n.rec.flags = VTMAPI_VTMK8YXX_KLDEVICE;
  n.rec.speed_cap_mask = 0x2 | 0x8 | 0x20 | 0x40;  // kept: the bare root has no PCI tree
  EnumList noFlag = {{"43", "10000baseSR/Full"}, {"6", "Autoneg"},
                     {"35", "50000baseKR2_Full"}, {"36", "100000baseKR4_Full"}};
  EXPECT_EQ(noFlag, BuildList(GetSpeedDuplexEnumFromEthtool, &n.rec));

  // The driver's "25g support" flag (private flag 1) adds 25G.
  SetState(n.ifname, "priv_flags", "0x2");
  EnumList withFlag = {{"43", "10000baseSR/Full"}, {"6", "Autoneg"}, {"32", "25000baseKR_Full"},
                       {"35", "50000baseKR2_Full"}, {"36", "100000baseKR4_Full"}};
  EXPECT_EQ(withFlag, BuildList(GetSpeedDuplexEnumFromEthtool, &n.rec));

  // A driver that cannot answer the private-flag query leaves the preset: 25G stays.
  SetState(n.ifname, "priv_flags", "0x0");
  Fault(n.ifname, "gstrings", EIO);
  EXPECT_EQ(withFlag, BuildList(GetSpeedDuplexEnumFromEthtool, &n.rec));
}

TEST(SpeedDuplexEnum, LegacyInterfaceByFamilyAndBoard) {
  struct Case {
    SimFamily family;
    std::vector<uint32_t> speeds;
    uint16_t device;
    EnumList want;
  } const cases[] = {
      // 1000BaseT rows are only for the second generation, Morvik and Zr4.
      {SimFamily::kWexa, {10, 100, 1000}, 0x1687,
       {{"0", "10BaseT/Half"}, {"1", "10BaseT/Full"}, {"2", "100BaseT/Half"},
        {"3", "100BaseT/Full"}, {"6", "AutoNeg"}}},
      {SimFamily::kSecondGen, {10, 100, 1000}, 0x1639,
       {{"0", "10BaseT/Half"}, {"1", "10BaseT/Full"}, {"2", "100BaseT/Half"},
        {"3", "100BaseT/Full"}, {"5", "1000BaseT/Full"}, {"6", "AutoNeg"}}},
      // A 0x1656 board always offers 25G and autonegotiation.
      {SimFamily::kZr4, {10000}, 0x1656, {{"27", "25000baseKR_Full"}, {"6", "AutoNeg"}}},
      {SimFamily::kZr4, {10000}, 0x1644, {{"29", "100000baseKR4_Full"}, {"6", "AutoNeg"}}},
  };
  for (const Case& c : cases) {
    SimNic n = Port(c.family, c.speeds, c.device);
    n.rec.adapter.nic_type = NicTypeOf(c.family);
    // Twisted pair at 10/100/1000 (bits 0-5 are what the legacy word carries).
    if (c.family != SimFamily::kZr4) SetState(n.ifname, "lm_supported", Modes({0, 1, 2, 3, 5, 6}));
    UseLegacyInterface(n);
    EXPECT_EQ(c.want, BuildList(GetSpeedDuplexEnumFromEthtool, &n.rec)) << c.device;
  }
}

TEST(SpeedDuplexEnum, SizeRulesAndFailedLegacyRead) {
  SimNic n = Port(SimFamily::kZr4, {10000, 25000}, 0x1656);
  uint32_t len = 0;
  EXPECT_EQ(0, GetSpeedDuplexEnumFromEthtool(&n.rec, nullptr, &len));
  const uint32_t need = 3 + 17 + 3 + 17 + 2 + 8 + 1;
  EXPECT_EQ(need, len);
  char small[10];
  len = sizeof small;
  EXPECT_EQ(3, GetSpeedDuplexEnumFromEthtool(&n.rec, small, &len));
  EXPECT_EQ(need, len);
  EXPECT_STREQ("33", small);  // the first text fitted and was copied

  UseLegacyInterface(n);
  Fault(n.ifname, "gset", EIO);
  len = 77;
  EXPECT_EQ(8, GetSpeedDuplexEnumFromEthtool(&n.rec, nullptr, &len));
  EXPECT_EQ(77u, len);
}

TEST(SpeedDuplexCurrent, LinkSettingsNumbering) {
  struct Case {
    SimFamily family;
    uint32_t speed;
    int duplex;
    std::initializer_list<int> modes;
    const char* want;
  } const cases[] = {
      {SimFamily::kZr4, 25000, 1, {33}, "33"},
      {SimFamily::kZr4, 25000, 1, {40}, "32"},  // no 25G mode: the first value
      {SimFamily::kMorvik, 1000, 1, {17, 41}, "41"},
      {SimFamily::kMorvik, 1000, 1, {17}, "17"},
      {SimFamily::kMorvik, 10000, 1, {12}, "12"},
      {SimFamily::kZr4, 10000, 1, {34}, "19"},  // Zr4 10G without a 10G mode
      {SimFamily::kZr4, 40000, 1, {23, 25}, "25"},
      {SimFamily::kZr4, 100000, 1, {36, 38, 37}, "37"},
      {SimFamily::kZr4, 10000, 0, {12}, "10000"},  // half duplex: the speed itself
      {SimFamily::kMorvik, 100, 0, {2}, "2"},
  };
  for (const Case& c : cases) {
    SimNic n = Port(c.family, {10000});
    n.rec.adapter.nic_type = NicTypeOf(c.family);
    Force(n, c.speed, c.duplex, Modes(c.modes));
    EXPECT_EQ(c.want, GetValue(EthtoolGetSpeedDuplexCurVal, &n.rec)) << c.speed << " " << c.want;
    EXPECT_EQ("0", SimState(n.ifname, "autoneg")) << "a derived value applies nothing";
  }
}

TEST(SpeedDuplexCurrent, NothingDerivableTurnsAutonegotiationOn) {
  // A Zr4 port at 2500 full whose partition speed is 10G, on a board that is
  // neither 0x1656 nor 0x8070, without any 10G mode.
  SimNic n = Port(SimFamily::kZr4, {10000}, 0x1654);
  Force(n, 2500, 1, Modes({47, 6}));
  n.rec.phy_link_speed_mbps = 10000;

  char small[1];
  uint32_t len = sizeof small;
  EXPECT_EQ(-2, EthtoolGetSpeedDuplexCurVal(&n.rec, small, &len));
  EXPECT_EQ(2u, len);
  EXPECT_EQ("0", SimState(n.ifname, "autoneg")) << "too short a buffer applies nothing";

  EXPECT_EQ("6", GetValue(EthtoolGetSpeedDuplexCurVal, &n.rec));
  EXPECT_EQ("1", SimState(n.ifname, "autoneg"));
  EXPECT_EQ("6", Recorded(n.rec, "SpeedDuplex"));
}

TEST(SpeedDuplexCurrent, LegacyNumberingAndFailure) {
  struct Case {
    SimFamily family;
    uint16_t device;
    uint32_t speed;
    std::initializer_list<int> modes;
    const char* want;
  } const cases[] = {
      {SimFamily::kMorvik, 0, 10000, {19, 18}, "19"},
      {SimFamily::kMorvik, 0, 10000, {18}, "18"},
      {SimFamily::kZr4, 0x1656, 10000, {12}, "19"},
      {SimFamily::kZr4, 0x1654, 10000, {12}, "6"},  // nothing for that board: autoneg
      {SimFamily::kZr4, 0, 40000, {23, 24}, "24"},
      {SimFamily::kZr4, 0, 25000, {31}, "27"},
      {SimFamily::kMorvik, 0, 1000, {17}, "17"},
  };
  for (const Case& c : cases) {
    SimNic n = Port(c.family, {10000}, c.device);
    n.rec.adapter.nic_type = NicTypeOf(c.family);
    Force(n, c.speed, 1, Modes(c.modes));
    UseLegacyInterface(n);
    EXPECT_EQ(c.want, GetValue(EthtoolGetSpeedDuplexCurVal, &n.rec)) << c.speed << " " << c.want;
  }
  SimNic n = Port(SimFamily::kMorvik, {10000});
  UseLegacyInterface(n);
  Fault(n.ifname, "gset", EIO);
  char buf[8] = "keep";
  uint32_t len = sizeof buf;
  EXPECT_EQ(-1, EthtoolGetSpeedDuplexCurVal(&n.rec, buf, &len));
  EXPECT_EQ(8u, len);
}

TEST(SpeedDuplexSet, ValuesByFamilyWithLinkSettings) {
  struct Case {
    SimFamily family;
    std::vector<uint32_t> speeds;
    const char* value;
    int want;
    const char* speed;  // applied speed, or null when nothing may change
  } const cases[] = {
      {SimFamily::kZr4, {25000, 50000}, "34", 0, "50000"},
      {SimFamily::kMorvik, {1000, 10000}, "34", 16, nullptr},  // 50G is not a Morvik value
      {SimFamily::kZr4, {1000, 25000}, "17", 16, nullptr},
      {SimFamily::kMorvik, {1000, 10000}, "17", 0, "1000"},
      {SimFamily::kWexa, {10, 100, 1000}, "5", 16, nullptr},   // 1000 full: not for Wexa
      {SimFamily::kSecondGen, {10, 100, 1000}, "3", 0, "100"},
      {SimFamily::kZr4, {25000}, "36", 201, nullptr},  // a 25G-only port refuses 100G
      {SimFamily::kZr4, {25000}, "1a", 16, nullptr},
      {SimFamily::kZr4, {25000}, "", 16, nullptr},     // an empty text names no value
      {SimFamily::kZr4, {25000}, "99999999999", 16, nullptr},
  };
  for (const Case& c : cases) {
    SimNic n = Port(c.family, c.speeds);
    n.rec.adapter.nic_type = NicTypeOf(c.family);
    std::string before = SimState(n.ifname, "speed");
    EXPECT_EQ(c.want, EthtoolSetSpeedDuplexCurVal(&n.rec, c.value)) << c.value;
    if (c.speed != nullptr) {
      EXPECT_EQ(c.speed, SimState(n.ifname, "speed")) << c.value;
      EXPECT_EQ("0", SimState(n.ifname, "autoneg"));
    } else {
      EXPECT_EQ("1", SimState(n.ifname, "autoneg")) << c.value;
    }
    // Refused values are not recorded; applied and failed ones are.
    EXPECT_EQ(c.want == 16 ? "" : c.value, Recorded(n.rec, "SpeedDuplex")) << c.value;
  }
}

TEST(SpeedDuplexSet, AutonegAlreadyOnIsNotSentAgainOnZr4) {
  SimNic n = Port(SimFamily::kZr4, {25000});
  Fault(n.ifname, "slinksettings", EIO);
  EXPECT_EQ(0, EthtoolSetSpeedDuplexCurVal(&n.rec, "6"));
  EXPECT_EQ("6", Recorded(n.rec, "SpeedDuplex"));
  // A Morvik port sends it, and the refusal shows.
  SimNic m = Port(SimFamily::kMorvik, {10000});
  Fault(m.ifname, "slinksettings", EIO);
  EXPECT_EQ(201, EthtoolSetSpeedDuplexCurVal(&m.rec, "6"));
}

TEST(SpeedDuplexSet, LegacyInterface) {
  SimNic z = Port(SimFamily::kZr4, {10000, 25000});
  UseLegacyInterface(z);
  EXPECT_EQ(0, EthtoolSetSpeedDuplexCurVal(&z.rec, "27"));
  EXPECT_EQ("25000", SimState(z.ifname, "speed"));
  EXPECT_EQ(16, EthtoolSetSpeedDuplexCurVal(&z.rec, "33"));  // a link-settings number

  SimNic m = Port(SimFamily::kMorvik, {1000, 10000});
  UseLegacyInterface(m);
  EXPECT_EQ(16, EthtoolSetSpeedDuplexCurVal(&m.rec, "23"));
  EXPECT_EQ(0, EthtoolSetSpeedDuplexCurVal(&m.rec, "12"));
  EXPECT_EQ("10000", SimState(m.ifname, "speed"));
  // Back to autonegotiation: every supported speed mode is advertised again.
  SetState(m.ifname, "lm_advertising", "0x0,0x0,0x0");
  EXPECT_EQ(0, EthtoolSetSpeedDuplexCurVal(&m.rec, "6"));
  EXPECT_EQ("1", SimState(m.ifname, "autoneg"));
  uint32_t sup = std::stoul(SimState(m.ifname, "lm_supported").substr(0, 10), nullptr, 16);
  uint32_t adv = std::stoul(SimState(m.ifname, "lm_advertising").substr(0, 10), nullptr, 16);
  const uint32_t kPauseBits = (1u << 13) | (1u << 14);
  EXPECT_EQ(sup & ~kPauseBits, adv);

  // The legacy read failing records the value but cannot apply it.
  Fault(m.ifname, "gset", EIO);
  EXPECT_EQ(201, EthtoolSetSpeedDuplexCurVal(&m.rec, "1"));
  EXPECT_EQ("1", Recorded(m.rec, "SpeedDuplex"));
}

TEST(SpeedDuplexBandwidth, ScalesTheWholeSpeed) {
  struct Case {
    std::vector<uint32_t> speeds;
    uint32_t speed;
    uint16_t percent;
    const char* want;
  } const cases[] = {
      {{50000, 100000}, 100000, 50, "50000"},  // 100G carries a high half
      {{5000, 10000}, 10000, 50, "5000"},
      {{25000, 50000}, 50000, 50, "25000"},
  };
  for (const Case& c : cases) {
    SimNic n = Port(SimFamily::kZr4, c.speeds);
    SetState(n.ifname, "autoneg", "0");
    SetState(n.ifname, "speed", std::to_string(c.speed));
    SetState(n.ifname, "duplex", "1");
    EXPECT_LE(0, EthtoolSetSpeedWithBW(&n.rec, c.percent));
    EXPECT_EQ(c.want, SimState(n.ifname, "speed"));
  }
  SimNic n = Port(SimFamily::kZr4, {25000});
  Fault(n.ifname, "gset", EIO);
  EXPECT_GT(0, EthtoolSetSpeedWithBW(&n.rec, 50));
}

TEST(SpeedDuplexAutoneg, BothInterfaces) {
  SimNic n = Port(SimFamily::kZr4, {25000});
  uint32_t flag = 7;
  EXPECT_EQ(0, IsAutoNegSupported(&n.rec, &flag));
  EXPECT_EQ(1u, flag);
  EXPECT_EQ(5, IsAutoNegSupported(&n.rec, nullptr));
  SetState(n.ifname, "lm_supported", Modes({33}));
  EXPECT_EQ(0, IsAutoNegSupported(&n.rec, &flag));
  EXPECT_EQ(0u, flag);
  UseLegacyInterface(n);
  SetState(n.ifname, "lm_supported", Modes({6, 33}));
  EXPECT_EQ(0, IsAutoNegSupported(&n.rec, &flag));
  EXPECT_EQ(1u, flag);
  Fault(n.ifname, "gset", EIO);
  EXPECT_EQ(8, IsAutoNegSupported(&n.rec, &flag));
  EXPECT_EQ(0u, flag);
}

TEST(SpeedDuplexBoards, TablesMatchOnlyZr4Records) {
  struct Case {
    uint32_t nicType;
    uint16_t vendor, device, subVendor, sub;
    int kl25, kl50, split, anOff;
  } const cases[] = {
      {VT_NIC_K8YXX, 0x1E6C, 0x8070, 0x1E6C, 0x000b, 1, 0, 0, 0},
      {VT_NIC_K8YXX, 0x1E6C, 0x1234, 0x1E6E, 0x021b, 1, 0, 0, 0},  // device id not compared
      {VT_NIC_K8YXX, 0x1E6C, 0x8070, 0x1E6C, 0x0000, 0, 1, 0, 0},
      {VT_NIC_K8YXX, 0x1E6C, 0x1666, 0x1E6C, 0xe4f4, 0, 0, 1, 0},
      {VT_NIC_K8YXX, 0x1E6C, 0x1667, 0x1E6C, 0xe4f4, 0, 0, 0, 0},  // all four ids compared
      {VT_NIC_K8YXX, 0x1E6C, 0x8070, 0x1E6C, 0x0006, 0, 0, 0, 1},
      {VT_NIC_K8V47, 0x1E6C, 0x8070, 0x1E6C, 0x000b, 0, 0, 0, 0},  // not a Zr4 record
      {VT_NIC_K8YXX, 0x1E6B, 0x8070, 0x1E6C, 0x000b, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    a.adapter.nic_type = c.nicType;
    a.vendor_id = c.vendor, a.device_id = c.device;
    a.subsystem_vendor_id = c.subVendor, a.subsystem_id = c.sub;
    EXPECT_EQ(c.kl25, IsKL_25G_DEVICE(&a)) << std::hex << c.sub;
    EXPECT_EQ(c.kl50, IsKL_50G_DEVICE(&a)) << std::hex << c.sub;
    EXPECT_EQ(c.split, Is4X10SplitAdapter(&a)) << std::hex << c.sub;
    EXPECT_EQ(c.anOff, IsAutoNegOffAdapter(&a)) << std::hex << c.sub;
  }
}
