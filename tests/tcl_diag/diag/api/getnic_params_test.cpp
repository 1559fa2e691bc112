// Advanced NIC parameters through the device-access API on the demo host:
// the key lists of each family, the length rule, the description and choice
// texts, the defaults taken from the choices, the ring maxima and setting a
// value.
#include "ApiTestUtil.h"
#include "ChipLayout.h"

#include <cerrno>
#include <vector>

using namespace vtdm_test;

namespace {

// The NUL-terminated texts of a whole text (its length includes the final
// NUL), without that final empty one; empty pieces are kept.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t pos = 0;
  while (pos + 1 < text.size()) {
    size_t end = text.find('\0', pos);
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) out += p + std::string(1, '\0');
  return out + std::string(1, '\0');
}

class NicParams : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }

  std::vector<std::string> Keys(const char* ifname) {
    uint32_t len = 0;
    EXPECT_EQ(0u, VtmapiGetTslyNicParamList(host_.Handle(ifname), nullptr, &len)) << ifname;
    std::string buf(len, '#');
    EXPECT_EQ(0u, VtmapiGetTslyNicParamList(host_.Handle(ifname), &buf[0], &len)) << ifname;
    EXPECT_EQ(buf.size(), len);
    EXPECT_EQ('\0', buf.back());
    return Split(buf);
  }

  struct Info {
    VTMAPI_STATUS status;
    std::string value;
    std::vector<std::string> desc;
    std::vector<std::string> choices;
  };
  // One parameter with buffers sized by a first call.
  Info Param(const char* ifname, const char* key) {
    uint32_t h = host_.Handle(ifname);
    uint32_t cl = 0, il = 0, el = 0;
    Info out;
    out.status = VtmapiGetTslyNicParamInfo(h, key, nullptr, &cl, nullptr, &il, nullptr, &el);
    if (out.status != 0) return out;
    std::string cur(cl, '\0'), info(il, '\0'), choices(el + 1, '\0');
    el += 1;
    out.status = VtmapiGetTslyNicParamInfo(h, key, &cur[0], &cl, &info[0], &il, &choices[0], &el);
    out.value = cur.c_str();
    out.desc = Split(info.substr(0, il));
    out.choices = Split(choices.substr(0, el));
    return out;
  }
  std::string Desc(const Info& i, const std::string& key) {
    for (size_t n = 0; n + 1 < i.desc.size(); n += 2)
      if (i.desc[n] == key) return i.desc[n + 1];
    return "<none>";
  }

  // The Morvik's driver in single-function mode, where its catalogue has
  // every key; the tests of multi-function mode set the mode themselves.
  ApiHost host_{SingleFunctionDemo()};
};

const std::vector<std::string> kWx3 = {"FlowControl", "InterruptModeration", "JumboPacket", "SpeedDuplex",
                                       "ReceiveBuffer", "TransmitBuffer", "WakeUpCapability",
                                       "ChecksumOffload", "TcpSegOffload"};
const std::vector<std::string> kKzx2x = {"FlowControl", "JumboPacket", "SpeedDuplex", "ReceiveBuffer",
                                         "TransmitBuffer", "WakeUpCapability", "ChecksumOffload",
                                         "TcpSegOffload", "RxVLanOffload", "TxVLanOffload"};
const std::vector<std::string> kOzde = {"FlowControl", "JumboPacket", "SpeedDuplex", "ReceiveBuffer",
                                        "TransmitBuffer", "WakeUpCapability", "ChecksumOffload",
                                        "TcpSegOffload", "RDMAMode", "RDMACurrMTU", "RxVLanOffload",
                                        "TxVLanOffload", "FECMode"};

std::vector<std::string> Without(std::vector<std::string> keys, const std::string& key) {
  std::vector<std::string> out;
  for (const std::string& k : keys)
    if (k != key) out.push_back(k);
  return out;
}

}  // namespace

