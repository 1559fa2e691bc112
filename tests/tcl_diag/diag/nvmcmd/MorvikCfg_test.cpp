// The Morvik configuration entry points on a test device holding the
// simulated Morvik adapter's NVRAM layout, function 0 selected: settings
// written by their codes and read back through the show codes, with the
// texts of the show table.
#include "MorvikCfg.h"
#include "MorvikMfwFinish.h"

#include "FwUpgInterp.h"
#include "MorvikVpdImages.h"
#include "NvmDelete.h"
#include "NvmDir.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "NvmTestDevice.h"
#include "NvmVpdFieldCmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string gMorvikShown;
void MorvikShowSink(const char* text) { gMorvikShown += text; }

struct MorvikCfgDevice {
  MorvikCfgDevice() {
    d.Toe("NIC_TYPE", "5");
    d.Toe("FUNC_NUM", "0");
    SetPrintfWrapperSink(MorvikShowSink);
  }
  ~MorvikCfgDevice() { SetPrintfWrapperSink(nullptr); }
  unsigned Set(uint64_t flag, uint64_t value, uint32_t option = 0) {
    FWUPG_CFG_DATA_T r = {};
    r.option_flag = flag;
    r.param_value = value;
    r.param_index = option;
    return set_nvm_cfg_K8V47(d.record(), &r, 0);
  }
  std::string Show(uint64_t code, uint32_t option = 0, unsigned status = 0) {
    FWUPG_CFG_DATA_T r = {};
    r.param_value = code;
    r.param_index = option;
    gMorvikShown.clear();
    EXPECT_EQ(status, show_nvm_cfg_K8V47(d.record(), &r, 0)) << code;
    return gMorvikShown;
  }
  vtdm_test::MorvikLayoutDevice d;
};

TEST(MorvikCfg, SettingsReadBackThroughTheShowCodes) {
  MorvikCfgDevice m;
  EXPECT_EQ(0u, m.Set(0x4000, 14, 16));
  EXPECT_EQ(0u, m.Set(0x20000, 1));                 // DCBX
  EXPECT_EQ(0u, m.Set(0x1000, 3));                  // RBX boot protocol
  EXPECT_EQ(0u, m.Set(0x800000000, 0x5A));          // EEE power mode
  EXPECT_EQ(0u, m.Set(0x4000, 0x0C1FE907, 244));    // 12/31, the year's bytes swapped
  EXPECT_EQ(0u, m.Set(0x40000000, 2));              // ASPM support
  EXPECT_EQ(0u, m.Set(0x40000000, 5));              // above 3: unchanged
  EXPECT_EQ(1u, m.Set(0x1000, 8));                  // wider than bits 2-0
  FWUPG_CFG_DATA_T mac = {};
  mac.option_flag = 0x800;
  mac.mac_addr[0] = 0x0010;
  mac.mac_addr[1] = 0x18AABBCC;
  EXPECT_EQ(0u, set_nvm_cfg_K8V47(m.d.record(), &mac, 0));
  EXPECT_EQ("Option #16: value = 0xe\n", m.Show(0x10, 16));
  EXPECT_EQ("Option #244: date = 12/31/2025\n", m.Show(0x10, 244));
  EXPECT_EQ("Unsupported Parameter\n", m.Show(0x10, 247, 1));
  EXPECT_EQ("DCBX: Enabled\n", m.Show(0x200000000));
  EXPECT_EQ("RBX Boot Protocol: 3\n", m.Show(0x2));
  EXPECT_EQ("EEE Power Mode: 90\n", m.Show(0x800000));
  EXPECT_EQ("ASPM Support: 2\n", m.Show(0x80000));
  EXPECT_EQ("Backup MAC Address: 00:10:18:AA:BB:CC\n", m.Show(0x1));
  EXPECT_EQ("number of VFs per PF: 0\n", m.Show(0x400));
  EXPECT_EQ("Invalid option specified.\n", m.Show(0x8, 0, 1));
}

