// DCB over rtnetlink: one exchange per call (socket, the commands in order,
// close). Messages and attributes are the netlink library's; their bytes
// travel through the driver seam. Every length taken from an answer is
// checked against what was received before it is used.
#include "DcbNetlink.h"

#include "AdapterInfo.h"
#include "Clock.h"
#include "DriverSeam.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/dcbnl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

constexpr int kDcbMsgLen = 4;          // sizeof(struct dcbmsg)
constexpr size_t kReplyMax = 16384;    // largest answer read
constexpr uint32_t kLogInfo = VTMAPI_LOG_INFO;
constexpr uint32_t kLogErr = VTMAPI_LOG_DEBUG;

// A socket of the driver seam and the sequence of its requests; closed when
// it goes out of scope, on every path.
struct DcbSocket {
  vtdm::DriverHandle handle;
  uint32_t seq = 0;
  ~DcbSocket();
};

// Owns a message of the library and frees it on every path.
class Msg {
 public:
  Msg(const NLApi* api, nl_msg* m) : api_(api), m_(m) {}
  ~Msg() {
    if (m_ != nullptr) api_->msg_free(m_);
  }
  Msg(const Msg&) = delete;
  Msg& operator=(const Msg&) = delete;
  nl_msg* get() const { return m_; }
  nl_msg* release() {
    nl_msg* m = m_;
    m_ = nullptr;
    return m;
  }
  void reset(nl_msg* m) {
    if (m_ != nullptr) api_->msg_free(m_);
    m_ = m;
  }

 private:
  const NLApi* api_;
  nl_msg* m_;
};

// A received datagram (malloc'd, released with free).
struct Reply {
  unsigned char* buf = nullptr;
  ~Reply() { free(buf); }
  nlmsghdr* hdr() const { return reinterpret_cast<nlmsghdr*>(buf); }
};

const char* NlError(const NLApi* api, int code) {
  const char* t = api->geterror(code < 0 ? -code : code);
  return t != nullptr ? t : "";
}

bool tdcb_init_nl_socket(DcbSocket* s) {
  s->handle = vtdm::OpenSocket(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
  if (!s->handle.Valid()) {
    LogMsg(kLogErr, "%s: nl_connect failed, %s\r\n", "tdcb_init_nl_socket", strerror(errno));
    return false;
  }
  return true;
}

void tdcb_terminate_nl_socket(DcbSocket* s) {
  if (s->handle.Valid()) s->handle.Reset();
}

DcbSocket::~DcbSocket() { tdcb_terminate_nl_socket(this); }

// One datagram of at most kReplyMax bytes whose header length lies within
// what was received; the received count (<= 0 on failure).
int RecvDatagram(DcbSocket* s, Reply* r) {
  r->buf = static_cast<unsigned char*>(malloc(kReplyMax));
  if (r->buf == nullptr) return -ENOMEM;
  ssize_t n = vtdm::GetDriver().NetlinkRecv(s->handle.Get(), r->buf, kReplyMax, 0);
  if (n < 0) return -errno;
  if (static_cast<size_t>(n) < sizeof(nlmsghdr) || r->hdr()->nlmsg_len < sizeof(nlmsghdr) ||
      r->hdr()->nlmsg_len > static_cast<size_t>(n))
    return 0;
  return static_cast<int>(n);
}

// The kernel's error number of an error answer (0: an acknowledgement).
int ErrorOf(const Reply& r) {
  if (r.hdr()->nlmsg_len < NLMSG_HDRLEN + sizeof(int)) return -EPROTO;
  int e;
  memcpy(&e, r.buf + NLMSG_HDRLEN, sizeof e);
  return e;
}

// The kernel's acknowledgement that follows an answer: 0 or a failure code.
int WaitForAck(DcbSocket* s) {
  Reply r;
  int n = RecvDatagram(s, &r);
  if (n <= 0) return n < 0 ? n : -EPROTO;
  if (r.hdr()->nlmsg_type != NLMSG_ERROR) return -EPROTO;
  return ErrorOf(r);
}

// An attribute of an answer after its DCB header, or null.
nlattr* tdcb_nlmsg_find_attr(const Reply& r, int attrtype, const NLApi* api) {
  return api->find_attr(r.hdr(), kDcbMsgLen, attrtype);
}

uint8_t DcbCmd(const Reply& r) {
  if (r.hdr()->nlmsg_len < NLMSG_HDRLEN + kDcbMsgLen) return 0xFF;
  return r.buf[NLMSG_HDRLEN + 1];
}

// The first byte of an attribute, or -1 when it has none.
int Byte(const NLApi* api, nlattr* a) {
  if (a == nullptr || api->attr_len(a) < 1) return -1;
  return *static_cast<const uint8_t*>(api->attr_data(a));
}

}  // namespace

// --- Transport ---------------------------------------------------------------------------

