// DCB netlink through the seam: requests in the kernel's message format, the
// replies and acknowledgements the kernel would queue.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <linux/dcbnl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <map>
#include <sys/stat.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

size_t Align(size_t n) { return (n + 3) & ~size_t(3); }

class Msg {
 public:
  Msg(uint16_t type, uint8_t cmd, const std::string& ifname, uint16_t flags = NLM_F_REQUEST | NLM_F_ACK) {
    nlmsghdr h{};
    h.nlmsg_type = type;
    h.nlmsg_flags = flags;
    h.nlmsg_seq = 42;
    Raw(&h, sizeof h);
    dcbmsg d{};
    d.cmd = cmd;
    Raw(&d, sizeof d);
    Put(DCB_ATTR_IFNAME, ifname.c_str(), ifname.size() + 1);
  }
  void Raw(const void* p, size_t n) {
    b_.append(static_cast<const char*>(p), n);
    b_.resize(Align(b_.size()), '\0');
  }
  void Put(uint16_t type, const void* p, size_t n) {
    nlattr a{static_cast<uint16_t>(sizeof(nlattr) + n), type};
    b_.append(reinterpret_cast<const char*>(&a), sizeof a);
    Raw(p, n);
  }
  void U8(uint16_t type, uint8_t v) { Put(type, &v, 1); }
  size_t Nest(uint16_t type) {
    size_t at = b_.size();
    Put(type, nullptr, 0);
    return at;
  }
  void End(size_t at) {
    uint16_t len = static_cast<uint16_t>(b_.size() - at);
    memcpy(&b_[at], &len, 2);
  }
  const std::string& Bytes() {
    uint32_t len = static_cast<uint32_t>(b_.size());
    memcpy(&b_[0], &len, 4);
    return b_;
  }

 private:
  std::string b_;
};

// Attributes of a payload by type (nested ones are parsed on request).
std::map<uint16_t, std::string> Attrs(const std::string& p) {
  std::map<uint16_t, std::string> out;
  size_t pos = 0;
  while (pos + 4 <= p.size()) {
    nlattr a;
    memcpy(&a, p.data() + pos, 4);
    if (a.nla_len < 4 || pos + a.nla_len > p.size()) break;
    out[a.nla_type] = p.substr(pos + 4, a.nla_len - 4);
    pos += Align(a.nla_len);
  }
  return out;
}

// Sends one request; answers the datagrams queued for it.
std::vector<std::string> Exchange(Msg& m) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int s = drv.Socket(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
  EXPECT_GE(s, 0);
  EXPECT_EQ(static_cast<ssize_t>(m.Bytes().size()), drv.NetlinkSend(s, m.Bytes().data(), m.Bytes().size()));
  std::vector<std::string> out;
  char buf[8192];
  for (;;) {
    ssize_t n = drv.NetlinkRecv(s, buf, sizeof buf, 0);
    if (n < 0) {
      EXPECT_EQ(EAGAIN, errno);
      break;
    }
    out.emplace_back(buf, static_cast<size_t>(n));
  }
  drv.Close(s);
  return out;
}

// The payload of a reply message (after nlmsghdr and dcbmsg).
std::string Payload(const std::string& m) { return m.substr(Align(sizeof(nlmsghdr) + sizeof(dcbmsg))); }

int ErrorOf(const std::string& m) {
  nlmsghdr h;
  memcpy(&h, m.data(), sizeof h);
  if (h.nlmsg_type != NLMSG_ERROR) return 1;
  nlmsgerr e;
  memcpy(&e, m.data() + sizeof h, sizeof e);
  return e.error;
}

class DriverDcb : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
    AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  }
};

TEST_F(DriverDcb, GetStateAnswersWithReplyThenAcknowledgement) {
  Msg m(RTM_GETDCB, DCB_CMD_GSTATE, "eth2");
  std::vector<std::string> r = Exchange(m);
  ASSERT_EQ(2u, r.size());
  nlmsghdr h;
  memcpy(&h, r[0].data(), sizeof h);
  EXPECT_EQ(RTM_GETDCB, h.nlmsg_type);
  EXPECT_EQ(42u, h.nlmsg_seq);
  EXPECT_EQ(r[0].size(), h.nlmsg_len);
  dcbmsg d;
  memcpy(&d, r[0].data() + sizeof h, sizeof d);
  EXPECT_EQ(DCB_CMD_GSTATE, d.cmd);
  EXPECT_EQ(std::string(1, '\1'), Attrs(Payload(r[0]))[DCB_ATTR_STATE]);
  EXPECT_EQ(0, ErrorOf(r[1]));
  Msg noAck(RTM_GETDCB, DCB_CMD_GSTATE, "eth2", NLM_F_REQUEST);
  EXPECT_EQ(1u, Exchange(noAck).size());
}

