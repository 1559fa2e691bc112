// The Zr4 secure upgrade (see Zr4SecureUpgrade.h).
#include "Zr4SecureUpgrade.h"

#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "OndlDebug.h"
#include "PciRomHeader.h"
#include "Zr4Version.h"

#include <cstring>

namespace {

constexpr uint32_t kMalformed = 78;
constexpr uint32_t kFwVersionNotNewer = 35;
constexpr uint32_t kCfgImageBytes = 4240;

int Zr4SecureUpgradeFail(uint32_t code) {
  ReportNvmCmdError(code);
  return -1;
}

// The single image or the bundle to NVRAM address 0, unswapped.
bool WriteAtZero(const void* data, uint32_t length) {
  return common_nvm_write_nvram(0, static_cast<uint32_t*>(const_cast<void*>(data)), length, false) == 0;
}

// The bundle's entries, each sent to the bundle that does not run; false
// when an entry is refused or lies beyond the data. `last` the last entry.
bool RedirectBundle(Tcl_Interp* interp, uint8_t* data, uint32_t length, const nvm_dir* dir, bool check,
                    image_header** last) {
  uint32_t version = 0, running = 0;
  if (get_running_mfw(interp, &version, &running) != 0) running = 1;
  uint32_t magic = 0;
  memcpy(&magic, data, length < 4 ? length : 4);
  if (length < 16 || magic != kBundleMagic) {
    printfWrapper("Image header check failed p_image_header->magic = %x, BUNDLE_MAGIC = %x!!\n", magic, kBundleMagic);
    return Zr4SecureUpgradeFail(kMalformed), false;
  }
  for (uint64_t at = 16; at < length;) {
    if (at + sizeof(image_header) > length) return Zr4SecureUpgradeFail(kMalformed), false;
    image_header* e = reinterpret_cast<image_header*>(data + at);
    // Entries hold whole words: the next one starts on a word.
    if (e->byte_cnt > length - at - sizeof(image_header) || e->byte_cnt % 4 != 0) return Zr4SecureUpgradeFail(kMalformed), false;
    const bool entryCheck = e->type == kZr4Lim ? true
                            : e->type == kZr4Tim1 || e->type == kZr4Mim1 || e->type == kZr4Recovery ? check
                                                                                                     : false;
    e->type = get_alt_image_type(running, e->type);
    if (check_versions(e, data + at + sizeof(image_header), e->byte_cnt, dir, entryCheck) != 0 &&
        e->type != kZr4Lim)
      return Zr4SecureUpgradeFail(kFwVersionNotNewer), false;
    *last = e;
    at += uint64_t{e->byte_cnt} + sizeof(image_header);
  }
  return true;
}

}  // namespace

int secure_nvm_upgrade(Tcl_Interp* interp, image_header* h, uint8_t* data, uint32_t length, upgrade_type_e kind,
                       bool check) {
  if (h == nullptr || data == nullptr) return Zr4SecureUpgradeFail(kMalformed);
  nvm_dir* dir = nullptr;
  if (alloc_and_get_nvm_dir(&dir, nullptr, nullptr) != 0) {
    os_if_free(dir);
    return Zr4SecureUpgradeFail(kFwNvramRead);
  }
  int rc = -1;
  image_header* sent = h;
  uint32_t send = length;
  if (kind == kUpgradeSingleImage) {
    if (h->type == kZr4Rbx) {
      if (check_versions(h, data, length, dir, check) != 0) {
        printfWrapper("Image header check failed !!\n");
        os_if_free(dir);
        return Zr4SecureUpgradeFail(kFwVersionNotNewer);
      }
      if (update_rbx_hdr(interp, data, length) != 0) {
        printfWrapper("Updating RBX header failed!\n");
        os_if_free(dir);
        return Zr4SecureUpgradeFail(kMalformed);
      }
    }
    if (check_versions(h, data, length, dir, check) != 0) {
      os_if_free(dir);
      return Zr4SecureUpgradeFail(kFwVersionNotNewer);
    }
    if (h->byte_cnt > send) send = h->byte_cnt;
    if (!WriteAtZero(h, sizeof *h)) {
      os_if_free(dir);
      return Zr4SecureUpgradeFail(kFwNvramUpdate);
    }
  } else if (!RedirectBundle(interp, data, length, dir, check, &sent)) {
    os_if_free(dir);
    return -1;
  }
  if (!WriteAtZero(data, send)) {
    Zr4SecureUpgradeFail(kFwNvramUpdate);
  } else {
    if (sent->type == kZr4Rbx) post_upgrade_image_specific(interp);
    rc = 0;
  }
  os_if_free(dir);
  return rc;
}