static int tdcb_start_request(const char* ifname, bool is_get, uint8_t cmd, Msg* out, const NLApi* api) {
  nl_msg* m = api->msg_alloc_simple(is_get ? RTM_GETDCB : RTM_SETDCB, NLM_F_REQUEST);
  if (m == nullptr) {
    LogMsg(kLogErr, "%s: nlmsg_alloc_simple failed, %s\r\n", "tdcb_start_request", strerror(ENOMEM));
    return -12;
  }
  Msg msg(api, m);
  sockaddr_nl dst{};
  dst.nl_family = AF_NETLINK;
  api->set_dst(m, &dst);
  dcbmsg d{};
  d.dcb_family = AF_UNSPEC;
  d.cmd = cmd;
  int rc = api->msg_append(m, &d, sizeof d, NLMSG_ALIGNTO);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: nlmsg_append failed, %s\r\n", "tdcb_start_request", NlError(api, rc));
    return rc;
  }
  rc = api->put(m, DCB_ATTR_IFNAME, static_cast<int>(strlen(ifname) + 1), ifname);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: nla_put() failed, %s\r\n", "tdcb_start_request", NlError(api, rc));
    return rc;
  }
  out->reset(msg.release());
  return 0;
}

// Completes the header as the library's automatic completion does (sequence,
// acknowledgement asked) and sends the bytes through the seam.
static int tdcb_send_request(DcbSocket* s, const char* ifname, nl_msg* msg, const NLApi* api) {
  nlmsghdr* h = api->msg_hdr(msg);
  h->nlmsg_seq = ++s->seq;
  h->nlmsg_pid = 0;
  h->nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
  ssize_t rc = vtdm::GetDriver().NetlinkSend(s->handle.Get(), h, h->nlmsg_len);
  if (rc <= 0) {
    LogMsg(kLogErr, "%s: %s nl_send_auto_complete failed rc %d\r\n", "tdcb_send_request", ifname,
           static_cast<int>(rc));
    return 5;
  }
  return 0;
}

// An answer of type RTM_GETDCB to cmd, acknowledged: 0 and the answer, or a
// failure (the kernel's error number for an error answer, else -5).
static int tdcb_recv_get(DcbSocket* s, const char* ifname, uint8_t cmd, bool wait_ack, Reply* out) {
  const char* fn = "tdcb_recv_get";
  int n = RecvDatagram(s, out);
  if (n <= 0) {
    LogMsg(kLogErr, "%s: %s: nl_recv() returned %d\r\n", ifname, fn, n);
    return -5;
  }
  switch (out->hdr()->nlmsg_type) {
    case NLMSG_ERROR: {
      int e = ErrorOf(*out);
      LogMsg(kLogErr, "%s: %s: dcbnl request failed with error %d\r\n", ifname, fn, e);
      return e < 0 ? e : -5;
    }
    case RTM_GETDCB:
      if (DcbCmd(*out) != cmd) {
        LogMsg(kLogErr, "%s: %s: Hmm, %d is not the expected command code\r\n", ifname, fn, DcbCmd(*out));
        return -5;
      }
      if (wait_ack) {
        int ack = WaitForAck(s);
        if (ack != 0) {
          LogMsg(kLogErr, "%s: %s: Failed to wait for genric ACK, error: %d\r\n", ifname, fn, ack);
          return -5;
        }
      }
      return 0;
    default:
      LogMsg(kLogErr, "%s: %s: unknown nlmsg_type\r\n", ifname, fn);
      return -5;
  }
}

// The kernel's status byte of a set command (0 success) or a failure code.
static int tdcb_recv_set(DcbSocket* s, const char* ifname, uint8_t cmd, int status_attr, const NLApi* api) {
  const char* fn = "tdcb_recv_set";
  Reply r;
  int n = RecvDatagram(s, &r);
  if (n <= 0) {
    LogMsg(kLogErr, "nl_recv %s: %s: returned %d\r\n", ifname, fn, n);
    return n < 0 ? n : -5;
  }
  switch (r.hdr()->nlmsg_type) {
    case NLMSG_ERROR: {
      int e = ErrorOf(r);
      LogMsg(kLogErr, "%s: %s: dcbnl request failed with error %d\r\n", ifname, fn, e);
      return e < 0 ? e : -5;
    }
    case RTM_SETDCB: {
      if (DcbCmd(r) != cmd) {
        LogMsg(kLogErr, "%s: %s: %d is not the expected command code\r\n", ifname, fn, DcbCmd(r));
        return -5;
      }
      const int status = Byte(api, tdcb_nlmsg_find_attr(r, status_attr, api));
      if (status < 0) {
        LogMsg(kLogErr, "%s: %s: Failed to locate attribute:%d in the reply\r\n", ifname, fn, status_attr);
        return -5;
      }
      int ack = WaitForAck(s);
      if (ack != 0) {
        LogMsg(kLogErr, "%s: %s: Failed to wait for genric ACK\r\n", ifname, fn);
        return ack;
      }
      LogMsg(kLogInfo, "%s: RTM_SETDCB rc: %d\r\n", ifname, status);
      return status;
    }
    default:
      LogMsg(kLogErr, "%s: %s: unknown nlmsg_type: %d\r\n", ifname, fn, r.hdr()->nlmsg_type);
      return -5;
  }
}

// A get request with its attributes added by fill (may be null): the answer.
template <typename Fill>
static int tdcb_get(DcbSocket* s, const char* ifname, uint8_t cmd, Reply* out, const NLApi* api, Fill fill) {
  Msg req(api, nullptr);
  int rc = tdcb_start_request(ifname, true, cmd, &req, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: tdcb_start_request() failed with error: %d\r\n", "tdcb_simple_get", rc);
    return rc;
  }
  rc = fill(req.get());
  if (rc != 0) return rc;
  rc = tdcb_send_request(s, ifname, req.get(), api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: tdcb_send_request() failed with error: %d\r\n", "tdcb_simple_get", rc);
    return rc;
  }
  rc = tdcb_recv_get(s, ifname, cmd, true, out);
  if (rc != 0) LogMsg(kLogErr, "%s:tdcb_recv_get() failed with error: %d\r\n", "tdcb_simple_get", rc);
  return rc;
}

