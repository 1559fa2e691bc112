// The engine's road to the device: predicates and device numbers from the
// record and "::toe", the word and block primitives with the swap rule, and
// the CRC of the check words.
#include "NvmAccess.h"
#include "NvmTestDevice.h"
#include "FwUpgInterp.h"
#include "NvmGlue.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::NvmTestDevice;

namespace {

uint32_t Crc(const std::vector<uint32_t>& words, uint32_t swap, uint32_t seed = 0xFFFFFFFF) {
  uint32_t c = seed;
  common_nvm_compute_crc(reinterpret_cast<const uint8_t*>(words.data()), static_cast<uint32_t>(words.size() * 4),
                         swap, &c);
  return c;
}

// The big-endian bytes of word values.
std::vector<uint8_t> BigEndian(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> b;
  for (uint32_t w : words)
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(w >> s));
  return b;
}

TEST(NvmAccess, CrcKnownValues) {
  NvmTestDevice dev;
  // The standard table's known entries.
  EXPECT_EQ(0u, cr3tab[0]);
  EXPECT_EQ(0x77073096u, cr3tab[1]);
  EXPECT_EQ(0xEE0E612Cu, cr3tab[2]);
  EXPECT_EQ(0x2D02EF8Du, cr3tab[255]);
  // "1234" as one word whose most significant byte is '1', swap clear,
  // seeded and complemented: the standard CRC-32 of the four characters.
  EXPECT_EQ(0x9BE3E0A3u, ~Crc({0x31323334}, 0));
  // Nothing to check: the seed comes back.
  EXPECT_EQ(0x12345678u, Crc({}, 0, 0x12345678));
  // Longer runs of word values against zlib over the words' big-endian bytes.
  const std::vector<uint32_t> words = {0x31323334, 0x35363738, 0xDEADBEEF, 0x00000000, 0xFFFFFFFF};
  const std::vector<uint8_t> be = BigEndian(words);
  EXPECT_EQ(static_cast<uint32_t>(crc32(0, be.data(), 8)), ~Crc({0x31323334, 0x35363738}, 0));
  EXPECT_EQ(static_cast<uint32_t>(crc32(0, be.data(), static_cast<uInt>(be.size()))), ~Crc(words, 0));
  // With swap set the words are checked in their memory byte order.
  const uint8_t* mem = reinterpret_cast<const uint8_t*>(words.data());
  EXPECT_EQ(static_cast<uint32_t>(crc32(0, mem, static_cast<uInt>(words.size() * 4))), ~Crc(words, 1));
}

