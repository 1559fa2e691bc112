// Configuration image repairs on a Zr4 adapter (see NvmRepair.h).
#include "NvmRepair.h"

#include "NvmAccess.h"
#include "NvmCfgFields.h"
#include "NvmCmdFile.h"
#include "NvmVpd.h"
#include "OndlDebug.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4Option.h"
#include "Zr4SecureUpgrade.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace nvmcfg;

namespace {

const char kSerialPlaceholder[] = "0987654321";

void PutIdentity(uint32_t* cfg, const char* serial, uint32_t serial_len, bool haveMac, uint64_t base) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(cfg);
  if (serial != nullptr && serial_len != 0) {
    memcpy(bytes + kSerialAt, serial, serial_len < kSerialBytes ? serial_len : kSerialBytes);
  } else if (serial != nullptr) {
    memcpy(bytes + kSerialAt, kSerialPlaceholder, sizeof kSerialPlaceholder);
  }
  if (!haveMac) return;
  uint64_t mac = base;
  for (uint32_t pf = 0; pf < kFunctionBlocks; ++pf, ++mac) {
    const uint32_t block = FunctionBlock(SHMEM_FUNC(static_cast<uint8_t>(pf)));
    for (uint32_t field : {0x00u, 0x1Cu, 0x24u}) PutMac(cfg, block + field, mac);
  }
  for (uint32_t p = 0; p < PortCount(); ++p, ++mac) PutMac(cfg, PortBlock(p) + 0x34, mac);
}

}  // namespace

int load_cfg_image(Tcl_Interp* interp, uint32_t type, uint32_t** image, uint32_t bytes) {
  uint32_t start = 0, length = 0;
  *image = nullptr;
  const int rc = nvm_load_image(interp, type, image, &start, &length);
  if (rc != 0) {
    os_if_free(*image);
    *image = nullptr;
    return rc;
  }
  if (length >= bytes) return 0;
  // A short image has no room for the fields the repair writes.
  os_if_free(*image);
  *image = nullptr;
  return 2;
}

int convert_mac_address(int direction, char* text, uint64_t* mac) {
  if (direction == 1) {
    const uint64_t m = *mac;
    snprintf(text, 13, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", static_cast<unsigned>(m >> 40 & 0xFF),
             static_cast<unsigned>(m >> 32 & 0xFF), static_cast<unsigned>(m >> 24 & 0xFF),
             static_cast<unsigned>(m >> 16 & 0xFF), static_cast<unsigned>(m >> 8 & 0xFF),
             static_cast<unsigned>(m & 0xFF));
  } else {
    *mac = strtoull(text, nullptr, 16);
  }
  return 0;
}

int get_mac_from_cfg(const uint32_t* cfg, char* mac) {
  uint64_t m = MacAt(cfg, FunctionBlock(0));
  return convert_mac_address(1, mac, &m);
}

int get_base_mac_from_nvm_cfg(const uint32_t* cfg, uint64_t* base) {
  if (cfg == nullptr || base == nullptr) return 2;
  std::vector<std::pair<uint64_t, uint32_t>> counts;  // in the order the keys first occur
  uint64_t key = 0;
  uint32_t best = 0;
  for (uint32_t f = 0; f < kFunctionBlocks; ++f) {
    const uint64_t k = uint64_t{Word(cfg, FunctionBlock(f))} << 32 | (Word(cfg, FunctionBlock(f) + 4) & 0xFFFF0000u);
    size_t i = 0;
    while (i < counts.size() && counts[i].first != k) ++i;
    if (i == counts.size()) counts.push_back({k, 0});
    if (++counts[i].second > best) best = counts[i].second, key = k;
  }
  uint32_t pairs = 0, low = 0, at = 0;
  for (uint32_t k = 0; k + 1 < kFunctionBlocks; ++k) {
    const uint32_t a = Word(cfg, FunctionBlock(SHMEM_FUNC(static_cast<uint8_t>(k))) + 4);
    const uint32_t b = Word(cfg, FunctionBlock(SHMEM_FUNC(static_cast<uint8_t>(k + 1))) + 4);
    if (b == a + 1) ++pairs, low = a & 0xFFFF, at = k;
  }
  if (pairs <= 4) return 1;
  *base = ((key & ~uint64_t{0xFFFF}) | low) - at;
  return 0;
}

