// Image files checked against the selected device (see FwupgFilter.h).
#include "FwupgFilter.h"

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "MbiPackage.h"
#include "NamedFile.h"
#include "PldmHeader.h"
#include "SysRoot.h"
#include "VtmapiService.h"  // VtmapiGetK8V47FwInfo

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace FwupgZv2 {

namespace {

constexpr uint32_t kFwupgFilterNicZv2 = 4, kFwupgFilterNicMorvik = 5, kFwupgFilterNicZr4 = 6;
constexpr uint32_t kImageMagic = 0x669955AA;
constexpr size_t kFwupgFilterNameMax = 520;

uint32_t FwupgFilterSelType() { return g_AdapterInfoEx.adap_info.nic_type; }

const uint16_t kLegacyRomDevices[] = {0x164A, 0x168A, 0x168E, 0x163D, 0x168D, 0x16A1, 0x16A2, 0x16A5, 0x16AE, 0x16A4,
                                      0x163E, 0x164C, 0x164E, 0x1634, 0x1644, 0x1656, 0x165C, 0x165E, 0x1664, 0x1666};

uint32_t ChipBit(uint32_t chip) {
  switch (chip) {
    case 0x5706: return 0x010000;
    case 0x5708: return 0x020000;
    case 0x5709: return 0x040000;
    case 0x164E: return 0x080000;
    case 0x164F: case 0x1650: return 0x100000;
    case 0x1662: case 0x1663: return 0x200000;
    default: return 0;
  }
}


}  // namespace

bool atmel_8B_strip(uint8_t* buf, uint32_t length, uint32_t* bytes_written) {
  std::vector<uint8_t> copy(buf, buf + length);
  uint32_t in = 0, out = 0;
  while (in < length) {
    uint32_t n = length - in < 256 ? length - in : 256;
    memmove(buf + out, copy.data() + in, n);
    out += n;
    in += n;
    if (n == 256 && in + 8 <= length) {
      uint32_t a, b;
      memcpy(&a, copy.data() + in, 4);
      memcpy(&b, copy.data() + in + 4, 4);
      if ((a == 0x57105710 && b == 0x57105710) || (a == 0x57095709 && b == 0x57095709)) in += 8;
    }
  }
  *bytes_written = out;
  return true;
}

SwapBufHelp::SwapBufHelp(char* data, uint32_t length, bool swap)
    : mpFwFileData(data), muFwFileData(length), mbSwap(swap) {
  if (mbSwap) Reverse();
}

SwapBufHelp::~SwapBufHelp() {
  if (mbSwap) Reverse();
}

void SwapBufHelp::Reverse() {
  for (uint32_t i = 0; mpFwFileData != nullptr && i + 4 <= muFwFileData / 4 * 4; i += 4) {
    uint32_t w;
    memcpy(&w, mpFwFileData + i, 4);
    w = __builtin_bswap32(w);
    memcpy(mpFwFileData + i, &w, 4);
  }
}

std::map<std::string, std::vector<uint8_t>> FilterDevices::AllFwBuffers;
std::map<std::string, uint32_t> FilterDevices::AllFwBufferSizes;

void FilterDevices::FreeFwUpgBuffers() {
  AllFwBuffers.clear();
  AllFwBufferSizes.clear();
}

// The file's bytes into mData (its length rounded up to whole words, and a
// spare word); from the cache when asked and both caches hold the name.
bool FilterDevices::LoadFile(const char* file, bool bUseMap) {
  const std::string name = file;
  if (bUseMap && AllFwBuffers.count(name) != 0 && AllFwBufferSizes.count(name) != 0) {
    const std::vector<uint8_t>& cached = AllFwBuffers[name];
    mData.assign(cached.begin(), cached.begin() + std::min<size_t>(AllFwBufferSizes[name], cached.size()));
  } else {
    std::string bytes;
    if (vtdm::ReadNamedFile(vtdm::RootPath(file), bytes) != vtdm::NamedFileRefusal::kNone) return false;
    mData.assign(bytes.begin(), bytes.end());
    if (bUseMap) {
      AllFwBuffers[name] = mData;
      AllFwBufferSizes[name] = static_cast<uint32_t>(mData.size());
    }
  }
  mLength = (mData.size() + 3) & ~size_t{3};
  mData.resize(mLength + 4, 0);
  return true;
}

FilterDevices::FilterDevices(Tcl_Interp* interp, const char* file, eFwFileType type, bool bUseMap)
    : mpInterp(interp), mNvm(nvm_interface_internal(interp, nullptr)), mFwFileType(type), mbUseMap(bUseMap) {
  if (type == kUnknownFw) {
    muErrorCode = 78;
    return;
  }
  if (type == kTsly) {
    mbValid = true;
    return;
  }
  if (file == nullptr || strlen(file) >= kFwupgFilterNameMax) {
    muErrorCode = 63;
    return;
  }
  mszFwFile = file;
  if (type != kMBI) {
    if (!LoadFile(file, bUseMap)) {
      muErrorCode = 13;
      return;
    }
    if (type == kDump) {
      uint32_t kept = 0;
      atmel_8B_strip(mData.data(), static_cast<uint32_t>(mLength), &kept);
      mLength = kept;
      // The dump's words are read in the file's (big-endian) order.
      mpSwapBufHlp.reset(new SwapBufHelp(reinterpret_cast<char*>(mData.data()), static_cast<uint32_t>(mLength), true));
    }
  }
  mbValid = Validate();
}

FilterDevices::~FilterDevices() = default;

bool FilterDevices::Refuse(uint32_t code) {
  muErrorCode = code;
  return false;
}

uint32_t FilterDevices::Word(size_t at) const {
  if (!Inside(at, 4)) return 0;
  uint32_t w;
  memcpy(&w, mData.data() + at, 4);
  return w;
}

void FilterDevices::SetDeviceFields() {
  mNvm.m_current_dev_index = gpToolHlp->muCurSel;
  mNvm.m_chip_rev_id = g_AdapterInfoEx.chip_rev_id;
  if (mpInterp != nullptr) {
    char buf[16];
    snprintf(buf, sizeof buf, "%u", g_AdapterInfoEx.function_no);
    Tcl_SetVar2(mpInterp, "::toe", "FUNC_NUM", buf, TCL_GLOBAL_ONLY);
  }
}

bool FilterDevices::isValidRBXFile() {
  if (!Inside(0, 2) || (Word(0) & 0xFFFF) != 0xAA55) return Refuse(69);
  size_t pcir = Word(0x18) & 0xFFFF;
  if (!Inside(pcir, 0x18)) return Refuse(69);
  uint32_t codeType = mData[pcir + 0x14];
  Kzx2Helper::DebugPrint("CodeType = 0x%x\n", codeType);
  uint32_t vendor = Word(pcir + 4) & 0xFFFF;
  uint32_t device = Word(pcir + 6) & 0xFFFF;
  if (vendor != 0x1E6B && vendor != 0x1E6C) return Refuse(69);
  if (codeType == 0) {
    for (uint16_t id : kLegacyRomDevices)
      if (id == device) return true;
    return Refuse(69);
  }
  if (codeType == 1) return device == 0x163A || device == 0x164E ? true : Refuse(69);
  if (codeType == 3) return true;
  return Refuse(69);
}

bool FilterDevices::isNCSIFileFormat2() {
  if (!Inside(124, 20)) return false;
  char text[13];
  for (int i = 0; i < 3; ++i) {
    uint32_t w = __builtin_bswap32(Word(124 + 4 * i));
    memcpy(text + 4 * i, &w, 4);
  }
  text[12] = '\0';
  unsigned a = 0, b = 0, c = 0;
  uint32_t word = (sscanf(text, "NCSI %u.%u.%u", &a, &b, &c) == 3 && a >= 6) ? Word(140) : Word(136);
  return word > 0x01000605;
}

bool FilterDevices::isValidNCSIFile(bool forDevice) {
  bool common = false, libX = false, libE = false;
  uint32_t chipBit = ChipBit(g_AdapterInfoEx.chip_rev_id >> 12);
  for (size_t off = 0; off < mLength;) {
    if (!Inside(off, 20) || Word(off) != kImageMagic) return Refuse(96);
    uint32_t bits = Word(off + 12) & 0xFF0000;
    bool mark = forDevice ? (bits & chipBit) != 0 : bits != 0;
    if (mark) {
      uint32_t tag = Word(off + 8);
      common = common || tag == 0x6D63636E;
      libX = libX || tag == 0x786C636E;
      libE = libE || tag == 0x656C636E;
    }
    uint64_t next = off + 20 + static_cast<uint64_t>(Word(off + 16));
    if (next <= off) return Refuse(96);
    off = static_cast<size_t>(next);
  }
  if (isNCSIFileFormat2()) return common;
  if (!forDevice) return common && (libX || libE) ? true : Refuse(96);
  if (FwupgFilterSelType() == kFwupgFilterNicZv2) return common && libX ? true : Refuse(96);
  if (FwupgFilterSelType() == kFwupgFilterNicMorvik) return common && libE ? true : Refuse(96);
  return Refuse(96);
}

bool FilterDevices::isValidDumpFile() {
  if (Word(0) != kImageMagic) return Refuse(77);
  uint32_t chip = g_AdapterInfoEx.chip_rev_id >> 12;
  uint32_t port = g_TslyAdapterInfoEx.port_id;
  if ((chip == 0x5706 || chip == 0x5708) && Word(260) == 0 && Word(264) == 0) return Refuse(77);
  if (chip == 0x5709 && port == 0 && Word(340) == 0 && Word(344) == 0) return Refuse(77);
  if (chip == 0x5709 && port == 1 && Word(424) == 0 && Word(428) == 0) return Refuse(77);
  // The Morvik family's own offset of the ids; the second generation has
  // no engine that computes it and needs none.
  if (FwupgFilterSelType() != kFwupgFilterNicMorvik) return true;
  u32_t offset = 0;
  if (get_FwUpgZv2()->get_K8V47_NVM_offset(mNvm, 1, &offset) != 0) return Refuse(77);
  if (Word(offset) == 0 && Word(offset + 4) == 0) return Refuse(77);
  return true;
}

bool FilterDevices::ToeIds(uint32_t ids[4]) {
  static const char* const kNames[4] = {"VID", "DID", "SVID", "SSID"};
  for (int i = 0; i < 4; ++i) {
    Tcl_Obj* o = mpInterp == nullptr ? nullptr : Tcl_GetVar2Ex(mpInterp, "::toe", kNames[i], TCL_GLOBAL_ONLY);
    int v = 0;
    if (o == nullptr || Tcl_GetIntFromObj(nullptr, o, &v) != TCL_OK) return false;
    ids[i] = static_cast<uint32_t>(v);
  }
  return true;
}

bool FilterDevices::isValidMBIFile() {
  if (FwupgFilterSelType() != kFwupgFilterNicMorvik && FwupgFilterSelType() != kFwupgFilterNicZr4) return Refuse(126);
  uint32_t ids[4];
  if (!ToeIds(ids)) return Refuse(126);
  DUZazUve_External::MonolithicImage img(mszFwFile.c_str(), ids[0], ids[1], ids[2], ids[3]);
  muErrorCode = img.isValidImage();
  if (muErrorCode != 0) {
    PldmHeader pldm(mszFwFile.c_str());
    if (pldm.IsValidPldmFileForDevice(static_cast<uint16_t>(ids[0]), static_cast<uint16_t>(ids[1]),
                                      static_cast<uint16_t>(ids[2]), static_cast<uint16_t>(ids[3])))
      muErrorCode = 0;
  }
  return muErrorCode == 0;
}

bool FilterDevices::isZr2orZr3ImageFile() { return Word(0) == kImageMagic && (Word(4) == 1 || Word(4) == 2); }

bool FilterDevices::isValidImageFormat(uint32_t& uType) {
  if (FwupgFilterSelType() == kFwupgFilterNicZr4) {
    if (mFwFileType == kRBX || mFwFileType == kMBI || mFwFileType == kHWIN) {
      uType = mFwFileType;
      return true;
    }
    if (isZr2orZr3ImageFile()) return Refuse(26);
    uType = 0;
    return true;
  }
  if (FwupgFilterSelType() != kFwupgFilterNicMorvik && FwupgFilterSelType() != kFwupgFilterNicZv2) return Refuse(26);
  const bool zv2 = FwupgFilterSelType() == kFwupgFilterNicZv2;
  if (Word(0) == kImageMagic) {
    u32_t t = 0;
    if (zv2) {
      if (get_FwUpgZv2()->zv2_find_image_type(mNvm, nullptr, Word(8), &t) == 0) return Refuse(26);
    } else {
      Kzx2Helper::DebugPrint("isValidImageFormat: file_image_type = 0x%x\n", Word(8));
      if (get_FwUpgZv2()->dg_find_image_type(mNvm, nullptr, Word(8), &t) == 0) return Refuse(26);
    }
    uType = t;
    return true;
  }
  // No image header: the kind names the option the engine's table knows.
  const char* option = "";
  switch (mFwFileType) {
    case kRBX:
      if (!isValidRBXFile()) return false;
      option = "-rbx";
      break;
    case kUMP:
      if (!Validate()) return Refuse(68);
      option = "-ump";
      break;
    case kMPN: option = "-m_pn"; break;
    case kVPD: option = "-vpd"; break;
    case kBootCode: case kIPMI: case kNCSI: case kISCSI: case kPHY: case kL2T: case kMFW: case kFCOE: case kRQK:
      return Refuse(26);
    default: break;
  }
  u32_t t = 0;
  if (zv2) {
    if (get_FwUpgZv2()->zv2_find_image_type(mNvm, option, 0, &t) == 0) return Refuse(26);
  } else {
    Kzx2Helper::DebugPrint("isValidImageFormat: option = %s\n", option);
    if (get_FwUpgZv2()->dg_find_image_type(mNvm, const_cast<char*>(option), 0, &t) == 0) return Refuse(26);
  }
  uType = t;
  return true;
}

bool FilterDevices::Validate() {
  if (mszFwFile.empty()) return Refuse(63);
  struct stat st;
  if (stat(vtdm::RootPath(mszFwFile).c_str(), &st) != 0) return Refuse(63);
  uint32_t t = 0;
  switch (mFwFileType) {
    case kRBX: return isValidRBXFile();
    case kNCSI: return isValidNCSIFile(false);
    case kDump: return isValidDumpFile();
    case kPHY: return Word(0) == kImageMagic ? true : Refuse(98);
    case kL2T: return Word(0) == kImageMagic && Word(8) == 0x74326C00 ? true : Refuse(104);
    case kMPN: case kVPD: return true;
    case kMBI: return isValidMBIFile();
    case kBootCode: {
      uint32_t tag = Word(8);
      if (!isValidImageFormat(t) || (tag != 0x31636200 && tag != 0x32636200 && tag != 0x7872326C)) return Refuse(75);
      return true;
    }
    case kMFW: {
      if (!isValidImageFormat(t)) return Refuse(75);
      if (FwupgFilterSelType() == kFwupgFilterNicMorvik && Word(8) != 0x3177666D && Word(8) != 0x3277666D) return Refuse(75);
      return true;
    }
    case kIPMI: return isValidImageFormat(t) && (t == 0x70000000 || t == 0x80000000 || t == 0x90000000) ? true : Refuse(76);
    case kISCSI: return isValidImageFormat(t) && (t == 0xB0000000 || t == 0xC0000000 || t == 0xD0000000) ? true : Refuse(67);
    case kFCOE: return isValidImageFormat(t) && (t == 0x10000001 || t == 0x20000001 || t == 0x40000001) ? true : Refuse(115);
    case kRQK: {
      if (!isValidImageFormat(t)) return Refuse(121);
      if (FwupgFilterSelType() == kFwupgFilterNicZv2 && t != 0x40000001) return Refuse(121);
      if (FwupgFilterSelType() == kFwupgFilterNicMorvik && t != 0x90800003) return Refuse(121);
      return true;
    }
    case kUMP: {
      u8_t text[128] = {};
      get_FwUpgZv2()->fw_ver_string(mNvm, mData.data(), static_cast<u32_t>(mData.size()), 0xFFFFFFFF,
                                    reinterpret_cast<const u8_t*>("UMP"), text, sizeof text);
      return strstr(reinterpret_cast<char*>(text), "UMP") != nullptr ? true : Refuse(68);
    }
    case kUnknownFw: return Refuse(26);
    default: return true;
  }
}

bool FilterDevices::isFirmwareUpgradeAllowed(uint32_t) {
  SetDeviceFields();
  uint32_t t = 0xFFFFFFFF;
  if (!isValidImageFormat(t) || t == 0xFFFFFFFF) return Refuse(78);
  if (FwupgFilterSelType() == kFwupgFilterNicZr4) return true;
  u32_t index = 0;
  int found = FwupgFilterSelType() == kFwupgFilterNicZv2 ? get_FwUpgZv2()->nvm_find_dir_entry_internal(mNvm, t, &index)
                                   : get_FwUpgZv2()->nvm_find_dir_entry_K8V47(mNvm, t, &index);
  if (found == 0) return true;
  uint32_t did = g_AdapterInfoEx.device_id;
  if (t == 0x20000000 && FwupgFilterSelType() == kFwupgFilterNicMorvik &&
      (did == 0x1651 || did == 0x1652 || did == 0x1662 || did == 0x1663))
    return true;
  return Refuse(30);
}

bool FilterDevices::isRBXValidForDevice(uint32_t dev) { return isValidRBXFile() && isFirmwareUpgradeAllowed(dev); }

bool FilterDevices::isNCSIValidForDevice(uint32_t dev) {
  return isValidNCSIFile(false) && isValidNCSIFile(true) && isFirmwareUpgradeAllowed(dev);
}

bool FilterDevices::isPHYValidForDevice(uint32_t) {
  if (Word(0) != kImageMagic) return Refuse(98);
  uint32_t type = PhyTypeOfTag(Word(8));
  return CheckExtPhyType(0, type) ? true : Refuse(98);
}

bool FilterDevices::isL2TValidForDevice(uint32_t) {
  SetDeviceFields();
  if (Word(0) != kImageMagic || Word(8) != 0x74326C00) return Refuse(67);
  u32_t index = 0;
  return get_FwUpgZv2()->nvm_find_dir_entry_K8V47(mNvm, 0x70000000, &index) == 0 ? true : Refuse(30);
}

bool FilterDevices::isMBIValidForDevice(uint32_t) { return isValidMBIFile(); }

bool FilterDevices::isTslyValidForDevice(uint32_t) {
  return g_AdapterInfoEx.vendor_id == 0x1E6B ? true : Refuse(16);
}

bool FilterDevices::isMPNValidForDevice(uint32_t dev) {
  return FwupgFilterSelType() == kFwupgFilterNicMorvik ? isFirmwareUpgradeAllowed(dev) : Refuse(60);
}

bool FilterDevices::isVPDValidForDevice(uint32_t dev) {
  if (FwupgFilterSelType() != kFwupgFilterNicMorvik) return Refuse(60);
  return isFirmwareUpgradeAllowed(dev) || muErrorCode == 30;
}

bool FilterDevices::isHWInitValidForDevice(uint32_t) {
  uint32_t t = 0;
  if (!isValidImageFormat(t)) return Refuse(137);
  return FwupgFilterSelType() == kFwupgFilterNicZr4;
}

bool FilterDevices::getMBIVersionAndDate(uint32_t& version, uint32_t& date) {
  if (FwupgFilterSelType() != kFwupgFilterNicMorvik && FwupgFilterSelType() != kFwupgFilterNicZr4) return Refuse(126);
  uint32_t ids[4];
  if (!ToeIds(ids)) return Refuse(126);
  PldmHeader pldm(mszFwFile.c_str());
  if (pldm.IsValidPldmFileForDevice(static_cast<uint16_t>(ids[0]), static_cast<uint16_t>(ids[1]),
                                    static_cast<uint16_t>(ids[2]), static_cast<uint16_t>(ids[3]))) {
    pldm.GetVersionAndDate(version, date);
    muErrorCode = 0;
  } else {
    DUZazUve_External::MonolithicImage img(mszFwFile.c_str(), ids[0], ids[1], ids[2], ids[3]);
    muErrorCode = img.isValidImage();
    img.getVersionAndDate(version, date);
  }
  if (FwupgFilterSelType() == kFwupgFilterNicMorvik) version <<= 8;
  return muErrorCode == 0;
}

bool FilterDevices::getDevices(std::vector<uint32_t>& list) {
  list.clear();
  switch (mFwFileType) {
    case kBootCode: return getBCSupportedDevList(list);
    case kRBX: return getRBXSupportedDevList(list);
    case kIPMI: return getIPMISupportedDevList(list);
    case kUMP: return getUMPSupportedDevList(list);
    case kNCSI: return getNCSISupportedDevList(list);
    case kISCSI: return getISCSISupportedDevList(list);
    case kDump: return getDumpSupportedDevList(list);
    case kL2T: return getL2TSupportedDevList(list);
    case kMPN: return getMPNSupportedDevList(list);
    case kMFW: return getMFWSupportedDevList(list);
    case kFCOE: return getFCOESupportedDevList(list);
    case kVPD: return getVPDSupportedDevList(list);
    case kTsly: return getTslySupportedDevList(list);
    case kRQK: return getRQKSupportedDevList(list);
    case kMBI: return getMBISupportedDevList(list);
    case kPHY: return true;
    default: return false;
  }
}

bool FilterDevices::SupportedDevList(eFwFileType kind, uint32_t code, DeviceCheck check,
                                     std::vector<uint32_t>& list) {
  if (kind != kUnknownFw && mFwFileType != kind) return Refuse(code);
  list.clear();
  if ((this->*check)(0)) list.push_back(0);
  return true;
}

bool FilterDevices::getBCSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kBootCode, 26, &FilterDevices::isBootCodeValidForDevice, l);
}
bool FilterDevices::getRBXSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kRBX, 26, &FilterDevices::isRBXValidForDevice, l);
}
bool FilterDevices::getIPMISupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kIPMI, 76, &FilterDevices::isFirmwareUpgradeAllowed, l);
}
bool FilterDevices::getUMPSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kUMP, 68, &FilterDevices::isFirmwareUpgradeAllowed, l);
}
bool FilterDevices::getNCSISupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kNCSI, 96, &FilterDevices::isNCSIValidForDevice, l);
}
bool FilterDevices::getISCSISupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kISCSI, 67, &FilterDevices::isISCSIValidForDevice, l);
}
bool FilterDevices::getDumpSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kDump, 77, &FilterDevices::isDumpValidForDevice, l);
}
bool FilterDevices::getL2TSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kL2T, 113, &FilterDevices::isL2TValidForDevice, l);
}
bool FilterDevices::getMPNSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kMPN, 113, &FilterDevices::isMPNValidForDevice, l);
}
bool FilterDevices::getMFWSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kMFW, 26, &FilterDevices::isMFWValidForDevice, l);
}
bool FilterDevices::getFCOESupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kFCOE, 115, &FilterDevices::isFCOEValidForDevice, l);
}
bool FilterDevices::getVPDSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kVPD, 113, &FilterDevices::isVPDValidForDevice, l);
}
bool FilterDevices::getTslySupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kUnknownFw, 0, &FilterDevices::isTslyValidForDevice, l);
}
bool FilterDevices::getRQKSupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kRQK, 121, &FilterDevices::isRQKValidForDevice, l);
}
bool FilterDevices::getMBISupportedDevList(std::vector<uint32_t>& l) {
  return SupportedDevList(kMBI, 126, &FilterDevices::isMBIValidForDevice, l);
}

