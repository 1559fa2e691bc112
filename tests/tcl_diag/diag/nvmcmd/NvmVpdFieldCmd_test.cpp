// A Morvik adapter's VPD field by field on the simulated Morvik's NVRAM
// layout: the VPD image of the extended directory read, changed and
// programmed again (its NVRAM bytes laid out by hand from the VPD format),
// V0 changed, the fields kept across a programming, and the fixed VPD
// block's fields by name.
#include "NvmVpd.h"
#include "NvmVpdFieldCmd.h"

#include "FwUpgInterp.h"
#include "FwUpgZv2.h"
#include "NvmCmdOps.h"
#include "NvmDir.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "MorvikMfwFinish.h"
#include "MorvikVpdImages.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t gVpdFieldError = 0;
void VpdFieldError(U32 code) { gVpdFieldError = code; }

constexpr uint32_t kVpdType = 0xA0000001;

using vtdm_test::HandVpd;
using vtdm_test::WordsReversed;

const img_table_t* VpdImageRow() {
  const img_table_t* row = nullptr;
  EXPECT_EQ(0, common_nvm_find_entry_in_image_table(kVpdType, &row));
  return row;
}

// The simulated Morvik's layout with a 32-byte VPD (PN "123", V0 "xy")
// programmed into its extended directory.
struct MorvikVpdDevice : vtdm_test::MorvikLayoutDevice {
  MorvikVpdDevice() {
    record().m_error_handler = VpdFieldError;
    Toe("IS_VPD_IMAGE", "1");
    const std::vector<uint8_t> image = HandVpd(32, {"PN123", "V0xy"});
    EXPECT_EQ(0, common_nvm_prog_image_in_extended_dir(image.data(), 36, VpdImageRow(), 0, 1, 0, 0));
  }
  Tcl_Interp* interp() { return record().m_tcl_interp; }
  // The VPD entry of the extended directory.
  void Entry(uint32_t* start, uint32_t* length) {
    const img_table_t* row = nullptr;
    ASSERT_EQ(0, common_nvm_get_image_in_extended_dir_info("VPD", start, length, &row));
  }
  std::vector<uint8_t> VpdBytes(uint32_t n) {
    uint32_t start = 0, length = 0;
    Entry(&start, &length);
    return std::vector<uint8_t>(nvram.begin() + start, nvram.begin() + start + n);
  }
  int Run(int (*cmd)(Tcl_Interp*, int, Tcl_Obj* const[]), const std::vector<std::string>& words) {
    std::vector<Tcl_Obj*> objs;
    for (const std::string& w : words) {
      objs.push_back(Tcl_NewStringObj(w.c_str(), -1));
      Tcl_IncrRefCount(objs.back());
    }
    const int rc = cmd(interp(), static_cast<int>(objs.size()), objs.data());
    for (Tcl_Obj* o : objs) Tcl_DecrRefCount(o);
    return rc;
  }
  std::string Result() { return Tcl_GetStringResult(interp()); }
  std::string Read(const std::string& name) {
    EXPECT_EQ(TCL_OK, Run(tcl_al_vpd_read_cmd, {"read", name})) << name;
    return Result();
  }
};

TEST(MorvikVpdFields, TheImageIsReadAndItsFieldsChanged) {
  MorvikVpdDevice d;
  uint32_t start = 0, length = 0;
  d.Entry(&start, &length);
  EXPECT_EQ(40u, length);  // the read-only size + 8
  EXPECT_EQ(WordsReversed(HandVpd(32, {"PN123", "V0xy"})), d.VpdBytes(36));

  EXPECT_EQ("AB", d.Read("PRODUCT_NAME"));
  EXPECT_EQ("123", d.Read("pn"));
  EXPECT_EQ("xy", d.Read("V0"));
  EXPECT_EQ("Requested tag is not found in VPD info!\n", d.Read("SN"));

  Tcl_ResetResult(d.interp());
  ASSERT_EQ(TCL_OK, d.Run(tcl_al_vpd_write_cmd, {"write", "V0", "hello"}));
  EXPECT_EQ(WordsReversed(HandVpd(32, {"PN123", "V0hello"})), d.VpdBytes(36));
  EXPECT_EQ("hello", d.Read("V0"));

  Tcl_ResetResult(d.interp());
  ASSERT_EQ(TCL_OK, d.Run(tcl_al_vpd_write_cmd, {"write", "SN", "S1"}));
  EXPECT_EQ("VPD tag not found. Adding a new VDP tag ..", d.Result());
  EXPECT_EQ(WordsReversed(HandVpd(32, {"PN123", "V0hello", "SNS1"})), d.VpdBytes(36));

  // Content that no longer fits grows the image: 27 + 7 bytes of fields
  // need 36, rounded down to 36 and 4 more.
  Tcl_ResetResult(d.interp());
  ASSERT_EQ(TCL_OK, d.Run(tcl_al_vpd_write_cmd, {"write", "PRODUCT_NAME", "ABCDEF"}));
  d.Entry(&start, &length);
  EXPECT_EQ(48u, length);
  EXPECT_EQ("ABCDEF", d.Read("PRODUCT_NAME"));
  EXPECT_EQ("S1", d.Read("SN"));
}

