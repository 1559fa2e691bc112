// The configuration view of one Morvik function on the simulated Morvik
// layout: what a load reads from the NVRAM and the shared memory, what a
// store writes back (every path's blocks with fresh check words, the own
// port's configuration, the changed image parts, the shared memory), and
// the boot agent's ROM size code that programming it by index records.
#include "NvmCfg.h"
#include "NvmDir.h"
#include "NvmPartition.h"
#include "NvmProgram.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using vtdm_test::MorvikLayoutDevice;

namespace {

// The blocks of the layout (path 1 1,768 bytes up).
constexpr uint32_t kUp = 1768;
constexpr uint32_t kShared = 260, kPort0 = 300, kPort1 = 700, kFeatureWord = 1104, kPortFeature0 = 1108;
constexpr uint32_t kPartImage = 0x10000;  // NIC_PRTION of the simulated layout

// A loaded view with the images as loaded.
struct Loaded {
  nvm_cfg nv{}, shm{};
  _nvm_nic_part_cfg_t part{};
  _nvm_niv_cfg_t niv{};
  std::unique_ptr<_nvm_niv_port_profile_t> profiles{new _nvm_niv_port_profile_t()};
  uint8_t shared[kNvmCfgSharedMax] = {};
  int Load() { return common_nvm_load_cfg(&nv, &shm, &part, &niv, profiles.get(), shared); }
  int Store() { return common_nvm_store_cfg(&nv, &shm, part, niv, *profiles, shared); }
};

// Values of both paths' blocks: the shared configuration's first word after
// its part number, the ports' first words, the feature words.
void PutValues(MorvikLayoutDevice* dev) {
  for (uint32_t path : {0u, 1u}) {
    const uint32_t up = path * kUp;
    dev->SetWord(kShared + 16 + up, 0x5A000000 | path);
    dev->SetWord(kPort0 + up, 0x1E6B168E);
    dev->SetWord(kPort0 + 4 + up, 0x10061E6B);  // subsystem 0x1006 of vendor 0x1E6B
    dev->SetWord(kPort0 + 8 + up, 0xB0000000 | path);
    dev->SetWord(kPort1 + 8 + up, 0xB1000000 | path);
    dev->SetWord(kFeatureWord + up, 0xFE000000 | path);
    dev->SetWord(kPortFeature0 + 8 + up, 0xF0000000 | path);
  }
  // Shared memory of path 0 at 0x4000 (path 1 none).
  dev->regs[0xA2B4] = 0x4000;
}

TEST(NvmCfg, LoadTheSelectedFunctionsView) {
  MorvikLayoutDevice dev;
  PutValues(&dev);
  dev.Toe("FUNC_NUM", "1");  // path 1, port 0
  dev.SetWord(kPartImage + 4 + 24 * 1, 0x77);           // path 1, port 0's port record
  dev.SetWord(kPartImage + 52 + 48 * 1, 0x00640301);     // function 1's record
  dev.regs[0xA460] = 0x5000;
  dev.regs[0x5034] = 0x6000;  // path 1's shared memory base
  dev.regs[0x6000 + 852] = 0xCAFE;
  Loaded v;
  ASSERT_EQ(0, v.Load());
  EXPECT_EQ(0x5A000001u, v.nv.shared_cfg[4]);
  EXPECT_EQ(0xB0000001u, v.nv.port_cfg[2]);
  EXPECT_EQ(0xFE000001u, v.nv.feature_word);
  EXPECT_EQ(0xF0000001u, v.nv.port_feature_cfg[2]);
  EXPECT_EQ(0x77u, v.nv.nic_part_port[0]);
  EXPECT_EQ(0x00640301u, v.nv.nic_part_func[0]);
  EXPECT_EQ(0xCAFEu, v.shm.feature_word) << "from path 1's shared memory";
  // A port that cannot be looked up fails the load.
  dev.regsFail = true;
  Loaded w;
  EXPECT_NE(0, w.Load());
}

TEST(NvmCfg, StoreWritesEveryPathAndTheSharedMemory) {
  MorvikLayoutDevice dev;
  PutValues(&dev);
  dev.Toe("FUNC_NUM", "0");
  Loaded v;
  ASSERT_EQ(0, v.Load());
  v.nv.shared_cfg[4] = 0x5A00AAAA;
  v.nv.feature_word = 0xFE00BBBB;
  v.nv.port_cfg[2] = 0xB000CCCC;
  v.nv.port_feature_cfg[2] = 0xF000DDDD;
  // The shared-memory view changes as the commands change it: its own values.
  v.shm.shared_cfg[4] = 0x5A001111;
  v.shm.feature_word = 0xFE002222;
  v.shm.port_cfg[2] = 0xB0003333;
  v.shm.port_feature_cfg[2] = 0xF0004444;
  dev.log.clear();
  ASSERT_EQ(0, v.Store());
  for (uint32_t path : {0u, 1u}) {
    SCOPED_TRACE(path);
    const uint32_t up = path * kUp;
    EXPECT_EQ(0x41000000u, dev.Word(256 + up));
    EXPECT_EQ(0x5A00AAAAu, dev.Word(kShared + 16 + up)) << "the same shared configuration";
    EXPECT_EQ(0xFE00BBBBu, dev.Word(kFeatureWord + up)) << "the same feature word";
    EXPECT_TRUE(dev.Intact(256 + up, 1100 + up));
    EXPECT_TRUE(dev.Intact(1104 + up, 1340 + up));
    EXPECT_EQ(0xB1000000u | path, dev.Word(kPort1 + 8 + up)) << "port 1 unchanged";
  }
  EXPECT_EQ(0xB000CCCCu, dev.Word(kPort0 + 8)) << "the own port";
  EXPECT_EQ(0xF000DDDDu, dev.Word(kPortFeature0 + 8));
  EXPECT_EQ(0xB0000001u, dev.Word(kPort0 + 8 + kUp)) << "the other path's port keeps its own";
  EXPECT_EQ(0xF0000001u, dev.Word(kPortFeature0 + 8 + kUp));
  EXPECT_TRUE(dev.Intact(20, 252)) << "the directory block";
  // The shared memory of path 0 takes the shared-memory view: shared
  // configuration, feature word and the own port's blocks.
  EXPECT_EQ(0x5A001111u, dev.regs[0x4000 + 12 + 16]);
  EXPECT_EQ(0xFE002222u, dev.regs[0x4000 + 852]);
  EXPECT_EQ(0xB0003333u, dev.regs[0x4000 + 52 + 8]);
  EXPECT_EQ(0xF0004444u, dev.regs[0x4000 + 856 + 8]);
  // Unchanged partition parts write no partition image; a VPD area that
  // does not parse (the layout's is empty) is left as it is.
  for (const auto& c : dev.Writes()) EXPECT_FALSE(c.addr >= kPartImage && c.addr < kPartImage + 512) << c.addr;
  for (uint32_t off = 1344; off < 1600; off += 4) ASSERT_EQ(0u, dev.Word(off)) << off;
}

TEST(NvmCfg, AStoreForAPortBeyondThePathsTwoWritesNothing) {
  MorvikLayoutDevice dev;
  PutValues(&dev);
  Loaded v;
  ASSERT_EQ(0, v.Load());
  // A Zr4 function of its third port: the path's blocks hold ports 0 and 1.
  dev.Toe("NIC_TYPE", "6");
  dev.Toe("PORT_CNT", "4");
  dev.Toe("FUNC_NUM", "2");
  dev.log.clear();
  EXPECT_EQ(-1, v.Store());
  EXPECT_TRUE(dev.Writes().empty());
}

TEST(NvmCfg, ChangedPartitionPartsGoOverTheImageAsItIsNow) {
  MorvikLayoutDevice dev;
  PutValues(&dev);
  dev.Toe("FUNC_NUM", "0");
  Loaded v;
  ASSERT_EQ(0, v.Load());
  // Another function's record changes in NVRAM after the load.
  dev.SetWord(kPartImage + 52 + 48 * 3, 0x00320003);
  v.nv.nic_part_func[0] = 0x00500301;
  ASSERT_EQ(0, v.Store());
  _nvm_nic_part_cfg_t now;
  ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&now));
  EXPECT_EQ(0x00500301u, now.words[52 / 4]);
  EXPECT_EQ(0x00320003u, now.words[(52 + 48 * 3) / 4]) << "the other function as NVRAM has it";
  // A failed programming of the part is reported.
  v.nv.nic_part_func[0] = 0x00510301;
  dev.failFrom = 0;
  dev.failTo = 0x20000;
  dev.failReads = false;
  EXPECT_NE(0, common_nvm_program_mac_partition_to_nvm(&v.nv, v.part));
}

