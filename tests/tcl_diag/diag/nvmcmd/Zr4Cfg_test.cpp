// Show and set of a Zr4 adapter's configuration by item code, on the demo
// host's Zr4 (a two-port JW adapter, port 1 selected: PCI function 1, whose
// block is function block 8) and on a Vk7 chip: what each code prints and
// returns, which words each set code changes, when the image is to be
// stored and what a call that stops returns. Places, texts and values are
// the configuration image's and the items' as written out by hand here.
#include "Zr4Cfg.h"

#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

namespace {

using vtdm_test::FuncAt;
using vtdm_test::kChipJw;
using vtdm_test::kChipVk7;
using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

// A META text of one option, the DCBX mode of a port (bits 16-19 of the
// port block's word 0x08), with names for its values.
const char kMeta[] =
    "array set nvm_cfg {\\\n"
    "  26,name \"DCBX mode\" 26,offset 80 26,size 4 26,entity_name port 26,listType enum 26,allowedList dcbx \\\n"
    "}\n"
    "array set dcbx { 0 \"Disabled\" 1 \"IEEE\" 2 \"CEE\" 3 \"Dynamic\" }\n";

// The demo Zr4 with port 1 selected and a configuration of known values.
struct Demo {
  explicit Demo(int chip = kChipJw) : d(chip, 2) {
    d.Select(0, 1);
    d.At(0x000) = 1u << 29;                       // SR-IOV
    d.At(0x02C) = 3;                              // port mode 4x10G_F
    d.At(0x058) = 4u << 8 | 9u << 4;              // 83 = 4, 81 = 9
    d.At(0x070) = 1u << 30;                       // relaxed ordering
    d.At(0x088) = 0x19;                           // Ethernet, RoCE, iWARP
    const uint32_t p = PortAt(1);
    d.At(p + 0x08) = 2u << 16 | 5u << 8;          // DCBX 2, RoCE priority 5
    d.At(p + 0x14) = 2u << 16 | 8u;               // speed masks 8 and 2
    d.At(p + 0x18) = 1u << 23 | 7u << 17 | 6u << 7 | 2u;  // BriskAN, FEC force 7, MFW 6, DRV 2
    d.At(p + 0x1C) = 0x1234;                      // FEC auto-negotiation of a JW chip
    d.At(p + 0x24) = 3u << 16;                    // EEE
    const uint32_t f = FuncAt(8);
    d.At(f + 0x00) = 0x0010;
    d.At(f + 0x04) = 0x18ABCDEF;
    d.At(f + 0x14) = 3;                           // boot protocol
    d.At(f + 0x30) = 3;                           // RDMA
  }
  Zr4CfgCall Call(const char* meta = nullptr) { return {d.interp(), d.image.data(), meta}; }
  Zr4OptionDevice d;
};

FWUPG_CFG_DATA_T Show(uint64_t code, uint32_t index = 0) { return vtdm_test::CfgRecord(0x80, code, index); }

TEST(Zr4CfgShow, EachCode) {
  const struct {
    uint64_t code;
    uint32_t index;
    std::string printed;
    uint64_t value;  // param_value after the show
  } cases[] = {
      {0x2, 0, "RBX Boot Protocol: 3\n", 3},
      {0x10, 38, "Option #38: 0x3 (4x10G_F)\n", 3},
      {0x10, 26, "Option #26: 0x2\n", 2},  // no META: the fixed table
      {0x10, 20, "Option #20: 0x5\n", 5},
      {0x200, 0, "SRIOV: 1\n", 0x200},     // printed only
      {0x2000, 0, "PCIE Relaxed Ordering: 1\n", 1},
      {0x40000, 0, "1E6C, 1656, 1E6C, 1656\n", 0x40000},
      {0x400000, 0, "Option #38: 0x3 (4x10G_F)\n", 3},
      {0x800000, 0, "EEE Power Mode: 3\n", 3},
      {0x1000000, 0, "FEC Force Mode: 7\n", 7},
      {0x2000000, 0, "FEC AN Mode: 4660\n", 0x1234},
      {0x4000000, 0, "BriskAN: 1\n", 1},
      {0x10000000, 0, "RoCE Priority: 5\n", 5},
      {0x20000000, 0, "RDMA Enablement: 3\n", 3},
      {0x40000000, 0, "MAC Address: 00:10:18:AB:CD:EF\n", 0x40000000},
      {0x200000000, 0, "DCBX Mode: 0x2\n", 2},
      {0x800000000, 0, "Option #83: 0x4\n", 4},
      {0x1000000000, 0, "Option #81: 0x9\n", 9},
      {0x2000000000, 0, "MFW Link Speed: 6\n", 6},
      {0x4000000000, 0, "DRV Link Speed: 2\n", 2},
      {0x1000000000000, 0, "DRV Speed Capability Mask: 8\n", 8},
      {0x2000000000000, 0, "DRV Speed Capability Mask: 2\n", 2},
  };
  Demo demo;
  for (const auto& c : cases) {
    FWUPG_CFG_DATA_T r = Show(c.code, c.index);
    EXPECT_EQ(0, Zr4ShowRecords(demo.Call(), &r, 1)) << std::hex << c.code;
    EXPECT_EQ(c.printed, demo.d.Printed()) << std::hex << c.code;
    EXPECT_EQ(c.value, r.param_value) << std::hex << c.code;
  }
  EXPECT_EQ("", demo.d.Console());
}

TEST(Zr4CfgShow, OptionsOfTheMetaAndOfTheChip) {
  Demo demo;
  FWUPG_CFG_DATA_T r = Show(0x10, 26);
  EXPECT_EQ(0, Zr4ShowRecords(demo.Call(kMeta), &r, 1));
  EXPECT_EQ("DCBX mode: 0x2 (CEE)\n", demo.d.Printed());
  EXPECT_EQ(2u, r.param_value);
  // The DCBX item through META: its own line is the fixed table's only.
  r = Show(0x200000000);
  EXPECT_EQ(0, Zr4ShowRecords(demo.Call(kMeta), &r, 1));
  EXPECT_EQ("DCBX mode: 0x2 (CEE)\n", demo.d.Printed());
  // An option the META does not describe.
  r = Show(0x10, 20);
  EXPECT_EQ(0, Zr4ShowRecords(demo.Call(kMeta), &r, 1));
  EXPECT_EQ("Option #20: Invalid Option\nOption #20: 0x5\n", demo.d.Printed());
  // A Vk7 chip names options 191 and 75 where a JW chip names 83 and 81;
  // its FEC auto-negotiation mode is port word 0x18's bits 20-22.
  Demo vk7(kChipVk7);
  vk7.d.At(FuncAt(1) + 0x2C) = 12u << 27;
  vk7.d.At(FuncAt(1) + 0x18) = 8u << 7;
  vk7.d.At(PortAt(1) + 0x18) = 5u << 20;
  FWUPG_CFG_DATA_T items[3] = {Show(0x800000000), Show(0x1000000000), Show(0x2000000)};
  EXPECT_EQ(0, Zr4ShowRecords(vk7.Call(), items, 3));
  EXPECT_EQ("Option #191: 0xC\nOption #75: 0x8\nFEC AN Mode: 5\n", vk7.d.Printed());
  EXPECT_EQ(191u, items[0].param_index);
  EXPECT_EQ(75u, items[1].param_index);
}

TEST(Zr4CfgShow, AnUnknownCodeEndsTheShow) {
  Demo demo;
  FWUPG_CFG_DATA_T items[4] = {Show(0), Show(0x800000), Show(0x8), Show(0x4000000)};
  EXPECT_EQ(0, Zr4ShowRecords(demo.Call(), items, 4));
  EXPECT_EQ("EEE Power Mode: 3\nUnsupported option\n", demo.d.Printed());
  EXPECT_EQ(0x4000000u, items[3].param_value);
  EXPECT_EQ(-1, Zr4ShowRecords(demo.Call(), nullptr, 1));
}

FWUPG_CFG_DATA_T Set(uint64_t code, uint64_t value, uint32_t index = 0) {
  return vtdm_test::CfgRecord(code, value, index);
}

// One set record on the demo's configuration: the words it changes.
TEST(Zr4CfgSet, EachCodeWritesItsPlace) {
  const uint32_t p0 = PortAt(0), p1 = PortAt(1), f8 = FuncAt(8);
  const struct {
    FWUPG_CFG_DATA_T record;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // byte offset, value after
  } cases[] = {
      {Set(0x1000, 7), {{f8 + 0x14, 7}}},
      {Set(0x4000, 3, 26), {{p1 + 0x08, 3u << 16 | 5u << 8}}},  // not an all option: port 1 only
      {Set(0x20000, 1), {{p1 + 0x08, 1u << 16 | 5u << 8}}},
      {Set(0x200000, 0), {{0x000, 0}}},
      {Set(0x400000000, 6), {{p1 + 0x08, 2u << 16 | 6u << 8}}},
      {Set(0x800000000, 2), {{p0 + 0x24, 2u << 16}, {p1 + 0x24, 2u << 16}}},
      {Set(0x1000000000, 1), {{p1 + 0x18, 1u << 23 | 1u << 17 | 6u << 7 | 2u}}},
      {Set(0x2000000000, 0x55), {{p0 + 0x1C, 0x55}, {p1 + 0x1C, 0x55}}},  // JW: option 34 of every port
      {Set(0x4000000000, 0), {{p1 + 0x18, 7u << 17 | 6u << 7 | 2u}}},
      {Set(0x10000000000, 1), {{f8 + 0x30, 1}}},
      {Set(0x20000000000, 0), {{0x070, 0}}},
      {Set(0x400000000000, 4), {{p1 + 0x18, 1u << 23 | 7u << 17 | 4u << 7 | 2u}}},
      {Set(0x800000000000, 3), {{p1 + 0x18, 1u << 23 | 7u << 17 | 6u << 7 | 3u}}},
      {Set(0x1000000000000, 0x7E), {{p1 + 0x14, 2u << 16 | 0x7E}}},
      {Set(0x2000000000000, 1), {{p1 + 0x14, 1u << 16 | 8u}}},
      {Set(0x100000000000, 9), {{0x058, 9u << 8 | 9u << 4}}},  // option 83 on JW
      {Set(0x200000000000, 7), {{0x058, 4u << 8 | 7u << 4}}},  // option 81 on JW
  };
  for (const auto& c : cases) {
    Demo demo;
    demo.d.At(p0 + 0x08) = 1u << 16;
    std::vector<uint32_t> expected = demo.d.image;
    for (const auto& w : c.words) expected[w.first / 4] = w.second;
    FWUPG_CFG_DATA_T r = c.record;
    bool store = false;
    EXPECT_EQ(0, Zr4SetRecords(demo.Call(), &r, 1, false, &store)) << std::hex << c.record.option_flag;
    EXPECT_TRUE(store) << std::hex << c.record.option_flag;
    EXPECT_EQ(expected, demo.d.image) << std::hex << c.record.option_flag;
  }
  // The MAC address of the selected function and the LLDP MAC of the port.
  Demo demo;
  FWUPG_CFG_DATA_T macs[2] = {Set(0x2, 0), Set(0x80000000000, 0)};
  macs[0].mac_addr[0] = 0x0010, macs[0].mac_addr[1] = 0x18000042;
  macs[1].mac_addr[0] = 0x0E12, macs[1].mac_addr[1] = 0x34567890;
  bool store = false;
  EXPECT_EQ(0, Zr4SetRecords(demo.Call(), macs, 2, false, &store));
  EXPECT_TRUE(store);
  EXPECT_EQ(0x18000042u, demo.d.At(f8 + 0x04));
  EXPECT_EQ(0x0E12u, demo.d.At(p1 + 0x34));
  EXPECT_EQ(0x34567890u, demo.d.At(p1 + 0x38));
}

TEST(Zr4CfgSet, AJwLinkOptionMakesTheRestOfTheCallAllPortsAndFunctions) {
  Demo demo;
  FWUPG_CFG_DATA_T items[2] = {Set(0x4000, 4, 29), Set(0x4000, 3, 202)};
  bool store = false;
  EXPECT_EQ(0, Zr4SetRecords(demo.Call(), items, 2, false, &store));
  EXPECT_TRUE(store);
  for (uint32_t p = 0; p < 2; ++p) EXPECT_EQ(4u, demo.d.At(PortAt(p) + 0x18) & 0xF) << p;
  for (uint32_t f = 0; f < 16; ++f) EXPECT_EQ(3u, demo.d.At(FuncAt(f) + 0x30) & 3) << f;
}

// Refused values, stops and what the call returns: a stop fails the call
// with the stopping record's status and leaves nothing to store.
TEST(Zr4CfgSet, RefusalsAndStops) {
  const struct {
    int chip;
    std::vector<FWUPG_CFG_DATA_T> records;
    int status;
    bool store;
    std::string printed;
  } cases[] = {
      // A refused value that does not stop keeps the status before it.
      {kChipVk7, {Set(0x1000000000000, 64)}, -1, false, ""},
      {kChipVk7, {Set(0x1000000000000, 63)}, 0, true, ""},
      {kChipJw, {Set(0x20000, 1), Set(0x800000000, 4)}, 0, true, ""},
      {kChipJw, {Set(0x800000000, 4), Set(0x20000, 1)}, 0, true, ""},
      // Option 81's value must be 0 or 7-9; a refusal gives 2, which a later
      // record may replace.
      {kChipJw, {Set(0x200000000000, 2)}, 2, false, ""},
      {kChipJw, {Set(0x200000000000, 2), Set(0x20000, 1)}, 0, true, ""},
      // Stops.
      {kChipJw, {Set(0x200000000000, 2), Set(0x8, 0)}, -1, false, "Unsupported option\n"},
      {kChipJw, {Set(0x20000, 1), Set(0x8, 0)}, -1, false, "Unsupported option\n"},
      {kChipVk7, {Set(0x20000, 1), Set(0x4000, 5, 75)}, -1, false,
       "Invalid value provided - valid values are 0(Disabled), 7(256K), 8(512K), 9(1M)\n"},
      {kChipJw, {Set(0x4000, 3, 38)}, -1, false, ""},  // not a port-mode board
      {kChipJw, {Set(0x4000, 1, 193), Set(0x20000, 1)}, -1, false, "Unsupported Parameter\n"},
  };
  for (const auto& c : cases) {
    Demo demo(c.chip);
    const std::vector<uint32_t> before = demo.d.image;
    std::vector<FWUPG_CFG_DATA_T> records = c.records;
    bool store = !c.store;
    EXPECT_EQ(c.status, Zr4SetRecords(demo.Call(), records.data(), static_cast<uint32_t>(records.size()), false, &store))
        << std::hex << c.records[0].option_flag;
    EXPECT_EQ(c.store, store) << std::hex << c.records[0].option_flag;
    EXPECT_EQ(c.printed, demo.d.Printed()) << std::hex << c.records[0].option_flag;
    if (c.status != 0 && c.records.size() == 1) {
      EXPECT_EQ(before, demo.d.image);
    }
  }
  bool store = true;
  Demo demo;
  EXPECT_EQ(-1, Zr4SetRecords(demo.Call(), nullptr, 1, false, &store));
  EXPECT_FALSE(store);
}

}  // namespace
