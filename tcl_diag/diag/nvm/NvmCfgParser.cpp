// The NVM configuration option parser (see NvmCfgParser.h).
#include "NvmCfgParser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kPathBits = 552 * 8, kPathStride = 4 * 8;
constexpr int32_t kPortBits = 560 * 8, kPortStride = 600 * 8;
constexpr int32_t kFuncBits = 2960 * 8, kFuncStride = 80 * 8;

bool Equals(const char* a, const char* b) { return a != nullptr && strcmp(a, b) == 0; }

}  // namespace

const char* OptionMetaData::Text(const char* key) const { return nvmcfg_str(nvmcfg_find(option_, key)); }
const char* OptionMetaData::getNvmCfgOptName() const { return Text("name"); }
int OptionMetaData::getNvmCfgOptOffset() const {
  const char* t = Text("offset");
  return t == nullptr ? 0 : atoi(t);
}
const char* OptionMetaData::getNvmCfgOptSize() const { return Text("size"); }
const char* OptionMetaData::getNvmCfgOptEntity() const { return Text("entity_name"); }
const char* OptionMetaData::getNvmCfgOptListType() const { return Text("listType"); }
const char* OptionMetaData::getNvmCfgOptAllowedList() const { return Text("allowedList"); }
const char* OptionMetaData::getNvmCfgOptExclude() const { return Text("exChipNumAttrs"); }
const char* OptionMetaData::getNvmCfgOptConfigType() const { return Text("configType"); }
int OptionMetaData::getNvmCfgElementSize() const {
  const char* t = Text("elementSize");
  return t == nullptr ? 0 : atoi(t);
}

NvmCfgParser::~NvmCfgParser() { nvmcfg_delete(meta_root); }

uint32_t NvmCfgParser::initialize(const char* meta, uint32_t* cfg, size_t cfg_len, uint32_t ports, bool chipFlag,
                                  uint32_t port, uint32_t func) {
  if (meta == nullptr || cfg == nullptr) return kNvmCfgMissing;
  cfg_buf = cfg;
  cfg_words_ = cfg_len / 4;
  num_ports = ports;
  chip_selector = chipFlag ? 1 : 2;
  curr_port = port;
  curr_func = func;
  return parseMetaImage(meta);
}

uint32_t NvmCfgParser::parseMetaImage(const char* meta) {
  if (meta == nullptr) return kNvmCfgMissing;
  nvmcfg_delete(meta_root);
  initialized = 0;
  cfg_dict = curr_option = nullptr;
  meta_root = nvmcfg_create(meta);
  if (meta_root == nullptr) return kNvmCfgMissing;
  cfg_dict = nvmcfg_find(meta_root, "nvm_cfg");
  if (cfg_dict == nullptr) return kNvmCfgNotInitialized;
  initialized = 1;
  return kNvmCfgOk;
}

uint32_t NvmCfgParser::Lookup(uint32_t id, OptionMetaData* meta, uint32_t absent) {
  if (initialized == 0) return kNvmCfgNotInitialized;
  curr_option = nvmcfg_find_int(cfg_dict, static_cast<int32_t>(id));
  if (curr_option == nullptr) return absent;
  OptionMetaData m(curr_option);
  m.option_id = id;
  const char* exclude = m.getNvmCfgOptExclude();
  m.excluded_chip = Equals(exclude, "K8Y67") ? 2 : Equals(exclude, "K8Y27") ? 1 : 0;
  const char* entity = m.getNvmCfgOptEntity();
  m.entity_kind = Equals(entity, "path")   ? kEntityPath
                  : Equals(entity, "port") ? kEntityPort
                  : Equals(entity, "func") ? kEntityFunc
                                           : kEntityGlob;
  const char* list = m.getNvmCfgOptListType();
  m.list_kind = Equals(list, "enum") ? 1 : Equals(list, "bitfield") ? 2 : 0;
  const char* size = m.getNvmCfgOptSize();
  m.bit_width = size == nullptr ? 0 : Equals(size, "mac") ? 64 : atoi(size);
  m.section_offset = m.getNvmCfgOptOffset();
  m.bit_offset = m.section_offset;
  m.option_name = m.getNvmCfgOptName();
  m.allowed_list = m.getNvmCfgOptAllowedList();
  *meta = m;
  if (m.excluded_chip != 0 && static_cast<uint32_t>(m.excluded_chip) == chip_selector) return kNvmCfgNotSupported;
  return kNvmCfgOk;
}

bool NvmCfgParser::Inside(int32_t bit, int32_t width) const {
  if (width <= 0 || width > 64) return true;  // read as 0, never written: no word touched
  if (bit < 0) return false;
  const size_t last = static_cast<size_t>(bit) / 32 + (width > 32 ? 1 : 0);
  return last < cfg_words_;
}

