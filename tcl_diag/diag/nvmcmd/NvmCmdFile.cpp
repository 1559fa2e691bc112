// The NVRAM commands' image files (see NvmCmdFile.h).
#include "NvmCmdFile.h"

#include "FwUpgInterp.h"
#include "NvmCmdContext.h"
#include "OndlDebug.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kOk = 0, kNvmCmdFileUsage = 2, kNvmCmdFileNoMemory = 34, kExists = 50, kMissing = 63, kUnreadable = 126;

// Writes the whole buffer to the descriptor; false on a short write.
bool NvmCmdFileWriteAll(int fd, const uint8_t* data, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    const ssize_t n = write(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

int get_file_size(const char* path, uint32_t* size) {
  if (path == nullptr || size == nullptr) return 2;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Error reading file(%s) status(%d)", path, errno);
    return 1;
  }
  *size = static_cast<uint32_t>(st.st_size);
  LOG_LINENO.Print(ONDL_DBG_INFO, "file(%s): size(%u)", path, *size);
  return 0;
}

int read_bin_file(Tcl_Interp*, const char* path, uint8_t* buffer, uint32_t length, uint32_t* read) {
  if (path == nullptr || buffer == nullptr || length == 0 || read == nullptr) return kNvmCmdFileUsage;
  *read = 0;
  struct stat st;
  if (stat(path, &st) != 0) return kMissing;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kUnreadable;
  uint32_t done = 0;
  while (done < length) {
    const ssize_t n = ::read(fd, buffer + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  close(fd);
  // A file shorter than asked leaves part of the buffer unfilled: refused.
  if (done != length) return kUnreadable;
  *read = done;
  return kOk;
}

int write_bin_file(Tcl_Interp*, const char* path, const uint8_t* data, uint32_t length, uint32_t* written) {
  if (written != nullptr) *written = 0;
  int rc = kExists;
  uint32_t size = 0;
  if (path != nullptr && (data != nullptr || length == 0) && get_file_size(path, &size) != 0) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      const bool whole = NvmCmdFileWriteAll(fd, data, length);
      if (close(fd) == 0 && whole) {
        rc = kOk;
        if (written != nullptr) *written = length;
      }
    }
  }
  FlushNvmCmdOutput();
  return rc;
}

int image_file_open(Tcl_Interp* interp, const char* path, uint8_t** buffer, uint32_t* size) {
  if (path == nullptr || buffer == nullptr || size == nullptr) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "File name not provided, Param error");
    return kNvmCmdFileUsage;
  }
  *buffer = nullptr;
  *size = 0;
  uint32_t length = 0;
  if (get_file_size(path, &length) != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Couldn't find file named %s\n", path);
    printfWrapper("Couldn't find file named %s\n", path);
    return kMissing;
  }
  uint8_t* data = static_cast<uint8_t*>(os_if_zalloc(length));
  if (data == nullptr) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to allocate host memory.\n");
    printfWrapper("ERROR: Failed to allocate host memory.\n");
    return kNvmCmdFileNoMemory;
  }
  uint32_t got = 0;
  const int s = length == 0 ? kUnreadable : read_bin_file(interp, path, data, length, &got);
  if (s != 0) {
    printfWrapper("Failed to read input '%s' file from MBI\n", path);
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to read input '%s' file from MBI, status(%u)\n", path,
                     static_cast<unsigned>(s));
    os_if_free(data);
    return kUnreadable;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Successfully read (%s) into memory buffer of size (%u)\n", path, length);
  *buffer = data;
  *size = length;
  return kOk;
}

int reverse_endianity_file(Tcl_Interp* interp, const char* path) {
  if (path == nullptr) return kNvmCmdFileUsage;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  const int s = image_file_open(interp, path, &data, &size);
  if (s != 0) return s;
  for (uint32_t at = 0; at + 4 <= size; at += 4) {
    uint32_t w;
    memcpy(&w, data + at, 4);
    w = htonl(w);
    memcpy(data + at, &w, 4);
  }
  const int rc = replace_bin_file(path, data, size);
  os_if_free(data);
  return rc;
}

int replace_bin_file(const char* path, const uint8_t* data, uint32_t length) {
  if (path == nullptr || path[0] == '\0' || (data == nullptr && length != 0)) return kNvmCmdFileUsage;
  // The new contents go to a temporary file beside the old one, which takes
  // the old one's name once it is whole: a failed write leaves the old file
  // as it was. The old file is removed before the rename rather than
  // renamed over: a file system that delays allocation (ext4) writes the
  // new file out at once when a rename replaces another, which cost the
  // package upgrade milliseconds for each of the files it rewrites.
  std::string temp = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(&temp[0]);
  int rc = kExists;
  if (fd >= 0) {
    const bool whole = NvmCmdFileWriteAll(fd, data, length);
    const bool closed = close(fd) == 0;
    if (closed && whole && (unlink(path) == 0 || errno == ENOENT) && rename(temp.c_str(), path) == 0) rc = kOk;
    else unlink(temp.c_str());
  }
  FlushNvmCmdOutput();
  return rc;
}

void* os_if_zalloc(uint32_t size) { return calloc(size == 0 ? 1 : size, 1); }

void os_if_free(void* buffer) {
  if (buffer != nullptr) free(buffer);
}

int get_sn_from_cfg(const uint8_t* nvm_cfg1, char serial[17]) {
  memcpy(serial, nvm_cfg1 + 20, 16);
  serial[16] = '\0';
  return 0;
}
