// The port parameters that map onto ethtool requests: flow control, rings,
// wake-on-LAN, coalescing, checksum and segmentation offload, VLAN offloads,
// against simulated ports.
#include "ParamListUtil.h"
#include "PortParams.h"
#include "SysRoot.h"

#include <cerrno>

using namespace vtdm_test;
using vtdm::SimFamily;

namespace {

// Drives the get, set and enumeration calls of the port parameters on a simulated eth3 and
// compares the return code with two traces: the port state read by SimState and the parameter
// value read by Recorded. Port also deletes the directory of the record file for its MAC address,
// so a value recorded by an earlier test cannot satisfy a later check. SetState prepares the port,
// and Fault makes one named request fail until it is set back to 0. The setters answer 16 for
// refused text and 201 when a request fails, and a value that ends in 201 is still recorded.
SimNic Port(SimFamily family) {
  SimNic n = MakeNic("eth3", family, "0000:04:00.0", "02:6b:00:04:00:00");
  std::string file = AdvParamPath(n.rec.adapter.permanent_mac_addr);
  RemoveTree(file.substr(0, file.rfind('/')));
  return n;
}

}  // namespace

TEST(FlowControlParam, EveryValueRoundTrips) {
  SimNic n = Port(SimFamily::kMorvik);
  // value: autoneg, rx, tx
  const char* const pause[8] = {"1,1,1", "1,0,1", "1,1,0", "1,0,0", "0,1,1", "0,0,1", "0,1,0", "0,0,0"};
  // Values 0-3 autonegotiate and 4-7 force; within each group the order is both, transmit only,
  // receive only, none. So 5 gives "0,0,1": autonegotiation off, rx off, tx on.
  for (int v = 0; v < 8; ++v) {
    std::string text = std::to_string(v);
    EXPECT_EQ(0, EthtoolSetFlowControlCurVal(&n.rec, text.c_str()));
    EXPECT_EQ(pause[v], SimState("eth3", "pause")) << v;
    EXPECT_EQ(text, GetValue(EthtoolGetFlowControlCurVal, &n.rec));
    EXPECT_EQ(text, Recorded(n.rec, "FlowControl"));
  }
  // The whole text must be one number in range: "8" is one past the end, and "1 " fails on its
  // trailing blank instead of being read as 1.
  for (const char* bad : {"8", "", "-1", "1 "}) {
    SetState("eth3", "pause", "1,1,1");
    EXPECT_EQ(16, EthtoolSetFlowControlCurVal(&n.rec, bad)) << bad;
    EXPECT_EQ("1,1,1", SimState("eth3", "pause"));
  }
  // The value is recorded although the driver refused it, so the record holds what was asked for
  // and not what the port runs with.
  Fault("eth3", "spauseparam", EIO);
  EXPECT_EQ(201, EthtoolSetFlowControlCurVal(&n.rec, "5"));
  EXPECT_EQ("5", Recorded(n.rec, "FlowControl"));
  Fault("eth3", "gpauseparam", EIO);
  // The preset "x" shows that a failed read empties the buffer while the length keeps the caller's
  // 8.
  char buf[8] = "x";
  uint32_t len = sizeof buf;
  EXPECT_EQ(-1, EthtoolGetFlowControlCurVal(&n.rec, buf, &len));
  EXPECT_EQ(8u, len);
  EXPECT_STREQ("", buf);
}

