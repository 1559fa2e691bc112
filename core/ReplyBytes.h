// The reply bytes of a connection that are still to leave, kept in the
// pieces they were encoded in: a reply is encoded once, piece by piece, and
// no byte is copied again before the socket takes it, however long the reply.
#ifndef VTLX_REPLY_BYTES_H
#define VTLX_REPLY_BYTES_H

#include <cstddef>
#include <deque>
#include <string>
#include <sys/types.h>

class ReplyBytes {
 public:
  // Adds a piece after the others.
  void Append(const void* data, size_t length);
  // The pieces added so far; DropFrom(mark) takes away those added after it.
  size_t Mark() const { return pieces_.size(); }
  void DropFrom(size_t mark);

  bool empty() const { return pieces_.empty(); }
  // Bytes still to send.
  size_t size() const { return bytes_ - sent_; }
  void clear();
  void swap(ReplyBytes& other);

  // Sends as much as the socket takes without blocking: the bytes it took,
  // or -1 with errno set (EAGAIN when it takes nothing now).
  ssize_t SendTo(int fd);

  // Every byte still to send, in one string.
  std::string Text() const;

 private:
  std::deque<std::string> pieces_;
  size_t bytes_ = 0;  // in the pieces
  size_t sent_ = 0;   // of the first piece
};

#endif