int nvm_store_image(Tcl_Interp* interp, const char* option, uint8_t* data, uint32_t length) {
  const zr4_image_table_t* row = nullptr;
  if (find_image_in_table(option, &row) != 0) {
    FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to locate %s image in g_image_table_zr4 \n", option);
    return -1;
  }
  image_header header = {};
  image_header* h = create_image_header(data, length, row, kUpgradeSingleImage, &header);
  return secure_nvm_upgrade(interp, h, data, length, kUpgradeSingleImage, false);
}

int vpd_upgrade_image(Tcl_Interp* interp, uint8_t* data, uint32_t length) {
  const zr4_image_table_t* row = nullptr;
  if (find_image_in_table("-vpd", &row) != 0) {
    FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to locate VPD image in g_image_table_zr4 \n");
    return -1;
  }
  return nvm_store_image(interp, "-vpd", data, length);
}

int update_rbx_hdr(Tcl_Interp* interp, uint8_t* data, uint32_t length) {
  if (!g_use_dump_files) {
    nvm_dir* dir = nullptr;
    const int s = alloc_and_get_nvm_dir(&dir, nullptr, nullptr);
    os_if_free(dir);
    if (s != 0) return -1;
  }
  uint32_t vid = 0, did = 0;
  get_4part_pci_ids(interp, &vid, &did, nullptr, nullptr);
  auto u16 = [data](uint32_t at) { return static_cast<uint32_t>(data[at] | data[at + 1] << 8); };
  for (uint64_t at = 0;;) {
    if (at + offsetof(exp_rom_hdr_t, PnPehOffset) > length ||
        u16(static_cast<uint32_t>(at + offsetof(exp_rom_hdr_t, Signature))) != 0xAA55) {
      printfWrapper("Invalid Expansion ROM (incorrect header signature).\n");
      return -1;
    }
    const uint32_t rom = static_cast<uint32_t>(at);
    const uint32_t pciPtr = u16(rom + offsetof(exp_rom_hdr_t, PCIdsOffset));
    if (pciPtr == 0) {
      printfWrapper("Error: ROM hdr exists, but no ROM image\n");
      return -1;
    }
    const uint64_t pci = at + pciPtr;
    if (pci + offsetof(pci_rom_hdr_t, Indicator) + 1 > length) return -1;
    const uint32_t p = static_cast<uint32_t>(pci);
    const uint32_t vendorAt = p + offsetof(pci_rom_hdr_t, VendorID), deviceAt = p + offsetof(pci_rom_hdr_t, DeviceID);
    if (u16(vendorAt) != (vid & 0xFFFF) || u16(deviceAt) != (did & 0xFFFF)) {
      printfWrapper("Updating PCI ROM header with Vendor ID = 0x%04x Device ID = 0x%04x\n", vid & 0xFFFF, did & 0xFFFF);
      data[vendorAt] = static_cast<uint8_t>(vid), data[vendorAt + 1] = static_cast<uint8_t>(vid >> 8);
      data[deviceAt] = static_cast<uint8_t>(did), data[deviceAt + 1] = static_cast<uint8_t>(did >> 8);
      if (data[p + offsetof(pci_rom_hdr_t, CodeType)] == 0) {
        const uint64_t span = uint64_t{data[rom + offsetof(exp_rom_hdr_t, Size)]} * 512;
        if (at + span > length) return -1;
        data[rom + offsetof(exp_rom_hdr_t, Cksum)] = 0;
        uint8_t sum = 0;
        for (uint64_t i = 0; i < span; ++i) sum = static_cast<uint8_t>(sum + data[at + i]);
        data[rom + offsetof(exp_rom_hdr_t, Cksum)] = static_cast<uint8_t>(0x100 - sum);
      }
    }
    if (data[p + offsetof(pci_rom_hdr_t, Indicator)] & 0x80) return 0;
    const uint32_t step = u16(p + offsetof(pci_rom_hdr_t, ImageLength)) * 512;
    if (step == 0) return -1;
    at += step;
  }
}

