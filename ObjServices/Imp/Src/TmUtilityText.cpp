// TmUtility: parsers of tool output and file contents, IPv6 address texts,
// and the readers and writers of "key = value" files (open-iscsi's iface and
// initiator-name files, the distribution's release files).
#include "TmUtility.h"
#include "TmUtilityLog.h"

#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiTypes.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

using tmutil::kLogFailure;

namespace {

// Largest size in bytes that ReadFileToBuf accepts; a longer file is refused as a whole, not cut.
// ReadWholeFile does not apply this limit.
constexpr long kMaxFileSize = 2000000;

// Shared tail of the three find operations: the text after the match, line
// ends removed from its end, blanks trimmed.
void TakeAfter(TslyString& str, int pos, int delimLen) {
  // The count passed is the length of the whole text, more than is left after pos, so this relies
  // on Mid stopping at the end.
  TslyString rest = str.Mid(static_cast<size_t>(pos + delimLen), static_cast<size_t>(str.GetLength()));
  while (!rest.IsEmpty()) {
    char last = rest.GetString()[rest.GetLength() - 1];
    if (last != '\n' && last != '\r') break;
    rest = rest.Left(rest.GetLength() - 1);
  }
  rest.Trim();
  str = rest;
}

// Cuts a trailing comment (the text from the last '#').
void CutComment(TslyString& str) {
  // Only the last '#' counts: "a=1 # x # y" becomes "a=1 # x ", with the earlier '#' kept.
  int hash = str.ReverseFind('#');
  if (hash != -1) str = str.Left(hash);
}

// Strips spaces only, so a tab or carriage return at either end stays. For "  a b " b is 2 and e
// is 4, which gives the three characters "a b"; a text of spaces alone gives an empty string.
std::string UtilityTextTrimBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Reads a whole file that exists; false on an open or read error.
bool ReadWholeFile(const std::string& path, std::string& data, const char* openFailLog) {
  FILE* f = fopen(vtdm::RootPath(path).c_str(), "re");
  if (f == nullptr) {
    TMUTIL_LOG.Print(kLogFailure, "%s", openFailLog);
    return false;
  }
  data.clear();
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
  // fread returns 0 both at the end of the file and on an error, so the stream's error flag
  // decides, and it has to be read before fclose.
  bool ok = ferror(f) == 0;
  fclose(f);
  return ok;
}

// Rewrites a file whole; a failed write keeps the old contents.
bool RewriteFile(const std::string& path, const std::string& data, mode_t mode) {
  // The mask drops the file-type bits, so a caller may pass st_mode from stat unchanged.
  return vtdm::WriteFileAtomic(vtdm::RootPath(path), data, mode & 07777);
}

}  // namespace

// Works in place: "name = eth0 # x" with "=" is first cut to "name = eth0 " and then reduced to
// "eth0". When the delimiter is not found the result is false, but a trailing comment has already
// been removed from str.
bool TmUtility::ReverseFindStr(TslyString& str, const char* delimiter) {
  if (str.IsEmpty() || delimiter == nullptr || *delimiter == '\0') return false;
  CutComment(str);
  int pos = str.ReverseFind(delimiter);
  if (pos == -1) return false;
  TakeAfter(str, pos, static_cast<int>(strlen(delimiter)));
  return true;
}

bool TmUtility::ReverseFindStr(TslyString& str, char delimiter) {
  if (str.IsEmpty()) return false;
  CutComment(str);
  int pos = str.ReverseFind(delimiter);
  if (pos == -1) return false;
  TakeAfter(str, pos, 1);
  return true;
}

// Splits at the first delimiter, where the ReverseFindStr pair splits at the last: "a=b=c" gives
// "b=c" here and "c" there.
bool TmUtility::FindStr(TslyString& str, char delimiter) {
  if (str.IsEmpty()) return false;
  CutComment(str);
  int pos = str.Find(delimiter);
  if (pos == -1) return false;
  TakeAfter(str, pos, 1);
  return true;
}

