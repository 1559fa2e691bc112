// Fixed-table access to the options of a Zr4 configuration image (see
// Zr4Option.h): the entities an access visits and the options with rules
// of their own (RoCE priority, LLDP MAC, function hide, RDMA enablement;
// the port mode is Zr4PortMode.cpp's).
#include "Zr4Option.h"

#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmCmdFile.h"
#include "NvmCmdContext.h"
#include "NvmGlue.h"
#include "OndlDebug.h"
#include "VtmapiLog.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4OptionInternal.h"
#include "Zr4OptionTable.h"

#include <cstdlib>

bool force_rdma_zr4_jw = false;

namespace {

constexpr uint32_t kZr4OptionLogInfo = 1, kZr4OptionLogError = 4;
constexpr uint32_t kProtocolRoce = 0x8, kProtocolIwarp = 0x10;

const Zr4OptionField* FieldOf(uint32_t option) {
  for (size_t i = 0; i < kZr4OptionFieldCount; ++i)
    if (kZr4OptionFields[i].option == option) return &kZr4OptionFields[i];
  return nullptr;
}

uint32_t& Zr4OptionWord(uint32_t* image, uint32_t byte) { return image[byte / 4]; }

uint32_t Zr4OptionGetField(const uint32_t* image, uint32_t byte, uint32_t low, uint32_t width) {
  return get_opt_from_buf(image, byte * 8 + low, width);
}

void Zr4OptionPutField(uint32_t* image, uint32_t byte, uint32_t low, uint32_t width, uint32_t value) {
  set_opt_in_buf(image, byte * 8 + low, width, value);
}

uint32_t Protocols(const uint32_t* image) { return image[0x088 / 4]; }

// Option 202: bits 0-1 of word 0x30 of the function blocks; RoCE and iWARP
// only where the adapter's protocol mask offers them, unless RDMA is forced.
int WriteRdma(uint32_t* image, uint32_t value, bool all) {
  const uint32_t self = get_fun_idx_zr4();
  if (force_rdma_env()) {
    for (uint8_t pf = 0; pf < kNvmCfg1Funcs; ++pf) {
      const uint8_t b = SHMEM_FUNC(pf);
      if (all || b == self) Zr4OptionPutField(image, Zr4FuncBlock(b) + 0x30, 0, 2, value);
    }
    return 0;
  }
  const uint32_t caps = Protocols(image);
  bool roce = false, iwarp = false;
  for (uint8_t pf = 0; pf < kNvmCfg1Funcs; ++pf) {
    const uint8_t b = SHMEM_FUNC(pf);
    if (!all && b != self) continue;
    const uint32_t personality = Zr4OptionGetField(image, Zr4FuncBlock(self) + 0x14, 19, 4);
    if (personality != 0 && personality != 3) continue;
    if (Zr4OptionGetField(image, Zr4FuncBlock(b) + 0x2C, 17, 4) == 0 && caps < kProtocolRoce) {
      print_msg("Error: Device does not support RDMA\n", kMsgFailure);
      return -1;
    }
    uint32_t& w = Zr4OptionWord(image, Zr4FuncBlock(b) + 0x30);
    w &= ~3u;
    if (value == 0) w = 0;
    if ((value & 1) != 0 && (caps & kProtocolRoce) != 0) {
      w |= 1;
      roce = true;
    }
    if ((value & 2) != 0 && (caps & kProtocolIwarp) != 0) {
      w |= 2;
      iwarp = true;
    }
  }
  if (value == 1 && !roce) return print_msg("Error: Device does not support RoCE\n", kMsgFailure), -1;
  if (value == 2 && !iwarp) return print_msg("Error: Device does not support iWarp\n", kMsgFailure), -1;
  if (value == 3 && roce && !iwarp) print_msg("Info: Device does not support iWarp, enabling RoCE\n", kMsgInfo);
  if (value == 3 && iwarp && !roce) print_msg("Info: Device does not support RoCE, enabling iWarp\n", kMsgInfo);
  if (value == 3 && !roce && !iwarp) {
    print_msg("Error: Device does not support RoCE or iWarp\n", kMsgFailure);
    return -1;
  }
  return 0;
}

// A port option: the current port, or with `all` (or allPorts) each port.
int AccessPort(uint32_t* image, const Zr4OptionField& f, uint64_t& value, bool write, bool all, bool allPorts) {
  uint32_t current = 0;
  common_nvm_get_port_num(&current);
  if (f.option == 99) {  // LLDP MAC: two words of the current port
    const uint32_t base = Zr4PortBlock(current);
    if (!write) {
      value = static_cast<uint64_t>(Zr4OptionWord(image, base + 0x34)) << 32 | Zr4OptionWord(image, base + 0x38);
      return 0;
    }
    Zr4OptionWord(image, base + 0x34) = static_cast<uint32_t>(value >> 32);
    Zr4OptionWord(image, base + 0x38) = static_cast<uint32_t>(value);
    return 0;
  }
  const uint32_t first = all || allPorts ? 0 : current;
  const uint32_t end = allPorts ? kNvmCfg1Ports : all ? COMMON_NVM_NUM_PORTS() : current + 1;
  for (uint32_t p = first; p < end && p < kNvmCfg1Ports; ++p) {
    const uint32_t at = Zr4PortBlock(p) + f.word;
    if (!write) {
      value = Zr4OptionGetField(image, at, f.low, f.width);
      continue;
    }
    if (f.option == 20 && (Protocols(image) & kProtocolRoce) == 0) {
      print_msg("Error: RoCE Priority cannot be set as RoCE is disabled on the adapter\r\n", kMsgFailure);
      return -1;
    }
    Zr4OptionPutField(image, at, f.low, f.width, static_cast<uint32_t>(value));
  }
  return 0;
}

int AccessFunction(uint32_t* image, const Zr4OptionField& f, uint64_t& value, bool write, bool all) {
  if (f.option == NVM_CFG_ID_RDMA_ENABLEMENT && write) return WriteRdma(image, static_cast<uint32_t>(value), all);
  if (f.option == NVM_CFG_ID_RDMA_ENABLEMENT || !all) {
    const uint32_t at = Zr4FuncBlock(get_fun_idx_zr4()) + f.word;
    if (write)
      Zr4OptionPutField(image, at, f.low, f.width, static_cast<uint32_t>(value));
    else
      value = Zr4OptionGetField(image, at, f.low, f.width);
    return 0;
  }
  if (!write) return 0;  // a read of every function visits none
  // Function hide of every function: the second function of each port pair
  // on a two-port adapter only.
  if (f.option == NVM_CFG_ID_FUNCTION_HIDE && COMMON_NVM_NUM_PORTS() != 2) return 0;
  for (uint32_t b = 0; b < kNvmCfg1Funcs; ++b)
    if (f.option != NVM_CFG_ID_FUNCTION_HIDE || (b & 7) >= 4) Zr4OptionPutField(image, Zr4FuncBlock(b) + f.word, f.low, f.width, static_cast<uint32_t>(value));
  return 0;
}

int Access(Tcl_Interp* interp, uint32_t* given, uint32_t option, uint64_t& value, uint32_t update, bool all,
           bool allPorts) {
  LogLineno(__FILE__, __LINE__)
      .Print(kZr4OptionLogInfo, "Inside access_cfg_value_zr4(), param_index (%u), param_value (%u), update_param (%u)", option,
             static_cast<uint32_t>(value), update);
  const bool write = update != 0;
  const Zr4OptionField* f = FieldOf(option);
  // A value must pass its rule and fit its field (but the version number,
  // which is cut to its 24 bits): nothing spills into a neighbour.
  if (write && (!is_valid_option_value_Zr4(option, value) ||
                (f != nullptr && option != NVM_CFG_ID_MBI_VERSION && option != 99 && (value >> f->width) != 0))) {
    LogLineno(__FILE__, __LINE__).Print(kZr4OptionLogError, "Inside access_cfg_value_zr4(), invalid value provided for option");
    return -1;
  }
  Zr4CfgImage image(interp, given);
  if (image.words() == nullptr) {
    FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to load NVM_CFG1 IMAGE\n");
    return -1;
  }
  if (f == nullptr) {
    printfWrapper("Unsupported Parameter\n");
    return -1;
  }
  if (!Zr4DeviceInImage()) return -1;
  int rc = 0;
  if (option == 38) {
    rc = write ? Zr4WritePortMode(interp, image.words(), static_cast<uint32_t>(value), allPorts)
               : (value = Zr4OptionGetField(image.words(), 0x02C, 0, 8), 0);
  } else if (f->entity == Zr4Entity::kGlobal) {
    if (!write) value = Zr4OptionGetField(image.words(), f->word, f->low, f->width);
    else if (option == NVM_CFG_ID_MBI_VERSION) Zr4OptionPutField(image.words(), f->word, 0, 24, static_cast<uint32_t>(value) & 0xFFFFFF);
    else Zr4OptionPutField(image.words(), f->word, f->low, f->width, static_cast<uint32_t>(value));
  } else if (f->entity == Zr4Entity::kPort) {
    rc = AccessPort(image.words(), *f, value, write, all, allPorts);
  } else {
    rc = AccessFunction(image.words(), *f, value, write, all);
  }
  if (rc != 0) return rc;
  LogLineno(__FILE__, __LINE__)
      .Print(kZr4OptionLogInfo, "Returning param_index (%u), param_value (%u)", option, static_cast<uint32_t>(value));
  return 0;
}

}  // namespace

