// Driver debug dumps of Zr4 adapters ("ethtool -d"), cut into one file per
// recorded feature; the probes for the driver's flash interface ("ethtool
// -f") and for its NVRAM access; the 16-bit word sum of firmware package
// headers.
//
// The files a split writes go to a private folder (created with mode 0700
// under the root's /tmp, a new one for every split), never to fixed names in
// a shared folder; remove_dumps deletes them and the folder.
#ifndef VTDM_LINK_DEBUG_DUMP_H
#define VTDM_LINK_DEBUG_DUMP_H

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kDumpNameSize = 256;  // room for the folder and the file name

// The files of the NVM configuration, default configuration, NVM metadata and
// management dump features; an empty name: no such file was produced.
struct parsed_file_names {
  char name[4][kDumpNameSize];
};

// Runs "ethtool -d <ifname>" and writes its output to path: 0, 2 (a null
// argument) or 159 (the program cannot be run or the file written).
uint32_t get_ethtool_dump(const char* ifname, const char* path);
// The same output in *text, for a caller that splits it at once: 0, 2 or 159
// (the program cannot be run).
uint32_t get_ethtool_dump_text(const char* ifname, std::string* text);
// 1 when the driver implements flashing through ethtool (it tried to load the
// named missing file), else 0.
int ethtool_f_supported(const char* ifname);
// Whether the driver gives NVRAM access (its EEPROM dump length is not 0),
// cached after the first answer: 0, 2 (no or too long a name), 99 (no
// answer) or 155 (the driver reports no statistics).
uint32_t check_nvram_access_support(const char* ifname, int* supported);
// Sets the cached answer: 1 access, 0 none, -1 asks the driver again.
void set_nvram_access_support(int supported);
// Keeps the data words of a dump's lines (those with two tabs and a colon).
uint32_t extract_data_from_file(const char* src, const char* dst);
// Splits the dump into the features whose request bits are set: 0, 2 (null
// path) or 159 (a file or the private folder cannot be made).
uint32_t parse_dump(const char* dump_path, parsed_file_names* names, uint32_t request);
// The same split of a dump's text in memory: 0, 2 (null names) or 159.
uint32_t parse_dump_text(const std::string& dump, parsed_file_names* names, uint32_t request);
// Deletes the files of the last split and its folder; clears the names.
void remove_dumps(parsed_file_names* names);

uint16_t HLPR_Sum16(const uint16_t* words, size_t count);
bool HLPR_Validate_Sum16(const uint16_t* words, size_t count);

#endif
