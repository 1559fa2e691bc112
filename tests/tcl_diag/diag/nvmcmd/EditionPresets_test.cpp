// The edition presets on a two-port Zr4 test device whose directory lists
// NVM_CFG1 (and an empty META, so every option takes its fixed place): the
// image handed to the management firmware after each preset, against the
// option places and the preset values of the option and preset
// descriptions, written out here by hand. The Morvik presets are checked on
// the items they hand to the Morvik configuration writer.
#include "EditionPresets.h"

#include "FwUpgZv2.h"
#include "MorvikMfwFinish.h"
#include "Zr4Option.h"
#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vtdm_test::FuncAt;
using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

// A field of the image by hand: the word's byte offset, its lowest bit and
// its width.
void PresetField(std::vector<uint32_t>* cfg, uint32_t byte, uint32_t lo, uint32_t width, uint32_t value) {
  const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1) << lo;
  uint32_t& w = (*cfg)[byte / 4];
  w = (w & ~mask) | (value << lo);
}
void PresetPorts(std::vector<uint32_t>* cfg, uint32_t at, uint32_t lo, uint32_t width, uint32_t value) {
  for (uint32_t p = 0; p < 2; ++p) PresetField(cfg, PortAt(p) + at, lo, width, value);
}
void PresetFunctions(std::vector<uint32_t>* cfg, uint32_t at, uint32_t lo, uint32_t width, uint32_t value) {
  for (uint32_t f = 0; f < 16; ++f) PresetField(cfg, FuncAt(f) + at, lo, width, value);
}

struct PresetDevice {
  explicit PresetDevice(Zr4OptionDevice::Ids ids, int chip = vtdm_test::kChipJw) : d(chip, 2, ids) {
    cfg.assign(4240 / 4, 0);
    cfg[0x088 / 4] = 0x6;     // protocols: FCoE and iSCSI
    cfg[0x07C / 4] = 5u << 24;  // option 206: 5
    d.PutImages(cfg, "");
    d.device().log.clear();
  }
  bool Stored() { return !d.device().Writes().empty(); }
  std::vector<uint32_t> Sent() {
    std::vector<uint32_t> w(4240 / 4);
    memcpy(w.data(), d.device().nvram.data(), 4240);
    return w;
  }
  Zr4OptionDevice d;
  std::vector<uint32_t> cfg;
};

Zr4OptionDevice::Ids PresetIds(uint32_t vid, uint32_t did, uint32_t svid, uint32_t ssid) { return {vid, did, svid, ssid}; }