// One answer to a CEE get read and discarded, its acknowledgement not waited
// for: what a caller does to drain an answer it no longer wants.
[[maybe_unused]] static int tdcb_wait_cee(DcbSocket* s, const char* ifname) {
  Reply discarded;
  return tdcb_recv_get(s, ifname, DCB_CMD_CEE_GET, false, &discarded);
}

static int tdcb_simple_get(DcbSocket* s, const char* ifname, uint8_t cmd, Reply* out, const NLApi* api) {
  return tdcb_get(s, ifname, cmd, out, api, [](nl_msg*) { return 0; });
}

// A set request: fill adds its attributes; the kernel's status byte.
template <typename Fill>
static int tdcb_set(DcbSocket* s, const char* ifname, const char* name, uint8_t cmd, int status_attr,
                    const NLApi* api, Fill fill) {
  Msg req(api, nullptr);
  int rc = tdcb_start_request(ifname, false, cmd, &req, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: tdcb_start_request() failed with error: %d\r\n", name, rc);
    return rc;
  }
  rc = fill(req.get());
  if (rc != 0) return rc;
  rc = tdcb_send_request(s, ifname, req.get(), api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: tdcb_send_request() failed with error: %d\r\n", name, rc);
    return rc;
  }
  rc = tdcb_recv_set(s, ifname, cmd, status_attr, api);
  if (rc != 0) LogMsg(kLogErr, "%s:tdcb_recv_set() failed with error: %d\r\n", name, rc);
  return rc;
}

// A set command whose attributes are built in a container message and copied
// into the request as one nested attribute.
template <typename Build>
static int tdcb_set_nested(DcbSocket* s, const char* ifname, const char* name, uint8_t cmd, int attr,
                           const NLApi* api, Build build) {
  return tdcb_set(s, ifname, name, cmd, attr, api, [&](nl_msg* req) {
    Msg container(api, api->msg_alloc_simple(RTM_SETDCB, NLM_F_REQUEST));
    if (container.get() == nullptr) {
      LogMsg(kLogErr, "%s: nlmsg_alloc_simple() failed with error: %s\r\n", name, strerror(ENOMEM));
      return -12;
    }
    int rc = build(container.get());
    if (rc != 0) {
      LogMsg(kLogErr, "%s: nla_put() failed, %s\r\n", name, NlError(api, rc));
      return rc;
    }
    rc = api->put_nested(req, attr, container.get());
    if (rc != 0) LogMsg(kLogErr, "%s: nla_put() failed, %s\r\n", name, NlError(api, rc));
    return rc;
  });
}

// --- Commands -----------------------------------------------------------------------------

static int GetByteOf(DcbSocket* s, const char* ifname, uint8_t cmd, int attr, uint8_t* out, const NLApi* api) {
  Reply r;
  int rc = tdcb_simple_get(s, ifname, cmd, &r, api);
  if (rc != 0) return rc;
  int b = Byte(api, tdcb_nlmsg_find_attr(r, attr, api));
  if (b < 0) return -5;
  *out = static_cast<uint8_t>(b);
  return 0;
}

static int GetDcbState(DcbSocket* s, const char* ifname, uint8_t* state, const NLApi* api) {
  int rc = GetByteOf(s, ifname, DCB_CMD_GSTATE, DCB_ATTR_STATE, state, api);
  if (rc != 0) LogMsg(kLogErr, "%s: failed with error %d\r\n", "GetDcbState", rc);
  return rc;
}

static int GetDcbVersion(DcbSocket* s, const char* ifname, uint8_t* flags, const NLApi* api) {
  int rc = GetByteOf(s, ifname, DCB_CMD_GDCBX, DCB_ATTR_DCBX, flags, api);
  if (rc != 0) LogMsg(kLogErr, "%s: failed with error %d\r\n", "GetDcbVersion", rc);
  return rc;
}

// A get request holding the empty flag all_attr in a nest of nest_attr; the
// answer's nest of the same type parsed into tb (maxtype entries past 0).
// The answer stays in r, which tb points into.
static int GetAllNested(DcbSocket* s, const char* ifname, uint8_t cmd, int nest_attr, int all_attr, nlattr** tb,
                        int maxtype, Reply* r, const NLApi* api) {
  int rc = tdcb_get(s, ifname, cmd, r, api, [&](nl_msg* req) {
    nlattr* nest = api->nest_start(req, nest_attr);
    if (nest == nullptr) return -12;
    int put = api->put(req, all_attr, 0, nullptr);
    api->nest_end(req, nest);
    return put;
  });
  if (rc != 0) return rc;
  nlattr* nest = tdcb_nlmsg_find_attr(*r, nest_attr, api);
  if (nest == nullptr || api->parse_nested(tb, maxtype, nest, nullptr) != 0) return -5;
  return 0;
}