int nvm_store_cfg_zr4(Tcl_Interp* interp, uint32_t type, uint8_t* buffer, uint32_t length, int) {
  if (buffer == nullptr || (type != kZr4NvmCfg1 && type != kZr4DefaultCfg && type != kZr4Meta)) return 2;
  if (g_use_dump_files && (type == kZr4NvmCfg1 || type == kZr4DefaultCfg)) {
    const bool cfg1 = type == kZr4NvmCfg1;
    const int s = replace_bin_file(g_parsed_file_names.name[cfg1 ? 0 : 1], buffer, length);
    LOG_LINENO.Print(ONDL_DBG_INFO, cfg1 ? "Writing NVM_CFG1 image using ethtool -f interface is.. (%s)"
                                         : "Writing Default_CFG image using ethtool -f interface is.. (%s)",
                     s == 0 ? "Success" : "Failure");
  }
  char name[32] = "";
  const zr4_image_table_t* row = nullptr;
  if (find_image_name_by_type(type, name) != 0 || find_image_in_table_by_name(name, &row) != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Unable to locate %s image in g_image_table_zr4\n", name);
    return -1;
  }
  image_header header = {};
  image_header* h = create_image_header(buffer, length, row, kUpgradeSingleImage, &header);
  const int rc = secure_nvm_upgrade(interp, h, buffer, length, kUpgradeSingleImage, false);
  LOG_LINENO.Print(ONDL_DBG_INFO, "Storing NVM CFG option is.. (%s)", rc == 0 ? "Success" : "Failure");
  return rc;
}

void post_upgrade_image_specific(Tcl_Interp* interp) {
  for (uint32_t type : {kZr4NvmCfg1, kZr4DefaultCfg}) {
    uint32_t* image = nullptr;
    uint32_t start = 0, length = 0;
    if (nvm_load_image(interp, type, &image, &start, &length) != 0 || image == nullptr) continue;
    if (length >= kCfgImageBytes) {
      image[88 / 4] = (image[88 / 4] & ~0xFu) + g_rbx_versions.size_class;
      image[148 / 4] = g_rbx_versions.efi_version;
      nvm_store_cfg_zr4(interp, type, reinterpret_cast<uint8_t*>(image), kCfgImageBytes, 0);
    }
    os_if_free(image);
  }
}

int access_mbi_version_zr4(Tcl_Interp* interp, uint32_t* version, uint32_t* date, bool modify, uint32_t type) {
  uint32_t* image = nullptr;
  uint32_t start = 0, length = 0;
  const int s = nvm_load_image(interp, type, &image, &start, &length);
  if (s != 0 || image == nullptr) return s != 0 ? s : -1;
  int rc = 0;
  if (length < 132) {
    rc = -1;
  } else if (!modify) {
    *version = image[124 / 4] & 0xFFFFFF;
    *date = image[128 / 4];
  } else {
    image[124 / 4] = (image[124 / 4] & 0xFF000000u) | (*version & 0xFFFFFF);
    image[128 / 4] = *date;
    rc = length >= kCfgImageBytes ? nvm_store_cfg_zr4(interp, type, reinterpret_cast<uint8_t*>(image), kCfgImageBytes, 0)
                                  : -1;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "mbi_version (0x%X), modify (%d)\n", *version, modify ? 1 : 0);
  os_if_free(image);
  return rc;
}
