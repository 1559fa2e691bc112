/*
 * Answers netlink DCB requests for a simulated adapter, building the reply bytes from the "dcb.*"
 * keys of the adapter's state. HandleDcbRequest checks the message, opens the port its interface
 * name selects, logs the command, looks for an injected fault and hands over to RunCommand. That
 * reads or changes the keys through SimPort and fills a Builder, and Commit then stores the
 * changes before the reply is queued. Lists in the state are read by position, so the setters,
 * PutCee and AddDefaultDcbState must agree on their layout.
 */
#include "SimDcb.h"

#include "NetlinkAttrs.h"
#include "SimPort.h"

#include <cerrno>
#include <cstring>
#include <linux/dcbnl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace vtdm {
namespace sim {
namespace {

using nl::Align;
using nl::Attr;
using nl::ParseAttrs;

// The attribute of a type (the last one of a type wins; absent: not present()).
Attr Find(const std::vector<Attr>& attrs, uint16_t type) {
  Attr found;
  for (const Attr& a : attrs)
    if (a.type == type) found = a;
  return found;
}

std::vector<Attr> Nested(const Attr& a) { return ParseAttrs(a.data, a.len); }

// Builds one netlink message.
class Builder {
 public:
  // The header goes in with a length of zero; Finish fills it in once the size is known, so a
  // message is unusable before that call.
  Builder(uint16_t type, uint16_t flags, uint32_t seq, uint32_t pid) {
    nlmsghdr h{};
    h.nlmsg_type = type;
    h.nlmsg_flags = flags;
    h.nlmsg_seq = seq;
    h.nlmsg_pid = pid;
    Append(&h, sizeof h);
  }
  // Pads the buffer after the data, so the next attribute starts on an aligned offset.
  void Append(const void* p, size_t n) {
    buf_.append(static_cast<const char*>(p), n);
    buf_.resize(Align(buf_.size()), '\0');
  }
  void Put(uint16_t type, const void* p, size_t n) {
    nlattr a;
    // The length covers header and value but not the padding: a one-byte value gives 5, although
    // it takes up 8 bytes with netlink's four-byte alignment.
    a.nla_len = static_cast<uint16_t>(sizeof a + n);
    a.nla_type = type;
    buf_.append(reinterpret_cast<const char*>(&a), sizeof a);
    Append(p, n);
  }
  void PutU8(uint16_t type, uint8_t v) { Put(type, &v, 1); }
  void PutU16(uint16_t type, uint16_t v) { Put(type, &v, 2); }
  // Returns an offset and not a pointer, because later appends may move the buffer. The header's
  // length counts only itself until NestEnd is called with this offset.
  size_t NestStart(uint16_t type) {
    size_t at = buf_.size();
    Put(type, nullptr, 0);
    return at;
  }
  void NestEnd(size_t at) {
    // The nest reaches to the current end of the buffer, so it must be closed before a sibling is
    // added, and inner nests before outer ones. With a single one-byte attribute inside, the
    // length is 4 + 8 = 12.
    uint16_t len = static_cast<uint16_t>(buf_.size() - at);
    memcpy(&buf_[at], &len, sizeof len);
  }
  std::string Finish() {
    uint32_t len = static_cast<uint32_t>(buf_.size());
    // nlmsg_len is the first field of the header, hence offset 0.
    memcpy(&buf_[0], &len, sizeof len);
    return buf_;
  }