// The VFs left to a function: 64 less those of the other functions of its
// parity (the word at 96 + 48 x f of the MAC partition image).
TEST(MorvikCfg, AvailableVfsCountTheOtherFunctionsOfTheSameParity) {
  MorvikCfgDevice m;
  _nvm_nic_part_cfg_t part = {};
  auto vfs = [&](uint32_t f, uint32_t n) { part.words[(96 + 48 * f) / 4] = n; };
  vfs(0, 50);  // the selected function's own count does not count
  vfs(2, 10);
  vfs(4, 20);
  vfs(1, 7);   // other parity
  vfs(3, 9);
  EXPECT_EQ(34u, get_available_vf(part));
  m.d.Toe("FUNC_NUM", "1");
  EXPECT_EQ(55u, get_available_vf(part));  // functions 3, 5 and 7: 9
  vfs(6, 40);
  m.d.Toe("FUNC_NUM", "0");
  EXPECT_EQ(0u, get_available_vf(part));  // 10 + 20 + 40 past 64
}

uint32_t gMorvikCfgReported = 0;

// A partitioned adapter (bit 8 of the MAC partition image's first word; the
// caller's multi-function mode 2), function 0 selected, its siblings on the
// same path holding 16 and 24 VFs (function 1 on the other path 30): the last
// 24 of the path's 64 are given to function 0 and stored; one more is
// refused with "Total VF Exceeds 64!" and code 18, and nothing is written.
TEST(MorvikCfg, APartitionTakesTheLastFreeVfsOfItsPathAndNoMore) {
  const struct {
    uint64_t vfs;
    unsigned result;
  } rows[] = {{23, 0}, {24, 0}, {25, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.vfs);
    MorvikCfgDevice m;
    constexpr uint32_t kPart = 0x10000;  // the layout's MAC partition image
    m.d.SetWord(kPart, 0x100);
    auto vfsAt = [&](uint32_t f) { return kPart + 96 + 48 * f; };
    m.d.SetWord(vfsAt(2), 16);
    m.d.SetWord(vfsAt(4), 24);
    m.d.SetWord(vfsAt(1), 30);
    m.d.record().m_error_handler = [](U32 code) { gMorvikCfgReported = code; };
    gMorvikCfgReported = 0;
    const std::vector<uint8_t> before = m.d.nvram;
    FWUPG_CFG_DATA_T q = {};
    q.option_flag = 0x400000;
    q.param_value = r.vfs;
    EXPECT_EQ(r.result, set_nvm_cfg_K8V47(m.d.record(), &q, 2));
    if (r.result != 0) {
      EXPECT_STREQ("Total VF Exceeds 64!", Tcl_GetStringResult(m.d.record().m_tcl_interp));
      EXPECT_EQ(18u, gMorvikCfgReported);
      EXPECT_TRUE(before == m.d.nvram);
      continue;
    }
    EXPECT_EQ(0u, gMorvikCfgReported);
    // Read back from the stored partition image (which the store may have
    // placed elsewhere): the function's count, its siblings' as they were.
    FWUPG_CFG_DATA_T show = {};
    show.param_value = 0x400;
    gMorvikShown.clear();
    EXPECT_EQ(0u, show_nvm_cfg_K8V47(m.d.record(), &show, 2));
    EXPECT_EQ("number of VFs per PF: " + std::to_string(r.vfs) + "\n", gMorvikShown);
    _nvm_nic_part_cfg_t part = {};
    uint32_t present = 0;
    ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part, &present));
    EXPECT_EQ(r.vfs, part.words[96 / 4]);
    EXPECT_EQ(16u, part.words[(96 + 48 * 2) / 4]);
    EXPECT_EQ(24u, part.words[(96 + 48 * 4) / 4]);
    EXPECT_EQ(30u, part.words[(96 + 48 * 1) / 4]);
  }
}

