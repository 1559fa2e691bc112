// The steps after a Morvik management firmware upgrade (see MorvikMfwFinish.h).
#include "MorvikMfwFinish.h"

#include "EditionPresets.h"
#include "FwUpgInterp.h"
#include "MorvikCfgInternal.h"
#include "NvmAccess.h"
#include "NvmDir.h"
#include "NvmPartition.h"
#include "NvmVersion.h"
#include "NvmVpdFieldCmd.h"
#include "OndlDebug.h"
#include "PrintMsg.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr uint32_t kMorvikMfwFinishTypeMfw1 = 0x20000003, kTypeMfw2 = 0x30000003;
constexpr uint32_t kSvidArdent = 0x1E6D;
constexpr const char* kMacPartitionFrom = "7.a.0.0";
constexpr uint32_t kRegRevIdGate = 0xA410, kRegChipRev = 0x2008;

// REVID CTL: bits 13-12 of the extended shared word at byte 16.
constexpr uint32_t kRevIdByte = 16, kRevIdLow = 12;

bool ReadReg(uint32_t reg, uint32_t* value) {
  _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  *value = 0;
  return nvm != nullptr && nvm->m_td_read_reg32 != nullptr &&
         nvm->m_td_read_reg32(nvm->m_current_dev_index, reg, value) == 0;
}

bool IsArdent(Tcl_Interp* interp) {
  const char* svid = Tcl_GetVar2(interp, "::toe", "SVID", TCL_GLOBAL_ONLY);
  return svid != nullptr && strtoul(svid, nullptr, 0) == kSvidArdent;
}

// Runs a VPD field command with the words given.
int VpdCommand(int (*cmd)(Tcl_Interp*, int, Tcl_Obj* const[]), Tcl_Interp* interp,
               std::initializer_list<const char*> words) {
  std::vector<Tcl_Obj*> objs;
  for (const char* w : words) {
    objs.push_back(Tcl_NewStringObj(w, -1));
    Tcl_IncrRefCount(objs.back());
  }
  const int rc = cmd(interp, static_cast<int>(objs.size()), objs.data());
  for (Tcl_Obj* o : objs) Tcl_DecrRefCount(o);
  return rc;
}

// The VPD has the field: the read succeeds and answers neither of the
// "no such field" texts (the image read ends its text with a new line).
bool VpdHasField(Tcl_Interp* interp, const char* field) {
  if (VpdCommand(tcl_al_vpd_read_cmd, interp, {"read", field}) != TCL_OK) return false;
  std::string text = Tcl_GetStringResult(interp);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text != "Unknown VPD field" && text != "Requested tag is not found in VPD info!";
}

bool InExtendedDir(uint32_t type) {
  int found = 0, index = 0;
  uint32_t start = 0, length = 0;
  return common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index) == 0 && found != 0;
}

}  // namespace

int util_hasMFW_K8V47() { return InExtendedDir(kMorvikMfwFinishTypeMfw1) && InExtendedDir(kTypeMfw2) ? 1 : 0; }

int common_nvm_check_rev_id_ctrl(Tcl_Interp*, int had_mfw) {
  MorvikViews v;
  if (!v.Allocated()) return 1;
  v.Load();
  const uint32_t ctl = (morvik_cfg_word(v.nvram.get(), MorvikBlock::kSharedExt, kRevIdByte) >> kRevIdLow) & 3;
  uint32_t rev = 0;
  ReadReg(kRegChipRev, &rev);
  rev &= 0xF;
  uint32_t next = ctl;
  if (ctl == 0 && had_mfw == 1) next = rev == 0 ? 2 : 3;
  if (ctl == 1) next = 3;
  LOG_LINENO.Print(ONDL_DBG_INFO, "revision id control (%u) -> (%u), chip rev (%u), had mfw (%d)", ctl, next, rev,
                   had_mfw);
  v.Both([&](nvm_cfg* c) {
    uint32_t& word = morvik_cfg_word(c, MorvikBlock::kSharedExt, kRevIdByte);
    word = (word & ~(3u << kRevIdLow)) | next << kRevIdLow;
  });
  return v.Store();
}