// The fixed tables: each fitting adapter gets its table whole (every port,
// every function), the others nothing.
TEST(EditionPresets, FixedTablesByTheAdaptersIds) {
  // cantrel/corrin: 27 options.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, 0xE4F5));
    EXPECT_EQ(0, set_options_if_Zr4(e.d.interp()));
    std::vector<uint32_t> x = e.cfg;
    PresetField(&x, 0x000, 12, 1, 1);             // 11
    PresetField(&x, 0x024, 3, 2, 2);              // 17
    PresetField(&x, 0x02C, 26, 3, 3);             // 104
    PresetField(&x, 0x08C, 0, 32, 0x0A000064);    // 123
    PresetField(&x, 0x034, 22, 3, 2);             // 131
    PresetField(&x, 0x03C, 8, 8, 1);              // 134
    PresetField(&x, 0x03C, 16, 8, 110);           // 135
    PresetField(&x, 0x03C, 24, 8, 5);             // 136
    PresetField(&x, 0x050, 16, 8, 110);           // 137
    PresetField(&x, 0x034, 25, 2, 1);             // 139
    PresetField(&x, 0x050, 24, 8, 120);           // 143
    PresetField(&x, 0x058, 12, 4, 5);             // 144
    PresetField(&x, 0x058, 16, 8, 9);             // 188
    PresetPorts(&x, 0x14, 0, 16, 10);             // 27
    PresetPorts(&x, 0x14, 16, 16, 10);            // 28
    PresetPorts(&x, 0x18, 0, 4, 4);               // 29
    PresetPorts(&x, 0x18, 4, 3, 6);               // 30
    PresetPorts(&x, 0x18, 7, 4, 4);               // 31
    PresetPorts(&x, 0x18, 11, 3, 6);              // 32
    PresetPorts(&x, 0x1C, 16, 8, 49);             // 57
    PresetPorts(&x, 0x3C, 0, 32, 127);            // 102
    PresetPorts(&x, 0x48, 0, 8, 1);               // 126
    PresetPorts(&x, 0x48, 8, 8, 27);              // 127
    PresetFunctions(&x, 0x14, 3, 16, 0x1664);     // 84
    PresetFunctions(&x, 0x14, 23, 8, 0);          // 95
    PresetFunctions(&x, 0x2C, 0, 16, 0);          // 132
    // 187 (function hide) on a two-port adapter: blocks 4-7 and 12-15 only.
    for (uint32_t f : {4u, 5u, 6u, 7u, 12u, 13u, 14u, 15u}) PresetField(&x, FuncAt(f) + 0x18, 26, 1, 1);
    EXPECT_EQ(x, e.Sent());
    ASSERT_EQ(2u, e.d.device().Writes().size());  // one store: header and image
  }
  // cantrel/veltrin: the two speed masks of every port.
  for (uint32_t ssid : {0xE4F6u, 0xE4F7u, 0xE4F8u}) {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, ssid));
    EXPECT_EQ(0, set_options_if_Zr4(e.d.interp()));
    std::vector<uint32_t> x = e.cfg;
    PresetPorts(&x, 0x14, 0, 16, 10);
    PresetPorts(&x, 0x14, 16, 16, 10);
    EXPECT_EQ(x, e.Sent()) << std::hex << ssid;
  }
  // sennick (both devices) and pavlen.
  for (uint32_t device : {0x1656u, 0x1664u}) {
    PresetDevice e(PresetIds(0x1E6C, device, 0x1E6E, 0x00CF));
    EXPECT_EQ(0, set_options_if_Zr4(e.d.interp()));
    std::vector<uint32_t> x = e.cfg;
    PresetField(&x, 0x000, 12, 1, 0);   // 11
    PresetField(&x, 0x024, 3, 2, 2);    // 17
    PresetField(&x, 0x058, 8, 4, 7);    // 83
    PresetField(&x, 0x02C, 26, 3, 2);   // 104
    PresetField(&x, 0x034, 12, 4, 1);   // 113
    PresetField(&x, 0x034, 22, 3, 2);   // 131
    PresetField(&x, 0x03C, 8, 8, 1);    // 134
    PresetField(&x, 0x03C, 16, 8, 110); // 135
    PresetField(&x, 0x03C, 24, 8, 5);   // 136
    PresetField(&x, 0x034, 25, 2, 1);   // 139
    PresetField(&x, 0x050, 24, 8, 120); // 143
    PresetField(&x, 0x058, 12, 4, 5);   // 144
    PresetPorts(&x, 0x08, 0, 8, 16);    // 10
    PresetPorts(&x, 0x14, 0, 16, 8);    // 27
    PresetPorts(&x, 0x14, 16, 16, 8);   // 28
    PresetPorts(&x, 0x28, 0, 1, 1);     // 59
    PresetPorts(&x, 0x3C, 0, 32, 127);  // 102
    PresetPorts(&x, 0x18, 17, 3, 1);    // 145
    PresetFunctions(&x, 0x14, 3, 16, 0x1664);  // 84
    EXPECT_EQ(x, e.Sent()) << std::hex << device;
  }
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1644, 0x1E6E, 0x00F6));
    EXPECT_EQ(0, set_options_if_Zr4(e.d.interp()));
    std::vector<uint32_t> x = e.cfg;
    PresetField(&x, 0x024, 3, 2, 2);    // 17
    PresetField(&x, 0x058, 8, 4, 3);    // 83
    PresetField(&x, 0x02C, 26, 3, 2);   // 104
    PresetField(&x, 0x034, 12, 4, 1);   // 113
    PresetField(&x, 0x034, 22, 3, 2);   // 131
    PresetField(&x, 0x03C, 8, 8, 1);    // 134
    PresetField(&x, 0x03C, 16, 8, 110); // 135
    PresetField(&x, 0x03C, 24, 8, 5);   // 136
    PresetField(&x, 0x034, 25, 2, 1);   // 139
    PresetField(&x, 0x050, 24, 8, 120); // 143
    PresetField(&x, 0x058, 12, 4, 5);   // 144
    PresetPorts(&x, 0x28, 0, 1, 1);     // 59
    PresetPorts(&x, 0x3C, 0, 32, 127);  // 102
    PresetPorts(&x, 0x18, 17, 3, 2);    // 145
    PresetFunctions(&x, 0x14, 3, 16, 0x1664);  // 84
    EXPECT_EQ(x, e.Sent());
  }
  // Ids no table has (the demo's own, a pavlen device with sennick's ids).
  for (const Zr4OptionDevice::Ids& ids : {Zr4OptionDevice::kDemoZr4, PresetIds(0x1E6C, 0x1644, 0x1E6E, 0x00CF)}) {
    PresetDevice e(ids);
    EXPECT_EQ(0, set_options_if_Zr4(e.d.interp()));
    EXPECT_FALSE(e.Stored());
  }
}