TEST_F(NicParams, EveryFamilyListsItsCatalogue) {
  EXPECT_EQ(kWx3, Keys("eth0"));
  EXPECT_EQ(kWx3, Keys("eth1"));  // the second generation's list has the same keys
  EXPECT_EQ(kKzx2x, Keys("eth3"));
  EXPECT_EQ(kOzde, Keys("eth6"));
  uint32_t len = 0;
  EXPECT_EQ(36u, VtmapiGetTslyNicParamList(host_.Handle("eth7"), nullptr, &len)) << "not a managed NIC";
  EXPECT_EQ(5u, VtmapiGetTslyNicParamList(host_.Handle("eth3"), nullptr, nullptr));
  EXPECT_EQ(4u, VtmapiGetTslyNicParamList(0xFFFF, nullptr, &len));
  ADAPTER_INFO* storage = FirstOfType(VT_NIC_K8YXX, VTMAPI_ISCSI_FUNC, VTMAPI_ISCSI_FUNC);
  ASSERT_NE(nullptr, storage);
  EXPECT_EQ(36u, VtmapiGetTslyNicParamList(storage->handle, nullptr, &len));
  // A chip id the catalogue does not know.
  host_.Live("eth3")->chip_rev_id = 0x12340000;
  EXPECT_EQ(36u, VtmapiGetTslyNicParamList(host_.Handle("eth3"), nullptr, &len));
}

TEST_F(NicParams, KeyListLengthRule) {
  const std::string want = Joined(kKzx2x);
  uint32_t h = host_.Handle("eth3");
  for (uint32_t limit : {static_cast<uint32_t>(want.size()), static_cast<uint32_t>(want.size() - 1), 5u, 0u}) {
    std::string buf(want.size() + 4, '#');
    uint32_t len = limit;
    VTMAPI_STATUS s = VtmapiGetTslyNicParamList(h, &buf[0], &len);
    EXPECT_EQ(want.size(), len) << limit;
    if (limit == want.size()) {
      EXPECT_EQ(0u, s);
      EXPECT_EQ(want, buf.substr(0, want.size()));
      continue;
    }
    EXPECT_EQ(3u, s) << limit;
    // Whole keys only, while they fit; the final NUL not at all.
    std::string written = buf.substr(0, buf.find('#'));
    EXPECT_LE(written.size(), limit);
    EXPECT_EQ(want.substr(0, written.size()), written);
    if (limit == want.size() - 1) {
      EXPECT_EQ(want.size() - 1, written.size());
    }
  }
}

TEST_F(NicParams, MorvikInMultiFunctionModeListsNoFlowControl) {
  std::string err;
  ASSERT_TRUE(vtdm::PokeSimRegister(host_.root(), "eth3", 0, vtdm::chiplayout::kMorvikRegMfMode, 1, &err)) << err;
  EXPECT_EQ(Without(kKzx2x, "FlowControl"), Keys("eth3"));
  ASSERT_TRUE(vtdm::PokeSimRegister(host_.root(), "eth3", 0, vtdm::chiplayout::kMorvikRegMfMode, 0, &err)) << err;
  EXPECT_EQ(kKzx2x, Keys("eth3"));
}

TEST_F(NicParams, NoMagicPacketNoWakeUpKey) {
  host_.Set("eth5", "wol_supported", "0");
  EXPECT_EQ(Without(kOzde, "WakeUpCapability"), Keys("eth5"));
  host_.Fault("eth5", "gwol", EIO);
  EXPECT_EQ(kOzde, Keys("eth5")) << "an unanswered query keeps the key";
}

TEST_F(NicParams, DescriptionsAndChoices) {
  for (const char* ifname : {"eth0", "eth3", "eth5"}) {
    Info j = Param(ifname, "JumboPacket");
    ASSERT_EQ(0u, j.status) << ifname;
    EXPECT_EQ((std::vector<std::string>{"ParamDesc", "Jumbo Packet", "Type", "int", "Default", "1500", "Min",
                                        "1500", "Max", "9000", "Step", "500", "Base", "10"}),
              j.desc)
        << ifname;
    EXPECT_TRUE(j.choices.empty());
  }
  Info w = Param("eth5", "WakeUpCapability");
  ASSERT_EQ(0u, w.status);
  EXPECT_EQ((std::vector<std::string>{"ParamDesc", "Wake Up Capability", "Type", "enum", "Default", "1"}), w.desc);
  EXPECT_EQ((std::vector<std::string>{"0", "None", "1", "Magic Packet"}), w.choices);
  // Descriptor keys are matched exactly.
  uint32_t cl = 0;
  EXPECT_EQ(2u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "jumbopacket", nullptr, &cl, nullptr, nullptr,
                                          nullptr, nullptr));
  EXPECT_EQ(5u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "", nullptr, &cl, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(5u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), nullptr, nullptr, &cl, nullptr, nullptr, nullptr,
                                          nullptr));
  EXPECT_EQ(5u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "JumboPacket", nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr));
}