TEST_F(DriverDcb, ErrorsComeAsErrorMessages) {
  struct Case {
    uint16_t type;
    uint8_t cmd;
    const char* ifname;
    int err;
  };
  const Case cases[] = {
      {RTM_GETDCB, DCB_CMD_GSTATE, "eth0", -EOPNOTSUPP},  // a driver without DCB
      {RTM_GETDCB, DCB_CMD_GSTATE, "eth9", -ENODEV},
      {RTM_SETDCB, DCB_CMD_GSTATE, "eth2", -EPERM},        // wrong message type
      {RTM_GETDCB, DCB_CMD_IEEE_GET, "eth2", -EOPNOTSUPP},
      {RTM_SETDCB, DCB_CMD_SSTATE, "eth2", -EINVAL},       // no state attribute
  };
  for (const Case& c : cases) {
    Msg m(c.type, c.cmd, c.ifname);
    std::vector<std::string> r = Exchange(m);
    ASSERT_EQ(1u, r.size()) << c.ifname << " " << int(c.cmd);
    EXPECT_EQ(c.err, ErrorOf(r[0])) << c.ifname << " " << int(c.cmd);
  }
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth2", "dcb.gstate", EIO, &err));
  Msg m(RTM_GETDCB, DCB_CMD_GSTATE, "eth2");
  EXPECT_EQ(-EIO, ErrorOf(Exchange(m)[0]));
}

TEST_F(DriverDcb, ConfigurationWrittenIsReadBackInTheCeeReply) {
  Msg state(RTM_SETDCB, DCB_CMD_SSTATE, "eth2");
  state.U8(DCB_ATTR_STATE, 1);
  ASSERT_EQ(std::string(1, '\0'), Attrs(Payload(Exchange(state)[0]))[DCB_ATTR_STATE]);
  Msg pfc(RTM_SETDCB, DCB_CMD_PFC_SCFG, "eth2");
  size_t n = pfc.Nest(DCB_ATTR_PFC_CFG);
  for (int i = 0; i < 8; ++i) pfc.U8(DCB_PFC_UP_ATTR_0 + i, i == 5 || i == 3);
  pfc.End(n);
  ASSERT_EQ(0, ErrorOf(Exchange(pfc)[1]));
  Msg pg(RTM_SETDCB, DCB_CMD_PGTX_SCFG, "eth2");
  n = pg.Nest(DCB_ATTR_PG_CFG);
  for (int i = 0; i < 8; ++i) {
    size_t tc = pg.Nest(DCB_PG_ATTR_TC_0 + i);
    uint32_t id = i % 2;
    pg.Put(DCB_TC_ATTR_PARAM_PGID, &id, 4);
    pg.End(tc);
  }
  for (int i = 0; i < 8; ++i) {
    uint32_t bw = i < 2 ? 30 + 40 * i : 0;
    pg.Put(DCB_PG_ATTR_BW_ID_0 + i, &bw, 4);
  }
  pg.End(n);
  ASSERT_EQ(0, ErrorOf(Exchange(pg)[1]));
  Msg app(RTM_SETDCB, DCB_CMD_SAPP, "eth2");
  n = app.Nest(DCB_ATTR_APP);
  app.U8(DCB_APP_ATTR_IDTYPE, 1);
  app.U8(DCB_APP_ATTR_PRIORITY, 4);
  uint16_t port = 3260;
  app.Put(DCB_APP_ATTR_ID, &port, 2);
  app.End(n);
  ASSERT_EQ(0, ErrorOf(Exchange(app)[1]));

  Msg get(RTM_GETDCB, DCB_CMD_CEE_GET, "eth2");
  std::vector<std::string> r = Exchange(get);
  ASSERT_EQ(2u, r.size());
  std::map<uint16_t, std::string> top = Attrs(Payload(r[0]));
  EXPECT_EQ(std::string("eth2") + '\0', top[DCB_ATTR_IFNAME]);
  ASSERT_EQ(1u, top.count(DCB_ATTR_DCBX));
  std::map<uint16_t, std::string> cee = Attrs(top[DCB_ATTR_CEE]);
  std::map<uint16_t, std::string> pfcAttrs = Attrs(cee[DCB_ATTR_CEE_PFC]);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(i == 5 || i == 3 ? 1 : 0, pfcAttrs[DCB_PFC_UP_ATTR_0 + i][0]) << i;
  std::map<uint16_t, std::string> tx = Attrs(cee[DCB_ATTR_CEE_TX_PG]);
  EXPECT_EQ(70, tx[DCB_PG_ATTR_BW_ID_1][0]);
  EXPECT_EQ(1, Attrs(tx[DCB_PG_ATTR_TC_3])[DCB_TC_ATTR_PARAM_PGID][0]);
  int apps = 0;
  std::string table = cee[DCB_ATTR_CEE_APP_TABLE];
  for (size_t pos = 0; pos + 4 <= table.size();) {
    nlattr a;
    memcpy(&a, table.data() + pos, 4);
    EXPECT_EQ(DCB_ATTR_APP, a.nla_type);
    std::map<uint16_t, std::string> e = Attrs(table.substr(pos + 4, a.nla_len - 4));
    uint16_t id;
    memcpy(&id, e[DCB_APP_ATTR_ID].data(), 2);
    if (id == 3260) {
      EXPECT_EQ(4, e[DCB_APP_ATTR_PRIORITY][0]);
    }
    ++apps;
    pos += Align(a.nla_len);
  }
  EXPECT_EQ(2, apps) << "the default FCoE entry and the new one";
  ASSERT_EQ(sizeof(cee_pg), cee[DCB_ATTR_CEE_PEER_PG].size());
  ASSERT_EQ(sizeof(cee_pfc), cee[DCB_ATTR_CEE_PEER_PFC].size());
  std::map<uint16_t, std::string> feat = Attrs(cee[DCB_ATTR_CEE_FEAT]);
  EXPECT_EQ(3u, feat.size());
}