static int GetNumTCS(DcbSocket* s, const char* ifname, uint8_t* count, const NLApi* api) {
  Reply r;
  nlattr* tb[DCB_NUMTCS_ATTR_MAX + 1] = {};
  int rc = GetAllNested(s, ifname, DCB_CMD_GNUMTCS, DCB_ATTR_NUMTCS, DCB_NUMTCS_ATTR_ALL, tb, DCB_NUMTCS_ATTR_MAX,
                        &r, api);
  if (rc != 0) return rc;
  int pg = Byte(api, tb[DCB_NUMTCS_ATTR_PG]);
  if (pg >= 0) *count = static_cast<uint8_t>(pg);
  return 0;
}

// caps[0..7] = PG, PFC, UP2TC, PG_TCS, PFC_TCS, GSP, BCN, DCBX; a capability
// the answer does not carry is logged and its entry left as it was.
static int DcbNetlinkGetDcbxCapabilites(DcbSocket* s, const char* ifname, uint8_t* caps, const NLApi* api) {
  Reply r;
  nlattr* tb[DCB_CAP_ATTR_MAX + 1] = {};
  int rc = GetAllNested(s, ifname, DCB_CMD_GCAP, DCB_ATTR_CAP, DCB_CAP_ATTR_ALL, tb, DCB_CAP_ATTR_MAX, &r, api);
  if (rc != 0) return rc;
  for (int i = 0; i < 8; ++i) {
    const int attr = DCB_CAP_ATTR_PG + i;
    const int b = Byte(api, tb[attr]);
    if (b < 0) {
      LogMsg(kLogErr, "%s: capability attribute %d not found\r\n", "GetDcbxCapabilites", attr);
      continue;
    }
    caps[i] = static_cast<uint8_t>(b);
  }
  return 0;
}

// --- Translation of the CEE answer ---------------------------------------------------------

static uint32_t ConvertPriorityToBitmap(uint8_t priority) { return priority < 32 ? 1u << priority : 0; }

static void SetApp(DCBX_APP_ENTRY* e, uint8_t selector, uint8_t priority, uint16_t protocol) {
  e->valid = 1;
  e->priority = ConvertPriorityToBitmap(priority);
  e->traffic_type = selector;
  e->app_id = protocol;
}

// A nested attribute's value as a struct of the kernel's layout; false when
// the attribute is shorter.
template <typename T>
static bool As(const NLApi* api, nlattr* a, T* out) {
  if (api->attr_len(a) < static_cast<int>(sizeof(T))) return false;
  memcpy(out, api->attr_data(a), sizeof(T));
  return true;
}

static int TranslateTxPg(const NLApi* api, nlattr* a, Vt_DCBX_PARAMS* p) {
  nlattr* tb[DCB_PG_ATTR_MAX + 1] = {};
  if (api->parse_nested(tb, DCB_PG_ATTR_MAX, a, nullptr) != 0) return -5;
  for (int n = 0; n < 8; ++n) {
    int bw = Byte(api, tb[DCB_PG_ATTR_BW_ID_0 + n]);
    if (bw >= 0) p->local_configuration_bw_percentage[n] = static_cast<uint32_t>(bw);
    nlattr* tc = tb[DCB_PG_ATTR_TC_0 + n];
    if (tc == nullptr) continue;
    nlattr* params[DCB_TC_ATTR_PARAM_MAX + 1] = {};
    if (api->parse_nested(params, DCB_TC_ATTR_PARAM_MAX, tc, nullptr) != 0) return -5;
    int pgid = Byte(api, params[DCB_TC_ATTR_PARAM_PGID]);
    if (pgid >= 0) p->local_configuration_ets_pg[n] = static_cast<uint32_t>(pgid);
  }
  return 0;
}

static int TranslatePeerApps(const NLApi* api, nlattr* table, Vt_DCBX_PARAMS* p, const char* fn) {
  uint8_t flags = 0;
  size_t k = 0;
  int rem = api->attr_len(table);
  for (nlattr* a = static_cast<nlattr*>(api->attr_data(table)); api->attr_ok(a, rem); a = api->attr_next(a, &rem)) {
    const int type = api->attr_type(a);
    if (type == DCB_ATTR_CEE_PEER_APP_INFO) {
      LogMsg(kLogInfo, "%s: CEE cfg info: got peer APP info %lu\r\n", fn, static_cast<unsigned long>(api->attr_len(a)));
      dcb_peer_app_info info{};
      if (As(api, a, &info) && info.willing) flags |= 0x04;
    } else if (type == DCB_ATTR_CEE_PEER_APP) {
      LogMsg(kLogInfo, "%s: CEE cfg info: got peer APP %lu\r\n", fn, static_cast<unsigned long>(api->attr_len(a)));
      dcb_app app{};
      // The table holds 16 entries; further applications are not kept.
      if (As(api, a, &app) && k < 16) SetApp(&p->remote_priority_app[k++], app.selector, app.priority, app.protocol);
    } else {
      return -5;
    }
  }
  p->remote_app_priority_willing = flags & 0x04;
  return 0;
}

