// Partitioning set through the management C API on the demo host's Morvik
// adapter is the engine's partition image: found by the engine where its
// extended directory lists it, with a good check word, and kept through a
// whole NVRAM image programmed over it.
#include "ApiTestUtil.h"
#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "Kzx2Helper.h"
#include "NvmAccess.h"
#include "NvmDir.h"
#include "NvmEngineOn.h"
#include "NvmPartition.h"
#include "NvmProgram.h"
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"
#include "VtmapiService.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

constexpr uint32_t kNicPartType = 0x50000001;

// The simulated adapter's NVRAM as its file holds it.
std::vector<uint8_t> NvramFile(const std::string& root, const char* ifname) {
  const std::string path = root + "/sim/" + ifname + "/nvram.bin";
  std::vector<uint8_t> bytes;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0 || pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  if (fd >= 0) close(fd);
  return bytes;
}

// Words put into the simulated adapter's NVRAM file, most significant byte
// first.
void PutWords(const std::string& root, const char* ifname, uint32_t off, std::initializer_list<uint32_t> words) {
  std::string bytes;
  for (uint32_t w : words)
    for (int s = 24; s >= 0; s -= 8) bytes += static_cast<char>(w >> s);
  const int fd = open((root + "/sim/" + ifname + "/nvram.bin").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), off));
  close(fd);
}

uint32_t Word(const std::vector<uint8_t>& b, uint32_t off) {
  return static_cast<uint32_t>(b.at(off)) << 24 | static_cast<uint32_t>(b.at(off + 1)) << 16 |
         static_cast<uint32_t>(b.at(off + 2)) << 8 | b.at(off + 3);
}

// The start and length the extended directory (directory entry 15) lists
// for a type, read from the bytes alone; length 0 when it is not listed.
void Listed(const std::vector<uint8_t>& b, uint32_t type, uint32_t* start, uint32_t* length) {
  *start = *length = 0;
  const uint32_t ext = Word(b, 20 + 12 * 15 + 8);
  for (uint32_t i = 0, n = Word(b, ext); i < n && i < 64; ++i) {
    const uint32_t attr = Word(b, ext + 8 + 12 * i + 4);
    if ((attr & 0xF0800003) != type) continue;
    *start = Word(b, ext + 8 + 12 * i + 8);
    *length = attr & 0x007FFFFC;
  }
}

// An image's check word as zlib computes it: CRC-32 of its other bytes,
// stored least significant byte first.
bool CheckWordGood(const std::vector<uint8_t>& b, uint32_t start, uint32_t length) {
  const uint32_t crc = static_cast<uint32_t>(crc32(0, &b.at(start), length - 4));
  for (uint32_t i = 0; i < 4; ++i)
    if (b.at(start + length - 4 + i) != static_cast<uint8_t>(crc >> (8 * i))) return false;
  return true;
}

VtDM_NIC_PART_CFG PartRecord() {
  VtDM_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 5;
  return c;
}

// Function 2 of the demo Morvik set through the C API: bandwidth 30 to 70,
// MAC address 00:10:18:00:AA:02.
void SetFunction2(VtDM_UINT32 f) {
  VtDM_NIC_PART_CFG c = PartRecord();
  ASSERT_EQ(VtDM_eOk, VtDM_GetNicPartCfg(f, &c));
  c.func_cfg[2].min_bw = 30;
  c.func_cfg[2].max_bw = 70;
  c.func_cfg[2].net_mac_addr = 0x02AA00181000ull;  // the address bytes first
  ASSERT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetNicPartCfg(f, &c));
}

// Function 2's bandwidth word and MAC words as the engine reads them.
struct Function2 {
  uint32_t bandwidth, macUpper, macLower;
};
Function2 EngineFunction2() {
  _nvm_nic_part_cfg_t part;
  uint32_t present = 0;
  EXPECT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part, &present));
  EXPECT_EQ(1u, present);
  const uint32_t r = (52 + 48 * 2) / 4;
  return {part.words[r], part.words[r + 1], part.words[r + 2]};
}

TEST(NvmPartitionRoad, SetThroughTheCApiIsTheEnginesImage) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth3");
  ASSERT_NE(0u, f);
  SetFunction2(f);
  // flags 0 | min 30 << 8 | max 70 << 16; 00:10 | 18:00:AA:02.
  {
    EngineOn engine("eth3");
    const Function2 got = EngineFunction2();
    EXPECT_EQ(0x461E00u, got.bandwidth);
    EXPECT_EQ(0x0010u, got.macUpper);
    EXPECT_EQ(0x1800AA02u, got.macLower);
  }
  // The image carries its check word where the extended directory says.
  const std::vector<uint8_t> nvram = NvramFile(api.root(), "eth3");
  uint32_t start = 0, length = 0;
  Listed(nvram, kNicPartType, &start, &length);
  ASSERT_EQ(512u, length);
  EXPECT_TRUE(CheckWordGood(nvram, start, length));
  EXPECT_EQ(0x461E00u, Word(nvram, start + 52 + 96));
}

