// cfg: the configuration items edited at a prompt or from the command line,
// and the configuration dumped to a file (see Zv2CfgCmds.h).
#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2CfgCmds.h"
#include "Zv2CfgEditor.h"
#include "Zv2CmdSupport.h"
#include "Zv2Display.h"
#include "Zv2Layout.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zv2 {
namespace {

constexpr u32_t kPauseAfterLines = 18;
constexpr size_t kDumpNameLength = 79;
constexpr u32_t kChipIdRegister = 0x808;
constexpr u32_t kK375Serdes = 0x57090000, kK375Copper = 0x57090003;
const char kPressAnyKey[] = "Press any key to continue...";
const char kDualLedLabel[] =
    "[P] Led Mode { MacMode(0), PhyMode1(1), PhyMode2(2),\n        ..., PhyMode11(14) } (Refer to K375 manual \n";
const char kDualLedLabelEnd[] = "        for value)                                      : ";

bool Zv2CfgCmdDualPort(const _NVM_INTERFACE_& nvm) {
  u32_t board = 0;
  char name[] = "BOARD";
  if (nvm.m_env_get_int == nullptr || nvm.m_env_get_int(nvm.m_tcl_interp, name, &board) != 0) return false;
  return board == K375 || board == K343 || board == K8V92;
}

bool PowerCycleItem(u32_t item) {
  return (item >= 2 && item <= 7) || item == 16 || (item >= 51 && item <= 56) || (item >= 67 && item <= 74);
}
bool VpdItem(u32_t item) { return (item >= 8 && item <= 12) || item == 58; }

std::string Zv2CfgCmdToeText(Tcl_Interp* interp, const char* name) {
  const char* v = Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v != nullptr ? v : "";
}

// "default": every item's default, the chip's own ids and power values, and
// the VPD defaults.
void SetDefaults(const _NVM_INTERFACE_& nvm, u32_t dev, _nvm_cfg_t* cfg) {
  char message[256];
  u8_t regions = 0;
  for (u32_t item = 0; item < kCfgItems; ++item)
    if (cfg_items[item].default_value != nullptr)
      update_cfg_value(nvm, cfg, item, cfg_items[item].default_value, message, sizeof message, &regions);
  u32_t chip = 0;
  if (nvm.m_td_read_reg32 != nullptr && nvm.m_td_read_reg32(dev, kChipIdRegister, &chip) == 0) {
    if (chip == kK375Serdes && Zv2CfgCmdToeText(nvm.m_tcl_interp, "PHY_TYPE") == "COPPER") chip = kK375Copper;
    const u32_t items[3][2] = {{5, 7}, {3, 52}, {2, 51}};
    for (u32_t column = 0; column < 3; ++column)
      if (const char* text = get_default_cfg(chip, column))
        for (u32_t item : items[column]) update_cfg_value(nvm, cfg, item, text, message, sizeof message, &regions);
  }
  vpd_set_defaults(&cfg->vpd, kVpdDefaultsAll);
}

// The value of an assignment: a "[script]" evaluated when the editor is
// interactive, braces around it dropped. False when the script fails.
bool TakeValue(Tcl_Interp* interp, bool interactive, std::string* value) {
  const size_t close = value->rfind(']');
  if (interactive && !value->empty() && (*value)[0] == '[' && close != std::string::npos) {
    const std::string script = value->substr(1, close - 1);
    if (Tcl_Eval(interp, script.c_str()) != TCL_OK) return false;
    *value = Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
  }
  if (value->size() >= 2 && value->front() == '{' && value->back() == '}') *value = value->substr(1, value->size() - 2);
  return true;
}

// The state of one cfg run.
struct CfgRun {
  CfgRun(const _NVM_INTERFACE_& n, _nvm_cfg_t* c, bool i) : nvm(n), cfg(c), interactive(i) {}
  const _NVM_INTERFACE_& nvm;
  _nvm_cfg_t* cfg;
  bool interactive;
  bool save = false, powerCycle = false, vpd = false;
  Tcl_Obj* results = nullptr;
  std::string failure;  // set: the command fails with this text
};

// The dump of the configuration to a file named by the token or word.
void Dump(CfgRun* run, const std::string& name) {
  Tcl_Interp* interp = run->nvm.m_tcl_interp;
  const std::string path = name.substr(0, kDumpNameLength);
  char error[128];
  if (dump_cfg_to_file(run->nvm, path.c_str(), run->cfg, error, sizeof error) == 0) {
    printfWrapper("cfg info dumped to file %s.\n", path.c_str());
    if (run->interactive) disp_pause(interp, kPressAnyKey);
  } else if (run->interactive) {
    printfWrapper("%s\n", error);
    disp_pause(interp, kPressAnyKey);
  } else {
    run->failure = error;
  }
}

// One token; true when it ends the editor.
bool Handle(CfgRun* run, u32_t dev, const CfgToken& t, const char* nextWord, bool* usedNext) {
  Tcl_Interp* interp = run->nvm.m_tcl_interp;
  if (t.text.empty()) return false;
  if (t.text.size() >= 2 && PartOf(t, "default")) {
    SetDefaults(run->nvm, dev, run->cfg);
    run->vpd = true;
    return false;
  }
  if (t.text.find("dump") != std::string::npos) {
    std::string name;
    if (!run->interactive) {
      if (nextWord == nullptr) {
        run->failure = "Error, config dump file name missing.";
        return true;
      }
      name = nextWord;
      *usedNext = true;
    } else {
      const size_t blank = t.text.find(' ');
      size_t from = blank == std::string::npos ? std::string::npos : t.text.find_first_not_of(' ', blank);
      if (from == std::string::npos) {
        printfWrapper("Error, config dump file name missing.\n");
        disp_pause(interp, kPressAnyKey);
        return false;
      }
      name = t.text.substr(from, t.text.find(' ', from) - from);
    }
    Dump(run, name);
    return !run->failure.empty();
  }
  if (PartOf(t, "cancel")) {
    run->save = false;
    return true;
  }
  if (PartOf(t, "save")) {
    run->save = true;
    return true;
  }
  if (!t.assigns) return false;
  if (t.value.empty()) {
    Tcl_ListObjAppendElement(nullptr, run->results,
                             Tcl_NewStringObj(extract_cfg_value(run->nvm, run->cfg, t.item, 1), -1));
    return false;
  }
  std::string value = t.value;
  if (!TakeValue(interp, run->interactive, &value)) return false;
  char reason[256] = "";
  u8_t regions = 0;
  if (update_cfg_value(run->nvm, run->cfg, t.item, value.c_str(), reason, sizeof reason, &regions) != 0) {
    char text[512];
    snprintf(text, sizeof text, "Invalid value (%d=%s): %s", static_cast<int>(t.item), value.c_str(), reason);
    if (!run->interactive) {
      run->failure = text;
      return true;
    }
    disp_pause(interp, (std::string(text) + kPressAnyKey).c_str());
    return false;
  }
  run->save = true;
  if (PowerCycleItem(t.item)) run->powerCycle = true;
  if (VpdItem(t.item)) run->vpd = true;
  return false;
}

// After a saved change that needs no power cycle: the device restarted and
// its information shown again. False when the device is gone.
bool RestartAndShow(const _NVM_INTERFACE_& nvm) {
  char reset[] = "_reset";
  if (nvm.m_tm_exec_cmd != nullptr) nvm.m_tm_exec_cmd(nvm.m_tcl_interp, reinterpret_cast<u8_t*>(reset), 0);
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    ReportCode(nvm, 7);
    Tcl_SetResult(nvm.m_tcl_interp, const_cast<char*>("Can't find device index to update info."), TCL_STATIC);
    return false;
  }
  if (nvm.m_collect_dev_info != nullptr) nvm.m_collect_dev_info(dev, 1);
  if (nvm.m_disp_dev_title != nullptr) nvm.m_disp_dev_title();
  if (nvm.m_disp_dev_info != nullptr) nvm.m_disp_dev_info(static_cast<int>(dev));
  return true;
}

}  // namespace

