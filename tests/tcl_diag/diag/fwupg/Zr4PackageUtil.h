// Zr4 images and packages laid out by hand for the upgrade tests on the demo
// host's Zr4 adapter: the 32-byte header the firmware takes before an image,
// a management firmware bundle, and a package whose card row names the
// adapter's own ids.
#ifndef VTDM_TESTS_FWUPG_ZR4_PACKAGE_UTIL_H
#define VTDM_TESTS_FWUPG_ZR4_PACKAGE_UTIL_H

#include "FwUpgTestUtil.h"
#include "PackageBuilder.h"

#include <string>
#include <vector>

namespace vtdm_test {

inline void AppendLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}

// The 32-byte header the Zr4 command puts before an image that has none:
// magic, format 3, the image type, flags, then the byte count.
inline std::string Zr4Header(uint32_t type, uint32_t byteCnt) {
  std::string h;
  for (uint32_t w : {0x669955AAu, 3u, type, 0x400000u, 0u, 0u, byteCnt, 0u}) AppendLe(&h, w);
  return h;
}

// A management firmware bundle of two images (primary TIM and MIM, 16 bytes
// each: `tim`, `mim`), and the bundle as the firmware receives it while the
// running bundle is 0: its primary images go as secondaries.
struct Zr4Bundle {
  std::string bytes, sent;
  explicit Zr4Bundle(const std::string& tim = std::string(16, 't'), const std::string& mim = std::string(16, 'm')) {
    for (uint32_t w : {0xBDBDBDBDu, 1u, 2u, 3u}) AppendLe(&bytes, w);
    const size_t timAt = bytes.size();
    bytes += Zr4Header(1, 16) + tim;
    const size_t mimAt = bytes.size();
    bytes += Zr4Header(3, 16) + mim;
    sent = bytes;
    sent[timAt + 8] = 2;
    sent[mimAt + 8] = 4;
  }
};

// The package for the demo Zr4 adapter (its card row takes the adapter's
// own ids and lists every image), version 99.2.3.
inline Bytes Zr4Package(LibraryOnHost& host, const std::vector<PkgImage>& images) {
  MbiSpec s;
  s.major = 99;
  s.minor = 2;
  s.sub = 3;
  s.images = images;
  Select(host, kZr4.ifname);
  s.cards = {{static_cast<uint16_t>(g_AdapterInfoEx.vendor_id), static_cast<uint16_t>(g_AdapterInfoEx.device_id),
              static_cast<uint16_t>(g_AdapterInfoEx.subsystem_vendor_id),
              static_cast<uint16_t>(g_AdapterInfoEx.subsystem_id), (1u << images.size()) - 1}};
  return BuildMbi(s);
}

}  // namespace vtdm_test

#endif
