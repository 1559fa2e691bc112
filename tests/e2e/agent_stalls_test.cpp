// Peers that would stall the agent's one loop, against the running agent: a
// connection that announced a megabyte and sends nothing (or a byte now and
// then), ten password guessers, a record past the largest request, a
// connection stuck mid-record past the idle time-out; and requests that come in
// many record fragments, as the RPC library's own client cuts a long request.
// Client time-outs here are hang guards only; bench/AgentAttackBench.cpp
// prints the times.
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <csignal>
#include <rpc/rpc.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "HostilePeers.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

// A client's usual time-out, the RPC library's default: the hang guard of
// every call here.
const struct timeval kUsualTimeOut = {25, 0};

CLIENT* UsualTcpClient() {
  CLIENT* client = vtlx_test::Connect("tcp");
  if (client != nullptr) {
    clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(const_cast<timeval*>(&kUsualTimeOut)));
  }
  return client;
}

bool NullAnswered(CLIENT* client) {
  return clnt_call(client, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, kUsualTimeOut) ==
         RPC_SUCCESS;
}

// The word at a byte offset of a reply body.
uint32_t WordAt(const std::string& body, size_t at) {
  uint32_t word = 0;
  if (body.size() >= at + 4) memcpy(&word, body.data() + at, 4);
  return ntohl(word);
}

// The status of an answered PStatus reply: the header's six words, the
// record's presence flag, then iStatus.
int StatusOfReply(const std::string& body) {
  EXPECT_EQ(WordAt(body, 20), 0u) << "accepted and successful";
  EXPECT_EQ(WordAt(body, 24), 1u) << "a status record";
  return static_cast<int>(WordAt(body, 28));
}

bool HasBytesWaiting(int fd) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Whether the agent closes the connection before the hang guard runs out.
bool ClosedWithin(int fd, int guardSec) {
  struct pollfd p = {fd, POLLIN, 0};
  if (poll(&p, 1, guardSec * 1000) != 1) return false;
  char byte;
  return recv(fd, &byte, 1, 0) <= 0;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A firmware upgrade request whose package has pieces of 64 KiB each, for an
// agent without a configuration password.
class Upgrade {
 public:
  explicit Upgrade(size_t pieceCount) : pieces_(pieceCount) {
    for (size_t i = 0; i < pieces_.size(); ++i) {
      pieces_[i].iType = 1;
      pieces_[i].iSize = sizeof pieces_[i].data;
      memset(pieces_[i].data, static_cast<int>('a' + i % 26), sizeof pieces_[i].data);
      pieces_[i].next = i + 1 < pieces_.size() ? &pieces_[i + 1] : nullptr;
    }
    request_.iHash = 0x1234;
    request_.FlashData = pieces_.empty() ? nullptr : &pieces_[0];
    strcpy(request_.szFWType, "BOOTCODE");
    strcpy(request_.security.acPassword, "no password is set");
  }
  FWUpgRequest* request() { return &request_; }

 private:
  std::vector<FlashData> pieces_;
  FWUpgRequest request_ = {};
};

TEST(AgentStalls, AConnectionThatAnnouncedAMegabyteHoldsNoOtherClient) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  const int silent = vtlx_test::ConnectTcp(port);
  const int trickling = vtlx_test::ConnectTcp(port);
  ASSERT_GE(silent, 0);
  ASSERT_GE(trickling, 0);
  ASSERT_TRUE(vtlx_test::SendAll(silent, vtlx_test::RecordMark(1000000)));
  ASSERT_TRUE(vtlx_test::SendAll(trickling, vtlx_test::RecordMark(1000000) + std::string("\x12\x34", 2)));

  CLIENT* client = UsualTcpClient();
  ASSERT_NE(client, nullptr);
  int unanswered = 0;
  // A call without an answer ends the series: the next ones would wait as long.
  for (int i = 0; i < 20 && unanswered == 0; ++i) {
    ASSERT_TRUE(vtlx_test::SendAll(trickling, std::string(1, 'x')));
    unanswered += !NullAnswered(client);
    // A client that comes now gets in and is answered too.
    if (i % 5 == 4) {
      CLIENT* late = UsualTcpClient();
      ASSERT_NE(late, nullptr);
      unanswered += !NullAnswered(late);
      clnt_destroy(late);
    }
    usleep(50 * 1000);
  }
  EXPECT_EQ(unanswered, 0);
  // A megabyte is within the largest request: both wait for their bytes.
  EXPECT_FALSE(vtlx_test::ClosedByPeer(silent));
  EXPECT_FALSE(vtlx_test::ClosedByPeer(trickling));
  clnt_destroy(client);
  close(silent);
  close(trickling);
}

