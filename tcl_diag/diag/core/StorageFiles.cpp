// Directory and file helpers of the storage-child discovery.
#include "StorageFiles.h"

#include "DiscoveryCache.h"
#include "StorageChildren.h"
#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <utility>

namespace storage {

namespace {

// The folder's listing (see SortedEntries), kept for the discovery where it
// may be; null when it cannot be listed (logged for who).
std::shared_ptr<const vtdisc::DirListing> ListingOf(const std::string& dir, const char* who) {
  // A storage-class folder is listed once per discovery.
  std::shared_ptr<const vtdisc::DirListing> kept = vtdisc::KeptListing(dir);
  // A null result only means nothing is kept for this folder, so it is scanned here. A failed scan
  // is recorded in ok and error and handed to KeepListing like a good one, and the check after
  // this block treats kept and fresh listings alike.
  if (kept == nullptr) {
    vtdisc::DirListing listing;
    struct dirent** list = nullptr;
    int n = scandir(vtdm::RootPath(dir).c_str(), &list, nullptr, alphasort);
    listing.ok = n >= 0;
    // errno is saved at once, because the frees and the logging that follow could change it.
    listing.error = n < 0 ? errno : 0;
    // Walked from the last entry to the first.
    for (int i = n - 1; i >= 0; i--) {
      if (strcmp(list[i]->d_name, ".") != 0 && strcmp(list[i]->d_name, "..") != 0)
        listing.names.push_back(list[i]->d_name);
      // scandir allocates each entry and the array separately, so dot entries are freed too. When
      // the scan failed, n is -1, the loop does not run and the free below gets null.
      free(list[i]);
    }
    free(list);
    // This must come before the move on the next line, which empties listing.
    vtdisc::KeepListing(dir, listing);
    kept = std::make_shared<const vtdisc::DirListing>(std::move(listing));
  }
  if (!kept->ok) {
    if (who != nullptr)
      LogMsg(VTMAPI_LOG_DEBUG, "%s: scandir() failed, %s, errno = %d\n", who, strerror(kept->error), kept->error);
    return nullptr;
  }
  return kept;
}

}  // namespace

// The names are cleared first, so a failed call leaves an empty vector rather than old entries. On
// success the caller gets its own copy and may change it without touching the shared listing.
bool SortedEntries(const std::string& dir, std::vector<std::string>* names, const char* who) {
  names->clear();
  std::shared_ptr<const vtdisc::DirListing> listing = ListingOf(dir, who);
  if (listing == nullptr) return false;
  *names = listing->names;
  return true;
}

// Sources are tried in order: a line already kept, then the host attributes, then the file itself.
// Only the last path stores its result through KeepFirstLine.
std::string FirstLine(const std::string& dir, const std::string& file) {
  std::string path;
  path.reserve(dir.size() + 1 + file.size());
  path.append(dir).append(1, '/').append(file);
  if (const std::string* kept = vtdisc::KeptFirstLine(path)) return *kept;
  if (vtdisc::IsHostAttribute(path)) {
    // Read once per discovery with the function's and module's other files;
    // the same bounded first line as below.
    std::string text;
    if (!vtdisc::ReadHostAttribute(path, &text)) return std::string();
    // The cut to 255 bytes matches what the 256-byte buffer below can hold, so both paths give the
    // same text. It comes before the newline search: a first line of 300 characters comes back as
    // its first 255.
    text.resize(std::min<size_t>(text.size(), 255));
    return std::string(text.c_str(), strcspn(text.c_str(), "\n"));
  }
  // The buffer has to start zeroed because ReadFileContent leaves it alone for a missing file.
  // That case then yields an empty string, which is kept like any other answer.
  char buf[256] = {};
  ReadFileContent(dir.c_str(), file.c_str(), buf, sizeof buf);
  vtdisc::KeepFirstLine(path, buf);
  return buf;
}

// With count 4, "0x1a2b3" loses its prefix and leaves five digits, so half is 2 and the result is
// 1a 2b 00 00; the odd last digit is dropped. A pair that does not start with a hexadecimal digit
// becomes 0. Null text gives all zeros.
void HexTextToBytes(uint8_t* out, const char* text, size_t count) {
  memset(out, 0, count);
  if (text == nullptr) return;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  size_t half = strlen(text) / 2;
  if (count > half) count = half;
  for (size_t i = 0; i < count; i++) {
    char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
    out[i] = static_cast<uint8_t>(strtoul(pair, nullptr, 16));
  }
}

// Parsing goes into a local array, so mac is unchanged when fewer than six parts are read. Each
// part may have one or two digits, and text after the sixth part is ignored.
bool ParseMac(const std::string& text, uint8_t* mac) {
  uint8_t b[6];
  if (sscanf(text.c_str(), "%02hhx:%02hhx:%02hhx:%02hhx:%02hhx:%02hhx", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) !=
      6)
    return false;
  memcpy(mac, b, sizeof b);
  return true;
}

}  // namespace storage

