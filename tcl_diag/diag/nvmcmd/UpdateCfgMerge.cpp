// The option-by-option merge of the configuration upgrade (see UpdateCfg.h).
#include "UpdateCfg.h"

#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmCfgMeta.h"
#include "OndlDebug.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4OptionMeta.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kNoMeta = 143;
constexpr uint32_t kFunctions = 16;

// The entity sections, in bits: first bit and stride of each index.
struct EntitySection {
  const char* name;
  uint32_t first, stride;
};
constexpr EntitySection kSections[] = {
    {"glob", 0, 0}, {"path", 4416, 32}, {"port", 4480, 4800}, {"func", 23680, 640}};

// Port counts of the port modes; every mode not listed has two ports.
struct ModePorts {
  uint32_t mode, ports;
};
constexpr ModePorts kModePorts[] = {{2, 1}, {11, 1}, {13, 1}, {3, 4}, {4, 4}, {5, 4}, {14, 4}};

uint32_t PortsOfMode(uint32_t mode) {
  for (const ModePorts& m : kModePorts)
    if (m.mode == mode) return m.ports;
  return 2;
}

// Whether an element of `width` bits at `bit` lies inside `len` bytes.
bool Inside(uint32_t len, uint32_t bit, uint32_t width) {
  return width != 0 && width <= 32 && bit / 32 < len / 4;
}

uint32_t UpdateCfgMergeMask(uint32_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// A field of the word at bit / 32 (a field that crosses the word's end keeps
// only its bits inside the word).
uint32_t UpdateCfgMergeGetField(const uint32_t* words, uint32_t bit, uint32_t width) {
  return static_cast<uint32_t>((uint64_t{words[bit / 32]} >> (bit % 32)) & UpdateCfgMergeMask(width));
}
void SetField(uint32_t* words, uint32_t bit, uint32_t width, uint32_t value) {
  const uint64_t mask = uint64_t{UpdateCfgMergeMask(width)} << (bit % 32);
  uint32_t& w = words[bit / 32];
  w = static_cast<uint32_t>((w & ~mask) | ((uint64_t{value} << (bit % 32)) & mask));
}

// A META text's "nvm_cfg" dictionary; the tree is freed with the object.
class MetaTree {
 public:
  MetaTree(const char* text, uint32_t len, const char* parseError, const char* dictError) {
    if (text == nullptr) return;
    const std::string copy(text, strnlen(text, len));
    root_ = nvmcfg_create(copy.c_str());
    if (root_ == nullptr) {
      printfWrapper("%s", parseError);
      return;
    }
    dict_ = nvmcfg_find(root_, "nvm_cfg");
    if (dict_ == nullptr) printfWrapper("%s", dictError);
  }
  ~MetaTree() { nvmcfg_delete(root_); }
  MetaTree(const MetaTree&) = delete;
  MetaTree& operator=(const MetaTree&) = delete;
  VAL* dict() const { return dict_; }

 private:
  VAL* root_ = nullptr;
  VAL* dict_ = nullptr;
};

// What the merge needs of one option's description.
struct OptionDesc {
  std::string entity;  // the first five characters of "entity_name"
  uint32_t offset = 0, element_width = 0, count = 0;
};

OptionDesc Describe(VAL* option) {
  OptionDesc d;
  const char* entity = get_nvmcfg_opt_entity(option);
  d.entity = std::string(entity != nullptr ? entity : "").substr(0, 5);
  const int size = get_nvmcfg_opt_size(option), element = get_nvmcfg_element_size(option);
  d.offset = static_cast<uint32_t>(get_nvmcfg_opt_offset(option));
  const uint32_t width = size > 0 ? static_cast<uint32_t>(size) : 0;
  d.element_width = element > 0 ? static_cast<uint32_t>(element) : width;
  if (d.element_width > 32) d.element_width = 32;
  d.count = d.element_width == 0 ? 0 : width / d.element_width;
  return d;
}

bool KnownEntity(const std::string& entity) {
  for (const EntitySection& s : kSections)
    if (entity == s.name) return true;
  return false;
}

// How many instances an option of the entity has.
uint32_t Instances(const std::string& entity, uint32_t paths, uint32_t ports) {
  if (entity == "glob") return 1;
  if (entity == "path") return paths;
  if (entity == "port") return ports;
  return kFunctions;
}

bool Excluded(const char* chips) {
  if (chips == nullptr) return false;
  return (strcmp(chips, "K8Y67") == 0 && COMMON_NVM_IS_Zr4_Vk7() != 0) ||
         (strcmp(chips, "K8Y27") == 0 && COMMON_NVM_IS_Zr4_JW() != 0);
}

// Merges every instance of one option of the new META.
void MergeOption(const UpdateCfgImages& images, const char* id, VAL* option, VAL* on_board, uint32_t paths,
                 uint32_t ports) {
  const char* raw = get_nvmcfg_opt_name(option);
  std::string name = std::string(raw != nullptr ? raw : "").substr(0, 63);
  for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (Excluded(get_nvmcfg_opt_exclude(option))) return;
  const OptionDesc fresh = Describe(option);
  const bool preserved = preserve_option(name.c_str());
  OptionDesc old;
  if (on_board != nullptr) old = Describe(on_board);
  // An entity no section has would put every instance at bit 0 of the
  // image: such an option is reported and left alone.
  if (!KnownEntity(fresh.entity) || (on_board != nullptr && !KnownEntity(old.entity))) {
    add_entity_offset(KnownEntity(fresh.entity) ? old.entity.c_str() : fresh.entity.c_str(), 0, 0, 0, 0);
    return;
  }
  const char* type = get_nvmcfg_opt_config_type(option);
  const uint32_t n = Instances(fresh.entity, paths, ports);
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t i = static_cast<uint8_t>(k);
    const UpdateCfgPlace to = {add_entity_offset(fresh.entity.c_str(), fresh.offset, i, i, i), fresh.element_width,
                               fresh.count};
    if (on_board == nullptr) {
      update_cfg_opt(images, id, to, nullptr, type, preserved);
      continue;
    }
    const UpdateCfgPlace from = {add_entity_offset(old.entity.c_str(), old.offset, i, i, i), old.element_width,
                                 old.count};
    update_cfg_opt(images, id, to, &from, type, preserved);
  }
}

}  // namespace

