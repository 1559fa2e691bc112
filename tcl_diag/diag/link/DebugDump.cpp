// Debug-dump splitter, ethtool probes and the 16-bit word sum.
#include "DebugDump.h"

#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "SysRoot.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFeatures = 14;
constexpr int kFilesPerFeature = 20;

// Per feature (1 to 14): its file name without and with the engine number
// (the %d's: the feature's record counter, then the engine), binary or text,
// and the request bit that enables it.
struct Feature {
  const char* name;
  const char* nameWithEngine;
  bool binary;
  uint32_t bit;
};
const Feature kFeatureTable[kFeatures] = {
    {"IdleChk%d.txt", "IdleChk%d-engine%d.txt", false, 0x1},
    {"GrcDump%d.bin", "GrcDump%d-engine%d.bin", true, 0x2},
    {"McpTrace%d.txt", "McpTrace%d.txt", false, 0x4},
    {"RegFifo%d.txt", "RegFifo%d-engine%d.txt", false, 0x8},
    {"ProtectionOverride%d.txt", "ProtectionOverride%d-engine%d.txt", false, 0x10},
    {"IguFifo%d.txt", "IguFifo%d-engine%d.txt", false, 0x20},
    {"Phy%d.txt", "Phy%d.txt", false, 0x40},
    {"FwAsserts%d.txt", "FwAsserts%d-engine%d.txt", false, 0x80},
    {"NvmCfg1%d.bin", "NvmCfg1%d.bin", true, 0x100},
    {"DefaultCfg%d.bin", "DefaultCfg%d.bin", true, 0x200},
    {"NvmMeta%d.bin", "NvmMeta%d.bin", true, 0x400},
    {"Mdump%d.bin", "Mdump%d.bin", true, 0x800},
    {"Ilt%d.bin", "Ilt%d-engine%d.bin", true, 0x1000},
    {"internalTrace%d.txt", "internalTrace%d.txt", true, 0x2000},
};

// Module state: the record being read and, per feature, its completed
// records and open files; the private folder of the last split and the files
// written there.
struct SplitState {
  int feature = 0;
  int engine = 0;
  bool omitEngine = false;
  int counter[kFeatures + 1] = {};
  FILE* files[kFeatures + 1][kFilesPerFeature] = {};
  std::string dir;
  std::vector<std::string> written;
};
SplitState gSplit;
int gDrvNvmAccess = -1;

bool Requested(int feature, uint32_t request) {
  return feature >= 1 && feature <= kFeatures && (request & kFeatureTable[feature - 1].bit) != 0;
}

std::string FileName(int feature, int index) {
  const Feature& f = kFeatureTable[feature - 1];
  char name[128];
  snprintf(name, sizeof name, gSplit.omitEngine ? f.name : f.nameWithEngine, index, gSplit.engine);
  return gSplit.dir + "/" + name;
}

// Opens the current feature's next file when its bit is requested; a 21st
// record of one feature gets no file (its words are consumed).
void open_new_file(uint32_t request) {
  const int f = gSplit.feature;
  if (f == 0) return;
  if (f > kFeatures) {
    printf("%d feature doesn't exist!\n", f);
    return;
  }
  if (!Requested(f, request) || gSplit.counter[f] >= kFilesPerFeature) return;
  FILE*& slot = gSplit.files[f][gSplit.counter[f]];
  if (slot != nullptr) return;
  const std::string path = FileName(f, gSplit.counter[f]);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  slot = fdopen(fd, kFeatureTable[f - 1].binary ? "wb" : "w");
  if (slot == nullptr) {
    close(fd);
    return;
  }
  gSplit.written.push_back(path);
}

void calculate_feature_and_engine(uint32_t byte) {
  gSplit.feature = static_cast<int>(byte & 0x1F);
  gSplit.omitEngine = (byte & 0x40) != 0;
  gSplit.engine = static_cast<int>((byte >> 7) & 1);
}

