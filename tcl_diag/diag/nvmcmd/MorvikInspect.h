// What the inspection commands share about the Morvik layout: the load-code
// names of the CPU column, the fixed regions that end in a check word, the
// extended directory read through directory entry 15, and the table rows
// picked by a part of their name.
#ifndef VTDM_NVMCMD_MORVIK_INSPECT_H
#define VTDM_NVMCMD_MORVIK_INSPECT_H

#include "NvmDir.h"

#include <cstdint>

// The name of a load code given in its attribute bits (27 to 24); "" for a
// code the table does not name.
const char* exec_env_text(uint32_t load_code);

struct MorvikRegion {
  const char* name;
  uint32_t start, length;
  bool second;  // a region of the second copy, absent on Zr1x chips
};
extern const MorvikRegion kMorvikRegions[6];
// The regions this chip holds: six, or the first four on a Zr1x chip.
uint32_t morvik_region_count();

// Directory entry 15 as the extended directory: absent (entry unread or of
// another type), parsed, or present but unreadable.
enum class ExtDir { kAbsent, kParsed, kBad };
ExtDir read_morvik_ext_dir(extended_dir_image_t* dir, uint32_t* start = nullptr, uint32_t* length = nullptr);

// The first table row from `first` to `last` whose name holds `text`; null
// when none does.
const img_table_t* find_row_holding(const char* text, uint32_t first, uint32_t last);

// The bootstrap record's load address, length in words and NVRAM start; 0
// or -1 when one cannot be read.
int read_bootstrap(uint32_t* load_addr, uint32_t* words, uint32_t* flash_addr);

// True when the extended directory lists the management firmware MFW1, so
// that the bootstrap's first bootcode is no longer in use.
bool morvik_mfw1_listed();

constexpr uint32_t kMorvikVpdOffset = 1344;
constexpr uint32_t kMorvikTypeMfw1 = 0x20000003;

#endif
