#include "AdapterPackage.h"

#include "SimNvmLayout.h"
#include "SimPort.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm {
namespace simhost {
namespace {

// Region key of the management firmware in the package's image entry.
constexpr uint32_t kRegionMfw = 0x3177666D;
// Morvik image tags (the append header's type). The adapter records the
// package version in its shared configuration image, which its extended
// directory lists (the NVRAM directory's sixteen entries of three
// big-endian words from byte 20, entry 15 the extended directory's; there a
// count, a total, then load address, type and length attribute, start for
// each image): in the top three bytes of the word at 72, most significant
// byte first.
constexpr uint32_t kTagMfw1 = 0x3177666D;
constexpr uint32_t kTagSwim1 = 0x73776949;
constexpr uint32_t kMorvikSharedCfg = 0xE0000003;
constexpr uint32_t kMorvikTypeMask = 0xF0800003;
constexpr uint32_t kMorvikMbiVersionAt = 72;
// A Zr4 adapter's firmware keeps the configuration image it took last in
// its configuration store ("bootcfg.bin"): the package version is the low
// three bytes of its word at 124, least significant byte first.
constexpr uint32_t kZr4MbiVersionAt = 124;
constexpr uint32_t kImageMagic = 0x669955AA;
constexpr uint32_t kBundleMagic = 0xBDBDBDBD;
constexpr uint32_t kZr4Tim = 1, kZr4Mim = 3;

void Le16(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  if (b->size() < at + 2) b->resize(at + 2);
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Le32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  Le16(b, at, v & 0xFFFF);
  Le16(b, at + 2, v >> 16);
}
void AppendLe32(std::vector<uint8_t>* b, uint32_t v) { Le32(b, b->size(), v); }

// Image data of n bytes that tells its image and place apart.
std::vector<uint8_t> Filler(size_t n, uint8_t seed) {
  std::vector<uint8_t> d(n);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(seed + i * 7);
  return d;
}

std::vector<uint8_t> MorvikImages(uint8_t major, uint8_t minor, uint8_t sub) {
  std::vector<uint8_t> mfw = Filler(256, 0x4D);
  Le32(&mfw, 0x1C, static_cast<uint32_t>(major) << 24 | static_cast<uint32_t>(minor) << 16 | sub << 8);
  const std::vector<uint8_t> swim = Filler(128, 0x53);
  std::vector<uint8_t> out;
  using Tagged = std::pair<uint32_t, const std::vector<uint8_t>*>;
  for (const Tagged& image : {Tagged(kTagMfw1, &mfw), Tagged(kTagSwim1, &swim)}) {
    for (uint32_t w : {kImageMagic, 1u, image.first, 0u, static_cast<uint32_t>(image.second->size())})
      AppendLe32(&out, w);
    out.insert(out.end(), image.second->begin(), image.second->end());
  }
  return out;
}

std::vector<uint8_t> Zr4Bundle(uint8_t major, uint8_t minor, uint8_t sub) {
  // Room for "MIM 255.255.255.0" and its terminator, in whole words.
  char text[20] = {};
  snprintf(text, sizeof text, "MIM %u.%u.%u.0", major, minor, sub);
  std::vector<uint8_t> mim(text, text + sizeof text);
  for (size_t i = 0; i + 4 <= mim.size(); i += 4) std::swap(mim[i], mim[i + 3]), std::swap(mim[i + 1], mim[i + 2]);
  const std::vector<uint8_t> tim = Filler(16, 0x54);
  std::vector<uint8_t> out;
  for (uint32_t w : {kBundleMagic, 1u, 2u, 3u}) AppendLe32(&out, w);
  using Typed = std::pair<uint32_t, const std::vector<uint8_t>*>;
  for (const Typed& image : {Typed(kZr4Tim, &tim), Typed(kZr4Mim, &mim)}) {
    for (uint32_t w : {kImageMagic, 3u, image.first, 0x400000u, 0u, 0u, static_cast<uint32_t>(image.second->size()), 0u})
      AppendLe32(&out, w);
    out.insert(out.end(), image.second->begin(), image.second->end());
  }
  return out;
}

struct Ids {
  uint16_t vendor, device, subvendor, subdevice;
};

std::vector<uint8_t> Package(const Ids& ids, uint8_t major, uint8_t minor, uint8_t sub, const struct tm& date,
                             const std::vector<uint8_t>& image) {
  const size_t table = 32 + 32 + 8 + 16;
  std::vector<uint8_t> b(table, 0);
  memcpy(b.data(), "VILT", 4);
  Le16(&b, 4, 1);
  Le16(&b, 6, table);
  Le16(&b, 10, 1);
  b[12] = 1;
  b[13] = major;
  b[14] = minor;
  b[15] = sub;
  b[18] = static_cast<uint8_t>(date.tm_mon + 1);
  b[19] = static_cast<uint8_t>(date.tm_mday);
  Le16(&b, 20, static_cast<uint32_t>(date.tm_year + 1900));
  Le32(&b, 32, kRegionMfw);
  Le16(&b, 36, table & 0xFFFF);
  Le16(&b, 38, table >> 16);
  Le16(&b, 40, image.size() & 0xFFFF);
  Le16(&b, 42, static_cast<uint32_t>(image.size() >> 16));
  Le16(&b, 64, 1);
  Le16(&b, 72, ids.vendor);
  Le16(&b, 74, ids.device);
  Le16(&b, 76, ids.subvendor);
  Le16(&b, 78, ids.subdevice);
  Le32(&b, 80, 1);  // the one entry
  b.insert(b.end(), image.begin(), image.end());
  if (b.size() & 1) b.push_back(0);
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < b.size(); i += 2) sum += b[i] | b[i + 1] << 8;
  Le16(&b, 8, (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
  return b;
}

// "bb:dd", "bb:dd.f" or "dddd:bb:dd.f" into its numbers; fn -1 when none is
// given (the adapter).
bool ParseBdf(const std::string& text, int* domain, int* bus, int* dev, int* fn) {
  unsigned d = 0, b = 0, s = 0, f = 0;
  char tail = 0;
  *domain = -1;
  *fn = -1;
  if (sscanf(text.c_str(), "%4x:%2x:%2x.%1x%c", &d, &b, &s, &f, &tail) == 4 && text.size() == 12) {
    *domain = static_cast<int>(d);
    *fn = static_cast<int>(f);
  } else if (sscanf(text.c_str(), "%2x:%2x.%1x%c", &b, &s, &f, &tail) == 3 && text.size() == 7) {
    *fn = static_cast<int>(f);
  } else if (!(sscanf(text.c_str(), "%2x:%2x%c", &b, &s, &tail) == 2 && text.size() == 5)) {
    return false;
  }
  *bus = static_cast<int>(b);
  *dev = static_cast<int>(s);
  return true;
}

// The simulated network function of the adapter at the address: the one of
// that function number, or the adapter's lowest.
std::unique_ptr<vtdm::sim::SimPort> FindFunction(const std::string& root, int domain, int bus, int dev, int fn) {
  std::unique_ptr<vtdm::sim::SimPort> found;
  int foundFn = 8;
  DIR* dir = opendir((root + "/sys/class/net").c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(root, e->d_name);
    if (!p) continue;
    unsigned d = 0, b = 0, s = 0, f = 0;
    if (sscanf(p->desc().busInfo.c_str(), "%x:%x:%x.%x", &d, &b, &s, &f) != 4) continue;
    if ((domain >= 0 && static_cast<int>(d) != domain) || static_cast<int>(b) != bus || static_cast<int>(s) != dev ||
        (fn >= 0 && static_cast<int>(f) != fn) || static_cast<int>(f) >= foundFn)
      continue;
    foundFn = static_cast<int>(f);
    found = std::move(p);
  }
  closedir(dir);
  return found;
}

uint32_t Be32(const uint8_t* w) {
  return static_cast<uint32_t>(w[0]) << 24 | static_cast<uint32_t>(w[1]) << 16 | w[2] << 8 | w[3];
}
uint32_t LeWord(const uint8_t* w) {
  return static_cast<uint32_t>(w[3]) << 24 | static_cast<uint32_t>(w[2]) << 16 | w[1] << 8 | w[0];
}

// The word at an NVRAM address, most significant byte first; 0 when it
// cannot be read.
uint32_t NvramWord(const vtdm::sim::SimPort& p, uint32_t at) {
  uint8_t w[4] = {};
  return p.ReadImage("nvram.bin", at, w, sizeof w) ? Be32(w) : 0;
}

// The package version the adapter records (major << 16 | minor << 8 | sub),
// 0 when none.
uint32_t RecordedVersion(const vtdm::sim::SimPort& p) {
  if (p.desc().family == vtdm::SimFamily::kMorvik) {
    const uint32_t ext = NvramWord(p, 20 + 12 * 15 + 8);
    const uint32_t count = ext == 0 ? 0 : NvramWord(p, ext);
    for (uint32_t i = 0; i < count && i < 64; ++i) {
      const uint32_t at = ext + 8 + 12 * i;
      if ((NvramWord(p, at + 4) & kMorvikTypeMask) == kMorvikSharedCfg)
        return NvramWord(p, NvramWord(p, at + 8) + kMorvikMbiVersionAt) >> 8;
    }
    return 0;
  }
  uint8_t w[4] = {};
  if (!p.ReadImage("bootcfg.bin", vtdm::kSimZr4NvmCfgStart + kZr4MbiVersionAt, w, sizeof w)) return 0;
  return LeWord(w) & 0xFFFFFF;
}

}  // namespace

bool MakeAdapterPackage(const std::string& root, const std::string& bdf, time_t now, AdapterPackage* out,
                        std::string* err) {
  int domain, bus, dev, fn;
  if (!ParseBdf(bdf, &domain, &bus, &dev, &fn)) {
    *err = "\"" + bdf + "\" is no PCI address (bb:dd as PelorCli lists adapters, bb:dd.f or dddd:bb:dd.f)";
    return false;
  }
  std::unique_ptr<vtdm::sim::SimPort> p = FindFunction(root, domain, bus, dev, fn);
  if (!p) {
    *err = "no simulated network function at " + bdf + " on " + root;
    return false;
  }
  const vtdm::SimAdapterDesc& d = p->desc();
  const bool morvik = d.family == vtdm::SimFamily::kMorvik;
  if (!morvik && d.family != vtdm::SimFamily::kZr4) {
    *err = "the adapter at " + bdf + " (" + p->ifname() + ", a " + vtdm::SimFamilyName(d.family) +
           " adapter) takes no multi-image package: only Morvik and Zr4 adapters do";
    return false;
  }
  uint32_t v = RecordedVersion(*p);
  v = v == 0 ? 0x010000 : v + 1;
  if (v > 0xFFFFFF) {
    *err = "the adapter records the highest package version already";
    return false;
  }
  out->ifname = p->ifname();
  out->family = vtdm::SimFamilyName(d.family);
  out->major = static_cast<uint8_t>(v >> 16);
  out->minor = static_cast<uint8_t>(v >> 8);
  out->sub = static_cast<uint8_t>(v);
  struct tm date = {};
  gmtime_r(&now, &date);
  const Ids ids = {d.vendorId, d.deviceId, d.subsysVendorId, d.subsysId};
  out->bytes = Package(ids, out->major, out->minor, out->sub, date,
                       morvik ? MorvikImages(out->major, out->minor, out->sub)
                              : Zr4Bundle(out->major, out->minor, out->sub));
  return true;
}

bool WritePackageFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* err) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    *err = "cannot write beside " + path + ": " + strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == bytes.size() && fchmod(fd, 0644) == 0;
  const int saved = errno;
  if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
    *err = "cannot write " + path + ": " + strerror(written ? errno : saved);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace simhost
}  // namespace vtdm