 private:
  std::string buf_;
};

// Also serves as the acknowledgement: netlink reads an NLMSG_ERROR with error 0 as success.
// Failures are passed as negative errno values.
std::string ErrorMessage(const nlmsghdr& req, int error) {
  Builder b(NLMSG_ERROR, 0, req.nlmsg_seq, req.nlmsg_pid);
  nlmsgerr e{};
  e.error = error;
  e.msg = req;
  // Only the request's header is echoed, not its payload, so the echoed length is cut down to
  // match.
  e.msg.nlmsg_len = sizeof(nlmsghdr);
  b.Append(&e, sizeof e);
  return b.Finish();
}

// "a:b:c;a:b:c" <-> triples.
std::vector<std::vector<uint64_t>> ParseTriples(const std::string& s) {
  std::vector<std::vector<uint64_t>> out;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.find(';', pos);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(pos, end - pos);
    pos = end + 1;
    std::vector<uint64_t> t;
    size_t p = 0;
    // The <= lets an empty last field count: "1:2:" still has three fields. An empty item gives
    // none.
    while (p <= item.size() && !item.empty()) {
      size_t e = item.find(':', p);
      if (e == std::string::npos) e = item.size();
      t.push_back(ParseU64(item.substr(p, e - p)));
      p = e + 1;
    }
    // Items without exactly three fields are dropped, so callers may index 0 to 2 unchecked.
    // "0:35078:3;5:6" yields one triple.
    if (t.size() == 3) out.push_back(t);
  }
  return out;
}

std::string FormatTriples(const std::vector<std::vector<uint64_t>>& v) {
  std::string s;
  for (const auto& t : v) {
    if (!s.empty()) s += ';';
    s += std::to_string(t[0]) + ":" + std::to_string(t[1]) + ":" + std::to_string(t[2]);
  }
  return s;
}

// A list shorter than expected reads as zeros, and a value above 255 keeps only its low byte.
uint8_t At(const std::vector<uint64_t>& v, size_t i) {
  return i < v.size() ? static_cast<uint8_t>(v[i]) : 0;
}

// The set commands write by index, so they first bring a stored list to its full length; missing
// entries become 0 and surplus ones are cut.
std::vector<uint64_t> Sized(std::vector<uint64_t> v, size_t n) {
  v.resize(n, 0);
  return v;
}

// PutCee calls this for both the transmit and the receive side. Both come from the same two keys,
// so a PGTX_SCFG shows up in both.
void PutPg(Builder& b, SimPort& p, uint16_t type) {
  std::vector<uint64_t> pgid = p.L("dcb.pgid"), bw = p.L("dcb.bw");
  size_t pg = b.NestStart(type);
  for (int n = 0; n < 8; ++n) {
    size_t tc = b.NestStart(static_cast<uint16_t>(DCB_PG_ATTR_TC_0 + n));
    b.PutU8(DCB_TC_ATTR_PARAM_PGID, At(pgid, n));
    // Entry n maps to priority n alone, as a bit mask: entry 3 carries 8.
    b.PutU8(DCB_TC_ATTR_PARAM_UP_MAPPING, static_cast<uint8_t>(1u << n));
    b.PutU8(DCB_TC_ATTR_PARAM_STRICT_PRIO, 0);
    b.PutU8(DCB_TC_ATTR_PARAM_BW_PCT, 0);
    b.NestEnd(tc);
  }
  for (int n = 0; n < 8; ++n) b.PutU8(static_cast<uint16_t>(DCB_PG_ATTR_BW_ID_0 + n), At(bw, n));
  b.NestEnd(pg);
}

void PutCee(Builder& b, SimPort& p) {
  // The extra byte is the string's terminating NUL.
  b.Put(DCB_ATTR_IFNAME, p.ifname().c_str(), p.ifname().size() + 1);
  size_t cee = b.NestStart(DCB_ATTR_CEE);
  PutPg(b, p, DCB_ATTR_CEE_TX_PG);
  PutPg(b, p, DCB_ATTR_CEE_RX_PG);
  size_t pfc = b.NestStart(DCB_ATTR_CEE_PFC);
  // One bit for each priority, bit 0 for priority 0: the default 8 reports 1 for priority 3 and 0
  // for the others.
  uint64_t bits = p.U("dcb.pfc");
  for (int n = 0; n < 8; ++n)
    b.PutU8(static_cast<uint16_t>(DCB_PFC_UP_ATTR_0 + n), static_cast<uint8_t>((bits >> n) & 1));
  b.NestEnd(pfc);
  size_t apps = b.NestStart(DCB_ATTR_CEE_APP_TABLE);
  for (const auto& t : ParseTriples(p.Get("dcb.app"))) {
    size_t app = b.NestStart(DCB_ATTR_APP);
    b.PutU8(DCB_APP_ATTR_IDTYPE, static_cast<uint8_t>(t[0]));
    b.PutU16(DCB_APP_ATTR_ID, static_cast<uint16_t>(t[1]));
    b.PutU8(DCB_APP_ATTR_PRIORITY, static_cast<uint8_t>(t[2]));
    b.NestEnd(app);
  }
  b.NestEnd(apps);
  std::vector<uint64_t> feat = p.L("dcb.feat");
  size_t f = b.NestStart(DCB_ATTR_CEE_FEAT);
  b.PutU8(DCB_FEATCFG_ATTR_PG, At(feat, 0));
  b.PutU8(DCB_FEATCFG_ATTR_PFC, At(feat, 1));
  b.PutU8(DCB_FEATCFG_ATTR_APP, At(feat, 2));
  b.NestEnd(f);
  std::vector<uint64_t> ppg = p.L("dcb.peer_pg");
  cee_pg pg{};
  pg.willing = At(ppg, 0), pg.error = At(ppg, 1), pg.pg_en = At(ppg, 2), pg.tcs_supported = At(ppg, 3);
  // "dcb.peer_pg" holds 20 numbers: four flags and counts at 0-3, the group bandwidths at 4-11 and
  // the group of each priority at 12-19. In the default list the 1 at index 15 puts priority 3 in
  // group 1.
  for (int n = 0; n < 8; ++n) pg.pg_bw[n] = At(ppg, 4 + n), pg.prio_pg[n] = At(ppg, 12 + n);
  b.Put(DCB_ATTR_CEE_PEER_PG, &pg, sizeof pg);
  std::vector<uint64_t> ppfc = p.L("dcb.peer_pfc");
  cee_pfc pf{};
  pf.willing = At(ppfc, 0), pf.error = At(ppfc, 1), pf.pfc_en = At(ppfc, 2);
  pf.tcs_supported = At(ppfc, 3);
  b.Put(DCB_ATTR_CEE_PEER_PFC, &pf, sizeof pf);
  size_t peer = b.NestStart(DCB_ATTR_CEE_PEER_APP_TABLE);
  std::vector<uint64_t> pinfo = p.L("dcb.peer_app_info");
  dcb_peer_app_info info{};
  info.willing = At(pinfo, 0), info.error = At(pinfo, 1);
  b.Put(DCB_ATTR_CEE_PEER_APP_INFO, &info, sizeof info);
  for (const auto& t : ParseTriples(p.Get("dcb.peer_app"))) {
    dcb_app a{};
    a.selector = static_cast<uint8_t>(t[0]);
    a.protocol = static_cast<uint16_t>(t[1]);
    a.priority = static_cast<uint8_t>(t[2]);
    b.Put(DCB_ATTR_CEE_PEER_APP, &a, sizeof a);
  }
  b.NestEnd(peer);
  b.NestEnd(cee);
  // Written after the CEE nest is closed, so it lies at the top level of the message.
  b.PutU8(DCB_ATTR_DCBX, static_cast<uint8_t>(p.U("dcb.dcbx")));
}

// A new command needs both a row here and a case in RunCommand; without the row it is refused
// before RunCommand is reached. The name appears in the log and, behind "dcb.", as the name under
// which a fault is looked up.
struct CmdRow {
  uint8_t cmd;
  uint16_t type;
  const char* name;
};

constexpr CmdRow kCommands[] = {
    {DCB_CMD_GSTATE, RTM_GETDCB, "gstate"},       {DCB_CMD_SSTATE, RTM_SETDCB, "sstate"},
    {DCB_CMD_GDCBX, RTM_GETDCB, "gdcbx"},         {DCB_CMD_SDCBX, RTM_SETDCB, "sdcbx"},
    {DCB_CMD_GNUMTCS, RTM_GETDCB, "gnumtcs"},     {DCB_CMD_GCAP, RTM_GETDCB, "gcap"},
    {DCB_CMD_CEE_GET, RTM_GETDCB, "cee_get"},     {DCB_CMD_PFC_SCFG, RTM_SETDCB, "pfc_scfg"},
    {DCB_CMD_PGTX_SCFG, RTM_SETDCB, "pgtx_scfg"}, {DCB_CMD_SFEATCFG, RTM_SETDCB, "sfeatcfg"},
    {DCB_CMD_SAPP, RTM_SETDCB, "sapp"},           {DCB_CMD_SET_ALL, RTM_SETDCB, "set_all"},
};

// Runs one command; answers 0 and fills the reply, or a negative errno.
int RunCommand(uint8_t cmd, const std::vector<Attr>& attrs, SimPort& p, Builder& b) {
  // The set cases check their required attributes before they change a key, so a negative result
  // leaves the DCB settings as they were. Their replies carry a fixed 0 and not the stored value.
  switch (cmd) {
    case DCB_CMD_GSTATE:
      b.PutU8(DCB_ATTR_STATE, static_cast<uint8_t>(p.U("dcb.state")));
      return 0;
    case DCB_CMD_SSTATE: {
      Attr a = Find(attrs, DCB_ATTR_STATE);
      if (!a.present()) return -EINVAL;
      p.SetU("dcb.state", a.U8() ? 1 : 0);
      b.PutU8(DCB_ATTR_STATE, 0);
      return 0;
    }
    case DCB_CMD_GDCBX:
      b.PutU8(DCB_ATTR_DCBX, static_cast<uint8_t>(p.U("dcb.dcbx")));
      return 0;
    case DCB_CMD_SDCBX: {
      Attr a = Find(attrs, DCB_ATTR_DCBX);
      if (!a.present()) return -EINVAL;
      p.SetU("dcb.dcbx", a.U8());
      b.PutU8(DCB_ATTR_DCBX, 0);
      return 0;
    }
    case DCB_CMD_GNUMTCS: {
      // The attribute must be there, but its content is not looked at: both counts are answered
      // whichever was asked for.
      if (!Find(attrs, DCB_ATTR_NUMTCS).present()) return -EINVAL;
      std::vector<uint64_t> n = p.L("dcb.numtcs");
      size_t nest = b.NestStart(DCB_ATTR_NUMTCS);
      b.PutU8(DCB_NUMTCS_ATTR_PG, At(n, 0));
      b.PutU8(DCB_NUMTCS_ATTR_PFC, At(n, 1));
      b.NestEnd(nest);
      return 0;
    }
    case DCB_CMD_GCAP: {
      if (!Find(attrs, DCB_ATTR_CAP).present()) return -EINVAL;
      std::vector<uint64_t> caps = p.L("dcb.cap");
      size_t nest = b.NestStart(DCB_ATTR_CAP);
      // The capabilities listed, PG first: a shorter list leaves the later
      // ones out of the answer.
      for (size_t i = 0; i < caps.size() && i < 8; ++i)
        b.PutU8(static_cast<uint16_t>(DCB_CAP_ATTR_PG + i), At(caps, i));
      b.NestEnd(nest);
      return 0;
    }
    case DCB_CMD_CEE_GET:
      PutCee(b, p);
      return 0;
    case DCB_CMD_PFC_SCFG: {
      Attr a = Find(attrs, DCB_ATTR_PFC_CFG);
      if (!a.present()) return -EINVAL;
      // Starts from the stored bits, so priorities the request does not name keep their setting.
      // With 8 stored, a request turning priority 0 on and 3 off gives 9, then 1.
      uint64_t bits = p.U("dcb.pfc");
      for (const Attr& up : Nested(a)) {
        if (up.type < DCB_PFC_UP_ATTR_0 || up.type > DCB_PFC_UP_ATTR_7) continue;
        uint64_t bit = 1ull << (up.type - DCB_PFC_UP_ATTR_0);
        bits = up.U8() ? (bits | bit) : (bits & ~bit);
      }
      p.SetU("dcb.pfc", bits);
      b.PutU8(DCB_ATTR_PFC_CFG, 0);
      return 0;
    }
    case DCB_CMD_PGTX_SCFG: {
      Attr a = Find(attrs, DCB_ATTR_PG_CFG);
      if (!a.present()) return -EINVAL;
      std::vector<uint64_t> pgid = Sized(p.L("dcb.pgid"), 8), bw = Sized(p.L("dcb.bw"), 8);
      for (const Attr& x : Nested(a)) {
        if (x.type >= DCB_PG_ATTR_TC_0 && x.type <= DCB_PG_ATTR_TC_7) {
          // Only the group id is taken from a traffic class entry; its other parameters are
          // ignored, and without an id the stored group stays.
          Attr id = Find(Nested(x), DCB_TC_ATTR_PARAM_PGID);
          if (id.present()) pgid[x.type - DCB_PG_ATTR_TC_0] = id.U8();
        } else if (x.type >= DCB_PG_ATTR_BW_ID_0 && x.type <= DCB_PG_ATTR_BW_ID_7) {
          bw[x.type - DCB_PG_ATTR_BW_ID_0] = x.U8();
        }
      }
      p.SetL("dcb.pgid", pgid);
      p.SetL("dcb.bw", bw);
      b.PutU8(DCB_ATTR_PG_CFG, 0);
      return 0;
    }
    case DCB_CMD_SFEATCFG: {
      Attr a = Find(attrs, DCB_ATTR_FEATCFG);
      if (!a.present()) return -EINVAL;
      std::vector<uint64_t> feat = Sized(p.L("dcb.feat"), 3);
      for (const Attr& x : Nested(a))
        if (x.type >= DCB_FEATCFG_ATTR_PG && x.type <= DCB_FEATCFG_ATTR_APP)
          feat[x.type - DCB_FEATCFG_ATTR_PG] = x.U8();
      p.SetL("dcb.feat", feat);
      b.PutU8(DCB_ATTR_FEATCFG, 0);
      return 0;
    }
    case DCB_CMD_SAPP: {
      Attr a = Find(attrs, DCB_ATTR_APP);
      if (!a.present()) return -EINVAL;
      std::vector<Attr> in = Nested(a);
      Attr idtype = Find(in, DCB_APP_ATTR_IDTYPE), id = Find(in, DCB_APP_ATTR_ID),
           prio = Find(in, DCB_APP_ATTR_PRIORITY);
      if (!idtype.present() || !id.present() || !prio.present()) return -EINVAL;
      std::vector<std::vector<uint64_t>> apps = ParseTriples(p.Get("dcb.app"));
      bool found = false;
      // An entry is identified by selector and protocol id. With "0:35078:3" stored, setting 0,
      // 35078 to priority 5 gives "0:35078:5", while 1, 3260 with priority 4 is appended as
      // ";1:3260:4".
      for (auto& t : apps) {
        if (t[0] == idtype.U8() && t[1] == id.U16()) {
          t[2] = prio.U8();
          found = true;
        }
      }
      if (!found) apps.push_back({idtype.U8(), id.U16(), prio.U8()});
      p.Set("dcb.app", FormatTriples(apps));
      b.PutU8(DCB_ATTR_APP, 0);
      return 0;
    }
    case DCB_CMD_SET_ALL:
      // Nothing is left to apply here, because the other set commands have already put their
      // values in the state.
      if (!Find(attrs, DCB_ATTR_SET_ALL).present()) return -EINVAL;
      b.PutU8(DCB_ATTR_SET_ALL, 0);
      return 0;
    default:
      return -EOPNOTSUPP;
  }
}

// The adapter's log of the DCB commands it received, oldest first: their
// names separated by blanks, the last kRequestLogMax kept. Only an adapter
// whose state holds the key keeps it: logging every get rewrote the state
// file for each request a discovery makes.
constexpr size_t kRequestLogMax = 64;
void AppendRequestLog(SimPort& p, const char* name) {
  if (!p.Has("dcb.log")) return;
  std::vector<std::string> names;
  const std::string log = p.Get("dcb.log");
  for (size_t pos = 0; pos < log.size();) {
    size_t end = log.find(' ', pos);
    if (end == std::string::npos) end = log.size();
    if (end > pos) names.push_back(log.substr(pos, end - pos));
    pos = end + 1;
  }
  names.push_back(name);
  // Drops from the front, so the oldest go first: a 65th name pushes out the first.
  if (names.size() > kRequestLogMax) names.erase(names.begin(), names.end() - kRequestLogMax);
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  p.Set("dcb.log", out);
}

}  // namespace