// Thirty guessers: were each refusal paused in the agent's loop, a call would
// wait behind thirty pauses of a second, past the client's usual time-out.
TEST(AgentStalls, PasswordGuessersHoldNoOtherClient) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  vtlx_test::PasswordGuessers guessers(vtlx_test::RegisteredPort(IPPROTO_TCP));
  const size_t kGuessers = 30;
  for (size_t i = 0; i < kGuessers; ++i) ASSERT_TRUE(guessers.Open()) << i;
  CLIENT* client = UsualTcpClient();
  ASSERT_NE(client, nullptr);
  int unanswered = 0;
  for (int i = 0; i < 30 && unanswered == 0; ++i) {
    EXPECT_TRUE(guessers.Pump()) << "the agent closed a guesser";
    unanswered += !NullAnswered(client);
    usleep(50 * 1000);
  }
  EXPECT_EQ(unanswered, 0);
  // The guessers are answered too, after their pauses.
  for (int i = 0; i < 1200 && guessers.Answers() < kGuessers; ++i) {
    guessers.Pump();
    usleep(50 * 1000);
  }
  EXPECT_GE(guessers.Answers(), kGuessers);
  clnt_destroy(client);
}

// The answer to a refused guess is held while another client is served; it
// comes after that client's answer, refused like every other.
TEST(AgentStalls, AGuessersAnswerWaitsWhileAnotherClientIsServed) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const int guesser = vtlx_test::ConnectTcp(vtlx_test::RegisteredPort(IPPROTO_TCP));
  ASSERT_GE(guesser, 0);
  CLIENT* client = UsualTcpClient();
  ASSERT_NE(client, nullptr);
  std::string raw, body;
  // Two guesses answered in turn; the third earns a longer pause.
  for (uint32_t guess = 1; guess <= 3; ++guess) {
    ASSERT_TRUE(vtlx_test::SendAll(guesser, vtlx_test::RefusedSetPasswordCall(guess)));
    if (guess == 3) {
      for (int i = 0; i < 1200 && Occurrences(agent.Out(), "SETPASSWORD_1_IMPL End") < 3; ++i) usleep(20 * 1000);
      ASSERT_EQ(Occurrences(agent.Out(), "SETPASSWORD_1_IMPL End"), 3u) << agent.Out();
      EXPECT_TRUE(NullAnswered(client));
      EXPECT_FALSE(HasBytesWaiting(guesser)) << "the guesser's answer came before the other client's";
    }
    ASSERT_TRUE(vtlx_test::ReadRecord(guesser, &raw, &body)) << guess;
    EXPECT_EQ(WordAt(body, 0), guess);
    EXPECT_EQ(StatusOfReply(body), -3) << guess;
  }
  clnt_destroy(client);
  close(guesser);
}

