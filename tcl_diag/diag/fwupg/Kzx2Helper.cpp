// The selected device of the firmware front end (see Kzx2Helper.h).
#include "Kzx2Helper.h"

#include "ChipFamily.h"

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "FwUpgStatus.h"
#include "FwUpgZv2.h"
#include "SysRoot.h"
#include "Vtmapi.h"  // VtmapiGetVersion
#include "VtmapiLog.h"
#include "VtmapiService.h"
#include "FwupgFilter.h"  // atmel_8B_strip
#include "VtmapiPartCfg.h"  // VtmapiConfigNicPartMAC
#include "Zr4NvmCfg.h"  // vt_get_nvm_cfg_option_by_handle

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

Kzx2Helper g_Kzx2Helper;
Kzx2Helper* gpToolHlp = &g_Kzx2Helper;

uint32_t Kzx2Helper::mdwFlags = 0;
uint32_t Kzx2Helper::mhHandle = 0xFFFFFFFF;
uint32_t Kzx2Helper::muBuf[256] = {};
bool Kzx2Helper::mbReadBytesInBuffer = false;
char Kzx2Helper::msCmdStr[520] = {};

namespace {

constexpr uint32_t kKzx2HelperNicZv2 = 4, kKzx2HelperNicMorvik = 5, kKzx2HelperNicZr4 = 6;
constexpr uint32_t kCacheWords = 256;
constexpr uint32_t kMacRegSpace = 3;

const char* Token() { return VtmapiGetAccessToken(); }
const Vt_ADAPTER_INFO_EX& Sel() { return g_AdapterInfoEx; }
uint32_t Kzx2HelperSelType() { return g_AdapterInfoEx.adap_info.nic_type; }
uint32_t SelHandle() { return g_AdapterInfoEx.adap_info.handle; }

struct StatusRow {
  int vtmapi;
  int fwupg;
};
const StatusRow kStatusMap[] = {
    {1, 34},   {2, 148},  {5, 2},    {8, 161},  {15, 149}, {20, 41},  {21, 158}, {28, 99},
    {36, 16},  {55, 157}, {58, 29},  {59, 150}, {63, 8},   {79, 154}, {80, 151}, {91, 153},
    {93, 152}, {97, 49},  {98, 156}, {106, 159}, {131, 40}, {200, 60}, {229, 98}, {230, 160},
    {235, 155}, {239, 25}, {240, 26}, {241, 27}, {250, 30}, {253, 163}, {255, 162}, {257, 147},
};

// What the front end does differently for each family it serves, found once
// from the NIC's type: whether the NVRAM size carries the buffered-flash
// probe, whether revisions 15 and 14 name FPGA and IKOS builds, the oldest
// driver that may upgrade (any for Zr4), and the family's own part of the
// device context.
struct FrontEndFamily {
  uint32_t nicType;
  bool probesBufferedFlash;
  bool emulationRevisions;
  bool anyDriver;
  unsigned minDriver[3];
  uint32_t (Kzx2Helper::*publish)(Tcl_Interp*, uint32_t port, uint32_t chip, const _NVM_INTERFACE_& nvm);
};
const FrontEndFamily kFrontEndFamilies[] = {
    {kKzx2HelperNicZv2, true, true, false, {1, 4, 41}, &Kzx2Helper::PublishZv2Context},
    {kKzx2HelperNicMorvik, true, false, false, {0, 40, 14}, &Kzx2Helper::PublishMorvikContext},
    {kKzx2HelperNicZr4, false, false, true, {0, 0, 0}, &Kzx2Helper::PublishZr4Context},
};

// The row of a NIC type; null for a family the front end does not serve.
const FrontEndFamily* FrontEndFamilyOf(uint32_t nicType) {
  for (const FrontEndFamily& f : kFrontEndFamilies)
    if (f.nicType == nicType) return &f;
  return nullptr;
}

struct ChipRow {
  uint32_t chip;
  uint16_t ids[6];
};
const ChipRow kChips[] = {
    {K319, {0x1600, 0x1601}}, {K375, {0x1639, 0x163A}}, {K343, {0x163B, 0x163C}},
    {K376, {0x1648, 0x16A8}}, {K373, {0x164A, 0x16AA}}, {K372, {0x164C, 0x16AC}},
    {K379, {0x164D, 0x16A6, 0x16C6}}, {K371, {0x1653, 0x1654, 0x165D, 0x165E, 0x166D, 0x166E}},
    {K8V92, {0x1660, 0x1661}}, {K346, {0x1668, 0x1669}}, {K327, {0x166A, 0x166B}}, {K311, {0x1673}},
    {K341, {0x1678, 0x1679}}, {K317, {0x167C}}, {K314, {0x167D, 0x167E}}, {K370, {0x16A7, 0x16C7}},
    {K324, {0x16DD}}, {K310, {0x16F7, 0x16FD, 0x16FE}}, {K574, {0x170E}},
};

void Kzx2HelperSetText(Tcl_Interp* interp, const char* name, const char* value) {
  Tcl_SetVar2(interp, "::toe", name, value, TCL_GLOBAL_ONLY);
}
void SetTextU(Tcl_Interp* interp, const char* name, uint32_t value) {
  char buf[16];
  snprintf(buf, sizeof buf, "%u", value);
  Kzx2HelperSetText(interp, name, buf);
}
void SetInt(Tcl_Interp* interp, const char* name, long value) {
  Tcl_SetVar2Ex(interp, "::toe", name, Tcl_NewLongObj(value), TCL_GLOBAL_ONLY);
}

bool DriverUp() { return Sel().adap_info.driver_loaded != 0 || g_Kzx2Helper.IsDeviceInD0State(&Sel()); }

}  // namespace

