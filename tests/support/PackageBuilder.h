// Test-side builders of firmware packages, written from the format
// descriptions alone (never from the reader): multi-image packages (a
// 32-byte table header "VILT", 32-byte image entries, a PCI-id matrix, the
// images behind, a checksum word that makes the 16-bit sum 0) and PLDM
// packages that wrap one.
#ifndef VTDM_TESTS_SUPPORT_PACKAGE_BUILDER_H
#define VTDM_TESTS_SUPPORT_PACKAGE_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm_test {

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(Bytes& b, size_t at, uint32_t v) {
  PutLe16(b, at, v & 0xFFFF);
  PutLe16(b, at + 2, v >> 16);
}

struct PkgImage {
  uint32_t region;
  Bytes data;
};

struct PkgCard {
  uint16_t vid, did, svid, sdid;
  uint32_t mask;
  uint16_t maskEx = 0;
};

struct MbiSpec {
  uint16_t tableVersion = 1;
  uint8_t major = 1, minor = 2, sub = 3;
  uint8_t month = 3, day = 14;
  uint16_t year = 2018;
  bool cardList = true;
  std::vector<PkgImage> images;
  std::vector<PkgCard> cards;
  // Faults a test puts in on purpose.
  int tableLengthDelta = 0;
  bool badChecksum = false;
  const char* signature = "VILT";
};

// The package bytes: header, entries, matrix, then the images in order,
// each at an even offset; the checksum word last.
inline Bytes BuildMbi(const MbiSpec& s) {
  const size_t n = s.images.size();
  const size_t matrix = 8 + 16 * s.cards.size();
  const size_t table = 32 + 32 * n + matrix;
  Bytes b(table, 0);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(s.signature[i]);
  PutLe16(b, 4, s.tableVersion);
  PutLe16(b, 6, static_cast<uint32_t>(static_cast<int>(table) + s.tableLengthDelta));
  PutLe16(b, 10, static_cast<uint32_t>(n));
  b[12] = s.cardList ? 1 : 0;
  b[13] = s.major;
  b[14] = s.minor;
  b[15] = s.sub;
  b[18] = s.month;
  b[19] = s.day;
  PutLe16(b, 20, s.year);
  size_t off = table;
  for (size_t i = 0; i < n; ++i) {
    const size_t e = 32 + 32 * i;
    PutLe32(b, e, s.images[i].region);
    PutLe16(b, e + 4, static_cast<uint32_t>(off & 0xFFFF));
    PutLe16(b, e + 6, static_cast<uint32_t>(off >> 16));
    PutLe16(b, e + 8, static_cast<uint32_t>(s.images[i].data.size() & 0xFFFF));
    PutLe16(b, e + 10, static_cast<uint32_t>(s.images[i].data.size() >> 16));
    off += s.images[i].data.size();
    off += off & 1;
  }
  const size_t m = 32 + 32 * n;
  PutLe16(b, m, static_cast<uint32_t>(s.cards.size()));
  for (size_t i = 0; i < s.cards.size(); ++i) {
    const size_t r = m + 8 + 16 * i;
    PutLe16(b, r, s.cards[i].vid);
    PutLe16(b, r + 2, s.cards[i].did);
    PutLe16(b, r + 4, s.cards[i].svid);
    PutLe16(b, r + 6, s.cards[i].sdid);
    PutLe32(b, r + 8, s.cards[i].mask);
    PutLe16(b, r + 14, s.cards[i].maskEx);
  }
  for (const PkgImage& img : s.images) {
    b.insert(b.end(), img.data.begin(), img.data.end());
    if (b.size() & 1) b.push_back(0);
  }
  // The checksum word at offset 8: the 16-bit sum of all words becomes 0.
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < b.size(); i += 2) sum += b[i] | b[i + 1] << 8;
  uint16_t fix = static_cast<uint16_t>(0x10000 - (sum & 0xFFFF));
  if (s.badChecksum) fix = static_cast<uint16_t>(fix + 1);
  PutLe16(b, 8, fix);
  return b;
}

// A PLDM package (header format revision 1) wrapping `component`: one
// 52-byte device record per entry of `ids` (vendor, device, subsystem
// vendor, subsystem id), the 44 header bytes after the records, then the
// component.
struct PldmSpec {
  std::vector<std::vector<uint16_t>> ids;
  std::string version = "1.2.3";
  uint8_t revision = 1;
  uint16_t year = 2018;
  uint8_t month = 3, day = 14;
  int headerSizeDelta = 0;
  int recordCountDelta = 0;
  uint16_t firstDescriptorType = 0x0000;
};

