/*
 * Creates, fills and removes the private folders and files behind an upload. A file's descriptor
 * goes from CreateUploadFile through WriteAll to CloseUploadFile, which ends its use whether or
 * not the writing worked. Failures come back as an empty path, -1 or false.
 */
#include "UploadFiles.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

std::string MakeUploadFolder(const std::string& prefix) {
  std::vector<char> path(prefix.begin(), prefix.end());
  const char suffix[] = "XXXXXX";
  // sizeof counts the terminating zero, so seven bytes are added and mkdtemp can rewrite the
  // template in place.
  path.insert(path.end(), suffix, suffix + sizeof suffix);
  if (mkdtemp(path.data()) == nullptr) return std::string();
  return std::string(path.data());
}

void RemoveUploadFolder(const std::string& folder) {
  if (folder.empty()) return;
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") unlink((folder + "/" + n).c_str());
    }
    closedir(d);
  }
  rmdir(folder.c_str());
}

int CreateUploadFile(const std::string& folder, const std::string& name) {
  return open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool CloseUploadFile(int fd, bool written, const std::string& path) {
  // close comes first in the test, so the descriptor is released even after a failed write.
  const bool ok = close(fd) == 0 && written;
  if (!ok) unlink(path.c_str());
  return ok;
}
