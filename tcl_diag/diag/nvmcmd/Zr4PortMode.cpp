// The port mode of a Zr4 board (option 38): which boards may change it and
// to which codes, and the port-mode change that rewrites the port, protocol
// and link options for the new mode (the boards and presets are data in
// Zr4OptionTable.cpp).
#include "NvmCmdContext.h"
#include "OndlDebug.h"
#include "Zr4Editions.h"
#include "Zr4Option.h"
#include "Zr4OptionInternal.h"
#include "Zr4OptionTable.h"

#include <cstdio>

namespace {

constexpr uint32_t kZr4PortModeLogInfo = 1;

const Zr4PortModeBoard* BoardOf(Tcl_Interp* interp) {
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(interp, &vid, &did, &svid, &ssid);
  for (size_t i = 0; i < kZr4PortModeBoardCount; ++i) {
    const Zr4PortModeBoard& b = kZr4PortModeBoards[i];
    if (is_this_adapter(static_cast<uint16_t>(vid), static_cast<uint16_t>(did), static_cast<uint16_t>(svid),
                        static_cast<uint16_t>(ssid), b.device, b.subsystem))
      return &b;
  }
  return nullptr;
}

// The preset column of a mode and board group, -1 for none.
int ColumnOf(uint32_t mode, uint32_t group) {
  if (group == 0 && mode == 3) return 0;
  if (group == 0 && mode == 14) return 1;
  if (group == 0 && mode == 2) return 2;
  if ((group == 1 || group == 2) && mode == 3) return 3;
  if (group == 1 && mode == 11) return 4;
  if (group == 2 && mode == 0) return 5;
  return -1;
}

void Put(uint32_t* image, uint32_t byte, uint32_t low, uint32_t width, uint32_t value) {
  set_opt_in_buf(image, byte * 8 + low, width, value);
}

// The port words the change sets directly, in all four port blocks.
void WritePortWords(uint32_t* image, int column) {
  const bool split = column == 0 || column == 1 || column == 3;  // A, B, D: four ports of their own
  for (uint32_t p = 0; p < kNvmCfg1Ports; ++p) {
    const uint32_t base = Zr4PortBlock(p);
    if (column == 0) Put(image, base + 0x28, 17, 4, 2);
    Put(image, base + 0x08, 20, 4, 1);
    Put(image, base + 0x40, 0, 8, p == 0 || (column == 5 && p == 1) ? 17 : 0);
    Put(image, base + 0x48, 0, 8, split && p != 0 ? 4 : 1);
    Put(image, base + 0x40, 8, 4, split ? (p & 1) : 0);
    Put(image, base + 0x40, 12, 4, split ? (p >> 1) : 0);
  }
  if (column <= 2) Put(image, 0x000, 29, 1, 0);  // A, B, C: SR-IOV off
}

}  // namespace

int Zr4WritePortMode(Tcl_Interp* interp, uint32_t* image, uint32_t code, bool v2) {
  const Zr4PortModeBoard* board = BoardOf(interp);
  if (board == nullptr) {
    print_msg("This cfg option is not available on this Adapter", kMsgFailure);
    return -1;
  }
  int k = -1;
  for (int i = 0; i < board->count; ++i)
    if (board->accepted[i] == code) k = i;
  if (k < 0) {
    char text[160];
    snprintf(text, sizeof text, v2 ? "Invalid input value, Valid input value: [ %s ]" : "Invalid input value, Valid input value: [ %s ]\n",
             board->accepts);
    print_msg(text, kMsgFailure);
    return -1;
  }
  Put(image, 0x02C, 0, 8, board->stored[k]);
  set_port_mode(interp, image, code, board->group);  // its status is not the write's
  return 0;
}

int set_port_mode(Tcl_Interp* interp, uint32_t* image, uint32_t mode, uint32_t group) {
  LogLineno(__FILE__, __LINE__).Print(kZr4PortModeLogInfo, "Inside set_port_mode(), new_mode (%u), curr_port_mode (%u)", mode, group);
  const int column = ColumnOf(mode, group);
  if (column >= 0) WritePortWords(image, column);
  int rc = 0;
  for (size_t i = 0; i < kZr4PortModePresetCount; ++i) {
    const Zr4PortModePreset& p = kZr4PortModePresets[i];
    uint64_t value = column >= 0 ? p.column[column] : p.other;
    rc = p.allPorts ? access_cfg_value_zr4_v2(interp, image, p.option, value, 1, true)
                    : access_cfg_value_zr4(interp, image, p.option, value, 1, true);
  }
  return rc;
}
