#include "RecordAssembler.h"

#include <string.h>

#include <algorithm>

size_t RecordAssembler::Take(const char* data, size_t size) {
  size_t taken = 0;
  while (taken < size && !whole_ && !refused_) {
    if (!inFragment_) {
      mark_[markBytes_++] = static_cast<unsigned char>(data[taken++]);
      if (markBytes_ < sizeof mark_) continue;
      markBytes_ = 0;
      const uint32_t mark = uint32_t(mark_[0]) << 24 | uint32_t(mark_[1]) << 16 | uint32_t(mark_[2]) << 8 | mark_[3];
      lastFragment_ = (mark & 0x80000000u) != 0;
      fragmentLeft_ = mark & 0x7fffffffu;
      ++fragments_;
      if (fragmentLeft_ > max_ - record_.size()) {
        refused_ = true;
        break;
      }
      inFragment_ = true;
    } else {
      const size_t n = std::min(fragmentLeft_, size - taken);
      record_.append(data + taken, n);
      taken += n;
      fragmentLeft_ -= n;
    }
    if (inFragment_ && fragmentLeft_ == 0) {
      inFragment_ = false;
      whole_ = lastFragment_;
    }
  }
  return taken;
}

void RecordAssembler::Next() {
  // A request may carry a password: its bytes do not stay in memory.
  if (!record_.empty()) explicit_bzero(&record_[0], record_.size());
  record_.clear();
  // A long record's buffer is not kept for the short ones that follow.
  if (record_.capacity() > 64 * 1024) std::string().swap(record_);
  markBytes_ = 0;
  fragmentLeft_ = 0;
  inFragment_ = false;
  lastFragment_ = false;
  fragments_ = 0;
  whole_ = false;
}
