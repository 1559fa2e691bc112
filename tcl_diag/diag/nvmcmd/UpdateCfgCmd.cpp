// The "_update_cfg" command (see UpdateCfg.h): the new images loaded, the
// adapter's images read, the merge, and the three writes.
#include "UpdateCfg.h"

#include "DebugDump.h"
#include "FwUpgInterp.h"  // printfWrapper
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmInterface.h"
#include "OndlDebug.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4OptionTable.h"  // kNvmCfg1Size
#include "Zr4SecureUpgrade.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int kFailed = 1, kUpdateCfgCmdNoMemory = 34;
// Return codes of refusals, so that a refused upgrade does not end as a success.
constexpr uint32_t kCodeUsage = 2, kCodeNoImage = 30, kCodeSameVersion = 35, kCodeBadFile = 78;

// Hands the return code on and gives the command's failure.
int UpdateCfgCmdRefuse(uint32_t code, int status = kFailed) {
  ReportNvmCmdError(code);
  return status;
}
constexpr uint32_t kUpdateCfgCmdDumpImages = 0x700;  // NVM_CFG1, DEFAULT_CFG and META
constexpr uint32_t kBundleHeader = 16, kImageHeader = 32;
// Subsystem ids of the boards whose META is written first when they have none.
constexpr uint32_t kMetaFirstBoards[] = {0x0223, 0x000F, 0x0010};