TEST(MorvikVpdFields, RefusedWritesLeaveTheNvram) {
  MorvikVpdDevice d;
  const std::vector<uint8_t> before = d.nvram;
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_write_cmd, {"write", "ZZ", "x"}));
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_write_cmd, {"write", "V0", std::string(251, 'x')}));
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_write_cmd, {"write", "V0"}));
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_read_cmd, {"read", "QQ"}));
  EXPECT_TRUE(before == d.nvram);

  // An image whose ID tag is gone is not rebuilt.
  uint32_t start = 0, length = 0;
  d.Entry(&start, &length);
  d.nvram[start + 7] = 0x81;  // the ID tag's byte as NVRAM holds it
  const std::vector<uint8_t> broken = d.nvram;
  Tcl_ResetResult(d.interp());
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_write_cmd, {"write", "V0", "hello"}));
  EXPECT_EQ("Failed to get VPD info from image: Expected ID TAG 0x82 is missing!(read 0x81)\n", d.Result());
  EXPECT_TRUE(broken == d.nvram);
}

TEST(MorvikVpdFields, AFailedWriteKeepsTheOldVpd) {
  // Where the rebuilt image goes: a write that succeeds shows it.
  uint32_t start = 0, length = 0;
  {
    MorvikVpdDevice probe;
    ASSERT_EQ(TCL_OK, probe.Run(tcl_al_vpd_write_cmd, {"write", "V0", "hello"}));
    probe.Entry(&start, &length);
  }
  MorvikVpdDevice d;
  d.failReads = false;
  d.failFrom = start, d.failTo = start + length;
  Tcl_ResetResult(d.interp());
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_write_cmd, {"write", "V0", "hello"}));
  EXPECT_EQ("Failed to program updated VPD image !!", d.Result());
  EXPECT_EQ("xy", d.Read("V0"));
  EXPECT_EQ("123", d.Read("PN"));
}

