// The ZIP reader. The whole central directory is read with one read and kept
// as a compact list; one entry handle and one 32 KiB buffer are kept per
// archive for the next entry, so unpacking entry by entry allocates almost
// nothing after the first one. Every length read from the archive is checked
// against what was read before it is used.
#include "ZipReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kWorkSize = 32768;
constexpr size_t kEndRecord = 22;
constexpr size_t kDirRecord = 46;
constexpr size_t kLocalHeader = 30;
constexpr size_t kMaxDirSize = 32768;
constexpr uint8_t kUnixHost = 3;  // "version made by" high byte of a Unix archiver

// Little-endian whatever the host's byte order: bytes 34 12 (hex) give 0x1234. The unsigned result
// lets Le32 shift the upper half by 16 without touching a sign bit.
uint32_t Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

struct Entry {
  uint32_t usize, csize, crc32, offset;
  uint8_t compr;
  uint32_t unixMode;
  std::string name;
};

}  // namespace

// Owns the descriptor, the parsed directory and at most one idle handle and one idle buffer. Open
// handles read through its descriptor, so it has to outlive them; refcount counts them for
// expungeZip.
struct ZipFile {
  int fd = -1;
  int refcount = 0;
  ZipFp* cachedFp = nullptr;
  unsigned char* cachedBuf = nullptr;
  std::vector<Entry> zfi;
  size_t zdp = 0;
  uint32_t dirOffset = 0;
  // The latest failure; a later success does not clear it.
  int errcode = ZRE_NO_ERROR;
  ~ZipFile();
};

struct ZipFp {
  ZipFile* zip = nullptr;
  int method = 0;
  // restlen is the uncompressed bytes still owed to the caller, crestlen the compressed bytes not
  // yet read from the file. crestlen is used for deflated entries only.
  uint32_t restlen = 0;
  uint32_t crestlen = 0;
  unsigned char* buf = nullptr;
  off_t offset = 0;  // the next compressed byte's position in the file
  z_stream d;
};

ZipFile::~ZipFile() {
  if (fd >= 0) close(fd);
  delete cachedFp;
  free(cachedBuf);
}

