// dir and crc on the demo host's Zr4: the listing of the images, the table
// of every image's check word, one image checked and rewritten, and the
// configuration images' mask. The
// check words are zlib's CRC-32 over each word's bytes most significant
// first, stored with their bytes reversed; the texts are written out here.
#include "NvmCrcCmd.h"
#include "NvmDirCmd.h"

#include "FwUpgZv2.h"
#include "DebugDump.h"
#include "Zr4OptionDevice.h"
#include "Zr4TestImages.h"
#include "Zr4TestDir.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

namespace {

using vtdm_test::Zr4OptionDevice;

// An image of `words` data words (stored least significant byte first)
// and its check word, which `bad` spoils.
uint32_t PutCrcTestImage(vtdm_test::NvmTestDevice* d, uint32_t at, const std::vector<uint32_t>& words, bool bad) {
  // A separate copy for the checksum, since the NVRAM bytes must stay least significant first
  // while the CRC runs over each word's bytes in the opposite order.
  std::vector<uint8_t> msb;
  for (uint32_t i = 0; i < words.size(); ++i)
    for (int k = 0; k < 4; ++k) d->nvram[at + 4 * i + k] = static_cast<uint8_t>(words[i] >> (8 * k));
  msb.assign(d->nvram.begin() + at, d->nvram.begin() + at + 4 * words.size());
  for (size_t w = 0; w < msb.size(); w += 4) std::swap(msb[w], msb[w + 3]), std::swap(msb[w + 1], msb[w + 2]);
  // Bytes are swapped before storing, so the word lies in NVRAM in the order the command compares.
  // This right value is returned even when `bad` is set, so callers can work out both the stored
  // and the computed column.
  uint32_t check = __builtin_bswap32(static_cast<uint32_t>(crc32(0, msb.data(), static_cast<uInt>(msb.size()))));
  // XOR with a nonzero constant can't give the same word back, so a spoiled image mismatches
  // whatever its data is. Applying the same XOR to the returned value gives the spoiled word.
  const uint32_t stored = bad ? check ^ 0x5A5A5A5A : check;
  // The check word directly follows the data and counts in the directory's length: three data
  // words make 16 bytes, one makes 8.
  const uint32_t end = at + 4 * static_cast<uint32_t>(words.size());
  for (int k = 0; k < 4; ++k) d->nvram[end + k] = static_cast<uint8_t>(stored >> (8 * k));
  return check;
}

// Reads from the highest byte down, undoing the least-significant-first store: bytes 78 56 34 12
// give 0x12345678.
uint32_t StoredCrcWord(const vtdm_test::NvmTestDevice& d, uint32_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | d.nvram[at + k];
  return v;
}

std::string Line(const char* format, ...) {
  // Longer text would be cut off by vsnprintf; a table row takes well under 256 characters.
  char buf[256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

// Global because the handler is a plain function without a context argument. CrcDemo empties it,
// so codes from an earlier test don't leak in.
std::vector<uint32_t> g_crc_errors;
void CrcErrorHandler(U32 code) { g_crc_errors.push_back(code); }

// The demo Zr4 with four images: its directory, a good NVM_CFG1, a VPD and
// a CRASH_DUMP whose words the caller may spoil.
struct CrcDemo {
  // `badDump` defaults to true, so even tests that expect a pass carry a spoiled CRASH_DUMP, which
  // must not change the status.
  explicit CrcDemo(bool badVpd, bool badDump = true) {
    g_crc_errors.clear();
    set_nvram_access_support(1);
    d.device().record().m_error_handler = CrcErrorHandler;
    // Offsets and lengths here must agree with the images put below. The directory's own length is
    // 12 + 20 for each entry + 4 for its check word: 96 for four entries.
    vtdm_test::PutZr4TestDir(&d.device(), 0x2000, 1,
                             {{12, 0x2000, 96}, {10, 0x4000, 16}, {7, 0x4100, 8}, {27, 0x4200, 8}});
    cfg = PutCrcTestImage(&d.device(), 0x4000, {0x11, 0x22334455, 0x66}, false);
    vpd = PutCrcTestImage(&d.device(), 0x4100, {0x82}, badVpd);
    dump = PutCrcTestImage(&d.device(), 0x4200, {0xDEAD}, badDump);
  }
  // The driver is asked again by the tests that follow.
  ~CrcDemo() { set_nvram_access_support(-1); }
  // The first word is the command's own name. Each object holds one reference during the call and
  // is released afterwards; the interpreter's result stays for the caller to inspect.
  int Run(std::vector<const char*> words, FwUpgTclCmd cmd = tcl_al_nvm_crc_cmd) {
    std::vector<Tcl_Obj*> objv;
    for (const char* w : words) objv.push_back(Tcl_NewStringObj(w, -1)), Tcl_IncrRefCount(objv.back());
    const int rc = cmd(nullptr, d.interp(), static_cast<int>(objv.size()), objv.data());
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return rc;
  }
  std::string Table(const std::vector<std::string>& rows) {
    std::string t = "       Image        start       Length         Content      Computed      Result\n" +
                    std::string(82, '-') + "\n";
    for (const std::string& r : rows) t += r;
    return t;
  }
  std::string Row(const char* name, uint32_t start, uint32_t len, uint32_t stored, uint32_t computed,
                  const char* result) {
    // The stored word prints in upper-case hex and the computed one in lower case, so equal words
    // can still look different: 0x000000AB and 0x000000ab.
    return Line("%11s    0x%08X   0x%08X     0x%08X     0x%08x      %s\n", name, start, len, stored, computed, result);
  }
  Zr4OptionDevice d;
  uint32_t cfg = 0, vpd = 0, dump = 0;
};

TEST(NvmCrcCmdZr4, TableOfEveryImage) {
  for (bool badVpd : {false, true}) {
    CrcDemo c(badVpd);
    // The last word of the 96-byte directory. It is expected in both columns, so this row shows
    // that the directory passes, not how its CRC is calculated.
    const uint32_t dirWord = StoredCrcWord(c.d.device(), 0x2000 + 92);
    const uint32_t vpdStored = StoredCrcWord(c.d.device(), 0x4104);
    // CRASH_DUMP shows N/A although its two words differ, and the overall result then depends on
    // the VPD alone.
    const std::string table =
        c.Table({c.Row("DIR1", 0x2000, 96, dirWord, dirWord, "OK"), c.Row("NVM_CFG1", 0x4000, 16, c.cfg, c.cfg, "OK"),
                 c.Row("VPD", 0x4100, 8, vpdStored, c.vpd, badVpd ? "Mismatch" : "OK"),
                 c.Row("CRASH_DUMP", 0x4200, 8, c.dump ^ 0x5A5A5A5A, c.dump, "N/A")});
    SCOPED_TRACE(badVpd);
    EXPECT_EQ(badVpd ? 21 : 0, c.Run({"crc"}));
    EXPECT_EQ(table + (badVpd ? "\nCRC mismatch found!!!.\n" : "\nCRC check passed successfully.\n"), c.d.Printed());
    // A mismatch reaches the error handler once, with the same code the command returns; a pass
    // doesn't call it.
    EXPECT_EQ(badVpd ? std::vector<uint32_t>{21} : std::vector<uint32_t>{}, g_crc_errors);
    // -no_print: the same status, nothing printed.
    g_crc_errors.clear();
    EXPECT_EQ(badVpd ? 21 : 0, c.Run({"crc", "-NO_PRINT"}));
    // Printed() yields only the text since its previous call, so the table read above doesn't show
    // up here.
    EXPECT_EQ("", c.d.Printed());
    EXPECT_STREQ("", Tcl_GetStringResult(c.d.interp()));
  }
}

TEST(NvmCrcCmdZr4, OneImageAndItsFix) {
  CrcDemo c(true);
  const uint32_t spoiled = c.vpd ^ 0x5A5A5A5A;
  EXPECT_EQ(0, c.Run({"crc", "NVM_CFG1"}));
  EXPECT_EQ(Line("OK 0x%x\n", c.cfg) + "\nCRC check passed successfully.\n", c.d.Printed());
  // A wrong check word is reported as a mismatch, not as a pass.
  EXPECT_EQ(21, c.Run({"crc", "VPD"}));
  // The stored word comes first, then the computed one; the "Fixed" line below has them the other
  // way round.
  EXPECT_EQ(Line("Mismatch 0x%x 0x%x\n", spoiled, c.vpd) + "\nCRC mismatch found!!!.\n", c.d.Printed());
  EXPECT_EQ(std::vector<uint32_t>{21}, g_crc_errors);
  // Checking without -fix leaves the NVRAM word alone.
  EXPECT_EQ(spoiled, StoredCrcWord(c.d.device(), 0x4104));
  // -fix rewrites the word.
  EXPECT_EQ(0, c.Run({"crc", "-fix", "VPD"}));
  EXPECT_EQ(Line("Fixed 0x%x instead of 0x%x\n", c.vpd, spoiled) + "\nCRC check passed successfully.\n",
            c.d.Printed());
  EXPECT_EQ(c.vpd, StoredCrcWord(c.d.device(), 0x4104));
  EXPECT_EQ(0, c.Run({"crc", "VPD"}));
  EXPECT_EQ(Line("OK 0x%x\n", c.vpd) + "\nCRC check passed successfully.\n", c.d.Printed());
}

TEST(NvmCrcCmdZr4, WrongWords) {
  CrcDemo c(false);
  // The option's case matters here, unlike -NO_PRINT above, which is accepted in upper case.
  EXPECT_EQ(2, c.Run({"crc", "-Fix", "VPD"}));
  EXPECT_EQ("param can only be '-fix'\n", c.d.Printed());
  EXPECT_EQ(30, c.Run({"crc", "NOSUCH"}));
  EXPECT_EQ("couldn't find image named NOSUCH\n", c.d.Printed());
  EXPECT_EQ(-1, c.Run({"crc", "-fix", "VPD", "more"}));
  EXPECT_EQ("", c.d.Printed());
}

TEST(NvmDirCmdZr4, PendingBundleMarks) {
  CrcDemo c(false);
  // Bundle 0 runs; the directory's sequence 3 names bundle 1 for the next
  // start.
  c.d.device().Toe("RUNNING_MFW_VER", "134545408");
  c.d.device().Toe("ACTIVE_BUNDLE", "0");
  // Replaces the constructor's directory. Five entries need 12 + 5 * 20 + 4 = 116 bytes, listed as
  // 0x00074.
  vtdm_test::PutZr4TestDir(&c.d.device(), 0x2000, 3,
                           {{12, 0x2000, 116}, {1, 0x4000, 20}, {3, 0x4100, 20}, {2, 0x4200, 20}, {4, 0x4300, 20}});
  const char* texts[] = {"TIM 8.59.2.0", "MIM 8.59.2.0", "TIM 8.60.1.0", "MIM 8.60.1.0"};
  // Texts follow the order of the entries, not of their types: i = 2 goes to 0x4200, which is the
  // type 2 entry, listed as TIM2.
  for (uint32_t i = 0; i < 4; ++i) {
    const std::vector<uint8_t> v = vtdm_test::VersionText(texts[i]);
    std::copy(v.begin(), v.end(), c.d.device().nvram.begin() + 0x4000 + 0x100 * i);
  }
  EXPECT_EQ(0, c.Run({"dir"}, tcl_al_nvm_dir_cmd));
  const std::string dashes(78, '-');
  EXPECT_EQ(dashes + "\n" +
                "       Image   SRAM Addr  SRAM Run Addr  NVM Offset  Byte Cnt   Version\n" + dashes + "\n" +
                "       DIR1*  0x00000000    0x00000000   0x00002000  0x00074      N/A\n"
                "       TIM1*  0x00000000    0x00000000   0x00004000  0x00014   TIM 8.59.2.0\n"
                "       MIM1*  0x00000000    0x00000000   0x00004100  0x00014   MIM 8.59.2.0\n"
                "       TIM2!  0x00000000    0x00000000   0x00004200  0x00014   TIM 8.60.1.0\n"
                "       MIM2!  0x00000000    0x00000000   0x00004300  0x00014   MIM 8.60.1.0\n"
                "--------------\n* Running Image\n! Pending till reboot\n",
            c.d.Printed());
}

TEST(NvmCrcCmdZr4, DriverWithoutNvramAccess) {
  CrcDemo c(true);
  // Must follow the constructor, which turns access on.
  set_nvram_access_support(0);
  // A leftover result, so that the empty string expected below proves it was cleared.
  Tcl_SetResult(c.d.interp(), const_cast<char*>("old"), TCL_STATIC);
  EXPECT_EQ(1, c.Run({"crc"}));
  EXPECT_EQ(1, c.Run({"dir"}, tcl_al_nvm_dir_cmd));
  EXPECT_EQ("", c.d.Printed());
  EXPECT_STREQ("", Tcl_GetStringResult(c.d.interp()));
  // One code from each of the two commands; the list is compared before perform_crc_check runs.
  EXPECT_EQ((std::vector<uint32_t>{147, 147}), g_crc_errors);
  uint32_t mask = 0;
  EXPECT_EQ(1, perform_crc_check(c.d.interp(), &mask));
}

TEST(NvmCrcCmdZr4, ConfigurationMask) {
  CrcDemo c(true);
  // Starts with bits set, so the exact value below shows that the mask is overwritten and not
  // added to.
  uint32_t mask = 0xFFFF;
  EXPECT_EQ(2, perform_crc_check(c.d.interp(), nullptr));
  // Corruption is reported through the mask only; the status stays 0 even with bits set.
  EXPECT_EQ(0, perform_crc_check(c.d.interp(), &mask));
  EXPECT_EQ(4u, mask);  // VPD only; the spoiled CRASH_DUMP is not checked
  PutCrcTestImage(&c.d.device(), 0x4000, {0x11, 0x22334455, 0x66}, true);
  EXPECT_EQ(0, perform_crc_check(c.d.interp(), &mask));
  // NVM_CFG1 is bit 0 and the VPD bit 2: 1 + 4 = 5.
  EXPECT_EQ(5u, mask);
}

TEST(NvmDirCmdZr4, ListsTheImages) {
  CrcDemo c(true);
  c.d.device().Toe("RUNNING_MFW_VER", "0");
  c.d.device().Toe("ACTIVE_BUNDLE", "0");
  // The spoiled VPD and CRASH_DUMP don't matter to the listing, which still returns 0.
  EXPECT_EQ(0, c.Run({"dir"}, tcl_al_nvm_dir_cmd));
  const std::string dashes(78, '-');
  // With no bundle pending, the "!" line of the legend is left out.
  EXPECT_EQ(dashes + "\n" +
                "       Image   SRAM Addr  SRAM Run Addr  NVM Offset  Byte Cnt   Version\n" + dashes + "\n" +
                "       DIR1*  0x00000000    0x00000000   0x00002000  0x00060      N/A\n"
                "   NVM_CFG1   0x00000000    0x00000000   0x00004000  0x00010      N/A\n"
                "        VPD   0x00000000    0x00000000   0x00004100  0x00008      N/A\n"
                " CRASH_DUMP   0x00000000    0x00000000   0x00004200  0x00008      N/A\n"
                "--------------\n* Running Image\n",
            c.d.Printed());
}

}  // namespace
