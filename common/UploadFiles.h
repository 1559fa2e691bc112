// The files of an upload that a request brings in pieces (an agent package,
// a firmware package): each upload lives in a private folder of its own
// (mkdtemp, mode 0700), its files created afresh there, never through a
// link. The pieces' sizes are checked before anything is written: each from
// 0 to the width of its data field, their sum, counted in 64 bits, no more
// than the caller's cap.
#ifndef VTLX_UPLOAD_FILES_H
#define VTLX_UPLOAD_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

// The outcome of a size check: the bytes of all pieces, or the first size
// that is out of range (whether too large a sum stopped it).
struct UploadSize {
  bool ok = true;
  bool tooLarge = false;
  int badPiece = 0;
  uint64_t total = 0;
};

// Piece: a wire record with iSize, data[] and next.
template <class Piece>
UploadSize CheckUpload(const Piece* head, uint64_t cap) {
  UploadSize size;
  for (const Piece* p = head; p != nullptr; p = p->next) {
    if (p->iSize < 0 || static_cast<size_t>(p->iSize) > sizeof p->data) {
      size.ok = false;
      size.badPiece = p->iSize;
      return size;
    }
    size.total += static_cast<uint64_t>(p->iSize);
    if (size.total > cap) {
      size.ok = false;
      size.tooLarge = true;
      return size;
    }
  }
  return size;
}

// A new private folder "<prefix>XXXXXX" (the prefix a path on the root);
// empty when none could be made.
std::string MakeUploadFolder(const std::string& prefix);
// Removes the folder and the files in it (empty: nothing).
void RemoveUploadFolder(const std::string& folder);

// A private folder that lives as long as the scope: it is removed with its
// files however the scope is left, unless Keep() hands it on.
class ScopedUploadFolder {
 public:
  explicit ScopedUploadFolder(const std::string& prefix) : path_(MakeUploadFolder(prefix)) {}
  ~ScopedUploadFolder() { RemoveUploadFolder(path_); }
  ScopedUploadFolder(const ScopedUploadFolder&) = delete;
  ScopedUploadFolder& operator=(const ScopedUploadFolder&) = delete;
  // Empty when none could be made.
  const std::string& path() const { return path_; }
  // The folder, no longer removed at the end of the scope.
  std::string Keep() {
    std::string kept;
    kept.swap(path_);
    return kept;
  }

 private:
  std::string path_;
};
// A file created afresh in the folder, mode 0600, never through a link; -1
// when it cannot be.
int CreateUploadFile(const std::string& folder, const std::string& name);
bool WriteAll(int fd, const void* data, size_t n);

// Writes the checked pieces in chain order into folder/name: false when the
// file cannot be created or written whole (a partial file is removed).
template <class Piece>
bool StoreUpload(const Piece* head, const std::string& folder, const std::string& name);
bool CloseUploadFile(int fd, bool written, const std::string& path);

template <class Piece>
bool StoreUpload(const Piece* head, const std::string& folder, const std::string& name) {
  const int fd = CreateUploadFile(folder, name);
  if (fd < 0) return false;
  bool ok = true;
  for (const Piece* p = head; p != nullptr && ok; p = p->next) ok = WriteAll(fd, p->data, static_cast<size_t>(p->iSize));
  return CloseUploadFile(fd, ok, folder + "/" + name);
}

#endif