TEST(NvmAccess, ChipPredicates) {
  struct Row {
    uint32_t id;
    int zr1x, zr1, zr1h, zr2, zr3, k8w67;
  };
  const Row rows[] = {
      {0x164E, 1, 1, 0, 0, 0, 0}, {0x164F, 1, 0, 1, 0, 1, 0}, {0x1650, 1, 0, 1, 0, 0, 0},
      {0x1651, 0, 0, 0, 1, 0, 0}, {0x1663, 0, 0, 0, 1, 1, 0}, {0x163D, 0, 0, 0, 0, 1, 0},
      {0x168D, 0, 0, 0, 0, 1, 1}, {0x16A2, 0, 0, 0, 0, 1, 1}, {0x1234, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    NvmTestDevice dev(0x1000, r.id);
    SCOPED_TRACE(r.id);
    EXPECT_EQ(r.zr1x, COMMON_NVM_IS_Zr1x());
    EXPECT_EQ(r.zr1, COMMON_NVM_IS_Zr1());
    EXPECT_EQ(r.zr1h, COMMON_NVM_IS_Zr1H());
    EXPECT_EQ(r.zr2, COMMON_NVM_IS_Zr2());
    EXPECT_EQ(r.zr3, COMMON_NVM_IS_Zr3());
    EXPECT_EQ(r.k8w67, COMMON_NVM_IS_Zr3_K8W67());
  }
  NvmTestDevice dev;
  EXPECT_EQ(0, COMMON_NVM_IS_Zr4());
  dev.Toe("NIC_TYPE", "6");
  const struct {
    const char* chip;
    int vk7, jw, klp;
  } subs[] = {{"16", 1, 0, 0}, {"32", 0, 1, 0}, {"64", 0, 0, 1}, {"8", 0, 0, 0}};
  for (const auto& s : subs) {
    dev.Toe("CHIP_TYPE", s.chip);
    EXPECT_EQ(1, COMMON_NVM_IS_Zr4());
    EXPECT_EQ(s.vk7, COMMON_NVM_IS_Zr4_Vk7()) << s.chip;
    EXPECT_EQ(s.jw, COMMON_NVM_IS_Zr4_JW()) << s.chip;
    EXPECT_EQ(s.klp, COMMON_NVM_IS_Zr4_KLP()) << s.chip;
  }
  EXPECT_EQ(1, common_nvm_is_oem_npar_device(0x1E6B, 0x1E6D, 0x1798));
  EXPECT_EQ(1, common_nvm_is_oem_npar_device(0x1E6B, 0x1E6D, 0x339D));
  EXPECT_EQ(0, common_nvm_is_oem_npar_device(0x1E6B, 0x1E6D, 0x1799));
  EXPECT_EQ(0, common_nvm_is_oem_npar_device(0x1E6B, 0x1E6E, 0x1798));
  EXPECT_EQ(0, common_nvm_is_oem_npar_device(0x1E6C, 0x1E6D, 0x1798));
}

TEST(NvmAccess, DeviceNumbers) {
  {
    NvmTestDevice dev(0x1000, 0x164E);  // Zr1x: path 0 whatever the function
    dev.Toe("FUNC_NUM", "5");
    EXPECT_EQ(5, COMMON_NVM_FUNC_NUM());
    EXPECT_EQ(0, DG_PATH_NUM());
  }
  NvmTestDevice dev;
  EXPECT_EQ(0, COMMON_NVM_FUNC_NUM());
  EXPECT_EQ(0L, common_nvm_nvm_size());
  dev.Toe("FUNC_NUM", "5");
  dev.Toe("PCI_DEV_NUM", "2");
  dev.Toe("PORT_CNT", "4");
  dev.Toe("NVM_SIZE", "4194304");
  EXPECT_EQ(1, DG_PATH_NUM());
  EXPECT_EQ(2, COMMON_NVM_PCI_DEV_NUM());
  EXPECT_EQ(1u, COMMON_NVM_NUM_PORTS());  // not a Zr4 adapter
  EXPECT_EQ(4194304L, common_nvm_nvm_size());
  dev.Toe("NIC_TYPE", "6");
  EXPECT_EQ(4u, COMMON_NVM_NUM_PORTS());
  dev.Toe("PORT_CNT", "2");
  dev.regs[0xA720] = 0x3;  // bit 0: the answer is bit 1, four-port
  EXPECT_EQ(4, dg_number_of_morvik_functions());
  dev.regs[0xA720] = 0x1;
  EXPECT_EQ(2, dg_number_of_morvik_functions());
  dev.regsFail = true;
  EXPECT_EQ(2, dg_number_of_morvik_functions());
}

TEST(NvmAccess, WordAndBlockCallbacks) {
  NvmTestDevice dev;
  dev.SetWord(0x100, 0x11223344);
  dev.SetWord(0x104, 0x55667788);
  const struct {
    uint32_t bytes;
    char kind;
  } rows[] = {{4, 'r'}, {8, 'R'}, {0, 'R'}, {12, 'R'}};
  for (const auto& r : rows) {
    dev.log.clear();
    uint32_t buf[3] = {0, 0, 0};
    EXPECT_EQ(0, common_nvm_read_nvram(0x100, buf, r.bytes, true));
    ASSERT_EQ(1u, dev.log.size());
    EXPECT_EQ(r.kind, dev.log[0].kind) << r.bytes;
    EXPECT_EQ(r.bytes >= 4 ? 0x11223344u : 0u, buf[0]) << r.bytes;
    EXPECT_EQ(r.bytes >= 8 ? 0x55667788u : 0u, buf[1]) << r.bytes;
  }
  // Without the swap flag the buffer is a byte copy.
  uint32_t raw = 0;
  EXPECT_EQ(0, common_nvm_read_nvram(0x100, &raw, 4, false));
  EXPECT_EQ(0, memcmp(&raw, &dev.nvram[0x100], 4));
  dev.failFrom = 0x104;
  dev.failTo = 0x108;
  uint32_t buf[2];
  EXPECT_EQ(-1, common_nvm_read_nvram(0x100, buf, 8, true));
  EXPECT_EQ(-1, common_nvm_read_nvram(0x104, buf, 4, true));
  EXPECT_EQ(0, common_nvm_read_nvram(0x100, buf, 4, true));
}

TEST(NvmAccess, WritesKeepTheWordOrderAndTheCallersBuffer) {
  // A write with the swap flag stores the word values most significant byte
  // first on every chip, the Zr3 chips (0x168E, 0x16A1) too, and a read with
  // the flag gives them back.
  const struct {
    uint32_t chip;
    uint8_t first;  // NVRAM byte at the written word's offset
  } rows[] = {{0x1651, 0x11}, {0x168E, 0x11}, {0x16A1, 0x11}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.chip);
    NvmTestDevice dev(0x1000, r.chip);
    uint32_t one = 0x11223344;
    EXPECT_EQ(0, common_nvm_write_nvram(0x40, &one, 4, true));
    EXPECT_EQ(0x11223344u, one);
    EXPECT_EQ(r.first, dev.nvram[0x40]);
    uint32_t block[3] = {0x11223344, 0xA1B2C3D4, 0x01020304};
    EXPECT_EQ(0, common_nvm_write_nvram(0x80, block, 12, true));
    EXPECT_EQ(r.first, dev.nvram[0x80]);
    ASSERT_EQ(2u, dev.Writes().size());
    EXPECT_EQ('w', dev.Writes()[0].kind);
    EXPECT_EQ('W', dev.Writes()[1].kind);
    EXPECT_EQ(12u, dev.Writes()[1].bytes);
    // What the block callback did to the caller's words (reversed them in
    // place, the record's rule) remains on every chip.
    EXPECT_EQ(0x44332211u, block[0]);
    uint32_t back[3] = {0, 0, 0};
    EXPECT_EQ(0, common_nvm_read_nvram(0x80, back, 12, true));
    EXPECT_EQ(0x11223344u, back[0]);
    EXPECT_EQ(0xA1B2C3D4u, back[1]);
    // A failed word write: -1, the buffer as the caller gave it.
    dev.failFrom = 0x40;
    dev.failTo = 0x44;
    uint32_t again = 0xCAFEF00D;
    EXPECT_EQ(-1, common_nvm_write_nvram(0x40, &again, 4, true));
    EXPECT_EQ(0xCAFEF00Du, again);
  }
  NvmTestDevice dev(0x1000, 0x1651);
  uint32_t words[2] = {0x0A0B0C0D, 0x01020304};
  EXPECT_EQ(0, common_nvm_write_nvram(0x10, words, 8, true));
  uint32_t back[2] = {0, 0};
  EXPECT_EQ(0, common_nvm_read_nvram(0x10, back, 8, true));
  EXPECT_EQ(0x0A0B0C0Du, back[0]);
  EXPECT_EQ(0x01020304u, back[1]);
}

