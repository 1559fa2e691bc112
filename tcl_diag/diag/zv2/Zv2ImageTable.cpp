// The image kinds of the second-generation NVRAM, the execution environments
// and the fixed blocks (data; see Zv2Layout.h).
#include "Zv2Layout.h"

namespace zv2 {

const _image_map_t img_table[kImageKinds] = {
    {"BC1", "-bc1", 0x07000000, 0xF0000000, 0x31636200},
    {"BC2", "-bc2", 0x07000000, 0x00000000, 0x32636200},
    {"RBX", "-rbx", 0x01000000, 0x10000000, 0x78627200},
    {"L2_RXP", "-rxp", 0x05000000, 0x20000000, 0x7872326C},
    {"ISCSI_B", "-ib", 0x01000000, 0xD0000000, 0x62690000},
    {"ISB_CFG", "", 0x01000000, 0xC0000000, 0x63626900},
    {"ISB_CFG2", "", 0x01000000, 0xE0000000, 0x63626900},
    {"ISB_CPRG", "", 0x01000000, 0xB0000000, 0x70636269},
    {"IPMI_CFG", "", 0x07000000, 0x70000000, 0x63706900},
    {"IPMI_INIT", "", 0x07000000, 0x80000000, 0x69706900},
    {"IPMI_SERV", "", 0x07000000, 0x90000000, 0x73706900},
    {"UMP", "-ump", 0x07000000, 0x30000000, 0x646D6900},
    {"NCSI_CMN", "", 0x07000000, 0x40000000, 0x6D63636E},
    {"NCSI_XLIB", "", 0x07000000, 0x50000000, 0x786C636E},
    {"NCSI_ELIB", "", 0x07000000, 0x60000000, 0x656C636E},
    {"USR_BLK", "", 0x01000000, 0xA0000000, 0x60627275},
    {"FCOE_B", "-feb", 0x01000000, 0x20000001, 0x62656600},
    {"FEB_CFG", "", 0x01000000, 0x10000001, 0x63626566},
    {"FEB_CFG2", "", 0x01000000, 0x30000001, 0x63626566},
    {"FEB_CPRG", "", 0x01000000, 0x00000001, 0x70626566},
    {"RQK", "-rqk", 0x01000000, 0x40000001, 0x6B717200},
};

const char* const exec_env_name[kExecEnvs] = {"NONE", "HOST", "TXP",   "TPAT",  "COM",
                                              "RXP",  "CP",   "MCP",   "RV2P1", "RV2P2"};

const _block_t block_table[kFixedBlocks] = {
    {"BOOTSTRAP", 0x000, 0x014, 0},
    {"DIRECTORY", 0x014, 0x0EC, 0},
    {"HW_INFO", 0x100, 0x100, 0},
    {"FEAT_INFO", 0x200, 0x100, 0},
};

}  // namespace zv2