// The image after a preset that forces RDMA enablement, adds the RDMA
// protocols to option 117 (0x6 | 0x19) and clears option 206 as asked.
std::vector<uint32_t> RdmaImage(const std::vector<uint32_t>& cfg, uint32_t rdma, bool clear206, bool protocols) {
  std::vector<uint32_t> x = cfg;
  if (rdma != 0) PresetFunctions(&x, 0x30, 0, 2, rdma);
  if (clear206) PresetField(&x, 0x07C, 24, 8, 0);
  if (protocols) x[0x088 / 4] = 0x1F;
  return x;
}

TEST(EditionPresets, ArdentBySubsystemIdAlone) {
  const struct {
    uint32_t ssid;
    bool written;
    uint32_t rdma;
    bool bit208, protocols;
  } cases[] = {
      {0x00CF, true, 3, true, true},
      {0x0223, true, 3, false, true},
      {0x00F6, true, 0, false, false},
      {0x0245, true, 3, false, true},
      {0x00D0, false, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ssid);
    // Vendor ids of no edition: the subsystem id alone decides.
    PresetDevice e(PresetIds(0x1E6B, 0x1656, 0x1E6B, c.ssid));
    EXPECT_EQ(0, set_options_if_zr4_ardent(e.d.interp()));
    EXPECT_FALSE(force_rdma_zr4_jw);
    if (!c.written) {
      EXPECT_FALSE(e.Stored());
      continue;
    }
    std::vector<uint32_t> x = RdmaImage(e.cfg, c.rdma, c.ssid != 0x0245, c.protocols);
    if (c.bit208) PresetField(&x, 0x02C, 31, 1, 1);
    EXPECT_EQ(x, e.Sent());
  }
}