uint32_t GetVFVC() { return 0; }

Kzx2Helper::Kzx2Helper() { mbValid = false; }

bool Kzx2Helper::VtmapiVersionCheck() {
  uint32_t major = 0, minor = 0, build = 0;
  VtmapiGetVersion(&major, &minor, &build);
  bool ok = major > 6 || (major == 6 && (minor > 4 || (minor == 4 && build >= 3)));
  if (!ok) Output(0, "TMAPI version: current = %u.%u.%u, required = %d.%d.%d or later\n", major, minor, build, 6, 4, 3);
  mbValid = ok;
  return ok;
}

uint32_t Kzx2Helper::GetChipNumber(uint32_t device_id) {
  for (const ChipRow& r : kChips)
    for (uint16_t id : r.ids)
      if (id != 0 && id == device_id) return r.chip;
  return device_id;
}

uint32_t Kzx2Helper::GetNvmSize(uint32_t) {
  const FrontEndFamily* family = FrontEndFamilyOf(Kzx2HelperSelType());
  if (family != nullptr && family->probesBufferedFlash) {
    uint32_t value = 0;
    if (VtmapiReadNicMem(SelHandle(), kMacRegSpace, 0x6414, &value, Token()) == 0 &&
        (value & 0x3000003) == 0x2000003)
      g_TslyAdapterInfoEx.nvram_size |= 1;
  }
  return g_TslyAdapterInfoEx.nvram_size & 0xFFFFF001;
}

void Kzx2Helper::GetAsicRev(uint32_t, char* asic_rev) {
  uint32_t r = (Sel().chip_rev_id >> 8) & 0xF;
  char first = static_cast<char>('A' + r);
  const FrontEndFamily* family = FrontEndFamilyOf(Kzx2HelperSelType());
  if (family != nullptr && family->emulationRevisions) {
    if (r == 15) first = 'F';
    else if (r == 14) first = 'I';
  }
  asic_rev[0] = first;
  asic_rev[1] = static_cast<char>(('0' + (Sel().chip_rev_id & 0xFF)) % 256);
  asic_rev[2] = '\0';
}

bool Kzx2Helper::IsDeviceInD0State(const Vt_ADAPTER_INFO_EX* info) {
  if (info == nullptr) return false;
  if (FrontEndFamilyOf(info->adap_info.nic_type) == nullptr) return false;
  char path[128];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%d/config", info->domain_no, info->bus_no,
           info->device_no, static_cast<int>(info->function_no));
  std::string cfg;
  if (!vtdm::ReadRegularFile(vtdm::RootPath(path), cfg) || cfg.size() < 256) return false;
  const uint8_t* c = reinterpret_cast<const uint8_t*>(cfg.data());
  uint32_t ptr = c[0x34];
  // A list that loops ends after as many steps as it could hold.
  for (int steps = 0; ptr != 0 && steps < 48; ++steps) {
    if (ptr + 5 >= 256) return false;
    if (c[ptr] == 1) return (c[ptr + 4] & 3) == 0;
    ptr = c[ptr + 1];
  }
  return false;
}

bool Kzx2Helper::IsDeviceInLockDownMode(const Vt_ADAPTER_INFO_EX* info) {
  return info != nullptr && info->sys_lockdown_capability != 0 && info->sys_lockdown_state != 0;
}