// The revision-id control after a firmware upgrade: REVID CTL as the show
// code 0x4000 prints it, for the field before, the chip revision (low 4 bits
// of register 0x2008) and whether a firmware was there; the blocks are
// stored in every case.
TEST(MorvikCfg, RevisionIdControlAfterAFirmwareUpgrade) {
  const struct {
    uint32_t ctl, reg;
    int had_mfw;
    const char* shown;
  } cases[] = {
      {0, 0x10, 1, "REVID CTL: 2\n"}, {0, 0x1, 1, "REVID CTL: 3\n"}, {0, 0x1, 0, "REVID CTL: 0\n"},
      {1, 0x0, 0, "REVID CTL: 3\n"},  {1, 0x0, 1, "REVID CTL: 3\n"}, {2, 0x1, 1, "REVID CTL: 2\n"},
      {3, 0x0, 1, "REVID CTL: 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ctl) + " " + std::to_string(c.reg) + " " + std::to_string(c.had_mfw));
    MorvikCfgDevice m;
    ASSERT_EQ(0u, m.Set(0x4000000, c.ctl));
    m.d.regs[0x2008] = c.reg;
    m.d.log.clear();
    EXPECT_EQ(0, common_nvm_check_rev_id_ctrl(m.d.record().m_tcl_interp, c.had_mfw));
    EXPECT_FALSE(m.d.Writes().empty());
    EXPECT_EQ(c.shown, m.Show(0x4000));
  }
}

}  // namespace

// The VPD's YB field: shown byte by byte, added after the last field, then
// replaced, the other fields kept (the image's bytes laid out by hand).
TEST(MorvikCfg, TheVpdYbFieldIsShownAddedAndReplaced) {
  MorvikCfgDevice m;
  // The layout's own VPD image is blank: its fields cannot be read.
  EXPECT_EQ("VPD (YB): Does not exist.\n", m.Show(0x8000, 0, 1));
  m.d.Toe("IS_VPD_IMAGE", "1");
  const img_table_t* row = nullptr;
  ASSERT_EQ(0, common_nvm_find_entry_in_image_table(0xA0000001, &row));
  const std::vector<uint8_t> image = vtdm_test::HandVpd(32, {"PN123", "V0xy"});
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(image.data(), 36, row, 0, 1, 0, 0));
  auto vpdBytes = [&] {
    uint32_t start = 0, length = 0;
    const img_table_t* r = nullptr;
    EXPECT_EQ(0, common_nvm_get_image_in_extended_dir_info("VPD", &start, &length, &r));
    return std::vector<uint8_t>(m.d.nvram.begin() + start, m.d.nvram.begin() + start + 36);
  };
  EXPECT_EQ("VPD (YB): Does not exist.\n", m.Show(0x8000));

  FWUPG_CFG_DATA_T yb = {};
  yb.option_flag = 0x8000000;
  yb.pStr = "\x03\x01\x02\xA0";
  EXPECT_EQ(0u, set_nvm_cfg_K8V47(m.d.record(), &yb, 0));
  EXPECT_EQ(vtdm_test::WordsReversed(vtdm_test::HandVpd(32, {"PN123", "V0xy", "YB\x01\x02\xA0"})), vpdBytes());
  EXPECT_EQ("VPD (YB): 0x1 0x2 0xa0 \n", m.Show(0x8000));

  yb.pStr = "\x02\x7F\x10";
  EXPECT_EQ(0u, set_nvm_cfg_K8V47(m.d.record(), &yb, 0));
  EXPECT_EQ(vtdm_test::WordsReversed(vtdm_test::HandVpd(32, {"PN123", "V0xy", "YB\x7F\x10"})), vpdBytes());
  EXPECT_EQ("VPD (YB): 0x7f 0x10 \n", m.Show(0x8000));
}