// Splits at the first comma. The number ends at the first character that is not a digit, so
// "host,3260,1" gives port 3260; text without digits after the comma gives port 0 and still true.
// Without a comma both outputs stay as they were.
bool TmUtility::GetPortalIPAndPort(TslyString& portalStr, TslyString& portalIPAddr, U16& TCPPPort) {
  int first = portalStr.Find(',');
  if (first == -1) return false;
  portalIPAddr = portalStr.Left(first);
  TCPPPort = static_cast<U16>(strtoul(portalStr.GetString() + first + 1, nullptr, 10));
  return true;
}

// Turns a line such as "10 Gbit" into 10000 and "100 Mbit" into 100. "Unknown" in any case counts
// as a successful answer of 0, while an empty line or one without a blank fails and leaves speed
// alone.
bool TmUtility::GetSpeed(const TslyString& dirPath, const char* pFile, U64& speed) {
  if (pFile == nullptr) return false;
  char line[256];
  if (!readLine(dirPath.GetString(), pFile, line, sizeof line) || line[0] == '\0') return false;
  if (strncasecmp(line, "unknown", 7) == 0) {
    speed = 0;
    return true;
  }
  // A copy is needed because ReverseFindStr cuts its argument down to the unit, and the number is
  // still to be read from the start of line.
  TslyString unit(line);
  if (!ReverseFindStr(unit, ' ')) return false;
  U64 number = strtoull(line, nullptr, 10);
  // Only the first four characters are compared, so "Gbit/s" is scaled as well; a unit other than
  // Gbit leaves the number unscaled.
  speed = strncasecmp(unit.GetString(), "Gbit", 4) == 0 ? number * 1000 : number;
  return true;
}

TslyString TmUtility::Ipv6ToStr(U8* pIpv6Addr) {
  if (pIpv6Addr == nullptr) return TslyString();
  char text[INET6_ADDRSTRLEN];
  // The all-zero address "::" gives an empty text, the same answer as a null pointer, so callers
  // can test for "no address" with IsEmpty.
  if (inet_ntop(AF_INET6, pIpv6Addr, text, sizeof text) == nullptr || strcmp(text, "::") == 0) return TslyString();
  return TslyString(text);
}

TslyString TmUtility::GetIPv6Address(const Vt_IP_ADDRESS& addr) {
  U8 bytes[16];
  // The address bytes are found by offset within the structure and copied out, which avoids any
  // alignment demand and gives Ipv6ToStr the non-const array it takes.
  memcpy(bytes, reinterpret_cast<const U8*>(&addr) + VT_IP_ADDRESS_IPV6_OFFSET, sizeof bytes);
  return Ipv6ToStr(bytes);
}

TslyString TmUtility::GetIPv6Address(const Vt_IP_UNICAST_ADDRESS& addr) { return GetIPv6Address(addr.Address); }

// Gives the file's text through sData, which is written only after a complete read; every failure
// leaves it as it was.
bool ReadFileToBuf(TslyString& sData, const char* fileName) {
  if (fileName == nullptr || !FileExists(fileName)) return false;
  FILE* f = fopen(vtdm::RootPath(fileName).c_str(), "rbe");
  if (f == nullptr) return false;
  bool ok = false;
  if (fseek(f, 0, SEEK_END) == 0) {
    long size = ftell(f);
    // ftell reports an error as -1, which the lower bound catches before the size is used to
    // allocate.
    if (size >= 0 && size <= kMaxFileSize && fseek(f, 0, SEEK_SET) == 0) {
      std::string data(static_cast<size_t>(size), '\0');
      // Fewer bytes than measured is a failure, for example when the file shrinks between the
      // measuring and the read.
      if (size == 0 || fread(&data[0], 1, data.size(), f) == data.size()) {
        sData = data.c_str();  // up to the first NUL byte
        ok = true;
      }
    }
  }
  fclose(f);
  return ok;
}