static int TranslateLocalApps(const NLApi* api, nlattr* table, Vt_DCBX_PARAMS* p, const char* fn) {
  size_t k = 0;
  int rem = api->attr_len(table);
  for (nlattr* a = static_cast<nlattr*>(api->attr_data(table)); api->attr_ok(a, rem); a = api->attr_next(a, &rem)) {
    if (api->attr_type(a) != DCB_ATTR_APP) return -5;
    nlattr* tb[DCB_APP_ATTR_MAX + 1] = {};
    if (api->parse_nested(tb, DCB_APP_ATTR_MAX, a, nullptr) != 0) return -5;
    LogMsg(kLogInfo, "%s: CEE cfg info: got local APP %lu\r\n", fn, static_cast<unsigned long>(api->attr_len(a)));
    const int idtype = Byte(api, tb[DCB_APP_ATTR_IDTYPE]);
    const int prio = Byte(api, tb[DCB_APP_ATTR_PRIORITY]);
    nlattr* id = tb[DCB_APP_ATTR_ID];
    if (idtype < 0 || prio < 0 || id == nullptr || api->attr_len(id) < 2) continue;
    uint16_t protocol;
    memcpy(&protocol, api->attr_data(id), sizeof protocol);
    if (k < 16) SetApp(&p->local_priority_app[k++], static_cast<uint8_t>(idtype), static_cast<uint8_t>(prio), protocol);
  }
  return 0;
}

static void TranslateFeatures(const NLApi* api, nlattr* a, Vt_DCBX_PARAMS* p) {
  nlattr* tb[DCB_FEATCFG_ATTR_MAX + 1] = {};
  if (api->parse_nested(tb, DCB_FEATCFG_ATTR_MAX, a, nullptr) != 0) return;
  auto byte = [&](int t) { int b = Byte(api, tb[t]); return b < 0 ? 0u : static_cast<uint32_t>(b); };
  const uint32_t pg = byte(DCB_FEATCFG_ATTR_PG), pfc = byte(DCB_FEATCFG_ATTR_PFC), app = byte(DCB_FEATCFG_ATTR_APP);
  p->local_ets_enable = pg & 0x02;
  p->local_pfc_enable = pfc & 0x02;
  p->pfc_mismatch = pfc & 0x01;
  p->priority_app_mismatch = app & 0x01;
  p->dcb_current_oper_state_bitmap =
      1 | ((pfc & 3) == 2 ? 2 : 0) | ((pg & 3) == 2 ? 4 : 0) | ((app & 3) == 2 ? 8 : 0);
}

static int translate_cee_cfg_info(const Reply& r, Vt_DCBX_PARAMS* p, const NLApi* api) {
  const char* fn = "translate_cee_cfg_info";
  nlattr* name = tdcb_nlmsg_find_attr(r, DCB_ATTR_IFNAME, api);
  if (name == nullptr) {
    LogMsg(kLogErr, "%s: tdcb_nlmsg_find_attr, DCB_ATTR_IFNAME attribute not found.\r\n", fn);
    return -5;
  }
  if (api->attr_type(name) != DCB_ATTR_IFNAME) {
    LogMsg(kLogErr, "%s: %d is not the expected DCB_ATTR_IFNAME attribute type.\r\n", fn, api->attr_type(name));
    return -5;
  }
  char ifname[IFNAMSIZ] = {};
  int nameLen = api->attr_len(name);
  memcpy(ifname, api->attr_data(name), nameLen > 0 ? (nameLen < IFNAMSIZ ? nameLen : IFNAMSIZ - 1) : 0);
  LogMsg(kLogInfo, "CEE cfg info: %s\r\n", ifname);
  nlattr* cee = tdcb_nlmsg_find_attr(r, DCB_ATTR_CEE, api);
  if (cee == nullptr) {
    LogMsg(kLogErr, "%s: DCB_ATTR_CEE attribute not found.\r\n", fn);
    return -5;
  }
  static const char* const kGot[] = {"peer PG", "peer PFC", "peer APP TABLE", "local TX PG",
                                     "local RX PG", "local PFC", "local APP TABLE", "local FEATURES"};
  int rem = api->attr_len(cee);
  for (nlattr* a = static_cast<nlattr*>(api->attr_data(cee)); api->attr_ok(a, rem); a = api->attr_next(a, &rem)) {
    const int type = api->attr_type(a);
    if (type < DCB_ATTR_CEE_PEER_PG || type > DCB_ATTR_CEE_FEAT) return -5;
    LogMsg(kLogInfo, "%s: CEE cfg info: got %s %lu\r\n", fn, kGot[type - 1], static_cast<unsigned long>(api->attr_len(a)));
    switch (type) {
      case DCB_ATTR_CEE_PEER_PG: {
        cee_pg pg{};
        if (!As(api, a, &pg)) return -5;
        p->remote_tc_supported = pg.tcs_supported;
        p->remote_ets_willing = pg.willing;
        for (int n = 0; n < 8; ++n) {
          p->remote_configuration_bw_percentage[n] = pg.pg_bw[n];
          p->remote_configuration_ets_pg[n] = pg.prio_pg[n];
        }
        break;
      }
      case DCB_ATTR_CEE_PEER_PFC: {
        cee_pfc pfc{};
        if (!As(api, a, &pfc)) return -5;
        p->remote_pfc_cap = pfc.tcs_supported;
        p->remote_pfc_willing = pfc.willing;
        p->remote_pfc_bitmap = pfc.pfc_en;
        break;
      }
      case DCB_ATTR_CEE_PEER_APP_TABLE:
        if (TranslatePeerApps(api, a, p, fn) != 0) return -5;
        break;
      case DCB_ATTR_CEE_TX_PG:
        if (TranslateTxPg(api, a, p) != 0) return -5;
        break;
      case DCB_ATTR_CEE_RX_PG:
        break;
      case DCB_ATTR_CEE_PFC: {
        nlattr* tb[DCB_PFC_UP_ATTR_MAX + 1] = {};
        if (api->parse_nested(tb, DCB_PFC_UP_ATTR_MAX, a, nullptr) != 0) return -5;
        p->local_pfc_bitmap = 0;
        for (int n = 0; n < 8; ++n)
          if (Byte(api, tb[DCB_PFC_UP_ATTR_0 + n]) > 0) p->local_pfc_bitmap |= 1u << n;
        break;
      }
      case DCB_ATTR_CEE_APP_TABLE:
        if (TranslateLocalApps(api, a, p, fn) != 0) return -5;
        break;
      case DCB_ATTR_CEE_FEAT:
        TranslateFeatures(api, a, p);
        break;
    }
  }
  const int dcbx = Byte(api, tdcb_nlmsg_find_attr(r, DCB_ATTR_DCBX, api));
  if (dcbx < 0) {
    LogMsg(kLogErr, "%s: tdcb_nlmsg_find_attr, DCB_ATTR_DCBX attribute not found.\n", fn);
    return -5;
  }
  p->cfg.admin_dcbx_enable = (dcbx & DCB_CAP_DCBX_HOST) ? 0 : (dcbx & DCB_CAP_DCBX_STATIC) ? 1 : 2;
  p->remote_ets_reco_valid = 0;
  memset(p->remote_recommendation_bw_percentage, 0, sizeof p->remote_recommendation_bw_percentage);
  memset(p->remote_recommendation_ets_pg, 0, sizeof p->remote_recommendation_ets_pg);
  p->dcbx_frames_sent = p->dcbx_frames_received = 0xFFFFFFFFu;
  p->pfc_frames_sent = p->pfc_frames_received = 0xFFFFFFFFFFFFFFFFull;
  return 0;
}

