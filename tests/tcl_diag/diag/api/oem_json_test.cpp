// The requested-information document of the demo host's Zr4 ports, read back
// with a JSON parser: the host and port members, the transceiver's identity
// and its diagnostic values or lane words.
#include "ApiTestUtil.h"
#include "TestRoot.h"

#include <json-c/json.h>
#include <string>

using namespace vtdm_test;

namespace {

class OemJson : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }
  ~OemJson() override {
    if (doc_ != nullptr) json_object_put(doc_);
  }
  // The port object of the document written for an interface.
  json_object* Port(const char* ifname) {
    const std::string path = MakeTempDir("oemjson") + "/inventory.json";
    EXPECT_EQ(0u, VtmapiGetOEMRequestedInfo(host_.Handle(ifname), path.c_str()));
    std::string text;
    EXPECT_TRUE(vtdm::ReadFile(path, text));
    if (doc_ != nullptr) json_object_put(doc_);
    doc_ = json_tokener_parse(text.c_str());
    EXPECT_NE(nullptr, doc_) << text;
    json_object* port = At(At(At(doc_, "result"), "host"), "adapterport");
    EXPECT_NE(nullptr, port) << text;
    return port;
  }
  static json_object* At(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o != nullptr && json_object_object_get_ex(o, key, &v) ? v : nullptr;
  }
  static std::string Text(json_object* o, const char* key) {
    json_object* v = At(o, key);
    return v != nullptr && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "<missing>";
  }
  static int64_t Number(json_object* o, const char* key) {
    json_object* v = At(o, key);
    return v != nullptr && json_object_is_type(v, json_type_int) ? json_object_get_int64(v) : -1;
  }
  ApiHost host_;
  json_object* doc_ = nullptr;
};

TEST_F(OemJson, HostAndPortMembersOfTheSfpPort) {
  json_object* port = Port("eth5");
  ASSERT_NE(nullptr, port);
  json_object* host = At(At(doc_, "result"), "host");
  EXPECT_EQ("1.0", Text(doc_, "jsonrpc"));
  for (const char* key : {"name", "os", "osversion", "nqn"}) EXPECT_NE("<missing>", Text(host, key)) << key;
  EXPECT_EQ("Linux", Text(host, "os"));
  EXPECT_EQ("eth5", Text(port, "interfacename"));
  EXPECT_EQ("192.168.50.11", Text(port, "ipv4"));
  EXPECT_EQ("Ondrel", Text(port, "vendor"));
  EXPECT_EQ("Ondrel", Text(port, "manufacturer"));
  for (const char* key : {"ipv6", "model", "serialnumber", "transporttype", "driverversion", "firmwareversion",
                          "bootbiosversion"})
    EXPECT_NE("<missing>", Text(port, key)) << key;
  EXPECT_EQ(1, Number(port, "status"));
  // The simulated Zr4 port supports 10G and 25G.
  EXPECT_EQ(0x40000000 | 0x08000000, Number(port, "supportedspeed"));
  EXPECT_EQ(0x08000000, Number(port, "currentspeed")) << "running at 25G";
  json_object* sfp = At(port, "sfpdata");
  EXPECT_EQ(0x100 | 0x07, Number(sfp, "transceivertype")) << "an SFP with an LC connector";
  EXPECT_EQ("VELTRIN         ", Text(sfp, "vendor"));
  EXPECT_EQ("VT-SFP-10G-SR   ", Text(sfp, "partnumber"));
  EXPECT_EQ("VTS10G0001      ", Text(sfp, "serialnumber"));
  EXPECT_EQ("A   ", Text(sfp, "revisionnumber"));
  EXPECT_EQ("240101  ", Text(sfp, "manufacturedate"));
  // The module's calibrated temperature: -6.5 C read, offset -1 C; its
  // thresholds 80, -10, 75 and -5 C with the same offset.
  json_object* diag = At(port, "sfpdiagnostics");
  EXPECT_EQ(25, json_object_object_length(diag));
  EXPECT_EQ("-7.500000 C", Text(diag, "temperature"));
  EXPECT_EQ("79.000000 C", Text(diag, "temperaturealarmhigh"));
  EXPECT_EQ("-11.000000 C", Text(diag, "temperaturealarmlow"));
  EXPECT_EQ("74.000000 C", Text(diag, "temperaturewarninghigh"));
  EXPECT_EQ("-6.000000 C", Text(diag, "temperaturewarninglow"));
  // Bias 8 mA read with slope 1.5; alarm thresholds 90 and 0 mA.
  EXPECT_EQ("12.000000 mA", Text(diag, "current"));
  EXPECT_EQ(0u, Text(diag, "currentalarmhigh").find("135.0000")) << "single precision";
  EXPECT_EQ("0.000000 mA", Text(diag, "currentalarmlow"));
  // Receive power 4000 x 0.1 uW through r + 100.
  EXPECT_EQ("0.410000 mW", Text(diag, "rxpower"));
}

TEST_F(OemJson, QsfpPortCarriesItsLaneWords) {
  json_object* port = Port("eth6");
  ASSERT_NE(nullptr, port);
  json_object* sfp = At(port, "sfpdata");
  EXPECT_EQ(0x200 | 0x0C, Number(sfp, "transceivertype")) << "a QSFP with an MPO connector";
  EXPECT_EQ("VT-QSFP28-100G  ", Text(sfp, "partnumber"));
  json_object* diag = At(port, "sfpdiagnostics");
  EXPECT_EQ(8, json_object_object_length(diag));
  // Receive power of lanes 1-4 in the upper half; bias in the upper half and
  // transmit power in the lower half (the host description's lane values).
  EXPECT_EQ("0x13880000", Text(diag, "Lane0RxPower"));
  EXPECT_EQ("0x17700000", Text(diag, "Lane1RxPower"));
  EXPECT_EQ("0xFA00000", Text(diag, "Lane2RxPower"));
  EXPECT_EQ("0xBB80000", Text(diag, "Lane3RxPower"));
  EXPECT_EQ("0x17701388", Text(diag, "Lane0TxBiasTxPower"));
  EXPECT_EQ("0x196413EC", Text(diag, "Lane1TxBiasTxPower"));
  EXPECT_EQ("0x1B581450", Text(diag, "Lane2TxBiasTxPower"));
  EXPECT_EQ("0x1D4C14B4", Text(diag, "Lane3TxBiasTxPower"));
}

TEST_F(OemJson, UnreadableTransceiverGivesTypeZeroAndEmptyDiagnostics) {
  host_.Fault("eth5", "debugfs.read_sfp", EIO);
  json_object* port = Port("eth5");
  ASSERT_NE(nullptr, port);
  EXPECT_EQ(0, Number(At(port, "sfpdata"), "transceivertype"));
  json_object* diag = At(port, "sfpdiagnostics");
  EXPECT_EQ(25, json_object_object_length(diag));
  EXPECT_EQ("", Text(diag, "temperature"));
  EXPECT_EQ("", Text(diag, "rxpowerwarninglow"));
}

}  // namespace
