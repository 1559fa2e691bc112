#include "ScsiStandIn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vtdm {
namespace standin {
namespace {

// The whole file; false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& text) {
  text.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return true;
}

bool IsKind(const std::string& path, mode_t kind) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// One sim/dev-numbers line as the shell's "read -r k n p h" splits it: the
// third word is the node, the rest of the line (blanks around it dropped)
// the LUN's address.
void SplitNodeLine(const std::string& line, std::string& node, std::string& hctl) {
  size_t at = 0;
  std::string words[3];
  for (std::string& w : words) {
    while (at < line.size() && Blank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !Blank(line[at])) ++at;
    w = line.substr(start, at - start);
  }
  while (at < line.size() && Blank(line[at])) ++at;
  size_t end = line.size();
  while (end > at && Blank(line[end - 1])) --end;
  node = words[2];
  hctl = line.substr(at, end - at);
}

// The LUN folder of a /dev node; empty when the node is no LUN's. Only lines
// ended by a line feed are read, as the shell's read loop did.
std::string LunOf(const StandInPlace& place, const std::string& device) {
  const std::string numbers = place.root + "/sim/dev-numbers";
  std::string text;
  if (!IsKind(numbers, S_IFREG) || !ReadWhole(numbers, text)) return std::string();
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string node, hctl;
    SplitNodeLine(text.substr(at, nl - at), node, hctl);
    if (node != device) continue;
    const std::string lun = place.root + "/sim/scsi/" + hctl;
    return IsKind(lun, S_IFDIR) ? lun : std::string();
  }
  return std::string();
}

// The first line of a LUN file, without its line feed; empty (and said on
// standard error) when the file cannot be read.
std::string Value(const StandInPlace& place, const std::string& lun, const char* name) {
  const std::string path = lun + "/" + name;
  std::string text;
  if (!ReadWhole(path, text)) {
    fprintf(stderr, "%s: cannot open %s: No such file\n", place.name.c_str(), path.c_str());
    return std::string();
  }
  return text.substr(0, text.find('\n'));
}

// The last argument that does not begin with '-'.
std::string DeviceArgument(const std::vector<std::string>& args) {
  std::string device;
  for (const std::string& a : args)
    if (a.empty() || a[0] != '-') device = a;
  return device;
}

int NoSuchNode(const StandInPlace& place, const std::string& device) {
  fprintf(stderr, "%s: error opening file: %s: No such file or directory\n", place.name.c_str(), device.c_str());
  return 15;
}

// A number as the shell's arithmetic reads a variable: blanks around it,
// decimal, octal (leading 0) or hexadecimal (0x); nothing is 0.
bool ShellNumber(const std::string& text, int64_t& value) {
  size_t start = 0, end = text.size();
  while (start < end && Blank(text[start])) ++start;
  while (end > start && Blank(text[end - 1])) --end;
  const std::string word = text.substr(start, end - start);
  if (word.empty()) {
    value = 0;
    return true;
  }
  errno = 0;
  char* stop = nullptr;
  const long long v = strtoll(word.c_str(), &stop, 0);
  if (errno != 0 || stop == word.c_str() || *stop != '\0') return false;
  value = v;
  return true;
}

// The shell's arithmetic wraps at 64 bits.
int64_t Times(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
int64_t Plus(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

int RunSgInq(const StandInPlace& place, const std::vector<std::string>& args) {
  const std::string device = DeviceArgument(args);
  const std::string lun = LunOf(place, device);
  if (lun.empty()) return NoSuchNode(place, device);
  const std::string type = Value(place, lun, "type");
  const bool tape = type == "1";
  printf("standard INQUIRY:\n  PQual=0  Device_type=%s  RMB=%s  version=0x05  [SPC-3]\n", type.c_str(),
         tape ? "1" : "0");
  printf("  [AERC=0]  [TrmTsk=0]  NormACA=0  HiSUP=1  Resp_data_format=2\n"
         "  SCCS=0  ACC=0  TPGS=1  3PC=0  Protect=0  BQue=0\n");
  printf("  EncServ=0  MultiP=1 (VS=0)  [MChngr=0]  [ACKREQQ=0]  Addr16=0\n"
         "  [RelAdr=0]  WBus16=0  Sync=0  Linked=0  [TranDis=0]  CmdQue=1\n");
  printf("    length=66 (0x42)   Peripheral device type: %s\n", tape ? "tape" : "disk");
  const std::string vendor = Value(place, lun, "vendor");
  const std::string product = Value(place, lun, "product");
  const std::string revision = Value(place, lun, "revision");
  printf(" Vendor identification: %s\n Product identification: %s\n Product revision level: %s\n", vendor.c_str(),
         product.c_str(), revision.c_str());
  return 0;
}

int RunSgReadcap(const StandInPlace& place, const std::vector<std::string>& args) {
  const std::string device = DeviceArgument(args);
  const std::string lun = LunOf(place, device);
  if (lun.empty()) return NoSuchNode(place, device);
  if (Value(place, lun, "type") != "0") {
    fprintf(stderr, "READ CAPACITY (10) not supported\n");
    return 9;
  }
  const std::string size = Value(place, lun, "size");
  int64_t mib = 0;
  if (!ShellNumber(size, mib)) {
    fprintf(stderr, "%s: Illegal number: %s\n", place.name.c_str(), size.c_str());
    return 2;
  }
  const int64_t blocks = Times(mib, 2048);
  const int64_t bytes = Times(blocks, 512);
  const int64_t cgb = Plus(bytes, 5000000) / 10000000;
  const int64_t frac = cgb % 100;
  const int64_t last = Plus(blocks, -1);
  printf("Read Capacity results:\n   Last logical block address=%" PRId64 " (0x%" PRIx64 "), Number of blocks=%" PRId64
         "\n",
         last, static_cast<uint64_t>(last), blocks);
  printf("   Logical block length=512 bytes\nHence:\n   Device size: %" PRId64 " bytes, %" PRId64 ".0 MiB, %" PRId64
         ".%s%" PRId64 " GB\n",
         bytes, mib, cgb / 100, frac < 10 ? "0" : "", frac);
  return 0;
}

int RunLsblk(const StandInPlace& place, const std::vector<std::string>& args) {
  std::string device;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--output" || args[i] == "-o") {
      if (++i == args.size()) {
        fprintf(stderr, "%s: shift: can't shift that many\n", place.name.c_str());
        return 2;
      }
    } else if (args[i].empty() || args[i][0] != '-') {
      device = args[i];
    }
  }
  const std::string lun = LunOf(place, device);
  std::string lines;
  if (lun.empty() || !IsKind(lun + "/lsblk", S_IFREG) || !ReadWhole(lun + "/lsblk", lines)) {
    fprintf(stderr, "lsblk: %s: not a block device\n", device.c_str());
    return 32;
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  fwrite(lines.data(), 1, lines.size(), stdout);
  return 0;
}

}  // namespace standin
}  // namespace vtdm
