#include "EthtoolStandIn.h"

#include "SimNvmLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace vtdm {
namespace standin {
namespace {

// The META text is read up to this many bytes (its region of the NVRAM).
constexpr size_t kMetaRoom = 8192;

int Fail(const std::string& text, int code = 1) {
  fprintf(stderr, "%s\n", text.c_str());
  return code;
}

// A port's sysfs folder and driver name; false (with the code the real
// program exits with) when the name is no interface of the root.
struct Port {
  std::string driver;
  int failure = 0;
};

Port FindPort(const StandInPlace& place, const std::string& ifname) {
  Port p;
  struct stat st;
  const std::string dir = place.root + "/sys/class/net/" + ifname;
  if (ifname.empty() || ifname.find('/') != std::string::npos || ifname[0] == '.' || stat(dir.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    p.failure = Fail("Cannot get device settings: No such device", 71);
    return p;
  }
  char link[4096];
  const ssize_t n = readlink((dir + "/device/driver").c_str(), link, sizeof link - 1);
  if (n > 0) {
    const std::string target(link, static_cast<size_t>(n));
    p.driver = target.substr(target.rfind('/') + 1);
  }
  return p;
}

bool RegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Up to len bytes of the file at offset (fewer where the file ends).
std::string ReadRegion(int fd, off_t offset, size_t len) {
  std::string bytes(len, '\0');
  size_t got = 0;
  while (got < len) {
    const ssize_t n = pread(fd, &bytes[got], len - got, offset + static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// The dump's records as bytes.
std::string DumpRecords(const std::string& cfg, const std::string& metaRegion) {
  std::string out("\x04\x00\x00\x01\x00\x00\x00\x00", 8);
  out += std::string("\x90\x10\x00\x49", 4);
  // Each word of the image most significant byte first (a word cut short by
  // the file's end keeps the bytes it has, reversed).
  for (size_t i = 0; i < cfg.size(); i += 4)
    for (size_t k = std::min<size_t>(4, cfg.size() - i); k-- > 0;) out += cfg[i + k];
  out += std::string("\x06\x00\x00\x4a\x00\x00\x00\x00\x00\x00", 10);
  const std::string meta = metaRegion.substr(0, metaRegion.find('\0'));
  out += static_cast<char>(meta.size() & 0xFF);
  out += static_cast<char>((meta.size() >> 8) & 0xFF);
  out += static_cast<char>((meta.size() >> 16) & 0xFF);
  out += '\x4b';
  return out + meta;
}

// The records as the driver's dump prints them.
std::string DumpText(const std::string& records) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "Offset\t\tValues\n------\t\t------\n";
  text.reserve(text.size() + records.size() * 3 + records.size() / 16 * 10);
  for (size_t i = 0; i < records.size(); ++i) {
    if (i % 16 == 0) {
      char address[32];
      snprintf(address, sizeof address, "%s0x%04zx:\t\t", i > 0 ? "\n" : "", i);
      text += address;
    } else {
      text += ' ';
    }
    const unsigned char b = static_cast<unsigned char>(records[i]);
    text += kHex[b >> 4];
    text += kHex[b & 0xF];
  }
  return text + "\n";
}

int Dump(const StandInPlace& place, const std::vector<std::string>& args) {
  if (args.size() != 2) return Fail("ethtool: bad command line for -d");
  const Port port = FindPort(place, args[1]);
  if (port.failure != 0) return port.failure;
  const std::string nvm = place.root + "/sim/" + args[1] + "/bootcfg.bin";
  const int fd = port.driver == "ozde" && RegularFile(nvm) ? open(nvm.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return Fail("Cannot get register dump: Operation not supported", 74);
  const std::string cfg = ReadRegion(fd, kSimZr4NvmCfgStart, kSimZr4NvmCfgLength);
  const std::string meta = ReadRegion(fd, kSimZr4MetaStart, kMetaRoom);
  close(fd);
  const std::string text = DumpText(DumpRecords(cfg, meta));
  return fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

int Flash(const StandInPlace& place, const std::vector<std::string>& args) {
  if (args.size() != 3) return Fail("ethtool: bad command line for -f");
  const Port port = FindPort(place, args[1]);
  if (port.failure != 0) return port.failure;
  if (port.driver != "ozde") return Fail("Flashing failed: Operation not supported");
  const std::string& file = args[2];
  if (file.empty() || file.find('/') != std::string::npos || file[0] == '.')
    return Fail("Flashing failed: Invalid argument");
  if (!RegularFile(place.root + "/lib/firmware/" + file)) return Fail("Flashing failed: No such file or directory");
  return Fail("ethtool: flashing \"" + file + "\" is not simulated on this host");
}

}  // namespace

int RunEthtool(const StandInPlace& place, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "-d") return Dump(place, args);
  if (!args.empty() && args[0] == "-f") return Flash(place, args);
  std::string words;
  for (size_t i = 0; i < args.size(); ++i) words += (i == 0 ? "" : " ") + args[i];
  return Fail("ethtool: \"" + words + "\" is not simulated on this host");
}

}  // namespace standin
}  // namespace vtdm
