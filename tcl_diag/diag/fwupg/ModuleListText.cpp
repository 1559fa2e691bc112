// The approved modules list's text file (see ModuleListText.h).
#include "ModuleListText.h"

#include "FwUpgInterp.h"
#include "InventoryFiles.h"
#include "PrintMsg.h"
#include "TextFileIo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kModuleListTextNameMax = 16;
constexpr u32_t kRevision = 1;

const char* const kModuleListHeader[] = {
    "##################################################",
    "#           APPROVED SFP+ MODULES LIST           #",
    "##################################################",
    "# Revision for future enhancements. Currently, only revision 1 is supported",
    "revision = 1",
    "# Each Comment line starts with \"#\" ",
    "# Enter the following 3 required fields separated by coma \",\" ",
    "# 1) Vendor Name [module eeprom Address A0h; 0x14h-0x23h]",
    "# 2) OUI: 3 hex single bytes (dual nibble) numbers in xx-xx-xx format; [module eeprom Address A0h; "
    "0x25h-0x27h]",
    "# 3) Vendor Part Number [module eeprom Address A0h; 0x28h-0x37h]",
    "#",
    "# It is possible to replace a parameter with \"*\" to indicate any value is",
    "# acceptable",
    "#",
    "#examples:",
    "# Full description:",
    "#JDSU, 00-01-9c, PLRXPLSCS4321N",
    "# The same without explicitly stating the OUI:",
    "#JDSU, *, PLRXPLSCS4321N",
    "# All JDSU modules are acceptable:",
    "#JDSU, *, *",
};

struct ModuleLine {
  u32_t flags;
  char vendor[kModuleListTextNameMax];
  u8_t oui[3];
  char part_number[kModuleListTextNameMax];
};

void ModuleListTextFail(const std::string& text) { print_msg(text.c_str(), kMsgFailure); }

// A name field: the text padded with blanks to 16 bytes.
void PadName(char* field, const std::string& text) {
  memset(field, ' ', kModuleListTextNameMax);
  memcpy(field, text.data(), text.size() < kModuleListTextNameMax ? text.size() : kModuleListTextNameMax);
}

// 0 with the module of a line; 1 after its message.
int ParseModule(const std::string& line, ModuleLine* m) {
  std::string vendor, oui, pn;
  if (tcl_al_parse_module_line(line.c_str(), &vendor, &oui, &pn) != 0) {
    ModuleListTextFail(vtinv::Format("Module file incorrect format: in line [%s]\n", line.c_str()));
    ModuleListTextFail("Module file incorrect format: should include vendor_name, vendor_oui(xx-xx-xx) , part_number\n");
    return 1;
  }
  if (vendor.size() > kModuleListTextNameMax) {
    ModuleListTextFail(vtinv::Format("Module file error: vendor_name string length is longer than %d\n", int{kModuleListTextNameMax}));
    return 1;
  }
  if (pn.size() > kModuleListTextNameMax) {
    ModuleListTextFail(vtinv::Format("Module file error: vendor_pn string length is longer than %d\n", int{kModuleListTextNameMax}));
    return 1;
  }
  memset(m, 0, sizeof *m);
  if (oui[0] != '*') {
    unsigned b[3];
    if (sscanf(oui.c_str(), "%2x-%2x-%2x", &b[0], &b[1], &b[2]) != 3) {
      ModuleListTextFail("Module file error: vendor_oui incorrect format. Should be XX-XX-XX (in hex)\n");
      return 1;
    }
    for (int i = 0; i < 3; ++i) m->oui[i] = static_cast<u8_t>(b[i]);
    m->flags |= kModuleOuiGiven;
  }
  if (vendor[0] != '*') m->flags |= kModuleVendorGiven;
  if (pn[0] != '*') m->flags |= kModulePnGiven;
  PadName(m->vendor, vendor);
  PadName(m->part_number, pn);
  return 0;
}

