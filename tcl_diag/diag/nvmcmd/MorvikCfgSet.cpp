// Changing one setting of a Morvik configuration (see MorvikCfg.h): the
// views loaded, the change made in both, and both stored when it passed.
#include "MorvikCfg.h"

#include "FwUpgInterp.h"  // printfWrapper, nvm_interface_internal
#include "FwUpgStatus.h"
#include "MorvikCfgInternal.h"
#include "NvmCmdContext.h"
#include "NvmDir.h"
#include "NvmGlue.h"
#include "NvmVpd.h"
#include "NvmVpdFieldCmd.h"
#include "OndlDebug.h"

#include <cinttypes>
#include <cstring>
#include <string>

namespace {

constexpr int kMorvikCfgSetRefused = 1;
constexpr uint32_t kCfgSharedImage = 0xE0000003;

// A setting held in a bit field: a value flag sets or clears its bits, a
// value is put in place (a value wider than the field is refused).
enum class Kind { kFlag, kValue };
struct FieldSetting {
  uint64_t flag;
  MorvikBlock block;
  uint32_t byte, low, width;
  Kind kind;
};
constexpr FieldSetting kFieldSettings[] = {
    {0x4, MorvikBlock::kPortFeature, 0, 25, 1, Kind::kFlag},
    {0x8, MorvikBlock::kPortFeature, 0, 26, 1, Kind::kFlag},
    {0x10, MorvikBlock::kPortFeature, 0, 26, 1, Kind::kFlag},
    {0x20, MorvikBlock::kPortFeature, 0, 26, 1, Kind::kFlag},
    {0x40, MorvikBlock::kPortFeature, 0, 24, 1, Kind::kFlag},
    {0x200, MorvikBlock::kShared, 20, 8, 1, Kind::kFlag},
    {0x400, MorvikBlock::kPortFeature, 36, 16, 4, Kind::kValue},
    {0x1000, MorvikBlock::kPortFeature, 8, 0, 3, Kind::kValue},
    {0x10000, MorvikBlock::kPortFeature, 0, 29, 3, Kind::kValue},
    {0x20000, MorvikBlock::kPortFeature, 0, 8, 1, Kind::kFlag},
    {0x80000, MorvikBlock::kFeature, 0, 12, 1, Kind::kFlag},
    {0x100000, MorvikBlock::kSharedExt, 16, 9, 1, Kind::kFlag},
    {0x200000, MorvikBlock::kShared, 16, 30, 1, Kind::kFlag},
    {0x800000, MorvikBlock::kFeature, 0, 14, 1, Kind::kFlag},
    {0x4000000, MorvikBlock::kSharedExt, 16, 12, 2, Kind::kValue},
    {0x20000000, MorvikBlock::kPortFeature, 0, 27, 1, Kind::kFlag},
    {0x80000000, MorvikBlock::kSharedExt, 68, 0, 1, Kind::kFlag},
    {0x100000000, MorvikBlock::kSharedExt, 28, 20, 1, Kind::kFlag},
    {0x800000000, MorvikBlock::kPortFeature, 48, 0, 8, Kind::kValue},
    {0x8000000000, MorvikBlock::kFeature, 0, 8, 3, Kind::kValue},
};

// The MAC settings: the upper and lower word in port_cfg.
struct MacSetting {
  uint64_t flag;
  uint32_t upper, lower;
};
constexpr MacSetting kMacSettings[] = {{0x2, 16, 20}, {0x800, 392, 396}, {0x8000, 24, 28}};

void MorvikCfgSetPutField(nvm_cfg* cfg, MorvikBlock block, uint32_t byte, uint32_t low, uint32_t width, uint32_t value) {
  uint32_t& word = morvik_cfg_word(cfg, block, byte);
  const uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1) << low;
  word = (word & ~mask) | ((value << low) & mask);
}

void Report(Tcl_Interp* interp, const char* text, uint32_t code) {
  if (interp != nullptr && text != nullptr) Tcl_SetResult(interp, const_cast<char*>(text), TCL_VOLATILE);
  ReportNvmCmdError(code);
}