int toe_nvm_cfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  u32_t dev = 0;
  if (!LocateWithCode(nvm, &dev)) return TCL_ERROR;
  CfgCommandScope scope;
  int first = 1;
  for (int i = 1; i < objc; ++i)
    if (strcmp(Tcl_GetString(objv[i]), "-otherfn") == 0) {
      g_other_function = true;
      first = 2;
    }
  clear_gbuf();
  _nvm_cfg_t cfg;
  if (load_cfg(nvm, &cfg) != 0) return TCL_ERROR;
  CfgRun run(nvm, &cfg, objc == 1 || (objc == 2 && first == 2));
  run.results = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(run.results);
  for (int i = first; run.interactive || i < objc; ++i) {
    std::string line;
    const char* next = nullptr;
    if (run.interactive) {
      display_cfg(nvm, &cfg);
      if (!ReadConsoleLine(&line)) {
        Tcl_DecrRefCount(run.results);
        ReportCode(nvm, 2);
        Tcl_SetResult(interp, const_cast<char*>("Error reading input."), TCL_STATIC);
        return TCL_ERROR;
      }
    } else {
      line = Tcl_GetString(objv[i]);
      if (i + 1 < objc) next = Tcl_GetString(objv[i + 1]);
    }
    bool usedNext = false;
    const bool ends = Handle(&run, dev, ParseCfgToken(line.c_str()), next, &usedNext);
    if (usedNext) ++i;
    if (ends) break;
  }
  if (!run.failure.empty()) {
    Tcl_DecrRefCount(run.results);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(run.failure.c_str(), -1));
    return TCL_ERROR;
  }
  if (run.save) {
    if (store_cfg(nvm, &cfg, run.vpd ? 15 : 7) != 0) {
      printfWrapper("Error, new config updates not saved.\n");
    } else if (run.powerCycle) {
      printfWrapper("Warning: Please power-cycle (NOT just reboot) the system\n");
      printfWrapper("         for the data change to take effect.\n");
    } else if (!RestartAndShow(nvm)) {
      Tcl_DecrRefCount(run.results);
      return TCL_ERROR;
    }
  }
  int count = 0;
  Tcl_ListObjLength(nullptr, run.results, &count);
  if (!run.interactive && count != 0) Tcl_SetObjResult(interp, run.results);
  Tcl_DecrRefCount(run.results);
  if (run.interactive) printfWrapper("Config %ssaved.\n", run.save ? "" : "not ");
  return TCL_OK;
}