TEST_F(NicParams, DefaultsComeFromTheDriversChoices) {
  Info sd = Param("eth5", "SpeedDuplex");
  ASSERT_EQ(0u, sd.status);
  EXPECT_EQ("6", Desc(sd, "Default")) << "AutoNeg is offered";
  Info fc = Param("eth5", "FlowControl");
  ASSERT_EQ(0u, fc.status);
  EXPECT_EQ("0", Desc(fc, "Default"));
  // A port without autonegotiation offers forced modes only.
  const std::string modes = vtdm::GetSimState(host_.root(), "eth5", "lm_supported");
  uint64_t first = strtoull(modes.c_str(), nullptr, 16) & ~(1ull << 6);
  char word[32];
  snprintf(word, sizeof word, "0x%llx", static_cast<unsigned long long>(first));
  host_.Set("eth5", "lm_supported", std::string(word) + modes.substr(modes.find(',') == std::string::npos
                                                                          ? modes.size()
                                                                          : modes.find(',')));
  fc = Param("eth5", "FlowControl");
  ASSERT_EQ(0u, fc.status);
  EXPECT_EQ("4", Desc(fc, "Default"));
  EXPECT_EQ("4", fc.choices.at(0));
  // Length queries reserve room for the widest defaults.
  uint32_t cl = 0, il = 0, el = 0;
  ASSERT_EQ(0u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "SpeedDuplex", nullptr, &cl, nullptr, &il,
                                          nullptr, &el));
  const uint32_t queried = il;
  std::string info(il, '\0'), choices(el, '\0');
  ASSERT_EQ(0u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "SpeedDuplex", nullptr, &cl, &info[0], &il,
                                          &choices[0], &el));
  EXPECT_EQ(queried, il + 1) << "\"12\" in the query, \"6\" in the answer";
  il = el = 0;
  ASSERT_EQ(0u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "RDMAMode", nullptr, &cl, nullptr, &il, nullptr, &el));
  Info rdma = Param("eth5", "RDMAMode");
  EXPECT_EQ("1", Desc(rdma, "Default")) << "the largest mode the port offers";
}

TEST_F(NicParams, BufferMaximaComeFromTheDriver) {
  const std::string ring = vtdm::GetSimState(host_.root(), "eth5", "ring");
  Info rx = Param("eth5", "ReceiveBuffer");
  ASSERT_EQ(0u, rx.status);
  EXPECT_EQ(ring.substr(0, ring.find(',')), Desc(rx, "Max"));
  host_.Set("eth5", "ring", "2047,0,0,1023,512,0,0,256");
  EXPECT_EQ("2047", Desc(Param("eth5", "ReceiveBuffer"), "Max"));
  EXPECT_EQ("1023", Desc(Param("eth5", "TransmitBuffer"), "Max"));
  host_.Fault("eth5", "gringparam", EIO);
  uint32_t cl = 0, il = 0, el = 0;
  char info[256] = {}, choices[8] = {};
  il = sizeof info;
  el = sizeof choices;
  // The current value needs the same request, so the call answers 2; the
  // description alone shows the empty maximum.
  EXPECT_EQ(2u, VtmapiGetTslyNicParamInfo(host_.Handle("eth5"), "ReceiveBuffer", nullptr, &cl, info, &il,
                                          choices, &el));
  ADAPTER_INFO* a = host_.Live("eth5");
  il = sizeof info;
  ASSERT_EQ(0u, GetNicParamInfo(a, &ReceiveBuffer_ozde, info, &il, choices, &el));
  EXPECT_EQ("", Desc(Info{0, "", Split(std::string(info, il)), {}}, "Max"));
}

