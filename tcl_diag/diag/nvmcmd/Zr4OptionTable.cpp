// The Zr4 configuration options the command set knows without META (see
// Zr4OptionTable.h).
#include "Zr4OptionTable.h"

namespace {
constexpr Zr4Entity G = Zr4Entity::kGlobal, P = Zr4Entity::kPort, F = Zr4Entity::kFunction;
}  // namespace

const Zr4OptionField kZr4OptionFields[] = {
    // global: option, word, first bit, width
    {NVM_CFG_ID_MF_MODE, G, 0x000, 4, 8},     {11, G, 0x000, 12, 1},   {17, G, 0x024, 3, 2},    {109, G, 0x028, 17, 8},
    {142, G, 0x028, 31, 1},  {38, G, 0x02C, 0, 8},    {104, G, 0x02C, 26, 3},  {105, G, 0x02C, 29, 2},
    {208, G, 0x02C, 31, 1},  {113, G, 0x034, 12, 4},  {131, G, 0x034, 22, 3},  {139, G, 0x034, 25, 2},
    {141, G, 0x034, 27, 3},  {209, G, 0x034, 30, 1},  {134, G, 0x03C, 8, 8},   {135, G, 0x03C, 16, 8},
    {136, G, 0x03C, 24, 8},  {137, G, 0x050, 16, 8},  {143, G, 0x050, 24, 8},  {80, G, 0x058, 0, 4},
    {81, G, 0x058, 4, 4},    {83, G, 0x058, 8, 4},    {144, G, 0x058, 12, 4},  {188, G, 0x058, 16, 8},
    {234, G, 0x06C, 31, 1},  {248, G, 0x070, 30, 1},  {203, G, 0x074, 16, 8},  {NVM_CFG_ID_MBI_VERSION, G, 0x07C, 0, 24},
    {206, G, 0x07C, 24, 8},  {108, G, 0x080, 0, 32},  {117, G, 0x088, 0, 32},  {123, G, 0x08C, 0, 32},
    {218, G, 0x118, 0, 8},
    // port
    {10, P, 0x08, 0, 8},     {20, P, 0x08, 8, 8},     {26, P, 0x08, 16, 4},    {23, P, 0x10, 1, 1},
    {27, P, 0x14, 0, 16},    {28, P, 0x14, 16, 16},   {29, P, 0x18, 0, 4},     {ID_DRV_FLOW_CONTROL, P, 0x18, 4, 3},
    {31, P, 0x18, 7, 4},     {32, P, 0x18, 11, 3},    {140, P, 0x18, 15, 2},   {145, P, 0x18, 17, 3},
    {212, P, 0x18, 20, 3},   {239, P, 0x18, 23, 1},   {34, P, 0x1C, 0, 16},    {57, P, 0x1C, 16, 8},
    {59, P, 0x28, 0, 1},     {61, P, 0x28, 3, 4},     {67, P, 0x28, 17, 4},    {99, P, 0x34, 0, 32},
    {102, P, 0x3C, 0, 32},   {114, P, 0x40, 0, 8},    {118, P, 0x44, 0, 8},    {126, P, 0x48, 0, 8},
    {127, P, 0x48, 8, 8},
    // function
    {69, F, 0x14, 0, 3},     {84, F, 0x14, 3, 16},    {NVM_CFG_ID_BANDWIDTH_WEIGHT, F, 0x14, 23, 8},    {75, F, 0x18, 7, 7},
    {NVM_CFG_ID_FUNCTION_HIDE, F, 0x18, 26, 1},   {132, F, 0x2C, 0, 16},   {82, F, 0x2C, 14, 4},    {191, F, 0x2C, 27, 4},
    {NVM_CFG_ID_RDMA_ENABLEMENT, F, 0x30, 0, 2},
};
const size_t kZr4OptionFieldCount = sizeof kZr4OptionFields / sizeof kZr4OptionFields[0];

namespace {
constexpr Zr4Rule R = Zr4Rule::kRange, A = Zr4Rule::kAny;
}  // namespace

