// The HW_SET image's text file (see HwSetText.h).
#include "HwSetText.h"

#include "FwUpgInterp.h"
#include "InventoryFiles.h"
#include "PrintMsg.h"
#include "TextFileIo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32_t kHwSetVersion = 1, kPfLimit = 9, kResetLimit = 0x10;
constexpr int kHwSetHeaderWidth = 75;

struct HwSetName {
  u32_t value;
  const char* name;
};
const HwSetName kRegTypes[] = {{1, "GRC"}, {2, "PHY"}, {4, "PCI"}};
const HwSetName kOperations[] = {{1, "R"}, {2, "W"}, {3, "RMW_SET"}, {4, "RMW_CLR"}};

const char* const kHwSetHeader[] = {
    "###########################################################################",
    "#",
    "#  Example HW_SET text file",
    "#",
    "#",
    "#  Notes:",
    "#",
    "#  1. Each Comment line starts with either # or ;",
    "#",
    "#  2. Each line includes:",
    "#     Register type, Bank no., PF no., Address, Data, Reset type, Operation",
    "#",
    "#  3. Register types allowed: GRC, PHY, PCI",
    "#",
    "#  4. Reset types: 0x1-POR, 0x2-HARD, 0x4-CORE, 0x8-MCP RESET",
    "#     Image supports combined types, e.g. 0xC for CORE and MCP RESET",
    "#",
    "#  5. Operations allowed: R-read, W-write, RMW_SET-read, modify write set,",
    "#                         RMW_CLR-read, modify write clear",
    "###########################################################################",
};

template <size_t N>
const HwSetName* ByName(const HwSetName (&table)[N], const std::string& name) {
  for (const HwSetName& n : table)
    if (name == n.name) return &n;
  return nullptr;
}

template <size_t N>
const HwSetName* ByValue(const HwSetName (&table)[N], u32_t value) {
  for (const HwSetName& n : table)
    if (value == n.value) return &n;
  return nullptr;
}

void HwSetTextFail(const std::string& text) { print_msg(text.c_str(), kMsgFailure); }

// A decimal field: it must begin with a digit; its leading digits.
bool Decimal(const std::string& field, u32_t* value) {
  if (field.empty() || !isdigit(static_cast<unsigned char>(field[0]))) return false;
  *value = static_cast<u32_t>(strtoul(field.c_str(), nullptr, 10));
  return true;
}

// A hexadecimal field in the form 0X<digits>.
bool Hex(const std::string& field, u32_t* value) {
  if (field.compare(0, 2, "0X") != 0 || field.size() == 2 || !isxdigit(static_cast<unsigned char>(field[2])))
    return false;
  *value = static_cast<u32_t>(strtoul(field.c_str() + 2, nullptr, 16));
  return true;
}

}  // namespace

int tcl_al_parse_hw_set_line(const char* line, std::string* reg_type, u32_t* bank, u32_t* pf, u32_t* address,
                             u32_t* data, u32_t* reset_type, std::string* operation) {
  // Fields in order, each up to its ","; the operation is the word after
  // the sixth. A field is checked as soon as it is read.
  const char* at = line;
  std::string field;
  auto next = [&at, &field]() {
    const char* comma = strchr(at, ',');
    if (comma == nullptr) return false;
    field = TrimBlanks(std::string(at, comma));
    at = comma + 1;
    return true;
  };
  if (!next()) return 1;
  *reg_type = field;
  if (ByName(kRegTypes, *reg_type) == nullptr) {
    HwSetTextFail(vtinv::Format("Parsing HW_SET.TXT file failed! reg_type %s is not allowed\n", reg_type->c_str()));
    return 1;
  }
  if (!next()) return 1;
  if (!Decimal(field, bank)) {
    HwSetTextFail("Parsing HW_SET.TXT file failed! bank_no is not a number\n");
    return 1;
  }
  if (!next()) return 1;
  if (!Decimal(field, pf)) {
    HwSetTextFail("Parsing HW_SET.TXT file failed! PF is not a number\n");
    return 1;
  }
  if (*pf >= kPfLimit) {
    HwSetTextFail(vtinv::Format("Parsing HW_SET.TXT file failed! PF number %d is not allowed\n", static_cast<int>(*pf)));
    return 1;
  }
  if (!next() || !Hex(field, address) || !next() || !Hex(field, data) || !next() || !Hex(field, reset_type))
    return 1;
  if (*reset_type >= kResetLimit) {
    HwSetTextFail(vtinv::Format("Parsing HW_SET.TXT file failed! Reset type 0x%x is not allowed\n", *reset_type));
    return 1;
  }
  while (*at == ' ') ++at;
  *operation = std::string(at, strcspn(at, " \r\t\n"));
  if (operation->empty()) return 1;
  if (ByName(kOperations, *operation) == nullptr) {
    HwSetTextFail(vtinv::Format("Parsing HW_SET.TXT file failed! operation %s is not allowed\n", operation->c_str()));
    return 1;
  }
  return 0;
}

