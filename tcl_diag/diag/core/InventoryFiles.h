// File and text helpers of the inventory readers: reads of platform files
// (resolved under the system root), globbing of platform patterns, and
// bounded copies into the records' fixed-size text fields.
#ifndef VTDM_CORE_INVENTORY_FILES_H
#define VTDM_CORE_INVENTORY_FILES_H

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace vtinv {

// The lines of a platform file without their line ends; false when it cannot
// be opened.
bool ReadPlatformLines(const std::string& path, std::vector<std::string>* lines);
// The first line of a platform file without its line end; false when the file
// cannot be opened or is empty.
bool ReadPlatformFirstLine(const std::string& path, std::string* line);
// A whole platform file; false when it cannot be opened.
bool ReadPlatformFile(const std::string& path, std::string* text);

// Files matching a platform pattern (the root part is matched literally):
// 0 with the paths (as opened, under the root), GLOB_NOMATCH, or another
// glob error.
int GlobPlatform(const std::string& pattern, std::vector<std::string>* paths);
// The pattern text with the glob special characters escaped.
std::string GlobEscape(const std::string& text);

// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What "%0<width>x" writes of v, written without printf.
std::string HexDigits(unsigned v, unsigned width);

// A PCI function's folder, "/sys/bus/pci/devices/" followed by what
// "%04x:%02x:%02x.%d" makes of the numbers, written without printf: a
// discovery names a few files of every function.
std::string PciFunctionFolder(unsigned domain, unsigned bus, unsigned dev, int fn);

// Copies at most size - 1 bytes of src and terminates (nothing for size 0).
inline void CopyText(char* dst, size_t size, const char* src) {
  if (dst == nullptr || size == 0) return;
  size_t n = src == nullptr ? 0 : strnlen(src, size - 1);
  if (n) memcpy(dst, src, n);
  dst[n] = '\0';
}
inline void CopyText(char* dst, size_t size, const std::string& src) { CopyText(dst, size, src.c_str()); }
template <size_t N>
inline void CopyField(char (&dst)[N], const char* src) {
  CopyText(dst, N, src);
}
template <size_t N>
inline void CopyField(char (&dst)[N], const std::string& src) {
  CopyText(dst, N, src.c_str());
}

// The text without trailing white space.
std::string TrimRight(const std::string& text);

}  // namespace vtinv

#endif