bool FilterDevices::IsFileOfKind(eFwFileType kind, uint32_t code) {
  if (mFwFileType != kind) return Refuse(code);
  return mbValid ? true : Validate();
}

bool FilterDevices::isBootCodeValidForDevice(uint32_t) {
  if (!IsFileOfKind(kBootCode, 75)) return false;
  uint32_t t = 0xFFFFFFFF;
  if (!isValidImageFormat(t) || t == 0xFFFFFFFF) return Refuse(78);
  if (Word(4) == 1) return true;
  if (Word(4) != 2) return Refuse(35);
  const uint32_t compat = Word(12);
  const uint32_t chips = compat & 0xFF0000, media = compat & 0xFF00;
  if (chips != 0 && (chips & ChipBit(g_AdapterInfoEx.chip_rev_id >> 12)) == 0) return Refuse(16);
  if (media == 0) return true;
  const char* phy = mpInterp == nullptr ? nullptr : Tcl_GetVar2(mpInterp, "::toe", "PHY_TYPE", TCL_GLOBAL_ONLY);
  uint32_t bit = 0;
  if (phy != nullptr && strcmp(phy, "SERDES") == 0) bit = 0x0200;
  if (phy != nullptr && strcmp(phy, "COPPER") == 0) bit = 0x0100;
  return (media & bit) != 0 ? true : Refuse(48);
}