inline Bytes BuildPldm(const PldmSpec& s, const Bytes& component) {
  static const uint8_t kId[16] = {0xF0, 0x18, 0x87, 0x8C, 0xCB, 0x7D, 0x49, 0x43,
                                  0x98, 0x00, 0xA0, 0x2F, 0x05, 0x9A, 0xCA, 0x02};
  const size_t header = 53 + 52 * s.ids.size() + 44;
  Bytes b(header, 0);
  for (int i = 0; i < 16; ++i) b[i] = kId[i];
  b[16] = s.revision;
  PutLe16(b, 17, static_cast<uint32_t>(static_cast<int>(header) + s.headerSizeDelta));
  b[19 + 8] = s.day;
  b[19 + 9] = s.month;
  PutLe16(b, 19 + 10, s.year);
  b[35] = static_cast<uint8_t>(s.version.size());
  for (size_t i = 0; i < s.version.size() && i < 16; ++i) b[36 + i] = static_cast<uint8_t>(s.version[i]);
  b[52] = static_cast<uint8_t>(static_cast<int>(s.ids.size()) + s.recordCountDelta);
  static const uint16_t kTypes[4] = {0x0000, 0x0100, 0x0101, 0x0102};
  for (size_t r = 0; r < s.ids.size(); ++r) {
    const size_t rec = 53 + 52 * r;
    PutLe16(b, rec, 52);
    b[rec + 2] = 4;
    for (int d = 0; d < 4; ++d) {
      const size_t at = rec + 28 + 6 * d;
      PutLe16(b, at, d == 0 ? s.firstDescriptorType : kTypes[d]);
      PutLe16(b, at + 2, 2);
      PutLe16(b, at + 4, s.ids[r][static_cast<size_t>(d)]);
    }
  }
  b.insert(b.end(), component.begin(), component.end());
  return b;
}

// One image of a PCI expansion ROM chain, as the PCI firmware layout has it:
// 0xAA55, at 0x18 the offset of the PCI data structure (here 0x1C), which
// holds its revision (+0x0C), length in 512-byte units (+0x10), code
// revision (+0x12), code type (+0x14), last-image indicator (bit 7 of
// +0x15) and, in revision 3, the CLP entry point (+0x1A). An EFI image
// (code type 3) also has 0x0EF1 at 4, its machine type at 0x0A, the
// compression type at 0x0C and the offset of its PE image at 0x16; `pe`
// goes there (at 0x40).
struct RomImage {
  uint8_t codeType = 0, revision = 0;
  uint16_t codeRevision = 0, clp = 0, machine = 0;
  bool last = false;
  Bytes pe;
};
inline Bytes BuildRom(const std::vector<RomImage>& images) {
  Bytes chain;
  for (const RomImage& r : images) {
    Bytes b(512, 0);
    b[0] = 0x55;
    b[1] = 0xAA;
    b[0x18] = 0x1C;
    b[0x1C + 0x0C] = r.revision;
    PutLe16(b, 0x1C + 0x10, 1);
    PutLe16(b, 0x1C + 0x12, r.codeRevision);
    b[0x1C + 0x14] = r.codeType;
    b[0x1C + 0x15] = r.last ? 0x80 : 0;
    PutLe16(b, 0x1C + 0x1A, r.clp);
    if (r.codeType == 3) {
      PutLe32(b, 4, 0x0EF1);
      PutLe16(b, 0x0A, r.machine);
      PutLe16(b, 0x16, 0x40);
      for (size_t i = 0; i < r.pe.size() && 0x40 + i < b.size(); ++i) b[0x40 + i] = r.pe[i];
    }
    chain.insert(chain.end(), b.begin(), b.end());
  }
  return chain;
}
// A PE image's first bytes: "MZ", the header at 0x40 ("PE\0\0"), its
// optional header 24 bytes on with `magic` and the image version at +44 and
// +46.
inline Bytes BuildPe(uint16_t magic, uint16_t major, uint16_t minor) {
  Bytes pe(0x100, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  PutLe32(pe, 60, 0x40);
  PutLe32(pe, 0x40, 0x00004550);
  PutLe16(pe, 0x40 + 24, magic);
  PutLe16(pe, 0x40 + 24 + 44, major);
  PutLe16(pe, 0x40 + 24 + 46, minor);
  return pe;
}

}  // namespace vtdm_test

#endif
