// rescfg: the iSCSI resource value of the port feature block, the number of
// pending tasks (see Zv2CfgCmds.h).
#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2CfgCmds.h"
#include "Zv2CfgEditor.h"
#include "Zv2CmdSupport.h"
#include "Zv2Crc.h"
#include "Zv2Display.h"
#include "Zv2Layout.h"

#include <cstdio>
#include <string>

namespace zv2 {
namespace {

constexpr u32_t kFeatInfo = 0x200, kFeatLength = 0x100;
constexpr u32_t kPortBlock[2] = {0x14 / 4, 0x88 / 4};  // word index in FEAT_INFO
constexpr u32_t kPendingTasksWord = 10;
constexpr u32_t kDefaultPendingTasks = 0x20;
const char kLabel[] = "ISCSI number of pending tasks                       :";

// Whether the text is a decimal number; its value.
bool Decimal(const std::string& text, u32_t* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  *value = static_cast<u32_t>(strtoul(text.c_str(), nullptr, 10));
  return true;
}

void display_rescfg(const _NVM_INTERFACE_& nvm, const u32_t* block) {
  printfWrapper("%2d: %s%d\n", 1, kLabel, static_cast<int>(block[kPendingTasksWord] & 0xFFFF));
  printfWrapper("Choice (<option>=<value>, ");
  printfWrapper("default, ");
  printfWrapper("save, ");
  printfWrapper("cancel): ");
  if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
}

}  // namespace

int toe_nvm_rescfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  u32_t dev = 0;
  if (!LocateWithCode(nvm, &dev)) return TCL_ERROR;
  CfgCommandScope scope;
  clear_gbuf();
  u32_t feat[kFeatLength / 4] = {};
  if (nvm.m_td_read_nv_mem_blk != nullptr) nvm.m_td_read_nv_mem_blk(dev, kFeatInfo, kFeatLength, feat, true);
  // The first port's block; on a dual-port chip the second's when "PORT0"
  // says this is not the first port.
  u32_t board = 0, port0 = 1;
  char boardName[] = "BOARD", port0Name[] = "PORT0";
  if (nvm.m_env_get_int != nullptr) nvm.m_env_get_int(interp, boardName, &board);
  const bool dual = board == K375 || board == K343 || board == K8V92;
  if (dual && nvm.m_env_get_int != nullptr && nvm.m_env_get_int(interp, port0Name, &port0) != 0) port0 = 1;
  u32_t* block = feat + kPortBlock[dual && port0 == 0 ? 1 : 0];
  const bool interactive = objc == 1;
  bool changed = false;
  Tcl_Obj* results = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(results);
  for (int i = 1; interactive || i < objc; ++i) {
    std::string line;
    if (interactive) {
      display_rescfg(nvm, block);
      if (!ReadConsoleLine(&line)) {
        Tcl_DecrRefCount(results);
        ReportCode(nvm, 2);
        Tcl_SetResult(interp, const_cast<char*>("Error reading input."), TCL_STATIC);
        return TCL_ERROR;
      }
    } else {
      line = Tcl_GetString(objv[i]);
    }
    const CfgToken t = ParseCfgToken(line.c_str());
    if (t.text.find("default") != std::string::npos) {
      block[kPendingTasksWord] = (block[kPendingTasksWord] & 0xFFFF0000) | kDefaultPendingTasks;
      changed = true;
      break;
    }
    if (PartOf(t, "cancel")) {
      changed = false;
      break;
    }
    if (PartOf(t, "save")) {
      changed = true;
      break;
    }
    if (!t.assigns) continue;
    if (t.item == 0 || t.item == 1) {
      if (t.value.empty()) {
        Tcl_ListObjAppendElement(nullptr, results, Tcl_NewIntObj(static_cast<int>(block[kPendingTasksWord] & 0xFFFF)));
        continue;
      }
      u32_t v = 0;
      if (Decimal(t.value, &v)) block[kPendingTasksWord] = (block[kPendingTasksWord] & 0xFFFF0000) | (v & 0xFFFF);
      changed = true;
      continue;
    }
    char text[512];
    snprintf(text, sizeof text, "Invalid value (%d=%s): %s", static_cast<int>(t.item), t.value.c_str(), "");
    if (!interactive) {
      Tcl_DecrRefCount(results);
      Tcl_SetObjResult(interp, Tcl_NewStringObj(text, -1));
      return TCL_ERROR;
    }
    disp_pause(interp, (std::string(text) + "Press any key to continue...").c_str());
  }
  if (changed) {
    u32_t crc = 0xFFFFFFFF;
    compute_crc(interp, reinterpret_cast<const u8_t*>(feat), kFeatLength - 4, 0, &crc);
    feat[kFeatLength / 4 - 1] = crc_stored_form(crc);
    if (nvm.m_td_write_nv_mem_blk == nullptr || nvm.m_td_write_nv_mem_blk(dev, kFeatInfo, kFeatLength, feat, true) != 0)
      report_error(nvm, 18, "NVM write failed.");
  }
  int count = 0;
  Tcl_ListObjLength(nullptr, results, &count);
  if (!interactive && count != 0) Tcl_SetObjResult(interp, results);
  Tcl_DecrRefCount(results);
  printfWrapper("Config %ssaved.\n", changed ? "" : "not ");
  return TCL_OK;
}

}  // namespace zv2