// The defaults describe one consistent setup, so change them together: flow control on priority 3
// (mask 8), that priority alone in group 1, half the bandwidth for groups 0 and 1, and the
// application entry on priority 3. The peer's keys mirror it.
void AddDefaultDcbState(KeyValues* s) {
  (*s)["dcb.state"] = "1";
  (*s)["dcb.dcbx"] = std::to_string(DCB_CAP_DCBX_LLD_MANAGED | DCB_CAP_DCBX_VER_CEE);
  (*s)["dcb.numtcs"] = "8,8";
  (*s)["dcb.cap"] = "1,1,0,128,128,1,0," +
                    std::to_string(DCB_CAP_DCBX_LLD_MANAGED | DCB_CAP_DCBX_VER_CEE |
                                   DCB_CAP_DCBX_VER_IEEE);
  (*s)["dcb.pfc"] = "8";
  (*s)["dcb.pgid"] = "0,0,0,1,0,0,0,0";
  (*s)["dcb.bw"] = "50,50,0,0,0,0,0,0";
  (*s)["dcb.feat"] = "10,10,10";
  (*s)["dcb.app"] = "0:35078:3";
  (*s)["dcb.peer_pg"] = "1,0,1,8,50,50,0,0,0,0,0,0,0,0,0,1,0,0,0,0";
  (*s)["dcb.peer_pfc"] = "1,0,8,8";
  (*s)["dcb.peer_app_info"] = "1,0";
  (*s)["dcb.peer_app"] = "0:35078:3";
}

