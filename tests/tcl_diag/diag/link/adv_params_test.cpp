// Advanced parameters: the dispatchers, the "JumboPacket" getter and setter
// against a simulated adapter, the link poll and the start-up restore.
#include "AdvParams.h"
#include "LinkTestUtil.h"
#include "PersistFiles.h"

#include <linux/sockios.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

constexpr const char* kMac = "00:10:18:aa:00:03";
constexpr const char* kMacText = "001018AA0003";

void LinkDown(vtdm::SimAdapterDesc* d) { d->linkUp = false; }

SimNic Morvik(bool linkUp = true) {
  return MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", kMac, linkUp ? nullptr : LinkDown);
}

std::string Recorded() { return ReadText(AdvParamPath(kMacText)); }
bool Recorded(const std::string& line) { return Recorded().find(line + "\n") != std::string::npos; }

// Puts records into the library's NIC list for the scope.
class ScopedPhyList {
 public:
  explicit ScopedPhyList(std::vector<ADAPTER_INFO*> recs) {
    for (ADAPTER_INFO* r : recs) AppendAdapterList(r, &tmapi.phy_list, &tmapi.phy_list_tail);
  }
  ~ScopedPhyList() { tmapi.phy_list = tmapi.phy_list_tail = nullptr; }
};

}  // namespace

