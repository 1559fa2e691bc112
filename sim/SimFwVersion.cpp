// The firmware version text the simulated driver reports (ETHTOOL_GDRVINFO
// fw_version): the firmware reports the versions of the images the adapter
// holds, so the text follows what was programmed.
//
// Second generation and Morvik: the "bc" word is the version of the first
// boot code the NVRAM's bootstrap record names (its start at byte 12, its
// length in words at byte 8; words most significant byte first), taken from
// the image's version word at 0x1C: major, minor and build in bits 24..31,
// 16..23 and 8..15. Zr4: the "mfw" word is the version of the management
// firmware bundle the adapter last received (its MIM image's text, from the
// text's fifth character). Where the adapter holds no such image (a boot code
// with no version word, no bundle received), the description's text stands.
#include "SimRequests.h"

#include "SimFileCache.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <sstream>
#include <unordered_map>

namespace vtdm {
namespace sim {
namespace {

constexpr uint32_t kBootcodeVersionAt = 0x1C;

uint32_t Be(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}
uint32_t Le(const uint8_t* b) {
  return b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The first boot code's version text, empty when the NVRAM holds none.
std::string BootcodeVersion(const SimPort& p) {
  uint8_t boot[16];
  if (p.desc().nvramSize < sizeof boot || !p.ReadImage("nvram.bin", 0, boot, sizeof boot)) return "";
  const uint32_t words = Be(boot + 8), start = Be(boot + 12);
  if (start == 0 || words * 4ull < kBootcodeVersionAt + 4 || start + uint64_t{kBootcodeVersionAt} + 4 > p.desc().nvramSize)
    return "";
  uint8_t v[4];
  if (!p.ReadImage("nvram.bin", start + kBootcodeVersionAt, v, sizeof v)) return "";
  const uint32_t code = Be(v);
  if (code == 0 || code == 0xFFFFFFFF) return "";
  char text[16];
  snprintf(text, sizeof text, "%u.%u.%u", code >> 24, code >> 16 & 0xFF, code >> 8 & 0xFF);
  return text;
}

// The first boot code's version text as BootcodeVersion reads it, kept by
// the NVRAM image's stamp: the driver reports it on every GDRVINFO, and
// reading it opened the image and read it twice in every batch. Bytes read
// while the stamp was not settled are not kept (a write in the same tick
// would leave it as it was).
std::string KeptBootcodeVersion(const SimPort& p) {
  if (p.desc().nvramSize < 16) return "";
  struct Kept {
    FileStamp stamp;
    uint64_t nvramSize;
    std::string text;
  };
  // Both live for the process: requests may still come during exit.
  static std::mutex* lock = new std::mutex;
  static auto* kept = new std::unordered_map<std::string, Kept>;
  const std::string path = p.dir() + "/nvram.bin";
  FileStamp stamp;
  bool settled = false;
  const bool stamped = SettledStampOf(path, &stamp, &settled);
  if (stamped) {
    std::lock_guard<std::mutex> g(*lock);
    auto it = kept->find(path);
    if (it != kept->end() && it->second.stamp == stamp && it->second.nvramSize == p.desc().nvramSize)
      return it->second.text;
  }
  std::string text = BootcodeVersion(p);
  if (stamped && settled) {
    std::lock_guard<std::mutex> g(*lock);
    if (kept->size() >= 1024) kept->clear();  // tests build many roots in one process
    (*kept)[path] = Kept{stamp, p.desc().nvramSize, text};
  }
  return text;
}

// The version of the bundle received last: its sub-records follow a 16-byte
// head, each a 32-byte header (type at +8, payload length at +24) and its
// payload; the first MIM image (type 3, or 4 as a secondary) opens with its
// text in 16 bytes of words whose bytes are reversed.
std::string BundleVersion(const SimPort& p) {
  const uint64_t mark = p.U(kSimBundleKey);
  if (mark == 0) return "";
  const uint64_t end = p.U("upgrade_bytes");
  for (uint64_t at = mark - 1 + 16; at + 32 <= end;) {
    uint8_t h[32];
    if (!p.ReadImage("upgrade.bin", at, h, sizeof h)) return "";
    const uint32_t type = Le(h + 8), length = Le(h + 24);
    if (type == 3 || type == 4) {
      uint8_t w[16];
      if (at + 32 + sizeof w > end || !p.ReadImage("upgrade.bin", at + 32, w, sizeof w)) return "";
      char text[17] = {};
      for (int i = 0; i < 16; ++i) text[i] = static_cast<char>(w[(i & ~3) + 3 - (i & 3)]);
      return strlen(text) > 4 ? std::string(text + 4) : std::string();
    }
    at += 32 + uint64_t{length};
  }
  return "";
}

// The description's text with the value after `key` replaced.
std::string WithValue(const std::string& text, const char* key, const std::string& value) {
  std::istringstream in(text);
  std::string out, word;
  bool next = false;
  while (in >> word) {
    if (!out.empty()) out += ' ';
    out += next ? value : word;
    next = !next && strcasecmp(word.c_str(), key) == 0;
  }
  return out;
}

}  // namespace

std::string SimFirmwareVersionText(const SimPort& p) {
  const std::string& text = p.desc().firmwareVersion;
  switch (p.desc().family) {
    case SimFamily::kSecondGen:
    case SimFamily::kMorvik: {
      const std::string bc = KeptBootcodeVersion(p);
      return bc.empty() ? text : WithValue(text, "bc", bc);
    }
    case SimFamily::kZr4: {
      const std::string mfw = BundleVersion(p);
      return mfw.empty() ? text : WithValue(text, "mfw", mfw);
    }
    default:
      return text;
  }
}

}  // namespace sim
}  // namespace vtdm
