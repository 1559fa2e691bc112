// The reads prepared ahead of a host's turn, against an agent serving the
// demo host: each request the tree's build makes is answered with what the
// agent itself answers that request (its link states differ from port to
// port, so a reply kept under another request shows), again when asked
// again, and a request that was not prepared is not answered.
#include "AgentClient.h"
#include "AgentConnect.h"
#include "AgentProcess.h"
#include "PreparedReads.h"
#include "RemoteSettings.h"
#include "WireProcedures.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The bytes the procedure's result codec writes of a reply.
std::string PreparedTestReplyBytes(unsigned long procedure, void* reply) {
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
  const unsigned long size = xdr_sizeof(p->resultCodec, &reply);
  std::string bytes(size, '\0');
  XDR x;
  xdrmem_create(&x, &bytes[0], static_cast<u_int>(size), XDR_ENCODE);
  EXPECT_TRUE(p->resultCodec(&x, &reply));
  xdr_destroy(&x);
  return bytes;
}

void PreparedTestRelease(unsigned long procedure, void* reply) {
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
  if (reply != nullptr) xdr_free(p->resultCodec, reinterpret_cast<char*>(&reply));
}

// One request of the build: its procedure and request record.
struct PreparedTestAsk {
  unsigned long procedure;
  const char* what;
  GenericRequest hash;  // for the procedures of a GenericRequest
  int32_t port;         // for GETDMIDATA
  bool none;            // a procedure without request
  const void* Request() const {
    if (none) return nullptr;
    return procedure == GETDMIDATA ? static_cast<const void*>(&port) : static_cast<const void*>(&hash);
  }
};

PreparedTestAsk PreparedTestHash(unsigned long procedure, const char* what, int32_t hash) {
  PreparedTestAsk a{procedure, what, {}, 0, false};
  memset(&a.hash, 0, sizeof a.hash);
  a.hash.hash = hash;
  return a;
}

class PreparedReads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    client = gu_ConnectAgentWithin(inet_addr("127.0.0.1"), vtlxremote, VTLXREMOTEVERS, 10);
    ASSERT_NE(nullptr, client);
    RpcAgent_SetTimeout(client, gu_RemoteSettings().replyTimeoutSec);
    tree = RpcAgent_FetchAdapters(&client, GetAdaptersRequest{1, 1, 1});
    ASSERT_NE(nullptr, tree);
    reads = gu_PrepareReads(&client, tree);
    ASSERT_NE(nullptr, reads);
  }
  void TearDown() override {
    gu_DropPreparedReads(reads);
    RpcAgent_DropAdapters(tree);
    if (client != nullptr) clnt_destroy(client);
  }

  // What the agent answers the request now, encoded; empty without an answer.
  std::string Direct(const PreparedTestAsk& a) {
    void* reply = nullptr;
    if (RpcAgent_CallClient(&client, a.procedure, a.Request(), &reply) != RPC_SUCCESS) return "";
    const std::string bytes = PreparedTestReplyBytes(a.procedure, reply);
    PreparedTestRelease(a.procedure, reply);
    return bytes;
  }

  // What was prepared for the request, encoded; empty when nothing was.
  std::string Kept(const PreparedTestAsk& a) {
    void* reply = nullptr;
    if (!gu_PreparedReply(reads, *vtdm::wire::FindProcedure(a.procedure), a.Request(), &reply)) return "";
    const std::string bytes = PreparedTestReplyBytes(a.procedure, reply);
    PreparedTestRelease(a.procedure, reply);
    return bytes;
  }

  vtlx_test::AgentProcess agent{vtlx_test::AgentDemoRoot()};
  CLIENT* client = nullptr;
  GetAdaptersResponse* tree = nullptr;
  RpcPreparedReads* reads = nullptr;
};