// Whether the VPD image's field now holds `bytes` (a text without its end,
// or the raw bytes of "YB").
bool VpdFieldReadsBack(Tcl_Interp* interp, const char* keyword, const std::string& bytes) {
  _vpd_table_t table;
  memset(&table, 0, sizeof table);
  if (get_vpd_info_from_image(interp, &table) != 0) return false;
  for (u32_t i = 0; i < table.field_count && i < kVpdTableFields; ++i) {
    const _vpd_field_t& f = table.fields[i];
    if (strcmp(f.keyword, keyword) != 0) continue;
    const char* value = reinterpret_cast<const char*>(f.value);
    return strcmp(keyword, "YB") == 0 ? std::string(value, f.length) == bytes
                                      : std::string(value, strnlen(value, f.length)) == bytes;
  }
  return false;
}

// A VPD field that does not read back as written: the NVRAM update failed.
int NotWritten(const char* keyword) {
  printfWrapper("VPD %s was not written.\n", keyword);
  ReportNvmCmdError(kFwNvramUpdate);
  return kMorvikCfgSetRefused;
}

// VPD V0: into the VPD image when the extended directory lists one, else
// into the parsed VPD record's 17-byte field (the text cut to fit), which
// the store writes and a reset makes the device read.
int SetVpdV0(MorvikViews& v, const FWUPG_CFG_DATA_T& r, Tcl_Interp* interp) {
  const char* text = r.pStr != nullptr ? r.pStr : "";
  u32_t start = 0, length = 0;
  if (is_vpd_image_exist(nvm_interface_internal(interp, nullptr), &start, &length) == 0) {
    v.Both([&](nvm_cfg* c) {
      char* field = c->vpd_info.vendor_v0;
      memset(field, 0, sizeof c->vpd_info.vendor_v0);
      strncpy(field, text, sizeof c->vpd_info.vendor_v0 - 1);
    });
    v.reset_after_store = true;
    return 0;
  }
  if (prog_extended_vpd_v0(interp, start, length, text) != 0) {
    printfWrapper("Failed to program VPD V0 into Extended VPD.\n");
    return kMorvikCfgSetRefused;
  }
  return VpdFieldReadsBack(interp, "V0", text) ? 0 : NotWritten("V0");
}

// VPD YB: the request's text is a length byte and that many data bytes.
// The kept fields go back with the "YB" field's data replaced, or with a
// "YB" field added after the last one.
int SetVpdYb(const FWUPG_CFG_DATA_T& r, Tcl_Interp* interp) {
  SavedVpd saved;
  if (tcl_al_nvm_preserve_vpd(interp, &saved) != 0) {
    printfWrapper("VPD: Does not exist.\n");
    return kMorvikCfgSetRefused;
  }
  const u8_t* text = reinterpret_cast<const u8_t*>(r.pStr != nullptr ? r.pStr : "");
  const std::string data(reinterpret_cast<const char*>(text) + 1, text[0]);
  _vpd_table_t& table = saved.table;
  u32_t at = 0;
  while (at < table.field_count && strcmp(table.fields[at].keyword, "YB") != 0) ++at;
  if (at == table.field_count) {
    if (table.field_count >= kVpdTableFields) {
      printfWrapper("VPD: no room for another field.\n");
      return kMorvikCfgSetRefused;
    }
    memcpy(table.fields[at].keyword, "YB", 3);
    ++table.field_count;
    saved.values.resize(table.field_count + 1);
  }
  saved.values[at + 1] = data;
  saved.yb_count = static_cast<u32_t>(data.size());
  if (tcl_al_nvm_restore_vpd(interp, saved) != 0) return kMorvikCfgSetRefused;
  return VpdFieldReadsBack(interp, "YB", data) ? 0 : NotWritten("YB");
}