bool Kzx2Helper::CanUpgradeFW(const Vt_ADAPTER_INFO_EX* info) {
  if (info == nullptr) return false;
  if (info->adap_info.driver_loaded == 0 && !IsDeviceInD0State(info)) return false;
  const char* drv = reinterpret_cast<const char*>(info->driver_name);
  if (strcmp(drv, "kzx2") != 0 && strcmp(drv, "kzx2x") != 0 && strcmp(drv, "ozde") != 0) {
    Output(0, "Driver version %u.%u.%u or greater is required to use this utility!\r\n", 0u, 0u, 0u);
    return false;
  }
  unsigned a = 0, b = 0, c = 0;
  sscanf(info->adap_info.driver_version, "%u.%u.%u", &a, &b, &c);
  const FrontEndFamily* family = FrontEndFamilyOf(info->adap_info.nic_type);
  if (family != nullptr && family->anyDriver) return true;
  // A driver of another family is held to the second generation's minimum.
  const unsigned* need = (family != nullptr ? family : &kFrontEndFamilies[0])->minDriver;
  const bool ok = a != need[0] ? a > need[0] : b != need[1] ? b > need[1] : c >= need[2];
  if (!ok) Output(0x100, "Driver version %u.%u.%u or greater is required to use this utility!\r\n", need[0], need[1], need[2]);
  return ok;
}

int Kzx2Helper::vtmapi_to_fwupg_error_code_map(int status, int fallback) {
  int code = fallback;
  for (const StatusRow& r : kStatusMap)
    if (r.vtmapi == status) code = r.fwupg;
  if (code != 0) internal_error_handler(static_cast<uint32_t>(code));
  return code;
}

toe_status_t Kzx2Helper::td_read_reg32(u32_t, u32_t addr, u32_t* value) {
  if (!DriverUp()) return kFwInterfaceDown;
  return VtmapiReadNicMem(SelHandle(), kMacRegSpace, addr, value, Token()) == 0 ? 0 : kFwRegisterRead;
}

toe_status_t Kzx2Helper::td_write_reg32(u32_t, u32_t addr, u32_t value) {
  if (!DriverUp()) return kFwInterfaceDown;
  return VtmapiWriteNicMem(SelHandle(), kMacRegSpace, addr, value, Token()) == 0 ? 0 : kFwRegisterWrite;
}

toe_status_t Kzx2Helper::td_read_nv_mem_blk(u32_t, u32_t start, u32_t nbytes, u32_t* array, bool swap) {
  if (mszNvramDumpFile[0] != '\0') return f_td_read_nv_mem_blk(mszNvramDumpFile, start, nbytes, array, swap);
  if (!DriverUp()) {
    internal_error_handler(kFwInterfaceDown);
    return kFwInterfaceDown;
  }
  uint32_t words = nbytes / 4;
  uint32_t s = VtmapiReadFirmwareWrapper(SelHandle(), start, array, words);
  if (s != 0) return static_cast<toe_status_t>(vtmapi_to_fwupg_error_code_map(static_cast<int>(s), kFwNvramRead));
  if (swap) swap_buffer(array, words);
  return 0;
}

toe_status_t Kzx2Helper::td_read_nvm_cfg(u32_t, FWUPG_CFG_DATA_T* items, U32 count) {
  if (items == nullptr) return kFwUsage;
  for (U32 i = 0; i < count; ++i) {
    uint32_t value = 0;
    uint32_t s = vt_get_nvm_cfg_option_by_handle(SelHandle(), items[i].param_index, &value);
    if (s != 0) {
      LogMsg(VTMAPI_LOG_WARNING, "td_read_nvm_cfg(): option %u failed %u\n", items[i].param_index, s);
      return kFwNvramRead;
    }
    items[i].param_value = value;
  }
  return 0;
}

toe_status_t Kzx2Helper::td_write_nvm_cfg(u32_t, FWUPG_CFG_DATA_T* items, U32 count) {
  if (items == nullptr) return kFwUsage;
  for (U32 i = 0; i < count; ++i) {
    uint32_t s = vt_set_nvm_cfg_option_by_handle(SelHandle(), items[i].param_index,
                                                 static_cast<uint32_t>(items[i].param_value));
    if (s != 0) {
      LogMsg(VTMAPI_LOG_WARNING, "td_write_nvm_cfg(): option %u failed %u\n", items[i].param_index, s);
      return kFwNvramUpdate;
    }
  }
  return 0;
}

toe_status_t Kzx2Helper::td_read_nv_mem32(u32_t dev, u32_t addr, u32_t* value, bool swap) {
  if (mszNvramDumpFile[0] != '\0') return f_td_read_nv_mem32(mszNvramDumpFile, addr, value, swap);
  return td_read_nv_mem_blk(dev, addr, 4, value, swap);
}

