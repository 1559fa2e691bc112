// dir and crc on a hand-laid NVRAM: the listing, the entry queries and
// deletions, the check of each kind of region and the repair of one, as
// tables; check words worked out with zlib over the NVRAM's bytes.
#include "Zv2CmdRun.h"
#include "Zv2NvmCmds.h"
#include "TestRoot.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::CmdOutcome;
using vtdm_test::PrintedText;
using vtdm_test::RunCmd;
using vtdm_test::Zv2TestDevice;

namespace {

void PutBytes(Zv2TestDevice* d, uint32_t at, const char* text) { memcpy(&d->nvram[at], text, strlen(text)); }

// A text as an image file holds it, put into the NVRAM as programming puts
// it: each host-order word stored most significant byte first.
void PutFileText(Zv2TestDevice* d, uint32_t at, const char* text) {
  char buf[16] = {};
  memcpy(buf, text, strlen(text));
  for (uint32_t i = 0; i < 16; i += 4) {
    uint32_t w;
    memcpy(&w, buf + i, 4);
    d->SetWord(at + i, w);
  }
}

// The first bootcode at 0x600 (0x80 bytes, "BC 5.2.3"); an NCSI library
// (0x40 bytes at 0x700, "NCSI 1.0.7", loaded at 0x08000010); an iSCSI boot
// image (0x100 bytes at 0x800, version text at 0x820, dual-stack word at
// 0x80C); the iSCSI boot block (0x400 bytes at 0x900, version 2.1) and the
// second one (at 0xD00, version 1.0, execution environment 12, which has no
// name); an L2_RXP entry with NVRAM offset 0. Every check word intact, a
// VPD block present.
void LayOut(Zv2TestDevice* d) {
  d->SetWord(0, 0x669955AA);
  d->SetWord(4, 0x08000000);
  d->SetWord(8, 0x20);
  d->SetWord(12, 0x600);
  d->PutCheck(0, 0x10);
  PutBytes(d, 0x610, "BC 5.2.3");
  d->PutCheck(0x600, 0x67C);
  d->Entry(0, 0x08000010, 0x40000000 | 0x07000000 | 0x40, 0x700);
  PutBytes(d, 0x710, "NCSI 1.0.7");
  d->PutCheck(0x700, 0x73C);
  d->Entry(1, 0, 0xD0000000 | 0x01000000 | 0x100, 0x800);
  d->SetWord(0x804, 0x20);
  d->SetWord(0x80C, 0x0000C0B0);
  PutFileText(d, 0x820, "v7.10.2");
  d->PutCheck(0x800, 0x8FC);
  d->Entry(2, 0, 0xC0000000 | 0x01000000 | 0x400, 0x900);
  d->SetWord(0x900, 0x02010000);
  d->PutCheck(0x900, 0xCFC);
  d->Entry(3, 0, 0xE0000000 | 0x0C000000 | 0x400, 0xD00);
  d->SetWord(0xD00, 0x01000000);
  d->PutCheck(0xD00, 0x10FC);
  d->Entry(4, 0, 0x20000000 | 0x05000000 | 0x100, 0);
  d->PutCheck(0x14, 0xFC);
  d->PutCheck(0x100, 0x1FC);
  d->PutCheck(0x200, 0x2FC);
  d->SetWord(0x300, 0x82270000);
}

// The check word of [from, at) as the engine shows it: zlib's CRC-32 stored
// least significant byte first, read as a word, in signed form.
std::string Check(const Zv2TestDevice& d, uint32_t from, uint32_t at) {
  const uint32_t c = static_cast<uint32_t>(crc32(0, &d.nvram[from], at - from));
  return std::to_string(static_cast<int32_t>(__builtin_bswap32(c)));
}

TEST(Zv2DirCmd, ListsTheHandLaidDirectory) {
  Zv2TestDevice d;
  LayOut(&d);
  PrintedText printed;
  const CmdOutcome out = RunCmd(zv2::toe_nvm_dir_cmd, d.record().m_tcl_interp, {"dir"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("", out.result);
  EXPECT_EQ("     Image   SRAM Addr  NVM Offset    Byte Cnt     CPU             Version\n" + std::string(95, '-') +
                "\n"
                "       BC1  0x08000000  0x00000600  0x00000080     MCP            BC 5.2.3\n"
                "   ISCSI_B  0x00000000  0x00000800  0x00000100    HOST   ipv4/ipv6 v7.10.2\n"
                "   ISB_CFG  0x00000000  0x00000900  0x00000400    HOST                v2.1\n"
                "  ISB_CFG2  0x00000000  0x00000D00  0x00000400       ?                v1.0\n"
                "      NCSI  0x08000010  0x00000700  0x00000040     MCP          NCSI 1.0.7\n",
            printed.Take());
  EXPECT_TRUE(d.Writes().empty());
  // The other address words and a library version not above 1.0.6.
  d.SetWord(0x80C, 0x000086DD);
  PutBytes(&d, 0x710, "NCSI 1.0.6");
  RunCmd(zv2::toe_nvm_dir_cmd, d.record().m_tcl_interp, {"dir"});
  std::string text = printed.Take();
  EXPECT_NE(std::string::npos, text.find("   ISCSI_B  0x00000000  0x00000800  0x00000100    HOST        ipv6 v7.10.2\n"));
  EXPECT_NE(std::string::npos, text.find("  NCSI_CMN  0x08000010  0x00000700  0x00000040     MCP          NCSI 1.0.6\n"));
  d.SetWord(0x80C, 0);
  RunCmd(zv2::toe_nvm_dir_cmd, d.record().m_tcl_interp, {"dir"});
  EXPECT_NE(std::string::npos, printed.Take().find("    HOST        ipv4 v7.10.2\n"));
}

TEST(Zv2DirCmd, EntryEdgeCases) {
  const vtdm_test::CmdCase cases[] = {
      {{"dir", "isb_cfg2"}, 0, "ISB_CFG2 0 3328 1024 ? v1.0", {}},
      {{"dir", "ISB_CFG2"}, 0, "ISB_CFG2 0 3328 1024 ? v1.0", {}},
      // The first row whose name holds the word.
      {{"dir", "bc"}, 0, "BC1 134217728 1536 128 MCP {BC 5.2.3}", {}},
      {{"dir", "isb"}, 0, "ISB_CFG 0 2304 1024 HOST v2.1", {}},
      {{"dir", "iscsi"}, 0, "ISCSI_B 0 2048 256 HOST v7.10.2", {}},
      {{"dir", "ncsi"}, 0, "NCSI_CMN 134217744 1792 64 MCP {NCSI 1.0.7}", {}},
      {{"dir", "xyz"}, 0, "Invalid image name: XYZ", {28}},
      {{"dir", "ump"}, 0, "Invalid image name: UMP", {28}},
      {{"dir", "rxp"}, 0, "Failed to get directory entry.", {30}},
      {{"dir", "-x", "ump"}, 1, "wrong # args: should be \"dir ?\?-delete? entry?\"", {2}},
      {{"dir", "-delete", "a", "b"}, 1, "wrong # args: should be \"dir ?\?-delete? entry?\"", {2}},
  };
  for (const vtdm_test::CmdCase& c : cases) {
    Zv2TestDevice d;
    LayOut(&d);
    vtdm_test::ExpectCase(d, zv2::toe_nvm_dir_cmd, c);
    EXPECT_TRUE(d.Writes().empty());
  }
}

TEST(Zv2DirCmd, DeletesAnEntryOrTheBootstrapRecord) {
  {
    Zv2TestDevice d;
    LayOut(&d);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_dir_cmd, d.record().m_tcl_interp, {"dir", "-delete", "bc1"});
    EXPECT_EQ(0, out.status);
    EXPECT_EQ("", out.result);
    for (uint32_t at : {0u, 4u, 8u, 12u}) EXPECT_EQ(0u, d.Word(at)) << at;
    EXPECT_TRUE(d.Intact(0, 0x10));
  }
  {
    Zv2TestDevice d;
    LayOut(&d);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_dir_cmd, d.record().m_tcl_interp, {"dir", "-delete", "isb_cfg"});
    EXPECT_EQ(0, out.status);
    for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(0u, d.Word(0x14 + 2 * 12 + k));
    // The entry after it stays.
    EXPECT_EQ(0xEC000400u, d.Word(0x18 + 3 * 12));
    EXPECT_TRUE(d.Intact(0x14, 0xFC));
  }
  {
    Zv2TestDevice d;
    LayOut(&d);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_dir_cmd, d.record().m_tcl_interp, {"dir", "-delete", "ump"});
    EXPECT_EQ(0, out.status);
    EXPECT_EQ("No entry to delete from NVM.", out.result);
    EXPECT_EQ(std::vector<uint32_t>{30}, Zv2TestDevice::codes());
    EXPECT_TRUE(d.Writes().empty());
  }
}