TEST(FlowControlParam, EnumerationFollowsAutonegotiationSupport) {
  SimNic n = Port(SimFamily::kWexa);
  EnumList all = BuildList(GetFlowControlEnumFromEthtool, &n.rec);
  ASSERT_EQ(8u, all.size());
  EXPECT_EQ(EnumList::value_type("0", "Autoneg Tx/Rx Enable"), all[0]);
  EXPECT_EQ(EnumList::value_type("7", "Forced Tx/Rx Disable"), all[7]);

  // 0x2f sets bits 0-3 and 5. Bit 6, the autonegotiation mode, is clear, so values 0-3 drop out of
  // the list and 4-7 remain.
  SetState("eth3", "lm_supported", "0x2f,0x0,0x0");  // 10/100/1000 without autonegotiation
  EnumList forced = {{"4", "Forced Tx/Rx Enable"}, {"5", "Forced Tx Enable"},
                     {"6", "Forced Rx Enable"}, {"7", "Forced Tx/Rx Disable"}};
  EXPECT_EQ(forced, BuildList(GetFlowControlEnumFromEthtool, &n.rec));
  Fault("eth3", "glinksettings", EOPNOTSUPP);  // the legacy word decides the same way
  EXPECT_EQ(forced, BuildList(GetFlowControlEnumFromEthtool, &n.rec));
  // The glinksettings fault is still active, so with gset failing too neither interface can answer
  // and the enumeration returns 8.
  Fault("eth3", "gset", EIO);
  int r = 0;
  BuildList(GetFlowControlEnumFromEthtool, &n.rec, &r);
  EXPECT_EQ(8, r);
}

TEST(RingParams, GetSetWithoutRangeCheck) {
  SimNic n = Port(SimFamily::kMorvik);  // rings 4078 deep
  EXPECT_EQ("4078", GetValue(EthtoolGetReceiveBufferCurVal, &n.rec));
  EXPECT_EQ(0, EthtoolSetRingBufferRxCurVal(&n.rec, "0"));  // no range check here
  EXPECT_EQ("0", GetValue(EthtoolGetReceiveBufferCurVal, &n.rec));
  EXPECT_EQ("4078", GetValue(EthtoolGetTransmitBufferCurVal, &n.rec));
  // One ethtool ring request carries both depths, so a setter has to keep the other ring's current
  // value; the receive ring must still read 0 after this call.
  EXPECT_EQ(0, EthtoolSetRingBufferTxCurVal(&n.rec, "512"));
  EXPECT_EQ("512", GetValue(EthtoolGetTransmitBufferCurVal, &n.rec));
  EXPECT_EQ("0", GetValue(EthtoolGetReceiveBufferCurVal, &n.rec)) << "the other side kept";
  EXPECT_EQ(16, EthtoolSetRingBufferRxCurVal(&n.rec, "abc"));
  EXPECT_EQ(16, EthtoolSetRingBufferRxCurVal(&n.rec, ""));
  EXPECT_EQ(16, EthtoolSetRingBufferRxCurVal(&n.rec, "4294967296"));  // would wrap to 0
  // The text is a valid number, so it reaches the driver, which refuses it because the ring holds
  // at most 4078. Hence 201 and a record, unlike the three refusals with 16 before it.
  EXPECT_EQ(201, EthtoolSetRingBufferRxCurVal(&n.rec, "5000"));       // above the driver's maximum
  EXPECT_EQ("5000", Recorded(n.rec, "ReceiveBuffer"));
  // Only the read request is made to fail, yet the setter fails as well: it needs the current ring
  // settings before it can write.
  Fault("eth3", "gringparam", EIO);
  EXPECT_EQ(201, EthtoolSetRingBufferTxCurVal(&n.rec, "100"));
  EXPECT_EQ("<-1>", GetValue(EthtoolGetTransmitBufferCurVal, &n.rec));
}