// One request on the loaded views: 0 when both may be stored.
int Change(MorvikViews& v, const FWUPG_CFG_DATA_T& r, uint32_t mf_mode, Tcl_Interp* interp) {
  for (const FieldSetting& s : kFieldSettings) {
    if (s.flag != r.option_flag) continue;
    uint64_t value = r.param_value;
    if (s.kind == Kind::kFlag) value = value != 0 ? 1 : 0;
    if (value > ((uint64_t{1} << s.width) - 1)) {
      printfWrapper("Error: invalid param_value = 0x%" PRIx64 " for option_flag = 0x%" PRIx64 "\n", r.param_value,
                    r.option_flag);
      return kMorvikCfgSetRefused;
    }
    v.Both([&](nvm_cfg* c) { MorvikCfgSetPutField(c, s.block, s.byte, s.low, s.width, static_cast<uint32_t>(value)); });
    return 0;
  }
  for (const MacSetting& m : kMacSettings) {
    if (m.flag != r.option_flag) continue;
    v.Both([&](nvm_cfg* c) {
      c->port_cfg[m.upper / 4] = r.mac_addr[0];
      c->port_cfg[m.lower / 4] = r.mac_addr[1];
    });
    return 0;
  }
  switch (r.option_flag) {
    case 0x4000:
      return update_cfg_value_K8V47(v.nvram.get(), r.param_index, r.param_value) != 0 ||
                     update_cfg_value_K8V47(v.shmem.get(), r.param_index, r.param_value) != 0
                 ? kMorvikCfgSetRefused
                 : 0;
    case 0x40000: {
      int found = 0, index = -1;
      uint32_t start = 0, length = 0;
      if (common_nvm_nvm_find_image_in_extended_dir(&found, kCfgSharedImage, &start, &length, &index) != 0 ||
          found == 0) {
        Report(interp, "CFG_SHARED entry has to be in NVRAM in order to set the feature.", kFwNoDirEntry);
        return kMorvikCfgSetRefused;
      }
      if (r.param_value > 1) {
        printfWrapper("Error: invalid param_value = 0x%" PRIx64 " for option_flag = 0x%" PRIx64 "\n", r.param_value,
                      r.option_flag);
        return kMorvikCfgSetRefused;
      }
      v.Both([&](nvm_cfg* c) { MorvikCfgSetPutField(c, MorvikBlock::kSharedExt, 16, 8, 1, static_cast<uint32_t>(r.param_value)); });
      return 0;
    }
    case 0x400000:
      return SetVfCount(v, r, mf_mode, interp);
    case 0x10000000:
      v.Both([](nvm_cfg* c) {
        MorvikCfgSetPutField(c, MorvikBlock::kPort, 0, 16, 16, 0x1E6B);
        MorvikCfgSetPutField(c, MorvikBlock::kPort, 384, 8, 8, 0x0D);
      });
      return 0;
    case 0x40000000:
      // Larger values leave the field as it is; the views are still stored.
      if (r.param_value < 4)
        v.Both([&](nvm_cfg* c) { MorvikCfgSetPutField(c, MorvikBlock::kShared, 20, 21, 2, static_cast<uint32_t>(r.param_value)); });
      return 0;
    case 0x2000000:
      return SetVpdV0(v, r, interp);
    case 0x8000000:
      return SetVpdYb(r, interp);
    default:
      return 0;
  }
}

}  // namespace

int SetVfCount(MorvikViews& v, const FWUPG_CFG_DATA_T& r, uint32_t mf_mode, Tcl_Interp* interp) {
  const MorvikFunctionMode mode = morvik_function_mode(*v.nvram, mf_mode);
  if (morvik_trelmo_mode(*v.nvram)) {
    Report(interp, "TRELMO mode does not support VF per PF!", kFwNotSupportedHere);
    return kMorvikCfgSetRefused;
  }
  if (r.param_value > 0xFFFFFFFFull) return kMorvikCfgSetRefused;
  const uint32_t count = static_cast<uint32_t>(r.param_value);
  switch (mode) {
    case MorvikFunctionMode::kSingle:
      v.Both([&](nvm_cfg* c) { c->port_cfg[340 / 4] = count; });
      return 0;
    case MorvikFunctionMode::kPartitioned:
      if (count > get_available_vf(*v.part)) {
        Report(interp, "Total VF Exceeds 64!", kFwNvramUpdate);
        return kMorvikCfgSetRefused;
      }
      v.Both([&](nvm_cfg* c) { c->nic_part_func[44 / 4] = count; });
      return 0;
    case MorvikFunctionMode::kVirtualConnect:
      break;
  }
  Report(interp, "Cannot Set Number of VFs for MF mode in VC!", kFwNvramUpdate);
  return kMorvikCfgSetRefused;
}

