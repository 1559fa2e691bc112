// The two roads to a Zr4 adapter's configuration options give the same
// values on the demo host's Zr4: the options the library reads through the
// management firmware's option interface (14, 15, 26, 34, 38, 212) and the
// same options read from the configuration image as the adapter's META
// image places them, with the engine's device selected by the firmware
// front end. The values are the simulated adapter's: written into its
// option store by hand below. The partitioning options (400 and up) are
// the firmware interface's alone: META does not know them.
#include "ChipSupport.h"
#include "DemoRoot.h"
#include "LinkTestUtil.h"
#include "NvmAccess.h"
#include "NvmEngineOn.h"
#include "SimAdapter.h"
#include "Zr4NvmCfg.h"
#include "Zr4OptionMeta.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace vtdm_test;

namespace {

class Zr4OptionRoads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, VtmapiInitializeEx(1));
    ASSERT_TRUE(FindNic("eth6", &eth6_));
    UpdateK8YxxAdapterInfo(&eth6_);  // the port and function as chip support sees them
  }
  void TearDown() override { VtmapiUninitialize(); }

  // The firmware interface's value of one option of an entity.
  uint64_t FirmwareValue(uint32_t option, uint32_t entity, uint32_t size) {
    Vt_NVM_CFG_OPTION o;
    memset(&o, 0, sizeof o);
    o.version = 1;
    o.option_id = option;
    o.entity_id = entity;
    o.size = size;
    EXPECT_EQ(0u, vt_legacy_get_nvm_cfg_list(&eth6_, 1, &o)) << option;
    uint64_t v = 0;
    for (uint32_t b = 0; b < 8; ++b) v |= static_cast<uint64_t>(o.value[b]) << (8 * b);
    return v;
  }

  DemoRoot demo_;
  ADAPTER_INFO eth6_;
};

TEST_F(Zr4OptionRoads, TheOptionsTheLibraryReadsAreTheImagesOnes) {
  // eth6 is port 1 of the demo's Zr4, PCI function 1.
  ASSERT_EQ(1u, eth6_.port_id);
  ASSERT_EQ(1u, eth6_.function_no);
  const struct {
    uint32_t option, entity, size;
    uint64_t value;
  } options[] = {
      {14, 1, 1, 1},     // SR-IOV on, of the PCI function
      {15, 1, 2, 24},    // its VFs
      {26, 1, 1, 2},     // DCBX mode of the port: CEE
      {34, 1, 4, 0x10},  // FEC feature bits
      {38, 0, 1, 14},    // port mode, of the adapter
      {212, 1, 1, 4},    // FEC auto-negotiation mode
  };
  std::string store = vtdm::GetSimState(demo_.root(), "eth6", "nvm_cfg");
  for (const auto& o : options) {
    char item[64];
    snprintf(item, sizeof item, ",%u:%u:0x%llx", o.option, o.entity, static_cast<unsigned long long>(o.value));
    store += item;
  }
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(demo_.root(), "eth6", "nvm_cfg", store, &err)) << err;

  for (const auto& o : options) EXPECT_EQ(o.value, FirmwareValue(o.option, o.entity, o.size)) << o.option;
  EngineOn engine("eth6");
  for (const auto& o : options) {
    FWUPG_CFG_DATA_T r = {};
    r.param_index = o.option;
    EXPECT_EQ(0, access_nvmcfg_option(engine.interp(), nullptr, r, 0, false, false, nullptr)) << o.option;
    EXPECT_EQ(o.value, r.param_value) << o.option;
  }
  // The demo's Zr4 is partitioned: multi-function mode 1 through the
  // firmware; an option META does not describe.
  EXPECT_EQ(1u, FirmwareValue(400, 0, 1));
  FWUPG_CFG_DATA_T r = {};
  r.param_index = 400;
  EXPECT_EQ(144, access_nvmcfg_option(engine.interp(), nullptr, r, 0, false, false, nullptr));
}

}  // namespace
