// dir with an entry name on a Zr4 adapter (the entry forms read the Morvik
// layout on every chip; the Zr4 NVRAM lists nothing there), and the boot
// agent's version text split into lines.
#include "NvmDirCmd.h"

#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int RunDirEntry(vtdm_test::Zr4OptionDevice* d, const std::vector<const char*>& words) {
  std::vector<Tcl_Obj*> objv;
  for (const char* w : words) objv.push_back(Tcl_NewStringObj(w, -1)), Tcl_IncrRefCount(objv.back());
  Tcl_ResetResult(d->interp());
  const int rc = tcl_al_nvm_dir_cmd(nullptr, d->interp(), static_cast<int>(objv.size()), objv.data());
  for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
  return rc;
}

TEST(NvmDirEntry, EntryFormsOnAZr4) {
  vtdm_test::Zr4OptionDevice d;
  const std::vector<uint8_t> before = d.device().nvram;
  const struct {
    std::vector<const char*> words;
    int status;
    const char* result;
  } cases[] = {
      {{"dir", "vpd"}, 0, "Invalid image name: VPD"},
      {{"dir", "foo"}, 0, "Invalid image name: FOO"},
      {{"dir", "-delete", "vpd"}, 0, "No entry to delete from NVM."},
      {{"dir", "-delete", "i_b_cfg"}, 0, "No entry to delete from NVM."},
      {{"dir", "-Delete", "vpd"}, 1, "wrong # args: should be \"dir ?delete? entry?\""},
      {{"dir", "-delete", "vpd", "x"}, 1, "wrong # args: should be \"dir ?delete? entry?\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.status, RunDirEntry(&d, c.words)) << c.words.back();
    EXPECT_STREQ(c.result, Tcl_GetStringResult(d.interp())) << c.words.back();
  }
  EXPECT_EQ("", d.Printed());
  EXPECT_TRUE(before == d.device().nvram);
}

TEST(NvmDirEntry, BootAgentVersionLines) {
  std::string out = "row";
  EXPECT_EQ(21 + 75, print_rbx_ver_string("PXE 1.2.3;EFI 4.5.6", &out));
  EXPECT_EQ("row           PXE 1.2.3\n" + std::string(65, ' ') + "EFI 4.5.6\n", out);
  // Nine pieces at most: the rest is dropped.
  out.clear();
  print_rbx_ver_string("a;b;c;d;e;f;g;h;i;j;k", &out);
  std::string expected = std::string(19, ' ') + "a\n";
  for (char c = 'b'; c <= 'i'; ++c) expected += std::string(73, ' ') + c + "\n";
  EXPECT_EQ(expected, out);
}

}  // namespace