uint32_t NvmCfgParser::addEntityOffset(OptionMetaData& meta, uint32_t index) const {
  const int32_t i = static_cast<int32_t>(index);
  switch (meta.entity_kind) {
    case kEntityGlob:
      meta.bit_offset = meta.section_offset;
      return 0;
    case kEntityPath:
      meta.bit_offset = meta.section_offset + i * kPathStride + kPathBits;
      return 0;
    case kEntityPort:
      meta.bit_offset = meta.section_offset + i * kPortStride + kPortBits;
      return 0;
    case kEntityFunc:
      meta.bit_offset = meta.section_offset + i * kFuncStride + kFuncBits;
      return 0;
    default:
      meta.bit_offset = 0;
      return kNvmCfgMissing;
  }
}

uint64_t NvmCfgParser::getOptFromBuf(int32_t bit, int32_t width) const {
  const uint32_t word = static_cast<uint32_t>(bit) / 32;
  if (width > 0 && width <= 32) {
    const uint32_t shift = static_cast<uint32_t>(bit) % 32;
    const uint64_t mask = (uint64_t{1} << width) - 1;
    return (cfg_buf[word] >> shift) & mask;
  }
  if (width > 32 && width <= 64) return uint64_t{cfg_buf[word]} << 32 | cfg_buf[word + 1];
  return 0;
}

void NvmCfgParser::setOptInBuf(int32_t bit, int32_t width, uint64_t value) {
  const uint32_t word = static_cast<uint32_t>(bit) / 32;
  if (width > 0 && width <= 32) {
    const uint32_t shift = static_cast<uint32_t>(bit) % 32;
    const uint32_t mask = static_cast<uint32_t>(((uint64_t{1} << width) - 1) << shift);
    // Only the field's own bits change, whatever the value holds beyond it.
    cfg_buf[word] = (cfg_buf[word] & ~mask) | (static_cast<uint32_t>(value << shift) & mask);
  } else if (width > 32 && width <= 64) {
    cfg_buf[word] = static_cast<uint32_t>(value >> 32);
    cfg_buf[word + 1] = static_cast<uint32_t>(value);
  }
}

uint32_t NvmCfgParser::getOptionValueWithDesc(uint32_t id, uint64_t* value, char* name, size_t nameSize, char* desc,
                                              size_t descSize) {
  return getOptionValueWithDesc(id, value, name, nameSize, desc, descSize, -1);
}

uint32_t NvmCfgParser::getOptionValueWithDesc(uint32_t id, uint64_t* value, char* name, size_t nameSize, char* desc,
                                              size_t descSize, int entity) {
  OptionMetaData meta;
  const uint32_t rc = Lookup(id, &meta, kNvmCfgUnknownOption);
  if (rc != kNvmCfgOk) return rc;
  if (meta.entity_kind == kEntityPort)
    addEntityOffset(meta, entity >= 0 ? static_cast<uint32_t>(entity) : curr_port);
  else if (meta.entity_kind == kEntityFunc)
    addEntityOffset(meta, entity >= 0 ? static_cast<uint32_t>(entity) : curr_func);
  if (!Inside(meta.bit_offset, meta.bit_width)) return kNvmCfgUnknownOption;
  const uint64_t v = getOptFromBuf(meta.bit_offset, meta.bit_width);
  if (value != nullptr) *value = v;
  if (name != nullptr && meta.option_name != nullptr && strlen(meta.option_name) < nameSize)
    strcpy(name, meta.option_name);
  if (desc != nullptr) getOptionValueName(meta, static_cast<uint32_t>(v), desc, descSize);
  return kNvmCfgOk;
}

uint32_t NvmCfgParser::getOptionValue(uint32_t id, uint32_t* value) {
  uint64_t v = 0;
  const uint32_t rc = getOptionValueWithDesc(id, &v, nullptr, 0, nullptr, 0);
  if (rc == kNvmCfgOk && value != nullptr) *value = static_cast<uint32_t>(v);
  return rc;
}

uint32_t NvmCfgParser::getOptionEntityType(uint32_t id, uint32_t* kind) {
  OptionMetaData meta;
  const uint32_t rc = Lookup(id, &meta, kNvmCfgUnknownOption);
  if (rc != kNvmCfgOk) return rc;
  if (meta.entity_kind == kEntityGlob) *kind = 0;
  if (meta.entity_kind == kEntityPort) *kind = 1;
  if (meta.entity_kind == kEntityFunc) *kind = 2;
  return kNvmCfgOk;
}

bool NvmCfgParser::isValidOptValue(const OptionMetaData& meta, uint32_t value) {
  if (meta.allowed_list == nullptr) return meta.bit_width >= 32 || (uint64_t{value} >> meta.bit_width) == 0;
  VAL* list = nvmcfg_find(meta_root, meta.allowed_list);
  if (list == nullptr) return false;
  if (meta.list_kind == 1) return validateEnumValue(list, value);
  if (meta.list_kind == 2) return validateBitfieldValue(list, value);
  return false;
}

