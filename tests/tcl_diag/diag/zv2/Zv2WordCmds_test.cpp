// read, show, write and fill on an in-memory NVRAM, and the byte dump that
// show prints: their edge cases as tables, values worked out by hand.
#include "Zv2CmdRun.h"
#include "Zv2Display.h"
#include "Zv2NvmCmds.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vtdm_test::CmdOutcome;
using vtdm_test::PrintedText;
using vtdm_test::RunCmd;
using vtdm_test::Zv2TestDevice;

namespace {

// The words the edge cases start from.
void WordsAt100(Zv2TestDevice* d) {
  d->SetWord(0x100, 0x11223344);
  d->SetWord(0x104, 0x55667788);
}

TEST(Zv2WordCmds, ReadEdgeCases) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* result;
  } cases[] = {
      // Bytes 1 to 3 of the word at 0x100, byte 1 being bits 23..16.
      {{"read", "0x101", "3"}, 0, "257: 34 51 68"},
      {{"read", "0x100", "0"}, 0, "256:"},
      {{"read", "0x103", "2"}, 0, "259: 68 85"},
      {{"read", "0x102"}, 0, "287454020"},
      {{"read", "0x104"}, 0, "1432778632"},
      {{"read"}, 1, "wrong # args: should be \"read addr ?nbytes?\""},
      {{"read", "1", "2", "3"}, 1, "wrong # args: should be \"read addr ?nbytes?\""},
      {{"read", "abc"}, 1, "expected integer but got \"abc\""},
      {{"read", "0x100", "x"}, 1, "expected integer but got \"x\""},
      // The NVRAM ends at 0x10000.
      {{"read", "0x10000"}, 1, "Bad device or address"},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    WordsAt100(&d);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_read_cmd, d.record().m_tcl_interp, c.words);
    EXPECT_EQ(c.status, out.status) << c.words.size() << " " << c.words.back();
    EXPECT_EQ(c.result, out.result) << c.words.back();
    EXPECT_TRUE(d.Writes().empty());
    EXPECT_TRUE(Zv2TestDevice::codes().empty());
  }
}

TEST(Zv2WordCmds, ReadWithoutADeviceSaysNothing) {
  Zv2TestDevice d;
  Tcl_UnsetVar2(d.record().m_tcl_interp, "::toe", "DEV", TCL_GLOBAL_ONLY);
  const CmdOutcome out = RunCmd(zv2::toe_nvm_read_cmd, d.record().m_tcl_interp, {"read", "0"});
  EXPECT_EQ(1, out.status);
  EXPECT_EQ("", out.result);
  EXPECT_TRUE(Zv2TestDevice::codes().empty());
  EXPECT_TRUE(d.log.empty());
}

TEST(Zv2WordCmds, WriteEdgeCases) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* result;
    std::vector<uint32_t> codes;
    uint32_t at100, at104;
  } cases[] = {
      {{"write", "0x100", "0x100: 0x11 0x22"}, 0, "1", {}, 0x1122CCDD, 0xEEFF0011},
      {{"write", "0x102", "0xAA 0xBB 0xCC"}, 0, "1", {}, 0xAABBAABB, 0xCCFF0011},
      // A "read" list given back changes nothing; with other bytes it
      // writes them where the address element says.
      {{"write", "0x101", "257: 187 204 221"}, 0, "1", {}, 0xAABBCCDD, 0xEEFF0011},
      {{"write", "0x101", "257: 1 2 3"}, 0, "1", {}, 0xAA010203, 0xEEFF0011},
      // An element that is not a number keeps its byte.
      {{"write", "0x100", "0x11 zz 0x33"}, 0, "1", {}, 0x11BB33DD, 0xEEFF0011},
      {{"write", "0x100", "0x11"}, 0, "1", {}, 0x00000011, 0xEEFF0011},
      {{"write", "0x103", "-1"}, 0, "1", {}, 0xFFFFFFFF, 0xEEFF0011},
      {{"write", "0x100", "abc"}, 1, "", {18}, 0xAABBCCDD, 0xEEFF0011},
      {{"write", "0x100", "{0x11"}, 1, "", {18}, 0xAABBCCDD, 0xEEFF0011},
      {{"write", "0x100"}, 1, "wrong # args: should be \"write addr arg (arg can be a value or a list)\"", {2},
       0xAABBCCDD, 0xEEFF0011},
      {{"write", "zz", "1"}, 1, "expected integer but got \"zz\"", {2, 18}, 0xAABBCCDD, 0xEEFF0011},
      {{"write", "0x10000", "1"}, 1, "Bad device or address", {18}, 0xAABBCCDD, 0xEEFF0011},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.SetWord(0x100, 0xAABBCCDD);
    d.SetWord(0x104, 0xEEFF0011);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_write_cmd, d.record().m_tcl_interp, c.words);
    const std::string what = c.words.back();
    EXPECT_EQ(c.status, out.status) << what;
    EXPECT_EQ(c.result, out.result) << what;
    EXPECT_EQ(c.codes, Zv2TestDevice::codes()) << what;
    EXPECT_EQ(c.at100, d.Word(0x100)) << what;
    EXPECT_EQ(c.at104, d.Word(0x104)) << what;
  }
}