void morvik_mfw_rev_id(Tcl_Interp* interp, int had_mfw) {
  if (!COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67()) return;
  uint32_t gate = 0;
  if (ReadReg(kRegRevIdGate, &gate) && (gate & 0xFF) != 0) common_nvm_check_rev_id_ctrl(interp, had_mfw);
}

void morvik_mfw_presets(Tcl_Interp* interp) {
  LOG_LINENO.Print(ONDL_DBG_INFO, "Set NVM options for specific adapters");
  set_options_if_thessen(interp);
  set_options_if_pellix(interp);
  set_options_if_korvan(interp);
  set_cfg_option_occb(interp, 1);
  set_cfg_option_dci(interp, 1);
  set_options_if_dunstor(interp);
  set_options_if_drennel(interp);
}

uint32_t morvik_mfw_version_number(const char* text) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (sscanf(text, "%x.%x.%x.%x", &a, &b, &c, &d) != 4) {
    d = 0;
    if (sscanf(text, "%x.%x.%x", &a, &b, &c) != 3) return 0;
  }
  return a * (1u << 24) + b * (1u << 16) + c * (1u << 8) + d;
}

bool morvik_mfw_wants_mac_partition(const char* version) {
  return morvik_mfw_version_number(kMacPartitionFrom) <= morvik_mfw_version_number(version);
}

void morvik_mfw_mac_partition(Tcl_Interp* interp) {
  if (!IsArdent(interp)) return;
  char version[kNvmVersionText] = "";
  if (common_nvm_read_mfw_version(version) != 0) version[0] = '\0';
  if (!morvik_mfw_wants_mac_partition(version)) return;
  common_nvm_create_mac_partition_image();
  LOG_LINENO.Print(ONDL_DBG_INFO, "common_nvm_create_mac_partition_image() is called");
}

int morvik_vpd_versions_update(Tcl_Interp* interp, const char* probe,
                               const std::vector<std::pair<const char*, std::string>>& writes) {
  printfWrapper("Update VPD %s field, only if exists ..\n", probe);
  LOG_LINENO.Print(ONDL_DBG_INFO, "Update vpd %s", probe);
  const std::string saved = Tcl_GetStringResult(interp);
  Tcl_ResetResult(interp);
  bool ready = VpdHasField(interp, probe) && !writes.empty();
  for (const auto& w : writes) ready = ready && !w.second.empty();
  if (ready) {
    char line[kNvmVersionText + 40];
    snprintf(line, sizeof line, "Programming VPD %s field (%s)\n", probe, writes.front().second.c_str());
    print_msg(line, kMsgSuccess);
    for (const auto& w : writes) {
      if (VpdCommand(tcl_al_vpd_write_cmd, interp, {"write", w.first, w.second.c_str()}) == TCL_OK) continue;
      snprintf(line, sizeof line, "Failed to program VPD %s field\n", w.first);
      print_msg(line, kMsgFailure);
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to program VPD %s field", w.first);
      return 1;
    }
  }
  Tcl_ResetResult(interp);
  Tcl_AppendResult(interp, saved.c_str(), nullptr);
  return 0;
}

int morvik_ardent_vpd_versions(Tcl_Interp* interp, const std::string& option) {
  if (!IsArdent(interp)) return 0;
  if (option == "-mfw") {
    char version[kNvmVersionText] = "";
    if (common_nvm_read_mfw_version(version) != 0) version[0] = '\0';
    return morvik_vpd_versions_update(interp, "V3", {{"V3", version}});
  }
  if (option == "-rbx") {
    char rbx[kNvmVersionText] = "", efi[kNvmVersionText] = "";
    if (common_nvm_read_rbx_efi_versions(rbx, efi) != 0) rbx[0] = efi[0] = '\0';
    return morvik_vpd_versions_update(interp, "V6", {{"V6", rbx}, {"V1", efi}});
  }
  return 0;
}