void display_cfg(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return;
  const bool dual = Zv2CfgCmdDualPort(nvm);
  u32_t lines = 0;
  for (u32_t item = 1; item < kCfgItems; ++item) {
    const char* label = cfg_items[item].msg;
    if (label == nullptr || !applicable_cfg_value(nvm, item, 1, nullptr, 0)) continue;
    const std::string shown = extract_cfg_value(nvm, cfg, item, 0);
    if (item == 13 && dual) {
      printfWrapper("%2d: %s%s%s(%d)\n", static_cast<int>(item), kDualLedLabel, kDualLedLabelEnd, shown.c_str(),
                    static_cast<int>(cfg->value[13]));
      label = kDualLedLabel;
    } else if (item == 13) {
      printfWrapper("%2d: %s%s(%d)\n", static_cast<int>(item), label, shown.c_str(), static_cast<int>(cfg->value[13]));
    } else {
      printfWrapper("%2d: %s%s\n", static_cast<int>(item), label, shown.c_str());
    }
    lines += strchr(label, '\n') != nullptr ? 2 : 1;
    if (lines > kPauseAfterLines) {
      if (disp_pause(nvm.m_tcl_interp, "Press 'q' for choices, or any key to continue... (paused)") == 'q') break;
      lines = 0;
    }
  }
  printfWrapper("Choice (<option>=<value>, ");
  printfWrapper("default, ");
  printfWrapper("save, ");
  printfWrapper("dump <file>, ");
  printfWrapper("cancel): ");
  if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
}

int dump_cfg_to_file(const _NVM_INTERFACE_& nvm, const char* path, const _nvm_cfg_t* cfg, char* error,
                     u32_t error_size) {
  if (error != nullptr && error_size != 0) error[error_size - 1] = '\0';
  // An existing dump is appended to; a link planted under the name is not
  // followed.
  const int fd = path != nullptr ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
  FILE* file = fd >= 0 ? fdopen(fd, "a") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) close(fd);
    if (error != nullptr && error_size != 0) snprintf(error, error_size, "%s", "Failed to open file.");
    return -1;
  }
  for (u32_t item = 1; item < kCfgItems; ++item) {
    if (cfg_items[item].msg == nullptr || !applicable_cfg_value(nvm, item, 1, nullptr, 0)) continue;
    char head[8];
    snprintf(head, sizeof head, "# %2d: ", static_cast<int>(item));
    const std::string line = std::string(head) + cfg_items[item].msg + extract_cfg_value(nvm, cfg, item, 0);
    for (char ch : line) {
      fputc(ch, file);
      if (ch == '\n') fputs("# ", file);
    }
    fputc('\n', file);
  }
  fputs("nvm cfg \\\n", file);
  for (u32_t item = 1; item < kCfgItems; ++item) {
    if (cfg_items[item].msg == nullptr || !applicable_cfg_value(nvm, item, 0, nullptr, 0)) continue;
    fprintf(file, "        \"%d=", static_cast<int>(item));
    for (const char* p = extract_cfg_value(nvm, cfg, item, 1); *p != '\0'; ++p) {
      if (*p == '"') fputc('\\', file);
      fputc(*p, file);
    }
    fputs("\" \\\n", file);
  }
  fputc('\n', file);
  fclose(file);
  return 0;
}

}  // namespace zv2