// Over UDP the answer leaves at once; the peer's next SETPASSWORD within its
// pause is dropped while its null procedure is served, and once the pause is
// over SETPASSWORD is served again.
TEST(AgentStalls, AGuesserOverUdpIsNotServedWithinItsPause) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  CLIENT* udp = vtlx_test::Connect("udp");
  ASSERT_NE(udp, nullptr);
  SecurityUpdate guess = vtlx_test::RefusedSetPasswordRequest();
  struct timeval usual = {25, 0};
  struct timeval once = {1, 0};
  clnt_control(udp, CLSET_RETRY_TIMEOUT, reinterpret_cast<char*>(&once));
  auto setPassword = [&](const struct timeval& wait) {
    PStatus status = nullptr;
    const enum clnt_stat rc = clnt_call(udp, SETPASSWORD, XDR_PROC(xdr_SecurityUpdate), reinterpret_cast<char*>(&guess),
                                        XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status), wait);
    const int answer = rc == RPC_SUCCESS && status != nullptr ? status->iStatus : 999;
    if (rc == RPC_SUCCESS) clnt_freeres(udp, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status));
    return std::make_pair(rc, answer);
  };
  for (int refusal = 1; refusal <= 2; ++refusal) {
    EXPECT_EQ(setPassword(usual), std::make_pair(RPC_SUCCESS, -3)) << refusal;
    if (refusal == 1) usleep(1500 * 1000);  // past the first pause of one second
  }
  // Within the second pause (two seconds): the null procedure is served, a
  // SETPASSWORD dropped. One try, waited for one second (the client's own
  // time-out governs the call).
  EXPECT_EQ(clnt_call(udp, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, usual), RPC_SUCCESS);
  clnt_control(udp, CLSET_TIMEOUT, reinterpret_cast<char*>(&once));
  EXPECT_EQ(setPassword(once).first, RPC_TIMEDOUT);
  clnt_control(udp, CLSET_TIMEOUT, reinterpret_cast<char*>(&usual));
  usleep(2500 * 1000);
  EXPECT_EQ(setPassword(usual), std::make_pair(RPC_SUCCESS, -3));
  EXPECT_NE(agent.Out().find("Request 80 dropped: its client is paused after refused credentials"), std::string::npos)
      << agent.Out();
  EXPECT_EQ(agent.Out().find("Request 0 dropped"), std::string::npos) << agent.Out();
  clnt_destroy(udp);
}

// Requests are served in turn: a client that sends a stream of requests at
// once has few of them answered by the time another client's call, sent
// after the whole stream, is answered.
TEST(AgentStalls, AStreamOfRequestsOnOneConnectionDoesNotHoldAnother) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const int streaming = vtlx_test::ConnectTcp(vtlx_test::RegisteredPort(IPPROTO_TCP));
  ASSERT_GE(streaming, 0);
  CLIENT* client = UsualTcpClient();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(NullAnswered(client));
  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  const size_t kStream = 200;
  std::string stream;
  for (size_t i = 0; i < kStream; ++i) {
    stream += vtlx_test::CallRecord(static_cast<uint32_t>(0x7000 + i), GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest),
                                    &request);
  }
  ASSERT_TRUE(vtlx_test::SendAll(streaming, stream));
  // The agent has begun on the stream before the other call comes.
  std::string raw, body;
  ASSERT_TRUE(vtlx_test::ReadRecord(streaming, &raw, &body));
  EXPECT_EQ(WordAt(body, 0), 0x7000u);
  EXPECT_TRUE(NullAnswered(client));
  size_t answered = 1;
  std::string pending;
  for (;;) {
    char buffer[65536];
    const ssize_t n = recv(streaming, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
  }
  for (size_t whole = vtlx_test::WholeRecordLength(pending); whole > 0;
       whole = vtlx_test::WholeRecordLength(pending)) {
    pending.erase(0, whole);
    ++answered;
  }
  EXPECT_LT(answered, kStream / 4) << "answers the stream had before the other client's";
  clnt_destroy(client);
  close(streaming);
}