TEST(Zv2WordCmds, ByteListEndsAtAFailedRead) {
  {
    // The second word cannot be read: the first is written, code 4 is the
    // only sign.
    Zv2TestDevice d;
    d.SetWord(0x100, 0xAABBCCDD);
    d.failFrom = 0x104, d.failTo = 0x108;
    const CmdOutcome out = RunCmd(zv2::toe_nvm_write_cmd, d.record().m_tcl_interp, {"write", "0x102", "1 2 3"});
    EXPECT_EQ(0, out.status);
    EXPECT_EQ("1", out.result);
    EXPECT_EQ(std::vector<uint32_t>{4}, Zv2TestDevice::codes());
    EXPECT_EQ(0xAABB0102u, d.Word(0x100));
  }
  {
    // A read answering -2 names the device: codes 7 and 18, status 1.
    Zv2TestDevice d;
    d.record().m_td_read_nv_mem32 = [](u32_t, u32_t, u32_t*, bool) { return static_cast<toe_status_t>(-2); };
    const CmdOutcome out = RunCmd(zv2::toe_nvm_write_cmd, d.record().m_tcl_interp, {"write", "0x100", "1 2"});
    EXPECT_EQ(1, out.status);
    EXPECT_EQ("Bad device or address", out.result);
    EXPECT_EQ((std::vector<uint32_t>{7, 18}), Zv2TestDevice::codes());
    EXPECT_TRUE(d.Writes().empty());
  }
}

// The word reads of the log, as their addresses.
std::vector<uint32_t> WordReads(const Zv2TestDevice& d) {
  std::vector<uint32_t> at;
  for (const auto& c : d.log)
    if (c.kind == 'r') at.push_back(c.addr);
  return at;
}

std::vector<uint32_t> Span(uint32_t from, uint32_t bytes) {
  std::vector<uint32_t> at;
  for (uint32_t a = from; a < from + bytes; a += 4) at.push_back(a);
  return at;
}

