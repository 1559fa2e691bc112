// The reply bytes of a connection: what a peer reads is every piece in turn,
// byte for byte, however little the socket takes at a time and across more
// pieces than go to the socket in one call; pieces dropped from a mark are
// never sent.
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ReplyBytes.h"

namespace {

// Piece i: i + 1 bytes, each byte its own value, so that a piece sent twice,
// left out or sent out of turn changes the text.
std::string ReplyPiece(size_t i) {
  std::string piece;
  for (size_t k = 0; k <= i; ++k) piece.push_back(static_cast<char>('!' + (i * 7 + k) % 90));
  return piece;
}

// Reads what has come, without waiting.
void ReplyBytesDrain(int fd, std::string* got) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return;
    got->append(buffer, static_cast<size_t>(n));
  }
}

TEST(ReplyBytes, APeerReadsEveryPieceInTurnThroughASmallSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int small = 4096;
  setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ReplyBytes bytes;
  std::string expected;
  const size_t kPieces = 300;  // more than one call to the socket takes
  for (size_t i = 0; i < kPieces; ++i) {
    const std::string piece = ReplyPiece(i);
    bytes.Append(piece.data(), piece.size());
    expected += piece;
  }
  ASSERT_EQ(bytes.size(), expected.size());
  std::string got;
  size_t partial = 0;
  for (int round = 0; round < 100000 && !bytes.empty(); ++round) {
    const size_t before = bytes.size();
    const ssize_t n = bytes.SendTo(pair[0]);
    if (n < 0) {
      ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << errno;
      ReplyBytesDrain(pair[1], &got);
      continue;
    }
    EXPECT_EQ(bytes.size(), before - static_cast<size_t>(n));
    // What is left is the rest of the text, from where the socket stopped.
    if (partial++ % 16 == 0) EXPECT_TRUE(bytes.Text() == expected.substr(expected.size() - bytes.size()));
  }
  EXPECT_TRUE(bytes.empty());
  struct pollfd p = {pair[1], POLLIN, 0};
  while (got.size() < expected.size() && poll(&p, 1, 1000) == 1) ReplyBytesDrain(pair[1], &got);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  close(pair[0]);
  close(pair[1]);
}

TEST(ReplyBytes, PiecesDroppedFromAMarkAreNotSent) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ReplyBytes bytes;
  bytes.Append("kept", 4);
  const size_t mark = bytes.Mark();
  bytes.Append("dropped", 7);
  bytes.Append("also", 4);
  bytes.DropFrom(mark);
  bytes.Append("after", 5);
  EXPECT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes.SendTo(pair[0]), 9);
  EXPECT_TRUE(bytes.empty());
  std::string got;
  ReplyBytesDrain(pair[1], &got);
  EXPECT_EQ(got, "keptafter");
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
