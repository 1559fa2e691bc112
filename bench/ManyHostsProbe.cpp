// The floor of reaching many hosts: for each address named, on a thread of
// its own and all at once, the agent's port from its host's portmapper, a
// TCP connection and one GETADAPTERS of every kind, the reply decoded and
// released. Exit 0 when every host answered.
//   many_hosts_probe <address>...
#include <rpc/rpc.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "vtlxremote.h"

namespace {

#define PROBE_XDR(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

bool FetchTree(const std::string& address) {
  CLIENT* client = clnt_create(address.c_str(), vtlxremote, VTLXREMOTEVERS, "tcp");
  if (client == nullptr) return false;
  GetAdaptersRequest request{1, 1, 1};
  PGetAdaptersResponse reply = nullptr;
  const timeval wait{60, 0};
  const clnt_stat status = clnt_call(client, GETADAPTERS, PROBE_XDR(xdr_GetAdaptersRequest),
                                     reinterpret_cast<char*>(&request), PROBE_XDR(xdr_PGetAdaptersResponse),
                                     reinterpret_cast<char*>(&reply), wait);
  const bool ok = status == RPC_SUCCESS && reply != nullptr && reply->adapters != nullptr;
  xdr_free(PROBE_XDR(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&reply));
  clnt_destroy(client);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::thread> threads;
  std::vector<char> answered(static_cast<size_t>(argc > 1 ? argc - 1 : 0), 0);
  for (int i = 1; i < argc; ++i)
    threads.emplace_back([&answered, i, argv] { answered[static_cast<size_t>(i - 1)] = FetchTree(argv[i]) ? 1 : 0; });
  for (std::thread& t : threads) t.join();
  int missing = 0;
  for (char a : answered) missing += a ? 0 : 1;
  if (missing != 0) fprintf(stderr, "%d of %d hosts did not answer\n", missing, argc - 1);
  return missing == 0 ? 0 : 1;
}
