// The Zr4 image table (see Zr4ImageTable.h): data, in the order the
// adapters' tools list it (not type order).
#include "Zr4ImageTable.h"

#include <cstring>

const zr4_image_table_t g_image_table_zr4[] = {
    {"TIM1", "-tim1", 1},
    {"TIM2", "-tim2", 2},
    {"MIM1", "-mim1", 3},
    {"MIM2", "-mim2", 4},
    {"RBX", "-rbx", 5},
    {"OPT_MODULES", "-optm", 6},
    {"VPD", "-vpd", 7},
    {"MFW_TRACE1", "-mfwt1", 8},
    {"MFW_TRACE2", "-mfwt2", 9},
    {"NVM_CFG1", "-cfg", 10},
    {"L2B", "-l2b", 11},
    {"DIR1", "-dir1", 12},
    {"CORVO_FW1", "-corvo1", 13},
    {"PLOVER_FW1", "-plover1", 14},
    {"PCIE_FW1", "-pcie1", 15},
    {"HW_SET", "-hw_set", 16},
    {"LIM", "-lim", 17},
    {"AVS_FW1", "-avs1", 18},
    {"DIR2", "-dir2", 19},
    {"RQK", "-rqk", 20},
    {"CORVO_FW2", "-corvo2", 21},
    {"PLOVER_FW2", "-plover2", 22},
    {"PCIE_FW2", "-pcie2", 23},
    {"AVS_FW2", "-avs2", 24},
    {"INIT_HW", "-init_hw", 25},
    {"DEFAULT_CFG", "-def_cfg", 26},
    {"CRASH_DUMP", "-mdump", 27},
    {"META", "-meta", 28},
    {"ISCSI_CFG", "-iscsi_cfg", 29},
    {"FCOE_CFG", "-fcoe_cfg", 31},
    {"ETH_PHY_FW1", "-ethphy1", 32},
    {"ETH_PHY_FW2", "-ethphy2", 33},
    {"BDN", "-bdn", 34},
    {"PK", "-pk", 36},
    {"RECOVERY", "-recovery", 37},
    {"PLDM", "-pldm", 38},
    {"UPK1", "-upk1", 39},
    {"UPK2", "-upk2", 40},
    {"ROMTEST", "-romtest", 240},
    {"MASTER_KC", "-kc", 41},
    {"HW_DUMP", "-hw_dump", 43},
    {"HW_DUMP_OUT", "-hw_dump_out", 44},
    {"BACKUP_KC", "", 42},
    {"META_BIN", "-meta_bin", 48},
    {"PHY_R5X00X7", "-phy_r5x00x7", 49},
    {"PHY_SLAVE_R5X00X7", "-slave_phy_r5x00x7", 50},
    {"PHY_AQ", "-phy_aq", 51},
};

namespace {

constexpr uint32_t kRows = sizeof g_image_table_zr4 / sizeof g_image_table_zr4[0];

// The primary and secondary images of the two firmware bundles.
constexpr uint32_t kPairs[][2] = {{1, 2}, {3, 4}, {8, 9}, {13, 21}, {14, 22}, {15, 23}, {18, 24}, {32, 33}};

// The first row whose column (the name or the option) equals the text.
const zr4_image_table_t* FindRow(const char* text, bool byName) {
  if (text == nullptr) return nullptr;
  for (const zr4_image_table_t& r : g_image_table_zr4)
    if (strcmp(byName ? r.name : r.option, text) == 0) return &r;
  return nullptr;
}

const zr4_image_table_t* FindType(uint32_t type) {
  for (const zr4_image_table_t& r : g_image_table_zr4)
    if (r.type == type) return &r;
  return nullptr;
}

int Found(const zr4_image_table_t* r, const zr4_image_table_t** row) {
  if (r == nullptr || row == nullptr) return -1;
  *row = r;
  return 0;
}

}  // namespace

uint32_t common_nvm_image_table_size_zr4() { return kRows; }

int find_image_in_table(const char* option, const zr4_image_table_t** row) { return Found(FindRow(option, false), row); }

int find_image_in_table_by_name(const char* name, const zr4_image_table_t** row) {
  return Found(FindRow(name, true), row);
}

int image_name_2_type(const char* name, uint32_t* type) {
  const zr4_image_table_t* r = FindRow(name, true);
  if (r == nullptr || type == nullptr) return -1;
  *type = r->type;
  return 0;
}

int find_image_name_by_type(uint32_t type, char* name) {
  const zr4_image_table_t* r = FindType(type);
  if (r == nullptr || name == nullptr) return -1;
  memcpy(name, r->name, sizeof r->name);
  return 0;
}

uint32_t get_alt_image_type(uint32_t direction, uint32_t type) {
  for (const auto& pair : kPairs) {
    if (direction != 1 && type == pair[0]) return pair[1];
    if (direction != 0 && type == pair[1]) return pair[0];
  }
  return type;
}