TEST(Zv2WordCmds, ShowRemembersWhereItEnded) {
  Zv2TestDevice d;
  Tcl_Interp* interp = d.record().m_tcl_interp;
  PrintedText printed;
  zv2::old_offset = 0, zv2::old_length = 4;
  // At first use: the word at 0 + 4.
  CmdOutcome out = RunCmd(zv2::toe_nvm_show_cmd, interp, {"show"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ(Span(4, 4), WordReads(d));
  // Word display prints only the limit's notice.
  d.log.clear();
  out = RunCmd(zv2::toe_nvm_show_cmd, interp, {"show", "0", "0x2000"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("", out.result);
  EXPECT_EQ("Bytecount exceeded, only 0x1980 bytes will be displayed\n", printed.Take());
  EXPECT_EQ(Span(0, 6528), WordReads(d));
  d.log.clear();
  RunCmd(zv2::toe_nvm_show_cmd, interp, {"show"});
  EXPECT_EQ(Span(0x1980, 6528), WordReads(d));
  EXPECT_EQ("", printed.Take());
  // Byte display halves the limit; the address is taken down to its word
  // and the count up to whole words.
  Tcl_SetVar2(interp, "::sys", "DISP_BYTE", "1", TCL_GLOBAL_ONLY);
  d.log.clear();
  RunCmd(zv2::toe_nvm_show_cmd, interp, {"show", "0x103", "0x2000"});
  EXPECT_EQ("Bytecount exceeded, only 0xcc0 bytes will be displayed\n", printed.Take().substr(0, 55));
  EXPECT_EQ(Span(0x100, 0xCC0), WordReads(d));
  d.log.clear();
  RunCmd(zv2::toe_nvm_show_cmd, interp, {"show", "0x200", "5"});
  EXPECT_EQ(Span(0x200, 8), WordReads(d));
  EXPECT_EQ(0x200u, zv2::old_offset);
  EXPECT_EQ(8u, zv2::old_length);
  printed.Take();
  // A failed read: code 4, and the display memory stays.
  d.failFrom = 0x300, d.failTo = 0x304;
  out = RunCmd(zv2::toe_nvm_show_cmd, interp, {"show", "0x2F8", "0x10"});
  EXPECT_EQ(1, out.status);
  EXPECT_EQ("Bad device or address", out.result);
  EXPECT_EQ(std::vector<uint32_t>{4}, Zv2TestDevice::codes());
  EXPECT_EQ(0x200u, zv2::old_offset);
  EXPECT_EQ(8u, zv2::old_length);
  Zv2TestDevice::codes().clear();
  out = RunCmd(zv2::toe_nvm_show_cmd, interp, {"show", "1", "2", "3"});
  EXPECT_EQ(1, out.status);
  EXPECT_EQ("wrong # args: should be \"show ?addr? ?nbytes?\"", out.result);
  EXPECT_EQ(std::vector<uint32_t>{2}, Zv2TestDevice::codes());
}

TEST(Zv2WordCmds, ShowPrintsTheBytesAtTheirAddresses) {
  Zv2TestDevice d;
  Tcl_Interp* interp = d.record().m_tcl_interp;
  Tcl_SetVar2(interp, "::sys", "DISP_BYTE", "1", TCL_GLOBAL_ONLY);
  d.SetWord(4, 0x41424344);  // "ABCD" at 4..7
  PrintedText printed;
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_show_cmd, interp, {"show", "4", "4"}).status);
  EXPECT_EQ("00000000: .. .. .. ..  41 42 43 44 " + std::string(26, ' ') + " " + std::string(4, ' ') + "ABCD\n",
            printed.Take());
}

TEST(Zv2Display, ByteDumpOfTwentyBytes) {
  std::vector<uint8_t> bytes;
  for (uint8_t b = 0x41; b <= 0x54; ++b) bytes.push_back(b);
  PrintedText printed;
  zv2::disp_8bit_array(bytes.data(), 0, 20);
  EXPECT_EQ("00000000: 41 42 43 44  45 46 47 48  49 4a 4b 4c  4d 4e 4f 50  ABCDEFGHIJKLMNOP\n"
            "00000010: 51 52 53 54 " + std::string(40, ' ') + "QRST\n",
            printed.Take());
  // A byte that does not print shows as ".", rows keep their addresses.
  const uint8_t odd[3] = {0x00, 0x7F, 0x61};
  zv2::disp_8bit_array(odd, 0x1230, 3);
  EXPECT_EQ("00001230: 00 7f 61 " + std::string(3 * 13 + 3, ' ') + " ..a\n", printed.Take());
  // A long dump arrives whole.
  std::vector<uint8_t> big(3264, 0x2E);
  zv2::disp_8bit_array(big.data(), 0, 3264);
  const std::string all = printed.Take();
  EXPECT_EQ(204u * 79u, all.size());
  EXPECT_EQ(0u, all.rfind("00000000:", 0));
  EXPECT_NE(std::string::npos, all.find("00000cb0:"));
}

TEST(Zv2WordCmds, FillEdgeCases) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* result;
    std::vector<std::pair<uint32_t, uint32_t>> words_after;
  } cases[] = {
      {{"fill", "0x100", "6", "inc"}, 0, "done", {{0x100, 0}, {0x104, 1}, {0x108, 0xAAAAAAAA}}},
      {{"fill", "0x103", "8", "addr"}, 0, "done", {{0x100, 0x100}, {0x104, 0x104}, {0x108, 0xAAAAAAAA}}},
      {{"fill", "0x200", "8", "0xfeed"}, 0, "done", {{0x200, 0xFEED}, {0x204, 0xFEED}, {0x208, 0xAAAAAAAA}}},
      {{"fill", "0x200", "4", "increment"}, 0, "done", {{0x200, 0}}},
      {{"fill", "x", "4", "1"}, 1, ": Bad address", {{0x100, 0xAAAAAAAA}}},
      {{"fill", "0", "y", "1"}, 1, ": Bad byte_cnt", {{0x100, 0xAAAAAAAA}}},
      {{"fill", "0", "4", "zz"}, 1, ": Bad value or pattern", {{0x0, 0xAAAAAAAA}}},
      {{"fill", "0", "4"}, 1, "wrong # args: should be \"fill addr bytecount dword_pttrn\"", {{0x0, 0xAAAAAAAA}}},
      // Past the NVRAM's end the write fails; a negative count is a range
      // the NVRAM cannot hold.
      {{"fill", "0xFFFC", "8", "1"}, 1, "NVM write failed.Fill fails", {{0xFFFC, 0xAAAAAAAA}}},
      {{"fill", "0x100", "-4", "1"}, 1, "Fill fails", {{0x100, 0xAAAAAAAA}}},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Fill(0, 0x10000, 0xAA);
    const CmdOutcome out = RunCmd(zv2::toe_nvm_fill_cmd, d.record().m_tcl_interp, c.words);
    const std::string what = c.words.size() > 3 ? c.words[1] + " " + c.words[3] : "short";
    EXPECT_EQ(c.status, out.status) << what;
    EXPECT_EQ(c.result, out.result) << what;
    for (const auto& w : c.words_after) EXPECT_EQ(w.second, d.Word(w.first)) << what << " at " << w.first;
  }
}

}  // namespace