TEST(EditionPresets, VeltrinCorrinStavroAndPldm) {
  // corrin: 206 cleared, RDMA 1 forced in every function.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, 0xE4F5));
    EXPECT_EQ(0, set_options_if_corrin(e.d.interp()));
    EXPECT_EQ(RdmaImage(e.cfg, 1, true, false), e.Sent());
  }
  // cantrel: 206 cleared and the RDMA protocols, no forcing.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, 0xE4F6));
    EXPECT_EQ(0, set_options_if_zr4_cantrel(e.d.interp()));
    EXPECT_EQ(RdmaImage(e.cfg, 0, true, true), e.Sent());
  }
  // The veltrin preset runs cantrel's, then the JW one: a JW adapter of the
  // list whose device pair is not one of the RDMA-3 pairs gets RDMA 1. The
  // test device keeps its NVM_CFG1, so the second store starts from it.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, 0xE4F6));
    unsetenv("Vt_ENABLE_PLDM");
    EXPECT_EQ(0, set_options_if_veltrin(e.d.interp()));
    EXPECT_EQ(4u, e.d.device().Writes().size());  // two stores
    EXPECT_EQ(RdmaImage(e.cfg, 1, false, false), e.Sent());
  }
  // A JW veltrin edition of an RDMA-3 pair.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1644, 0x1E6C, 0xE4F8));
    EXPECT_EQ(0, set_options_if_zr4_jw_veltrin(e.d.interp()));
    EXPECT_EQ(RdmaImage(e.cfg, 3, false, true), e.Sent());
    EXPECT_FALSE(force_rdma_zr4_jw);
  }
  // (0x1644, 0x0044) is one of the RDMA-3 pairs, but the editions hold
  // 0x0044 only with device 0x8070: such a board gets RDMA 1.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1644, 0x1E6C, 0x0044));
    EXPECT_EQ(0, set_options_if_zr4_jw_veltrin(e.d.interp()));
    EXPECT_EQ(RdmaImage(e.cfg, 1, false, false), e.Sent());
  }
  // The veltrin preset answers its last write's status: the JW write that
  // cannot read NVM_CFG1 fails, the PLDM step after it writes nothing.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1644, 0x1E6C, 0xE4F8));
    unsetenv("Vt_ENABLE_PLDM");
    e.d.device().failFrom = 0x4000, e.d.device().failTo = 0x4000 + 4240;
    EXPECT_EQ(-1, set_options_if_veltrin(e.d.interp()));
    EXPECT_FALSE(e.Stored());
  }
  // Not on a Vk7 chip.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1644, 0x1E6C, 0xE4F8), vtdm_test::kChipVk7);
    EXPECT_EQ(0, set_options_if_zr4_jw_veltrin(e.d.interp()));
    EXPECT_FALSE(e.Stored());
  }
  // PLDM options only while Vt_ENABLE_PLDM is set.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, 0xE4F7));
    unsetenv("Vt_ENABLE_PLDM");
    EXPECT_EQ(0, set_pldm_option_tismer(e.d.interp()));
    EXPECT_FALSE(e.Stored());
    setenv("Vt_ENABLE_PLDM", "1", 1);
    EXPECT_EQ(0, set_pldm_option_tismer(e.d.interp()));
    unsetenv("Vt_ENABLE_PLDM");
    std::vector<uint32_t> x = e.cfg;
    PresetField(&x, 0x034, 12, 4, 1);  // 113
    PresetField(&x, 0x034, 30, 1, 1);  // 209
    EXPECT_EQ(x, e.Sent());
  }
  // stavro: option 140 of every port and the RDMA protocols.
  {
    PresetDevice e(PresetIds(0x1E6C, 0x1656, 0x1E6C, 0x0033));
    EXPECT_EQ(0, set_options_if_stavro(e.d.interp()));
    std::vector<uint32_t> x = RdmaImage(e.cfg, 0, false, true);
    PresetPorts(&x, 0x18, 15, 2, 1);
    EXPECT_EQ(x, e.Sent());
  }
}

// The Morvik presets hand their items to the Morvik configuration writer one
// at a time, with multi-function mode 0.
std::vector<FWUPG_CFG_DATA_T>* gMorvikItems = nullptr;
unsigned PresetMorvikWriter(_NVM_INTERFACE_, _FWUPG_CFG_DATA* item, u32_t mode) {
  if (gMorvikItems == nullptr) return 1;
  gMorvikItems->push_back(*item);
  return mode == 0 ? 0 : 1;
}

struct MorvikItem {
  uint64_t code;
  uint32_t option;
  uint64_t value;
};

// Runs `run` on a test device of the subsystem id (the other ids 0) and
// compares what it handed to the writer with `want`.
template <typename Run>
void ExpectMorvikItems(uint32_t ssid, Run run, const std::vector<MorvikItem>& want) {
  FwUpgEngineOps ops = {};
  ops.set_nvm_cfg_K8V47 = PresetMorvikWriter;
  RegisterFwUpgEngineOps(ops);
  vtdm_test::NvmTestDevice d(0x8000, 0x168E);
  for (const char* n : {"VID", "DID", "SVID"}) d.Toe(n, "0");
  d.Toe("SSID", std::to_string(ssid));
  std::vector<FWUPG_CFG_DATA_T> got;
  gMorvikItems = &got;
  run(d.record().m_tcl_interp);
  gMorvikItems = nullptr;
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(want[i].code, got[i].option_flag) << i;
    EXPECT_EQ(want[i].option, got[i].param_index) << i;
    EXPECT_EQ(want[i].value, got[i].param_value) << i;
  }
}