TEST(NvmAccess, DumpAndImageReads) {
  NvmTestDevice dev;
  dev.SetWord(0x200, 0x11223344);
  dev.SetWord(0x204, 0x55667788);
  uint8_t buf[8] = {};
  uint32_t got = 99;
  // With swap each word lies byte-reversed against its value: the NVRAM's
  // own bytes.
  EXPECT_EQ(0, common_nvm_dump_nvm_into_buf(buf, true, 8, 0x200, &got));
  EXPECT_EQ(8u, got);
  EXPECT_EQ(0, memcmp(buf, &dev.nvram[0x200], 8));
  EXPECT_EQ(0, common_nvm_dump_nvm_into_buf(buf, false, 8, 0x200, &got));
  uint32_t w;
  memcpy(&w, buf, 4);
  EXPECT_EQ(0x11223344u, w);
  dev.failFrom = 0x200;
  dev.failTo = 0x204;
  EXPECT_NE(0, common_nvm_dump_nvm_into_buf(buf, true, 8, 0x200, &got));
  EXPECT_EQ(0u, got);
  dev.failTo = 0;

  uint32_t out[2] = {7, 7};
  EXPECT_EQ(0, common_nvm_read_NVM_or_image(0, 0x200, 4, out, 4));
  EXPECT_EQ(0x55667788u, out[0]);
  const uint32_t image[4] = {1, 2, 3, 4};
  EXPECT_EQ(0, common_nvm_read_NVM_or_image(1, reinterpret_cast<uintptr_t>(image), 8, out, 8));
  EXPECT_EQ(3u, out[0]);
  EXPECT_EQ(4u, out[1]);
  out[0] = out[1] = 7;
  EXPECT_EQ(-1, common_nvm_read_NVM_or_image(2, reinterpret_cast<uintptr_t>(image), 0, out, 8));
  EXPECT_EQ(7u, out[0]);
}