namespace {

// pread of exactly n bytes; false on an error or a short read.
bool ReadAt(int fd, off_t at, void* out, size_t n) {
  // pread takes an explicit position and leaves the descriptor's own alone, which is what lets
  // several handles share one descriptor.
  size_t got = 0;
  while (got < n) {
    const ssize_t r = pread(fd, static_cast<char*>(out) + got, n - got, at + static_cast<off_t>(got));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

// Deletes the half-built archive, which also closes its file, so each failing exit of openZip
// needs just this one call. Both zip and err may be null.
int Fail(ZipFile* zip, int* err, int code) {
  delete zip;
  if (err != nullptr) *err = code;
  return code;
}

bool Matches(const std::string& stored, const char* wanted, int flags) {
  const char* s = stored.c_str();
  // Only the stored name loses its folders: with ZIP_IGNOREPATH, "readme.txt" matches a stored
  // "docs/readme.txt", but a wanted "docs/readme.txt" no longer does.
  if (flags & ZIP_IGNOREPATH) {
    const char* slash = strrchr(s, '/');
    if (slash != nullptr) s = slash + 1;
  }
  return (flags & ZIP_CASEINSENSITIVE) ? strcasecmp(s, wanted) == 0 : strcmp(s, wanted) == 0;
}

// Gives the handle and its buffer back to the archive, or frees them when the idle places are
// taken, as happens when a second open handle is closed. The buffer is moved out first, because
// the reset below clears the pointer. The caller must not use fp afterwards.
void ZipReaderRelease(ZipFp* fp) {
  ZipFile* zip = fp->zip;
  if (zip->cachedBuf == nullptr) zip->cachedBuf = fp->buf;
  else free(fp->buf);
  --zip->refcount;
  if (zip->cachedFp == nullptr) {
    *fp = ZipFp();
    zip->cachedFp = fp;
  } else {
    delete fp;
  }
}

// Parses the central directory in dir (size bytes, count entries).
void ParseDirectory(ZipFile* zip, const unsigned char* dir, size_t size, uint32_t count) {
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // count comes from the file, so the bytes really present decide: the first record that does
    // not fit ends the parse, and the entries before it are kept.
    if (at + kDirRecord > size) break;
    const unsigned char* r = dir + at;
    const size_t n = Le16(r + 28), e = Le16(r + 30), c = Le16(r + 32);
    if (at + kDirRecord + n + e + c > size) break;
    Entry entry;
    const uint32_t method = Le16(r + 10);
    // Clamped rather than cut to eight bits: method 264 would otherwise become 8 and pass for
    // deflate, while 255 is refused by zip_open.
    entry.compr = static_cast<uint8_t>(method > 255 ? 255 : method);
    entry.crc32 = Le32(r + 16);
    entry.csize = Le32(r + 20);
    entry.usize = Le32(r + 24);
    entry.offset = Le32(r + 42);
    entry.unixMode = r[5] == kUnixHost ? Le32(r + 38) >> 16 : 0;
    const char* name = reinterpret_cast<const char*>(r + kDirRecord);
    // A zero byte inside the name ends it here, so the stored string and the C string handed to
    // callers are the same.
    entry.name.assign(name, strnlen(name, n));
    zip->zfi.push_back(std::move(entry));
    at += kDirRecord + n + e + c;
  }
}

}  // namespace

ZipFile* openZip(const char* fileName, int* err) {
  if (err != nullptr) *err = ZRE_NO_ERROR;
  auto* zip = new (std::nothrow) ZipFile;
  if (zip == nullptr) return Fail(nullptr, err, ZRE_OUTOFMEM), nullptr;
  zip->fd = open(fileName, O_RDONLY | O_CLOEXEC);
  if (zip->fd < 0) return Fail(zip, err, ZRE_ZF_OPEN), nullptr;
  struct stat st;
  if (fstat(zip->fd, &st) != 0) return Fail(zip, err, ZRE_ZF_STAT), nullptr;
  const size_t fileSize = static_cast<size_t>(st.st_size);
  if (fileSize < kEndRecord) return Fail(zip, err, ZRE_ZF_TOO_SHORT), nullptr;
  // The end record: the last signature within the last 32 KiB whose record
  // fits in the file.
  const size_t tail = fileSize < kWorkSize ? fileSize : kWorkSize;
  std::vector<unsigned char> work(tail);
  if (!ReadAt(zip->fd, static_cast<off_t>(fileSize - tail), work.data(), tail))
    return Fail(zip, err, ZRE_ZF_READ), nullptr;
  const unsigned char* end = nullptr;
  // Scans backwards so that the last signature wins. The first position tried is tail - 22,
  // leaving room for a full record; with a 22-byte file the loop tests position 0 only.
  for (size_t p = tail - kEndRecord + 1; p-- > 0;) {
    const unsigned char* s = work.data() + p;
    if (s[0] == 'P' && s[1] == 'K' && s[2] == 5 && s[3] == 6) {
      end = s;
      break;
    }
  }
  if (end == nullptr) return Fail(zip, err, ZRE_EDH_MISSING), nullptr;
  const uint32_t count = Le16(end + 8), dirSize = Le32(end + 12), dirOffset = Le32(end + 16);
  // Checked before the allocation, so a size field in the file cannot ask for more than 32 KiB.
  if (dirSize > kMaxDirSize) return Fail(zip, err, ZRE_DIRSIZE), nullptr;
  std::vector<unsigned char> dir(dirSize);
  if (dirSize > 0 && !ReadAt(zip->fd, dirOffset, dir.data(), dirSize)) return Fail(zip, err, ZRE_ZF_READ), nullptr;
  ParseDirectory(zip, dir.data(), dirSize, count);
  zip->dirOffset = dirOffset;
  return zip;
}

int readZipDirent(ZipFile* zip, ZipDirent* entry) {
  if (zip == nullptr || entry == nullptr || zip->zdp >= zip->zfi.size()) return -1;
  const Entry& e = zip->zfi[zip->zdp++];
  entry->compr = e.compr;
  entry->size = e.usize;
  // The pointer stays good until the archive is released, since the list does not change after
  // openZip.
  entry->name = e.name.c_str();
  entry->unixMode = e.unixMode;
  entry->csize = e.csize;
  return 0;
}

void resetZipDir(ZipFile* zip) {
  if (zip != nullptr) zip->zdp = 0;
}

ZipFp* zip_open(ZipFile* zip, const char* name, int flags) {
  if (zip == nullptr || name == nullptr) return nullptr;
  const Entry* found = nullptr;
  // With duplicate or equally matching names, the first in directory order is opened.
  for (const Entry& e : zip->zfi)
    if (Matches(e.name, name, flags)) {
      found = &e;
      break;
    }
  if (found == nullptr) return zip->errcode = ZRE_ENOENT, nullptr;
  if (found->compr != 0 && found->compr != 8) return zip->errcode = ZRE_UNSUPP_COMPR, nullptr;
  ZipFp* fp = zip->cachedFp;
  // Taken out of the cache while in use, so a second zip_open gets a handle and buffer of its own.
  zip->cachedFp = nullptr;
  if (fp == nullptr) fp = new (std::nothrow) ZipFp();
  if (fp == nullptr) return zip->errcode = ZRE_OUTOFMEM, nullptr;
  fp->zip = zip;
  ++zip->refcount;
  fp->buf = zip->cachedBuf;
  zip->cachedBuf = nullptr;
  if (fp->buf == nullptr) fp->buf = static_cast<unsigned char*>(malloc(kWorkSize));
  if (fp->buf == nullptr) {
    ZipReaderRelease(fp);
    return zip->errcode = ZRE_OUTOFMEM, nullptr;
  }
  unsigned char local[kLocalHeader];
  if (!ReadAt(zip->fd, found->offset, local, sizeof local)) {
    ZipReaderRelease(fp);
    return zip->errcode = ZRE_ZF_READ, nullptr;
  }
  if (!(local[0] == 'P' && local[1] == 'K' && local[2] == 3 && local[3] == 4)) {
    ZipReaderRelease(fp);
    return zip->errcode = ZRE_CORRUPTED, nullptr;
  }
  // The data start uses the local header's own name and extra lengths, which may differ from the
  // directory's. A header at 100 with a 5-byte name and no extra field puts the data at 135.
  fp->offset = static_cast<off_t>(found->offset) + kLocalHeader + Le16(local + 26) + Le16(local + 28);
  fp->method = found->compr;
  fp->restlen = found->usize;
  memset(&fp->d, 0, sizeof fp->d);
  if (fp->method == 8) {
    fp->crestlen = found->csize;
    // Negative window bits select raw deflate, since ZIP data carries no zlib header or checksum.
    const int z = inflateInit2(&fp->d, -MAX_WBITS);
    if (z != Z_OK) {
      fp->method = 0;  // no stream to end
      ZipReaderRelease(fp);
      return zip->errcode = 130 - z, nullptr;
    }
  }
  return fp;
}

long zip_read(ZipFp* fp, void* buf, size_t len) {
  if (fp == nullptr) return -1;
  ZipFile* zip = fp->zip;
  // Capping at restlen also makes a read after the end return 0.
  if (len > fp->restlen) len = fp->restlen;
  if (len == 0) return 0;
  if (fp->method == 0) {
    const ssize_t r = pread(zip->fd, buf, len, fp->offset);
    if (r < 0) return zip->errcode = ZRE_ZF_READ, -1;
    fp->offset += r;
    fp->restlen -= static_cast<uint32_t>(r);
    return r;
  }
  fp->d.next_out = static_cast<Bytef*>(buf);
  fp->d.avail_out = static_cast<uInt>(len > UINT32_MAX ? UINT32_MAX : len);
  size_t produced = 0;
  while (fp->restlen > 0 && fp->d.avail_out > 0) {
    // Refilled only once the inflater has used up its input. Leftover input stays in fp->buf
    // between calls, so the buffer must belong to this handle until it is closed.
    if (fp->d.avail_in == 0 && fp->crestlen > 0) {
      const size_t want = fp->crestlen < kWorkSize ? fp->crestlen : kWorkSize;
      const ssize_t r = pread(zip->fd, fp->buf, want, fp->offset);
      if (r <= 0) return zip->errcode = ZRE_ZF_READ, -1;
      fp->offset += r;
      fp->crestlen -= static_cast<uint32_t>(r);
      fp->d.next_in = fp->buf;
      fp->d.avail_in = static_cast<uInt>(r);
    }
    const uInt before = fp->d.avail_out;
    const int z = inflate(&fp->d, Z_NO_FLUSH);
    const uInt made = before - fp->d.avail_out;
    produced += made;
    if (z == Z_STREAM_END) {
      // The stream's own end overrides the declared size: if 100 bytes were declared and 80 came
      // out, this call returns those 80 and the next returns 0.
      fp->restlen = 0;
    } else if (z == Z_OK) {
      fp->restlen -= made < fp->restlen ? made : fp->restlen;
    } else {
      return zip->errcode = 130 - z, -1;
    }
  }
  return static_cast<long>(produced);
}

void zip_close(ZipFp* fp) {
  if (fp == nullptr) return;
  // The inflater's state has to be freed before the release, which may wipe or delete the handle.
  if (fp->method == 8) inflateEnd(&fp->d);
  ZipReaderRelease(fp);
}

int expungeZip(ZipFile* zip) {
  if (zip == nullptr) return 0;
  if (zip->refcount > 0) return zip->refcount;
  delete zip;
  return 0;
}

int zipfile_errcode(const ZipFile* zip) { return zip == nullptr ? ZRE_NO_ERROR : zip->errcode; }

int checkZipEntries(ZipFile* zip) {
  if (zip == nullptr) return ZRE_UNDEF;
  struct Extent {
    uint64_t start, end;
  };
  std::vector<Extent> extents;
  extents.reserve(zip->zfi.size());
  for (const Entry& e : zip->zfi) {
    unsigned char local[kLocalHeader];
    if (!ReadAt(zip->fd, e.offset, local, sizeof local)) return zip->errcode = ZRE_ZF_READ;
    if (!(local[0] == 'P' && local[1] == 'K' && local[2] == 3 && local[3] == 4)) return zip->errcode = ZRE_CORRUPTED;
    // Summed in 64 bits, because an offset near 4 GiB plus the lengths would wrap in 32.
    extents.push_back({e.offset, uint64_t(e.offset) + kLocalHeader + Le16(local + 26) + Le16(local + 28) + e.csize});
  }
  std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.start < b.start; });
  for (size_t i = 0; i < extents.size(); ++i) {
    // Once sorted by start, comparing neighbours is enough. An entry at 0 with a 5-byte name and
    // 10 data bytes ends at 45, so a next start of 45 passes and 40 fails. Two entries with the
    // same start fail too, as each extent is at least 30 bytes long.
    const uint64_t limit = i + 1 < extents.size() ? extents[i + 1].start : zip->dirOffset;
    if (extents[i].end > limit) return zip->errcode = ZRE_CORRUPTED;
  }
  return ZRE_NO_ERROR;
}
