// dir: the image directory listed, one entry reported or emptied (see
// Zv2NvmCmds.h).
#include "FwUpgInterp.h"
#include "Zv2CmdSupport.h"
#include "Zv2Layout.h"
#include "Zv2NvmCmds.h"
#include "Zv2Program.h"
#include "Zv2Version.h"
#include "Zv2VirtualNvm.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace zv2 {
namespace {

constexpr u32_t kEthertypeIpv6 = 0x86DD, kDualStack = 0xC0B0;
constexpr u32_t kNcsiRenamedAbove = 10006;

// Where one image lies, as the listing and the query show it.
struct Place {
  u32_t sram = 0, offset = 0, length = 0;
  const char* env = "";
};

// The execution environment of an entry; an index the table does not name
// (bits 27..24 read from the NVRAM) shows as "?".
const char* EnvName(u32_t agent) {
  const u32_t i = (agent & kAgentMask) >> 24;
  return i < static_cast<u32_t>(kExecEnvs) ? exec_env_name[i] : "?";
}

// The first bootcode from the bootstrap record; false after a failed read
// (each failed read reported with code 4).
bool BootcodePlace(const _NVM_INTERFACE_& nvm, u32_t dev, Place* p, bool reportEach) {
  u32_t w[3] = {};
  bool ok = true;
  const u32_t at[3] = {4, 8, 12};
  for (int i = 0; i < 3; ++i)
    if (ReadNvmWord(nvm, dev, at[i], &w[i]) != 0) {
      ok = false;
      if (reportEach) ReportCode(nvm, 4);
    }
  p->sram = w[0];
  p->length = w[1] * 4;
  p->offset = xlate_flash_virt_addr(nvm, dev, w[2], 0);
  p->env = "MCP";
  return ok;
}

// The directory entry of a row's type: false when there is none or it reads
// with NVRAM offset 0.
bool EntryPlace(const _NVM_INTERFACE_& nvm, u32_t index, Place* p) {
  u32_t agent = 0;
  if (nvm_get_dir_info_internal(nvm, index, &p->offset, &p->length, &p->sram, nullptr, &agent) != 0 ||
      p->offset == 0)
    return false;
  p->length &= 0xFFFFFC;
  p->env = EnvName(agent);
  return true;
}

std::string Version(const _NVM_INTERFACE_& nvm, u32_t offset, const char* kind) {
  char text[256] = "";
  fw_ver_string(nvm, nullptr, 0, offset, kind, text, sizeof text);
  return text;
}

void PrintRow(const char* name, const Place& p, const std::string& version) {
  printfWrapper("%10s  0x%08X  0x%08X  0x%08X  %6s  %18s\n", name, p.sram, p.offset, p.length, p.env,
                version.c_str());
}

void Listing(const _NVM_INTERFACE_& nvm, u32_t dev) {
  printfWrapper("%10s  %10s  %10s  %10s  %6s  %18s\n", "Image", "SRAM Addr", "NVM Offset", "Byte Cnt", "CPU",
                "Version");
  printfWrapper("%s\n", std::string(95, '-').c_str());
  Place bc;
  BootcodePlace(nvm, dev, &bc, true);
  if (bc.length != 0) PrintRow("BC1", bc, Version(nvm, bc.offset, "BC1"));
  for (int row = 1; row < kImageKinds; ++row) {
    const char* name = img_table[row].name;
    u32_t index = 0;
    Place p;
    if (nvm_find_dir_entry_internal(nvm, img_table[row].type, &index) != 0 || !EntryPlace(nvm, index, &p)) continue;
    const std::string version = Version(nvm, p.offset, name);
    if (strcmp(name, "RBX") == 0) {
      printfWrapper("%10s  0x%08X  0x%08X  0x%08X  %6s", name, p.sram, p.offset, p.length, p.env);
      print_rbx_ver_string(version.c_str());
      continue;
    }
    if (strcmp(name, "NCSI_CMN") == 0) {
      char word[64];
      unsigned a = 0, b = 0, c = 0;
      if (sscanf(version.c_str(), "%63s %x.%x.%x", word, &a, &b, &c) == 4 &&
          uint64_t{a} * 10000 + uint64_t{b} * 100 + c > kNcsiRenamedAbove)
        name = "NCSI";
      PrintRow(name, p, version);
      continue;
    }
    if (strcmp(name, "ISCSI_B") == 0) {
      u32_t word = 0;
      const char* family = "ipv4";
      if (ReadNvmWord(nvm, dev, p.offset + 12, &word) == 0) {
        if ((word & 0xFFFF) == kEthertypeIpv6)
          family = "ipv6";
        else if ((word & 0xFFFF) == kDualStack)
          family = "ipv4/ipv6";
      }
      PrintRow(name, p, std::string(family) + " " + version.substr(0, 20));
      continue;
    }
    PrintRow(name, p, version);
  }
  Tcl_ResetResult(nvm.m_tcl_interp);
}

void Delete(const _NVM_INTERFACE_& nvm, bool found, u32_t index, const std::string& name) {
  if (found) {
    if (update_dir_entry(nvm, index, 0, 0, 0, 0, 0) != 0) ReportCode(nvm, 31);
  } else if (name == "BC1") {
    if (update_bootstrap(nvm, 0, 0, 0) != 0) ReportCode(nvm, 18);
  } else {
    report_error(nvm, 30, "No entry to delete from NVM.");
  }
}

void Query(const _NVM_INTERFACE_& nvm, u32_t dev, bool found, u32_t index, const std::string& name) {
  Place p;
  if (name == "BC1") {
    if (!BootcodePlace(nvm, dev, &p, false)) {
      report_error(nvm, 4, "Failed to get bootstrap entry.");
      return;
    }
  } else if (!found) {
    report_error(nvm, 28, ("Invalid image name: " + name).c_str());
    return;
  } else if (!EntryPlace(nvm, index, &p)) {
    report_error(nvm, 30, "Failed to get directory entry.");
    return;
  }
  const std::string version = Version(nvm, p.offset, name.c_str());
  Tcl_Obj* items[6] = {Tcl_NewStringObj(name.c_str(), -1),
                       Tcl_NewIntObj(static_cast<int>(p.sram)),
                       Tcl_NewIntObj(static_cast<int>(p.offset)),
                       Tcl_NewIntObj(static_cast<int>(p.length)),
                       Tcl_NewStringObj(p.env, -1),
                       Tcl_NewStringObj(version.c_str(), -1)};
  Tcl_SetObjResult(nvm.m_tcl_interp, Tcl_NewListObj(6, items));
}

}  // namespace

int toe_nvm_dir_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return TCL_ERROR;
  VirtualNvmScope scope;
  if (objc == 1) {
    Listing(nvm, dev);
    return TCL_OK;
  }
  const bool remove = objc == 3 && strcmp(Tcl_GetString(objv[1]), "-delete") == 0;
  if (objc > 3 || (objc == 3 && !remove)) return WrongArgs(nvm, 2, objv, "?\?-delete? entry?");

  std::string name = Tcl_GetString(objv[objc - 1]);
  for (char& ch : name) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  int row = -1;
  for (int r = 0; r < kImageKinds && row < 0; ++r)
    if (strstr(img_table[r].name, name.c_str()) != nullptr) row = r;
  if (row >= 0) name = img_table[row].name;
  u32_t index = 0;
  const bool found = row > 0 && nvm_find_dir_entry_internal(nvm, img_table[row].type, &index) == 0;
  if (remove)
    Delete(nvm, found, index, name);
  else
    Query(nvm, dev, found, index, name);
  return TCL_OK;
}

}  // namespace zv2