TEST_F(DriverDcb, CapabilitiesAndTrafficClassCounts) {
  Msg caps(RTM_GETDCB, DCB_CMD_GCAP, "eth2");
  size_t n = caps.Nest(DCB_ATTR_CAP);
  caps.Put(DCB_CAP_ATTR_ALL, nullptr, 0);
  caps.End(n);
  std::map<uint16_t, std::string> c = Attrs(Attrs(Payload(Exchange(caps)[0]))[DCB_ATTR_CAP]);
  for (int a = DCB_CAP_ATTR_PG; a <= DCB_CAP_ATTR_DCBX; ++a) EXPECT_EQ(1u, c.count(a)) << a;
  Msg tcs(RTM_GETDCB, DCB_CMD_GNUMTCS, "eth2");
  n = tcs.Nest(DCB_ATTR_NUMTCS);
  tcs.Put(DCB_NUMTCS_ATTR_ALL, nullptr, 0);
  tcs.End(n);
  std::map<uint16_t, std::string> t = Attrs(Attrs(Payload(Exchange(tcs)[0]))[DCB_ATTR_NUMTCS]);
  EXPECT_EQ(8, t[DCB_NUMTCS_ATTR_PG][0]);
}

// The inode of the adapter's state file: a commit replaces the file, so a
// new inode says the state was written back.
ino_t DcbStateInode() {
  struct stat st {};
  EXPECT_EQ(0, stat((vtdm::SysRoot() + "/sim/eth2/state").c_str(), &st));
  return st.st_ino;
}

TEST_F(DriverDcb, GetsLeaveTheStateFileAloneAndSetsAndTheArmedLogWriteIt) {
  const ino_t before = DcbStateInode();
  for (uint8_t cmd : {DCB_CMD_GSTATE, DCB_CMD_GDCBX, DCB_CMD_CEE_GET}) {
    Msg get(RTM_GETDCB, cmd, "eth2");
    ASSERT_EQ(0, ErrorOf(Exchange(get).back())) << int(cmd);
  }
  EXPECT_EQ(before, DcbStateInode()) << "gets change nothing";
  EXPECT_EQ("", vtdm::GetSimState(vtdm::SysRoot(), "eth2", "dcb.log")) << "no log until one is asked for";
  Msg set(RTM_SETDCB, DCB_CMD_SDCBX, "eth2");
  set.U8(DCB_ATTR_DCBX, DCB_CAP_DCBX_HOST | DCB_CAP_DCBX_VER_IEEE);
  ASSERT_EQ(0, ErrorOf(Exchange(set).back()));
  const ino_t afterSet = DcbStateInode();
  EXPECT_NE(before, afterSet) << "a set is written back";
  EXPECT_EQ(std::to_string(DCB_CAP_DCBX_HOST | DCB_CAP_DCBX_VER_IEEE),
            vtdm::GetSimState(vtdm::SysRoot(), "eth2", "dcb.dcbx"));
  // A test arms the log by setting it empty; from then on gets are logged.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "eth2", "dcb.log", "", &err)) << err;
  Msg get(RTM_GETDCB, DCB_CMD_GSTATE, "eth2");
  ASSERT_EQ(0, ErrorOf(Exchange(get).back()));
  Msg getDcbx(RTM_GETDCB, DCB_CMD_GDCBX, "eth2");
  ASSERT_EQ(0, ErrorOf(Exchange(getDcbx).back()));
  EXPECT_EQ("gstate gdcbx", vtdm::GetSimState(vtdm::SysRoot(), "eth2", "dcb.log"));
}

}  // namespace
}  // namespace vtdm_test
