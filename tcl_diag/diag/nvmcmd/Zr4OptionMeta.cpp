// META-driven access to the options of a Zr4 configuration image (see
// Zr4OptionMeta.h).
#include "Zr4OptionMeta.h"

#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmCfgParser.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmGlue.h"
#include "OndlDebug.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4Option.h"
#include "Zr4OptionInternal.h"
#include "Zr4OptionTable.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr uint32_t kZr4OptionMetaLogInfo = 1, kZr4OptionMetaLogError = 4;

// The caller's META text, or the META image loaded for the call and
// terminated at its length.
bool MetaText(Tcl_Interp* interp, const char* given, std::string* text) {
  if (given != nullptr) {
    *text = given;
    return true;
  }
  uint32_t* image = nullptr;
  uint32_t start = 0, length = 0;
  if (nvm_load_image(interp, kZr4Meta, &image, &start, &length) != 0 || image == nullptr) return false;
  text->assign(reinterpret_cast<const char*>(image), strnlen(reinterpret_cast<const char*>(image), length));
  os_if_free(image);
  return true;
}

// The parser over the call's images: 0, -1 for an image that cannot be
// loaded, or the parser's status.
struct MetaCall {
  MetaCall(Tcl_Interp* interp, uint32_t* given, const char* meta, const FWUPG_CFG_DATA_T& record, uint32_t update)
      : image(interp, given) {
    common_nvm_get_port_num(&port);
    LogLineno(__FILE__, __LINE__)
        .Print(kZr4OptionMetaLogInfo, "access_nvmcfg_option(), curr_port (%u), index (%d), value (%llX), update_param (%d)", port,
               static_cast<int>(record.param_index), static_cast<unsigned long long>(record.param_value),
               static_cast<int>(update));
    if (image.words() == nullptr) {
      FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to load NVM_CFG1 IMAGE\n");
      status = -1;
      return;
    }
    if (!MetaText(interp, meta, &text)) {
      FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to load META IMAGE\n");
      status = -1;
      return;
    }
    status = static_cast<int>(parser.initialize(text.c_str(), image.words(), kNvmCfg1Size, COMMON_NVM_NUM_PORTS(),
                                                !COMMON_NVM_IS_Zr4_Vk7(), port, get_fun_idx_zr4()));
    LogLineno(__FILE__, __LINE__).Print(kZr4OptionMetaLogInfo, "Meta parser is initialised?.. status (%u)", status);
  }
  Zr4CfgImage image;
  std::string text;
  NvmCfgParser parser;
  uint32_t port = 0;
  int status = 0;
};

// Says why a write was refused; true when it was.
bool RefusedWrite(int status, uint32_t option, uint64_t value) {
  char line[96];
  if (status == static_cast<int>(kNvmCfgBadValue))
    snprintf(line, sizeof line, "Option #%d: Invalid value 0x%llX\n", static_cast<int>(option),
             static_cast<unsigned long long>(value));
  else if (status == static_cast<int>(kNvmCfgNotSupported))
    snprintf(line, sizeof line, "Option #%d: Not Applicable\n", static_cast<int>(option));
  else
    return false;
  printfWrapper("%s", line);
  LogLineno(__FILE__, __LINE__).Print(kZr4OptionMetaLogError, "%s", line);
  return true;
}

// What a verbose read prints: the option's name, value and value name, or
// why there is none.
void PrintRead(int status, uint32_t optionNumber, const char* name, uint64_t value, const char* valueName) {
  char line[200];
  const int option = static_cast<int>(optionNumber);
  const bool failed = status == static_cast<int>(kNvmCfgNotSupported) || status == static_cast<int>(kNvmCfgUnknownOption);
  if (status == static_cast<int>(kNvmCfgNotSupported))
    snprintf(line, sizeof line, "Option #%d: Not Applicable\n", option);
  else if (status == static_cast<int>(kNvmCfgUnknownOption))
    snprintf(line, sizeof line, "Option #%d: Invalid Option\n", option);
  else if (valueName[0] != '\0')
    snprintf(line, sizeof line, "%s: 0x%llX (%s)\n", name, static_cast<unsigned long long>(value), valueName);
  else
    snprintf(line, sizeof line, "%s: 0x%llX\n", name, static_cast<unsigned long long>(value));
  printfWrapper("%s", line);
  LogLineno(__FILE__, __LINE__).Print(failed ? kZr4OptionMetaLogError : kZr4OptionMetaLogInfo, "%s", line);
}

int Zr4OptionMetaRead(MetaCall& call, FWUPG_CFG_DATA_T& record, bool verbose) {
  char name[64] = "", valueName[64] = "";
  uint64_t value = 0;
  const int status = static_cast<int>(
      call.parser.getOptionValueWithDesc(record.param_index, &value, name, sizeof name, valueName, sizeof valueName));
  if (status == 0) record.param_value = value;
  if (verbose) PrintRead(status, record.param_index, name, value, valueName);
  return status;
}