toe_status_t Kzx2Helper::td_write_nv_mem_blk(u32_t, u32_t start, u32_t nbytes, u32_t* array, bool swap) {
  if (mszNvramDumpFile[0] != '\0') return f_td_write_nv_mem_blk(mszNvramDumpFile, start, nbytes, array, swap);
  if (!DriverUp()) {
    internal_error_handler(kFwInterfaceDown);
    return kFwInterfaceDown;
  }
  uint32_t words = (nbytes + 3) / 4;
  if (swap) swap_buffer(array, words);
  uint32_t s = VtmapiWriteFirmwareWrapper(SelHandle(), start, array, words);
  if (s != 0) {
    g_bIsEEPROMUpdateFailed = true;
    return static_cast<toe_status_t>(vtmapi_to_fwupg_error_code_map(static_cast<int>(s), kFwNvramUpdate));
  }
  g_bIsEEPROMUpdate = true;
  g_bIsEEPROMUpdateInCommand = true;
  return 0;
}

toe_status_t Kzx2Helper::f_td_write_nv_mem32(const char*, u32_t, u32_t, bool) { return 0; }

toe_status_t Kzx2Helper::f_td_write_nv_mem_blk(const char*, u32_t, u32_t, u32_t*, bool) { return 0; }

toe_status_t Kzx2Helper::td_write_nv_mem32(u32_t dev, u32_t addr, u32_t value, bool swap) {
  if (mszNvramDumpFile[0] != '\0') return f_td_write_nv_mem32(mszNvramDumpFile, addr, value, swap);
  u32_t copy = value;
  return td_write_nv_mem_blk(dev, addr, 4, &copy, swap);
}

void Kzx2Helper::swap_buffer(uint32_t* buf, uint32_t words) {
  if (buf == nullptr) return;
  for (uint32_t i = 0; i < words; ++i) buf[i] = SwapByteU32(buf[i]);
}

void Kzx2Helper::EmptyCache() {
  mbReadBytesInBuffer = false;
  mhHandle = 0xFFFFFFFF;
  memset(muBuf, 0, sizeof muBuf);
}

namespace {

constexpr uint32_t kFlagDumpFile = 0x40;
constexpr uint32_t kDumpFileNameSize = 520;

// The words of a firmware read or write at uOffset of the selected adapter's
// dump file (which must exist; a link is not followed): the device-access
// status 59 (read) or 80 (write) when the file does not serve them. Words
// are written byte-reversed, as the device holds them.
uint32_t DumpFileTransfer(bool write, uint32_t uOffset, uint32_t* pDataBuf, uint32_t uBufLen) {
  const uint32_t failed = write ? VTMAPI_WRITE_EEPROM_FAILED : VTMAPI_READ_EEPROM_FAILED;
  if (pDataBuf == nullptr && uBufLen != 0) return failed;
  char* name = GetDumpFile(&g_AdapterInfoEx);
  int fd = name != nullptr ? open(vtdm::RootPath(name).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC) : -1;
  delete[] name;
  FILE* f = fd >= 0 ? fdopen(fd, "r+b") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    Kzx2Helper::Output(0x10100, "Failed to open dump file.\r\n");
    return failed;
  }
  uint32_t status = VTMAPI_OK;
  if (fseeko(f, static_cast<off_t>(uOffset), SEEK_SET) != 0) {
    Kzx2Helper::Output(0x10100, "Error seeking to uOffset (%u).\r\n", uOffset);
    status = failed;
  } else if (write) {
    std::vector<uint32_t> words(pDataBuf, pDataBuf + uBufLen);
    Kzx2Helper::swap_buffer(words.data(), uBufLen);
    const size_t n = fwrite(words.data(), 4, uBufLen, f);
    if (n != uBufLen) {
      Kzx2Helper::Output(0x10100, "nWriteenBytes (%u) != uBufLen (%u) .\r\n", static_cast<uint32_t>(n), uBufLen);
      status = failed;
    }
  } else {
    const size_t n = fread(pDataBuf, 4, uBufLen, f);
    if (n != uBufLen) {
      Kzx2Helper::Output(0x10100, "nReadBytes (%u) != uBufLen (%u) .\r\n", static_cast<uint32_t>(n), uBufLen);
      status = failed;
    }
  }
  if (fclose(f) != 0 && status == VTMAPI_OK && write) status = failed;
  return status;
}

}  // namespace

