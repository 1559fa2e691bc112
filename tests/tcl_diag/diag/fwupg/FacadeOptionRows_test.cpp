// The facade's option and version rows that the engines serve once they
// have joined it: the second generation's option display and version text,
// the Morvik option display; answers an unserved row would not give, on the
// demo adapters.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "SysRoot.h"
#include "VtmapiService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace vtdm_test;

namespace {

std::string& RowsPrinted() {
  static std::string text;
  return text;
}

// The selected function's interpreter with its device context, as a
// command runs it.
struct RowsSelection {
  RowsSelection(const LibraryOnHost& host, const char* ifname) {
    Select(host, ifname);
    VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle);
    interp = CreateInterp();
    g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr));
    RowsPrinted().clear();
    SetPrintfWrapperSink([](const char* t) { RowsPrinted() += t; });
  }
  ~RowsSelection() {
    SetPrintfWrapperSink(nullptr);
    Tcl_DeleteInterp(interp);
    VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
  }
  _NVM_INTERFACE_ Record() const { return nvm_interface_internal(interp, nullptr); }
  Tcl_Interp* interp;
};

std::string HexIds() {
  char text[64];
  snprintf(text, sizeof text, "%X, %X, %X, %X\n", g_AdapterInfoEx.vendor_id, g_AdapterInfoEx.device_id,
           g_AdapterInfoEx.subsystem_vendor_id, g_AdapterInfoEx.subsystem_id);
  return text;
}

TEST(FacadeOptionRows, TheEnginesServeTheOptionDisplays) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  _FWUPG_CFG_DATA ids = {};
  ids.param_value = 0x40000;  // the PCI ids
  {
    RowsSelection zv2(host, kSecondGen.ifname);
    EXPECT_EQ(0, get_FwUpgZv2()->show_nvm_cfg(zv2.Record(), &ids));
    EXPECT_EQ(HexIds(), RowsPrinted());
    _FWUPG_CFG_DATA bad = {};
    bad.param_value = 4;
    RowsPrinted().clear();
    EXPECT_EQ(1, get_FwUpgZv2()->show_nvm_cfg(zv2.Record(), &bad));
    EXPECT_EQ("Invalid option specified.\n", RowsPrinted());
  }
  {
    RowsSelection morvik(host, kMorvik.ifname);
    EXPECT_EQ(0u, get_FwUpgZv2()->show_nvm_cfg_K8V47(morvik.Record(), &ids, 0));
    EXPECT_EQ(HexIds(), RowsPrinted());
  }
}

// The version text of a file image: the 16 bytes behind the image file
// header, each word's bytes reversed.
TEST(FacadeOptionRows, TheVersionTextOfAFileImage) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  RowsSelection zv2(host, kSecondGen.ifname);
  // Format 2 header (20 bytes); the image's second word 1: text at 20 + 104.
  std::string file(20 + 104 + 16, '\0');
  file[4] = 2;
  file[20 + 4] = 1;
  const char text[] = "UMP 1.2.3";
  for (size_t i = 0; i < 16; ++i) file[124 + (i / 4) * 4 + 3 - i % 4] = i < sizeof text - 1 ? text[i] : '\0';
  file[0] = static_cast<char>(0xAA), file[1] = 0x55, file[2] = static_cast<char>(0x99), file[3] = 0x66;
  u8_t out[32] = {};
  get_FwUpgZv2()->fw_ver_string(zv2.Record(), reinterpret_cast<u8_t*>(&file[0]), static_cast<u32_t>(file.size()),
                                0xFFFFFFFF, reinterpret_cast<const u8_t*>("UMP"), out, sizeof out);
  EXPECT_STREQ("UMP 1.2.3", reinterpret_cast<char*>(out));
  // A file too short for its text gives none.
  u8_t none[32] = {'x'};
  get_FwUpgZv2()->fw_ver_string(zv2.Record(), reinterpret_cast<u8_t*>(&file[0]), 60, 0xFFFFFFFF,
                                reinterpret_cast<const u8_t*>("UMP"), none, sizeof none);
  EXPECT_STREQ("", reinterpret_cast<char*>(none));
}

}  // namespace
