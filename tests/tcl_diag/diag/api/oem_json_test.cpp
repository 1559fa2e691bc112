// The requested-information document of the demo host's Zr4 ports, read back
// with a JSON parser: the host and port members, the transceiver's identity
// and its diagnostic values or lane words.
#include "ApiTestUtil.h"
#include "ChipApiServices.h"
#include "TestRoot.h"
#include "VtmapiLog.h"

#include <json-c/json.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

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
  // The demo host runs Red Hat 7.6: the distribution text, then its version.
  EXPECT_EQ("RedHat7.6", Text(host, "osversion"));
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  EXPECT_EQ(name, Text(host, "name"));
  EXPECT_EQ("fd00:50::11", Text(port, "ipv6"));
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

// What a writer puts into a file, as text.
std::string Written(const std::function<void(FILE*)>& write) {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  write(f);
  fclose(f);
  std::string out(text, size);
  free(text);
  return out;
}

TEST(OemJsonLines, EachWriterHasItsIndentAndComma) {
  EXPECT_EQ("            \"name\": \"alpha\",\n", Written([](FILE* f) { add_host_info(f, "name", "alpha"); }));
  EXPECT_EQ("                \"ipv4\": \"10.1.2.3\",\n",
            Written([](FILE* f) { add_adapter_port_info(f, "ipv4", "10.1.2.3"); }));
  EXPECT_EQ("                \"status\": 1,\n", Written([](FILE* f) { add_adapter_port_info_bin(f, "status", 1); }));
  EXPECT_EQ("                    \"vendor\": \"V\",\n", Written([](FILE* f) { add_sfp_info(f, "vendor", "V", true); }));
  EXPECT_EQ("                    \"date\": \"D\"\n", Written([](FILE* f) { add_sfp_info(f, "date", "D", false); }));
  EXPECT_EQ("                    \"transceivertype\": 4294967295,\n",
            Written([](FILE* f) { add_sfp_info_bin(f, "transceivertype", 0xFFFFFFFFu, true); }));
  EXPECT_EQ("                    \"t\": 7\n", Written([](FILE* f) { add_sfp_info_bin(f, "t", 7, false); }));
  EXPECT_EQ("                        \"Lane0RxPower\": \"0x1\",\n",
            Written([](FILE* f) { add_sfp_lane_diag_info(f, "Lane0RxPower", "0x1", true); }));
  EXPECT_EQ("                        \"Lane3RxPower\": \"0x2\"\n",
            Written([](FILE* f) { add_sfp_lane_diag_info(f, "Lane3RxPower", "0x2", false); }));
}

TEST(OemJsonLines, MediaTexts) {
  const struct {
    uint32_t media;
    const char* text;
  } kCases[] = {{0, "Auto"}, {1, "UTP"},   {2, "BNC"},        {3, "AUI"},  {4, "Fiber"},   {5, "DAC"},
                {6, "SGMII"}, {7, "XGXS"}, {8, "XGXS_SGMII"}, {9, "DAC"},  {10, "KR"},     {11, "Unknown"},
                {0xFFFFFFFFu, "Unknown"}};
  for (const auto& c : kCases) {
    char out[256] = "stale";
    EXPECT_EQ(0u, get_media_type(c.media, out));
    EXPECT_STREQ(c.text, out) << c.media;
  }
  EXPECT_EQ(5u, get_media_type(1, nullptr));
}

TEST(OemJsonLines, SpeedMasks) {
  // Capability bit, line-speed code and the document's bit of each speed.
  const struct {
    uint32_t cap, code, bit;
  } kSpeeds[] = {{0x01, 3, 0x80000000u}, {0x02, 5, 0x40000000u}, {0x08, 7, 0x08000000u},
                 {0x10, 8, 0x20000000u}, {0x20, 9, 0x04000000u}, {0x40, 10, 0x10000000u}};
  for (const auto& s : kSpeeds) {
    uint32_t supported = 1, current = 1;
    EXPECT_EQ(0u, port_speed_info(s.cap, s.code, &supported, &current));
    EXPECT_EQ(s.bit, supported) << s.cap;
    EXPECT_EQ(s.bit, current) << s.code;
  }
  // 25G running, 10G, 25G and 100G supported.
  uint32_t supported = 0, current = 0;
  EXPECT_EQ(0u, port_speed_info(0x02 | 0x08 | 0x40, 7, &supported, &current));
  EXPECT_EQ(1476395008u, supported);
  EXPECT_EQ(134217728u, current);
  // Bits and codes of no speed count for nothing.
  EXPECT_EQ(0u, port_speed_info(0x84, 4, &supported, &current));
  EXPECT_EQ(0u, supported);
  EXPECT_EQ(0u, current);
  EXPECT_EQ(5u, port_speed_info(1, 3, nullptr, &current));
  EXPECT_EQ(5u, port_speed_info(1, 3, &supported, nullptr));
}