TEST(MorvikVpdFields, TheDemosLargeVpdImageCannotBeRebuilt) {
  // The simulated Morvik lists a VPD image of 2,048 bytes: its read-only
  // area would need an RV field far above 255 bytes.
  vtdm_test::MorvikLayoutDevice d;
  d.Toe("IS_VPD_IMAGE", "1");
  const std::vector<uint8_t> vpd = WordsReversed(HandVpd(32, {"PN123"}));
  std::copy(vpd.begin(), vpd.end(), d.nvram.begin() + 0x14800);
  const std::vector<uint8_t> before = d.nvram;
  Tcl_Interp* interp = d.record().m_tcl_interp;
  Tcl_Obj* words[] = {Tcl_NewStringObj("write", -1), Tcl_NewStringObj("PN", -1), Tcl_NewStringObj("456", -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  EXPECT_EQ(TCL_ERROR, tcl_al_vpd_write_cmd(interp, 3, words));
  EXPECT_EQ("Failed to create VPD image!\n", std::string(Tcl_GetStringResult(interp)));
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  EXPECT_TRUE(before == d.nvram);
}

TEST(MorvikVpdFields, V0IsChangedKeepingTheFirstWord) {
  MorvikVpdDevice d;
  uint32_t start = 0, length = 0;
  d.Entry(&start, &length);
  ASSERT_EQ(0, prog_extended_vpd_v0(d.interp(), start, length, "zz"));
  EXPECT_EQ(WordsReversed(HandVpd(32, {"PN123", "V0zz"})), d.VpdBytes(36));
}

TEST(MorvikVpdFields, FieldsAreKeptAcrossAProgramming) {
  MorvikVpdDevice d;
  SavedVpd saved;
  ASSERT_EQ(0, tcl_al_nvm_preserve_vpd(d.interp(), &saved));
  EXPECT_EQ((std::vector<std::string>{"AB", "123", "xy"}), saved.values);
  // A whole programming brings another VPD.
  const std::vector<uint8_t> other = HandVpd(32, {"PN999", "V0qq"});
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(other.data(), 36, VpdImageRow(), 0, 1, 0, 0));
  EXPECT_EQ("999", d.Read("PN"));
  ASSERT_EQ(0, tcl_al_nvm_restore_vpd(d.interp(), saved));
  EXPECT_EQ(WordsReversed(HandVpd(32, {"PN123", "V0xy"})), d.VpdBytes(36));

  gVpdFieldError = 0;
  vtdm_test::NvmTestDevice zr4(0x20000, 0x1656);
  zr4.record().m_error_handler = VpdFieldError;
  EXPECT_EQ(1, tcl_al_nvm_restore_vpd(zr4.record().m_tcl_interp, saved));
  EXPECT_EQ(60u, gVpdFieldError);
}

// The fixed block as NVRAM holds it (words reversed): name "AB", PN
// "123", EC "E", SN "S", MN "M", RV with its checksum (off by one when
// asked), the end tag at 127.
void PutFixedBlock(vtdm_test::NvmTestDevice* d, uint8_t checksumError) {
  const std::vector<uint8_t> held = WordsReversed(vtdm_test::HandFixedVpd({"PN123", "ECE", "SNS", "MNM"}, checksumError));
  std::copy(held.begin(), held.end(), d->nvram.begin() + 0x540);
}

TEST(MorvikVpdFields, ADamagedFixedBlockReadsTheMorvikDefaults) {
  MorvikVpdDevice d;
  d.Toe("IS_VPD_IMAGE", "0");
  PutFixedBlock(&d, 1);
  EXPECT_EQ("AB", d.Read("PRODUCT_NAME"));
  EXPECT_EQ("TQM9K8V47A1", d.Read("PN"));
  EXPECT_EQ("220197-2", d.Read("EC"));
  EXPECT_EQ("0123456789", d.Read("SN"));
  EXPECT_EQ("1e6b", d.Read("MN"));
}

TEST(MorvikVpdFields, TheFixedBlockByName) {
  MorvikVpdDevice d;
  d.Toe("IS_VPD_IMAGE", "0");
  PutFixedBlock(&d, 0);

  EXPECT_EQ("AB", d.Read("PRODUCT_NAME"));
  EXPECT_EQ("123", d.Read("PN"));
  EXPECT_EQ("VPD field v0 does not exist", d.Read("V0"));
  EXPECT_EQ("Unknown VPD field", d.Read("FN"));

  const std::vector<uint8_t> before = d.nvram;
  Tcl_ResetResult(d.interp());
  EXPECT_EQ(TCL_ERROR, d.Run(tcl_al_vpd_write_cmd, {"write", "PN", "12345678901234567"}));
  EXPECT_EQ("Input is too long for VPD PN field !", d.Result());
  EXPECT_TRUE(before == d.nvram);

  ASSERT_EQ(TCL_OK, d.Run(tcl_al_vpd_write_cmd, {"write", "V0", "vv"}));
  EXPECT_EQ("vv", d.Read("V0"));
  EXPECT_EQ("123", d.Read("PN"));
  // The block has no asset tag: the write succeeds and nothing is kept.
  ASSERT_EQ(TCL_OK, d.Run(tcl_al_vpd_write_cmd, {"write", "YA", "tag"}));
  EXPECT_EQ("VPD field asset_tag does not exist", d.Read("YA"));
}

std::string gVpdFieldLog;
void VpdFieldLogSink(const char* text) { gVpdFieldLog += text; }

TEST(MorvikVpdFields, TheDisplayShowsEitherForm) {
  RegisterNvmCmdOps();
  MorvikVpdDevice d;
  ASSERT_EQ(TCL_OK, d.Run(tcl_al_vpd_write_cmd, {"write", "YA", "A1"}));
  gVpdFieldLog.clear();
  SetPrintfWrapperSink(VpdFieldLogSink);
  Tcl_Obj* words[2] = {Tcl_NewStringObj("vpd", -1), Tcl_NewStringObj("show", -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_vpd_show(d.record(), 2, words));
  EXPECT_EQ("VPD information: \nPRODUCT_NAME = AB\nPN = 123\nV0 = xy\nYA = A1\n", gVpdFieldLog);

  gVpdFieldLog.clear();
  d.Toe("IS_VPD_IMAGE", "0");
  PutFixedBlock(&d, 0);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_vpd_show(d.record(), 2, words));
  EXPECT_EQ("VPD information: \nPRODUCT_NAME = AB\nPN = 123\nEC = E\nSN = S\nMN = M\n", gVpdFieldLog);
  SetPrintfWrapperSink(nullptr);
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
}

// The versions an upgrade leaves in the VPD: written only where the VPD
// has the probed field, every field in turn, the interpreter's result
// kept; a write that fails stops the update with 1.
TEST(MorvikVpdFields, VersionsGoOnlyIntoFieldsTheVpdHas) {
  MorvikVpdDevice d;
  const std::vector<uint8_t> before = d.VpdBytes(36);
  Tcl_SetResult(d.interp(), const_cast<char*>("kept"), TCL_VOLATILE);
  EXPECT_EQ(0, morvik_vpd_versions_update(d.interp(), "V3", {{"V3", "7.a.1.0"}}));
  EXPECT_EQ("kept", d.Result());
  EXPECT_TRUE(before == d.VpdBytes(36));
  EXPECT_EQ(0, morvik_vpd_versions_update(d.interp(), "V0", {{"V0", "ab"}, {"PN", "456"}}));
  EXPECT_EQ("kept", d.Result());
  EXPECT_EQ("ab", d.Read("V0"));
  EXPECT_EQ("456", d.Read("PN"));
  // An empty value: nothing written.
  EXPECT_EQ(0, morvik_vpd_versions_update(d.interp(), "V0", {{"V0", "cd"}, {"PN", ""}}));
  EXPECT_EQ("ab", d.Read("V0"));
  EXPECT_EQ(1, morvik_vpd_versions_update(d.interp(), "V0", {{"V0", std::string(300, 'x')}}));
  EXPECT_EQ("ab", d.Read("V0"));
}

}  // namespace
