// The NVRAM engine's services inside an engine call: function, port and
// partner function from the device context and the four-port registers.
#include "NvmGlue.h"
#include "NvmInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint32_t gReg720 = 0, gReg750 = 0;
bool gRegFails = false;
toe_status_t ReadReg(u32_t, u32_t addr, u32_t* v) {
  if (gRegFails) return 4;
  *v = addr == 0xA720 ? gReg720 : addr == 0xA750 ? gReg750 : 0;
  return 0;
}

struct Call {
  Call() : interp(Tcl_CreateInterp()) {
    memset(&nvm, 0, sizeof nvm);
    nvm.m_tcl_interp = interp;
    nvm.m_td_read_reg32 = ReadReg;
    nvm.m_chip_rev_id = 0x168E0000u >> 4;  // chip 0x168E
  }
  ~Call() { Tcl_DeleteInterp(interp); }
  void Toe(const char* name, const char* value) { Tcl_SetVar2(interp, "::toe", name, value, TCL_GLOBAL_ONLY); }
  std::string Func() { return Tcl_GetVar2(interp, "::toe", "FUNC_NUM", TCL_GLOBAL_ONLY); }
  Tcl_Interp* interp;
  _NVM_INTERFACE_ nvm;
};

TEST(NvmGlue, PartnerFunctions) {
  Call c;
  IZv2NvmMgr guard(&c.nvm);
  gRegFails = false;
  // Two-port Morvik: 5 <-> 4.
  gReg720 = 0x1;  // the answer is in bit 1: not four-port
  c.Toe("FUNC_NUM", "5");
  EXPECT_EQ(0, common_nvm_select_other_func());
  EXPECT_EQ("4", c.Func());
  EXPECT_EQ(0, common_nvm_select_other_func());
  EXPECT_EQ("5", c.Func());
  c.Toe("PORT_CNT", "2");
  EXPECT_EQ(2, common_nvm_number_of_morvik_functions());
  // Four-port mode: 7 -> 4, 6 -> 7.
  gReg720 = 0x0;
  gReg750 = 0x1;
  c.Toe("FUNC_NUM", "7");
  EXPECT_EQ(0, common_nvm_select_other_func());
  EXPECT_EQ("4", c.Func());
  c.Toe("FUNC_NUM", "6");
  uint32_t port = 9;
  EXPECT_EQ(0, common_nvm_get_port_num(&port));
  EXPECT_EQ(1u, port);
  EXPECT_EQ(0, common_nvm_select_other_func());
  EXPECT_EQ("7", c.Func());
  EXPECT_EQ(4, common_nvm_number_of_morvik_functions());
  gRegFails = true;
  EXPECT_EQ(-1, common_nvm_select_other_func());
  EXPECT_EQ(-1, common_nvm_get_port_num(&port));
  gRegFails = false;
}

TEST(NvmGlue, PortsAndPaths) {
  Call c;
  IZv2NvmMgr guard(&c.nvm);
  c.Toe("NIC_TYPE", "6");
  c.Toe("PORT_CNT", "4");
  c.Toe("FUNC_NUM", "6");
  uint32_t port = 0, path = 9, func = 0;
  EXPECT_EQ(0, common_nvm_get_port_num(&port));
  EXPECT_EQ(2u, port);
  EXPECT_EQ(0, common_nvm_get_path_num(&path));
  EXPECT_EQ(0u, path);
  EXPECT_EQ(0, common_nvm_get_func_num(&func));
  EXPECT_EQ(6u, func);
  // A chip of the Zr1 generation: port and path from bit 0 only.
  c.nvm.m_chip_rev_id = 0x164F000;
  c.Toe("FUNC_NUM", "3");
  EXPECT_EQ(0, common_nvm_get_port_num(&port));
  EXPECT_EQ(1u, port);
  EXPECT_EQ(0, common_nvm_get_path_num(&path));
  EXPECT_EQ(0u, path);
  uint32_t words[2] = {0x11223344, 0x55667788};
  common_nvm_swap_bytes(words, 6);
  EXPECT_EQ(0x44332211u, words[0]);
  EXPECT_EQ(0x55667788u, words[1]);
}

}  // namespace

namespace {

// The engine's fixed VPD block: the Morvik adapters' defaults set, encoded
// (0x82 with the name's length and its zero, byte 127 the end tag 0x78) and
// decoded back; a block with an unknown field takes the defaults of mask
// 0x5E (PN, EC, SN, MN, V0) over what was read.
TEST(NvmGlue, FixedVpdBlock) {
  vpd::_vpd_info_t info;
  memset(&info, 0, sizeof info);
  common_nvm_vpd_set_defaults(&info, 0x1F);
  EXPECT_STREQ("Tessaly TQMK8V47 Solvane II 10 GigE", info.id_string);
  EXPECT_STREQ("TQM9K8V47A1", info.part_num);
  EXPECT_STREQ("220197-2", info.eng_change);
  EXPECT_STREQ("0123456789", info.serial_num);
  EXPECT_STREQ("1e6b", info.mfr_id);
  vpd::media_vpd_t block;
  memset(&block, 0xEE, sizeof block);
  EXPECT_EQ(0, common_nvm_set_vpd_info(&info, &block));
  EXPECT_EQ(0x82, block.bytes[0]);
  EXPECT_EQ(36, block.bytes[1]);  // 35 characters and the zero
  EXPECT_EQ(0x78, block.bytes[127]);
  vpd::_vpd_info_t back;
  common_nvm_get_vpd_info(&back, &block, 0);
  EXPECT_STREQ("Tessaly TQMK8V47 Solvane II 10 GigE", back.id_string);
  EXPECT_STREQ("0123456789", back.serial_num);
  EXPECT_STREQ("1e6b", back.mfr_id);

  vpd::media_vpd_t odd;
  memset(&odd, 0, sizeof odd);
  const unsigned char head[] = {0x82, 2, 0, 'A', 0, 0x90, 20, 0, 'S', 'N', 2, '4', '2', 'Z', 'Z', 1, 'x'};
  memcpy(odd.bytes, head, sizeof head);
  testing::internal::CaptureStdout();
  common_nvm_get_vpd_info(&back, &odd, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ("A", back.id_string);
  EXPECT_STREQ("TQM9K8V47A1", back.part_num);
  EXPECT_STREQ("220197-2", back.eng_change);
  EXPECT_STREQ("0123456789", back.serial_num);
  EXPECT_STREQ("1e6b", back.mfr_id);
}

}  // namespace