bool FilterDevices::isISCSIValidForDevice(uint32_t dev) {
  return IsFileOfKind(kISCSI, 67) && isFirmwareUpgradeAllowed(dev);
}

bool FilterDevices::isMFWValidForDevice(uint32_t) {
  if (!IsFileOfKind(kMFW, 75)) return false;
  uint32_t t = 0xFFFFFFFF;
  if (!isValidImageFormat(t) || t == 0xFFFFFFFF) return Refuse(78);
  if (FwupgFilterSelType() != kFwupgFilterNicMorvik) return true;
  const uint32_t chips = Word(12) & 0xFF0000;
  uint32_t bit = 0;
  switch (g_AdapterInfoEx.chip_rev_id >> 12) {
    case 0x1651: case 0x1652: case 0x1662: case 0x1663: bit = 0x200000; break;
    case 0x168A: case 0x168D: case 0x168E: bit = 0x400000; break;
    default: break;
  }
  return chips == 0 || (chips & bit) != 0 ? true : Refuse(16);
}

bool FilterDevices::isFCOEValidForDevice(uint32_t dev) {
  if (!IsFileOfKind(kFCOE, 115)) return false;
  const uint32_t did = g_AdapterInfoEx.device_id;
  if (FwupgFilterSelType() == kFwupgFilterNicMorvik && did != 0x164E && did != 0x164F && did != 0x1650) return isFirmwareUpgradeAllowed(dev);
  return Refuse(60);
}