// A name field of the image as text: up to its first zero byte, without
// trailing blanks but never shorter than one character.
std::string NameText(const u8_t* field) {
  std::string s(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), kModuleListTextNameMax));
  while (s.size() > 1 && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

int tcl_al_parse_module_line(const char* line, std::string* vendor, std::string* oui, std::string* part_number) {
  const char* first = strchr(line, ',');
  if (first == nullptr) return 1;
  const char* second = strchr(first + 1, ',');
  if (second == nullptr) return 1;
  const char* pn = second + 1;
  while (*pn == ' ') ++pn;
  const size_t pnLength = strcspn(pn, " \r\t\n");
  if (pnLength == 0) return 1;
  *vendor = TrimBlanks(std::string(line, first));
  *oui = TrimBlanks(std::string(first + 1, second));
  *part_number = std::string(pn, pnLength);
  return vendor->empty() || oui->empty() ? 1 : 0;
}

std::vector<u8_t> tcl_al_read_fmodules(const char* path, u32_t* size) {
  *size = 0;
  std::vector<std::string> lines;
  if (!ReadTextFileLines(path, &lines)) return {};
  u32_t revision = 0;
  bool revisionSeen = false;
  std::vector<ModuleLine> modules;
  for (const std::string& line : lines) {
    if (line[0] == '#' || line.find_first_of("=,") == std::string::npos) continue;
    if (line.find("revision") != std::string::npos) {
      if (TextRevisionValue(line) != long{kRevision}) {
        ModuleListTextFail("Module file revision is not supported\n");
        return {};
      }
      revision = kRevision;
      revisionSeen = true;
      continue;
    }
    if (!revisionSeen) continue;
    if (modules.size() == kModuleListMax) {
      ModuleListTextFail("Module file exceeded number of supported modules\n");
      return {};
    }
    ModuleLine m;
    if (ParseModule(line, &m) != 0) return {};
    modules.push_back(m);
  }
  const u32_t count = static_cast<u32_t>(modules.size()) + 1;
  std::vector<u8_t> image(kModuleListHead + kModuleEntrySize * count, 0);
  memcpy(image.data(), &revision, 4);
  memcpy(image.data() + 4, &count, 4);
  for (size_t i = 0; i < modules.size(); ++i) {
    u8_t* e = image.data() + kModuleListHead + kModuleEntrySize * i;
    memcpy(e, &modules[i].flags, 4);
    memcpy(e + 4, modules[i].vendor, kModuleListTextNameMax);
    memcpy(e + 20, modules[i].oui, 3);
    memcpy(e + 24, modules[i].part_number, kModuleListTextNameMax);
  }
  *size = static_cast<u32_t>(image.size());
  return image;
}

int tcl_al_write_fmodules(const char* path, const u8_t* image, u32_t length) {
  if (image == nullptr || length < kModuleListHead) return 1;
  const u32_t count = ImageNetWord(image + 4);
  if (count > (length - kModuleListHead) / kModuleEntrySize) {
    ModuleListTextFail(vtinv::Format("Parsing modules image failed ! the image holds fewer than its %u modules\n", count));
    return 1;
  }
  const int fd = OpenTextDump(path);
  if (fd == kTextFileNotEmpty) ModuleListTextFail("Parsing modules image failed ! output file allready exists\n");
  if (fd < 0) return 1;
  std::string text;
  for (const char* line : kModuleListHeader) text.append(line).append("\n");
  printfWrapper("info: modules image revision = %d\n", static_cast<int>(ImageNetWord(image)));
  printfWrapper("info: module image includes %d modules \n", static_cast<int>(count));
  for (u32_t i = 0; i < count; ++i) {
    const u8_t* e = image + kModuleListHead + kModuleEntrySize * i;
    const std::string vendor = NameText(e + 4), pn = NameText(e + 24);
    if (e[20] != 0 || e[21] != 0 || e[22] != 0)
      text += vtinv::Format("%s , %02x-%02x-%02x , %s\n", vendor.c_str(), e[20], e[21], e[22], pn.c_str());
    else
      text += vtinv::Format("%s , * , %s\n", vendor.c_str(), pn.c_str());
  }
  if (!WriteTextDump(fd, text)) return 1;
  printfWrapper("Module image was parsed succesfully into %s\n", path);
  return 0;
}