TEST(WakeOnLanParam, MagicPacketBitOnly) {
  SimNic n = Port(SimFamily::kWexa);
  // 0x22 is magic packet (0x20) plus unicast (0x2).
  SetState("eth3", "wol_supported", "0x22");
  SetState("eth3", "wolopts", "0x2");  // unicast wake, set elsewhere
  // Another wake source being on does not count; the getter looks at bit 0x20 alone.
  EXPECT_EQ("0", GetValue(EthtoolGetWOLMagicCurVal, &n.rec));
  EXPECT_EQ(0, EthtoolSetWOLMagicCurVal(&n.rec, "1"));
  // The setter changes one bit of the word: 0x2 | 0x20 = 0x22 here, and clearing 0x20 below gives
  // 0x2 back, so the unicast wake survives both calls.
  EXPECT_EQ("0x22", SimState("eth3", "wolopts"));
  EXPECT_EQ("1", GetValue(EthtoolGetWOLMagicCurVal, &n.rec));
  EXPECT_EQ(0, EthtoolSetWOLMagicCurVal(&n.rec, "0"));
  EXPECT_EQ("0x2", SimState("eth3", "wolopts"));
  EXPECT_EQ(16, EthtoolSetWOLMagicCurVal(&n.rec, "2"));
  // The preset 9 is neither possible answer, so the check proves that the call wrote the result.
  uint32_t magic = 9;
  EXPECT_EQ(0, NicSupportedWolMagic(&n.rec, &magic));
  EXPECT_EQ(1u, magic);
  SetState("eth3", "wol_supported", "0x0");
  EXPECT_EQ(0, NicSupportedWolMagic(&n.rec, &magic));
  EXPECT_EQ(0u, magic);
  EXPECT_EQ(201, EthtoolSetWOLMagicCurVal(&n.rec, "1"));  // the driver refuses it now
}

TEST(InterruptModerationParam, ReadsOffOnlyForTheExactOffPattern) {
  SimNic n = Port(SimFamily::kWexa);
  // Off means 0,1 four times over in the first eight words. The ninth word, 7, lies outside the
  // pattern and must not influence the answer.
  const std::string off = "0,1,0,1,0,1,0,1,7";
  SetState("eth3", "coalesce", off);
  EXPECT_EQ("0", GetValue(EthtoolGetIntModerationCurVal, &n.rec));
  for (int i = 0; i < 8; ++i) {
    std::vector<int> w = {0, 1, 0, 1, 0, 1, 0, 1};
    // One word at a time leaves the pattern: i = 2 gives "0,1,1,1,0,1,0,1,7", which must read as
    // on.
    w[i] += 1;
    std::string text;
    for (int x : w) text += std::to_string(x) + ",";
    SetState("eth3", "coalesce", text + "7");
    EXPECT_EQ("1", GetValue(EthtoolGetIntModerationCurVal, &n.rec)) << text;
  }
}

TEST(InterruptModerationParam, FamilyPresets) {
  struct Case {
    SimFamily family;
    const char* value;
    int want;
    const char* coalesce;  // first nine words after the call
  } const cases[] = {
      {SimFamily::kSecondGen, "1", 0, "18,12,18,2,80,20,18,2,999936"},
      {SimFamily::kSecondGen, "0", 0, "0,1,0,1,0,1,0,1,555"},
      {SimFamily::kMorvik, "1", 0, "24,0,0,0,48,0,0,0,0"},
      {SimFamily::kMorvik, "0", 0, "1,9,9,9,1,9,9,9,555"},
      {SimFamily::kWexa, "1", 0, "20,5,9,5,72,53,9,5,555"},
      {SimFamily::kZr4, "1", -1, "9,9,9,9,9,9,9,9,555"},  // no preset: nothing written
      {SimFamily::kWexa, "2", 16, "9,9,9,9,9,9,9,9,555"},
  };
  // The fill of 9s and 555 shows which words a preset writes. Wexa "1" keeps 9 in the third and
  // seventh words, and Morvik "0" changes only the first and fifth. Port runs per case, so the
  // refused "2" finds no record left by the case before it.
  for (const Case& c : cases) {
    SimNic n = Port(c.family);
    SetState("eth3", "coalesce", "9,9,9,9,9,9,9,9,555");
    EXPECT_EQ(c.want, EthtoolSetIntModerationCurVal(&n.rec, c.value)) << c.value;
    // Finding the text at position 0 makes this a prefix comparison; words after the ninth are not
    // compared.
    EXPECT_EQ(0u, SimState("eth3", "coalesce").find(c.coalesce)) << SimState("eth3", "coalesce");
    // The Zr4 case returns -1 and writes nothing to the port, but its value is recorded all the
    // same; only a refusal with 16 leaves no record.
    EXPECT_EQ(c.want == 16 ? "" : c.value, Recorded(n.rec, "InterruptModeration"));
  }
}