FILE* CurrentFile() {
  const int f = gSplit.feature;
  if (f < 1 || f > kFeatures || gSplit.counter[f] >= kFilesPerFeature) return nullptr;
  return gSplit.files[f][gSplit.counter[f]];
}

void CloseAll() {
  for (int f = 1; f <= kFeatures; ++f)
    for (FILE*& file : gSplit.files[f])
      if (file != nullptr) {
        fclose(file);
        file = nullptr;
      }
}

// The whole file at path as fopen reads it (links followed); false when it
// cannot be opened.
bool DebugDumpReadWhole(const char* path, std::string* text) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) return false;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) text->append(buf, n);
  const bool ok = ferror(in) == 0;
  fclose(in);
  return ok;
}

// The data part of a dump's lines: of each line, what follows its second tab
// and first colon (tabs and colons dropped), with the line's end.
std::string DataOfLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  int tabs = 0, colons = 0;
  for (char c : text) {
    if (c == '\t') {
      ++tabs;
    } else if (c == ':') {
      ++colons;
    } else if (c == '\n') {
      if (tabs >= 2 && colons >= 1) out += c;
      tabs = colons = 0;
    } else if (tabs >= 2 && colons >= 1) {
      out += c;
    }
  }
  return out;
}

// The next word of text from *at, as fscanf's "%63s" reads it (a longer run
// of characters comes as words of 63); false at the end.
bool NextWord(const std::string& text, size_t* at, char (&word)[64]) {
  size_t i = *at;
  while (i < text.size() && isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t n = 0;
  while (i < text.size() && n < sizeof word - 1 && !isspace(static_cast<unsigned char>(text[i]))) word[n++] = text[i++];
  word[n] = '\0';
  *at = i;
  return n > 0;
}

// strtoul(word, nullptr, 16) of a word: a word of one to eight hexadecimal
// digits (every byte of a dump) is read here, any other by strtoul.
unsigned long HexWordValue(const char* word) {
  unsigned long v = 0;
  size_t i = 0;
  for (; i < 9 && word[i] != '\0'; ++i) {
    const char c = word[i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) break;
    v = v << 4 | static_cast<unsigned long>(d);
  }
  if (i >= 1 && i <= 8 && word[i] == '\0') return v;
  return strtoul(word, nullptr, 16);
}

void CopyName(char* dst, const std::string& src) {
  if (src.size() >= kDumpNameSize) return;  // never a cut name
  memcpy(dst, src.c_str(), src.size() + 1);
}

}  // namespace

uint32_t get_ethtool_dump(const char* ifname, const char* path) {
  if (ifname == nullptr || path == nullptr) return 2;
  std::string text;
  const uint32_t s = get_ethtool_dump_text(ifname, &text);
  if (s != 0) return s;
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 159;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && ok ? 0 : 159;
}

uint32_t get_ethtool_dump_text(const char* ifname, std::string* text) {
  if (ifname == nullptr || text == nullptr) return 2;
  vtdm::RunResult r;
  if (!vtdm::RunProgram({"ethtool", "-d", ifname}, r) && !r.started) return 159;
  *text = std::move(r.out);
  return 0;
}

int ethtool_f_supported(const char* ifname) {
  if (ifname == nullptr) return 0;
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  vtdm::RunProgram({"ethtool", "-f", ifname, "xxtestdummy.bin"}, r, o);
  if (!r.started) {
    printf("Error : In modinfo cmd");
    return 0;
  }
  return r.out.find("No such file or directory") != std::string::npos ? 1 : 0;
}

uint32_t check_nvram_access_support(const char* ifname, int* supported) {
  if (gDrvNvmAccess != -1) {
    if (supported != nullptr) *supported = gDrvNvmAccess;
    return 0;
  }
  if (ifname == nullptr || supported == nullptr || strnlen(ifname, IFNAMSIZ) >= IFNAMSIZ) return 2;
  vtdm::DriverHandle sock = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  if (!sock.Valid()) return 99;
  ethtool_drvinfo info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GDRVINFO;
  if (vtdm::GetDriver().Ethtool(sock.Get(), ifname, &info, sizeof info) != 0) return 99;
  if (info.n_stats == 0) return 155;
  gDrvNvmAccess = info.eedump_len != 0 ? 1 : 0;
  *supported = gDrvNvmAccess;
  return 0;
}