static int GetGetCeeInfo(DcbSocket* s, const char* ifname, Vt_DCBX_PARAMS* p, const NLApi* api) {
  Reply r;
  int rc = tdcb_simple_get(s, ifname, DCB_CMD_CEE_GET, &r, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: tdcb_simple_get() failed: %d\r\n", "GetGetCeeInfo", rc);
    return rc;
  }
  rc = translate_cee_cfg_info(r, p, api);
  if (rc != 0) LogMsg(kLogErr, "%s: GetGetCeeInfo() failed with error: %d\r\n", "GetDCBXFromDCBNL", rc);
  return rc;
}

void dump_nlmsghdr(const nlmsghdr* h) {
  if (h == nullptr) return;
  LogMsg(kLogInfo, "\nLen - %d\nType - %d\nFlags - %x\nSeq - %d\nPID - %d\r\n", static_cast<int>(h->nlmsg_len),
         h->nlmsg_type, h->nlmsg_flags, static_cast<int>(h->nlmsg_seq), static_cast<int>(h->nlmsg_pid));
}

// One byte attribute of the state and commit commands; a failure is logged
// with the library's code.
static int PutLogged(const NLApi* api, nl_msg* m, int attr, uint8_t value, const char* name) {
  int rc = api->put(m, attr, 1, &value);
  if (rc != 0) LogMsg(kLogErr, "%s: nla_put() failed with error %d\r\n", name, rc);
  return rc;
}

// --- Set commands ---------------------------------------------------------------------------

static int SetDcbState(DcbSocket* s, const char* ifname, uint8_t state, const NLApi* api) {
  return tdcb_set(s, ifname, "SetDcbState", DCB_CMD_SSTATE, DCB_ATTR_STATE, api,
                  [&](nl_msg* m) { return PutLogged(api, m, DCB_ATTR_STATE, state, "SetDcbState"); });
}

// Commits what the set commands before it asked for.
static int SetDcbAll(DcbSocket* s, const char* ifname, const NLApi* api) {
  return tdcb_set(s, ifname, "SetDcbAll", DCB_CMD_SET_ALL, DCB_ATTR_SET_ALL, api,
                  [&](nl_msg* m) { return PutLogged(api, m, DCB_ATTR_SET_ALL, 1, "SetDcbAll"); });
}

static int GetDCBXCapabilitiesFlags(DcbSocket* s, const char* ifname, uint8_t* flags, const NLApi* api) {
  return GetByteOf(s, ifname, DCB_CMD_GDCBX, DCB_ATTR_DCBX, flags, api);
}

static int SetDCBXCapabilitiesFlags(DcbSocket* s, const char* ifname, uint8_t flags, const NLApi* api) {
  const char* name = "SetDCBXCapabilitiesFlags";
  return tdcb_set(s, ifname, name, DCB_CMD_SDCBX, DCB_ATTR_DCBX, api, [&](nl_msg* m) {
    int rc = api->put(m, DCB_ATTR_DCBX, 1, &flags);
    if (rc != 0) LogMsg(kLogErr, "%s: nla_put() failed, %s\r\n", name, NlError(api, rc));
    return rc;
  });
}

// One byte per priority: bit n of the admin PFC bitmap.
static int SetPFCConfiguration(DcbSocket* s, const char* ifname, const DCBX_ADMIN_CFG& cfg, const NLApi* api) {
  return tdcb_set_nested(s, ifname, "SetPFCConfiguration", DCB_CMD_PFC_SCFG, DCB_ATTR_PFC_CFG, api, [&](nl_msg* c) {
    for (int n = 0; n < 8; ++n) {
      const uint8_t on = (cfg.admin_pfc_bitmap >> n) & 1;
      if (int e = api->put(c, DCB_PFC_UP_ATTR_0 + n, 1, &on)) return e;
    }
    return 0;
  });
}