int fix_mac_in_cfg(uint32_t* a, uint32_t* b, const char* serial, uint32_t serial_len, const char* mac,
                   uint32_t mac_len) {
  uint64_t base = 0;
  const bool haveMac = mac != nullptr && mac_len != 0;
  if (haveMac) {
    char text[13] = "";
    memcpy(text, mac, mac_len < 12 ? mac_len : 12);
    convert_mac_address(0, text, &base);
  }
  for (uint32_t* image : {a, b})
    if (image != nullptr) PutIdentity(image, serial, serial_len, haveMac, base);
  return 0;
}

int fix_serial_number(Tcl_Interp* interp, uint32_t* nvm_cfg1, uint32_t* default_cfg) {
  const char* a = reinterpret_cast<const char*>(nvm_cfg1) + kSerialAt;
  const char* b = reinterpret_cast<const char*>(default_cfg) + kSerialAt;
  const std::string textA(a, strnlen(a, kSerialBytes));
  char vpd[kVpdValueMax + 1] = "";
  if (get_vpd_option_from_nvm(interp, "SN", vpd) != 0) vpd[0] = '\0';
  const std::string v(vpd);
  std::string chosen;
  if (memcmp(a, b, kSerialBytes) == 0) {
    chosen = textA;
  } else if (!v.empty() && textA.compare(0, v.size(), v) == 0) {
    chosen = v;
  } else if (!v.empty() && v.size() <= kSerialBytes && strncmp(b, v.c_str(), kSerialBytes) == 0) {
    chosen = v;
  } else {
    chosen = kSerialPlaceholder;
  }
  if (chosen.size() > kSerialBytes) return 0;
  for (uint32_t* image : {nvm_cfg1, default_cfg}) {
    char* field = reinterpret_cast<char*>(image) + kSerialAt;
    memcpy(field, chosen.data(), chosen.size());
    if (chosen.size() < kSerialBytes) field[chosen.size()] = '\0';
  }
  return 0;
}

int fix_mac_address(Tcl_Interp* interp, uint32_t* nvm_cfg1, uint32_t* default_cfg) {
  uint64_t base = 0;
  if (get_base_mac_from_nvm_cfg(nvm_cfg1, &base) != 0 && get_base_mac_from_nvm_cfg(default_cfg, &base) != 0) {
    char v4[kVpdValueMax + 1] = "";
    if (get_vpd_option_from_nvm(interp, "V4", v4) != 0) v4[0] = '\0';
    base = strtoull(v4, nullptr, 16);
    if (base == 0) return 1;
  }
  char text[13] = "";
  convert_mac_address(1, text, &base);
  return fix_mac_in_cfg(nvm_cfg1, default_cfg, nullptr, 0, text, 12);
}

int factory_restore(Tcl_Interp* interp) {
  uint32_t* def = nullptr;
  uint32_t* cfg = nullptr;
  int rc = load_cfg_image(interp, kZr4DefaultCfg, &def);
  if (rc == 0) rc = load_cfg_image(interp, kZr4NvmCfg1, &cfg);
  if (rc != 0) {
    // A missing image is a failed restore, not a success with nothing done.
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Loading the configuration images failed (%d)", rc);
    if (def != nullptr) os_if_free(def);
    return rc;
  }
  const uint32_t mbi = Word(cfg, kMbiVersionAt) & 0xFFFFFF;
  if (mbi != 0) {
    Word(def, kMbiVersionAt) = (Word(def, kMbiVersionAt) & 0xFF000000u) | mbi;
    Word(def, kMbiDateAt) = Word(cfg, kMbiDateAt);
  }
  const uint64_t fn0 = MacAt(def, FunctionBlock(0));
  for (uint32_t p = 0; p < PortCount(); ++p) {
    const uint64_t mac = (fn0 & 0xFFFFFFFF00000000ull) | static_cast<uint32_t>(static_cast<uint32_t>(fn0) + 16 + p);
    if (MacAt(def, PortBlock(p) + 0x34) != mac) PutMac(def, PortBlock(p) + 0x34, mac);
  }
  if (Word(def, kEfiAt) == 0 && Word(cfg, kEfiAt) != 0) Word(def, kEfiAt) = Word(cfg, kEfiAt);
  rc = nvm_store_cfg_zr4(interp, kZr4NvmCfg1, reinterpret_cast<uint8_t*>(def), kNvmCfgBytes, 0);
  os_if_free(def);
  os_if_free(cfg);
  return rc;
}