void ReadFileContent(const char* dir, const char* file, char* buf, size_t size) {
  if (dir == nullptr || file == nullptr || buf == nullptr || size == 0) return;
  std::string path = std::string(dir) + "/" + file;
  LogMsg(VTMAPI_LOG_DEBUG, "ReadFileContent: file_name = %s\n", path.c_str());
  std::string first;
  char line[256] = {};
  // At most 255 bytes are requested, which leaves the last zero of line as terminator. The zeroed
  // array also gives the eight-byte log below defined values when the text is shorter. A longer
  // line is cut again to size by snprintf.
  if (vtdm::ReadFirstLine(path, sizeof line - 1, &first) == vtdm::FirstLine::kRead) {
    memcpy(line, first.data(), first.size());
    line[strcspn(line, "\n")] = '\0';
    snprintf(buf, size, "%s", line);
    LogMsg(VTMAPI_LOG_DEBUG, "ReadFileContent: loop_cnt = %d, str_len = %d, in_buf = %s\n", 1,
           static_cast<int>(strlen(line)), line);
    LogMsg(VTMAPI_LOG_DEBUG, "ReadFileContent: inbuf: 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x\n", line[0],
           line[1], line[2], line[3], line[4], line[5], line[6], line[7]);
  }
}

// This reads the shared listing through ListingOf instead of SortedEntries, which would copy every
// name for each question. A folder that cannot be listed answers 0, the same as a missing name.
int FileFoundInDir(const char* dir, const char* name) {
  if (dir == nullptr || name == nullptr) return 0;
  // Looked for in the listing itself: every FCoE host's folder is asked
  // once for each network function of a discovery.
  std::shared_ptr<const vtdisc::DirListing> listing = storage::ListingOf(dir, "FileFoundInDir");
  if (listing == nullptr) return 0;
  const std::vector<std::string>& names = listing->names;
  LogMsg(VTMAPI_LOG_DEBUG, "FileFoundInDir: %s is existing\n", dir);
  LogMsg(VTMAPI_LOG_DEBUG, "FileFoundInDir: Directory %s has %d files\n", dir, static_cast<int>(names.size()));
  // Asking once whether debug output is written spares a call per entry on large folders.
  if (LogWrites(VTMAPI_LOG_DEBUG)) {
    for (size_t i = 0; i < names.size(); i++)
      LogMsg(VTMAPI_LOG_DEBUG, "FileFoundInDir: namelist[%d] = %s\n", static_cast<int>(i), names[i].c_str());
  }
  // Lengths are compared first, so "host1" does not match "host10".
  const size_t size = strlen(name);
  for (const std::string& n : names)
    if (n.size() == size && memcmp(n.data(), name, size) == 0) return 1;
  return 0;
}

void GetFileList(const char* dir) {
  if (dir == nullptr) return;
  std::vector<std::string> names;
  if (!storage::SortedEntries(dir, &names, "GetIfiInfo")) return;
  LogMsg(VTMAPI_LOG_DEBUG, "GetFileList: Directory %s has %d files\n", dir, static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); i++)
    LogMsg(VTMAPI_LOG_DEBUG, "GetFileList: namelist[%d] = %s\n", static_cast<int>(i), names[i].c_str());
}