// A port object written from distinct values, against the document's layout.
class OemJsonPort : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&adapter_, 0, sizeof adapter_);
    memset(&fw_, 0, sizeof fw_);
    memset(&summary_, 0, sizeof summary_);
    memset(&grid_, 0, sizeof grid_);
    strcpy(adapter_.service_name, "eth9");
    strcpy(adapter_.adapter.ip_addr, "0.0.0.0");
    strcpy(adapter_.adapter.driver_version, "3.4.5");
    strcpy(fw_.mbi_ver, "230.0.61.0");
    strcpy(fw_.rbx_ver, "2.1.7");
    const char* items[6] = {"SFP", "VEN", "PART", "SER", "REV", "DATE"};
    for (int i = 0; i < 6; ++i) strcpy(summary_.text[i], items[i]);
    for (int q = 0; q < 5; ++q)
      for (int t = 0; t < 6; ++t) snprintf(grid_.text[q][t], sizeof grid_.text[q][t], "q%dt%d", q, t);
  }
  std::string Entry(uint32_t kind, uint32_t connector) {
    return Written([&](FILE* f) {
      add_adapter_port_entry_json(f, &adapter_, "ZR-M1", "SN-77", 1, 1476395008u, &summary_, &grid_, &fw_,
                                  134217728u, "DAC", lanes_, kind, "fe80::1", connector);
    });
  }
  static std::string Head(const char* type) {
    return std::string(
               "            \"adapterport\": {\n"
               "                \"interfacename\": \"eth9\",\n"
               "                \"ipv4\": \"\",\n"
               "                \"ipv6\": \"fe80::1\",\n"
               "                \"vendor\": \"Ondrel\",\n"
               "                \"manufacturer\": \"Ondrel\",\n"
               "                \"model\": \"ZR-M1\",\n"
               "                \"serialnumber\": \"SN-77\",\n"
               "                \"transporttype\": \"DAC\",\n"
               "                \"driverversion\": \"3.4.5\",\n"
               "                \"firmwareversion\": \"230.0.61.0\",\n"
               "                \"bootbiosversion\": \"2.1.7\",\n"
               "                \"status\": 1,\n"
               "                \"supportedspeed\": 1476395008,\n"
               "                \"currentspeed\": 134217728,\n"
               "                \"sfpdata\": {\n"
               "                    \"transceivertype\": ") +
           type +
           ",\n"
           "                    \"vendor\": \"VEN\",\n"
           "                    \"partnumber\": \"PART\",\n"
           "                    \"serialnumber\": \"SER\",\n"
           "                    \"revisionnumber\": \"REV\",\n"
           "                    \"manufacturedate\": \"DATE\"\n"
           "                },\n"
           "                \"sfpdiagnostics\": {\n";
  }
  _ADAPTER_INFO adapter_;
  Vt_FW_INFO_K8YXX_EX fw_;
  SfpMediaSummary summary_;
  SfpDiagGrid grid_;
  uint32_t lanes_[8] = {0x11, 0x22, 0x33, 0x44, 0xA5, 0xB6, 0xC7, 0xD8};
};

TEST_F(OemJsonPort, SfpPortWithTheDiagnosticTexts) {
  std::string diag;
  const char* quantities[5] = {"temperature", "voltage", "current", "txpower", "rxpower"};
  for (int q = 0; q < 5; ++q) {
    // Value, high alarm, low alarm, high warning, low warning: grid texts 0,
    // 2, 4, 3 and 5 (text 1 is the unfilled one).
    const struct {
      const char* suffix;
      int text;
    } kMembers[5] = {{"", 0}, {"alarmhigh", 2}, {"alarmlow", 4}, {"warninghigh", 3}, {"warninglow", 5}};
    for (int m = 0; m < 5; ++m) {
      char line[128];
      snprintf(line, sizeof line, "                    \"%s%s\": \"q%dt%d\"%s\n", quantities[q], kMembers[m].suffix,
               q, kMembers[m].text, q == 4 && m == 4 ? "" : ",");
      diag += line;
    }
  }
  EXPECT_EQ(Head("263") + diag + "                }\n            }\n", Entry(0, 0x07));
}

TEST_F(OemJsonPort, QsfpPortWithTheLaneWords) {
  strcpy(adapter_.adapter.ip_addr, "10.20.30.40");
  std::string expected = Head("547");
  expected.replace(expected.find("\"ipv4\": \"\""), 10, "\"ipv4\": \"10.20.30.40\"");
  expected +=
      "                    \"Lane0RxPower\": \"0x11\",\n"
      "                    \"Lane1RxPower\": \"0x22\",\n"
      "                    \"Lane2RxPower\": \"0x33\",\n"
      "                    \"Lane3RxPower\": \"0x44\",\n"
      "                    \"Lane0TxBiasTxPower\": \"0xA5\",\n"
      "                    \"Lane1TxBiasTxPower\": \"0xB6\",\n"
      "                    \"Lane2TxBiasTxPower\": \"0xC7\",\n"
      "                    \"Lane3TxBiasTxPower\": \"0xD8\"\n"
      "                }\n            }\n";
  EXPECT_EQ(expected, Entry(1, 0x23));
}