// The option's value under the key (nvmcfg_find_key would give the key).
const char* Text(VAL* option, const char* key) {
  return option == nullptr ? nullptr : nvmcfg_str(nvmcfg_find(option, key));
}

int Number(VAL* option, const char* key) {
  const char* t = Text(option, key);
  return t == nullptr ? 0 : atoi(t);
}

}  // namespace

int access_nvmcfg_option(Tcl_Interp* interp, uint32_t* image, FWUPG_CFG_DATA_T& record, uint32_t update, bool all,
                         bool verbose, const char* meta) {
  MetaCall call(interp, image, meta, record, update);
  if (call.status != 0) return call.status;
  if (update == 0) return Zr4OptionMetaRead(call, record, verbose);
  uint64_t value = record.param_value;
  const int status = static_cast<int>(call.parser.setOptionValue(record.param_index, value, all));
  RefusedWrite(status, record.param_index, record.param_value);
  return status;
}

int access_nvmcfg_option_klp(Tcl_Interp* interp, uint32_t* image, FWUPG_CFG_DATA_T& record, uint32_t update,
                             bool /*all: the firmware writes the entity it is given*/, bool verbose, const char* meta) {
  MetaCall call(interp, image, meta, record, update);
  if (call.status != 0) return call.status;
  if (update == 0) return Zr4OptionMetaRead(call, record, verbose);
  uint32_t kind = 0;
  const int status = static_cast<int>(call.parser.getOptionEntityType(record.param_index, &kind));
  if (RefusedWrite(status, record.param_index, record.param_value)) return status;
  if (status == 0) record.option_flag = kind == 1 ? call.port : kind == 2 ? get_fun_idx_zr4() : kind;
  return status;
}

int access_nvmcfg_option_ex(Tcl_Interp* interp, uint32_t* image, _FWUPG_CFG_DATA_EX_T* records, uint32_t count,
                            uint32_t update, bool verbose, const char* meta) {
  if (records == nullptr || count == 0) return -1;
  FWUPG_CFG_DATA_T first = {};
  first.param_index = records[0].option_num;
  MetaCall call(interp, image, meta, first, update);
  if (call.status != 0) return call.status;
  constexpr uint64_t kNoValue = ~uint64_t{0};
  int status = 0;
  bool changed = false;
  for (uint32_t i = 0; i < count; ++i) {
    _FWUPG_CFG_DATA_EX_T& r = records[i];
    const uint32_t instances = r.op_level == 2 ? 16 : r.op_level == 1 ? COMMON_NVM_NUM_PORTS() : 1;
    if (r.op_code == 0) {
      for (uint64_t& v : r.param_value) v = kNoValue;
      for (uint32_t k = 0; k < instances && k < 16; ++k) {
        char name[64] = "", valueName[64] = "";
        uint64_t value = 0;
        status = static_cast<int>(call.parser.getOptionValueWithDesc(r.option_num, &value, name, sizeof name, valueName,
                                                                     sizeof valueName, static_cast<int>(k)));
        if (status == 0) r.param_value[k] = value;
        if (verbose) PrintRead(status, r.option_num, name, value, valueName);
      }
    } else if (r.op_code == 1) {
      for (uint32_t j = 0; j < instances && j < 16; ++j) {
        if (r.param_value[j] == kNoValue) continue;
        uint64_t value = r.param_value[j];
        const int port = r.op_level == 1 ? static_cast<int>(j) : -1, func = r.op_level == 2 ? static_cast<int>(j) : -1;
        status = static_cast<int>(r.op_level == 1 || r.op_level == 2
                                      ? call.parser.setOptionValue(r.option_num, value, port, func)
                                      : call.parser.setOptionValue(r.option_num, value, false));
        if (!RefusedWrite(status, r.option_num, r.param_value[j])) changed = true;
      }
    }
  }
  if (status == 0 && changed)
    status = nvm_store_cfg_zr4(interp, kZr4NvmCfg1, reinterpret_cast<uint8_t*>(call.image.words()), kNvmCfg1Size, 0);
  return status;
}

const char* get_nvmcfg_opt_name(VAL* option) { return Text(option, "name"); }
const char* get_nvmcfg_opt_entity(VAL* option) { return Text(option, "entity_name"); }
const char* get_nvmcfg_opt_exclude(VAL* option) { return Text(option, "exChipNumAttrs"); }
const char* get_nvmcfg_opt_config_type(VAL* option) { return Text(option, "configType"); }
int get_nvmcfg_opt_size(VAL* option) {
  const char* t = Text(option, "size");
  if (t != nullptr && strcasecmp(t, "mac") == 0) return 64;
  return t == nullptr ? 0 : atoi(t);
}
int get_nvmcfg_opt_offset(VAL* option) { return Number(option, "offset"); }
int get_nvmcfg_element_size(VAL* option) { return Number(option, "elementSize"); }
