#include "Zv2Display.h"

#include "FwUpgInterp.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace zv2 {
namespace {

// One dump line of the row at `row`, bytes [from, to) of it shown.
std::string DumpLine(const u8_t* data, u32_t start, u32_t row, u32_t from, u32_t to) {
  char cell[16];
  snprintf(cell, sizeof cell, "%08x:", row);
  std::string line = cell;
  for (u32_t pos = 0; pos < from; ++pos) {
    line += " ..";
    if (pos % 4 == 3) line += ' ';
  }
  for (u32_t pos = from; pos < to; ++pos) {
    if (pos % 4 == 0) line += ' ';
    snprintf(cell, sizeof cell, "%02x ", data[row + pos - start]);
    line += cell;
  }
  const u32_t left = 16 - to;
  line.append(3 * left + left / 4, ' ');
  line += ' ';
  line.append(from, ' ');
  for (u32_t pos = from; pos < to; ++pos) {
    const u8_t b = data[row + pos - start];
    line += isprint(b) ? static_cast<char>(b) : '.';
  }
  line += '\n';
  return line;
}

}  // namespace

void disp_8bit_array(const u8_t* data, u32_t start, u32_t count) {
  if (data == nullptr || count == 0) return;
  const uint64_t end = uint64_t{start} + count;
  // The printer takes some 5,000 bytes at a time: the dump goes out in
  // whole lines below that.
  std::string text;
  for (uint64_t row = start & ~uint64_t{15}; row < end; row += 16) {
    const u32_t from = row < start ? start - static_cast<u32_t>(row) : 0;
    const u32_t to = end - row < 16 ? static_cast<u32_t>(end - row) : 16;
    std::string line = DumpLine(data, start, static_cast<u32_t>(row), from, to);
    if (text.size() + line.size() > 4096) {
      printfWrapper("%s", text.c_str());
      text.clear();
    }
    text += line;
  }
  printfWrapper("%s", text.c_str());
  fflush(stdout);
}

void disp_32bit_array(const u32_t*, u32_t, u32_t, u8_t) {}

int disp_pause(Tcl_Interp* interp, const char* message) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  printfWrapper("%s", message);
  if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
  const int key = nvm.m_toe_getch != nullptr ? nvm.m_toe_getch() : -1;
  printfWrapper("\n");
  return key;
}

}  // namespace zv2
