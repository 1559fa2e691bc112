// One VPD field shown by name: read-only and writable fields of a VPD laid
// out by hand, empty data skipped, and nothing read past the data given.
#include "VpdShow.h"

#include "FwUpgInterp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string gVpdShowLog;
void VpdShowSink(const char* text) { gVpdShowLog += text; }

struct VpdShow : ::testing::Test {
  void SetUp() override {
    gVpdShowLog.clear();
    SetPrintfWrapperSink(VpdShowSink);
  }
  void TearDown() override { SetPrintfWrapperSink(nullptr); }
};

// Name "AB"; read-only V0 "xy", PN "1", V0 empty, V0 "z", RV; at 512 a
// writable area with V0 "w" and RW.
std::vector<uint8_t> ShownVpd() {
  std::vector<uint8_t> v = {0x82, 2, 0, 'A', 'B', 0x90, 20, 0,   'V', '0', 2, 'x', 'y', 'P', 'N', 1, '1',
                            'V',  '0', 0, 'V', '0', 1,    'z', 'R', 'V', 1, 0};
  v.resize(512, 0);
  v.insert(v.end(), {0x91, 10, 0, 'V', '0', 1, 'w', 'R', 'W', 0});
  return v;
}

TEST_F(VpdShow, EachFieldOfTheNameWithData) {
  const std::vector<uint8_t> v = ShownVpd();
  dg_show_vpd_info(v.data(), static_cast<uint32_t>(v.size()), "V0");
  EXPECT_EQ("VPD (V0): xy\nVPD (V0): z\nVPD (V0): w", gVpdShowLog);
  gVpdShowLog.clear();
  dg_show_vpd_info(v.data(), static_cast<uint32_t>(v.size()), "PN");
  EXPECT_EQ("VPD (PN): 1\n", gVpdShowLog);
}

TEST_F(VpdShow, NothingWithoutTheIdTagOrPastTheData) {
  std::vector<uint8_t> v = ShownVpd();
  // The data ends inside the field V0 "z": only "xy" is shown, and
  // the writable area is not reached.
  dg_show_vpd_info(v.data(), 21, "V0");
  EXPECT_EQ("VPD (V0): xy\n", gVpdShowLog);
  gVpdShowLog.clear();
  v[0] = 0x81;
  dg_show_vpd_info(v.data(), static_cast<uint32_t>(v.size()), "V0");
  EXPECT_EQ("", gVpdShowLog);
}

}  // namespace
