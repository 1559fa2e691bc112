// A ZIP writer for tests: local headers, data (stored, or raw-deflated with
// zlib), the central directory and its end record, laid out as the ZIP
// format describes them, so the reader under test is checked against an
// archive built independently of it.
#ifndef VTLX_TESTS_COMMON_ZIP_BUILD_H
#define VTLX_TESTS_COMMON_ZIP_BUILD_H

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace vtlx_test {

struct ZipItem {
  std::string name;
  std::string data;
  uint16_t method = 0;          // 0 stored, 8 deflated, another: the data stored as given
  uint32_t unixMode = 0100644;  // 0: no Unix attributes recorded
};

inline void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string RawDeflate(const std::string& in) {
  z_stream z = {};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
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

// The archive's bytes; comment follows the end record.
inline std::string BuildZip(const std::vector<ZipItem>& items, const std::string& comment = "") {
  std::string body, dir;
  for (const ZipItem& it : items) {
    const std::string packed = it.method == 8 ? RawDeflate(it.data) : it.data;
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(it.data.data()), static_cast<uInt>(it.data.size()));
    const uint32_t offset = static_cast<uint32_t>(body.size());
    body += "PK\x03\x04";
    PutLe(body, 20, 2);  // version needed
    PutLe(body, 0, 2);   // flags
    PutLe(body, it.method, 2);
    PutLe(body, 0, 4);  // time and date
    PutLe(body, crc, 4);
    PutLe(body, static_cast<uint32_t>(packed.size()), 4);
    PutLe(body, static_cast<uint32_t>(it.data.size()), 4);
    PutLe(body, static_cast<uint32_t>(it.name.size()), 2);
    PutLe(body, 0, 2);
    body += it.name + packed;
    dir += "PK\x01\x02";
    PutLe(dir, it.unixMode != 0 ? (3u << 8) | 20 : 20, 2);  // made by
    PutLe(dir, 20, 2);
    PutLe(dir, 0, 2);
    PutLe(dir, it.method, 2);
    PutLe(dir, 0, 4);
    PutLe(dir, crc, 4);
    PutLe(dir, static_cast<uint32_t>(packed.size()), 4);
    PutLe(dir, static_cast<uint32_t>(it.data.size()), 4);
    PutLe(dir, static_cast<uint32_t>(it.name.size()), 2);
    PutLe(dir, 0, 2);  // extra
    PutLe(dir, 0, 2);  // comment
    PutLe(dir, 0, 2);  // disk
    PutLe(dir, 0, 2);  // internal attributes
    PutLe(dir, it.unixMode << 16, 4);
    PutLe(dir, offset, 4);
    dir += it.name;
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