char* GetDumpFile(const Vt_ADAPTER_INFO_EX* info) {
  if (info == nullptr) return nullptr;
  const size_t len = strnlen(info->adap_info.permanent_mac_addr, sizeof info->adap_info.permanent_mac_addr);
  const std::string mac(info->adap_info.permanent_mac_addr, len);
  if (mac.find('/') != std::string::npos || mac == "." || mac == "..") return nullptr;
  char* name = new (std::nothrow) char[kDumpFileNameSize];
  if (name == nullptr) return nullptr;
  snprintf(name, kDumpFileNameSize, "./%s.dmp", mac.c_str());
  return name;
}

uint32_t Kzx2Helper::VtmapiReadFirmwareWrapper(uint32_t handle, uint32_t uOffset, uint32_t* pDataBuf,
                                               uint32_t uBufLen) {
  if ((mdwFlags & kFlagDumpFile) != 0) return DumpFileTransfer(false, uOffset, pDataBuf, uBufLen);
  // The cache answers words inside the first 256 (1,024 bytes) of one
  // adapter; offset 0 and longer reads go to the device.
  bool inCache = uOffset != 0 && uOffset % 4 == 0 && uOffset / 4 + uBufLen <= kCacheWords;
  if (!inCache) return VtmapiReadFirmware(handle, uOffset, pDataBuf, uBufLen, Token());
  if (!(mbReadBytesInBuffer && mhHandle == handle)) {
    memset(muBuf, 0, sizeof muBuf);
    mbReadBytesInBuffer = false;
    uint32_t s = VtmapiReadFirmware(handle, 0, muBuf, kCacheWords, Token());
    if (s != 0) return s;
    mhHandle = handle;
    mbReadBytesInBuffer = true;
  }
  memcpy(pDataBuf, muBuf + uOffset / 4, uBufLen * 4);
  return 0;
}

uint32_t Kzx2Helper::VtmapiWriteFirmwareWrapper(uint32_t handle, uint32_t uOffset, uint32_t* pDataBuf,
                                                uint32_t uBufLen) {
  EmptyCache();
  if ((mdwFlags & kFlagDumpFile) != 0) return DumpFileTransfer(true, uOffset, pDataBuf, uBufLen);
  if (FamilyOf(Kzx2HelperSelType())->Serves(kFamilySecureNvm)) {
    if (strstr(msCmdStr, "-mbi") != nullptr && (Sel().flags & VTMAPI_VTMK8YXX_KLPDEVICE) != 0) {
      Output(0x10200, "Upgrading through KLP path\n");
      Vt_SECURE_NVM_UPGRADE_OPTIONS req;
      memset(&req, 0, sizeof req);
      req.version = 1;
      req.image_type = 3;
      req.flags = uBufLen * 4;
      uint32_t s = VtmapiSecureNvmUpgradeStartEx(handle, Token(), req);
      if (s != 0) {
        Output(0x10100, "VtmapiSecureNvmUpgradeStart() failed! %u\n", s);
        return s;
      }
    } else if (strstr(msCmdStr, "-mfw") != nullptr) {
      VtmapiSecureNvmUpgradeStart(handle, 1, Token());
      msCmdStr[0] = '\0';
    } else if (uBufLen > 0 && pDataBuf[0] == 0x669955AA) {
      VtmapiSecureNvmUpgradeStart(handle, 2, Token());
    }
  }
  return VtmapiWriteFirmware(handle, uOffset, pDataBuf, uBufLen, Token());
}

// ---- a dump file in place of the device ------------------------------------------

namespace {

constexpr uint32_t kFwFileRead = 13, kFwEndOfFile = 47;

// A failure of the dump file, reported as the operation's status.
toe_status_t DumpFailure(uint32_t code) {
  internal_error_handler(code);
  return code;
}

// The dump file under the platform root, opened for reading without
// following a link; null when it cannot be.
FILE* OpenDump(const char* file) {
  const int fd = open(vtdm::RootPath(file).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "rb");
  if (f == nullptr) close(fd);
  return f;
}

// Reads exactly `len` bytes: 0, 47 at the end of the file, else 13.
uint32_t ReadExactly(FILE* f, void* buf, size_t len) {
  if (fread(buf, 1, len, f) == len) return 0;
  return feof(f) ? kFwEndOfFile : kFwFileRead;
}

bool IsPagePadding(uint32_t a, uint32_t b) {
  return (a == 0x57105710 && b == 0x57105710) || (a == 0x57095709 && b == 0x57095709);
}

}  // namespace

uint32_t Kzx2Helper::IsAtmelDumpFile(FILE* file, bool* atmel) {
  uint8_t head[512];
  rewind(file);
  uint32_t s = ReadExactly(file, head, sizeof head);
  if (s != 0) return s;
  uint32_t a, b;
  memcpy(&a, head + 256, 4);
  memcpy(&b, head + 260, 4);
  *atmel = IsPagePadding(a, b);
  return 0;
}

