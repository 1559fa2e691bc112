// The repair of configuration images whose check words are wrong, and the
// identity of both configuration images taken from the VPD (see
// NvmRepair.h).
#include "NvmRepair.h"

#include "NvmCfgFields.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmDefaultVpd.h"
#include "NvmVpd.h"
#include "OndlDebug.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// The package's configuration and META files in the working directory, or
// in dump-file mode the driver's dump files of the two images (in the
// private folder of the last split).
const char* CfgFile() { return g_use_dump_files ? g_parsed_file_names.name[0] : "NVM_CFG.bin"; }
const char* MetaFile() { return g_use_dump_files ? g_parsed_file_names.name[2] : "META.bin"; }

bool Exists(const char* path) {
  struct stat st;
  return path[0] != '\0' && stat(path, &st) == 0;
}

struct FreeImage {
  void operator()(void* p) const { os_if_free(p); }
};
using Image = std::unique_ptr<uint32_t, FreeImage>;

int Load(Tcl_Interp* interp, uint32_t type, Image* out) {
  uint32_t* image = nullptr;
  const int rc = load_cfg_image(interp, type, &image);
  out->reset(image);
  return rc;
}

int NvmRepairCrcStore(Tcl_Interp* interp, const char* option, uint32_t* image) {
  return nvm_store_image(interp, option, reinterpret_cast<uint8_t*>(image), kNvmCfgBytes);
}

// The identity a repaired image takes: its function 0 MAC text and serial.
struct Identity {
  char mac[13] = "";
  char serial[17] = "";
  explicit Identity(const uint32_t* cfg) {
    get_mac_from_cfg(cfg, mac);
    get_sn_from_cfg(reinterpret_cast<const uint8_t*>(cfg), serial);
  }
};

// The META image again from its file; best effort, its status is not the
// repair's.
void RepairMeta(Tcl_Interp* interp) {
  if (!Exists(MetaFile())) return;
  Tcl_Obj* words[] = {Tcl_NewStringObj("upgrade", -1), Tcl_NewStringObj("-f", -1), Tcl_NewStringObj("-meta", -1),
                      Tcl_NewStringObj(MetaFile(), -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  if (Tcl_EvalObjv(interp, 4, words, 0) != TCL_OK)
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Upgrading META from %s failed", MetaFile());
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  Tcl_ResetResult(interp);
}

// DEFAULT_CFG from the configuration file with NVM_CFG1's MAC addresses and
// serial number; NVM_CFG1's identity for the caller.
int DefaultCfgFromFile(Tcl_Interp* interp, std::unique_ptr<Identity>* identity) {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  int rc = image_file_open(interp, CfgFile(), &bytes, &size);
  if (rc != 0) return rc;
  Image file(reinterpret_cast<uint32_t*>(bytes));
  if (size < kNvmCfgBytes) {
    // A short file has no room for the fields written into it.
    LOG_LINENO.Print(ONDL_DBG_ERROR, "%s holds %u bytes, not a configuration image", CfgFile(), size);
    return 2;
  }
  Image cfg;
  if ((rc = Load(interp, kZr4NvmCfg1, &cfg)) != 0) return rc;
  identity->reset(new Identity(cfg.get()));
  const Identity& id = **identity;
  fix_mac_in_cfg(file.get(), nullptr, id.serial, static_cast<uint32_t>(strlen(id.serial)), id.mac,
                 static_cast<uint32_t>(strlen(id.mac)));
  return NvmRepairCrcStore(interp, "-def_cfg", file.get());
}

int VpdFromDefaultCfg(Tcl_Interp* interp) {
  Image def;
  const int rc = Load(interp, kZr4DefaultCfg, &def);
  if (rc != 0) return rc;
  const Identity id(def.get());
  return fix_vpd_data(interp, id.mac, id.serial);
}

int RepairAll(Tcl_Interp* interp) {
  Image def, cfg;
  int rc = Load(interp, kZr4DefaultCfg, &def);
  if (rc == 0) rc = Load(interp, kZr4NvmCfg1, &cfg);
  if (rc != 0) return rc;
  fix_serial_number(interp, cfg.get(), def.get());
  if ((rc = fix_mac_address(interp, cfg.get(), def.get())) != 0) return rc;
  const Identity id(def.get());
  // A failed step is the repair's failure even when a later one succeeds.
  const int steps[] = {fix_vpd_data(interp, id.mac, id.serial), NvmRepairCrcStore(interp, "-cfg", cfg.get()),
                       NvmRepairCrcStore(interp, "-def_cfg", def.get())};
  for (int step : steps)
    if (step != 0) return step;
  return 0;
}

}  // namespace

int fix_for_crc_nvm_corruption(Tcl_Interp* interp, uint32_t mask) {
  if (mask > 7) RepairMeta(interp);
  std::unique_ptr<Identity> identity;
  int rc = 0;
  switch (mask & 7) {
    case 0:
      return 0;
    case kCrcNvmCfg1:
      return factory_restore(interp);
    case kCrcDefaultCfg:
      if (!Exists(CfgFile())) return 63;
      return DefaultCfgFromFile(interp, &identity);
    case kCrcNvmCfg1 | kCrcDefaultCfg:
      return fix_nvm_cfg_def_cfg(interp);
    case kCrcVpd:
      return VpdFromDefaultCfg(interp);
    case kCrcNvmCfg1 | kCrcVpd:
      if ((rc = factory_restore(interp)) != 0) return rc;
      return VpdFromDefaultCfg(interp);
    case kCrcDefaultCfg | kCrcVpd:
      // Without the configuration file neither image can be rebuilt.
      if (!Exists(CfgFile())) return 0;
      if ((rc = DefaultCfgFromFile(interp, &identity)) != 0) return rc;
      return fix_vpd_data(interp, identity->mac, identity->serial);
    default:
      return RepairAll(interp);
  }
}

int fix_nvm_cfg_def_cfg(Tcl_Interp* interp) {
  char serial[kVpdValueMax + 1] = "", mac[kVpdValueMax + 1] = "";
  if (get_vpd_option_from_nvm(interp, "SN", serial) != 0) serial[0] = '\0';
  if (get_vpd_option_from_nvm(interp, "V4", mac) != 0) mac[0] = '\0';
  Image cfg, def;
  const int cfgRc = Load(interp, kZr4NvmCfg1, &cfg);
  const int defRc = Load(interp, kZr4DefaultCfg, &def);
  fix_mac_in_cfg(cfg.get(), def.get(), serial, static_cast<uint32_t>(strlen(serial)), mac,
                 static_cast<uint32_t>(strlen(mac)));
  int rc = cfgRc != 0 ? cfgRc : defRc;
  if (rc != 0) LOG_LINENO.Print(ONDL_DBG_ERROR, "Loading the configuration images failed (%d, %d)", cfgRc, defRc);
  if (cfg != nullptr) {
    const int s = NvmRepairCrcStore(interp, "-cfg", cfg.get());
    if (rc == 0) rc = s;
  }
  if (def != nullptr) {
    const int s = NvmRepairCrcStore(interp, "-def_cfg", def.get());
    if (rc == 0) rc = s;
  }
  return rc;
}

int fix_vpd_data(Tcl_Interp* interp, const char* mac, const char* serial) {
  uint32_t ssid = 0;
  get_4part_pci_ids(interp, nullptr, nullptr, nullptr, &ssid);
  std::vector<uint8_t> vpd = get_default_vpd_image(static_cast<uint16_t>(ssid), serial, mac);
  if (vpd.empty()) return 0;
  return vpd_upgrade_image(interp, vpd.data(), static_cast<uint32_t>(vpd.size()));
}
