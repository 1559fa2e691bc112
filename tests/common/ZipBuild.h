// A ZIP writer for tests: local headers, data (stored, or raw-deflated with
// zlib), the central directory and its end record, laid out as the ZIP
// format describes them, so the reader under test is checked against an
// archive built independently of it. As the common Unix archiver does, each
// entry carries an extended time stamp and a Unix owner field, longer in its
// local header (28 bytes) than in its central record (13 bytes), so a reader
// that took the data's place from the central record would read the wrong
// bytes. Other tools write other extra fields, chosen per item (ZipExtras):
// none at all, NTFS times of equal length in both places, or zeros that pad
// the local header so that a stored entry's data starts on a 4-byte
// boundary, with nothing in the central record. An item can also be a central record alone, pointing at another
// item's data or anywhere in the archive, as hostile archives are built.
#ifndef VTLX_TESTS_COMMON_ZIP_BUILD_H
#define VTLX_TESTS_COMMON_ZIP_BUILD_H

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace vtlx_test {

// The extra fields an entry carries, after the tool that would write them.
enum class ZipExtras {
  kUnix,     // extended time stamp and Unix owner: 28 bytes local, 13 central
  kNone,     // no extra field in either place
  kNtfs,     // NTFS times (tag 0x000A): 36 bytes in both places
  kAligned,  // local zero padding (tag 0xD935) to a 4-byte boundary of the data, none central
};

struct ZipItem {
  std::string name;
  std::string data;
  uint16_t method = 0;          // 0 stored, 8 deflated, another: the data stored as given
  uint32_t unixMode = 0100644;  // 0: no Unix attributes recorded
  // A central record alone (no local header, no data of its own): with
  // sameAs, that earlier item's sizes, CRC, method and place under this
  // item's name; with at, this item's own sizes at that offset.
  int sameAs = -1;
  int64_t at = -1;
  int level = 9;  // of deflation: 1 for many megabytes of data that do not shrink much
  ZipExtras extras = ZipExtras::kUnix;
};

// The extra fields of a local header and of a central record.
constexpr size_t kZipLocalExtra = 28;
constexpr size_t kZipCentralExtra = 13;

inline void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string RawDeflate(const std::string& in, int level = 9) {
  z_stream z = {};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, in.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Extended time stamp ("UT": modification and access time in the local
// header, modification time alone in the central record) and Unix owner
// ("ux": owner and group in the local header, empty in the central record).
inline std::string ZipExtra(bool local) {
  std::string e;
  PutLe(e, 0x5455, 2);
  PutLe(e, local ? 9 : 5, 2);
  e += '\x03';  // both times flagged; the central record carries the first
  PutLe(e, 0x5F5E1000, 4);
  if (local) PutLe(e, 0x5F5E1001, 4);
  PutLe(e, 0x7875, 2);
  PutLe(e, local ? 11 : 0, 2);
  if (local) {
    e += '\x01';
    e += '\x04';
    PutLe(e, 1000, 4);
    e += '\x04';
    PutLe(e, 1000, 4);
  }
  return e;
}

// NTFS times: reserved word, then attribute 1 of 24 bytes (modification,
// access and creation times).
inline std::string NtfsExtra() {
  std::string e;
  PutLe(e, 0x000A, 2);
  PutLe(e, 32, 2);
  PutLe(e, 0, 4);
  PutLe(e, 1, 2);
  PutLe(e, 24, 2);
  for (uint32_t t : {0x01D2A3B4u, 0x01D2A3B5u, 0x01D2A3B6u}) {
    PutLe(e, 0x89ABCDEF, 4);
    PutLe(e, t, 4);
  }
  return e;
}

// The extra field of an item's local header whose 30-byte header and name
// start at `at` in the archive.
inline std::string LocalExtra(const ZipItem& it, size_t at) {
  switch (it.extras) {
    case ZipExtras::kUnix: return ZipExtra(true);
    case ZipExtras::kNone: return "";
    case ZipExtras::kNtfs: return NtfsExtra();
    case ZipExtras::kAligned: {
      // Tag, length, a 2-byte alignment word, then zeros: at least 6 bytes.
      const size_t data = at + 30 + it.name.size() + 6;
      std::string e;
      PutLe(e, 0xD935, 2);
      PutLe(e, static_cast<uint32_t>(2 + (4 - data % 4) % 4), 2);
      PutLe(e, 4, 2);
      return e + std::string((4 - data % 4) % 4, '\0');
    }
  }
  return "";
}
inline std::string CentralExtra(const ZipItem& it) {
  switch (it.extras) {
    case ZipExtras::kUnix: return ZipExtra(false);
    case ZipExtras::kNtfs: return NtfsExtra();
    default: return "";
  }
}

// The archive's bytes; comment follows the end record.
inline std::string BuildZip(const std::vector<ZipItem>& items, const std::string& comment = "") {
  struct Placed {
    uint32_t crc, csize, usize, offset;
    uint16_t method;
  };
  std::vector<Placed> placed;
  std::string body, dir;
  for (const ZipItem& it : items) {
    Placed p;
    if (it.sameAs >= 0) {
      p = placed[static_cast<size_t>(it.sameAs)];
    } else {
      const std::string packed = it.method == 8 ? RawDeflate(it.data, it.level) : it.data;
      p.crc = crc32(0, reinterpret_cast<const Bytef*>(it.data.data()), static_cast<uInt>(it.data.size()));
      p.csize = static_cast<uint32_t>(packed.size());
      p.usize = static_cast<uint32_t>(it.data.size());
      p.method = it.method;
      p.offset = it.at >= 0 ? static_cast<uint32_t>(it.at) : static_cast<uint32_t>(body.size());
      if (it.at < 0) {
        const std::string extra = LocalExtra(it, body.size());
        body += "PK\x03\x04";
        PutLe(body, 20, 2);  // version needed
        PutLe(body, 0, 2);   // flags
        PutLe(body, it.method, 2);
        PutLe(body, 0, 4);  // time and date
        PutLe(body, p.crc, 4);
        PutLe(body, p.csize, 4);
        PutLe(body, p.usize, 4);
        PutLe(body, static_cast<uint32_t>(it.name.size()), 2);
        PutLe(body, static_cast<uint32_t>(extra.size()), 2);
        body += it.name + extra + packed;
      }
    }
    placed.push_back(p);
    const std::string extra = CentralExtra(it);
    dir += "PK\x01\x02";
    PutLe(dir, it.unixMode != 0 ? (3u << 8) | 20 : 20, 2);  // made by
    PutLe(dir, 20, 2);
    PutLe(dir, 0, 2);
    PutLe(dir, p.method, 2);
    PutLe(dir, 0, 4);
    PutLe(dir, p.crc, 4);
    PutLe(dir, p.csize, 4);
    PutLe(dir, p.usize, 4);
    PutLe(dir, static_cast<uint32_t>(it.name.size()), 2);
    PutLe(dir, static_cast<uint32_t>(extra.size()), 2);
    PutLe(dir, 0, 2);  // comment
    PutLe(dir, 0, 2);  // disk
    PutLe(dir, 0, 2);  // internal attributes
    PutLe(dir, it.unixMode << 16, 4);
    PutLe(dir, p.offset, 4);
    dir += it.name + extra;
  }
  std::string out = body + dir;
  out += std::string("PK\x05\x06", 4);
  PutLe(out, 0, 4);  // disks
  PutLe(out, static_cast<uint32_t>(items.size()), 2);
  PutLe(out, static_cast<uint32_t>(items.size()), 2);
  PutLe(out, static_cast<uint32_t>(dir.size()), 4);
  PutLe(out, static_cast<uint32_t>(body.size()), 4);
  PutLe(out, static_cast<uint32_t>(comment.size()), 2);
  return out + comment;
}

}  // namespace vtlx_test

#endif
