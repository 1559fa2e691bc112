// NIC partitioning and NIV data: the MAC/WWN derivation of each function,
// the images read, created and restored after a whole-NVRAM write, and a
// partitioning written through the device-access API found by the engine.
#include "FwUpgTestUtil.h"
#include "Kzx2Helper.h"
#include "NvmChipRoad.h"
#include "NvmDir.h"
#include "NvmPartition.h"
#include "NvmTestDevice.h"
#include "VtmapiPartCfg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using vtdm_test::MorvikLayoutDevice;
using vtdm_test::NvmTestDevice;

namespace {

// Port MAC addresses of the manufacturing block: MAC upper 0x026B, lower
// 0x00040010 | port id << 8 (id 0 path 0 port 0, 1 path 1 port 0, 2 path 0
// port 1, 3 path 1 port 1); the iSCSI MAC the same with 0x1000 added.
void PutPortMacs(NvmTestDevice* dev) {
  const uint32_t bases[4] = {300, 2068, 700, 2468};
  for (uint32_t id = 0; id < 4; ++id) {
    dev->SetWord(bases[id] + 16, 0x0000026B);
    dev->SetWord(bases[id] + 20, 0x00040010 | id << 8);
    dev->SetWord(bases[id] + 24, 0x0000026B);
    dev->SetWord(bases[id] + 28, 0x00041010 | id << 8);
  }
}

TEST(NvmPartition, MacAndWwnDerivation) {
  const struct {
    bool four, npar;
    uint32_t f, prefix;
    uint32_t macLower, iscsiLower, wwpnUpper, wwnnUpper;
  } rows[] = {
      {false, true, 5, 0, 0x00040118, 0x00041118, 0x1000026B, 0x2000026B},  // path 1, port 0, offset 8
      {false, true, 0, 0, 0x00040010, 0x00041010, 0x1000026B, 0x2000026B},
      {true, true, 2, 0, 0x00040210, 0x00041210, 0x1000026B, 0x2000026B},   // path 0, port 1
      {true, true, 3, 0, 0x00040310, 0x00041310, 0x1000026B, 0x2000026B},   // path 1, port 1
      {true, true, 6, 0, 0x00040218, 0x00041218, 0x1000026B, 0x2000026B},   // path 0, port 1, offset 8
      {true, true, 5, 0, 0x00040118, 0x00041118, 0x1000026B, 0x2000026B},   // path 1, port 0, offset 8
      {false, true, 0, 0x20011000, 0x00040010, 0x00041010, 0x1000026B, 0x2001026B},
      {false, false, 0, 0x20011000, 0x00040010, 0x00041010, 0x1000026B, 0x2001026B},
      {false, false, 2, 0, 0x00040014, 0x00041014, 0x0000026B, 0x0000026B},  // NIV: no default prefix
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.f * 100 + r.four * 10 + r.npar);
    NvmTestDevice dev;
    PutPortMacs(&dev);
    std::vector<uint32_t> block(10);
    if (r.npar) {
      _nvm_nic_part_cfg_t cfg = {};
      ASSERT_EQ(0, common_nvm_init_npar_mac_addr(r.f, r.four, 0, r.prefix, &cfg));
      memcpy(block.data(), &cfg.words[(52 + 48 * r.f + 4) / 4], 40);
    } else {
      _nvm_niv_cfg_t cfg = {};
      ASSERT_EQ(0, common_nvm_init_niv_mac_addr(r.f, r.four, r.prefix, &cfg));
      memcpy(block.data(), &cfg.words[(36 + 136 * r.f + 8) / 4], 40);
    }
    const std::vector<uint32_t> want = {0x0000026B, r.macLower,  0x0000026B, r.iscsiLower, 0x0000026B,
                                        r.iscsiLower, r.wwpnUpper, r.iscsiLower, r.wwnnUpper, r.iscsiLower};
    EXPECT_EQ(want, block);
  }
  // The wrap case: the lower word wraps, the upper word stays.
  NvmTestDevice dev;
  PutPortMacs(&dev);
  dev.SetWord(320, 0xFFFFFFFC);
  _nvm_nic_part_cfg_t cfg = {};
  ASSERT_EQ(0, common_nvm_init_npar_mac_addr(4, 0, 0, 0, &cfg));  // path 0, port 0, offset 8
  EXPECT_EQ(0x0000026Bu, cfg.words[(52 + 48 * 4 + 4) / 4]);
  EXPECT_EQ(0x00000004u, cfg.words[(52 + 48 * 4 + 8) / 4]);
  // A port MAC that cannot be read is a failure, not a stale address.
  dev.failFrom = 316;
  dev.failTo = 320;
  cfg.words[(52 + 4) / 4] = 0xDEAD;
  EXPECT_EQ(-1, common_nvm_init_npar_mac_addr(0, 0, 0, 0, &cfg));
  EXPECT_EQ(0xDEADu, cfg.words[(52 + 4) / 4]);
}

