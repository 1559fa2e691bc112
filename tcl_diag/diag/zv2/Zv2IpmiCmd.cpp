// The "ipmi" command (see Zv2IpmiCmd.h).
#include "Zv2IpmiCmd.h"

#include "FwUpgInterp.h"
#include "Zv2CfgEditor.h"
#include "Zv2CmdSupport.h"
#include "Zv2Program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zv2 {

const char* const ipmi_msg[kIpmiOptions] = {
    "Dummy String",
    "Link speed {10/100(0),10(1),100(2),1000(3),all(4)}  : ",
    "Link duplexity {Full(0), Half(1)}                   : ",
    "Link pause capability {Enable(0), Disable(1)}       : ",
    "Link Auto-neg {Enable(0), Disable(1)}               : ",
};
const char* const ipmi_default_values[kIpmiOptions] = {"Dummy String", "4", "0", "0", "0"};

namespace {

constexpr u32_t kZv2IpmiCmdIpmiCfgType = 0x70000000;
const char* const speed_values[5] = {"10/100", "10", "100", "1000", "All"};
const char* const duplex_values[2] = {"Full", "Half"};
const char* const rev_enable_values[2] = {"Enabled", "Disabled"};
const char* const option_names[] = {"cfg", "crc", nullptr};
// The bit of options 2 to 4.
constexpr u8_t kOptionBit[kIpmiOptions] = {0, 0, 5, 6, 7};

thread_local char gIpmiText[32];

}  // namespace

int load_ipmi_cfg(Tcl_Interp* interp, _ipmi_cfg_t* cfg) {
  u8_t block[kIpmiBlockLength + 4] = {};
  if (ipmi_read_block(interp, block) != 0) return 1;
  cfg->bits = block[kIpmiSettingsAt];
  return 0;
}

int store_ipmi_cfg(Tcl_Interp* interp, const _ipmi_cfg_t* cfg) {
  u8_t block[kIpmiBlockLength + 4] = {};
  if (ipmi_read_block(interp, block) != 0) return 1;
  block[kIpmiSettingsAt] = cfg->bits;
  const u32_t crc = ipmi_block_crc(block);
  memcpy(block + kIpmiCheckAt, &crc, 4);
  return nvm_program_image(interp, block, kIpmiBlockLength, kZv2IpmiCmdIpmiCfgType);
}

const char* extract_ipmi_cfg_value(const _ipmi_cfg_t* cfg, u32_t option, u8_t numeric) {
  if (option < 1 || option >= kIpmiOptions) return nullptr;
  const u32_t v = option == 1 ? cfg->bits & 7u : (cfg->bits >> kOptionBit[option]) & 1u;
  if (numeric == 1) {
    snprintf(gIpmiText, sizeof gIpmiText, "%d", static_cast<int>(v));
    return gIpmiText;
  }
  if (option == 1) {
    if (v < 5) return speed_values[v];
    snprintf(gIpmiText, sizeof gIpmiText, "Unknown(%d)", static_cast<int>(v));
    return gIpmiText;
  }
  return option == 2 ? duplex_values[v] : rev_enable_values[v];
}

int update_ipmi_cfg_value(Tcl_Interp*, _ipmi_cfg_t* cfg, u32_t option, const char* text) {
  const u32_t v = static_cast<u32_t>(atoi(text));
  if (option == 1) {
    if (v > 4) return 1;
    cfg->bits = static_cast<u8_t>((cfg->bits & ~7u) | v);
  } else if (option >= 2 && option <= 4) {
    if (v > 1) return 1;
    cfg->bits = static_cast<u8_t>((cfg->bits & ~(1u << kOptionBit[option])) | v << kOptionBit[option]);
  }
  return 0;
}

void display_ipmi_cfg(Tcl_Interp* interp, const _ipmi_cfg_t* cfg) {
  for (u32_t option = 1; option < kIpmiOptions; ++option)
    printfWrapper("%2d: %s%s\n", static_cast<int>(option), ipmi_msg[option], extract_ipmi_cfg_value(cfg, option, 0));
  printfWrapper("Choice (<option>=<value>, ");
  printfWrapper("save, ");
  printfWrapper("cancel): ");
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
}

int toe_ipmi_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  u32_t dev = 0;
  char name[] = "DEV";
  if (nvm.m_env_get_int == nullptr || nvm.m_env_get_int(interp, name, &dev) != 0) return TCL_ERROR;
  if (dev == 0 || dev == 99) {
    Tcl_SetResult(interp, const_cast<char*>("Cannot operate on virtual/arbitrary PCI device."), TCL_STATIC);
    return TCL_ERROR;
  }
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "option=(cfg|crc) ?arg...?");
    return TCL_ERROR;
  }
  int index = 0;
  if (Tcl_GetIndexFromObj(interp, objv[1], option_names, "option", 0, &index) != TCL_OK) return TCL_ERROR;
  return index == 0 ? toe_ipmi_cfg_cmd(cd, interp, objc - 1, objv + 1) : toe_ipmi_crc_cmd(cd, interp, objc - 1, objv + 1);
}