TEST(Zv2CrcCmd, EntryEdgeCases) {
  struct Case {
    std::vector<std::string> words;
    uint32_t breakAt;  // a check word broken first (0: none)
    int status;
    std::string result;
    std::vector<uint32_t> codes;
  };
  Zv2TestDevice ref;
  LayOut(&ref);
  const std::string bc1 = Check(ref, 0x600, 0x67C), dir = Check(ref, 0x14, 0xFC), boot = Check(ref, 0, 0x10);
  const std::string ncsi = Check(ref, 0x700, 0x73C), isb = Check(ref, 0x900, 0xCFC);
  const std::string all = Check(ref, 0, 0xFFFC) + " 0";
  const std::string usage = "wrong # args: should be \"crc ?\?-fix? entry?\"";
  const Case cases[] = {
      {{"crc", "bc1"}, 0, 0, "OK " + bc1, {}},
      {{"crc", "1"}, 0, 0, "OK " + bc1, {}},
      {{"crc", "b"}, 0, 0, "OK " + boot, {}},
      {{"crc", "isb"}, 0, 0, "OK " + isb, {}},
      {{"crc", "dir"}, 0xFC, 0, dir + " 0", {}},
      {{"crc", "-fix", "dir"}, 0xFC, 0, "Fixed " + dir, {}},
      {{"crc", "-fix", "ncsi"}, 0x73C, 0, "Fixed " + ncsi, {}},
      // The whole NVRAM is one region whose last word is its check word,
      // never fixed.
      {{"crc", "all"}, 0, 0, all, {}},
      {{"crc", "-fix", "all"}, 0, 0, all, {}},
      {{"crc", "xyz"}, 0, 1, "No such entry found.", {30, 21}},
      {{"crc", "ump"}, 0, 1, "Invalid NVM directory index.", {30, 30, 21}},
      {{"crc", "-no_print", "bc1"}, 0, 1, usage, {21}},
      {{"crc", "-fix", "a", "b"}, 0, 1, usage, {21}},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    LayOut(&d);
    if (c.breakAt != 0) d.SetWord(c.breakAt, 0);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_crc_cmd, d.record().m_tcl_interp, c.words);
    const std::string what = c.words[1] + (c.words.size() > 2 ? " " + c.words[2] : "");
    EXPECT_EQ(c.status, out.status) << what;
    EXPECT_EQ(c.result, out.result) << what;
    EXPECT_EQ(c.codes, Zv2TestDevice::codes()) << what;
    const bool fixed = c.result.rfind("Fixed", 0) == 0;
    EXPECT_EQ(fixed ? 1u : 0u, d.Writes().size()) << what;
    if (fixed) {
      EXPECT_TRUE(d.Intact(c.breakAt == 0xFC ? 0x14 : 0x700, c.breakAt)) << what;
    }
  }
}