// A buffer of the command set's allocator, freed with the object.
class Buffer {
 public:
  Buffer() = default;
  ~Buffer() { os_if_free(data_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  bool Allocate(uint32_t length) {
    os_if_free(data_);
    data_ = static_cast<uint8_t*>(os_if_zalloc(length != 0 ? length : 4));
    length_ = data_ != nullptr ? length : 0;
    return data_ != nullptr;
  }
  uint8_t** out() { return &data_; }
  uint32_t* out_length() { return &length_; }
  uint8_t* bytes() const { return data_; }
  uint32_t* words() const { return reinterpret_cast<uint32_t*>(data_); }
  const char* text() const { return reinterpret_cast<const char*>(data_); }
  uint32_t length() const { return length_; }

 private:
  uint8_t* data_ = nullptr;
  uint32_t length_ = 0;
};

// The image's own word at byte offset `at` (host order).
uint32_t UpdateCfgCmdWordAt(const Buffer& b, uint32_t at) {
  uint32_t v = 0;
  memcpy(&v, b.bytes() + at, 4);
  return v;
}

// An adapter image from its file or from the NVRAM (dump files included).
int LoadOnBoard(Tcl_Interp* interp, const char* file, uint32_t type, Buffer* b) {
  if (file != nullptr) return image_file_open(interp, file, b->out(), b->out_length());
  uint32_t* words = nullptr;
  uint32_t start = 0;
  const int rc = nvm_load_image(interp, type, &words, &start, b->out_length());
  *b->out() = reinterpret_cast<uint8_t*>(words);
  return words == nullptr && rc == 0 ? -1 : rc;
}

// The first META image of a management-firmware bundle into `meta`, its
// length rounded up to whole words: 0, 34, or 1 when the bundle has none.
int MetaOfBundle(const Buffer& bundle, Buffer* meta) {
  LOG_LINENO.Print(ONDL_DBG_INFO, "Extracting META from MFW");
  uint64_t at = kBundleHeader;
  while (at + kImageHeader <= bundle.length()) {
    const uint32_t type = UpdateCfgCmdWordAt(bundle, static_cast<uint32_t>(at + 8));
    const uint32_t length = UpdateCfgCmdWordAt(bundle, static_cast<uint32_t>(at + 24));
    if (at + kImageHeader + length > bundle.length()) break;
    if (type == kZr4Meta) {
      if (!meta->Allocate((length + 3) & ~3u)) {
        printfWrapper("ERROR: Failed to allocate host memory.\n");
        return UpdateCfgCmdRefuse(kUpdateCfgCmdNoMemory, kUpdateCfgCmdNoMemory);
      }
      memcpy(meta->bytes(), bundle.bytes() + at + kImageHeader, length);
      return 0;
    }
    at += kImageHeader + length;
  }
  printfWrapper("MFW bundle is missing META image.\n");
  return UpdateCfgCmdRefuse(kCodeBadFile);
}

// The new META: a bundle's META image, or the file itself.
int LoadNewMeta(Tcl_Interp* interp, const char* file, Buffer* meta) {
  Buffer in;
  const int rc = image_file_open(interp, file, in.out(), in.out_length());
  if (rc != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Load MFW/META file into memory failed, status (%u)", static_cast<unsigned>(rc));
    return UpdateCfgCmdRefuse(static_cast<uint32_t>(rc), rc);
  }
  if (in.length() >= 4 && UpdateCfgCmdWordAt(in, 0) == kBundleMagic) return MetaOfBundle(in, meta);
  LOG_LINENO.Print(ONDL_DBG_INFO, "Incoming file is META");
  if (!meta->Allocate((in.length() + 3) & ~3u)) {
    printfWrapper("ERROR: Failed to allocate host memory.\n");
    return UpdateCfgCmdRefuse(kUpdateCfgCmdNoMemory, kUpdateCfgCmdNoMemory);
  }
  memcpy(meta->bytes(), in.bytes(), in.length());
  return 0;
}

// The new NVM_CFG1, its big-endian words turned to host order. A file
// shorter than an NVM_CFG1 image is refused: the missing options would be
// written as zeros.
int LoadNewCfg(Tcl_Interp* interp, const char* file, Buffer* cfg) {
  const int rc = image_file_open(interp, file, cfg->out(), cfg->out_length());
  if (rc != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Load incoming nvm_cfg file into memory failed, status(%u)",
                     static_cast<unsigned>(rc));
    return UpdateCfgCmdRefuse(static_cast<uint32_t>(rc), rc);
  }
  if (cfg->length() < kNvmCfg1Size) {
    printfWrapper("ERROR: %s holds %u bytes, an NVM_CFG1 image %u.\n", file, cfg->length(), kNvmCfg1Size);
    return UpdateCfgCmdRefuse(kCodeBadFile);
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Reverse Endianity of NVM_CFG1 buffer");
  for (uint32_t i = 0; i < cfg->length() / 4; ++i) cfg->words()[i] = __builtin_bswap32(cfg->words()[i]);
  return 0;
}

bool WritesMetaFirst(Tcl_Interp* interp) {
  uint32_t ssid = 0;
  get_4part_pci_ids(interp, nullptr, nullptr, nullptr, &ssid);
  for (uint32_t id : kMetaFirstBoards)
    if (ssid == id) return true;
  return false;
}

// The dump files of an adapter whose driver hands the images over in its
// dump, decided here unless a package upgrade owns them; removed at the end.
class DumpFiles {
 public:
  explicit DumpFiles(Tcl_Interp* interp) : owned_(!g_is_in_upgrade) {
    if (!owned_) return;
    remove_dumps(&g_parsed_file_names);
    use_ethtool_f_upgrade(interp, kUpdateCfgCmdDumpImages, false);
  }
  ~DumpFiles() {
    if (!owned_ || !g_use_dump_files) return;
    remove_dumps(&g_parsed_file_names);
    g_use_dump_files = false;
  }
  DumpFiles(const DumpFiles&) = delete;
  DumpFiles& operator=(const DumpFiles&) = delete;

 private:
  bool owned_;
};

// One image written: its success or failure printed.
int UpdateCfgCmdStore(Tcl_Interp* interp, uint32_t type, const Buffer& b, uint32_t length, const char* name) {
  if (nvm_store_cfg_zr4(interp, type, b.bytes(), length, 0) != 0) {
    printfWrapper("Failed to upgrade %s image !\n", name);
    return kFailed;
  }
  printfWrapper("\nUpgraded %s image successfully.\n", name);
  return 0;
}

struct UpdateCfgCmdWords {
  bool force = false;
  const char* cfg = nullptr;
  const char* meta = nullptr;
  const char* onBoardDef = nullptr;
  const char* onBoardCfg = nullptr;
  const char* onBoardMeta = nullptr;
};

int Upgrade(Tcl_Interp* interp, const UpdateCfgCmdWords& w) {
  Buffer newCfg, newMeta, def, cfg, meta;
  int rc = LoadNewCfg(interp, w.cfg, &newCfg);
  if (rc != 0) return rc;
  if ((rc = LoadNewMeta(interp, w.meta, &newMeta)) != 0) return rc;
  const DumpFiles dumps(interp);
  if (LoadOnBoard(interp, w.onBoardDef, kZr4DefaultCfg, &def) != 0) {
    if (w.onBoardDef != nullptr) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Unable to read DEFAULT_CFG from NVM");
      return UpdateCfgCmdRefuse(kCodeNoImage);
    }
    LOG_LINENO.Print(ONDL_DBG_INFO, "If DEFAULT_CFG is not present then make incoming NVM_CFG as DEFAULT_CFG");
    if (!def.Allocate(newCfg.length())) return kUpdateCfgCmdNoMemory;
    memcpy(def.bytes(), newCfg.bytes(), newCfg.length());
  }
  if (LoadOnBoard(interp, w.onBoardCfg, kZr4NvmCfg1, &cfg) != 0) {
    if (w.onBoardCfg != nullptr) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Skipping NVM_CFG upgrade as NVM_CFG1 image is not present on adapter");
    } else {
      printfWrapper("ERROR: Can't find NVM_CFG image on board.\n");
    }
    return UpdateCfgCmdRefuse(kCodeNoImage);
  }
  if (LoadOnBoard(interp, w.onBoardMeta, kZr4Meta, &meta) != 0) {
    if (w.onBoardMeta != nullptr) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Skipping NVM_CFG upgrade as META image is not present on adapter");
      return UpdateCfgCmdRefuse(kCodeNoImage);
    }
    if (!WritesMetaFirst(interp)) {
      printfWrapper("Skipping NVM_CFG upgrade as, META image is not present on adapter.\n");
      return 0;
    }
    LOG_LINENO.Print(ONDL_DBG_INFO, "For specific OEM adapters, first flash META if its not available in NVM, then "
                                    "proceed for NVM translation");
    if (!meta.Allocate(newMeta.length())) {
      printfWrapper("Memory allocation for nvm_meta failed.\n");
      return kFailed;
    }
    memcpy(meta.bytes(), newMeta.bytes(), newMeta.length());
    if (nvm_store_cfg_zr4(interp, kZr4Meta, meta.bytes(), meta.length(), 0) != 0) {
      printfWrapper("Failed to upgrade META image !\n");
      return kFailed;
    }
    memcpy(meta.bytes(), newMeta.bytes(), newMeta.length());
  }
  Buffer outCfg, outDef;
  const uint32_t room = cfg.length() > newCfg.length() ? cfg.length() : newCfg.length();
  if (!outCfg.Allocate(room) || !outDef.Allocate(newCfg.length())) {
    printfWrapper("ERROR: Failed to allocate host memory.\n");
    return UpdateCfgCmdRefuse(kUpdateCfgCmdNoMemory, kUpdateCfgCmdNoMemory);
  }
  uint32_t outCfgLength = 0, outDefLength = 0;
  rc = nvmcfg_update_cfg(def.words(), def.length(), cfg.words(), cfg.length(), meta.text(), meta.length(),
                         newCfg.words(), newCfg.length(), newMeta.text(), newMeta.length(), outCfg.words(),
                         &outCfgLength, outDef.words(), &outDefLength);
  if (rc != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to update configuration!!");
    printfWrapper("\nFailed to update configuration !!.\n");
    ReportNvmCmdError(static_cast<uint32_t>(rc));
    return rc;
  }
  // Words 39 to 42: the configuration version.
  if (!w.force && cfg.length() >= 43 * 4 && memcmp(outCfg.words() + 39, cfg.words() + 39, 16) == 0) {
    printfWrapper("Skiped updating NVM_CFG firmware as given version is same as NVRAM version.\n");
    return UpdateCfgCmdRefuse(kCodeSameVersion);
  }
  if (UpdateCfgCmdStore(interp, kZr4NvmCfg1, outCfg, kNvmCfg1Size, "NVM_CFG1") != 0) return kFailed;
  rc = UpdateCfgCmdStore(interp, kZr4DefaultCfg, outDef, kNvmCfg1Size, "DEFAULT_CFG");
  if (UpdateCfgCmdStore(interp, kZr4Meta, newMeta, newMeta.length(), "META") != 0) rc = kFailed;
  return rc;
}

}  // namespace

int tcl_al_nvm_cfg_upgrade_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  if (objc < 3) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "tcl_al_nvm_cfg_upgrade_cmd(), Invalid Parameters");
    return UpdateCfgCmdRefuse(kCodeUsage);
  }
  UpdateCfgCmdWords w;
  int at = 1;
  if (strcasecmp(Tcl_GetString(objv[1]), "-F") == 0) {
    w.force = true;
    at = 2;
  }
  if (objc - at < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "<NVM_CFG filename> <NVM_META filename>");
    return UpdateCfgCmdRefuse(kCodeUsage);
  }
  w.cfg = Tcl_GetString(objv[at]);
  w.meta = Tcl_GetString(objv[at + 1]);
  if (objc - at == 5) {
    w.onBoardDef = Tcl_GetString(objv[at + 2]);
    w.onBoardCfg = Tcl_GetString(objv[at + 3]);
    w.onBoardMeta = Tcl_GetString(objv[at + 4]);
  }
  const int rc = Upgrade(interp, w);
  LOG_LINENO.Print(ONDL_DBG_INFO, "Cleanup everything !");
  return rc;
}