// A client that asks for many adapter trees at once and reads none of them
// holds no other client: the trees wait on its connection while another
// client's calls are answered, and then come whole, in turn, each the tree the
// other client got.
TEST(AgentStalls, RepliesAClientDoesNotReadWaitOnItsConnectionAlone) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const int silent = vtlx_test::ConnectTcp(vtlx_test::RegisteredPort(IPPROTO_TCP));
  ASSERT_GE(silent, 0);
  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  // More trees than the sockets between them hold.
  const size_t kAsked = 40;
  std::string stream;
  for (size_t i = 0; i < kAsked; ++i) {
    stream += vtlx_test::CallRecord(static_cast<uint32_t>(0x5100 + i), GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest),
                                    &request);
  }
  ASSERT_TRUE(vtlx_test::SendAll(silent, stream));
  // The other client's tree, asked for while the first waits unread.
  const int other = vtlx_test::ConnectTcp(vtlx_test::RegisteredPort(IPPROTO_TCP));
  ASSERT_GE(other, 0);
  ASSERT_TRUE(vtlx_test::SendAll(other, vtlx_test::CallRecord(0x5200, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest),
                                                              &request)));
  std::string raw, tree;
  ASSERT_TRUE(vtlx_test::ReadRecord(other, &raw, &tree, 25));
  EXPECT_EQ(WordAt(tree, 0), 0x5200u);
  EXPECT_EQ(WordAt(tree, 20), 0u) << "accepted and successful";
  ASSERT_GT(tree.size() * kAsked, size_t{32 << 20}) << "trees that the sockets cannot hold";
  EXPECT_FALSE(HasBytesWaiting(other));
  CLIENT* client = UsualTcpClient();
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(NullAnswered(client));
  std::string pending;
  for (size_t i = 0; i < kAsked; ++i) {
    size_t whole = 0;
    while ((whole = vtlx_test::WholeRecordLength(pending)) == 0) {
      struct pollfd p = {silent, POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 25 * 1000), 1) << "reply " << i << " did not come";
      char buffer[65536];
      const ssize_t n = recv(silent, buffer, sizeof buffer, 0);
      ASSERT_GT(n, 0) << "the connection closed before reply " << i;
      pending.append(buffer, static_cast<size_t>(n));
    }
    // The record's body: its fragments without their marks.
    std::string body;
    for (size_t at = 0; at < whole;) {
      const size_t length = WordAt(pending, at) & 0x7fffffffu;
      body.append(pending, at + 4, length);
      at += 4 + length;
    }
    pending.erase(0, whole);
    EXPECT_EQ(WordAt(body, 0), 0x5100u + i);
    EXPECT_EQ(body.size(), tree.size()) << i;
    EXPECT_TRUE(body.compare(4, std::string::npos, tree, 4, std::string::npos) == 0) << i;
  }
  EXPECT_TRUE(pending.empty());
  clnt_destroy(client);
  close(other);
  close(silent);
}

// The same call in one fragment and cut into more: the same reply, byte for
// byte, marks included.
TEST(AgentStalls, ARequestInManyFragmentsIsAnsweredLikeOneInOne) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  Upgrade upgrade(1);
  struct Case {
    const char* what;
    std::string record;
    size_t fragments;
  } cases[] = {
      {"GETHOSTINFO", vtlx_test::CallRecord(0x4401, GETHOSTINFO), 3},
      {"FWUPG of one piece", vtlx_test::CallRecord(0x4402, FWUPG, XDR_PROC(xdr_FWUpgRequest), upgrade.request()),
       600},
  };
  for (const Case& c : cases) {
    std::string replies[2];
    for (int cut = 0; cut < 2; ++cut) {
      const int fd = vtlx_test::ConnectTcp(port);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(vtlx_test::SendAll(fd, cut ? vtlx_test::Fragmented(c.record, c.fragments) : c.record)) << c.what;
      std::string body;
      EXPECT_TRUE(vtlx_test::ReadRecord(fd, &replies[cut], &body)) << c.what << (cut ? " cut" : " whole");
      EXPECT_EQ(WordAt(body, 20), 0u) << c.what << ": accepted and successful";
      close(fd);
    }
    EXPECT_GT(replies[0].size(), 28u) << c.what;
    EXPECT_TRUE(replies[0] == replies[1]) << c.what << ": " << replies[0].size() << " and " << replies[1].size()
                                          << " bytes";
  }
}