bool FilterDevices::isRQKValidForDevice(uint32_t dev) {
  if (!IsFileOfKind(kRQK, 121)) return false;
  return isFirmwareUpgradeAllowed(dev) || muErrorCode == 30;
}

// ---- PHY images -----------------------------------------------------------------

uint32_t GetExtPhyType(uint32_t, uint32_t phy_index) {
  uint32_t v = phy_index == 0   ? g_TslyAdapterInfoEx.ext_phy_config
               : phy_index == 1 ? g_TslyAdapterInfoEx.ext_phy_config2
                                : 0;
  if (FwupgFilterSelType() == kFwupgFilterNicMorvik) {
    v &= 0xFF00;
    return v == 0x0A00 ? 0x0900 : v;
  }
  if (FwupgFilterSelType() == kFwupgFilterNicZr4) return v & 1;
  return v;
}

bool CheckExtPhyType(uint32_t device, uint32_t type) {
  return type == GetExtPhyType(device, 0) || type == GetExtPhyType(device, 1);
}

uint32_t PhyTypeOfTag(uint32_t tag) {
  struct PhyTagRow {
    uint32_t tag, type;
  };
  static const PhyTagRow kPhyTagRows[] = {{0x32383438, 0x0B00}, {0x33373038, 0x0300}, {0x33383438, 0x0D00},
                                          {0x34383438, 0x1100}, {0x36323738, 0x0600}, {0x37323738, 0x0900},
                                          {0x68706673, 0x0800}, {0x23, 0x0001}};
  for (const PhyTagRow& r : kPhyTagRows)
    if (r.tag == tag) return r.type;
  return 0xFF00;
}

