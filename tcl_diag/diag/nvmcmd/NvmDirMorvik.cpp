// dir on a Morvik adapter: the first bootcode of the bootstrap record, the
// images of the directory and those of the extended directory, in table
// order, with their versions.
#include "NvmDirCmd.h"

#include "FwUpgInterp.h"
#include "MbiVersionZr3.h"
#include "MorvikInspect.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kNvmDirMorvikLastDirRow = 14;
constexpr uint32_t kRbxType = 0x10000000;
constexpr uint32_t kIscsiBootType = 0xD0000000;
constexpr uint32_t kRbxPieces = 9;

std::string Row(const char* name, uint32_t load, uint32_t start, uint32_t length, const char* cpu,
                const char* version) {
  return nvm_cmd_line("%11s  0x%08X  0x%08X  0x%08X  %6s  %18s\n", name, load, start, length, cpu, version);
}

std::string VersionAt(uint32_t start, const char* name) {
  char text[kNvmVersionText] = "";
  common_nvm_fw_ver_string(NvmImageRef{0, start, 0}, name, text);
  return text;
}

// NCSI_CMN is shown as NCSI from version 1.0.7 on (a x 10000 + b x 100 + c
// above 10006).
const char* NcsiName(const std::string& version) {
  char word[64];
  unsigned a = 0, b = 0, c = 0;
  if (sscanf(version.c_str(), "%63s %x.%x.%x", word, &a, &b, &c) == 4 && a * 10000 + b * 100 + c > 10006)
    return "NCSI";
  return "NCSI_CMN";
}

// The iSCSI boot image's address kind, from its EtherType word at 12.
std::string IscsiBootVersion(uint32_t start, const std::string& version) {
  uint32_t word = 0;
  common_nvm_read_nvram(start + 12, &word, 4, true);
  const char* kind = (word & 0xFFFF) == 0x86DD ? "ipv6" : (word & 0xFFFF) == 0xC0B0 ? "ipv4_ipv6" : "ipv4";
  return std::string(kind) + " " + version.substr(0, 20);
}

}  // namespace

int print_rbx_ver_string(const char* version, std::string* out) {
  const size_t before = out->size();
  std::string text = version != nullptr ? version : "";
  for (uint32_t piece = 0; piece < kRbxPieces; ++piece) {
    const size_t end = text.find(';');
    const std::string part = text.substr(0, end);
    *out += piece == 0 ? nvm_cmd_line("%20s\n", part.c_str()) : nvm_cmd_line("%74s\n", part.c_str());
    if (end == std::string::npos) break;
    text.erase(0, end + 1);
  }
  return static_cast<int>(out->size() - before);
}

int morvik_dir_list(Tcl_Interp* interp) {
  std::string text;
  const std::string dashes = std::string(78, '-') + "\n";
  uint32_t version = 0, date = 0;
  if (get_mbi_version(&version, &date) == 0 && version != 0 && date != 0)
    text += nvm_cmd_line("MBI version: %d.%d.%d    MBI date: %d/%d/%d\n", version >> 24, version >> 16 & 0xFF,
                         version >> 8 & 0xFF, date >> 24, date >> 16 & 0xFF,
                         (date & 0xFF) << 8 | (date >> 8 & 0xFF)) +
            dashes;
  text += nvm_cmd_line("%11s  %10s  %10s  %10s  %6s  %18s\n", "Image", "SRAM Addr", "NVM Offset", "Byte Cnt", "CPU",
                       "Version");
  text += dashes;
  if (!morvik_mfw1_listed()) {
    uint32_t load = 0, words = 0, flash = 0;
    if (read_bootstrap(&load, &words, &flash) != 0) {
      Tcl_SetResult(interp, const_cast<char*>("Failed to read from NVRAM"), TCL_STATIC);
      return 1;
    }
    if (words != 0) text += Row("BC1", load, flash, words * 4, "MCP", VersionAt(flash, "BC1").c_str());
  }
  for (uint32_t r = 1; r <= kNvmDirMorvikLastDirRow; ++r) {
    const img_table_t& row = img_table[r];
    uint32_t index = 0, start = 0, length = 0, load = 0, code = 0;
    if (common_nvm_nvm_find_dir_entry(row.dir_type, &index) != 0 ||
        common_nvm_nvm_get_dir_info(index, &start, &length, &load, nullptr, &code) != 0 || start == 0)
      continue;
    const std::string ver = VersionAt(start, row.image_name);
    if (row.dir_type == kRbxType) {
      text += nvm_cmd_line("%10s  0x%08X  0x%08X  0x%08X  %6s", row.image_name, load, start, length,
                           exec_env_text(code));
      print_rbx_ver_string(ver.c_str(), &text);
      continue;
    }
    const char* name = strcmp(row.image_name, "NCSI_CMN") == 0 ? NcsiName(ver) : row.image_name;
    const std::string shown = row.dir_type == kIscsiBootType ? IscsiBootVersion(start, ver) : ver;
    text += Row(name, load, start, length, exec_env_text(code), shown.c_str());
  }
  extended_dir_image_t ext;
  const ExtDir state = read_morvik_ext_dir(&ext);
  if (state == ExtDir::kBad) {
    Tcl_SetResult(interp, const_cast<char*>("Failed to parse extended dir image"), TCL_STATIC);
    return 1;
  }
  if (state == ExtDir::kParsed)
    for (uint32_t r = kNvmDirMorvikLastDirRow + 1; r < kNvmImageTableRows; ++r) {
      uint32_t start = 0, length = 0, load = 0, code = 0;
      int index = -1;
      if (common_nvm_nvm_find_extended_dir_entry(img_table[r].dir_type, &ext, &index, &start, &load, &length, &code) !=
          0)
        continue;
      text += Row(img_table[r].image_name, load, start, length, exec_env_text(code),
                  VersionAt(start, img_table[r].image_name).c_str());
    }
  printfWrapper("%s", text.c_str());
  return 0;
}