TEST(NvmAccess, OptionRecordsNeedTheCallbacks) {
  NvmTestDevice dev;
  _FWUPG_CFG_DATA item = {};
  EXPECT_EQ(-1, common_nvm_read_nvm_cfg_klp(&item, 1));
  EXPECT_EQ(-1, common_nvm_write_nvm_cfg_klp(&item, 1));
  static int calls = 0;
  dev.record().m_td_read_nvm_cfg = [](u32_t, FWUPG_CFG_DATA_T* items, U32 n) -> toe_status_t {
    ++calls;
    items[0].param_value = 42;
    return n == 1 ? 0 : 9;
  };
  EXPECT_EQ(0, common_nvm_read_nvm_cfg_klp(&item, 1));
  EXPECT_EQ(42u, item.param_value);
  EXPECT_EQ(-1, common_nvm_read_nvm_cfg_klp(&item, 2));
  EXPECT_EQ(-1, common_nvm_read_nvm_cfg_klp(nullptr, 1));
  EXPECT_EQ(2, calls);
}

// Four-port mode: never on a Zr1x chip; else bit 1 of register 0xA720 when
// its bit 0 is set, otherwise bit 0 of register 0xA750; a failed read
// stores nothing.
TEST(NvmAccess, FourPortModeFromTheStrapRegisters) {
  const struct {
    uint32_t chip, a720, a750;
    int four;
  } cases[] = {{0x168E, 0x3, 0x0, 1}, {0x168E, 0x1, 0x1, 0}, {0x168E, 0x0, 0x1, 1},
               {0x168E, 0x2, 0x0, 0}, {0x164E, 0x3, 0x1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    NvmTestDevice dev(0x1000, c.chip);
    dev.regs[0xA720] = c.a720;
    dev.regs[0xA750] = c.a750;
    int four = 7;
    EXPECT_EQ(0, common_nvm_is_4port(&four));
    EXPECT_EQ(c.four, four);
  }
  NvmTestDevice dev;
  dev.regsFail = true;
  int four = 7;
  EXPECT_EQ(-1, common_nvm_is_4port(&four));
  EXPECT_EQ(7, four);
}

// Word order to big-endian in place, and the flash addresses unchanged.
TEST(NvmAccess, SwapsAndAddressTranslations) {
  uint32_t words[3] = {0x11223344, 0x55667788, 0x99AABBCC};
  dg_os_swap_bytes(words, 7);  // one whole word
  EXPECT_EQ(std::vector<uint8_t>({0x11, 0x22, 0x33, 0x44}), std::vector<uint8_t>(reinterpret_cast<uint8_t*>(words),
                                                                                 reinterpret_cast<uint8_t*>(words) + 4));
  EXPECT_EQ(0x55667788u, words[1]);
  EXPECT_EQ(2u, common_nvm_os_swap_bytes(words + 1, 8));
  EXPECT_EQ(0x88, reinterpret_cast<uint8_t*>(words)[7]);
  EXPECT_EQ(0x99, reinterpret_cast<uint8_t*>(words)[8]);
  EXPECT_EQ(0x12345u, common_nvm_xlate_flash_phy_addr(0x12345));
  EXPECT_EQ(0xABCDEu, common_nvm_xlate_flash_virt_addr(0xABCDE));
}

std::string gNvmAccessLog;
void NvmAccessLogSink(const char* text) { gNvmAccessLog += text; }

// The console routines: text and the cursor escapes to standard output, a
// buffer's bytes to the debug log.
TEST(NvmAccess, ConsoleRoutines) {
  testing::internal::CaptureStdout();
  os_if_print("ab", 7);
  sc_print("cd", 0);
  os_if_save_cursor();
  sc_save_cursor();
  os_if_restore_cursor();
  sc_restore_cursor();
  EXPECT_EQ("abcd\033[s\033[s\033[u\033[u", testing::internal::GetCapturedStdout());
  gNvmAccessLog.clear();
  SetPrintfWrapperSink(NvmAccessLogSink);
  const uint8_t bytes[] = {0x0A, 0xF3, 0x00};
  print_buffer(bytes, 3);
  SetPrintfWrapperSink(nullptr);
  EXPECT_EQ("\n a  f3  0 \n", gNvmAccessLog);
}

}  // namespace