TEST(ChecksumOffloadParam, ValuesAndRollback) {
  SimNic n = Port(SimFamily::kMorvik);
  struct Case {
    const char* rx;
    const char* tx;
    const char* want;
  } const reads[] = {{"0", "0", "0"}, {"0", "1", "1"}, {"1", "0", "2"}, {"1", "1", "3"}};
  // The value is 2 for receive plus 1 for transmit, so rx on with tx off reads "2".
  for (const Case& c : reads) {
    SetState("eth3", "feat.rx", c.rx);
    SetState("eth3", "feat.tx", c.tx);
    EXPECT_EQ(c.want, GetValue(EthtoolGetChecksumOffloadCurVal, &n.rec));
  }
  // The read loop ended with both on, so the writes run 3 -> 0 -> 1 -> 2 -> 3 and no step finds
  // its result already in place.
  for (const Case& c : reads) {
    EXPECT_EQ(0, EthtoolSetChecksumOffloadCurVal(&n.rec, c.want));
    EXPECT_EQ(c.rx, SimState("eth3", "feat.rx"));
    EXPECT_EQ(c.tx, SimState("eth3", "feat.tx"));
  }
  EXPECT_EQ(16, EthtoolSetChecksumOffloadCurVal(&n.rec, "4"));

  // Receive on, transmit off; "1" switches receive off, then transmit on; when
  // the transmit write fails the receive checksum is switched back on.
  SetState("eth3", "feat.rx", "1");
  SetState("eth3", "feat.tx", "0");
  Fault("eth3", "stxcsum", EIO);
  EXPECT_EQ(201, EthtoolSetChecksumOffloadCurVal(&n.rec, "1"));
  EXPECT_EQ("1", SimState("eth3", "feat.rx"));
  EXPECT_EQ("0", SimState("eth3", "feat.tx"));
  EXPECT_EQ("1", Recorded(n.rec, "ChecksumOffload"));
  // The transmit fault is cleared so that only the receive write can fail; transmit staying "0"
  // then shows that the setter stopped there.
  Fault("eth3", "stxcsum", 0);
  Fault("eth3", "srxcsum", EIO);
  EXPECT_EQ(201, EthtoolSetChecksumOffloadCurVal(&n.rec, "1"));
  EXPECT_EQ("0", SimState("eth3", "feat.tx")) << "nothing after a failed receive write";
}

