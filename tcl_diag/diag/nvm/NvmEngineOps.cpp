// The Morvik and Zr4 engine's operations behind the facade (see
// NvmEngineOps.h). The facade makes each operation's record current; the
// engine's routines reach the device through it.
#include "NvmEngineOps.h"

#include "FwUpgZv2.h"
#include "NvmDir.h"
#include "NvmPortWords.h"

#include <cstring>

namespace {

constexpr u32_t kNotFound = 0xFFFFFFFF;
constexpr u32_t kNvmEngineOpsTypeRbx = 0x10000000, kTypeNcsiCmn = 0x20000000, kTypeIpmi = 0x40000000;
constexpr u32_t kNvmEngineOpsTypeMfw1 = 0x20000003, kNvmEngineOpsTypeMfw2 = 0x30000003;

// The extended directory alone: the first entry below its count of the
// type; -1 with the index 0xFFFFFFFF when it does not list it or cannot be
// read.
int FindExtendedDirEntry(_NVM_INTERFACE_, u32_t type, u32_t* index) {
  if (index != nullptr) *index = kNotFound;
  uint32_t type15 = 0, start = 0, length = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &start, &length, nullptr, &type15, nullptr) != 0 ||
      type15 != kNvmTypeExtDir)
    return -1;
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  if (common_nvm_nvm_parse_extended_dir_image(start, length, &dir) != 0) return -1;
  int at = -1;
  if (common_nvm_nvm_find_extended_dir_entry(type, &dir, &at, nullptr, nullptr, nullptr, nullptr) != 0) return -1;
  if (index != nullptr) *index = static_cast<u32_t>(at);
  return 0;
}

bool NvmEngineOpsInDirectory(u32_t type) {
  uint32_t index = 0;
  return common_nvm_nvm_find_dir_entry(type, &index) == 0;
}

// The boot agent (RBX), NCSI and IPMI in the directory; these adapters
// carry no UMP. NCSI: NCSI_CMN in the directory, or else both management
// firmware images (MFW1, MFW2) in the extended directory.
// The image kind of a file's tag or of an upgrade option, for the image
// filter of the front end.
int FindImageType(_NVM_INTERFACE_ nvm, char* option, u32_t tag, u32_t* type) {
  return dg_find_image_type(nvm, option, tag, type);
}
int HasPxe(_NVM_INTERFACE_) { return NvmEngineOpsInDirectory(kNvmEngineOpsTypeRbx) ? 1 : 0; }
int HasIpmi(_NVM_INTERFACE_) { return NvmEngineOpsInDirectory(kTypeIpmi) ? 1 : 0; }
int HasUmp(_NVM_INTERFACE_) { return 0; }
int HasNcsi(_NVM_INTERFACE_ nvm) {
  if (NvmEngineOpsInDirectory(kTypeNcsiCmn)) return 1;
  u32_t index = 0;
  return FindExtendedDirEntry(nvm, kNvmEngineOpsTypeMfw1, &index) == 0 && FindExtendedDirEntry(nvm, kNvmEngineOpsTypeMfw2, &index) == 0;
}

// A dump as the image filter holds it: words as they lie, `length` bytes.
const uint8_t* Bytes(const char* file) { return reinterpret_cast<const uint8_t*>(file); }
bool RbxMatch(_NVM_INTERFACE_, char* file, u32_t length) { return dg_doRBXMatch(Bytes(file), length) != 0; }
bool NcsiMatch(_NVM_INTERFACE_, char* file, u32_t length) { return dg_doNCSIMatch(Bytes(file), length) != 0; }
bool FcoeMatch(_NVM_INTERFACE_, char* file, u32_t length) { return dg_doFCOEMatch(Bytes(file), length) != 0; }
bool ImageTypeMatch(_NVM_INTERFACE_, char* file, u32_t length, u32_t type) {
  return dg_doImageTypeMatch(Bytes(file), length, type) != 0;
}
// The port's ids in a dump or in the NVRAM: the image filter accepts a save
// file as the adapter's only when they are the adapter's own.
int PortWord(_NVM_INTERFACE_ nvm, u32_t item, char* image, u32_t length, u32_t* value) {
  return get_K8V47_NVM_data(nvm, item, Bytes(image), length, value);
}

}  // namespace

void RegisterNvmEngineOps() {
  FwUpgEngineOps ops = {};
  ops.nvm_find_extended_dir_entry = FindExtendedDirEntry;
  ops.util_hasPXE_K8V47 = HasPxe;
  ops.util_hasIPMI_K8V47 = HasIpmi;
  ops.util_hasNCSI_K8V47 = HasNcsi;
  ops.util_hasUMP_K8V47 = HasUmp;
  ops.dg_doRBXMatch = RbxMatch;
  ops.dg_find_image_type = FindImageType;
  ops.dg_doNCSIMatch = NcsiMatch;
  ops.dg_doFCOEMatch = FcoeMatch;
  ops.dg_doImageTypeMatch = ImageTypeMatch;
  ops.get_K8V47_NVM_data = PortWord;
  ops.get_K8V47_NVM_offset = get_K8V47_NVM_offset;
  ops.get_K8V47_ext_phy_type = get_K8V47_ext_phy_type;
  ops.check_K8V47_ext_phy_type = check_K8V47_ext_phy_type;
  RegisterFwUpgEngineOps(ops);
}
