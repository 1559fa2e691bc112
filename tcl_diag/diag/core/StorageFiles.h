// Helpers of the storage-child discovery (internal to the core).
#ifndef VTDM_CORE_STORAGE_FILES_H
#define VTDM_CORE_STORAGE_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace storage {

// The entries of a platform directory without "." and "..", sorted and then
// reversed (discovery walks listings from the last entry to the first).
// False when the directory cannot be listed (logged "<who>: scandir() failed"
// when who is given).
bool SortedEntries(const std::string& dir, std::vector<std::string>* names, const char* who);
// First line of dir/file (ReadFileContent), empty when missing.
std::string FirstLine(const std::string& dir, const std::string& file);
// count bytes from hexadecimal text (a leading "0x" skipped; fewer pairs leave zeros).
void HexTextToBytes(uint8_t* out, const char* text, size_t count);
// "aa:bb:cc:dd:ee:ff" into six bytes; false when it does not parse.
bool ParseMac(const std::string& text, uint8_t* mac);

}  // namespace storage

#endif