// A mark that takes a record past the largest request closes the connection
// at once; a connection that waits for a megabyte and every other client go
// on.
TEST(AgentStalls, ARecordPastTheLargestRequestIsRefused) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  const int waiting = vtlx_test::ConnectTcp(port);
  ASSERT_GE(waiting, 0);
  ASSERT_TRUE(vtlx_test::SendAll(waiting, vtlx_test::RecordMark(1000000)));
  CLIENT* client = UsualTcpClient();
  ASSERT_NE(client, nullptr);
  const std::string firstPiece = vtlx_test::RecordMark(65536, false) + std::string(65536, '\0');
  for (const std::string& stream : {vtlx_test::RecordMark(128u << 20), vtlx_test::RecordMark(0x7fffffff, false),
                                    firstPiece + vtlx_test::RecordMark(0x7ff00000)}) {
    const int fd = vtlx_test::ConnectTcp(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(vtlx_test::SendAll(fd, stream));
    EXPECT_TRUE(ClosedWithin(fd, 60)) << stream.size();
    close(fd);
    EXPECT_TRUE(NullAnswered(client));
  }
  EXPECT_FALSE(vtlx_test::ClosedByPeer(waiting));
  clnt_destroy(client);
  close(waiting);
}

// The idle time-out counts from the last bytes that came: of two connections
// that were served and then began a record, the one that stops is closed, the
// one that keeps sending a byte now and then is not.
TEST(AgentStalls, AConnectionMidRecordIsClosedOnceItStopsSending) {
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.vtlxagent.connection.idle.timeout=2\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  int fds[2];
  for (int& fd : fds) {
    fd = vtlx_test::ConnectTcp(vtlx_test::RegisteredPort(IPPROTO_TCP));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(vtlx_test::SendAll(fd, vtlx_test::CallRecord(9, NULLPROC)));
    std::string raw, body;
    ASSERT_TRUE(vtlx_test::ReadRecord(fd, &raw, &body));
    ASSERT_TRUE(vtlx_test::SendAll(fd, vtlx_test::RecordMark(1000) + std::string(10, '\0')));
  }
  const int stopped = fds[0], sending = fds[1];
  bool closed = false, sendingClosed = false;
  for (int i = 0; i < 600 && !closed && !sendingClosed; ++i) {
    usleep(100 * 1000);
    closed = vtlx_test::ClosedByPeer(stopped);
    sendingClosed = vtlx_test::ClosedByPeer(sending) || !vtlx_test::SendAll(sending, std::string(1, '\0'));
  }
  EXPECT_TRUE(closed);
  EXPECT_FALSE(sendingClosed);
  close(stopped);
  close(sending);
}

// The RPC library's own client, made as the command line utility makes it
// (default buffer sizes), cuts a 64 MiB upgrade into fragments: the request
// reaches the upgrade handler, which answers the missing password.
TEST(AgentStalls, ALargeUploadFromTheLibrarysClientReachesTheHandler) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(vtlx_test::RegisteredPort(IPPROTO_TCP));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int socket = RPC_ANYSOCK;
  CLIENT* client = clnttcp_create(&at, vtlxremote, VTLXREMOTEVERS, &socket, 0, 0);
  ASSERT_NE(client, nullptr) << clnt_spcreateerror("tcp");
  Upgrade upgrade(1024);
  PStatus status = nullptr;
  struct timeval guard = {120, 0};
  // An agent that closed the connection mid-send fails the call, not the test
  // program.
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  const enum clnt_stat stat = clnt_call(client, FWUPG, XDR_PROC(xdr_FWUpgRequest),
                                        reinterpret_cast<char*>(upgrade.request()), XDR_PROC(xdr_PStatus),
                                        reinterpret_cast<char*>(&status), guard);
  signal(SIGPIPE, previous);
  ASSERT_EQ(stat, RPC_SUCCESS) << clnt_sperrno(stat);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->iStatus, -3);
  clnt_freeres(client, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status));
  EXPECT_TRUE(NullAnswered(client));
  clnt_destroy(client);
}

}  // namespace