unsigned set_nvm_cfg_K8V47(_NVM_INTERFACE_ nvm, FWUPG_CFG_DATA_T* request, uint32_t mf_mode) {
  if (request == nullptr) return kMorvikCfgSetRefused;
  MorvikViews v;
  if (!v.Allocated()) return kMorvikCfgSetRefused;
  // A view that could not be loaded is never stored: its blocks would go
  // back to the NVRAM half read.
  const int loaded = v.Load();
  if (loaded != 0) {
    printfWrapper("Error, failed to load the NVRAM configuration (%d).\n", loaded);
    ReportNvmCmdError(kFwNvramRead);
    return static_cast<unsigned>(loaded);
  }
  int rc = Change(v, *request, mf_mode, nvm.m_tcl_interp);
  if (rc == 0) rc = v.Store();
  // A V0 kept in the VPD record (no VPD image) must be what the NVRAM now
  // holds.
  if (rc == 0 && request->option_flag == 0x2000000 && v.reset_after_store) {
    MorvikViews back;
    if (!back.Allocated() || back.Load() != 0 ||
        strcmp(back.nvram->vpd_info.vendor_v0, v.nvram->vpd_info.vendor_v0) != 0)
      rc = NotWritten("V0");
  }
  if (rc == 0 && v.reset_after_store) morvik_reset_device(nvm);
  return static_cast<unsigned>(rc);
}

int set_wol_cfg_K8V47(_NVM_INTERFACE_ nvm, int enable) {
  MorvikViews v;
  if (!v.Allocated() || v.Load() != 0) return kMorvikCfgSetRefused;
  v.Both([&](nvm_cfg* c) { MorvikCfgSetPutField(c, MorvikBlock::kPortFeature, 0, 24, 1, enable != 0 ? 1 : 0); });
  if (v.Store() != 0) {
    printfWrapper("Error, new config updates not saved.\n");
    return kMorvikCfgSetRefused;
  }
  morvik_reset_device(nvm);
  return 0;
}

unsigned set_cfg_numbered_options_K8V47(std::initializer_list<MorvikNumberedValue> settings) {
  MorvikViews v;
  if (!v.Allocated()) return kMorvikCfgSetRefused;
  const int loaded = v.Load();
  if (loaded != 0) {
    // As many reports as settings, as when each went alone.
    for (size_t i = 0; i < settings.size(); ++i) {
      printfWrapper("Error, failed to load the NVRAM configuration (%d).\n", loaded);
      ReportNvmCmdError(kFwNvramRead);
    }
    return static_cast<unsigned>(loaded);
  }
  // A refused value changes neither view (the value rule is checked first),
  // and the others still go in.
  bool changed = false;
  for (const MorvikNumberedValue& s : settings) {
    if (update_cfg_value_K8V47(v.nvram.get(), s.option, s.value) == 0 &&
        update_cfg_value_K8V47(v.shmem.get(), s.option, s.value) == 0)
      changed = true;
  }
  return changed ? static_cast<unsigned>(v.Store()) : kMorvikCfgSetRefused;
}

unsigned set_cfg_option_K8V47(Tcl_Interp* interp, uint64_t option_flag, uint32_t option, uint64_t value) {
  FWUPG_CFG_DATA_T r = {};
  r.option_flag = option_flag;
  if (option_flag == 0x4000) r.param_index = option;
  r.param_value = value;
  return set_nvm_cfg_K8V47(nvm_interface_internal(interp, nullptr), &r, 0);
}