// Returns the value of the first line whose key matches, ignoring case; later duplicates are not
// looked at. delims is a set of single characters, not one separator string. returnedBuf is
// written only on a match.
bool ReadKeyValue(TslyString szFile, TslyString key, TslyString& returnedBuf, TslyString delims, bool bRemoveQuotes) {
  TslyString data;
  if (!ReadFileToBuf(data, szFile.GetString())) return false;
  std::string d = delims.GetString();
  std::string wanted = key.GetString();
  for (const std::string& raw : vtdm::SplitLines(data.GetString())) {
    std::string line = UtilityTextTrimBlanks(raw);
    if (line.empty()) continue;
    // Delimiters at the start of the line are skipped, and a line made only of them is ignored.
    // With an empty delims the whole line is the key and its value is empty.
    size_t start = d.empty() ? 0 : line.find_first_not_of(d);
    if (start == std::string::npos) continue;
    size_t end = d.empty() ? std::string::npos : line.find_first_of(d, start);
    std::string first = UtilityTextTrimBlanks(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (first.empty() || strcasecmp(first.c_str(), wanted.c_str()) != 0) continue;
    // The split is at the first delimiter after the key, so with "=" the line "name = a=b" gives
    // the value "a=b". A key without a delimiter matches with an empty value.
    std::string value = end == std::string::npos ? std::string() : UtilityTextTrimBlanks(line.substr(end + 1));
    if (bRemoveQuotes) {
      std::string unquoted;
      for (char c : value)
        if (c != '"') unquoted += c;
      value = unquoted;
    }
    returnedBuf = value.c_str();
    return true;
  }
  return false;
}

// Replaces the first line that sets the key, or appends one when doAppend is set. Returns
// eObjectNotThere when neither happened and eFailed when the file cannot be examined, read or
// rewritten. The new text is built in memory and written in one go.
U32 TmUtility::write_key_value(const TslyString& szFile, KEY_PAIR_INFO& keyPair, char delimiter, bool isSpace,
                               bool doAppend) {
  struct stat st;
  // Besides proving that the file exists, this supplies the mode the rewritten file is given.
  if (stat(vtdm::RootPath(szFile.GetString()).c_str(), &st) != 0) return eFailed;
  std::string data;
  if (!ReadWholeFile(szFile.GetString(), data, "write_key_value: Error Opening File.\n")) return eFailed;

  std::string key = keyPair.Key.GetString();
  std::string newLine = key + (isSpace ? " = " : "=") + keyPair.Value.GetString() + "\n";
  std::vector<std::string> lines = vtdm::SplitLines(data);
  // Where each line starts in the original text, to search the rest of the file.
  std::vector<size_t> offsets;
  for (size_t i = 0, off = 0; i < lines.size(); ++i) {
    offsets.push_back(off);
    // The extra 1 stands for the newline that SplitLines takes off: lines "ab" and "c" start at 0
    // and 3.
    off += lines[i].size() + 1;
  }
  std::string out;
  bool written = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Skipping blanks and '#' lets "# key = v" match like "key = v". A line of nothing else gives
    // npos and is copied unchanged.
    size_t restAt = line.find_first_not_of(" #");
    bool matched = false;
    bool commented = false;
    if (!written && !key.empty() && restAt != std::string::npos) {
      std::string rest = line.substr(restAt);
      size_t d = rest.rfind(delimiter);
      if (d != std::string::npos && strcasecmp(UtilityTextTrimBlanks(rest.substr(0, d)).c_str(), key.c_str()) == 0) {
        matched = true;
        commented = line.substr(0, restAt).find('#') != std::string::npos;
      }
    }
    if (matched && commented && i + 1 < lines.size()) {
      // A commented-out setting gives way to a live one further down.
      size_t after = offsets[i] + line.size() + 1;
      // With "#a = 1" followed by "a = 2", setting a to 3 passes over the first line because "a"
      // occurs again later, and the second is replaced. The search is for the bare key text, case
      // included, anywhere in the rest of the file.
      if (after < data.size() && data.find(key, after) != std::string::npos) matched = false;
    }
    if (!matched) {
      out += line + "\n";
      continue;
    }
    out += newLine;
    // A commented-out line is kept below the new setting, while a live line is replaced by it.
    if (commented) out += line + "\n";
    // From here on nothing matches, so later lines with the same key are copied as they are.
    written = true;
  }
  if (!written && doAppend && !key.empty()) {
    out += newLine;
    written = true;
  }
  // The file is left untouched when the text comes out the same; a key that already had this value
  // still returns eOk.
  if (!out.empty() && out != data && !RewriteFile(szFile.GetString(), out, st.st_mode & 07777)) return eFailed;
  return written ? eOk : eObjectNotThere;
}

