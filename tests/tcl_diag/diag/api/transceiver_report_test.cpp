// The transceiver report of the demo host's two modules, read through the
// device-access API and printed by the report writers, byte for byte against
// the hand-written reports in golden/, in the text form and the XML form.
#include "ApiTestUtil.h"
#include "ChipApiRecords.h"
#include "TestRoot.h"
#include "Transceiver.h"

#include <cstring>
#include <string>

using namespace vtdm_test;

namespace {

void Collect(int level, const char* text, void* context) {
  EXPECT_EQ(0, level);
  static_cast<std::string*>(context)->append(text);
}

class TransceiverReport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }
  void TearDown() override {
    SetSfpOutputSink(nullptr, nullptr);
    bXmlOutPut = false;
  }

  // The module's 512-byte image as the decode request returns it.
  std::string Image(const char* ifname) {
    Vt_DECODED_SFP_DATA d;
    memset(&d, 0, sizeof d);
    d.version = 1;
    EXPECT_EQ(0u, VtmapiGetDecodedSFPData(host_.Handle(ifname), &d));
    return std::string(reinterpret_cast<const char*>(d.dataA0), 256) +
           std::string(reinterpret_cast<const char*>(d.dataA2), 256);
  }
  std::string Report(const std::string& image) {
    std::string out;
    SetSfpOutputSink(&Collect, &out);
    PrintTransceiverReport(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    SetSfpOutputSink(nullptr, nullptr);
    return out;
  }
  static std::string Golden(const char* name) {
    std::string text;
    EXPECT_TRUE(vtdm::ReadFile(std::string(VTDM_API_GOLDEN_DIR) + "/" + name, text)) << name;
    return text;
  }
  ApiHost host_;
};

TEST_F(TransceiverReport, CalibratedSfpPlusReportsEveryFieldAndItsDiagnostics) {
  EXPECT_EQ(Golden("sfp-plus-calibrated.txt"), Report(Image("eth5")));
}

TEST_F(TransceiverReport, Qsfp28ReportsItsUpperPageAndNoDiagnosticTable) {
  EXPECT_EQ(Golden("qsfp28.txt"), Report(Image("eth6")));
}

TEST_F(TransceiverReport, XmlFormOfTheCalibratedSfpPlus) {
  bXmlOutPut = true;
  EXPECT_EQ(Golden("sfp-plus-calibrated.xml"), Report(Image("eth5")));
}

TEST_F(TransceiverReport, XmlFormOfTheQsfp28) {
  bXmlOutPut = true;
  EXPECT_EQ(Golden("qsfp28.xml"), Report(Image("eth6")));
}

TEST_F(TransceiverReport, WithoutASinkNothingIsWrittenAnywhere) {
  const std::string image = Image("eth5");
  std::string out;
  SetSfpOutputSink(&Collect, &out);
  SetSfpOutputSink(nullptr, nullptr);
  PrintTransceiverReport(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  EXPECT_TRUE(out.empty());
}

}  // namespace