toe_status_t Kzx2Helper::f_td_read_nv_mem32(const char* file, u32_t addr, u32_t* value, bool swap) {
  FILE* f = OpenDump(file);
  if (f == nullptr) return DumpFailure(kFwFileRead);
  bool atmel = false;
  uint32_t s = IsAtmelDumpFile(f, &atmel);
  const uint64_t pos = atmel ? uint64_t{addr} + uint64_t{addr / 256} * 8 : addr;
  if (s == 0) s = fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0 ? ReadExactly(f, value, 4) : kFwFileRead;
  fclose(f);
  if (s != 0) return DumpFailure(s);
  if (swap) *value = SwapByteU32(*value);
  return 0;
}

toe_status_t Kzx2Helper::f_td_read_nv_mem_blk(const char* file, u32_t start, u32_t nbytes, u32_t* array, bool swap) {
  const uint32_t words = nbytes / 4;
  FILE* f = OpenDump(file);
  if (f == nullptr) return DumpFailure(kFwFileRead);
  bool atmel = false;
  uint32_t s = IsAtmelDumpFile(f, &atmel);
  if (s == 0 && atmel) {
    // The whole dump without its page padding; the words asked for must lie
    // inside what is left.
    u32_t size = 0;
    std::string path = file;
    if (get_FwUpgZv2()->get_file_size(reinterpret_cast<u8_t*>(&path[0]), &size) != 0) {
      s = kFwFileRead;
    } else {
      std::vector<uint8_t> whole((size + 3u) & ~3u, 0);
      rewind(f);
      s = ReadExactly(f, whole.data(), size);
      uint32_t kept = 0;
      if (s == 0 && !FwupgZv2::atmel_8B_strip(whole.data(), static_cast<uint32_t>(whole.size()), &kept)) s = kFwFileRead;
      if (s == 0 && (start > kept || words * 4u > kept - start)) s = kFwEndOfFile;
      if (s == 0) memcpy(array, whole.data() + start, words * 4u);
    }
  } else if (s == 0) {
    s = fseeko(f, static_cast<off_t>(start), SEEK_SET) == 0 ? ReadExactly(f, array, words * 4u) : kFwFileRead;
  }
  fclose(f);
  if (s != 0) return DumpFailure(s);
  if (swap) swap_buffer(array, words);
  return 0;
}

// ---- NIC partition MAC addresses ---------------------------------------------------

namespace {

// The adapters whose partitions' MAC addresses are corrected from their
// ports' addresses: {vendor, device, subsystem vendor, subsystem}. The
// system keeps the simulated Morvik adapter's ids here.
const uint32_t kUpdateNparMacAdapters[][4] = {
    {0x1E6B, 0x168E, 0x1E6B, 0x168E},
};

}  // namespace

bool Kzx2Helper::CanUpdateNPARMAC() {
  const Vt_ADAPTER_INFO_EX& a = Sel();
  for (const auto& r : kUpdateNparMacAdapters)
    if (r[0] == a.vendor_id && r[1] == a.device_id && r[2] == a.subsystem_vendor_id && r[3] == a.subsystem_id)
      return true;
  return false;
}

void Kzx2Helper::UpdateNPARMAC() {
  Output(0, "Checking and Correcting NPAR Block MACs\r\n");
  if (!CanUpdateNPARMAC()) return;
  const uint32_t s = VtmapiConfigNicPartMAC(SelHandle());
  if (s == 0) Output(0, "Successful!\r\n");
  else if (s == 201) Output(0, "Successful! Reboot Required !!\r\n");
  else Output(0, "NPAR-Config Failed ... :Ret Value:%d\r\n", static_cast<int>(s));
}

int Kzx2Helper::env_get_int(Tcl_Interp* interp, const char* name, u32_t* value) {
  Tcl_Obj* obj = Tcl_GetVar2Ex(interp, "::toe", name, 0);
  int v = 0;
  if (obj != nullptr && Tcl_GetIntFromObj(nullptr, obj, &v) == TCL_OK) {
    *value = static_cast<u32_t>(v);
    return 0;
  }
  Tcl_AppendResult(interp, "$", "::toe", "(", "DEV", obj == nullptr ? ") not defined" : ") is not a number",
                   static_cast<char*>(nullptr));
  return 1;
}

int Kzx2Helper::tm_exec_cmd(Tcl_Interp* interp, const u8_t* cmd, u8_t) {
  Tcl_ResetResult(interp);
  // The engines hand whole command lines of their own making.
  return Tcl_Eval(interp, reinterpret_cast<const char*>(cmd));
}

