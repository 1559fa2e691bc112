// The configuration entry points on a Zr4 device whose directory lists
// NVM_CFG1 and META: a show by code reads them from NVRAM; a set by code
// hands the changed image to the management firmware (its header, then the
// image, both written at NVRAM address 0), and a set that changes nothing
// or stops hands it nothing. The image's words and the META text are
// written out here by hand.
#include "Zr4CfgEntry.h"

#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

namespace {

using vtdm_test::CfgRecord;
using vtdm_test::NvmTestDevice;
using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

const char kEntryMeta[] =
    "array set nvm_cfg {\\\n"
    "  26,name \"DCBX mode\" 26,offset 80 26,size 4 26,entity_name port \\\n"
    "}\n";

// Port 1 of a two-port JW adapter; port 1's DCBX mode 2 and FEC forced to 7.
struct EntryDevice {
  EntryDevice() : d(vtdm_test::kChipJw, 2) {
    d.Select(0, 1);
    cfg.assign(4240 / 4, 0);
    cfg[(PortAt(1) + 0x08) / 4] = 2u << 16;
    cfg[(PortAt(1) + 0x18) / 4] = 7u << 17;
    cfg[0x02C / 4] = 3;
    d.PutImages(cfg, kEntryMeta);
    d.device().log.clear();
  }
  std::vector<NvmTestDevice::Call> Writes() { return d.device().Writes(); }
  // The image the device holds at address 0, where the firmware takes it.
  std::vector<uint32_t> Sent() {
    std::vector<uint32_t> w(4240 / 4);
    memcpy(w.data(), d.device().nvram.data(), 4240);
    return w;
  }
  Zr4OptionDevice d;
  std::vector<uint32_t> cfg;
};

TEST(Zr4CfgEntry, ShowReadsTheImagesOfTheNvram) {
  EntryDevice e;
  FWUPG_CFG_DATA_T items[3] = {CfgRecord(0x80, 0x10, 26), CfgRecord(0x80, 0x1000000), CfgRecord(0x80, 0x400000)};
  EXPECT_EQ(0, show_nvm_cfg_zr4(e.d.device().record(), items, 3));
  EXPECT_EQ("DCBX mode: 0x2\nFEC Force Mode: 7\nOption #38: 0x3 (4x10G_F)\n", e.d.Printed());
  EXPECT_EQ(2u, items[0].param_value);
  EXPECT_TRUE(e.Writes().empty());
  EXPECT_EQ(-1, show_nvm_cfg_zr4(e.d.device().record(), nullptr, 1));
}

TEST(Zr4CfgEntry, SetHandsTheChangedImageToTheFirmware) {
  EntryDevice e;
  FWUPG_CFG_DATA_T items[2] = {CfgRecord(0x4000, 1, 26), CfgRecord(0x400000000000, 5)};
  EXPECT_EQ(0, set_nvm_cfg_zr4(e.d.device().record(), items, 2, false));
  const std::vector<NvmTestDevice::Call> w = e.Writes();
  ASSERT_EQ(2u, w.size());
  EXPECT_EQ(0u, w[0].addr);
  EXPECT_EQ(32u, w[0].bytes);
  EXPECT_EQ(0u, w[1].addr);
  EXPECT_EQ(4240u, w[1].bytes);
  std::vector<uint32_t> expected = e.cfg;
  expected[(PortAt(1) + 0x08) / 4] = 1u << 16;           // DCBX mode 1, through META
  expected[(PortAt(1) + 0x18) / 4] = 7u << 17 | 5u << 7;  // MFW link speed 5
  EXPECT_EQ(expected, e.Sent());
}

TEST(Zr4CfgEntry, RefusedSetsHandOverNothing) {
  EntryDevice e;
  FWUPG_CFG_DATA_T refused = CfgRecord(0x800000000, 4);  // EEE power mode 0-3
  EXPECT_EQ(-1, set_nvm_cfg_zr4(e.d.device().record(), &refused, 1, false));
  FWUPG_CFG_DATA_T stop[2] = {CfgRecord(0x20000, 1), CfgRecord(0x8, 0)};
  EXPECT_EQ(-1, set_nvm_cfg_zr4(e.d.device().record(), stop, 2, false));
  EXPECT_EQ("Unsupported option\n", e.d.Printed());
  EXPECT_TRUE(e.Writes().empty());
}

// Extended records: a read of every port's DCBX mode (ports without a value
// stay all ones), then a write of port 0's alone, which is handed over.
TEST(Zr4CfgEntry, ExtendedRecordsReadAndWriteEachInstance) {
  EntryDevice e;
  constexpr uint64_t kNone = ~uint64_t{0};
  _FWUPG_CFG_DATA_EX_T read = {};
  read.op_code = 0;
  read.op_level = 1;
  read.option_num = 26;
  EXPECT_EQ(0, nvm_cfg_ex_zr4(e.d.device().record(), &read, 1));
  EXPECT_EQ(0u, read.param_value[0]);
  EXPECT_EQ(2u, read.param_value[1]);
  EXPECT_EQ(kNone, read.param_value[2]);
  EXPECT_TRUE(e.Writes().empty());
  _FWUPG_CFG_DATA_EX_T write = {};
  write.op_code = 1;
  write.op_level = 1;
  write.option_num = 26;
  for (uint64_t& v : write.param_value) v = kNone;
  write.param_value[0] = 3;
  EXPECT_EQ(0, nvm_cfg_ex_zr4(e.d.device().record(), &write, 1));
  std::vector<uint32_t> expected = e.cfg;
  expected[(PortAt(0) + 0x08) / 4] = 3u << 16;
  EXPECT_EQ(expected, e.Sent());
  EXPECT_EQ(-1, nvm_cfg_ex_zr4(e.d.device().record(), &write, 0));
}

TEST(Zr4CfgEntry, WakeOnLanOfTheCurrentPort) {
  EntryDevice e;
  // META does not describe option 23: the fixed place, bit 1 of port word 0x10.
  EXPECT_EQ(0, set_wol_cfg_K8YXX(e.d.device().record(), 1));
  std::vector<uint32_t> expected = e.cfg;
  expected[(PortAt(1) + 0x10) / 4] = 2;
  EXPECT_EQ(expected, e.Sent());
}

}  // namespace