// Adds "key = value" at the end of a section, taken to be the first blank line after the first
// line containing szSection. Without such a blank line it returns eFailed and the file is not
// written.
U32 TmUtility::insert_key_value(const char* szFile, const char* szSection, KEY_PAIR_INFO& keyPair) {
  if (szFile == nullptr || szSection == nullptr || keyPair.Key.IsEmpty() || keyPair.Value.IsEmpty()) return eFailed;
  struct stat st;
  if (stat(vtdm::RootPath(szFile).c_str(), &st) != 0) return eFailed;
  std::string data;
  if (!ReadWholeFile(szFile, data, "insert_key_value: Error Opening File.\n")) return eFailed;
  if (data.find('\n') == std::string::npos) return eFailed;

  std::vector<std::string> lines = vtdm::SplitLines(data);
  std::string out;
  bool inSection = false;
  bool inserted = false;
  for (const std::string& line : lines) {
    // This test comes before the section test so that the heading line itself is never the
    // insertion point. For "[s]", "a = 1" and a blank line, the new setting lands between "a = 1"
    // and the blank.
    if (!inserted && inSection && line.find_first_not_of(" \t\r") == std::string::npos) {
      out += std::string(keyPair.Key.GetString()) + " = " + keyPair.Value.GetString() + "\n";
      inserted = true;
    }
    if (!inSection && line.find(szSection) != std::string::npos) inSection = true;
    out += line + "\n";
  }
  if (!inserted) return eFailed;
  return RewriteFile(szFile, out, st.st_mode) ? eOk : eFailed;
}

// The working directory belongs to the whole process, so a successful call also changes how other
// threads resolve relative paths.
bool TmUtility::change_directory_if_dir(const char* dirPath, const char* subdirectory) {
  if (dirPath == nullptr || subdirectory == nullptr || *dirPath == '\0' || *subdirectory == '\0') return false;
  const std::string path = vtdm::JoinPath(dirPath, subdirectory);
  if (!is_path_dir(path.c_str())) return false;
  return chdir(vtdm::RootPath(path).c_str()) == 0;
}

// ---- iSCSI names --------------------------------------------------------------

namespace {

// True when the text is exactly n hex digits long. A shorter text fails at its terminator, so p[n]
// is read only when the first n characters exist.
bool AllHex(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!isxdigit(static_cast<unsigned char>(p[i]))) return false;
  return p[n] == '\0';
}

}  // namespace

bool TmUtility::IsIscsiNodeName(const char* name) {
  if (name == nullptr) return false;
  const size_t len = strlen(name);
  if (len > 223) return false;
  // The lengths include the four-character prefix: 20 is 16 digits, and 36 in the next test is 32.
  if (strncasecmp(name, "eui.", 4) == 0) return len == 20 && AllHex(name + 4, 16);
  if (strncasecmp(name, "naa.", 4) == 0) return (len == 20 || len == 36) && AllHex(name + 4, len - 4);
  if (strncasecmp(name, "iqn.", 4) != 0) return false;
  // iqn.yyyy-mm.<reversed domain>[:<anything of the same characters>]
  const char* p = name + 4;
  // Positions 0 to 3 and 5 to 6 must be digits and position 4 a dash, as in "2001-04"; the month's
  // range is not checked. The terminator of a short name fits neither test, which ends the loop in
  // time.
  for (int i = 0; i < 7; ++i)
    if (i == 4 ? p[i] != '-' : !isdigit(static_cast<unsigned char>(p[i]))) return false;
  if (p[7] != '.' || !isalnum(static_cast<unsigned char>(p[8]))) return false;
  for (p += 8; *p != '\0'; ++p)
    if (!isalnum(static_cast<unsigned char>(*p)) && strchr(".-:", *p) == nullptr) return false;
  return true;
}

// Accepts 1 to 64 characters. Since '/' is not allowed and a leading '.' or '-' is refused, the
// name stays one path component, is never "." or "..", and does not look like a command option.
bool TmUtility::IsIfaceName(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == '-' || name[0] == '.' || strlen(name) > 64) return false;
  for (const char* p = name; *p != '\0'; ++p)
    if (!isalnum(static_cast<unsigned char>(*p)) && strchr("._:-", *p) == nullptr) return false;
  return true;
}
