// A call record served from memory: the reply records a client reads, byte for
// byte as the protocol lays them out (RFC 5531), for an answered call, a call
// of another program or version, refused credentials, arguments that do not
// decode and a reply longer than one fragment; what the dispatch routine sees
// of its caller; a record without a call header.
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTransport.h"

namespace {

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

const rpcprog_t kTestProgram = 0x20000123;

struct SeenCall {
  std::string caller;
  u_int proc = 0;
  int calls = 0;
};
SeenCall g_seen;

u_int g_fillBytes = 0;

bool_t EncodeFill(XDR* xdrs, void*) {
  std::vector<char> bytes(g_fillBytes, 'r');
  return xdr_opaque(xdrs, bytes.data(), g_fillBytes);
}

// Fills as EncodeFill does, then fails: the encoder has let whole fragments go
// by then.
bool_t EncodeFillThenFail(XDR* xdrs, void* argument) { return EncodeFill(xdrs, argument) && FALSE; }

// 0: empty result; 1: an argument n, answered with n bytes; 2: no answer; 3:
// an argument n, whose n bytes of results fail to encode.
void TestDispatch(struct svc_req* request, SVCXPRT* transport) {
  ++g_seen.calls;
  g_seen.proc = request->rq_proc;
  const struct netbuf* caller = svc_getrpccaller(transport);
  char text[INET6_ADDRSTRLEN] = "";
  const struct sockaddr_in* in = static_cast<const struct sockaddr_in*>(caller->buf);
  inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
  g_seen.caller = std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
  if (request->rq_proc == 0) {
    svc_sendreply(transport, XDR_PROC(xdr_void), nullptr);
  } else if (request->rq_proc == 1) {
    u_int n = 0;
    if (!svc_getargs(transport, XDR_PROC(xdr_u_int), reinterpret_cast<caddr_t>(&n))) {
      svcerr_decode(transport);
      return;
    }
    g_fillBytes = n;
    svc_sendreply(transport, XDR_PROC(EncodeFill), nullptr);
    svc_freeargs(transport, XDR_PROC(xdr_u_int), reinterpret_cast<caddr_t>(&n));
  } else if (request->rq_proc == 3) {
    u_int n = 0;
    if (!svc_getargs(transport, XDR_PROC(xdr_u_int), reinterpret_cast<caddr_t>(&n))) return;
    g_fillBytes = n;
    if (!svc_sendreply(transport, XDR_PROC(EncodeFillThenFail), nullptr)) svcerr_systemerr(transport);
  }
}

// The body of a call, with the credential given (AUTH_NONE by default).
std::string CallBody(uint32_t xid, rpcprog_t program, rpcvers_t version, rpcproc_t proc, const u_int* argument,
                     AUTH* auth = nullptr) {
  std::string body(2048, '\0');
  XDR xdrs;
  xdrmem_create(&xdrs, &body[0], static_cast<u_int>(body.size()), XDR_ENCODE);
  struct rpc_msg call;
  memset(&call, 0, sizeof call);
  call.rm_xid = xid;
  call.rm_direction = CALL;
  call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
  call.rm_call.cb_prog = program;
  call.rm_call.cb_vers = version;
  call.rm_call.cb_proc = proc;
  call.rm_call.cb_cred = auth != nullptr ? auth->ah_cred : _null_auth;
  call.rm_call.cb_verf = _null_auth;
  bool ok = xdr_callmsg(&xdrs, &call);
  if (ok && argument != nullptr) ok = xdr_u_int(&xdrs, const_cast<u_int*>(argument));
  body.resize(ok ? xdr_getpos(&xdrs) : 0);
  xdr_destroy(&xdrs);
  return body;
}

std::string Words(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t w : words) {
    const uint32_t n = htonl(w);
    out.append(reinterpret_cast<const char*>(&n), 4);
  }
  return out;
}

StreamPeer PeerAt(const char* address, unsigned short port) {
  StreamPeer peer;
  peer.fd = 7;
  struct sockaddr_in* in = reinterpret_cast<struct sockaddr_in*>(&peer.address);
  in->sin_family = AF_INET;
  in->sin_port = htons(port);
  inet_pton(AF_INET, address, &in->sin_addr);
  peer.length = sizeof(struct sockaddr_in);
  return peer;
}

StreamProgram TestProgram() {
  StreamProgram p;
  p.program = kTestProgram;
  p.version = 3;
  p.dispatch = TestDispatch;
  return p;
}