bool IsGorseMediaTypeFiber(uint16_t device_id) {
  return device_id == 0x163A || device_id == 0x16AA || device_id == 0x16AC;
}

// ---- NVRAM dumps ----------------------------------------------------------------

bool g_bIdMatchFlag = false;

bool FilterDevices::isDumpValidForDevice(uint32_t) {
  SetDeviceFields();
  if (mFwFileType != kDump || !isValidDumpFile()) return Refuse(77);
  uint32_t A = 0, B = 0, M = 0;
  if (FwupgFilterSelType() == kFwupgFilterNicZv2) {
    const uint32_t chip = g_AdapterInfoEx.chip_rev_id >> 12;
    const uint32_t port = g_TslyAdapterInfoEx.port_id;
    size_t at = 0;
    if (chip == 0x5706 || chip == 0x5708) at = 260;
    if (chip == 0x5709) at = port == 0 ? 340 : port == 1 ? 424 : 0;
    if (at != 0) {
      A = Word(at);
      B = Word(at + 4);
    }
  } else if (FwupgFilterSelType() == kFwupgFilterNicMorvik) {
    char* image = reinterpret_cast<char*>(mData.data());
    const u32_t length = static_cast<u32_t>(mLength);
    if (get_FwUpgZv2()->get_K8V47_NVM_data(mNvm, 1, image, length, &A) != 0 ||
        get_FwUpgZv2()->get_K8V47_NVM_data(mNvm, 2, image, length, &B) != 0 ||
        get_FwUpgZv2()->get_K8V47_NVM_data(mNvm, 4, image, length, &M) != 0) {
      Kzx2Helper::Output(0, "Failed to read NVRAM\n");
      return false;
    }
  } else {
    return Refuse(60);
  }
  const uint32_t vendor = A >> 16, device = A & 0xFFFF, svid = B & 0xFFFF, ssid = B >> 16, device2 = M & 0xFFFF;
  const Vt_ADAPTER_INFO_EX& a = g_AdapterInfoEx;
  const bool idMatch = device == a.device_id || (FwupgFilterSelType() == kFwupgFilterNicMorvik && device2 == a.device_id);
  if (!idMatch) return Refuse(22);
  if (g_bIdMatchFlag && (vendor != a.vendor_id || svid != a.subsystem_vendor_id || ssid != a.subsystem_id))
    return Refuse(22);
  if (!doImagesMatchWithDumpFile()) return false;
  if (get_FwUpgZv2()->nvm_size(nvm_interface_internal(mpInterp, nullptr)) != mLength) return Refuse(19);
  return true;
}