TEST(TcpSegOffloadParam, SwitchingOnBringsItsPrerequisites) {
  SimNic n = Port(SimFamily::kMorvik);
  SetState("eth3", "feat.sg", "0");
  SetState("eth3", "feat.tx", "0");
  SetState("eth3", "feat.tso", "0");
  EXPECT_EQ("0", GetValue(EthtoolGetTcpSegOffloadCurVal, &n.rec));
  // Segmentation offload needs scatter-gather and transmit checksum, so the setter must switch on
  // both as well as the offload itself.
  EXPECT_EQ(0, EthtoolSetTcpSegOffloadCurVal(&n.rec, "1"));
  EXPECT_EQ("1", SimState("eth3", "feat.sg"));
  EXPECT_EQ("1", SimState("eth3", "feat.tx"));
  EXPECT_EQ("1", GetValue(EthtoolGetTcpSegOffloadCurVal, &n.rec));
  EXPECT_EQ(0, EthtoolSetTcpSegOffloadCurVal(&n.rec, "0"));
  EXPECT_EQ("1", SimState("eth3", "feat.sg")) << "switching off leaves scatter-gather";
  EXPECT_EQ("0", GetValue(EthtoolGetTcpSegOffloadCurVal, &n.rec));
  // The whole number counts: 256 and 257 are neither 0 nor 1.
  for (const char* bad : {"256", "257", "2", ""}) {
    EXPECT_EQ(16, EthtoolSetTcpSegOffloadCurVal(&n.rec, bad)) << bad;
    // The "0" is left from the accepted switch-off above; refused text must not replace it.
    EXPECT_EQ("0", Recorded(n.rec, "TcpSegOffload"));
  }
  // Scatter-gather has to be off for the setter to request it. Its failure gives 16, where a
  // failure of the segmentation request itself gives 201.
  SetState("eth3", "feat.sg", "0");
  Fault("eth3", "ssg", EIO);
  EXPECT_EQ(16, EthtoolSetTcpSegOffloadCurVal(&n.rec, "1"));
  Fault("eth3", "ssg", 0);
  Fault("eth3", "stso", EIO);
  EXPECT_EQ(201, EthtoolSetTcpSegOffloadCurVal(&n.rec, "1"));
  EXPECT_EQ("1", Recorded(n.rec, "TcpSegOffload"));
}

TEST(VlanOffloadParams, FlagsFeaturesAndEnumerations) {
  SimNic n = Port(SimFamily::kMorvik);
  SetState("eth3", "feat.flags", "0x100");  // receive VLAN offload only
  // The list holds one entry, the present state, and not the choices a caller could set.
  EXPECT_EQ((EnumList{{"1", "Enabled"}}), BuildList(GetRxVlanOffloadEnum, &n.rec));
  EXPECT_EQ((EnumList{{"0", "Disabled"}}), BuildList(GetTxVlanOffloadEnum, &n.rec));
  EXPECT_EQ("1", GetValue(GetRxVlanOffloadCurVal, &n.rec));
  EXPECT_EQ("0", GetValue(GetTxVlanOffloadCurVal, &n.rec));
  // Here the getter is what records the value; no setter has run yet.
  EXPECT_EQ("1", Recorded(n.rec, "RxVLanOffload"));
  // The VLAN setters answer 0 for any text here, even "x", and leave the flags word alone.
  EXPECT_EQ(0, SetRxVlanOffloadCurVal(&n.rec, "0"));
  EXPECT_EQ(0, SetTxVlanOffloadCurVal(&n.rec, "x"));
  EXPECT_EQ("0x100", SimState("eth3", "feat.flags"));

  // A kernel whose flags word lacks the VLAN bits: the features file tells.
  SetState("eth3", "feat.flags", "0x0");
  WriteText(vtdm::RootPath("/sys/class/net/eth3/features"), "0x100\n");
  OffloadFlags f = {};
  EXPECT_EQ(0, EthtoolGetOffloadFlags(&n.rec, &f));
  EXPECT_EQ(1u, f.rxvlan);
  EXPECT_EQ(0u, f.txvlan);
  // 384 is 256 + 128, receive (0x100) plus transmit (0x80); the file may hold the number with or
  // without the 0x prefix.
  WriteText(vtdm::RootPath("/sys/class/net/eth3/features"), "384\n");  // decimal 0x180
  EXPECT_EQ("1", GetValue(GetTxVlanOffloadCurVal, &n.rec));

  // A failed read answers "0", records it and returns the failure.
  Fault("eth3", "gflags", EIO);
  int r = 0;
  EXPECT_EQ("<-1>", GetValue(GetRxVlanOffloadCurVal, &n.rec, &r));
  EXPECT_EQ("0", Recorded(n.rec, "RxVLanOffload"));
  BuildList(GetRxVlanOffloadEnum, &n.rec, &r);
  EXPECT_EQ(8, r);
}
