// Fuzz target over the ZIP reader: any bytes as an archive file; the
// entries' extents are checked, and every entry of the directory is opened by
// its name under each flag combination and read to its end.
#include "ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("zip_fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  int err = 0;
  ZipFile* zip = openZip(path.c_str(), &err);
  if (zip != nullptr) {
    checkZipEntries(zip);
    ZipDirent entry;
    char buf[1024];
    size_t budget = 1 << 20;  // bytes read per input at most
    while (readZipDirent(zip, &entry) == 0) {
      const std::string name = entry.name;
      for (int flags = 0; flags < 4; ++flags) {
        ZipFp* fp = zip_open(zip, name.c_str(), flags);
        if (fp == nullptr) continue;
        for (long n; budget > 0 && (n = zip_read(fp, buf, sizeof buf)) > 0;)
          budget -= static_cast<size_t>(n) < budget ? static_cast<size_t>(n) : budget;
        zip_close(fp);
      }
    }
    expungeZip(zip);
  }
  close(fd);
  return 0;
}