// One of the dump's sixteen directory entries has the type.
bool FilterDevices::DumpLists(uint32_t type) const {
  for (size_t i = 0; i < 16; ++i)
    if ((Word(20 + 12 * i + 4) & 0xF0800003) == type) return true;
  return false;
}

bool FilterDevices::NvramLists(uint32_t type) {
  u32_t index = 0;
  return get_FwUpgZv2()->nvm_find_dir_entry_internal(mNvm, type, &index) == 0;
}

bool FilterDevices::doImagesMatchWithDumpFile() {
  if (mFwFileType != kDump) return Refuse(77);
  SetDeviceFields();
  IFwUpgZv2* nvm = get_FwUpgZv2();
  char* dump = reinterpret_cast<char*>(mData.data());
  const u32_t length = static_cast<u32_t>(mLength);
  auto same = [this](std::initializer_list<uint32_t> types) {
    for (uint32_t t : types)
      if (DumpLists(t) != NvramLists(t)) return false;
    return true;
  };
  if ((Kzx2Helper::mdwFlags & 0x8) == 0) {
    const bool zv2 = FwupgFilterSelType() == kFwupgFilterNicZv2, morvik = FwupgFilterSelType() == kFwupgFilterNicMorvik;
    if (!(zv2 ? same({0x10000000}) : morvik && nvm->dg_doRBXMatch(mNvm, dump, length))) return Refuse(81);
    if (!same({0x30000000})) return Refuse(82);
    if (!same({0x70000000, 0x80000000, 0x90000000})) return Refuse(83);
    const bool ibAdded = gpToolHlp->CanIbAddedForThisDevice() && DumpLists(0xD0000000) && !NvramLists(0xD0000000);
    if (!ibAdded && !same({0xD0000000, 0xC0000000, 0xB0000000})) return Refuse(84);
    if (!(zv2 || (morvik && nvm->dg_doFCOEMatch(mNvm, dump, length)))) return Refuse(116);
    if (!(zv2 ? same({0x40000000}) : morvik && nvm->dg_doNCSIMatch(mNvm, dump, length))) return Refuse(114);
    if (!(zv2 ? same({0x40000001}) : morvik && nvm->dg_doImageTypeMatch(mNvm, dump, length, 0x90800003)))
      return Refuse(123);
  }
  return BoardTypeMatches() ? true : Refuse(48);
}