// Per traffic class its priority group, then the groups' bandwidth shares.
static int SetBandwidthAndPriorityGroup(DcbSocket* s, const char* ifname, const DCBX_ADMIN_CFG& cfg,
                                        const NLApi* api) {
  return tdcb_set_nested(s, ifname, "SetBandwidthAndPriorityGroup", DCB_CMD_PGTX_SCFG, DCB_ATTR_PG_CFG, api,
                         [&](nl_msg* c) {
                           for (int n = 0; n < 8; ++n) {
                             nlattr* tc = api->nest_start(c, DCB_PG_ATTR_TC_0 + n);
                             if (tc == nullptr) {
                               LogMsg(kLogErr, "%s: nla_start_nest() failed, %s\r\n",
                                      "SetBandwidthAndPriorityGroup", strerror(ENOMEM));
                               return -12;
                             }
                             const uint32_t pgid = cfg.admin_configuration_ets_pg[n];
                             if (int e = api->put(c, DCB_TC_ATTR_PARAM_PGID, 4, &pgid)) return e;
                             api->nest_end(c, tc);
                           }
                           for (int n = 0; n < 8; ++n) {
                             const uint32_t bw = cfg.admin_configuration_bw_percentage[n];
                             if (int e = api->put(c, DCB_PG_ATTR_BW_ID_0 + n, 4, &bw)) return e;
                           }
                           return 0;
                         });
}

// Advertised always; enabled and willing as the admin configuration says
// (the application table is always enabled).
static int SetFeatureFlags(DcbSocket* s, const char* ifname, const DCBX_ADMIN_CFG& cfg, const NLApi* api) {
  const uint8_t feat[3] = {
      static_cast<uint8_t>(DCB_FEATCFG_ADVERTISE | (cfg.admin_ets_enable ? DCB_FEATCFG_ENABLE : 0) |
                           (cfg.admin_ets_willing ? DCB_FEATCFG_WILLING : 0)),
      static_cast<uint8_t>(DCB_FEATCFG_ADVERTISE | (cfg.admin_pfc_enable ? DCB_FEATCFG_ENABLE : 0) |
                           (cfg.admin_pfc_willing ? DCB_FEATCFG_WILLING : 0)),
      static_cast<uint8_t>(DCB_FEATCFG_ADVERTISE | DCB_FEATCFG_ENABLE |
                           (cfg.admin_app_priority_willing ? DCB_FEATCFG_WILLING : 0))};
  LogMsg(kLogInfo, "%s: feat_attr.pg_featcfg : %x\r\n", "SetFeatureFlags", feat[0]);
  LogMsg(kLogInfo, "%s: feat_attr.pfc_featcfg : %x\r\n", "SetFeatureFlags", feat[1]);
  return tdcb_set_nested(s, ifname, "SetFeatureFlags", DCB_CMD_SFEATCFG, DCB_ATTR_FEATCFG, api, [&](nl_msg* c) {
    for (int i = 0; i < 3; ++i)
      if (int e = api->put(c, DCB_FEATCFG_ATTR_PG + i, 1, &feat[i])) return e;
    return 0;
  });
}

// One request per valid admin entry, in table order; the first failure ends it.
static int SetAPPPriority(DcbSocket* s, const char* ifname, const DCBX_ADMIN_CFG& cfg, const NLApi* api) {
  for (const DCBX_APP_ENTRY& e : cfg.admin_priority_app) {
    if (!e.valid) continue;
    const uint8_t idtype = static_cast<uint8_t>(e.traffic_type), prio = static_cast<uint8_t>(e.priority);
    const uint16_t id = static_cast<uint16_t>(e.app_id);
    int rc = tdcb_set_nested(s, ifname, "SetAPPPriority", DCB_CMD_SAPP, DCB_ATTR_APP, api, [&](nl_msg* c) {
      if (int x = api->put(c, DCB_APP_ATTR_IDTYPE, 1, &idtype)) return x;
      if (int x = api->put(c, DCB_APP_ATTR_PRIORITY, 1, &prio)) return x;
      return api->put(c, DCB_APP_ATTR_ID, 2, &id);
    });
    if (rc != 0) return rc;
  }
  return 0;
}

// --- Entry points -----------------------------------------------------------------------------

namespace {

// The interface name and a socket, as both entry points open them: 0, or -1.
int Open(const _ADAPTER_INFO* adapter, char* ifname, DcbSocket* s, const char* fn, const char* sep) {
  // A name that does not fit is refused, never cut (a cut name could address
  // another interface).
  const size_t len = strnlen(adapter->service_name, sizeof adapter->service_name);
  if (len >= IFNAMSIZ) {
    LogMsg(kLogErr, "%s:%sif_nametoindex() failed\r\n", fn, sep);
    return -1;
  }
  memcpy(ifname, adapter->service_name, len);
  ifname[len] = '\0';
  if (vtdm::GetDriver().IfNameToIndex(ifname) == 0) {
    LogMsg(kLogErr, "%s:%sif_nametoindex() failed\r\n", fn, sep);
    return -1;
  }
  if (!tdcb_init_nl_socket(s)) {
    LogMsg(kLogErr, "%s:%stdcb_init_nl_socket() failed\r\n", fn, sep);
    return -1;
  }
  return 0;
}

int NotServed(int rc) { return rc == -22 || rc == 95 || rc == -95 ? -95 : rc; }

}  // namespace

