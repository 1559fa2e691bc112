// The netlink library, opened by path at run time and its entry points
// resolved by name, so that the management library loads on hosts without it
// and works with both of its generations (version 1: nl_handle_alloc and
// nl_handle_destroy; version 3: nl_socket_alloc and nl_socket_free).
//
// The DCB code builds, reads and releases its messages and attributes with
// the library; the bytes of each request and answer travel through the driver
// seam (vtdm::GetDriver()), so that the same requests reach the kernel on the
// real root and the simulated adapters under a simulated one.
#ifndef VTDM_LINK_NETLINK_LIBRARY_H
#define VTDM_LINK_NETLINK_LIBRARY_H

#include <cstddef>
#include <cstdint>

struct nl_sock;
struct nl_msg;
struct nlattr;
struct nlmsghdr;
struct sockaddr_nl;
struct ucred;

// The library's entry points, in the order LoadNLFunctions resolves them.
struct NLApi {
  void (*close)(nl_sock*);
  void (*socket_free)(nl_sock*);       // nl_handle_destroy, else nl_socket_free
  nl_sock* (*socket_alloc)(void);      // nl_handle_alloc, else nl_socket_alloc
  void (*set_local_port)(nl_sock*, uint32_t);
  int (*add_membership)(nl_sock*, int);
  void (*set_dst)(nl_msg*, sockaddr_nl*);
  nl_msg* (*msg_alloc_simple)(int type, int flags);
  int (*msg_append)(nl_msg*, void* data, size_t len, int pad);
  void (*msg_free)(nl_msg*);
  void* (*msg_data)(const nlmsghdr*);
  nlattr* (*find_attr)(nlmsghdr*, int hdrlen, int attrtype);
  int (*connect)(nl_sock*, int protocol);
  int (*send_auto_complete)(nl_sock*, nl_msg*);
  int (*recv)(nl_sock*, sockaddr_nl*, unsigned char**, ucred**);
  int (*wait_for_ack)(nl_sock*);
  int (*put)(nl_msg*, int attrtype, int datalen, const void* data);
  int (*put_nested)(nl_msg*, int attrtype, nl_msg* nested);
  void* (*attr_data)(const nlattr*);
  nlattr* (*nest_start)(nl_msg*, int attrtype);
  int (*nest_end)(nl_msg*, nlattr*);
  nlattr* (*attr_next)(const nlattr*, int* remaining);
  int (*attr_ok)(const nlattr*, int remaining);
  int (*attr_len)(const nlattr*);
  int (*parse_nested)(nlattr* tb[], int maxtype, nlattr* nla, const void* policy);
  int (*attr_type)(const nlattr*);
  const char* (*geterror)(int);
  nlmsghdr* (*msg_hdr)(nl_msg*);       // the bytes of a built message, for the seam
};

// dlopen with immediate binding: 1 and the handle, or 0 (the loader's error
// logged) with a null handle.
int LoadLibrary(const char* path, void** handle);
void FreeLibrary(void* handle);
// 1 when every member is resolved; 0 at the first symbol that is not (later
// ones are not looked up).
int LoadNLFunctions(void* handle, NLApi* api);

// The library's paths tried in order by the DCBX reader and commit:
// "/lib64/libnl.so.1", "/usr/lib64/libnl.so.1", "/usr/lib64/libnl-3.so.200",
// "/lib/x86_64-linux-gnu/libnl-3.so", "/lib/x86_64-linux-gnu/libnl-3.so.200",
// ended by nullptr. A setting of the process replaces them (nullptr: the
// built-in list again); the list is not copied and must outlive its use.
const char* const* NetlinkLibraryCandidates();
void SetNetlinkLibraryCandidates(const char* const* paths);

// Opens the first candidate that loads and resolves its entry points: the
// handle (for FreeLibrary) or null. A candidate whose entry points do not
// resolve is closed and logged with caller's name.
void* OpenNetlinkLibrary(const char* caller, NLApi* api);

// The library opened once per process (and again only when the candidates
// change): its handle and entry points, or null when none loads. The handle
// stays open for the process; callers never free it.
void* SharedNetlinkLibrary(const char* caller, NLApi* api);

#endif