std::vector<u8_t> tcl_al_read_hw_set_text_file(const char* path, u32_t* size) {
  *size = 0;
  std::vector<std::string> lines;
  if (!ReadTextFileLines(path, &lines)) return {};
  std::vector<u32_t> words = {kHwSetVersion, 0};
  for (const std::string& line : lines) {
    if (line[0] == '#' || line[0] == ';' || line.find_first_of("=,") == std::string::npos) continue;
    std::string upper = line;
    strtoupr(&upper[0]);
    std::string regType, operation;
    u32_t bank = 0, pf = 0, address = 0, data = 0, reset = 0;
    if (tcl_al_parse_hw_set_line(upper.c_str(), &regType, &bank, &pf, &address, &data, &reset, &operation) != 0) {
      HwSetTextFail(vtinv::Format("HW_SET file incorrect format: in line [%s]\n", line.c_str()));
      return {};
    }
    const u32_t entry[] = {ByName(kRegTypes, regType)->value, bank, pf, ByName(kOperations, operation)->value,
                           address, data, reset};
    words.insert(words.end(), std::begin(entry), std::end(entry));
    ++words[1];
  }
  std::vector<u8_t> image(words.size() * 4);
  memcpy(image.data(), words.data(), image.size());
  *size = static_cast<u32_t>(image.size());
  return image;
}

int tcl_al_write_hw_set_text_file(const char* path, const u8_t* image, u32_t length) {
  if (image == nullptr || length < kHwSetHead) return 1;
  const u32_t count = ImageNetWord(image + 4);
  if (count > (length - kHwSetHead) / kHwSetEntrySize) {
    HwSetTextFail(vtinv::Format("Reading HW_SET image failed! the image holds fewer than its %u entries\n", count));
    return 1;
  }
  const int fd = OpenTextDump(path);
  if (fd == kTextFileNotEmpty) HwSetTextFail("Parsing HW_SET image failed ! output file allready exists\n");
  if (fd < 0) return 1;
  std::string text;
  for (const char* line : kHwSetHeader) text += vtinv::Format("%-*s\n", kHwSetHeaderWidth, line);
  text += "\n";
  for (u32_t i = 0; i < count; ++i) {
    u32_t w[7];
    for (u32_t k = 0; k < 7; ++k) w[k] = ImageNetWord(image + kHwSetHead + kHwSetEntrySize * i + 4 * k);
    const HwSetName* type = ByValue(kRegTypes, w[0]);
    const HwSetName* op = ByValue(kOperations, w[3]);
    if (type == nullptr || op == nullptr) {
      WriteTextDump(fd, text);
      if (type == nullptr) HwSetTextFail(vtinv::Format("Reading HW_SET image failed! reg_type 0x%x is not allowed\n", w[0]));
      else HwSetTextFail(vtinv::Format("Reading HW_SET image failed! operation 0x%x is not allowed\n", w[3]));
      return 1;
    }
    text += vtinv::Format("%s, %d, %d, 0x%x, 0x%x, 0x%x, %s\n", type->name, static_cast<int>(w[1]),
                          static_cast<int>(w[2]), w[4], w[5], w[6], op->name);
  }
  if (!WriteTextDump(fd, text)) return 1;
  printfWrapper("HW_SET image was parsed succesfully into %s\n", path);
  return 0;
}