uint32_t Kzx2Helper::GetActiveMfwBundle(uint32_t* active_bundle, uint32_t* mfw_ver) {
  Vt_FW_INFO_K8YXX_EX info;
  memset(&info, 0, sizeof info);
  info.version = 3;
  uint32_t s = VtmapiGetK8YXXFwInfoEx(SelHandle(), &info);
  if (s != 0) return s;
  int a = 0, b = 0, c = 0, d = 0;
  char text[sizeof info.mfw_ver + 1];
  memcpy(text, info.mfw_ver, sizeof info.mfw_ver);
  text[sizeof info.mfw_ver] = '\0';
  sscanf(text, "%d.%d.%d.%d", &a, &b, &c, &d);
  *mfw_ver = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b & 0xFF) << 16 |
             static_cast<uint32_t>(c & 0xFF) << 8 | static_cast<uint32_t>(d & 0xFF);
  *active_bundle = info.active_bundle;
  return 0;
}

bool Kzx2Helper::CanIbAddedForThisDevice() {
  // The adapters that may receive iSCSI boot code: none of the simulated ones.
  return false;
}

uint32_t Kzx2Helper::SetK375EnvVars(Tcl_Interp* interp, uint32_t port_id) {
  Kzx2HelperSetText(interp, "NVM_TYPE", "NONBUFFERED");
  if (port_id == 1) Kzx2HelperSetText(interp, "PORT0", "0");
  return 0;
}

uint32_t Kzx2Helper::SetK8V47EnvVars(Tcl_Interp* interp, uint32_t port_id) {
  Kzx2HelperSetText(interp, "NVM_TYPE", "NONBUFFERED");
  if (port_id == 1) Kzx2HelperSetText(interp, "PORT0", "0");
  Kzx2HelperSetText(interp, "PHY_TYPE", "SERDES");
  SetTextU(interp, "PORT_CNT", g_TslyAdapterInfoEx.uMaxPhyPorts);
  SetInt(interp, "NIC_TYPE", kKzx2HelperNicMorvik);
  SetInt(interp, "CHIP_TYPE", Sel().flags);
  return 0;
}

uint32_t Kzx2Helper::SetK8YXXEnvVars(Tcl_Interp* interp, uint32_t port_id) {
  Kzx2HelperSetText(interp, "NVM_TYPE", "NONBUFFERED");
  if (port_id == 1) Kzx2HelperSetText(interp, "PORT0", "0");
  Kzx2HelperSetText(interp, "PHY_TYPE", "SERDES");
  SetTextU(interp, "PORT_CNT", g_TslyAdapterInfoEx.uMaxPhyPorts);
  uint32_t bundle = 0, mfw = 0;
  if (GetActiveMfwBundle(&bundle, &mfw) == 0) {
    SetInt(interp, "ACTIVE_BUNDLE", bundle);
    SetInt(interp, "RUNNING_MFW_VER", mfw);
  }
  SetInt(interp, "NIC_TYPE", kKzx2HelperNicZr4);
  SetInt(interp, "CHIP_TYPE", Sel().flags);
  char name[520] = {};
  VtmapiGetServiceName(SelHandle(), name, sizeof name);
  name[sizeof name - 1] = '\0';
  Kzx2HelperSetText(interp, "SERVICE_NAME", name);
  return 0;
}

uint32_t Kzx2Helper::PublishZv2Context(Tcl_Interp* interp, uint32_t port, uint32_t chip, const _NVM_INTERFACE_&) {
  if (chip == 0x5709) SetK375EnvVars(interp, port);
  if (!DriverUp()) return 0;
  uint32_t A = 0, B = 0;
  td_read_reg32(muCurSel, 0x808, &A);
  td_read_reg32(muCurSel, 0x8EC, &B);
  DebugPrint("SetSelectedNIC: uValue = 0x%x, chip_num = 0x%x\n", A, chip);
  DebugPrint("SetSelectedNIC: uValue = 0x%x, uValue1 = 0x%x, chip_num = 0x%x\n", A, B, chip);
  const char* medium = nullptr;
  if ((A >> 16) == 0x5709) {
    switch (B & 0xF) {
      case 0: {
        uint32_t p = (B & (1u << 25)) ? (B >> 21) & 7 : (B >> 8) & 7;
        if (p == 7) break;
        if (port == 0) medium = (p & 4) ? "SERDES" : "COPPER";
        else medium = (p == 1 || p == 2 || p == 4) ? "SERDES" : "COPPER";
        break;
      }
      case 3: case 8: medium = "COPPER"; break;
      case 9: case 12: medium = "SERDES"; break;
      default: break;
    }
  } else {
    medium = (A & 1) ? "SERDES" : "COPPER";
  }
  if (medium == nullptr) {
    Output(0x100, "Unknown media_type = %u\n", 255u);
    return kFwNicNotSupported;
  }
  Kzx2HelperSetText(interp, "PHY_TYPE", medium);
  DebugPrint(strcmp(medium, "SERDES") == 0 ? "SetSelectedNIC: ENV_PHY_TYPE is set to PHY_TYPE_SERDES\n"
                                           : "SetSelectedNIC: ENV_PHY_TYPE is set to PHY_TYPE_COPPER\n");
  uint32_t v = 0;
  uint32_t s = td_read_reg32(muCurSel, 0x40C, &v);
  if (s != 0) return s;
  SetInt(interp, "VAUX_PRESET", (v >> 30) & 1);
  return 0;
}