TEST_F(NicParams, ShortBuffersReportEveryLength) {
  uint32_t h = host_.Handle("eth5");
  char cur[2] = {}, info[8] = {}, choices[4] = {};
  uint32_t cl = sizeof cur, il = sizeof info, el = sizeof choices;
  EXPECT_EQ(3u, VtmapiGetTslyNicParamInfo(h, "ReceiveBuffer", cur, &cl, info, &il, choices, &el));
  EXPECT_EQ(5u, cl) << "\"8191\" and its NUL";
  EXPECT_GT(il, sizeof info);
  // Only the current value short: the description is built and the result is 3.
  char big[512];
  cl = sizeof cur;
  il = sizeof big;
  el = sizeof choices;
  EXPECT_EQ(3u, VtmapiGetTslyNicParamInfo(h, "JumboPacket", cur, &cl, big, &il, choices, &el));
  EXPECT_EQ("Jumbo Packet", Split(std::string(big, il)).at(1));
  // Without a description length only the current value is read.
  char value[16];
  cl = sizeof value;
  EXPECT_EQ(0u, VtmapiGetTslyNicParamInfo(h, "JumboPacket", value, &cl, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ("1500", value);
  EXPECT_EQ(sizeof value, cl) << "the caller's length stays";
  il = 100;
  EXPECT_EQ(5u, VtmapiGetTslyNicParamInfo(h, "JumboPacket", value, &cl, big, &il, nullptr, nullptr));
}

TEST_F(NicParams, OnlyTheEightDescriptionKeysAreProduced) {
  PARAM_INFO p = JumboPacket_default;
  p.valid = 0xFFFF;
  p.optional = 7;
  char info[256];
  uint32_t il = sizeof info, el = 0;
  ASSERT_EQ(0u, GetNicParamInfo(host_.Live("eth3"), &p, info, &il, nullptr, &el));
  std::vector<std::string> keys;
  std::vector<std::string> d = Split(std::string(info, il));
  for (size_t i = 0; i < d.size(); i += 2) keys.push_back(d[i]);
  EXPECT_EQ((std::vector<std::string>{"ParamDesc", "Type", "Default", "Optional", "Min", "Max", "Step", "Base"}), keys);
  EXPECT_EQ("7", d.at(7));
}

TEST_F(NicParams, SettingValues) {
  uint32_t h = host_.Handle("eth3");
  EXPECT_EQ(0u, VtmapiSetTslyNicParam2(h, "JumboPacket", "9000"));
  EXPECT_EQ("9000", Param("eth3", "JumboPacket").value);
  EXPECT_EQ("9000", vtdm::GetSimState(host_.root(), "eth3", "mtu"));
  EXPECT_EQ(0u, VtmapiSetTslyNicParam2(h, "JumboPacket", nullptr)) << "no value, no change";
  EXPECT_EQ("9000", Param("eth3", "JumboPacket").value);
  EXPECT_EQ(5u, VtmapiSetTslyNicParam2(h, nullptr, "1"));
  EXPECT_EQ(5u, VtmapiSetTslyNicParam2(h, "", "1"));
  EXPECT_EQ(5u, VtmapiSetTslyNicParam2(h, "NoSuchKey", "1")) << "the link layer knows no such key";
  EXPECT_EQ(36u, VtmapiSetTslyNicParam2(host_.Handle("eth7"), "JumboPacket", "9000"));
  ADAPTER_INFO* storage = FirstOfType(VT_NIC_K8YXX, VTMAPI_FCOE_FUNC, VTMAPI_FCOE_FUNC);
  ASSERT_NE(nullptr, storage);
  EXPECT_EQ(36u, VtmapiSetTslyNicParam2(storage->handle, "JumboPacket", "9000"));
  // A rivulet NIC lists parameters but cannot set them here.
  ADAPTER_INFO* eth5 = host_.Live("eth5");
  eth5->adapter.nic_type = VT_NIC_RIVULET;
  EXPECT_EQ(36u, VtmapiSetTslyNicParam2(eth5->handle, "JumboPacket", "9000"));
  uint32_t len = 0;
  EXPECT_EQ(0u, VtmapiGetTslyNicParamList(eth5->handle, nullptr, &len));
  eth5->adapter.nic_type = VT_NIC_K8YXX;
}