uint32_t add_entity_offset(const char* entity, uint32_t bit, uint8_t path, uint8_t port, uint8_t func) {
  const uint8_t index[] = {0, path, port, func};
  for (size_t s = 0; s < sizeof kSections / sizeof kSections[0]; ++s)
    if (entity != nullptr && strcmp(entity, kSections[s].name) == 0)
      return bit + index[s] * kSections[s].stride + kSections[s].first;
  printfWrapper("Bad entity type %s, must be glob/path/port/func.\n", entity != nullptr ? entity : "");
  return 0;
}

bool preserve_option(const char* text) {
  if (text == nullptr) return false;
  return strstr(text, "mac") != nullptr || strstr(text, "mbi") != nullptr || strcasecmp(text, "serial number") == 0 ||
         strcasecmp(text, "manufacturing id") == 0 || strcasecmp(text, "69") == 0;
}

int read_num_ports_from_nvm(const uint32_t* image, uint32_t* ports) {
  uint32_t mode = 0;
  if (image != nullptr) {
    mode = image[11];
  } else {
    uint32_t start = 0, length = 0;
    if (nvm_find_image(kZr4NvmCfg1, &start, &length, nullptr) != 0 || length < 48) {
      printfWrapper("ERROR: Fail to find nvm cfg on NVM\n");
      return -1;
    }
    if (common_nvm_read_nvram(start + 44, &mode, 4, false) != 0) {
      printfWrapper("ERROR: Fail to read from nvm\n");
      return -1;
    }
  }
  *ports = PortsOfMode(mode & 0xFF);
  return 0;
}