// A legacy boot agent ROM image of `bytes` bytes for the adapter's ids.
std::vector<uint8_t> BootAgent(uint32_t bytes) {
  std::vector<uint8_t> rom(bytes, 0);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  rom[2] = static_cast<uint8_t>(bytes / 512);
  rom[24] = 0x40;  // the PCI data structure
  const uint8_t pcir[] = {'P', 'C', 'I', 'R', 0x6B, 0x1E, 0x8E, 0x16};
  memcpy(&rom[0x40], pcir, sizeof pcir);
  rom[0x40 + 16] = static_cast<uint8_t>(bytes / 512);
  rom[0x40 + 21] = 0x80;  // the last image
  return rom;
}

TEST(NvmCfg, BootAgentByIndexRecordsItsRomSize) {
  const struct {
    uint32_t bytes, code;
  } rows[] = {{3000, 2}, {1024, 0}, {5120, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bytes);
    MorvikLayoutDevice dev;
    PutValues(&dev);
    dev.Toe("FUNC_NUM", "0");
    dev.Toe("PORT_CNT", "2");
    const std::vector<uint8_t> rom = BootAgent(r.bytes);
    const img_table_t* row = nullptr;
    ASSERT_EQ(0, common_nvm_find_entry_in_image_table(0x10000000, &row));
    ASSERT_EQ(0, common_nvm_prog_image_by_idx(rom.data(), r.bytes, row, 0));
    for (uint32_t up : {0u, kUp}) {
      EXPECT_EQ(r.code, (dev.Word(kPortFeature0 + 8 + up) >> 12) & 0xFF);
      EXPECT_EQ(0xF0000000u | (up != 0), dev.Word(kPortFeature0 + 8 + up) & ~0x000FF000u) << "the other bits stay";
      EXPECT_TRUE(dev.Intact(1104 + up, 1340 + up));
    }
    uint32_t index = 0, start = 0;
    ASSERT_EQ(0, common_nvm_nvm_find_dir_entry(0x10000000, &index, &start));
    EXPECT_EQ(0xAA55u, dev.Word(start) & 0xFFFF) << "the image's words as word values";
    EXPECT_EQ("0", std::string(Tcl_GetVar2(dev.record().m_tcl_interp, "::toe", "FUNC_NUM", TCL_GLOBAL_ONLY)))
        << "the selected function again";
  }
  // A configuration that cannot be stored records no entry.
  MorvikLayoutDevice dev;
  PutValues(&dev);
  dev.Toe("PORT_CNT", "2");
  dev.failFrom = 1104;
  dev.failTo = 1108;
  dev.failWrites = false;
  const std::vector<uint8_t> rom = BootAgent(3000);
  const img_table_t* row = nullptr;
  ASSERT_EQ(0, common_nvm_find_entry_in_image_table(0x10000000, &row));
  EXPECT_EQ(-1, common_nvm_prog_image_by_idx(rom.data(), 3000, row, 0));
  uint32_t index = 0, start = 0;
  EXPECT_NE(0, common_nvm_nvm_find_dir_entry(0x10000000, &index, &start));
}

}  // namespace