TEST(AdvParamDispatch, UnknownKeysTouchNothing) {
  SimNic n = Morvik();
  SeamRecorder seam;
  char buf[64] = "x";
  uint32_t len = sizeof buf;
  for (const char* key : {"jumbopacket", "JumboPacket ", "Jumbo", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(-1, GetCurrentVal(&n.rec, key, buf, &len)) << (key ? key : "null");
    EXPECT_EQ(-1, SetCurrentVal(&n.rec, key, "9000")) << (key ? key : "null");
  }
  EXPECT_EQ(64u, len);
  EXPECT_TRUE(seam.Ioctls().empty());
  EXPECT_NE(0, access(vtdm::RootPath("/opt/Veltrin_Corporation").c_str(), F_OK));
}

TEST(AdvParamDispatch, EveryParameterHasAGetterAndASetter) {
  for (size_t i = 0; i < kAdvParamHandlerCount; ++i) {
    const AdvParamHandler& h = kAdvParamHandlers[i];
    EXPECT_NE(nullptr, h.get) << h.key;
    EXPECT_NE(nullptr, h.set) << h.key;
  }
  // Every key of the restore lists has a row.
  for (const char* const* k = Zr4AdvParamKeyList; *k; ++k) {
    bool found = false;
    for (size_t i = 0; i < kAdvParamHandlerCount; ++i) found |= strcmp(kAdvParamHandlers[i].key, *k) == 0;
    EXPECT_TRUE(found) << *k;
  }
}

TEST(JumboPacket, SetReachesTheAdapterAndIsRecorded) {
  SimNic n = Morvik();
  ASSERT_EQ("1500", SimState("eth3", "mtu"));
  EXPECT_EQ(0, SetCurrentVal(&n.rec, "JumboPacket", "9000"));
  EXPECT_EQ("9000", SimState("eth3", "mtu"));
  EXPECT_EQ("JumboPacket=9000\n", Recorded());
  // The number counts; the text as given is what is recorded.
  EXPECT_EQ(0, SetCurrentVal(&n.rec, "JumboPacket", "01500"));
  EXPECT_EQ("1500", SimState("eth3", "mtu"));
  EXPECT_EQ("JumboPacket=01500\n", Recorded());
}

TEST(JumboPacket, RefusedValuesChangeNothing) {
  SimNic n = Morvik();
  SeamRecorder seam;
  for (const char* v : {"9001", "1499", "9500", "1750", "", "abc", " 9000", "-1500", "+9000",
                        "99999999999999999999999"}) {
    EXPECT_EQ(16, SetCurrentVal(&n.rec, "JumboPacket", v)) << "'" << v << "'";
  }
  EXPECT_TRUE(seam.Ioctls().empty());
  EXPECT_EQ("1500", SimState("eth3", "mtu"));
  EXPECT_EQ("", Recorded());
}

TEST(JumboPacket, RecordedButNotAppliedIs201) {
  SimNic n = Morvik();
  Fault("eth3", "ioctl.siocsifmtu", EPERM);
  EXPECT_EQ(201, SetCurrentVal(&n.rec, "JumboPacket", "4000"));
  EXPECT_EQ("1500", SimState("eth3", "mtu"));
  EXPECT_TRUE(Recorded("JumboPacket=4000"));
}

TEST(JumboPacket, RecordingFailureRefusesBeforeTheDriver) {
  SimNic n = Morvik();
  snprintf(n.rec.adapter.permanent_mac_addr, sizeof n.rec.adapter.permanent_mac_addr, "%s", "");
  SeamRecorder seam;
  EXPECT_EQ(16, SetCurrentVal(&n.rec, "JumboPacket", "9000"));
  EXPECT_TRUE(seam.Ioctls().empty());
  EXPECT_EQ("1500", SimState("eth3", "mtu"));
}

TEST(JumboPacket, LinkPollWaitsForTheLinkThatWasUp) {
  SimNic n = Morvik();
  ScopedFakeClock clock;
  {
    // The link stays up: the first read ends the poll.
    SeamRecorder seam;
    EXPECT_EQ(0, SetCurrentVal(&n.rec, "JumboPacket", "3000"));
    EXPECT_EQ(0u, clock->slept());
    EXPECT_EQ(2u, seam.Ioctls(SIOCETHTOOL).size());  // the state before, one poll read
  }
  {
    // The link drops when the MTU changes and never returns: 40 reads, 50 ms apart.
    SeamRecorder seam;
    seam.SetHook([](const vtdm::DriverEvent& e) {
      if (e.kind == vtdm::DriverEvent::kIoctl && e.code == SIOCSIFMTU)
        vtdm::SetSimState(vtdm::SysRoot(), "eth3", "link", "0", nullptr);
    });
    EXPECT_EQ(0, SetCurrentVal(&n.rec, "JumboPacket", "3500"));
    EXPECT_EQ(40u * 50u, clock->slept());
    EXPECT_EQ(41u, seam.Ioctls(SIOCETHTOOL).size());
  }
}

TEST(JumboPacket, NoPollWhenTheLinkWasDownOrUnreadable) {
  SimNic down = Morvik(false);
  ScopedFakeClock clock;
  SeamRecorder seam;
  EXPECT_EQ(0, SetCurrentVal(&down.rec, "JumboPacket", "9000"));
  Fault("eth3", "glink", EIO);
  EXPECT_EQ(0, SetCurrentVal(&down.rec, "JumboPacket", "2000"));
  EXPECT_EQ(0u, clock->slept());
  EXPECT_EQ(2u, seam.Ioctls(SIOCETHTOOL).size());
  EXPECT_EQ("2000", SimState("eth3", "mtu"));
}

TEST(JumboPacket, GetterAnswersAndRecordsTheDevicesValue) {
  SimNic n = Morvik();
  SetState("eth3", "mtu", "4500");
  // Without a buffer: the needed size only.
  uint32_t len = 0;
  EXPECT_EQ(0, GetCurrentVal(&n.rec, "JumboPacket", nullptr, &len));
  EXPECT_EQ(5u, len);
  // A short buffer: -2, nothing copied but the cleared first byte, size reported.
  char small[4] = {'z', 'z', 'z', 'z'};
  len = sizeof small;
  EXPECT_EQ(-2, GetCurrentVal(&n.rec, "JumboPacket", small, &len));
  EXPECT_EQ(5u, len);
  EXPECT_EQ('\0', small[0]);
  EXPECT_EQ('z', small[1]);
  char buf[64];
  len = sizeof buf;
  EXPECT_EQ(0, GetCurrentVal(&n.rec, "JumboPacket", buf, &len));
  EXPECT_STREQ("4500", buf);
  EXPECT_EQ(5u, len);
  EXPECT_EQ("JumboPacket=4500\n", Recorded());
  // A failed MTU request is -1.
  Fault("eth3", "ioctl.siocgifmtu", EIO);
  len = sizeof buf;
  EXPECT_EQ(-1, GetCurrentVal(&n.rec, "JumboPacket", buf, &len));
}

TEST(AdvParamRestore, RecordedValueThatDiffersIsSetAgain) {
  SimNic n = Morvik();
  ScopedFakeClock clock;
  WriteText(AdvParamPath(kMacText), "FlowControl=0\nJumboPacket=9000\nInterruptModeration=1\n");
  ScopedPhyList list({&n.rec});
  RestoreAdvNicParameters();
  EXPECT_EQ("9000", SimState("eth3", "mtu"));
  EXPECT_TRUE(Recorded("JumboPacket=9000"));
  EXPECT_EQ(0u, clock->slept());  // the link stayed up
}

TEST(AdvParamRestore, EqualNumbersAreNotSetAgain) {
  SimNic n = Morvik();
  WriteText(AdvParamPath(kMacText), "JumboPacket=01500\n");
  ScopedPhyList list({&n.rec});
  SeamRecorder seam;
  RestoreAdvNicParameters();
  EXPECT_TRUE(seam.Ioctls(SIOCSIFMTU).empty());
  // The getter recorded the device's own text.
  EXPECT_TRUE(Recorded("JumboPacket=1500"));
}

TEST(AdvParamRestore, SkipsNicsWithoutFilesOrSupportAndGoesOn) {
  SimNic none = MakeNic("eth1", vtdm::SimFamily::kSecondGen, "0000:03:00.0", "00:10:18:aa:00:01");
  SimNic other = MakeNic("eth7", vtdm::SimFamily::kOther, "0000:06:00.0", "00:1b:21:aa:00:07");
  SimNic n = Morvik(false);
  WriteText(AdvParamPath("001B21AA0007"), "JumboPacket=9000\n");
  WriteText(AdvParamPath(kMacText), "FECMode=3\nJumboPacket=6000\n");
  ScopedPhyList list({&none.rec, &other.rec, &n.rec});
  ScopedFakeClock clock;
  RestoreAdvNicParameters();
  // No folder: nothing made for it, nothing changed.
  EXPECT_NE(0, access(vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx/001018AA0001").c_str(), F_OK));
  EXPECT_EQ("1500", SimState("eth1", "mtu"));
  // An unmanaged driver is skipped.
  EXPECT_EQ("1500", SimState("eth7", "mtu"));
  // A key outside the NIC's list or not recorded does not stop the others;
  // with the link down nothing waits.
  EXPECT_EQ("6000", SimState("eth3", "mtu"));
  EXPECT_EQ(0u, clock->slept());
}

TEST(AdvParamRestore, Zr4RestoresItsOwnKeysAndSettersThatChangeNothing) {
  SimNic n = MakeNic("eth5", vtdm::SimFamily::kZr4, "0000:05:00.0", "00:0e:1e:aa:00:05");
  WriteText(AdvParamPath("000E1EAA0005"), "RDMAMode=1\nJumboPacket=9000\n");
  ScopedPhyList list({&n.rec});
  ScopedFakeClock clock;
  RestoreAdvNicParameters();
  EXPECT_EQ("9000", SimState("eth5", "mtu"));
  // The RDMA setter changes nothing: the file holds the device's value after
  // the restore (this host has no RDMA interface).
  EXPECT_EQ("RDMAMode=0\nJumboPacket=9000\n", ReadText(AdvParamPath("000E1EAA0005")));
}