void set_nvram_access_support(int supported) { gDrvNvmAccess = supported; }

uint32_t extract_data_from_file(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return 2;
  std::string text;
  if (!DebugDumpReadWhole(src, &text)) return 159;
  int fd = open(dst, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 159;
  const std::string data = DataOfLines(text);
  const bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  return close(fd) == 0 && ok ? 0 : 159;
}

namespace {

// A new private folder for the split's files (mode 0700); false when it
// cannot be made.
bool MakeSplitFolder() {
  std::string tmpl = vtdm::RootPath("/tmp") + "/vtdm-dump.XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return false;  // mode 0700
  gSplit.dir = buf.data();
  gSplit.written.clear();
  return true;
}

// Splits the dump's text into the split folder's files.
void SplitDumpText(const std::string& text, parsed_file_names* names, uint32_t request) {
  // The dump's data words, taken in memory: a copy of them in a file read
  // back a word at a time cost more than the rest of the split.
  const std::string data = DataOfLines(text);
  size_t at = 0;
  uint64_t word = 0, size = 0, length = 0;
  char token[64];
  while (NextWord(data, &at, token)) {
    const uint32_t value = static_cast<uint32_t>(HexWordValue(token));
    if (word <= 2) {
      length += static_cast<uint64_t>(value & 0xFF) << (8 * word);
      if (word == 2) size = length + 4;
    } else if (word == 3) {
      calculate_feature_and_engine(value);
      open_new_file(request);
    } else if (Requested(gSplit.feature, request)) {
      if (FILE* f = CurrentFile()) fputc_unlocked(static_cast<int>(value & 0xFF), f);
    }
    ++word;
    if (word == size && word > 3) {
      word = size = length = 0;
      if (Requested(gSplit.feature, request) && gSplit.counter[gSplit.feature] < kFilesPerFeature)
        ++gSplit.counter[gSplit.feature];
    }
  }
  CloseAll();
  for (int f = 9; f <= 12; ++f)
    if (gSplit.counter[f] == 1) {
      const bool saved = gSplit.omitEngine;
      gSplit.omitEngine = true;
      CopyName(names->name[f - 9], FileName(f, 0));
      gSplit.omitEngine = saved;
    }
}

}  // namespace

uint32_t parse_dump(const char* dump_path, parsed_file_names* names, uint32_t request) {
  if (dump_path == nullptr || names == nullptr) return 2;
  if (!MakeSplitFolder()) return 159;
  std::string text;
  if (!DebugDumpReadWhole(dump_path, &text)) return 159;
  SplitDumpText(text, names, request);
  return 0;
}

uint32_t parse_dump_text(const std::string& dump, parsed_file_names* names, uint32_t request) {
  if (names == nullptr) return 2;
  if (!MakeSplitFolder()) return 159;
  SplitDumpText(dump, names, request);
  return 0;
}

void remove_dumps(parsed_file_names* names) {
  for (const std::string& path : gSplit.written) unlink(path.c_str());
  gSplit.written.clear();
  if (!gSplit.dir.empty()) rmdir(gSplit.dir.c_str());
  gSplit.dir.clear();
  if (names != nullptr) memset(names, 0, sizeof *names);
  for (int f = 9; f <= 12; ++f) gSplit.counter[f] = 0;
}

uint16_t HLPR_Sum16(const uint16_t* words, size_t count) {
  uint16_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + words[i]);
  return sum;
}

bool HLPR_Validate_Sum16(const uint16_t* words, size_t count) { return HLPR_Sum16(words, count) == 0; }
