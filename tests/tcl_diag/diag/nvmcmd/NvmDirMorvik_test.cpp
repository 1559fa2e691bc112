// dir's rows for the boot agent, the NCSI firmware and the iSCSI boot image
// on a Morvik layout (the simulated layout with three directory entries
// more): the boot agent's version lines, NCSI_CMN shown as NCSI from
// version 1.0.7 on, the iSCSI boot image's address kind before the first
// 20 characters of its text.
#include "NvmDirCmd.h"

#include "FwUpgInterp.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string g_dir_rows;
void DirRowsSink(const char* text) { g_dir_rows += text; }

struct DirRowsNvm : vtdm_test::MorvikLayoutDevice {
  // Directory entries 2 to 4: RBX (load code 1) at 0x6000, NCSI_CMN (load
  // code 2) at 0x6100 with its text at 16, ISCSI_B (load code 1) at 0x6200
  // whose word at 4 points at its text (at 0x40) and whose word at 12 holds
  // the EtherType.
  DirRowsNvm(const char* ncsi, uint32_t etherType) {
    const uint32_t entries[3][3] = {{0x10000000 | 1u << 24 | 0x100, 0x6000, 0x08000000},
                                    {0x20000000 | 2u << 24 | 0x100, 0x6100, 0},
                                    {0xD0000000 | 1u << 24 | 0x100, 0x6200, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
      SetWord(20 + 12 * (2 + i), entries[i][2]);
      SetWord(20 + 12 * (2 + i) + 4, entries[i][0]);
      SetWord(20 + 12 * (2 + i) + 8, entries[i][1]);
    }
    memcpy(&nvram[0x6110], ncsi, strlen(ncsi));
    SetWord(0x6204, 0x40);
    SetWord(0x620C, etherType);
    // The image's text as its words lie: each word's bytes reversed in NVRAM.
    std::string text = "iSCSI Boot v7.10.2 for ipv6 and more";
    text.resize((text.size() + 3) / 4 * 4, '\0');
    for (size_t w = 0; w < text.size(); w += 4) std::reverse(text.begin() + w, text.begin() + w + 4);
    memcpy(&nvram[0x6240], text.data(), text.size());
    g_dir_rows.clear();
    SetPrintfWrapperSink(DirRowsSink);
  }
  ~DirRowsNvm() { SetPrintfWrapperSink(nullptr); }
};

// The rows of the three images in the listing.
std::string DirRows(const char* ncsi, uint32_t etherType) {
  DirRowsNvm dev(ncsi, etherType);
  EXPECT_EQ(0, tcl_al_nvm_dir_cmd(nullptr, dev.record().m_tcl_interp, 1, nullptr));
  const size_t from = g_dir_rows.find("       RBX"), to = g_dir_rows.find("\n    I_B_CFG ");
  return from == std::string::npos || to == std::string::npos ? g_dir_rows : g_dir_rows.substr(from, to + 1 - from);
}

TEST(NvmDirMorvik, BootAgentNcsiAndIscsiBootRows) {
  // A blank ROM chain has no version text: the boot agent's row ends with
  // an empty first piece.
  const std::string rbx = "       RBX  0x08000000  0x00006000  0x00000100    HOST" + std::string(20, ' ') + "\n";
  EXPECT_EQ(rbx +
                "       NCSI  0x00000000  0x00006100  0x00000100     MCP          NCSI 1.0.7\n"
                "    ISCSI_B  0x00000000  0x00006200  0x00000100    HOST  ipv6 iSCSI Boot v7.10.2 f\n",
            DirRows("NCSI 1.0.7", 0x86DD));
  EXPECT_EQ(rbx +
                "   NCSI_CMN  0x00000000  0x00006100  0x00000100     MCP          NCSI 1.0.6\n"
                "    ISCSI_B  0x00000000  0x00006200  0x00000100    HOST  ipv4_ipv6 iSCSI Boot v7.10.2 f\n",
            DirRows("NCSI 1.0.6", 0xC0B0));
  EXPECT_EQ(rbx +
                "   NCSI_CMN  0x00000000  0x00006100  0x00000100     MCP          NCSI 1.0.6\n"
                "    ISCSI_B  0x00000000  0x00006200  0x00000100    HOST  ipv4 iSCSI Boot v7.10.2 f\n",
            DirRows("NCSI 1.0.6", 0x0800));
}

}  // namespace