// The dump and the adapter agree on bit 0 of the shared hardware
// configuration word and on the medium (fibre or copper); a Morvik board
// always agrees.
bool FilterDevices::BoardTypeMatches() {
  if (FwupgFilterSelType() == kFwupgFilterNicMorvik) return true;
  u32_t shared[10] = {};
  if (mNvm.m_td_read_nv_mem_blk == nullptr ||
      mNvm.m_td_read_nv_mem_blk(mNvm.m_current_dev_index, 268, sizeof shared, shared, false) != 0)
    return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(shared) + 24;
  const uint32_t adapterCfg = static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  if ((adapterCfg & 1) != (Word(292) & 1)) return false;
  size_t at = 260;
  if ((g_AdapterInfoEx.chip_rev_id >> 12) == 0x5709) at = g_TslyAdapterInfoEx.port_id == 1 ? 424 : 340;
  const bool dumpFiber = IsGorseMediaTypeFiber(static_cast<uint16_t>(Word(at) & 0xFFFF));
  const char* phy = mpInterp == nullptr ? nullptr : Tcl_GetVar2(mpInterp, "::toe", "PHY_TYPE", TCL_GLOBAL_ONLY);
  if (phy == nullptr || (strcmp(phy, "SERDES") != 0 && strcmp(phy, "COPPER") != 0)) return false;
  return dumpFiber == (strcmp(phy, "SERDES") == 0);
}