namespace {

int RunVpdWrite(Tcl_Interp* interp, const char* name, const char* value) {
  Tcl_Obj* words[] = {Tcl_NewStringObj("write", -1), Tcl_NewStringObj(name, -1), Tcl_NewStringObj(value, -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  const int rc = tcl_al_vpd_write_cmd(interp, 3, words);
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  return rc;
}

const img_table_t* MorvikVpdRow() {
  const img_table_t* row = nullptr;
  EXPECT_EQ(0, common_nvm_find_entry_in_image_table(0xA0000001, &row));
  return row;
}

}  // namespace

// With a VPD image listed, V0 and the serial number are the image's fields
// (a change by "vpd write" shown at once); an image that cannot be read is
// refused with its own line for each.
TEST(MorvikCfg, TheVpdV0AndSerialNumberAreReadFromTheVpdImage) {
  MorvikCfgDevice m;
  m.d.Toe("IS_VPD_IMAGE", "1");
  const std::vector<uint8_t> image = vtdm_test::HandVpd(32, {"PN123", "V0xy", "SNSN77"});
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(image.data(), 36, MorvikVpdRow(), 0, 1, 0, 0));
  EXPECT_EQ("VPD (V0): xy\n", m.Show(0x100000000));
  EXPECT_EQ("VPD (SN): SN77\n", m.Show(0x80000000));
  ASSERT_EQ(TCL_OK, RunVpdWrite(m.d.record().m_tcl_interp, "V0", "zq7"));
  EXPECT_EQ("VPD (V0): zq7\n", m.Show(0x100000000));
  EXPECT_EQ("VPD (SN): SN77\n", m.Show(0x80000000));
  // A V0 that cannot be programmed into the image is refused and says so.
  m.d.failReads = false;
  m.d.failFrom = 0, m.d.failTo = static_cast<uint32_t>(m.d.nvram.size());
  FWUPG_CFG_DATA_T v0 = {};
  v0.option_flag = 0x2000000;
  v0.pStr = "nope";
  gMorvikShown.clear();
  EXPECT_EQ(1u, set_nvm_cfg_K8V47(m.d.record(), &v0, 0));
  EXPECT_NE(std::string::npos, gMorvikShown.find("Failed to program VPD V0 into Extended VPD.\n")) << gMorvikShown;
  m.d.failFrom = m.d.failTo = 0;
  m.d.failReads = true;
  EXPECT_EQ("VPD (V0): zq7\n", m.Show(0x100000000));

  uint32_t start = 0, length = 0;
  const img_table_t* row = nullptr;
  ASSERT_EQ(0, common_nvm_get_image_in_extended_dir_info("VPD", &start, &length, &row));
  m.d.failFrom = start + 4, m.d.failTo = start + 8;
  // The read's own line comes first.
  EXPECT_EQ("NVM read failed.VPD (V0): failed to dump nvm \n", m.Show(0x100000000, 0, 1));
  EXPECT_EQ("NVM read failed.Serial Number: failed to dump nvm \n", m.Show(0x80000000, 0, 1));
  m.d.failFrom = m.d.failTo = 0;

  // An entry too short to hold more than the image's first word: the
  // extended directory (at 0xF000: count, byte total, 12-byte entries, its
  // check word at 776) lists the VPD image with 4 bytes.
  bool listed = false;
  for (uint32_t i = 0, n = m.d.Word(0xF000); i < n; ++i) {
    const uint32_t at = 0xF008 + 12 * i, word = m.d.Word(at + 4);
    if ((word & 0xF0800003) != 0xA0000001) continue;
    m.d.SetWord(at + 4, (word & ~0x007FFFFCu) | 4);
    listed = true;
  }
  ASSERT_TRUE(listed);
  const uint32_t check = static_cast<uint32_t>(crc32(0, &m.d.nvram[0xF000], 776));
  for (int i = 0; i < 4; ++i) m.d.nvram[0xF000 + 776 + i] = static_cast<uint8_t>(check >> (8 * i));
  ASSERT_TRUE(m.d.Intact(0xF000, 0xF000 + 776));
  EXPECT_EQ("VPD (V0): failed to allocate memory \n", m.Show(0x100000000, 0, 1));
  EXPECT_EQ("Serial Number: failed to allocate memory \n", m.Show(0x80000000, 0, 1));
}

// Without a VPD image the parsed VPD record's texts are shown (the fixed
// VPD block's), and nothing for an empty one.
TEST(MorvikCfg, TheVpdV0AndSerialNumberOfTheRecordWithoutAVpdImage) {
  MorvikCfgDevice m;
  ASSERT_EQ(0, common_nvm_delete_vpd_image());
  EXPECT_EQ("", m.Show(0x100000000));
  EXPECT_EQ("", m.Show(0x80000000));
  const std::vector<uint8_t> fixed = vtdm_test::WordsReversed(vtdm_test::HandFixedVpd({"PN123", "SNSN88"}));
  std::copy(fixed.begin(), fixed.end(), m.d.nvram.begin() + 0x540);
  EXPECT_EQ("", m.Show(0x100000000));
  EXPECT_EQ("VPD (SN): SN88\n", m.Show(0x80000000));
  FWUPG_CFG_DATA_T v0 = {};
  v0.option_flag = 0x2000000;
  v0.pStr = "v0rec";
  ASSERT_EQ(0u, set_nvm_cfg_K8V47(m.d.record(), &v0, 0));
  EXPECT_EQ("VPD (V0): v0rec\n", m.Show(0x100000000));
  EXPECT_EQ("VPD (SN): SN88\n", m.Show(0x80000000));
  // The field command writes the same block.
  m.d.Toe("IS_VPD_IMAGE", "0");
  ASSERT_EQ(TCL_OK, RunVpdWrite(m.d.record().m_tcl_interp, "V0", "fx9"));
  EXPECT_EQ("VPD (V0): fx9\n", m.Show(0x100000000));
}

// The summary: boot agent and management lines only where their images are
// (the management firmware's two images here), the VPD image's V0.
TEST(MorvikCfg, TheSummaryShowsWhatTheNvramHolds) {
  MorvikCfgDevice m;
  EXPECT_EQ(
      "rbx/pxe firmware not found in the NVRAM\ndcbx: 0\nmanagement firmware not found in the NVRAM\nwol: 0\n"
      "shadow_swim: 0\n",
      m.Show(0));
  m.d.Toe("IS_VPD_IMAGE", "1");
  const std::vector<uint8_t> image = vtdm_test::HandVpd(32, {"V0s5"});
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(image.data(), 36, MorvikVpdRow(), 0, 1, 0, 0));
  for (uint32_t type : {0x20000003u, 0x30000003u}) {
    const img_table_t* row = nullptr;
    ASSERT_EQ(0, common_nvm_find_entry_in_image_table(type, &row));
    const std::vector<uint8_t> mfw(64, 0x5A);
    ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(mfw.data(), 64, row, 0, 1, 0, 0)) << type;
  }
  EXPECT_EQ(0u, m.Set(0x8, 1));        // management firmware
  EXPECT_EQ(0u, m.Set(0x20000, 1));    // DCBX
  EXPECT_EQ(0u, m.Set(0x40000, 1));    // shadow SWIM
  EXPECT_EQ("rbx/pxe firmware not found in the NVRAM\ndcbx: 1\nmgmt(mfw/ncsi/ump/ipmi): 1\nwol: 0\nVPD (V0): s5\n"
            "shadow_swim: 1\n",
            m.Show(0));
}

