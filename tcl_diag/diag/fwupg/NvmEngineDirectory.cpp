// The NVRAM engines' directory lookups (see NvmEngineDirectory.h).
#include "NvmEngineDirectory.h"

#include "FwUpgZv2.h"
#include "NvmDirectory.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using vtdm::nvmdir::FindImage;
using vtdm::nvmdir::ImagePlace;
using vtdm::nvmdir::Where;

constexpr u32_t kNotFound = 0xFFFFFFFF;
constexpr u32_t kFirstUnlisted = 0xF0000000;  // the bootstrap's type and above
constexpr int kNicMorvik = 5, kNicZr4 = 6;

// An integer element of "::toe", read quietly; false when it is missing.
bool ToeInt(Tcl_Interp* interp, const char* name, int* value) {
  if (interp == nullptr) return false;
  Tcl_Obj* v = Tcl_GetVar2Ex(interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v != nullptr && Tcl_GetIntFromObj(nullptr, v, value) == TCL_OK;
}

// The selected device's directory: the Morvik and Zr4 engine's (NIC_TYPE 5
// or 6), else the second generation's.
const vtdm::nvmdir::Layout& LayoutOf(const _NVM_INTERFACE_& nvm) {
  int type = 0;
  const bool morvikEngine = ToeInt(nvm.m_tcl_interp, "NIC_TYPE", &type) && (type == kNicMorvik || type == kNicZr4);
  return morvikEngine ? vtdm::nvmdir::kMorvikLayout : vtdm::nvmdir::kZv2Layout;
}

// The device index the callbacks take: "DEV" of "::toe", else the record's.
u32_t DeviceOf(const _NVM_INTERFACE_& nvm) {
  int dev = 0;
  return ToeInt(nvm.m_tcl_interp, "DEV", &dev) && dev >= 0 ? static_cast<u32_t>(dev) : nvm.m_current_dev_index;
}

// NVRAM bytes as the NVRAM holds them: whole words, not swapped.
vtdm::nvmdir::ReadFn Reader(const _NVM_INTERFACE_& nvm) {
  const u32_t dev = DeviceOf(nvm);
  TD_READ_NV_MEM_BLK readBlock = nvm.m_td_read_nv_mem_blk;
  return [readBlock, dev](uint32_t offset, uint8_t* bytes, uint32_t len) {
    if (readBlock == nullptr || (offset & 3) != 0 || (len & 3) != 0) return false;
    if (len == 0) return true;
    std::vector<u32_t> words(len / 4);
    if (readBlock(dev, offset, len, words.data(), false) != 0) return false;
    memcpy(bytes, words.data(), len);
    return true;
  };
}

int Find(const _NVM_INTERFACE_& nvm, u32_t type, u32_t* index, Where where) {
  ImagePlace place;
  if (!FindImage(Reader(nvm), type, &place, LayoutOf(nvm), where)) return -1;
  if (index != nullptr) *index = place.index;
  return 0;
}

// The directory alone: the first entry in use of the type; a type at or
// above the bootstrap's is never listed and is refused before any read.
int FindDirEntry(_NVM_INTERFACE_ nvm, u32_t type, u32_t* index) {
  if (index != nullptr) *index = 0;
  if (type >= kFirstUnlisted) return -1;
  if (index != nullptr) *index = kNotFound;
  return Find(nvm, type, index, Where::kDirectory);
}

// The extended directory alone: the first entry below its count of the
// type; -1 with the index 0xFFFFFFFF when it does not list it or cannot be
// read.
int FindExtendedDirEntry(_NVM_INTERFACE_ nvm, u32_t type, u32_t* index) {
  if (index != nullptr) *index = kNotFound;
  return Find(nvm, type, index, Where::kExtended);
}

// Whether the directory holds an image of each type: 1, else 0.
int Holds(const _NVM_INTERFACE_& nvm, std::initializer_list<u32_t> types) {
  for (u32_t type : types) {
    u32_t index = 0;
    if (FindDirEntry(nvm, type, &index) != 0) return 0;
  }
  return 1;
}

// The Morvik and Zr4 directory: the boot agent (RBX), NCSI and IPMI; these
// adapters carry no UMP.
int HasPxeK8V47(_NVM_INTERFACE_ nvm) { return Holds(nvm, {0x10000000}); }
// NCSI: NCSI_CMN in the directory, or else both management firmware images
// (MFW1, MFW2) in the extended directory.
int HasNcsiK8V47(_NVM_INTERFACE_ nvm) {
  if (Holds(nvm, {0x20000000}) != 0) return 1;
  u32_t index = 0;
  return FindExtendedDirEntry(nvm, 0x20000003, &index) == 0 && FindExtendedDirEntry(nvm, 0x30000003, &index) == 0;
}
int HasIpmiK8V47(_NVM_INTERFACE_ nvm) { return Holds(nvm, {0x40000000}); }
int HasUmpK8V47(_NVM_INTERFACE_) { return 0; }

// A dump as the image filter holds it (each word in host order), read as the
// NVRAM held it; nothing outside its length is read.
vtdm::nvmdir::ReadFn DumpReader(const char* file, u32_t length) {
  return [file, length](uint32_t offset, uint8_t* bytes, uint32_t len) {
    if (file == nullptr || (offset & 3) != 0 || (len & 3) != 0) return false;
    if (offset > length || len > length - offset) return false;
    for (uint32_t i = 0; i < len; i += 4) {
      uint32_t w;
      memcpy(&w, file + offset + i, 4);
      w = __builtin_bswap32(w);
      memcpy(bytes + i, &w, 4);
    }
    return true;
  };
}

// Whether the dump and the adapter's NVRAM agree on holding each image type
// (both or neither) in the given list of the Morvik and Zr4 directory.
bool DumpAgrees(const _NVM_INTERFACE_& nvm, const char* file, u32_t length, std::initializer_list<u32_t> types,
                Where where) {
  for (u32_t type : types) {
    ImagePlace place;
    const bool inDump = FindImage(DumpReader(file, length), type, &place, vtdm::nvmdir::kMorvikLayout, where);
    const bool inNvram = FindImage(Reader(nvm), type, &place, vtdm::nvmdir::kMorvikLayout, where);
    if (inDump != inNvram) return false;
  }
  return true;
}

// The boot agent (RBX) and NCSI images in the directory; the FCoE boot
// images and the pre-boot configuration utility in the extended directory.
bool DumpMatchesRbx(_NVM_INTERFACE_ nvm, char* file, u32_t length) {
  return DumpAgrees(nvm, file, length, {0x10000000}, Where::kDirectory);
}
bool DumpMatchesNcsi(_NVM_INTERFACE_ nvm, char* file, u32_t length) {
  return DumpAgrees(nvm, file, length, {0x20000000}, Where::kDirectory);
}
bool DumpMatchesFcoe(_NVM_INTERFACE_ nvm, char* file, u32_t length) {
  return DumpAgrees(nvm, file, length, {0x20000001, 0x10000001, 0x30000001, 0x60000001, 0x70000001},
                    Where::kExtended);
}
bool DumpMatchesImageType(_NVM_INTERFACE_ nvm, char* file, u32_t length, u32_t type) {
  return type == 0x90800003 && DumpAgrees(nvm, file, length, {type}, Where::kExtended);
}

}  // namespace

void RegisterNvmDirectoryOps() {
  FwUpgEngineOps ops = {};
  ops.nvm_find_extended_dir_entry = FindExtendedDirEntry;
  ops.util_hasPXE_K8V47 = HasPxeK8V47;
  ops.util_hasIPMI_K8V47 = HasIpmiK8V47;
  ops.util_hasNCSI_K8V47 = HasNcsiK8V47;
  ops.util_hasUMP_K8V47 = HasUmpK8V47;
  ops.dg_doRBXMatch = DumpMatchesRbx;
  ops.dg_doNCSIMatch = DumpMatchesNcsi;
  ops.dg_doFCOEMatch = DumpMatchesFcoe;
  ops.dg_doImageTypeMatch = DumpMatchesImageType;
  RegisterFwUpgEngineOps(ops);
}