// ---- further checks -------------------------------------------------------------

bool FilterDevices::hasIscsiCprgForCurrentDevice() { return NvramLists(0xB0000000); }

bool FilterDevices::hasFcoeCprgForCurrentDevice() {
  u32_t index = 0;
  return get_FwUpgZv2()->nvm_find_dir_entry_K8V47(mNvm, 0x40000001, &index) == 0;
}

bool FilterDevices::isDirEntryThere(uint32_t type) {
  if (mpInterp != nullptr) Tcl_SetVar2Ex(mpInterp, "::toe", "DEV", Tcl_NewIntObj(0), TCL_GLOBAL_ONLY);
  SetDeviceFields();
  u32_t index = 0;
  int found;
  if (FwupgFilterSelType() == kFwupgFilterNicZv2) {
    found = get_FwUpgZv2()->nvm_find_dir_entry_internal(mNvm, type & 0xF0000001, &index);
  } else if (FwupgFilterSelType() == kFwupgFilterNicMorvik) {
    found = get_FwUpgZv2()->nvm_find_dir_entry_K8V47(mNvm, type & 0xF0800003, &index);
  } else {
    return Refuse(30);
  }
  if (found == 0) return true;
  const uint32_t did = g_AdapterInfoEx.device_id;
  if (FwupgFilterSelType() == kFwupgFilterNicMorvik && type == 0x20000000 &&
      (did == 0x1651 || did == 0x1652 || did == 0x1662 || did == 0x1663))
    return true;
  return Refuse(30);
}

namespace {

// "MFW1 a.b.c" as a << 24 | b << 16 | (c & 0xFFFF); false when unreadable.
bool MfwVersion(const char* text, uint32_t* value) {
  unsigned a = 0, b = 0, c = 0;
  if (sscanf(text, "MFW1 %u.%u.%u", &a, &b, &c) != 3) return false;
  *value = a << 24 | (b & 0xFF) << 16 | (c & 0xFFFF);
  return true;
}

}  // namespace

bool FilterDevices::isMFWDowngrade() {
  // The file's text: the 16 bytes at 124 as four byte-reversed words.
  char fileText[17] = {};
  if (!Inside(124, 16)) return true;
  for (int i = 0; i < 4; ++i) {
    const uint32_t w = __builtin_bswap32(Word(124 + 4 * i));
    memcpy(fileText + 4 * i, &w, 4);
  }
  Vt_FW_INFO_K8V47 info;
  memset(&info, 0, sizeof info);
  info.version = 11;
  if (VtmapiGetK8V47FwInfo(g_AdapterInfoEx.adap_info.handle, &info) != 0) return true;
  char nicText[sizeof info.bc1_ver + 1] = {};
  memcpy(nicText, info.bc1_ver, sizeof info.bc1_ver);
  uint32_t file = 0, nic = 0;
  if (!MfwVersion(fileText, &file) || !MfwVersion(nicText, &nic)) return true;
  return file <= nic;
}

bool FilterDevices::extractMFGKITVersion(uint32_t& version) {
  for (size_t i = 0; i < 16; ++i) {
    const size_t entry = 20 + 12 * i;
    if (!Inside(entry, 12) || (Word(entry + 4) & 0xF0800003) != 0xE0000000) continue;
    const size_t ext = Word(entry + 8);
    if (!Inside(ext, 8)) continue;
    const uint32_t count = Word(ext);
    for (uint32_t j = 0; j < count && Inside(ext + 8 + 12 * size_t{j}, 12); ++j) {
      const size_t e = ext + 8 + 12 * size_t{j};
      if ((Word(e + 4) & 0xF0800003) != 0xE0000003) continue;
      const size_t at = size_t{Word(e + 8)} + 60;
      if (!Inside(at, 4)) return false;
      version = Word(at);
      return true;
    }
  }
  return false;
}

bool FilterDevices::isValidCLPFile() {
  if (!Inside(0, 2) || (Word(0) & 0xFFFF) != 0xAA55) return Refuse(69);
  if (!Inside(35, 8) || memcmp(mData.data() + 35, "CLP HDR ", 8) != 0) {
    Kzx2Helper::Output(0, "Invalid PXE/CLP image!\r\n");
    return false;
  }
  if (g_AdapterInfoEx.subsystem_vendor_id != 0x1E6D) {
    Kzx2Helper::Output(0, "Feature not supported for this device!\r\n");
    return false;
  }
  return true;
}

}  // namespace FwupgZv2