TEST(NvmPartition, ImagesOnTheSimulatedLayout) {
  MorvikLayoutDevice dev;
  _nvm_nic_part_cfg_t part;
  uint32_t present = 9;
  ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part, &present));
  EXPECT_EQ(1u, present);
  dev.SetWord(0x10000, 4);
  dev.SetWord(0x10000 + 52 + 48 * 3 + 4, 0x026B);
  ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part, &present));
  EXPECT_EQ(4u, part.words[0]);
  EXPECT_EQ(0x026Bu, part.words[(52 + 48 * 3 + 4) / 4]);
  // A failed read is reported; the record holds nothing stale.
  dev.failFrom = 0x10000;
  dev.failTo = 0x10004;
  EXPECT_EQ(-1, common_nvm_nvm_fill_mac_partition_info(&part, &present));
  EXPECT_EQ(0u, present);
  EXPECT_EQ(0u, part.words[0]);
  dev.failTo = 0;
  // Present images are not created again.
  dev.log.clear();
  EXPECT_EQ(0, common_nvm_create_mac_partition_image());
  EXPECT_EQ(0, common_nvm_create_vlan_table_image(0));
  EXPECT_TRUE(dev.Writes().empty());
  // With the upgrade flag the VLAN table is written afresh: revision 1.
  dev.SetWord(0x13000, 7);
  ASSERT_EQ(0, common_nvm_create_vlan_table_image(1));
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x80800001, &start, &length, &index));
  EXPECT_EQ(1u, dev.Word(start));
  EXPECT_EQ(4300u, length);
}

TEST(NvmPartition, CreatedWhenAbsent) {
  NvmTestDevice dev(0x20000, 0x1651);
  dev.Toe("NVM_SIZE", "131072");
  _nvm_nic_part_cfg_t part;
  uint32_t present = 9;
  ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part, &present));
  EXPECT_EQ(0u, present);
  EXPECT_EQ(1u, part.words[0]);  // the default record
  EXPECT_EQ(0, common_nvm_create_vlan_table_image(1));  // upgrade: nothing to upgrade
  EXPECT_TRUE(dev.Writes().empty());
  ASSERT_EQ(0, common_nvm_create_mac_partition_image());
  ASSERT_EQ(0, common_nvm_create_vlan_table_image(0));
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x50000001, &start, &length, &index));
  EXPECT_EQ(1, found);
  EXPECT_EQ(512u, length);
  EXPECT_EQ(0u, dev.Word(start));  // revision 0
  ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x80800001, &start, &length, &index));
  EXPECT_EQ(1, found);
  EXPECT_EQ(1u, dev.Word(start));
}

TEST(NvmPartition, RestoredAfterAWholeImageWrite) {
  {
    // There was an image before: its MAC blocks come back into the new one.
    MorvikLayoutDevice dev;
    _nvm_nic_part_cfg_t old = {};
    for (uint32_t f = 0; f < 8; ++f)
      for (uint32_t w = 0; w < 10; ++w) old.words[(52 + 48 * f + 4) / 4 + w] = 0xA0000000u | f << 8 | w;
    dev.SetWord(0x10000 + 52, 0x55);  // the new image's own flags word stays
    ASSERT_EQ(0, common_nvm_handle_mac_partition_data(1, old));
    _nvm_nic_part_cfg_t now;
    ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&now));
    for (uint32_t f = 0; f < 8; ++f)
      for (uint32_t w = 0; w < 10; ++w)
        ASSERT_EQ(0xA0000000u | f << 8 | w, now.words[(52 + 48 * f + 4) / 4 + w]) << f << " " << w;
    EXPECT_EQ(0x55u, now.words[52 / 4]);
  }
  {
    // No image before: the blocks are derived from the port MAC addresses.
    MorvikLayoutDevice dev;
    PutPortMacs(&dev);
    ASSERT_EQ(0, common_nvm_handle_mac_partition_data(0, _nvm_nic_part_cfg_t{}));
    _nvm_nic_part_cfg_t now;
    ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&now));
    EXPECT_EQ(0x00040118u, now.words[(52 + 48 * 5 + 8) / 4]);  // function 5: path 1, offset 8
    EXPECT_EQ(0x1000026Bu, now.words[(52 + 48 * 5 + 28) / 4]);
  }
  {
    // Without force, NIV images the new file brought along go when the
    // NVRAM had none.
    MorvikLayoutDevice dev;
    PutPortMacs(&dev);
    static const _nvm_niv_cfg_t noNiv = {};
    static const _nvm_niv_port_profile_t noProfiles = {};
    ASSERT_EQ(0, common_nvm_handle_niv_data(0, 0, noNiv, noProfiles));
    int found = 1, index = -1;
    uint32_t start = 0, length = 0;
    ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0xD0000001, &start, &length, &index));
    EXPECT_EQ(0, found);
    ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0xD0000003, &start, &length, &index));
    EXPECT_EQ(0, found);
    ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x50000001, &start, &length, &index));
    EXPECT_EQ(1, found);
  }
}

TEST(NvmPartition, SetThroughTheDeviceApiFoundByTheEngine) {
  RegisterNvmChipRoad();
  vtdm_test::LibraryOnHost host("demo");
  ASSERT_EQ(VTMAPI_OK, host.status);
  vtdm_test::Select(host, vtdm_test::kMorvik.ifname);
  const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  Vt_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = 5;
  ASSERT_EQ(VTMAPI_OK, VtmapiGetNicPartCfg(handle, &cfg));
  cfg.func_cfg[3].max_bw = 40;
  const VTMAPI_STATUS set = VtmapiSetNicPartCfg(handle, &cfg);
  // The demo Morvik stores the change for its next start: "reboot required".
  ASSERT_EQ(201u, static_cast<uint32_t>(set));
  ASSERT_EQ(0u, VtmapiInitDiag(handle));
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
  {
    IZv2NvmMgr guard(&nvm);
    _nvm_nic_part_cfg_t part;
    uint32_t present = 0;
    ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part, &present));
    EXPECT_EQ(1u, present);
    // Function 3's first word: flags | min_bw << 8 | max_bw << 16.
    EXPECT_EQ(40u, (part.words[(52 + 48 * 3) / 4] >> 16) & 0xFF);
  }
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(handle);
}

}  // namespace