void update_cfg_opt(const UpdateCfgImages& images, const char* id, const UpdateCfgPlace& fresh,
                    const UpdateCfgPlace* on_board, const char* config_type, bool preserved) {
  const bool hw = config_type != nullptr && strcmp(config_type, "hw") == 0 && !preserve_option(id);
  for (uint32_t i = 0; i < fresh.count; ++i) {
    const uint32_t to = fresh.bit + i * fresh.element_width, width = fresh.element_width;
    if (!Inside(images.new_cfg_len, to, width) || !Inside(images.out_cfg_len, to, width)) continue;
    const uint32_t value = UpdateCfgMergeGetField(images.new_cfg, to, width);
    bool present = on_board != nullptr && i < on_board->count;
    uint32_t from = 0, current = 0, dflt = 0;
    bool hasDefault = false;
    if (present) {
      from = on_board->bit + i * on_board->element_width;
      present = Inside(images.cfg_len, from, on_board->element_width);
    }
    if (present) {
      current = UpdateCfgMergeGetField(images.cfg, from, on_board->element_width);
      hasDefault = images.def != nullptr && Inside(images.def_len, from, on_board->element_width);
      if (hasDefault) dflt = UpdateCfgMergeGetField(images.def, from, on_board->element_width);
    }
    if (!present || hw || (!preserved && hasDefault && current == dflt)) {
      SetField(images.out_cfg, to, width, value);
      continue;
    }
    SetField(images.out_cfg, to, width, current);
    if (preserved && images.out_def != nullptr && Inside(images.out_def_len, to, width))
      SetField(images.out_def, to, width, current);
  }
}

int nvmcfg_update_cfg(const uint32_t* def, uint32_t def_len, const uint32_t* cfg, uint32_t cfg_len, const char* meta,
                      uint32_t meta_len, const uint32_t* new_cfg, uint32_t new_cfg_len, const char* new_meta,
                      uint32_t new_meta_len, uint32_t* out_cfg, uint32_t* out_cfg_len, uint32_t* out_def,
                      uint32_t* out_def_len) {
  const uint32_t room = cfg_len > new_cfg_len ? cfg_len : new_cfg_len;
  *out_cfg_len = new_cfg_len;
  *out_def_len = new_cfg_len;
  memcpy(out_cfg, cfg, cfg_len / 4 * 4);
  memcpy(out_def, new_cfg, new_cfg_len / 4 * 4);
  MetaTree fresh(new_meta, new_meta_len, "ERROR: Failed to parse new nvm_meta buffer.\n",
                 "ERROR: Failed to parse the meta options array from incoming meta image.\n");
  MetaTree old(meta, meta_len, "ERROR: Failed to parse onboard nvm_meta buffer.\n",
               "ERROR: Failed to parse the onboard meta options array.\n");
  VAL* news = fresh.dict() != nullptr ? fresh.dict() : old.dict();
  VAL* olds = old.dict() != nullptr ? old.dict() : fresh.dict();
  if (news == nullptr) return kNoMeta;
  const uint32_t paths = COMMON_NVM_IS_Zr4_Vk7() != 0 ? 1 : 2;
  uint32_t ports = 2;
  if (cfg_len >= 48) read_num_ports_from_nvm(cfg, &ports);
  const UpdateCfgImages images = {cfg, cfg_len, def, def_len, new_cfg, new_cfg_len, out_cfg, room, out_def, new_cfg_len};
  for (VAL_ENTRY* e = nvmcfg_begin(news); e != nvmcfg_end(news); e = nvmcfg_it_next(e)) {
    const char* id = nvmcfg_it_get_key(e);
    VAL* option = nvmcfg_it_get(e);
    if (id == nullptr || option == nullptr || option->value_kind != TYPE_DICT) continue;
    MergeOption(images, id, option, nvmcfg_find(olds, id), paths, ports);
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "NVM CFG upgrade is success");
  return 0;
}