bool NvmCfgParser::validateEnumValue(VAL* list, uint32_t value) { return nvmcfg_find_int_key(list, value) != nullptr; }

bool NvmCfgParser::validateBitfieldValue(VAL* list, uint32_t value) {
  uint32_t allowed = 0;
  for (VAL_ENTRY* e = nvmcfg_begin(list); e != nvmcfg_end(list); e = nvmcfg_it_next(e))
    allowed |= static_cast<uint32_t>(strtoul(nvmcfg_it_get_key(e), nullptr, 0));
  return (value & ~allowed) == 0;
}

int NvmCfgParser::getOptionValueName(const OptionMetaData& meta, uint32_t value, char* buffer, size_t size) {
  if (buffer == nullptr || meta.allowed_list == nullptr) return 0;
  VAL* list = nvmcfg_find(meta_root, meta.allowed_list);
  if (list == nullptr) return 0;
  const char* text = nvmcfg_str(nvmcfg_find_int(list, static_cast<int32_t>(value)));
  if (text != nullptr && strlen(text) < size) strcpy(buffer, text);
  return 1;
}

void NvmCfgParser::getValidEntities(const OptionMetaData& meta, bool all) {
  port_list.clear();
  func_list.clear();
  if (meta.entity_kind == kEntityPort) {
    if (!all) {
      port_list.push_back(static_cast<int32_t>(curr_port));
      return;
    }
    for (uint32_t p = 0; p < num_ports; ++p) port_list.push_back(static_cast<int32_t>(p));
  } else if (meta.entity_kind == kEntityFunc) {
    if (!all) {
      func_list.push_back(static_cast<int32_t>(curr_func));
      return;
    }
    // PCI function j belongs to port (j AND 1), plus (j AND 2) on four-port
    // adapters, and is function entity ((j AND 1) x 8) OR (j / 2).
    for (uint32_t j = 0; j < 16; ++j) {
      const uint32_t port = (j & 1) + (num_ports == 4 ? (j & 2) : 0);
      if (port == curr_port) func_list.push_back(static_cast<int32_t>(((j & 1) * 8) | (j / 2)));
    }
  }
}

uint32_t NvmCfgParser::setOptionValue(uint32_t id, uint64_t& value, int port, int func) {
  if (value == ~uint64_t{0} || initialized == 0) return kNvmCfgNotInitialized;
  OptionMetaData meta;
  const uint32_t rc = Lookup(id, &meta, kNvmCfgBadValue);
  if (rc != kNvmCfgOk) return rc;
  if (!isValidOptValue(meta, static_cast<uint32_t>(value))) return kNvmCfgBadValue;
  if (port != -1) curr_port = static_cast<uint32_t>(port);
  if (meta.entity_kind == kEntityPort) {
    addEntityOffset(meta, curr_port);
  } else if (meta.entity_kind == kEntityFunc) {
    if (func == -1) return kNvmCfgNotInitialized;
    addEntityOffset(meta, static_cast<uint32_t>(func));
  }
  if (!Inside(meta.bit_offset, meta.bit_width)) return kNvmCfgBadValue;
  setOptInBuf(meta.bit_offset, meta.bit_width, value);
  return kNvmCfgOk;
}

uint32_t NvmCfgParser::setOptionValue(uint32_t id, uint64_t& value, bool all) {
  if (initialized == 0) return kNvmCfgNotInitialized;
  OptionMetaData meta;
  const uint32_t rc = Lookup(id, &meta, kNvmCfgBadValue);
  if (rc != kNvmCfgOk) return rc;
  if (!isValidOptValue(meta, static_cast<uint32_t>(value))) return kNvmCfgBadValue;
  getValidEntities(meta, all);
  std::vector<int32_t> places;
  if (meta.entity_kind == kEntityPort || meta.entity_kind == kEntityFunc) {
    for (int32_t e : meta.entity_kind == kEntityPort ? port_list : func_list) {
      addEntityOffset(meta, static_cast<uint32_t>(e));
      places.push_back(meta.bit_offset);
    }
  } else {
    places.push_back(meta.section_offset);
  }
  // Every place is checked before any is written: nothing changes on a
  // refusal.
  for (int32_t bit : places)
    if (!Inside(bit, meta.bit_width)) return kNvmCfgBadValue;
  for (int32_t bit : places) setOptInBuf(bit, meta.bit_width, value);
  return places.empty() ? kNvmCfgNotInitialized : kNvmCfgOk;
}

bool NvmCfgParser::isOptionPreserved(char* name) {
  if (name == nullptr) return false;
  strtolower(name);
  return strstr(name, "mac") != nullptr || strstr(name, "mbi") != nullptr || strcmp(name, "serial number") == 0 ||
         strcmp(name, "manufacturing id") == 0 || strcmp(name, "69") == 0;
}

void NvmCfgParser::strtolower(char* text) {
  for (; text != nullptr && *text != '\0'; ++text) *text = static_cast<char>(tolower(static_cast<unsigned char>(*text)));
}
