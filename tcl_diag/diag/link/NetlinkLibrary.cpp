// Run-time loading of the netlink library: candidates by path, entry points
// by name.
#include "NetlinkLibrary.h"

#include "VtmapiLog.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {

const char* const kCandidates[] = {"/lib64/libnl.so.1",
                                   "/usr/lib64/libnl.so.1",
                                   "/usr/lib64/libnl-3.so.200",
                                   "/lib/x86_64-linux-gnu/libnl-3.so",
                                   "/lib/x86_64-linux-gnu/libnl-3.so.200",
                                   nullptr};
const char* const* gCandidates = nullptr;

// Resolves one symbol into a member; logs a missing one.
template <typename F>
bool Resolve(void* handle, const char* name, F* member) {
  void* p = dlsym(handle, name);
  if (p == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s: Unable to get the address of %s()\n", "LoadNLFunctions", name);
    return false;
  }
  *member = reinterpret_cast<F>(p);
  return true;
}

// The first name, else the second; only the second's absence ends loading.
template <typename F>
bool ResolveEither(void* handle, const char* first, const char* second, F* member) {
  return Resolve(handle, first, member) || Resolve(handle, second, member);
}

}  // namespace

int LoadLibrary(const char* path, void** handle) {
  *handle = dlopen(path, RTLD_NOW);
  if (*handle != nullptr) {
    dlerror();
    return 1;
  }
  if (const char* e = dlerror()) LogMsg(VTMAPI_LOG_DEBUG, "%s: dlopen failed error: %s\n", "LoadLibrary", e);
  return 0;
}

void FreeLibrary(void* handle) {
  if (handle != nullptr) dlclose(handle);
}

int LoadNLFunctions(void* handle, NLApi* api) {
  memset(api, 0, sizeof *api);
  return Resolve(handle, "nl_close", &api->close) &&
         ResolveEither(handle, "nl_handle_destroy", "nl_socket_free", &api->socket_free) &&
         ResolveEither(handle, "nl_handle_alloc", "nl_socket_alloc", &api->socket_alloc) &&
         Resolve(handle, "nl_socket_set_local_port", &api->set_local_port) &&
         Resolve(handle, "nl_socket_add_membership", &api->add_membership) &&
         Resolve(handle, "nlmsg_set_dst", &api->set_dst) &&
         Resolve(handle, "nlmsg_alloc_simple", &api->msg_alloc_simple) &&
         Resolve(handle, "nlmsg_append", &api->msg_append) && Resolve(handle, "nlmsg_free", &api->msg_free) &&
         Resolve(handle, "nlmsg_data", &api->msg_data) && Resolve(handle, "nlmsg_find_attr", &api->find_attr) &&
         Resolve(handle, "nl_connect", &api->connect) &&
         Resolve(handle, "nl_send_auto_complete", &api->send_auto_complete) &&
         Resolve(handle, "nl_recv", &api->recv) && Resolve(handle, "nl_wait_for_ack", &api->wait_for_ack) &&
         Resolve(handle, "nla_put", &api->put) && Resolve(handle, "nla_put_nested", &api->put_nested) &&
         Resolve(handle, "nla_data", &api->attr_data) && Resolve(handle, "nla_nest_start", &api->nest_start) &&
         Resolve(handle, "nla_nest_end", &api->nest_end) && Resolve(handle, "nla_next", &api->attr_next) &&
         Resolve(handle, "nla_ok", &api->attr_ok) && Resolve(handle, "nla_len", &api->attr_len) &&
         Resolve(handle, "nla_parse_nested", &api->parse_nested) && Resolve(handle, "nla_type", &api->attr_type) &&
         Resolve(handle, "nl_geterror", &api->geterror) && Resolve(handle, "nlmsg_hdr", &api->msg_hdr);
}

const char* const* NetlinkLibraryCandidates() { return gCandidates != nullptr ? gCandidates : kCandidates; }

void SetNetlinkLibraryCandidates(const char* const* paths) { gCandidates = paths; }

void* OpenNetlinkLibrary(const char* caller, NLApi* api) {
  for (const char* const* p = NetlinkLibraryCandidates(); *p != nullptr; ++p) {
    void* handle = nullptr;
    if (!LoadLibrary(*p, &handle)) continue;
    if (LoadNLFunctions(handle, api)) return handle;
    FreeLibrary(handle);
    LogMsg(VTMAPI_LOG_DEBUG, "%s:LoadNLFunctions(): Failed to lolad NetLink Api's\r\n", caller);
    return nullptr;
  }
  return nullptr;
}

void* SharedNetlinkLibrary(const char* caller, NLApi* api) {
  static std::mutex lock;
  static bool opened = false;
  static const char* const* openedFrom = nullptr;
  static void* handle = nullptr;
  static NLApi entries;
  std::lock_guard<std::mutex> hold(lock);
  const char* const* candidates = NetlinkLibraryCandidates();
  if (!opened || openedFrom != candidates) {
    // A library opened from other candidates stays loaded: another thread
    // may still be calling into it.
    handle = OpenNetlinkLibrary(caller, &entries);
    openedFrom = candidates;
    opened = true;
  }
  if (handle != nullptr) *api = entries;
  return handle;
}