Zr4CfgImage::Zr4CfgImage(Tcl_Interp* interp, uint32_t* given) : words_(given) {
  if (words_ != nullptr) return;
  uint32_t start = 0, length = 0;
  if (nvm_load_image(interp, kZr4NvmCfg1, &owned_, &start, &length) != 0) return;
  // A short image would put the blocks past its end.
  if (owned_ != nullptr && length >= kNvmCfg1Size) words_ = owned_;
}

Zr4CfgImage::~Zr4CfgImage() { os_if_free(owned_); }

uint32_t Zr4PortBlock(uint32_t port) { return kNvmCfg1PortBase + kNvmCfg1PortSize * port; }
uint32_t Zr4FuncBlock(uint32_t function) { return kNvmCfg1FuncBase + kNvmCfg1FuncSize * function; }

bool Zr4DeviceInImage() {
  uint32_t port = 0;
  common_nvm_get_port_num(&port);
  const uint32_t function = get_fun_idx_zr4();
  if (port < kNvmCfg1Ports && function < kNvmCfg1Funcs) return true;
  LogLineno(__FILE__, __LINE__)
      .Print(kZr4OptionLogError, "port (%u) or function (%u) has no block in NVM_CFG1", port, function);
  return false;
}

int access_cfg_value_zr4(Tcl_Interp* interp, uint32_t* image, uint32_t option, uint64_t& value, uint32_t update,
                         bool all) {
  return Access(interp, image, option, value, update, all, false);
}

