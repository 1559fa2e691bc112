#include "ReplyBytes.h"

#include <algorithm>
#include <sys/socket.h>
#include <sys/uio.h>

namespace {

// Pieces handed to the socket in one call.
const size_t kPiecesPerSend = 64;

}  // namespace

void ReplyBytes::Append(const void* data, size_t length) {
  if (length == 0) return;
  pieces_.emplace_back(static_cast<const char*>(data), length);
  bytes_ += length;
}

void ReplyBytes::DropFrom(size_t mark) {
  while (pieces_.size() > mark) {
    bytes_ -= pieces_.back().size();
    pieces_.pop_back();
  }
  if (pieces_.empty()) sent_ = 0;
}

void ReplyBytes::clear() {
  std::deque<std::string>().swap(pieces_);
  bytes_ = 0;
  sent_ = 0;
}

void ReplyBytes::swap(ReplyBytes& other) {
  pieces_.swap(other.pieces_);
  std::swap(bytes_, other.bytes_);
  std::swap(sent_, other.sent_);
}

ssize_t ReplyBytes::SendTo(int fd) {
  struct iovec parts[kPiecesPerSend];
  size_t n = 0;
  for (auto it = pieces_.begin(); it != pieces_.end() && n < kPiecesPerSend; ++it, ++n) {
    const size_t skip = n == 0 ? sent_ : 0;
    parts[n].iov_base = const_cast<char*>(it->data()) + skip;
    parts[n].iov_len = it->size() - skip;
  }
  if (n == 0) return 0;
  struct msghdr message = {};
  message.msg_iov = parts;
  message.msg_iovlen = n;
  const ssize_t took = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (took <= 0) return took;
  size_t left = static_cast<size_t>(took);
  while (left > 0 && !pieces_.empty()) {
    const size_t rest = pieces_.front().size() - sent_;
    if (left < rest) {
      sent_ += left;
      break;
    }
    left -= rest;
    bytes_ -= pieces_.front().size();
    pieces_.pop_front();
    sent_ = 0;
  }
  return took;
}

std::string ReplyBytes::Text() const {
  std::string text;
  text.reserve(size());
  for (size_t i = 0; i < pieces_.size(); ++i) text.append(pieces_[i], i == 0 ? sent_ : 0, std::string::npos);
  return text;
}
