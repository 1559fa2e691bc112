#include "Zv2File.h"

#include "Zv2Layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zv2 {
namespace {

constexpr u32_t kBlock = 256;
constexpr u32_t kZv2FilePaged = 264;

void Flush(const _NVM_INTERFACE_& nvm) {
  if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
}

}  // namespace

int get_file_size(const u8_t* path, u32_t* size) {
  if (path == nullptr || size == nullptr) return 1;
  struct stat st;
  if (stat(reinterpret_cast<const char*>(path), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) return 1;
  *size = static_cast<u32_t>(st.st_size);
  return 0;
}

int read_bin_file(const _NVM_INTERFACE_& nvm, const u8_t* path, u8_t* buf, u32_t len, u32_t* read) {
  if (read != nullptr) *read = 0;
  if (path == nullptr || (buf == nullptr && len != 0)) return 1;
  Tcl_Channel chan = Tcl_OpenFileChannel(nvm.m_tcl_interp, reinterpret_cast<const char*>(path), "r", 0);
  if (chan == nullptr) return 1;
  int rc = 1;
  if (Tcl_SetChannelOption(nvm.m_tcl_interp, chan, "-translation", "binary") == TCL_OK &&
      Tcl_SetChannelOption(nvm.m_tcl_interp, chan, "-encoding", "binary") == TCL_OK) {
    u32_t total = 0;
    while (total < len) {
      const u32_t ask = len - total < (1u << 30) ? len - total : (1u << 30);
      const int n = Tcl_Read(chan, reinterpret_cast<char*>(buf) + total, static_cast<int>(ask));
      if (n < 0) break;
      if (n == 0) {
        rc = 0;
        break;
      }
      total += static_cast<u32_t>(n);
    }
    if (total == len) rc = 0;
    if (read != nullptr) *read = total;
  }
  Tcl_Close(nullptr, chan);
  return rc;
}

int write_bin_file(const _NVM_INTERFACE_& nvm, const u8_t* path, const u8_t* buf, u32_t len, u32_t* written) {
  if (written != nullptr) *written = 0;
  u32_t size = 0;
  int rc = 1;
  // An existing name is never replaced; the exclusive create also refuses a
  // link of any kind and a name that appears meanwhile.
  if (path != nullptr && get_file_size(path, &size) != 0 && (buf != nullptr || len == 0)) {
    const int fd = open(reinterpret_cast<const char*>(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      u32_t total = 0;
      while (total < len) {
        const ssize_t n = write(fd, buf + total, len - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<u32_t>(n);
      }
      if (close(fd) == 0 && total == len) {
        rc = 0;
        if (written != nullptr) *written = total;
      }
    }
  }
  Flush(nvm);
  return rc;
}

int Append8bytes(const _NVM_INTERFACE_& nvm, u8_t* buf, u32_t buf_len, u32_t* count) {
  const u32_t n = *count;
  const uint64_t grown = uint64_t{n} + uint64_t{n / kBlock} * (kZv2FilePaged - kBlock);
  if (n > buf_len || grown > buf_len) {
    report_error(nvm, 34, "Append8bytes: No more host memory.");
    return 1;
  }
  std::vector<u8_t> copy(buf, buf + n);
  u32_t out = 0;
  for (u32_t in = 0; in < n; in += kBlock) {
    const u32_t part = n - in < kBlock ? n - in : kBlock;
    memcpy(buf + out, copy.data() + in, part);
    out += part;
    if (part == kBlock) {
      u32_to_array(0, buf, out, kPagePad);
      u32_to_array(0, buf, out + 4, kPagePad);
      out += kZv2FilePaged - kBlock;
    }
  }
  *count = out;
  return 0;
}

int Strip8bytes(const _NVM_INTERFACE_&, u8_t* buf, u32_t len, u32_t* count) {
  std::vector<u8_t> copy(buf, buf + len);
  u32_t out = 0, in = 0;
  while (in < len) {
    const u32_t part = len - in < kBlock ? len - in : kBlock;
    memcpy(buf + out, copy.data() + in, part);
    out += part;
    in += part;
    if (part < kBlock) break;
    for (int k = 0; k < 2 && uint64_t{in} + 4 <= len && u32_from_array(0, copy.data(), in) == kPagePad; ++k) in += 4;
  }
  *count = out;
  return 0;
}

void exec_dev(const _NVM_INTERFACE_& nvm, u32_t dev) {
  Tcl_Interp* interp = nvm.m_tcl_interp;
  if (interp == nullptr) return;
  Tcl_ResetResult(interp);
  const std::string number = std::to_string(dev);
  Tcl_Obj* words[] = {Tcl_NewStringObj("device", -1), Tcl_NewStringObj(number.c_str(), -1),
                      Tcl_NewStringObj("-no_display", -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  Tcl_EvalObjv(interp, 3, words, 0);
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
}

}  // namespace zv2