int access_cfg_value_zr4_v2(Tcl_Interp* interp, uint32_t* image, uint32_t option, uint64_t& value,
                            uint32_t update, bool all) {
  return Access(interp, image, option, value, update, all, true);
}

uint32_t get_fun_idx_zr4() {
  uint32_t index = static_cast<uint32_t>(COMMON_NVM_PCI_DEV_NUM() * 8 + COMMON_NVM_FUNC_NUM());
  if (COMMON_NVM_IS_Zr4_JW()) index = ((index & 1) << 3) | (index >> 1);
  LogLineno(__FILE__, __LINE__).Print(kZr4OptionLogInfo, "get_fun_idx_zr4(), func (%u)", index);
  return index;
}

uint8_t SHMEM_FUNC(uint8_t pf) {
  LogLineno(__FILE__, __LINE__).Print(kZr4OptionLogInfo, "SHMEM_FUNC, pf_num (%u)", pf);
  if (COMMON_NVM_IS_Zr4_Vk7()) return pf;
  return static_cast<uint8_t>(((pf & 1) << 3) | (pf >> 1));
}

bool force_rdma_env() {
  const bool forced = force_rdma_zr4_jw || getenv("FORCE_RDMA") != nullptr;
  LogLineno(__FILE__, __LINE__).Print(kZr4OptionLogInfo, "FORCE_RDMA environment variable is set?.. %s", forced ? "true" : "false");
  // Forcing skips the device's RDMA capability check: the library's log says
  // so whatever the debug level.
  if (forced) LogMsg(VTMAPI_LOG_WARNING, "RDMA enablement is forced: the device's RDMA capabilities are not checked\n");
  return forced;
}

const char* get_port_mode_str(uint64_t code) {
  for (size_t i = 0; i < kZr4PortModeTextCount; ++i)
    if (kZr4PortModeTexts[i].code == code) return kZr4PortModeTexts[i].text;
  return nullptr;
}

uint32_t get_opt_from_buf(const uint32_t* words, uint32_t bit, uint32_t width) {
  const uint32_t w = words[bit / 32], shift = bit % 32;
  if (width > 31) return w >> shift;
  const uint64_t mask = ((uint64_t{1} << width) - 1) << shift;
  return static_cast<uint32_t>((w & mask) >> shift);
}

void set_opt_in_buf(uint32_t* words, uint32_t bit, uint32_t width, uint32_t value) {
  const uint32_t shift = bit % 32;
  const uint64_t mask = width > 31 ? 0xFFFFFFFFull << shift : ((uint64_t{1} << width) - 1) << shift;
  uint32_t& w = words[bit / 32];
  w = static_cast<uint32_t>((w & ~mask) | (static_cast<uint64_t>(value) << shift));
}