uint32_t Kzx2Helper::PublishMorvikContext(Tcl_Interp* interp, uint32_t port, uint32_t, const _NVM_INTERFACE_& nvm) {
  SetK8V47EnvVars(interp, port);
  _NVM_INTERFACE_ copy = nvm;
  copy.m_current_dev_index = muCurSel;
  uint32_t index = 0;
  int found = get_FwUpgZv2()->nvm_find_dir_entry_K8V47(copy, 0xA0000001, &index);
  Kzx2HelperSetText(interp, "IS_VPD_IMAGE", found == 0 ? "1" : "0");
  return 0;
}

uint32_t Kzx2Helper::PublishZr4Context(Tcl_Interp* interp, uint32_t port, uint32_t, const _NVM_INTERFACE_&) {
  SetK8YXXEnvVars(interp, port);
  Kzx2HelperSetText(interp, "IS_VPD_IMAGE", "1");
  return 0;
}

uint32_t Kzx2Helper::SetSelectedNIC(_NVM_INTERFACE_ nvm, uint32_t) {
  // Every operation starts with the adapter's words read afresh: between two
  // operations another process (the agent, another PelorCli, a firmware
  // tool) may have rewritten its NVRAM, and directory words left over from
  // before would lead reads and writes to the old places.
  EmptyCache();
  Tcl_Interp* interp = nvm.m_tcl_interp;
  const Vt_ADAPTER_INFO_EX& a = Sel();
  uint32_t size = GetNvmSize(muCurSel);
  uint32_t chip = a.chip_rev_id >> 12;
  uint32_t port = g_TslyAdapterInfoEx.port_id;
  SetInt(interp, "DEV", 0);
  SetInt(interp, "NVM_SIZE", size & ~0xFFFu);
  SetTextU(interp, "FUNC_NUM", a.function_no);
  SetTextU(interp, "PCI_DEV_NUM", a.device_no);
  SetTextU(interp, "BUS", a.bus_no);
  SetTextU(interp, "DOMAIN_NUM", a.domain_no);
  SetInt(interp, "CHIP_NUM", chip);
  Kzx2HelperSetText(interp, "NVM_TYPE", (size & 1) ? "BUFFERED" : "NONBUFFERED");
  SetInt(interp, "VID", a.vendor_id);
  SetInt(interp, "DID", a.device_id);
  SetInt(interp, "SVID", a.subsystem_vendor_id);
  SetInt(interp, "SSID", a.subsystem_id);
  Kzx2HelperSetText(interp, "PORT0", "1");
  Tcl_SetVar2(interp, "::sys", "DISP_BYTE", "0", TCL_GLOBAL_ONLY);
  SetInt(interp, "BOARD", GetChipNumber(a.device_id));

  const FrontEndFamily* family = FrontEndFamilyOf(a.adap_info.nic_type);
  if (family == nullptr) {
    DebugPrint("Unsupported nic_type = %d\n", static_cast<int>(a.adap_info.nic_type));
    return kFwNicNotSupported;
  }
  uint32_t s = (this->*family->publish)(interp, port, chip, nvm);
  if (s != 0) return s;
  char rev[3];
  GetAsicRev(muCurSel, rev);
  Kzx2HelperSetText(interp, "CHIP_REV", rev);
  Kzx2HelperSetText(interp, "CHIP_BUILD", rev[0] == 'F' ? "FPGA" : rev[0] == 'I' ? "IKOS" : "ASIC");
  return 0;
}

void Kzx2Helper::Output(uint32_t, const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  fputs(buf, stdout);
  fflush(stdout);
  LogMsg(VTMAPI_LOG_INFO, "%s", buf);
}

void Kzx2Helper::DebugPrint(const char* fmt, ...) {
  char buf[528];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  LogMsg(VTMAPI_LOG_INFO, "%s", buf);
}