TEST(RecordTransport, RepliesAsTheProtocolLaysThemOut) {
  const u_int two = 2;
  AUTH* unix = authunix_create(const_cast<char*>("client-host"), 1234, 100, 0, nullptr);
  ASSERT_NE(unix, nullptr);
  struct Case {
    const char* what;
    std::string call;
    std::string reply;
    int dispatched;
  } cases[] = {
      {"an answered call", CallBody(0x01020304, kTestProgram, 3, 0, nullptr),
       Words({0x80000018, 0x01020304, 1, 0, 0, 0, 0}), 1},
      {"AUTH_SYS credentials", CallBody(0x01020305, kTestProgram, 3, 0, nullptr, unix),
       Words({0x80000018, 0x01020305, 1, 0, 0, 0, 0}), 1},
      {"another program", CallBody(0x01020306, kTestProgram + 1, 3, 0, nullptr),
       Words({0x80000018, 0x01020306, 1, 0, 0, 0, 1}), 0},
      {"another version", CallBody(0x01020307, kTestProgram, 4, 0, nullptr),
       Words({0x80000020, 0x01020307, 1, 0, 0, 0, 2, 3, 3}), 0},
      {"an argument that does not decode", CallBody(0x01020308, kTestProgram, 3, 1, nullptr),
       Words({0x80000018, 0x01020308, 1, 0, 0, 0, 4}), 1},
      {"an answered argument", CallBody(0x01020309, kTestProgram, 3, 1, &two),
       Words({0x8000001c, 0x01020309, 1, 0, 0, 0, 0}) + std::string("rr\0\0", 4), 1},
      {"no answer", CallBody(0x0102030a, kTestProgram, 3, 2, nullptr), "", 1},
  };
  auth_destroy(unix);
  for (const Case& c : cases) {
    ASSERT_FALSE(c.call.empty()) << c.what;
    g_seen = SeenCall();
    ReplyBytes reply;
    reply.Append("before", 6);
    EXPECT_TRUE(ServeCallRecord(c.call, PeerAt("192.0.2.55", 4321), TestProgram(), &reply)) << c.what;
    EXPECT_EQ(reply.Text(), "before" + c.reply) << c.what;
    EXPECT_EQ(g_seen.calls, c.dispatched) << c.what;
    if (c.dispatched > 0) {
      EXPECT_EQ(g_seen.caller, "192.0.2.55:4321") << c.what;
    }
  }
}

// A flavour the RPC library does not take is refused with an authentication
// error (MSG_DENIED, AUTH_ERROR, AUTH_REJECTEDCRED) before any dispatch.
TEST(RecordTransport, CredentialsOfAnotherFlavourAreRefused) {
  std::string call = CallBody(0x0a0b0c0d, kTestProgram, 3, 0, nullptr);
  // The credential's flavour is the word after the procedure.
  const std::string shortFlavour = Words({2});
  call.replace(24, 4, shortFlavour);
  g_seen = SeenCall();
  ReplyBytes reply;
  EXPECT_TRUE(ServeCallRecord(call, PeerAt("192.0.2.55", 4321), TestProgram(), &reply));
  EXPECT_EQ(reply.Text(), Words({0x80000014, 0x0a0b0c0d, 1, 1, 1, 2}));
  EXPECT_EQ(g_seen.calls, 0);
}

// A reply longer than the connection's send buffer leaves in fragments of
// 16,380 bytes, the last one marked.
TEST(RecordTransport, ALongReplyIsCutIntoFragments) {
  const u_int n = 40000;
  ReplyBytes reply;
  ASSERT_TRUE(ServeCallRecord(CallBody(77, kTestProgram, 3, 1, &n), PeerAt("192.0.2.55", 4321), TestProgram(),
                              &reply));
  const std::string body = Words({77, 1, 0, 0, 0, 0}) + std::string(n, 'r');
  const std::string expected = Words({16380}) + body.substr(0, 16380) + Words({16380}) + body.substr(16380, 16380) +
                               Words({0x80000000u | (40024 - 2 * 16380)}) + body.substr(2 * 16380);
  EXPECT_EQ(reply.size(), expected.size());
  EXPECT_TRUE(reply.Text() == expected);
}

// Results that fail to encode after whole fragments have gone leave nothing
// of them: the reply bytes hold what they held before and the dispatcher's
// SYSTEM_ERR answer alone.
TEST(RecordTransport, ResultsThatFailToEncodeLeaveOnlyTheErrorAnswer) {
  for (const u_int n : {100u, 40000u}) {
    ReplyBytes reply;
    reply.Append("before", 6);
    ASSERT_TRUE(ServeCallRecord(CallBody(78, kTestProgram, 3, 3, &n), PeerAt("192.0.2.55", 4321), TestProgram(),
                                &reply));
    EXPECT_EQ(reply.Text(), "before" + Words({0x80000018, 78, 1, 0, 0, 0, 5})) << n;
  }
}

TEST(RecordTransport, ARecordWithoutACallHeaderIsNotServed) {
  const std::string reply = Words({1, 1, 0, 0, 0, 0});  // a reply, not a call
  for (const std::string& record : {std::string("abc"), std::string(), reply,
                                    CallBody(5, kTestProgram, 3, 0, nullptr).substr(0, 30)}) {
    g_seen = SeenCall();
    ReplyBytes out;
    EXPECT_FALSE(ServeCallRecord(record, PeerAt("192.0.2.55", 4321), TestProgram(), &out)) << record.size();
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(g_seen.calls, 0);
  }
}

}  // namespace