void HandleDcbRequest(const std::string& root, const void* msg, size_t len,
                      std::vector<std::string>* out) {
  const uint8_t* m = static_cast<const uint8_t*>(msg);
  nlmsghdr h{};
  // Without a complete header whose length fits the buffer there is no answer at all, since an
  // error message has to echo that header.
  if (len < sizeof h) return;
  memcpy(&h, m, sizeof h);
  if (h.nlmsg_len < sizeof h || h.nlmsg_len > len) return;
  if (h.nlmsg_type != RTM_GETDCB && h.nlmsg_type != RTM_SETDCB) {
    out->push_back(ErrorMessage(h, -EOPNOTSUPP));
    return;
  }
  if (h.nlmsg_len < sizeof h + sizeof(dcbmsg)) {
    out->push_back(ErrorMessage(h, -EINVAL));
    return;
  }
  dcbmsg d{};
  memcpy(&d, m + sizeof h, sizeof d);
  size_t attrOff = Align(sizeof h + sizeof d);
  std::vector<Attr> attrs =
      ParseAttrs(m + attrOff, h.nlmsg_len > attrOff ? h.nlmsg_len - attrOff : 0);
  const CmdRow* row = nullptr;
  // An unknown command leaves row null and is refused only after the port is opened, so a missing
  // interface is reported as ENODEV first.
  for (const CmdRow& r : kCommands)
    if (r.cmd == d.cmd) row = &r;
  Attr name = Find(attrs, DCB_ATTR_IFNAME);
  if (!name.present() || name.len == 0) {
    out->push_back(ErrorMessage(h, -EINVAL));
    return;
  }
  std::string ifname(reinterpret_cast<const char*>(name.data),
                     strnlen(reinterpret_cast<const char*>(name.data), name.len));
  std::unique_ptr<SimPort> port = SimPort::Open(root, ifname);
  if (!port) {
    out->push_back(ErrorMessage(h, -ENODEV));
    return;
  }
  if (!port->family().dcb || row == nullptr) {
    out->push_back(ErrorMessage(h, -EOPNOTSUPP));
    return;
  }
  // Keeps a set command from running under RTM_GETDCB, and a get under RTM_SETDCB.
  if (row->type != h.nlmsg_type) {
    out->push_back(ErrorMessage(h, -EPERM));
    return;
  }
  AppendRequestLog(*port, row->name);
  // A fault is a positive errno, negated for the message. The commit before the answer keeps the
  // log entry of the failed command.
  if (int e = port->Fault(std::string("dcb.") + row->name)) {
    port->Commit();
    out->push_back(ErrorMessage(h, -e));
    return;
  }
  Builder b(h.nlmsg_type, 0, h.nlmsg_seq, h.nlmsg_pid);
  dcbmsg rd{};
  rd.dcb_family = AF_UNSPEC;
  rd.cmd = d.cmd;
  b.Append(&rd, sizeof rd);
  // The reply is built while the command runs; on failure it is discarded and the error message
  // alone goes out.
  int rc = RunCommand(d.cmd, attrs, *port, b);
  if (rc != 0) {
    out->push_back(ErrorMessage(h, rc));
    return;
  }
  // Writes only what a set or the log changed: a get leaves the state file alone.
  port->Commit();
  out->push_back(b.Finish());
  // A requested acknowledgement is a second message after the reply. Failed requests get just
  // their error message, with or without the flag.
  if (h.nlmsg_flags & NLM_F_ACK) out->push_back(ErrorMessage(h, 0));
}

}  // namespace sim
}  // namespace vtdm