const Zr4OptionRule kZr4OptionRules[] = {
    {11, R, 1},   {23, R, 1},   {59, R, 1},   {105, R, 1},  {113, R, 1},  {140, R, 1},  {142, R, 1},
    {187, R, 1},  {208, R, 1},  {209, R, 1},  {234, R, 1},  {239, R, 1},  {248, R, 1},  {141, R, 2},
    {17, R, 3},   {26, R, 3},   {104, R, 3},  {131, R, 3},  {139, R, 3},  {193, R, 3},  {202, R, 3},
    {126, R, 4},  {212, R, 6},  {9, R, 7},    {20, R, 7},   {67, R, 7},   {80, R, 15},  {82, R, 15},
    {83, R, 15},  {188, R, 15}, {10, R, 16},  {114, R, 32}, {206, R, 32},
    {75, Zr4Rule::kZeroOr789, 0},     {81, Zr4Rule::kZeroOr789, 0},
    {27, Zr4Rule::kSpeedMask, 0},     {28, Zr4Rule::kSpeedMask, 0},
    {29, Zr4Rule::kLinkSpeed, 0},     {31, Zr4Rule::kLinkSpeed, 0},
    {30, Zr4Rule::kFlowControl, 0},   {32, Zr4Rule::kFlowControl, 0},
    {34, Zr4Rule::kSixteenBit, 0},    {38, Zr4Rule::kPortMode, 0},
    {69, Zr4Rule::kBootProtocol, 0},  {99, Zr4Rule::kMac, 0},
    {117, Zr4Rule::kProtocolMask, 0}, {145, Zr4Rule::kFec, 0},
    {191, Zr4Rule::kZeroOr5To15, 0},
    // Any value. 127 is a port-mode preset (27 in two columns): it takes
    // any value like its neighbours, so that the preset is not dropped.
    {57, A, 0},   {61, A, 0},   {84, A, 0},   {95, A, 0},   {102, A, 0},  {107, A, 0},  {108, A, 0},
    {109, A, 0},  {118, A, 0},  {123, A, 0},  {127, A, 0},  {132, A, 0},  {134, A, 0},  {135, A, 0},
    {136, A, 0},  {137, A, 0},  {143, A, 0},  {144, A, 0},  {203, A, 0},  {218, A, 0},
};
const size_t kZr4OptionRuleCount = sizeof kZr4OptionRules / sizeof kZr4OptionRules[0];

const Zr4PortModeText kZr4PortModeTexts[] = {
    {0, "2X40G"},   {1, "2X50G"},  {2, "1X100G"}, {3, "4x10G_F"}, {4, "4x10G_E"}, {5, "4x20G"},
    {11, "1x40G"},  {12, "2x25G"}, {13, "1x25G"}, {14, "4x25G"},  {15, "2x10G"},
};
const size_t kZr4PortModeTextCount = sizeof kZr4PortModeTexts / sizeof kZr4PortModeTexts[0];

// First match wins.
const Zr4PortModeBoard kZr4PortModeBoards[] = {
    {0x1644, 0xE4F8, 2, {3, 14}, {3, 3}, 0, "3 (4x10G), 14 (4x25G)"},
    {0x1656, 0xE4F8, 2, {3, 2}, {3, 2}, 0, "3 (4x10G), 2 (1x100G)"},
    {0x1666, 0xE4F8, 2, {14, 2}, {3, 2}, 0, "14 (4x25G), 2 (1x100G)"},
    {0x1666, 0xE4F3, 1, {0, 0}, {0, 0}, 2, "0"},
    {0x1634, 0xE4F3, 1, {3, 0}, {3, 0}, 2, "3"},
    {0x1666, 0xE4F4, 1, {11, 0}, {11, 0}, 1, "11"},
    {0x1634, 0xE4F4, 1, {3, 0}, {3, 0}, 1, "3"},
};
const size_t kZr4PortModeBoardCount = sizeof kZr4PortModeBoards / sizeof kZr4PortModeBoards[0];

// Columns: A mode 3 group 0, B mode 14 group 0, C mode 2 group 0, D mode 3
// group 1 or 2, E mode 11 group 1, F mode 0 group 2.
const Zr4PortModePreset kZr4PortModePresets[] = {
    {83, false, {4, 4, 3, 4, 4, 4}, 0},
    {117, false, {25, 25, 9, 25, 25, 25}, 0},
    {9, false, {1, 1, 1, 1, 1, 1}, 1},
    {218, false, {95, 95, 95, 95, 95, 95}, 95},
    {203, false, {95, 95, 95, 95, 95, 95}, 95},
    {10, true, {16, 16, 0, 16, 0, 0}, 0},
    {118, true, {102, 86, 68, 102, 52, 52}, 0},
    {27, true, {2, 8, 64, 2, 18, 18}, 0},
    {28, true, {2, 8, 64, 2, 18, 18}, 0},
    {29, true, {2, 0, 0, 2, 0, 0}, 0},
    {31, true, {2, 0, 0, 2, 0, 0}, 0},
    {30, true, {6, 6, 7, 6, 6, 6}, 0},
    {32, true, {6, 6, 7, 6, 6, 6}, 0},
    {239, true, {0, 1, 1, 0, 0, 0}, 0},
    {57, true, {9, 49, 34, 9, 18, 18}, 0},
    {127, true, {0, 0, 0, 0, 27, 27}, 0},
    {145, true, {0, 7, 7, 7, 7, 7}, 0},
    {67, true, {2, 0, 0, 2, 0, 0}, 0},
    {102, true, {127, 127, 127, 127, 127, 127}, 0},
    {59, true, {1, 1, 1, 1, 1, 1}, 0},
    {61, true, {15, 15, 15, 15, 15, 15}, 0},
    {26, true, {0, 0, 0, 0, 0, 0}, 0},
    {20, true, {0, 0, 0, 0, 0, 0}, 0},
    {82, true, {4, 4, 2, 4, 4, 4}, 0},
    {202, false, {3, 3, 3, 3, 3, 3}, 3},
};
const size_t kZr4PortModePresetCount = sizeof kZr4PortModePresets / sizeof kZr4PortModePresets[0];
