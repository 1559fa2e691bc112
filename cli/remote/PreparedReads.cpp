#include "PreparedReads.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AgentClient.h"
#include "WireProcedures.h"

struct RpcPreparedReads {
  struct Kept {
    unsigned long procedure;
    std::string request;  // as the client encodes it
    std::string reply;    // as the agent encoded it
  };
  std::vector<Kept> kept;
};

namespace {

// The bytes the codec writes of a record (for a result codec, the address
// of the reply pointer); false when it cannot encode it.
bool EncodedBytes(xdrproc_t codec, const void* record, std::string* bytes) {
  void* data = const_cast<void*>(record);
  const unsigned long size = xdr_sizeof(codec, data);
  bytes->assign(size, '\0');
  XDR x;
  xdrmem_create(&x, size != 0 ? &(*bytes)[0] : nullptr, static_cast<u_int>(size), XDR_ENCODE);
  const bool encoded = codec(&x, data) != 0;
  xdr_destroy(&x);
  return encoded;
}

// Asks the agent one read and keeps its reply; the decoded reply for the
// caller to look into (released with Release), nullptr when none came. Once
// a read goes unanswered (no reply in time, or the connection failed), the
// rest are not asked: the build finds that out in its turn, as it did, rather
// than after a worker's wait for each read.
class ReadsPreparer {
 public:
  ReadsPreparer(CLIENT** client, RpcPreparedReads* reads) : client_(client), reads_(reads) {}

  template <class R>
  R* Ask(unsigned long procedure, const void* request) {
    const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
    void* reply = nullptr;
    if (p == nullptr || *client_ == nullptr) return nullptr;
    // A call that broke the connection destroyed the client.
    if (RpcAgent_CallClient(client_, procedure, request, &reply) != RPC_SUCCESS) return nullptr;
    RpcPreparedReads::Kept k{procedure, {}, {}};
    if (EncodedBytes(p->argCodec, request, &k.request) && EncodedBytes(p->resultCodec, &reply, &k.reply))
      reads_->kept.push_back(std::move(k));
    return static_cast<R*>(reply);
  }

  void Keep(unsigned long procedure, const void* request) { Release(procedure, Ask<void>(procedure, request)); }

  static void Release(unsigned long procedure, void* reply) {
    const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
    if (p != nullptr && reply != nullptr) xdr_free(p->resultCodec, reinterpret_cast<char*>(&reply));
  }

 private:
  CLIENT** client_;
  RpcPreparedReads* reads_;
};

// The request for the object of one hash, the rest zero, as the host client
// and the host API make it.
GenericRequest PreparedHashRequest(int32_t hash) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = hash;
  return request;
}

void KeepLinkStatus(ReadsPreparer& ask, int32_t hash) {
  const GenericRequest request = PreparedHashRequest(hash);
  ask.Keep(GETLINKSTATUSINFO, &request);
}

// The reads of the objects the tree holds, as the tree's model asks them
// (an object whose ID is 0 is not filed, so not asked of).
void KeepTreeReads(ReadsPreparer& ask, const AdapterEntry* adapters) {
  for (const AdapterEntry* a = adapters; a != nullptr; a = a->next) {
    for (const PortInfo* p = a->portInfo; p != nullptr && p->iUniqueId != 0; p = p->next) {
      KeepLinkStatus(ask, p->iUniqueId);
      const int32_t port = p->iUniqueId;
      ask.Keep(GETDMIDATA, &port);
      for (const Function* f = p->functions; f != nullptr && f->iUniqueId != 0; f = f->next) {
        KeepLinkStatus(ask, f->iUniqueId);
        for (const NicFunction* n = f->nicFunctions; n != nullptr && n->iUniqueId != 0; n = n->next)
          KeepLinkStatus(ask, n->iUniqueId);
        for (const IscsiFunction* s = f->iscsiFunctions; s != nullptr && s->iUniqueId != 0; s = s->next) {
          const GenericRequest request = PreparedHashRequest(s->iUniqueId);
          ask.Keep(GETISCSIDISCOVERYPORTALS, &request);
          ask.Keep(GETISCSINEGOTIATIONINFO, &request);
        }
      }
    }
  }
}

}  // namespace

RpcPreparedReads* gu_PrepareReads(CLIENT** client, const GetAdaptersResponse* tree) {
  if (client == nullptr || *client == nullptr || tree == nullptr) return nullptr;
  auto* reads = new RpcPreparedReads();
  ReadsPreparer ask(client, reads);
  int32_t hostId = 0;
  if (auto* info = ask.Ask<GetHostInfoResponse>(GETHOSTINFO, nullptr)) {
    hostId = info->hostInfo.iUniqueId;
    ReadsPreparer::Release(GETHOSTINFO, info);
  }
  ask.Keep(GETSYSTEMINFO, nullptr);
  ask.Keep(GETISCSITARGETPORTALS, nullptr);
  const GenericRequest host = PreparedHashRequest(hostId);
  if (auto* teams = ask.Ask<GetTeamInfoResponse>(GETTEAMINFO, &host)) {
    for (const TeamInfo* t = teams->info; t != nullptr; t = t->next) {
      const GenericRequest team = PreparedHashRequest(t->iUniqueId);
      ask.Keep(GETVIRTUALNICINFO, &team);
    }
    ReadsPreparer::Release(GETTEAMINFO, teams);
  }
  ask.Keep(GETHOSTISCSITARGETS, &host);
  ask.Keep(GETISCSIINITIATORNAME, nullptr);
  KeepTreeReads(ask, tree->adapters);
  return reads;
}

bool gu_PreparedReply(const RpcPreparedReads* reads, const vtdm::wire::Procedure& procedure, const void* request,
                      void** reply) {
  if (reads == nullptr || reply == nullptr) return false;
  std::string asked;
  if (!EncodedBytes(procedure.argCodec, request, &asked)) return false;
  for (const RpcPreparedReads::Kept& k : reads->kept) {
    if (k.procedure != procedure.number || k.request != asked) continue;
    XDR x;
    xdrmem_create(&x, const_cast<char*>(k.reply.data()), static_cast<u_int>(k.reply.size()), XDR_DECODE);
    *reply = nullptr;
    const bool decoded = procedure.resultCodec(&x, reply) != 0;
    xdr_destroy(&x);
    if (decoded) return true;
    xdr_free(procedure.resultCodec, reinterpret_cast<char*>(reply));
    *reply = nullptr;
    return false;
  }
  return false;
}

void gu_DropPreparedReads(RpcPreparedReads* reads) { delete reads; }