TEST(EditionPresetsMorvik, ItemsBySubsystemId) {
  FwUpgEngineOps ops = {};
  ops.set_nvm_cfg_K8V47 = PresetMorvikWriter;
  RegisterFwUpgEngineOps(ops);
  using Item = MorvikItem;
  const struct {
    const char* name;
    int (*preset)(Tcl_Interp*);
    uint32_t ssid;
    std::vector<Item> items;
  } cases[] = {
      {"drennel", set_options_if_drennel, 0x22FA, {{0x8000000000, 0, 0}}},
      {"korvan", set_options_if_korvan, 0x2231, {{0x4000, 239, 1}}},
      {"pellix", set_options_if_pellix, 0x22ED, {{0x4, 0, 1}, {0x20000000, 0, 1}}},
      {"pellix", set_options_if_pellix, 0x00EC, {{0x4, 0, 1}, {0x20000000, 0, 1}}},
      {"dunstor", set_options_if_dunstor, 0x1916, {{0x4000, 16, 3}}},
      {"thessen", set_options_if_thessen, 0x193A, {{0x80000, 0, 0}, {0x800000, 0, 0}}},
      {"thessen", set_options_if_thessen, 0x22ED, {}},
      {"dci", [](Tcl_Interp* i) { return set_cfg_option_dci(i, 1); }, 0x8148, {{0x4000, 239, 1}}},
      {"dci", [](Tcl_Interp* i) { return set_cfg_option_dci(i, 1); }, 0x1916, {}},
      {"occb", [](Tcl_Interp* i) { return set_cfg_option_occb(i, 1); }, 0x1917, {{0x4000, 248, 1}}},
      {"occb", [](Tcl_Interp* i) { return set_cfg_option_occb(i, 1); }, 0x2231, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ssid));
    ExpectMorvikItems(c.ssid, [&](Tcl_Interp* i) { EXPECT_EQ(0, c.preset(i)); }, c.items);
  }
  // tovik: by its four ids.
  for (uint32_t device : {0x16A2u, 0x16A4u, 0x16ADu, 0x16A3u}) {
    vtdm_test::NvmTestDevice d(0x8000, 0x168E);
    d.Toe("VID", std::to_string(0x1E6B));
    d.Toe("DID", std::to_string(device));
    d.Toe("SVID", std::to_string(0x1E6D));
    d.Toe("SSID", std::to_string(0x8107));
    std::vector<FWUPG_CFG_DATA_T> got;
    gMorvikItems = &got;
    EXPECT_EQ(0, set_options_if_tovik(d.record().m_tcl_interp));
    gMorvikItems = nullptr;
    if (device == 0x16A3) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0x4000u, got[0].option_flag);
    EXPECT_EQ(247u, got[0].param_index);
    EXPECT_EQ(2u, got[0].param_value);
  }
}

// After a management firmware upgrade: thessen, pellix, korvan, occb (1),
// dci (1), dunstor, drennel; an adapter on several lists gets each list's
// items in that order.
TEST(EditionPresetsMorvik, AfterAFirmwareUpgradeInTheirOrder) {
  const MorvikItem occb{0x4000, 248, 1}, dci{0x4000, 239, 1};
  const struct {
    uint32_t ssid;
    std::vector<MorvikItem> items;
  } cases[] = {
      {0x193A, {{0x80000, 0, 0}, {0x800000, 0, 0}, occb, dci}},
      {0x22ED, {{0x4, 0, 1}, {0x20000000, 0, 1}, occb}},
      {0x2231, {{0x4000, 239, 1}}},
      {0x1916, {occb, {0x4000, 16, 3}}},
      {0x22FA, {occb, {0x8000000000, 0, 0}}},
      {0x339D, {occb, dci}},
      {0x1234, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ssid));
    ExpectMorvikItems(c.ssid, morvik_mfw_presets, c.items);
  }
}

}  // namespace