int toe_ipmi_cfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  _ipmi_cfg_t cfg = {0};
  load_ipmi_cfg(interp, &cfg);
  const bool interactive = objc == 1;
  bool save = false;
  Tcl_Obj* results = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(results);
  for (int i = 1; interactive || i < objc; ++i) {
    std::string item;
    if (interactive) {
      display_ipmi_cfg(interp, &cfg);
      if (!ReadConsoleLine(&item)) {
        Tcl_DecrRefCount(results);
        Tcl_SetResult(interp, const_cast<char*>("Error reading input."), TCL_STATIC);
        return TCL_ERROR;
      }
    } else {
      item = Tcl_GetString(objv[i]);
    }
    const size_t eq = item.find('=');
    const u32_t option = eq != std::string::npos ? static_cast<u32_t>(atol(item.c_str())) : 0;
    std::string value = eq != std::string::npos ? item.substr(eq + 1) : "";
    value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
    if (item.find("default") != std::string::npos) {
      for (u32_t o = 0; o < kIpmiOptions; ++o) update_ipmi_cfg_value(interp, &cfg, o, ipmi_default_values[o]);
      continue;
    }
    if (item.find("cancel") != std::string::npos) {
      save = false;
      break;
    }
    if (item.find("save") != std::string::npos) {
      save = true;
      break;
    }
    if (eq == std::string::npos) continue;
    if (value.empty()) {
      if (const char* v = extract_ipmi_cfg_value(&cfg, option, 1))
        Tcl_ListObjAppendElement(nullptr, results, Tcl_NewStringObj(v, -1));
      continue;
    }
    // A "[script]" is run only for a line typed at the prompt.
    const size_t close = value.rfind(']');
    if (interactive && value[0] == '[' && close != std::string::npos) {
      if (Tcl_Eval(interp, value.substr(1, close - 1).c_str()) != TCL_OK) continue;
      value = Tcl_GetStringResult(interp);
      Tcl_ResetResult(interp);
    }
    update_ipmi_cfg_value(interp, &cfg, option, value.c_str());
    save = true;
  }
  if (save) {
    printfWrapper("Saving config...\n");
    if (store_ipmi_cfg(interp, &cfg) != 0) printfWrapper("Error, new IPMI config updates not saved.\n");
  }
  int count = 0;
  Tcl_ListObjLength(nullptr, results, &count);
  Tcl_ResetResult(interp);
  if (!interactive && count != 0) Tcl_SetObjResult(interp, results);
  Tcl_DecrRefCount(results);
  printfWrapper("Config %ssaved.\n", save ? "" : "not ");
  return TCL_OK;
}

int toe_ipmi_crc_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const bool fix = objc == 2 && strcmp(Tcl_GetString(objv[1]), "-fix") == 0;
  if (objc > 2 || (objc == 2 && !fix)) {
    Tcl_WrongNumArgs(interp, 1, objv, "?-fix?");
    return TCL_ERROR;
  }
  u32_t computed = 0, stored = 0;
  const int rc = ipmi_check_crc(interp, fix, &computed, &stored);
  if (rc < 0) return TCL_ERROR;
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  auto word = [&nvm](u32_t v) {
    Tcl_Obj* o = Tcl_NewWideIntObj(v);
    if (nvm.m_Tcl_SetIntObjDispType != nullptr) nvm.m_Tcl_SetIntObjDispType(o, 1);
    return o;
  };
  Tcl_Obj* items[2];
  if (computed == stored) {
    items[0] = Tcl_NewStringObj("OK", -1), items[1] = word(computed);
  } else if (fix) {
    items[0] = Tcl_NewStringObj("Fixed", -1), items[1] = word(computed);
  } else {
    items[0] = word(computed), items[1] = word(stored);
  }
  Tcl_SetObjResult(interp, Tcl_NewListObj(2, items));
  return computed != stored && fix && rc != 0 ? TCL_ERROR : TCL_OK;
}

int toe_ipmi_what_cb(char* buf, void*, u32_t pos, u32_t* len) {
  if (pos != 0) return static_cast<int>(0xFFFFFFFF);
  static const char* const lines[] = {
      "Usage: ipmi cfg [item=choice]*",         "           # Configure IPMI config table",
      "       ipmi crc [-fix]",                 "           # Check IPMI config table integrity",
      "Example: ipmi cfg 1=0 2=1",              "         ipmi crc ",
  };
  return WriteHelpText(buf, len, "ipmi", "IPMI-PT manipulation.", lines, sizeof lines / sizeof lines[0]);
}

}  // namespace zv2