int GetDCBXFromDCBNL(const _ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* p, const NLApi* api) {
  const char* fn = "GetDCBXFromDCBNL";
  if (api == nullptr) {
    LogMsg(kLogErr, "%s: pNLApi is NULL\r\n", fn);
    return 5;
  }
  char ifname[IFNAMSIZ];
  DcbSocket s;
  if (Open(adapter, ifname, &s, fn, " ") != 0) return -1;
  uint8_t state = 0;
  int rc = GetDcbState(&s, ifname, &state, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: GetDcbState() failed with error: %d\r\n", fn, rc);
    return NotServed(rc);
  }
  LogMsg(kLogInfo, "%s: DCB State for %s: %s\r\n", fn, ifname, state ? "on" : "off");
  p->cfg.dcb_enable = state;
  uint8_t flags = 0;
  rc = GetDcbVersion(&s, ifname, &flags, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s: GetDcbVersion() failed with error: %d\r\n", fn, rc);
    return NotServed(rc);
  }
  if (flags & DCB_CAP_DCBX_VER_IEEE) {
    p->cfg.admin_dcbx_version = 1;
    LogMsg(kLogInfo, "GetDcbVersion() DCB_CAP_DCBX_VER_IEEE \r\n");
  } else {
    p->cfg.admin_dcbx_version = 0;
    LogMsg(kLogInfo, (flags & DCB_CAP_DCBX_VER_CEE) ? "GetDcbVersion() DCB_CAP_DCBX_VER_CEE \r\n"
                                                   : "GetDcbVersion() Default DCB_CAP_DCBX_VER_CEE \r\n");
  }
  rc = GetGetCeeInfo(&s, ifname, p, api);
  if (rc != 0) return rc;
  p->local_tc_supported = p->local_pfc_caps = 0;
  if (p->cfg.dcb_enable) {
    uint8_t count = 0;
    rc = GetNumTCS(&s, ifname, &count, api);
    if (rc != 0) {
      LogMsg(kLogErr, "%s: GetNumTCS() failed with error: %d\r\n", fn, rc);
      return rc;
    }
    p->local_tc_supported = p->local_pfc_caps = count;
  }
  return 0;
}

int GetDcbxCapabilites(const _ADAPTER_INFO* adapter, uint8_t* caps, const NLApi* api) {
  const char* fn = "GetDcbxCapabilites";
  if (api == nullptr) {
    LogMsg(kLogErr, "%s: pNLApi is NULL\r\n", fn);
    return 5;
  }
  if (caps == nullptr) return 5;
  char ifname[IFNAMSIZ];
  DcbSocket s;
  if (Open(adapter, ifname, &s, fn, " ") != 0) return -1;
  int rc = DcbNetlinkGetDcbxCapabilites(&s, ifname, caps, api);
  if (rc != 0) LogMsg(kLogErr, "%s: failed with error %d\r\n", fn, rc);
  return rc;
}

int SetDCBNLCfgParams(const _ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* p, const NLApi* api) {
  const char* fn = "SetDCBNLCfgParams";
  if (api == nullptr) {
    LogMsg(kLogErr, "%s: pNLApi is NULL\r\n", fn);
    return 5;
  }
  const DCBX_ADMIN_CFG& cfg = p->cfg;
  if (cfg.overwrite_settings == 0) {
    LogMsg(kLogInfo, "%s: overwrite_settings is 0(NO)\r\n", fn);
    return 201;
  }
  char ifname[IFNAMSIZ];
  DcbSocket s;
  if (Open(adapter, ifname, &s, fn, "") != 0) return -1;
  const uint8_t state = static_cast<uint8_t>(cfg.dcb_enable & 0xFF);
  int rc = SetDcbState(&s, ifname, state, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:SetDcbState() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  if (state == 0) {
    LogMsg(kLogInfo, "%s:DCB State is disabled, cannot set any params\r\n", fn);
    return 0;
  }
  uint8_t caps = 0;
  rc = GetDCBXCapabilitiesFlags(&s, ifname, &caps, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:GetDCBXCapabilitiesFlags() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  rc = SetDCBXCapabilitiesFlags(&s, ifname, DCB_CAP_DCBX_LLD_MANAGED | DCB_CAP_DCBX_VER_CEE, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:SetDCBXCapabilitiesFlags() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  rc = SetPFCConfiguration(&s, ifname, cfg, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:SetPFCConfiguration() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  rc = SetBandwidthAndPriorityGroup(&s, ifname, cfg, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:SetBandwidthAndPriorityGroup() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  rc = SetFeatureFlags(&s, ifname, cfg, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:SetFeatureFlags() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  rc = SetAPPPriority(&s, ifname, cfg, api);
  if (rc != 0) {
    LogMsg(kLogErr, "%s:SetAPPPriority() Failed with error: %d\r\n", fn, rc);
    return rc;
  }
  LogMsg(kLogInfo, "Set new configuration:\n");
  rc = SetDcbAll(&s, ifname, api);
  if (rc != 0) {
    LogMsg(kLogInfo, "%s:SetDcbAll() failed returned: %d\n", fn, rc);
    return rc;
  }
  vtdm::SleepMs(1000);
  rc = GetGetCeeInfo(&s, ifname, p, api);
  if (rc != 0) LogMsg(kLogErr, "%s: failed, error: %d\r\n", fn, rc);
  return rc;
}