TEST_F(OemJsonPort, UnknownKindGivesTypeZeroWithTheDiagnosticMembers) {
  const std::string text = Entry(2, 0);
  EXPECT_NE(std::string::npos, text.find("\"transceivertype\": 0,\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\"rxpowerwarninglow\": \"q4t5\"\n")) << text;
  EXPECT_EQ(std::string::npos, text.find("Lane0")) << text;
}

TEST_F(OemJson, MissingArgumentsAndNoZr4Functions) {
  FILE* f = tmpfile();
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(5u, create_json_response(nullptr, 2, "eth5"));
  EXPECT_EQ(5u, create_json_response(f, 0, "eth5"));
  fclose(f);
  SfpMediaSummary summary;
  SfpDiagGrid grid;
  Vt_FW_INFO_K8YXX_EX fw;
  char model[256], serial[256], media[256];
  uint32_t lanes[8], kind = 2, connector = 0;
  EXPECT_EQ(5u, get_sfp_fw_info_per_func(nullptr, &summary, &grid, &fw, model, serial, media, lanes, &kind,
                                         &connector));
  ADAPTER_INFO* a = FirstOfType(6);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(5u, get_sfp_fw_info_per_func(a, &summary, &grid, &fw, model, nullptr, media, lanes, &kind, &connector));
  EXPECT_EQ(5u, get_sfp_fw_info_per_func(a, &summary, &grid, &fw, model, serial, nullptr, lanes, &kind, &connector));
}

TEST_F(OemJson, UnmatchedNameGivesTheHostAlone) {
  const std::string text = Written([](FILE* f) { EXPECT_EQ(0u, create_json_response(f, 2, "nosuch0")); });
  EXPECT_EQ(std::string::npos, text.find("adapterport")) << text;
  const size_t nqn = text.find("            \"nqn\": \"");
  ASSERT_NE(std::string::npos, nqn) << text;
  EXPECT_EQ("\",\n        }\n    }\n}\n", text.substr(text.find('"', nqn + 20))) << text;
}

TEST_F(OemJson, NotStartedEndsAfterTheHostMembers) {
  std::string text;
  VTMAPI_STATUS r = WhileNotStarted([&] {
    text = Written([](FILE* f) { create_json_response(f, 2, "eth5"); });
    FILE* f = tmpfile();
    uint32_t s = create_json_response(f, 2, "eth5");
    fclose(f);
    return s;
  });
  EXPECT_EQ(39u, r);
  EXPECT_EQ(0u, text.find("{\n   \"jsonrpc\": \"1.0\",\n   \"result\": {\n        \"host\": {\n            \"name\": "))
      << text;
  EXPECT_EQ(std::string::npos, text.find("adapterport")) << text;
  EXPECT_EQ("\",\n", text.substr(text.size() - 3)) << "the nqn member is the last line: " << text;
}

TEST_F(OemJson, TracesTheVpdEntriesAndTheTransceiverType) {
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_INFO | VTMAPI_LOG_DEBUG;
  json_object* port = Port("eth5");
  tmapi.debug_level = saved;
  ASSERT_NE(nullptr, port);
  // The demo host's VPD of the Zr4 adapter: PN=ZR2500-2P, SN=ZR40000511.
  EXPECT_EQ("ZR2500-2P", Text(port, "model"));
  EXPECT_EQ("ZR40000511", Text(port, "serialnumber"));
  const std::string log = ReadText(host_.root() + "/var/tmp/vtmapilnx.log");
  for (const char* line : {"get_sfp_fw_info_per_func() tag_name (PN)", "get_sfp_fw_info_per_func() tag_len (9)",
                           "get_sfp_fw_info_per_func() tag_data (ZR2500-2P)",
                           "get_sfp_fw_info_per_func() tag_name (SN)", "get_sfp_fw_info_per_func() tag_len (10)",
                           "get_sfp_fw_info_per_func() tag_data (ZR40000511)", "SFP Type 0x3 0x3",
                           "Normal SFP Installed", "add_adapter_port_entry_json() sfp_type 0x100 connector 0x7",
                           "add_adapter_port_entry_json ()sfp_type 0x107", "Enter VtmapiGetOEMRequestedInfo()"})
    EXPECT_NE(std::string::npos, log.find(line)) << line;
}

TEST_F(OemJson, UnreadableTransceiverIsTraced) {
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  host_.Fault("eth5", "debugfs.read_sfp", EIO);
  ASSERT_NE(nullptr, Port("eth5"));
  tmapi.debug_level = saved;
  const std::string log = ReadText(host_.root() + "/var/tmp/vtmapilnx.log");
  EXPECT_NE(std::string::npos, log.find("get_sfp_fw_info_per_func() Zr4_SFP_Decode_Cmd() Failed ")) << log;
}

}  // namespace
