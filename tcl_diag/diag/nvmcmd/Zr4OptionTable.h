// The options of a Zr4 adapter's configuration image (NVM_CFG1) that the
// command set knows without the adapter's META image: where each one lies,
// the rule its values must pass, the port-mode codes with their texts, the
// boards whose port mode may change and the options a port-mode change
// presets. Data only; Zr4Option.h reads and writes through it.
#ifndef VTDM_NVMCMD_ZR4_OPTION_TABLE_H
#define VTDM_NVMCMD_ZR4_OPTION_TABLE_H

#include <cstddef>
#include <cstdint>

// NVM_CFG1: the global block, two path words, four port blocks and sixteen
// function blocks, in bytes.
constexpr uint32_t kNvmCfg1Size = 4240;
constexpr uint32_t kNvmCfg1PortBase = 0x230, kNvmCfg1PortSize = 600, kNvmCfg1Ports = 4;
constexpr uint32_t kNvmCfg1FuncBase = 0xB90, kNvmCfg1FuncSize = 80, kNvmCfg1Funcs = 16;

enum class Zr4Entity : uint8_t { kGlobal, kPort, kFunction };

// The options known by name (the others by number only); those from 70 on
// are reached through the adapter's META image alone.
enum Zr4OptionId : uint32_t {
  NVM_CFG_ID_MF_MODE = 9,
  ID_DRV_FLOW_CONTROL = 30,
  NVM_CFG_ID_BANDWIDTH_WEIGHT = 95,
  NVM_CFG_ID_MBI_VERSION = 107,
  NVM_CFG_ID_FUNCTION_HIDE = 187,
  NVM_CFG_ID_RDMA_ENABLEMENT = 202,
  NVM_CFG_ID_ENABLE_SRIOV = 70,
  NVM_CFG_ID_NUMBER_OF_VFS_PER_PF = 74,
  NVM_CFG_ID_PERSONALITY = 92,
  NVM_CFG_ID_MAX_BANDWIDTH = 96,
  DEFAULT_ENABLED_PROTOCOLS = 122,
};

// One option: a field of `width` bits from bit `low` of the word at byte
// `word` of its block.
struct Zr4OptionField {
  uint32_t option;
  Zr4Entity entity;
  uint16_t word;
  uint8_t low;
  uint8_t width;
};
extern const Zr4OptionField kZr4OptionFields[];
extern const size_t kZr4OptionFieldCount;

// What a value must be to be written.
enum class Zr4Rule : uint8_t {
  kRange,         // low 32 bits within 0..high
  kZeroOr789,     // 0, 7, 8 or 9
  kSpeedMask,     // any of bits 0-6
  kLinkSpeed,     // at most 7
  kFlowControl,   // 1, 2, 4, 6 or 7
  kSixteenBit,    // at most 0xFFFF
  kPortMode,      // 0-5, 11-15
  kBootProtocol,  // 0, 3, 4, 7
  kMac,           // above 0xFFFFFFFF
  kProtocolMask,  // any of bits 0-4
  kFec,           // 0, 1, 2, 7
  kZeroOr5To15,   // 0, or 5..15
  kAny,
};
struct Zr4OptionRule {
  uint32_t option;
  Zr4Rule rule;
  uint32_t high;  // kRange only
};
extern const Zr4OptionRule kZr4OptionRules[];
extern const size_t kZr4OptionRuleCount;

// Port-mode codes (option 38) and their texts.
struct Zr4PortModeText {
  uint32_t code;
  const char* text;
};
extern const Zr4PortModeText kZr4PortModeTexts[];
extern const size_t kZr4PortModeTextCount;

// A board whose port mode may change: its device and subsystem ids, the
// codes it accepts with the code each one stores, its board group and the
// text that lists the accepted codes.
struct Zr4PortModeBoard {
  uint16_t device, subsystem;
  uint8_t count;
  uint8_t accepted[2];
  uint8_t stored[2];
  uint8_t group;
  const char* accepts;
};
extern const Zr4PortModeBoard kZr4PortModeBoards[];
extern const size_t kZr4PortModeBoardCount;

// The options a port-mode change writes, in order, with every port and
// function; `allPorts` writes each port option into all four port blocks
// whatever the port count. One value per preset column A to F, and the
// value when the mode and board group fit no column.
struct Zr4PortModePreset {
  uint32_t option;
  bool allPorts;
  uint32_t column[6];
  uint32_t other;
};
extern const Zr4PortModePreset kZr4PortModePresets[];
extern const size_t kZr4PortModePresetCount;

#endif