// The Zr4 adapter keeps its partitioning as NVRAM configuration options:
// what the C API sets, the engine reads through its option records.
TEST(NvmPartitionRoad, Zr4PartitioningSetThroughTheCApiIsFoundByTheEngine) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth5");
  ASSERT_NE(0u, f);
  VtDM_K8YXX_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 8;
  ASSERT_EQ(VtDM_eOk, VtDM_GetK8YXXNicPartCfg(f, &c));
  c.flags = 1;
  c.default_mode_dev_caps = 0x6;
  c.sriov = 1;
  ASSERT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetK8YXXNicPartCfg(f, &c));
  EngineOn engine("eth5");
  // Options 400 (multi-function mode), 401 (SR-IOV), 402 (default-mode
  // device capabilities) of entity 0.
  FWUPG_CFG_DATA_T items[3] = {};
  items[0].param_index = 400;
  items[1].param_index = 401;
  items[2].param_index = 402;
  ASSERT_EQ(0, common_nvm_read_nvm_cfg_klp(items, 3));
  EXPECT_EQ(1u, items[0].param_value);
  EXPECT_EQ(1u, items[1].param_value);
  EXPECT_EQ(0x6u, items[2].param_value);
}

TEST(NvmPartitionRoad, DerivedPartitionMacsAreTheEnginesImage) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  // Port MAC and iSCSI MAC addresses of path 0 (at 300 + 16) and path 1
  // (2,068 + 16).
  PutWords(api.root(), "eth3", 316, {0x0010, 0x18000010, 0x0010, 0x18000020});
  PutWords(api.root(), "eth3", 2084, {0x0010, 0x18000030, 0x0010, 0x18000040});
  uint32_t nic = 0;
  ASSERT_EQ(0u, VtmapiGetHandleByServiceName("eth3", &nic));
  ASSERT_EQ(0u, VtmapiConfigNicPartMAC(nic));
  const std::vector<uint8_t> nvram = NvramFile(api.root(), "eth3");
  uint32_t start = 0, length = 0;
  Listed(nvram, kNicPartType, &start, &length);
  ASSERT_EQ(512u, length);
  EXPECT_TRUE(CheckWordGood(nvram, start, length));
  // Function 5 (path 1, port 0, third partition: + 8): its MAC and the
  // WWPN from the iSCSI MAC with the default prefix 0x1000.
  EXPECT_EQ(0x0010u, Word(nvram, start + 52 + 48 * 5 + 4));
  EXPECT_EQ(0x18000038u, Word(nvram, start + 52 + 48 * 5 + 8));
  EXPECT_EQ(0x10000010u, Word(nvram, start + 52 + 48 * 5 + 4 + 24));
  EXPECT_EQ(0x18000048u, Word(nvram, start + 52 + 48 * 5 + 4 + 28));
}

// A whole NVRAM image programmed over the adapter's, as an upgrade does: the
// file is the adapter's NVRAM with a fresh partition image of its own
// (revision 1, nothing else). What the partitioning keeps follows the flag:
// function 2's bandwidth word afterwards; its MAC address is kept either way.
void ProgramWholeImage(uint32_t flags, uint32_t bandwidth) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth3");
  ASSERT_NE(0u, f);
  SetFunction2(f);
  std::vector<uint8_t> file = NvramFile(api.root(), "eth3");
  ASSERT_FALSE(file.empty());
  uint32_t start = 0, length = 0;
  Listed(file, kNicPartType, &start, &length);
  ASSERT_EQ(512u, length);
  memset(&file[start], 0, 508);
  file[start + 3] = 1;
  {
    EngineOn engine("eth3");
    uint32_t written = 0;
    ASSERT_EQ(0, common_nvm_program_nvm(file.data(), static_cast<uint32_t>(file.size()), 0,
                                        PRG_FLAG_SWAP_BYTES | flags, &written));
    EXPECT_EQ(file.size(), written);
    const Function2 got = EngineFunction2();
    EXPECT_EQ(bandwidth, got.bandwidth);
    EXPECT_EQ(0x0010u, got.macUpper);
    EXPECT_EQ(0x1800AA02u, got.macLower);
  }
  // Chip support reads the same image.
  uint32_t nic = 0;
  ASSERT_EQ(0u, VtmapiGetHandleByServiceName("eth3", &nic));
  Vt_NIC_PART_CFG back;
  memset(&back, 0, sizeof back);
  back.version = 5;
  ASSERT_EQ(0u, VtmapiGetNicPartCfg(nic, &back));
  EXPECT_EQ(bandwidth >> 16, back.func_cfg[2].max_bw);
  EXPECT_EQ(0x02AA00181000ull, back.func_cfg[2].net_mac_addr);
  const std::vector<uint8_t> after = NvramFile(api.root(), "eth3");
  Listed(after, kNicPartType, &start, &length);
  ASSERT_EQ(512u, length);
  EXPECT_TRUE(CheckWordGood(after, start, length));
}

TEST(NvmPartitionRoad, SurvivesAWholeImageKeepingTheConfiguration) {
  ProgramWholeImage(PRG_FLAG_KEEP_CONFIG, 0x461E00);
}

TEST(NvmPartitionRoad, MacBlocksSurviveAWholeImageKeepingThePartitions) {
  ProgramWholeImage(PRG_FLAG_KEEP_PARTITIONS, 0);  // the file's bandwidth word
}

}  // namespace
