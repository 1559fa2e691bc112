// A small read-only reader of ZIP archives: single-disk classic archives
// whose central directory fits in 32 KiB, entries stored (0) or deflated (8),
// read through one handle per open entry. CRCs are not verified and
// encryption is not read. Each entry handle reads at its own file position,
// so handles of one archive may be read alternately.
#ifndef VTLX_ZIP_READER_H
#define VTLX_ZIP_READER_H

#include <cstddef>
#include <cstdint>

// The error codes callers see. An inflater error reads 130 minus zlib's
// (negative) code: a data error 133, memory 134, buffer 135, version 136.
enum zrerror_t {
  ZRE_NO_ERROR = 0,
  ZRE_OUTOFMEM = 1,
  ZRE_ZF_OPEN = 2,
  ZRE_ZF_STAT = 3,
  ZRE_ZF_SEEK = 4,
  ZRE_ZF_READ = 5,
  ZRE_ZF_TOO_SHORT = 6,
  ZRE_EDH_MISSING = 7,
  ZRE_DIRSIZE = 8,
  ZRE_ENOENT = 9,
  ZRE_UNSUPP_COMPR = 10,
  ZRE_INFLATE = 11,
  ZRE_CORRUPTED = 12,
  ZRE_UNDEF = 13,
};

// zip_open flags: names compared without regard to letter case; the given
// name compared with the part of each stored name after its last "/".
constexpr int ZIP_CASEINSENSITIVE = 1;
constexpr int ZIP_IGNOREPATH = 2;

struct ZipFile;
struct ZipFp;

// One directory entry as callers see it. unixMode is the file type and
// permission bits the archiver recorded for a Unix file (0 when none), so a
// caller can tell a symbolic link (S_IFLNK) from a file; csize is the size of
// its data in the archive, so a caller can bound how far it inflates.
struct ZipDirent {
  int compr;
  uint32_t size;
  const char* name;  // points into the archive's directory
  uint32_t unixMode;
  uint32_t csize;
};

// The archive, or none with *err set.
ZipFile* openZip(const char* fileName, int* err);
// 0 and the next entry; -1 past the last one.
int readZipDirent(ZipFile* zip, ZipDirent* entry);
void resetZipDir(ZipFile* zip);
// An entry handle, or none with the archive's error code set.
ZipFp* zip_open(ZipFile* zip, const char* name, int flags);
// Bytes delivered (at most len and what is left), 0 at the end, -1 on error.
long zip_read(ZipFp* fp, void* buf, size_t len);
void zip_close(ZipFp* fp);
// With no entry handle open: releases the archive, 0. Otherwise the number
// of open handles, and nothing is released.
int expungeZip(ZipFile* zip);
int zipfile_errcode(const ZipFile* zip);

// Whether every entry's extent (its local header, name, extra field and
// data) lies apart from every other entry's and ends before the central
// directory: 0, or ZRE_CORRUPTED when two extents overlap (several directory
// entries sharing one piece of data, an entry inside another's data) or one
// reaches past the directory, ZRE_ZF_READ when a local header cannot be
// read. The code is also the archive's error code. A reader that unpacks
// only checked archives gets every byte of the file at most once.
int checkZipEntries(ZipFile* zip);

#endif