namespace {
std::string gMorvikExec;
}  // namespace

// Wake-on-LAN: set, stored and the device reset; a store that fails says
// so and resets nothing. The option call reaches the same settings, the
// option number only with the numbered-option flag.
TEST(MorvikCfg, WakeOnLanAndTheOptionCall) {
  MorvikCfgDevice m;
  gMorvikExec.clear();
  m.d.record().m_tm_exec_cmd = [](Tcl_Interp*, u8_t* cmd, u8_t) -> int {
    gMorvikExec += reinterpret_cast<const char*>(cmd);
    gMorvikExec += ";";
    return 0;
  };
  EXPECT_EQ(0u, set_wol_cfg_K8V47(m.d.record(), 1));
  EXPECT_EQ("_reset;", gMorvikExec);
  EXPECT_NE(std::string::npos, m.Show(0).find("wol: 1\n"));
  EXPECT_EQ(0u, set_wol_cfg_K8V47(m.d.record(), 0));
  EXPECT_NE(std::string::npos, m.Show(0).find("wol: 0\n"));

  gMorvikExec.clear();
  m.d.failReads = false;
  m.d.failFrom = 0, m.d.failTo = 0x20000;
  gMorvikShown.clear();
  EXPECT_EQ(1u, set_wol_cfg_K8V47(m.d.record(), 1));
  EXPECT_EQ("Error, new config updates not saved.\n", gMorvikShown);
  EXPECT_EQ("", gMorvikExec);
  m.d.failFrom = m.d.failTo = 0;

  Tcl_Interp* interp = m.d.record().m_tcl_interp;
  EXPECT_EQ(0u, set_cfg_option_K8V47(interp, 0x4000, 16, 9));
  EXPECT_EQ("Option #16: value = 0x9\n", m.Show(0x10, 16));
  EXPECT_EQ(0u, set_cfg_option_K8V47(interp, 0x20000, 16, 1));
  EXPECT_EQ("DCBX: Enabled\n", m.Show(0x200000000));
  EXPECT_EQ("Option #16: value = 0x9\n", m.Show(0x10, 16));
}
