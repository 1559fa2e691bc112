// The option parser of a Zr4 adapter's NVM configuration image (NVM_CFG1):
// where each option lies, how wide it is, to which entity it belongs, which
// chip lacks it and which values it takes come from the adapter's META
// image (NvmCfgMeta.h), whose dictionary "nvm_cfg" holds one sub-dictionary
// per option id ("name", "offset", "size", "entity_name", "listType",
// "allowedList", "exChipNumAttrs", "configType", "elementSize").
//
// Entity sections of the image, in bytes: glob 0, path 552 (4 per index),
// port 560 (600 per index), func 2960 (80 per index). Path options are read
// and written at their plain offset, like global ones. An option of up to 32
// bits lies in one word from bit (b mod 32) (a field crossing the word's end
// keeps only its bits inside the word); one of 33 to 64 bits holds its upper
// half in word b / 32 and its lower half in the next. Words are host-order
// values of the caller's buffer; an option whose words lie outside the
// buffer is refused.
//
// Statuses: 0; 2 missing argument or unreadable META text; 143 not
// initialised or no "nvm_cfg"; 144 option unknown or outside the image
// (reads); 145 option not on this chip; 146 option unknown or outside the
// image, or value not allowed (writes).
#ifndef VTDM_NVM_NVM_CFG_PARSER_H
#define VTDM_NVM_NVM_CFG_PARSER_H

#include "NvmCfgMeta.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kNvmCfgOk = 0;
constexpr uint32_t kNvmCfgMissing = 2;
constexpr uint32_t kNvmCfgNotInitialized = 143;
constexpr uint32_t kNvmCfgUnknownOption = 144;
constexpr uint32_t kNvmCfgNotSupported = 145;
constexpr uint32_t kNvmCfgBadValue = 146;

enum NvmCfgEntity { kEntityGlob = 0, kEntityPath = 1, kEntityPort = 2, kEntityFunc = 3 };

class OptionMetaData {
 public:
  explicit OptionMetaData(VAL* option = nullptr) : option_(option) {}
  const char* getNvmCfgOptName() const;
  int getNvmCfgOptOffset() const;
  const char* getNvmCfgOptSize() const;
  const char* getNvmCfgOptEntity() const;
  const char* getNvmCfgOptListType() const;
  const char* getNvmCfgOptAllowedList() const;
  const char* getNvmCfgOptExclude() const;
  const char* getNvmCfgOptConfigType() const;
  int getNvmCfgElementSize() const;

  uint32_t option_id = 0;
  int32_t bit_width = 0;
  int32_t section_offset = 0;
  int32_t bit_offset = 0;
  int32_t list_kind = 0;      // 0 none, 1 enum, 2 bitfield
  int32_t excluded_chip = 0;  // 0 none, 1 "K8Y27", 2 "K8Y67"
  int32_t entity_kind = 0;    // NvmCfgEntity
  const char* option_name = nullptr;
  const char* allowed_list = nullptr;

 private:
  const char* Text(const char* key) const;
  VAL* option_;
};

class NvmCfgParser {
 public:
  NvmCfgParser() = default;
  ~NvmCfgParser();
  NvmCfgParser(const NvmCfgParser&) = delete;
  NvmCfgParser& operator=(const NvmCfgParser&) = delete;

  // `cfg_len` is the configuration buffer's length in bytes.
  uint32_t initialize(const char* meta, uint32_t* cfg, size_t cfg_len, uint32_t ports, bool chipFlag,
                      uint32_t port, uint32_t func);
  uint32_t parseMetaImage(const char* meta);

  uint32_t getOptionValueWithDesc(uint32_t id, uint64_t* value, char* name, size_t nameSize, char* desc,
                                  size_t descSize);
  uint32_t getOptionValueWithDesc(uint32_t id, uint64_t* value, char* name, size_t nameSize, char* desc,
                                  size_t descSize, int entity);
  uint32_t getOptionValue(uint32_t id, uint32_t* value);
  // 0 glob, 1 port, 2 func; a path option leaves the kind as it was.
  uint32_t getOptionEntityType(uint32_t id, uint32_t* kind);
  // One entity: a port index or -1 (the current port), a function index or
  // -1 (a func option is then not written).
  uint32_t setOptionValue(uint32_t id, uint64_t& value, int port, int func);
  // The current entity, or with `all` every entity of the option's kind.
  uint32_t setOptionValue(uint32_t id, uint64_t& value, bool all);

  bool isValidOptValue(const OptionMetaData& meta, uint32_t value);
  // An enum value needs an entry under its decimal text; a bitfield value
  // no bit outside the OR of the list's keys (base-0 numbers).
  static bool validateEnumValue(VAL* list, uint32_t value);
  static bool validateBitfieldValue(VAL* list, uint32_t value);
  // 1 when the option has an allowed list (the description copied when the
  // value has one that fits), else 0.
  int getOptionValueName(const OptionMetaData& meta, uint32_t value, char* buffer, size_t size);
  static bool isOptionPreserved(char* name);
  uint64_t getOptFromBuf(int32_t bit, int32_t width) const;
  void setOptInBuf(int32_t bit, int32_t width, uint64_t value);
  uint32_t addEntityOffset(OptionMetaData& meta, uint32_t index) const;
  static void strtolower(char* text);

  uint8_t initialized = 0;
  uint32_t num_ports = 0;
  uint32_t chip_selector = 0;
  uint32_t curr_port = 0;
  uint32_t curr_func = 0;
  uint32_t* cfg_buf = nullptr;
  VAL* meta_root = nullptr;
  VAL* cfg_dict = nullptr;
  VAL* curr_option = nullptr;
  std::vector<int32_t> port_list;
  std::vector<int32_t> func_list;

 private:
  // Option lookup: 0 and the option's description, or 143, `absent`, 145.
  uint32_t Lookup(uint32_t id, OptionMetaData* meta, uint32_t absent);
  // Whether the option's words lie inside the buffer.
  bool Inside(int32_t bit, int32_t width) const;
  void getValidEntities(const OptionMetaData& meta, bool all);
  size_t cfg_words_ = 0;
};

#endif
