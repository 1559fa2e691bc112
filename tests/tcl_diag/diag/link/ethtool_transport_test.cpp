// The ethtool transport: one socket per request through the driver seam, the
// "p" + name retry and its bound, and the simple requests on top of it.
#include "Ethtool.h"
#include "LinkTestUtil.h"

#include <cerrno>
#include <linux/sockios.h>

using namespace vtdm_test;

namespace {

// Sends ETHTOOL_GSET for the record through the transport with a caller's
// envelope; the envelope keeps whatever name the transport used last.
int SendGset(ADAPTER_INFO* rec, ifreq* envelope, ethtool_cmd* cmd) {
  memset(envelope, 0, sizeof *envelope);
  memset(cmd, 0, sizeof *cmd);
  cmd->cmd = ETHTOOL_GSET;
  memcpy(envelope->ifr_name, rec->service_name, strnlen(rec->service_name, IFNAMSIZ - 1));
  envelope->ifr_data = reinterpret_cast<char*>(cmd);
  return send_ethtool_ioctl(rec, envelope);
}

// A driver that refuses every request under the plain name and serves the
// "p" + name alias.
void ServeOnlyAlias(const std::string& ifname) {
  SetState(ifname, "p_alias", "1");
  Fault(ifname, "gset.plain", EOPNOTSUPP);
}

}  // namespace

TEST(EthtoolTransport, RequestReachesTheAdapter) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  SeamRecorder rec;
  ifreq env;
  ethtool_cmd cmd;
  EXPECT_EQ(0, SendGset(&n.rec, &env, &cmd));
  EXPECT_EQ(10000u, ethtool_cmd_speed(&cmd));
  EXPECT_EQ(std::vector<std::string>{"eth3"}, rec.Ioctls(SIOCETHTOOL));
}

TEST(EthtoolTransport, OperationNotSupportedRetriesUnderThePName) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  ServeOnlyAlias("eth3");
  SeamRecorder rec;
  ifreq env;
  ethtool_cmd cmd;
  EXPECT_EQ(0, SendGset(&n.rec, &env, &cmd));
  EXPECT_EQ(10000u, ethtool_cmd_speed(&cmd));
  EXPECT_STREQ("peth3", env.ifr_name);  // the caller's envelope keeps the retry name
  EXPECT_EQ((std::vector<std::string>{"eth3", "peth3"}), rec.Ioctls(SIOCETHTOOL));
}

TEST(EthtoolTransport, NoRetryWhenThePNameWouldNotFit) {
  // Interface names of 14 characters leave room for the "p"; 15 do not.
  struct Case {
    const char* ifname;
    bool retried;
  } cases[] = {{"abcdefghijklmn", true}, {"abcdefghijklmno", false}};
  int i = 0;
  for (const Case& c : cases) {
    std::string fn = std::to_string(i++);
    SimNic n = MakeNic(c.ifname, vtdm::SimFamily::kMorvik, "0000:04:00." + fn, "00:10:18:aa:00:1" + fn);
    ServeOnlyAlias(c.ifname);
    SeamRecorder rec;
    ifreq env;
    ethtool_cmd cmd;
    int err = SendGset(&n.rec, &env, &cmd);
    std::vector<std::string> sent = rec.Ioctls(SIOCETHTOOL);
    if (c.retried) {
      EXPECT_EQ(0, err) << c.ifname;
      ASSERT_EQ(2u, sent.size()) << c.ifname;
      EXPECT_EQ(std::string("p") + c.ifname, sent[1]);
    } else {
      EXPECT_LT(err, 0) << c.ifname;
      EXPECT_EQ(std::vector<std::string>{c.ifname}, sent);
      EXPECT_STREQ(c.ifname, env.ifr_name);  // the name field was not overrun
    }
  }
}

TEST(EthtoolTransport, OtherErrorsAreNotRetried) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  SetState("eth3", "p_alias", "1");
  Fault("eth3", "gset.plain", EIO);
  SeamRecorder rec;
  ifreq env;
  ethtool_cmd cmd;
  EXPECT_LT(SendGset(&n.rec, &env, &cmd), 0);
  EXPECT_EQ(EIO, errno);
  EXPECT_EQ(1u, rec.Ioctls(SIOCETHTOOL).size());
}

TEST(EthtoolTransport, NoSocketIsMinusOne) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  Fault("", "socket", EMFILE);
  SeamRecorder rec;
  ifreq env;
  ethtool_cmd cmd;
  EXPECT_EQ(-1, SendGset(&n.rec, &env, &cmd));
  EXPECT_TRUE(rec.Ioctls().empty());
}

TEST(EthtoolTransport, InterfaceNameTooLongForTheRequestIsRefused) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  // A name that would be cut to "eth3" must not reach eth3.
  snprintf(n.rec.service_name, sizeof n.rec.service_name, "eth3%s", "_a_very_long_name");
  SeamRecorder rec;
  ethtool_cmd cmd{};
  EXPECT_EQ(-1, EthtoolGetSettingsInfo(&n.rec, &cmd));
  uint32_t link = 7;
  EXPECT_LT(EthtoolGetLinkStatus(&n.rec, &link), 0);
  EXPECT_EQ(0u, link);
  EXPECT_TRUE(rec.Ioctls().empty());
}

TEST(EthtoolLinkStatus, ReportsTheCarrier) {
  SimNic up = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  SimNic down = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.1", "00:10:18:aa:00:04",
                        [](vtdm::SimAdapterDesc* d) { d->linkUp = false; });
  uint32_t link = 9;
  EXPECT_GE(EthtoolGetLinkStatus(&up.rec, &link), 0);
  EXPECT_EQ(1u, link);
  EXPECT_GE(EthtoolGetLinkStatus(&down.rec, &link), 0);
  EXPECT_EQ(0u, link);
  // A failed query leaves the state 0 and answers the transport's failure.
  Fault("eth3", "glink", EIO);
  link = 9;
  EXPECT_LT(EthtoolGetLinkStatus(&up.rec, &link), 0);
  EXPECT_EQ(0u, link);
}

TEST(EthtoolLegacySettings, SupportedMaskOrEight) {
  SimNic n = MakeNic("eth0", vtdm::SimFamily::kWexa, "0000:02:00.0", "00:10:18:aa:00:01");
  uint32_t mask = 0;
  ASSERT_EQ(0, GetSpeedDuplexEnumInformation(&n.rec, &mask));
  EXPECT_TRUE(mask & SUPPORTED_1000baseT_Full);
  EXPECT_TRUE(mask & SUPPORTED_10baseT_Half);
  Fault("eth0", "gset", EIO);
  uint32_t untouched = 0x1234;
  EXPECT_EQ(8, GetSpeedDuplexEnumInformation(&n.rec, &untouched));
  EXPECT_EQ(0x1234u, untouched);
}