// The requests the build makes of the demo host: the host's (its ID from the
// agent's own GETHOSTINFO), and those of every port, function, NIC device
// and iSCSI function of the tree.
std::vector<PreparedTestAsk> PreparedTestBuildAsks(CLIENT* client, const GetAdaptersResponse* tree) {
  void* info = nullptr;
  EXPECT_EQ(RPC_SUCCESS, RpcAgent_CallClient(&client, GETHOSTINFO, nullptr, &info));
  const int32_t hostId = info != nullptr ? static_cast<GetHostInfoResponse*>(info)->hostInfo.iUniqueId : 0;
  PreparedTestRelease(GETHOSTINFO, info);
  EXPECT_NE(0, hostId);
  std::vector<PreparedTestAsk> asks = {
      {GETHOSTINFO, "host info", {}, 0, true},
      {GETSYSTEMINFO, "system info", {}, 0, true},
      {GETISCSITARGETPORTALS, "target portals", {}, 0, true},
      {GETISCSIINITIATORNAME, "initiator name", {}, 0, true},
      PreparedTestHash(GETTEAMINFO, "teams", hostId),
      PreparedTestHash(GETHOSTISCSITARGETS, "host targets", hostId),
  };
  for (const AdapterEntry* a = tree->adapters; a != nullptr; a = a->next)
    for (const PortInfo* p = a->portInfo; p != nullptr; p = p->next) {
      asks.push_back(PreparedTestHash(GETLINKSTATUSINFO, "port link", p->iUniqueId));
      PreparedTestAsk dmi{GETDMIDATA, "port pages", {}, p->iUniqueId, false};
      asks.push_back(dmi);
      for (const Function* f = p->functions; f != nullptr; f = f->next) {
        asks.push_back(PreparedTestHash(GETLINKSTATUSINFO, "function link", f->iUniqueId));
        for (const NicFunction* n = f->nicFunctions; n != nullptr; n = n->next)
          asks.push_back(PreparedTestHash(GETLINKSTATUSINFO, "NIC device link", n->iUniqueId));
        for (const IscsiFunction* s = f->iscsiFunctions; s != nullptr; s = s->next) {
          asks.push_back(PreparedTestHash(GETISCSIDISCOVERYPORTALS, "discovery portals", s->iUniqueId));
          asks.push_back(PreparedTestHash(GETISCSINEGOTIATIONINFO, "negotiation", s->iUniqueId));
        }
      }
    }
  return asks;
}

TEST_F(PreparedReads, EachReadOfTheBuildIsAnsweredAsTheAgentAnswersIt) {
  const std::vector<PreparedTestAsk> asks = PreparedTestBuildAsks(client, tree);
  std::set<std::string> links, pages;
  int iscsiFunctions = 0;
  for (const PreparedTestAsk& a : asks) {
    const std::string direct = Direct(a);
    ASSERT_FALSE(direct.empty()) << a.what << " " << a.hash.hash;
    EXPECT_EQ(direct, Kept(a)) << a.what << " " << a.hash.hash << a.port;
    // Asked again, the same answer.
    EXPECT_EQ(direct, Kept(a)) << a.what << " " << a.hash.hash << a.port;
    if (a.procedure == GETLINKSTATUSINFO) links.insert(direct);
    if (a.procedure == GETDMIDATA) pages.insert(direct);
    if (a.procedure == GETISCSIDISCOVERYPORTALS) ++iscsiFunctions;
  }
  // The demo host's devices (eth2 down, eth4 without link, the rest up at
  // their families' speeds) answer link states that differ, its ports'
  // transceivers differ (eth5's SFP+, eth6's QSFP28), and it has iSCSI
  // functions: a reply kept under another request would show.
  EXPECT_GE(links.size(), 3u);
  EXPECT_GE(pages.size(), 2u);
  EXPECT_GT(iscsiFunctions, 0);
}

TEST_F(PreparedReads, ARequestThatWasNotPreparedIsNotAnswered) {
  const PreparedTestAsk first = PreparedTestBuildAsks(client, tree)[6];
  ASSERT_EQ(static_cast<unsigned long>(GETLINKSTATUSINFO), first.procedure);
  ASSERT_FALSE(Kept(first).empty());
  // The same object under another field of the request, an object the tree
  // does not hold, and a read the build does not make.
  PreparedTestAsk versioned = first;
  versioned.hash.iVersion = 1;
  EXPECT_EQ("", Kept(versioned));
  EXPECT_EQ("", Kept(PreparedTestHash(GETLINKSTATUSINFO, "unknown", 0x7E01)));
  EXPECT_EQ("", Kept(PreparedTestHash(GETPORTSTATS, "statistics", first.hash.hash)));
  EXPECT_FALSE(gu_PreparedReply(nullptr, *vtdm::wire::FindProcedure(GETHOSTINFO), nullptr, nullptr));
}

}  // namespace