TEST(Zv2CrcCmd, WalkPrintsUnlessAskedNotTo) {
  Zv2TestDevice d;
  LayOut(&d);
  PrintedText printed;
  CmdOutcome out = RunCmd(zv2::toe_nvm_crc_cmd, d.record().m_tcl_interp, {"crc"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("", out.result);
  const std::string table = printed.Take();
  for (const char* region : {"BOOTSTRAP", "DIRECTORY", "HW_INFO", "FEAT_INFO", "BC1", "NCSI_CMN", "ISB_CFG2"})
    EXPECT_NE(std::string::npos, table.find(region)) << region;
  // A damaged region makes no failure of the command.
  d.SetWord(0x73C, 0);
  out = RunCmd(zv2::toe_nvm_crc_cmd, d.record().m_tcl_interp, {"crc", "-NO_PRINT"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("", printed.Take());
  EXPECT_TRUE(d.Writes().empty());
}

// The VPD area as the engine's words hold it: each NVRAM word's value laid
// out in host order.
std::vector<uint8_t> EngineVpdArea(const Zv2TestDevice& d) {
  std::vector<uint8_t> a(256);
  for (uint32_t i = 0; i < 256; i += 4) {
    const uint32_t w = d.Word(0x300 + i);
    memcpy(&a[i], &w, 4);
  }
  return a;
}

TEST(Zv2CrcCmd, BlankVpdBlockGetsTheDefaults) {
  for (uint32_t blank : {0u, 0xFFFFFFFFu}) {
    Zv2TestDevice d;
    LayOut(&d);
    d.Fill(0x300, 0x100, static_cast<uint8_t>(blank));
    const CmdOutcome out = RunCmd(zv2::toe_nvm_crc_cmd, d.record().m_tcl_interp, {"crc", "bc1"});
    EXPECT_EQ(0, out.status);
    EXPECT_EQ("OK " + Check(d, 0x600, 0x67C) + "Default VPD info programmed to NVM", out.result);
    // The identifier string with its NUL (39 bytes), the read-only part of
    // 121 - 39 bytes: PN, EC, SN and MN with their default texts, then RV
    // filling the rest with the checksum byte first; the end tag at 127.
    const std::vector<uint8_t> a = EngineVpdArea(d);
    const std::string id = "Tessaly Solvane II Ethernet Controller";
    EXPECT_EQ(0x82, a[0]);
    EXPECT_EQ(39, a[1]);
    EXPECT_EQ(0, a[2]);
    EXPECT_EQ(id, std::string(reinterpret_cast<const char*>(&a[3])));
    EXPECT_EQ(0x90, a[42]);
    EXPECT_EQ(82, a[43]);
    const std::string fields(reinterpret_cast<const char*>(&a[45]), 44);
    EXPECT_EQ(std::string("PN\x0aTQM9K373A0") + "EC\x08" "220197-2" + "SN\x0a" "0123456789" + "MN\x04" "1e6b", fields);
    EXPECT_EQ('R', a[89]);
    EXPECT_EQ('V', a[90]);
    EXPECT_EQ(35, a[91]);
    unsigned sum = 0;
    for (int i = 0; i <= 92; ++i) sum += a[i];
    EXPECT_EQ(0u, sum % 256);
    for (int i = 93; i < 127; ++i) EXPECT_EQ(0, a[i]) << i;
    EXPECT_EQ(0x78, a[127]);
  }
  // A block that is there is left alone.
  Zv2TestDevice d;
  LayOut(&d);
  const CmdOutcome out = RunCmd(zv2::toe_nvm_crc_cmd, d.record().m_tcl_interp, {"crc", "xyz"});
  EXPECT_EQ("No such entry found.", out.result);
  EXPECT_EQ(0x82270000u, d.Word(0x300));
}

TEST(Zv2NvmHelp, TextVerbatim) {
  std::string golden = vtdm_test::ReadText(std::string(VTDM_ZV2_GOLDEN_DIR) + "/nvm_help.txt");
  std::vector<char> buf(8192, '#');
  unsigned len = 0;
  ASSERT_EQ(0, zv2::toe_nvm_what_cb(buf.data(), nullptr, 0, &len));
  EXPECT_EQ(golden, std::string(buf.data()));
  EXPECT_EQ(golden.size(), len);
  EXPECT_EQ(-1, zv2::toe_nvm_what_cb(buf.data(), nullptr, 1, &len));
}

}  // namespace
