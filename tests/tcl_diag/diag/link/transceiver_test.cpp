// Transceiver decoding on hand-built images: field lookups and code texts,
// the diagnostic conversions and calibration, the alarm and warning status of
// a module whose readings cross its thresholds, and the QSFP lane words.
#include "Transceiver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Decodes transceiver images that the tests fill byte by byte; bytes 0-255 are page A0h and page
// A2h starts at 256. CalculateDMIData keeps its results inside the decoder, and getValueAt and
// getDMIStatusAt read them from there, so it has to run first and its values outlive the image.
// The field functions instead take a table entry and the image on each call. Report text leaves
// through the sink given to SetSfpOutputSink, which tests point at a local string and must reset
// before that string goes away.
struct Image {
  uint8_t b[kSfpImageSize] = {};
  // Stores the high byte first, as the module memory does: Word(352, 0x4600) puts 0x46 at 352 and
  // 0x00 at 353.
  void Word(size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v & 0xFF);
  }
  // Writes the upper half first, so Long(328, 0x42C80000) puts 0x42C8 at 328 and 0x0000 at 330.
  void Long(size_t at, uint32_t v) {
    Word(at, static_cast<uint16_t>(v >> 16));
    Word(at + 2, static_cast<uint16_t>(v & 0xFFFF));
  }
};

// An SFP with internal calibration whose readings sit on or across its
// thresholds (A2h offsets): temperature on its high alarm, voltage between
// high warning and high alarm, bias on its low warning, transmit power below
// its low alarm, receive power in range.
Image CrossingThresholds() {
  Image m;
  m.b[0] = 0x03;
  m.b[92] = 0x68;  // diagnostics, internally calibrated, power measurement
  // Each row is high alarm, low alarm, high warning, low warning. Units per count are 1/256 C, 0.1
  // mV, 2 uA and 0.1 uW: 0x8CA0 is 36000, so 3.6 V, and 0x9C40 is 40000, so 80 mA.
  const uint16_t th[20] = {0x4600, 0x0000, 0x4100, 0x0500,   // 70, 0, 65, 5 C
                           0x8CA0, 0x7530, 0x88B8, 0x79E0,   // 3.6, 3.0, 3.5, 3.12 V
                           0x9C40, 0x03E8, 0x7530, 0x07D0,   // 80, 2, 60, 4 mA
                           0x7530, 0x01F4, 0x61A8, 0x03E8,   // 3, 0.05, 2.5, 0.1 mW
                           0x7530, 0x0064, 0x61A8, 0x00C8};  // 3, 0.01, 2.5, 0.02 mW
  // The thresholds fill A2h bytes 0-39; i = 4, the high voltage alarm, lands at 264.
  for (int i = 0; i < 20; ++i) m.Word(256 + 2 * i, th[i]);
  m.Word(352, 0x4600);  // 70 C: on the high alarm
  m.Word(354, 35500);   // 3.55 V: between high warning and high alarm
  m.Word(356, 2000);    // 4 mA: on the low warning
  m.Word(358, 400);     // 0.04 mW: below the low alarm
  m.Word(360, 5000);    // 0.5 mW
  return m;
}

TEST(TransceiverDmi, StatusOfEachQuantityAgainstItsThresholds) {
  Image m = CrossingThresholds();
  // Fills the values and states that the checks below read; without this call they would see those
  // of an earlier image.
  CalculateDMIData(m.b, sizeof m.b);
  // The first index 0 selects the readings; the second runs from 1 to 5 for temperature, voltage,
  // bias, transmit and receive power.
  EXPECT_FLOAT_EQ(70.0f, getValueAt(0, 1));
  EXPECT_NEAR(3.55, getValueAt(0, 2), 1e-5);
  EXPECT_NEAR(4.0, getValueAt(0, 3), 1e-5);
  EXPECT_NEAR(0.04, getValueAt(0, 4), 1e-6);
  EXPECT_NEAR(0.5, getValueAt(0, 5), 1e-6);
  // A reading equal to a limit already counts as crossing it, for alarms and warnings alike.
  EXPECT_STREQ("Fault", getDMIStatusAt(1, 1, "")) << "equal to the high alarm";
  EXPECT_STREQ("Warning", getDMIStatusAt(1, 2, "")) << "between high warning and high alarm";
  EXPECT_STREQ("Warning", getDMIStatusAt(1, 3, "")) << "equal to the low warning";
  EXPECT_STREQ("Fault", getDMIStatusAt(1, 4, "")) << "below the low alarm";
  EXPECT_STREQ("Normal", getDMIStatusAt(1, 5, ""));
  // Only mode 1 judges the reading: the same temperature that is a "Fault" there is "Normal" here.
  EXPECT_STREQ("Normal", getDMIStatusAt(0, 1, "")) << "another mode";
  // Quantity 0 does not exist and hands back the caller's text, whereas 6, one past the last,
  // answers "Fault".
  EXPECT_STREQ("as is", getDMIStatusAt(1, 0, "as is"));
  EXPECT_STREQ("Fault", getDMIStatusAt(1, 6, ""));
  // Threshold slots: 2 high alarm, 3 high warning, 4 low warning, 5 low alarm.
  EXPECT_FLOAT_EQ(70.0f, getValueAt(2, 1));
  EXPECT_FLOAT_EQ(65.0f, getValueAt(3, 1));
  // The slots are not in stored order: the row's fourth word (0x0500) is slot 4, while its second
  // word (0x0000) is slot 5.
  EXPECT_FLOAT_EQ(5.0f, getValueAt(4, 1));
  EXPECT_FLOAT_EQ(0.0f, getValueAt(5, 1));
  EXPECT_NEAR(0.05, getValueAt(5, 4), 1e-6);
  EXPECT_EQ(0.0f, getValueAt(0, 6));
}

TEST(TransceiverDmi, ConversionsOfTheEdgeReadings) {
  Image m = CrossingThresholds();
  // 0xFF80 is -128 as a signed word, and -128 / 256 = -0.5.
  m.Word(352, 0xFF80);  // -0.5 C
  m.Word(256, 0xFF80);
  // Voltage is unsigned: taken as signed, 0x80E8 would be -32536 and the result negative.
  m.Word(354, 0x80E8);  // 33000: 3.3 V
  m.Word(356, 0x1F40);  // 8000: 16 mA
  m.Word(358, 0x1388);  // 5000: 0.5 mW
  CalculateDMIData(m.b, sizeof m.b);
  EXPECT_FLOAT_EQ(-0.5f, getValueAt(0, 1));
  EXPECT_FLOAT_EQ(-0.5f, getValueAt(2, 1)) << "thresholds are signed too";
  EXPECT_NEAR(3.3, getValueAt(0, 2), 1e-5);
  EXPECT_NEAR(16.0, getValueAt(0, 3), 1e-5);
  EXPECT_NEAR(0.5, getValueAt(0, 4), 1e-6);
  // A slope is 8.8 fixed point: 0x0180 is 1 + 128/256 = 1.5.
  EXPECT_FLOAT_EQ(1.5f, buildSlope(0x0180));
  // The three Calc functions take the raw word as hex digits in text, in either letter case.
  EXPECT_NEAR(3.3, VoltageCalc("80e8"), 1e-5);
  EXPECT_NEAR(16.0, TxBiasCalc("1F40"), 1e-5);
  EXPECT_NEAR(0.5, TxRxPowerCalc("1388"), 1e-6);
  EXPECT_FLOAT_EQ(1.0f, int_bits_to_float(0x3F800000));
  // The sign bit is set, the exponent field is 128 and the fraction 0.25, which gives -(1.25 x 2).
  EXPECT_FLOAT_EQ(-2.5f, int_bits_to_float(0xC0200000));
  // An exponent field of 255 is turned into the largest finite float, keeping the sign, so no
  // infinity or NaN reaches later arithmetic.
  EXPECT_FLOAT_EQ(3.4028235e38f, int_bits_to_float(0x7F800000)) << "no infinity";
  EXPECT_FLOAT_EQ(-3.4028235e38f, int_bits_to_float(0xFFC00000)) << "no NaN";
  EXPECT_GT(int_bits_to_float(0x00000001), 0.0f) << "the smallest subnormal";
}

TEST(TransceiverDmi, ExternalCalibrationSlopeOffsetAndRxPolynomial) {
  Image m = CrossingThresholds();
  // 0x58 has bit 0x10 (external calibration) in place of 0x20, so the constants at A2h 56-91 now
  // apply.
  m.b[92] = 0x58;
  m.Word(340, 0x0100);  // temperature slope 1
  m.Word(342, 0xFFFF);  // offset -1 raw unit: -1/256 C
  m.Word(332, 0x0180);  // bias slope 1.5
  m.Long(328, 0x42C80000);  // Rx_PWR(0) = 100
  m.Long(324, 0x40000000);  // Rx_PWR(1) = 2
  CalculateDMIData(m.b, sizeof m.b);
  // Raw 0x4600 is 17920; slope 1 and offset -1 make it 17919, and divided by 256 that is just
  // under 70 C.
  EXPECT_FLOAT_EQ(70.0f - 1.0f / 256, getValueAt(0, 1));
  // 2000 counts x 1.5 = 3000 counts, at 2 uA each 6 mA.
  EXPECT_NEAR(6.0, getValueAt(0, 3), 1e-5) << "4 mA read, slope 1.5";
  EXPECT_NEAR(3.0, getValueAt(2, 3) / 40.0, 1e-5) << "the threshold is calibrated too (80 mA x 1.5)";
  // The raw reading is 5000, so 2 x 5000 + 100 = 10100 counts of 0.1 uW, or 1.01 mW. The higher
  // coefficients are zero in this image and add nothing.
  EXPECT_NEAR((2 * 5000 + 100) * 0.0001, getValueAt(0, 5), 1e-5);
  // The voltage slope was never written. A zero slope is not multiplied in, as that would turn the
  // reading into 0 V.
  EXPECT_NEAR(3.55, getValueAt(0, 2), 1e-5) << "slope 0: the reading itself";
}

TEST(TransceiverDmi, QsfpImageLeavesTheLastValuesAndGivesLaneBytes) {
  Image sfp = CrossingThresholds();
  CalculateDMIData(sfp.b, sizeof sfp.b);
  Image q;
  q.b[0] = 0x11;
  q.b[220] = 0x0C;  // transmitter and received power measurement
  // Bytes 34-57 count up from 0x10, so a value names its source: 34-41 go to rx and 42-57 to tx,
  // one byte per word. tx[15] comes from byte 57, hence 0x10 + 23 = 0x27.
  for (int i = 0; i < 24; ++i) q.b[34 + i] = static_cast<uint8_t>(0x10 + i);
  CalculateDMIData(q.b, sizeof q.b);
  // The 70 C belongs to the SFP image above: a QSFP image does not touch the stored values, so a
  // caller must not take them for its own.
  EXPECT_FLOAT_EQ(70.0f, getValueAt(0, 1));
  uint16_t rx[8] = {}, tx[16] = {};
  GetQSFPDiagMonitoringData(q.b, sizeof q.b, rx, tx);
  EXPECT_EQ(0x10, rx[0]);
  EXPECT_EQ(0x17, rx[7]);
  EXPECT_EQ(0x18, tx[0]);
  EXPECT_EQ(0x27, tx[15]);
  q.b[220] = 0x08;  // receive power only
  // Bit 0x04 is now clear, so the tx words are not written; the 7 in the first one shows it.
  uint16_t rx2[8] = {}, tx2[16] = {7};
  GetQSFPDiagMonitoringData(q.b, sizeof q.b, rx2, tx2);
  EXPECT_EQ(0x10, rx2[0]);
  EXPECT_EQ(7, tx2[0]) << "words not filled keep the caller's values";
}

TEST(TransceiverFields, LookupsAndCodeTexts) {
  Image m;
  m.b[0] = 0x0C;
  EXPECT_EQ(FieldIndxTableQSFP, ModuleFieldTable(m.b, sizeof m.b));
  m.b[0] = 0x12;
  EXPECT_EQ(FieldIndxTableQSFP, ModuleFieldTable(m.b, sizeof m.b));
  // 0x1C shares its low four bits with 0x0C, so the whole identifier byte must be compared;
  // anything that is not QSFP uses FieldIndxTable.
  m.b[0] = 0x0C + 0x10;
  EXPECT_EQ(FieldIndxTable, ModuleFieldTable(m.b, sizeof m.b));
  m.b[0] = 0x03;
  char buf[kSfpTextSize];
  const SfpField* vendor = GetFieldEntry(m.b, sizeof m.b, "VENDOR NAME");
  ASSERT_NE(nullptr, vendor);
  EXPECT_EQ(20, vendor->offset);
  memset(m.b + 20, ' ', 16);
  EXPECT_STREQ("0", GetAsciiData(vendor, m.b, buf)) << "a field of blanks";
  memcpy(m.b + 20, "AB", 2);
  EXPECT_STREQ("AB              ", GetAsciiData(vendor, m.b, buf)) << "trailing blanks stay";
  EXPECT_EQ(nullptr, GetFieldEntry(m.b, sizeof m.b, "No such label"));
  // An unknown label gives 0, which a caller cannot tell from a stored 0.
  EXPECT_EQ(0u, getDataValue(m.b, sizeof m.b, "No such label"));
  // The lookup depends on the image length: with 300 bytes a field lying further on is reported as
  // absent, so nobody reads past the end.
  EXPECT_EQ(nullptr, GetFieldEntry(m.b, 300, "Checksum")) << "beyond the length";
  m.b[60] = 0x03, m.b[61] = 0x52;
  // 0x0352 is 850, the wavelength in nm.
  EXPECT_EQ(850u, getDataValue(m.b, sizeof m.b, "Wave Length"));
  // A byte without a code: the end text for the report, empty for the lookup.
  m.b[0] = 0x0C + 0x10;
  const SfpField* id = GetFieldEntry(m.b, sizeof m.b, "Identifier");
  // The entry was looked up while byte 0 selected FieldIndxTable; it belongs to that table and not
  // to the image, so it stays usable after the byte changes to the value under test.
  m.b[0] = 0x0C;
  EXPECT_STREQ("Reserved or Vendor specific", GetByteTableDataCode(id, m.b, IdentifierTbl, buf));
  EXPECT_STREQ("", GetByteDataCodeTable(id, m.b, IdentifierTbl, buf, 1));
  // Bit lists: joined, commas dropped, a trailing blank; unjoined, the last.
  m.b[0] = 0x03;
  const SfpField* fc = GetFieldEntry(m.b, sizeof m.b, "FC Link Length");
  // 0x50 is 0x10 (long distance) plus 0x40 (short distance). With the last argument 1 both texts
  // are joined, with 0 the later match replaces the earlier.
  m.b[7] = 0x50;
  EXPECT_STREQ("Long Distance (L) Short Distance (S) ", GetBitDataCodeTable(fc, m.b, FCLinkLengthTbl, buf, 1));
  EXPECT_STREQ("Short Distance (S) ", GetBitDataCodeTable(fc, m.b, FCLinkLengthTbl, buf, 0));
  m.b[7] = 0;
  EXPECT_STREQ("", GetBitDataCodeTable(fc, m.b, FCLinkLengthTbl, buf, 1));
  m.b[92] = 0x40;
  EXPECT_TRUE(GetSFPTableBitValue(m.b, sizeof m.b, "Diag Monitoring Type:", 0x40));
  EXPECT_FALSE(GetSFPTableBitValue(m.b, sizeof m.b, "Diag Monitoring Type:", 0x20));
  EXPECT_FALSE(GetSFPTableBitValue(nullptr, sizeof m.b, "Diag Monitoring Type:", 0x40));
}

TEST(TransceiverFields, ExtendedIdentifierTableOfQsfpModules) {
  struct Case {
    uint16_t value;
    const char* text;
  } cases[] = {{0x00, "Power Class 1"},
               {0x03, "Power Class 7"},
               {0x1C, "CLEI code, CDR in Rx, CDR in Tx, Power Class 1"},
               {0x60, "Power Class 2"},
               {0xFC, "CLEI code, CDR in Rx, CDR in Tx, Power Class 4"},
               {0x21, " "},   // bit 5 with bits 7-6 clear: no entry
               {0x41, " "}};  // power class bits with a class-2 module: no entry
  size_t n = 0;
  while (ExtIdentifierQsfpTbl[n].value != kSfpCodeEnd) ++n;
  // The end entry is not counted. Its text is a single blank, which is what the search below
  // yields for a value without an entry.
  EXPECT_EQ(80u, n);
  for (const Case& c : cases) {
    const SfpCode* e = ExtIdentifierQsfpTbl;
    while (e->value != kSfpCodeEnd && e->value != c.value) ++e;
    EXPECT_STREQ(c.text, e->text) << std::hex << c.value;
  }
}

TEST(TransceiverFields, TextAndNumberHelpers) {
  // Blanks between digits are skipped, but one character that is no hex digit makes the whole
  // result 0.
  EXPECT_EQ(0x1e6bu, hexToDec("1e 6b "));
  EXPECT_EQ(0u, hexToDec("1g"));
  EXPECT_EQ(0u, hexToDec(nullptr));
  EXPECT_EQ(0, striscmp("Vendor PN", "vendor pn"));
  // Two empty strings do not compare as equal, so this is no drop-in replacement for a library
  // comparison.
  EXPECT_NE(0, striscmp("", ""));
  EXPECT_NE(0, striscmp("a", "ab"));
  char t[] = "a,b, c,,";
  // Removes the character wherever it stands, not just at the ends, and works in place, so the
  // text must be a writable array.
  TrimBuf(t, ',');
  EXPECT_STREQ("ab c", t);
  // The swapped bytes are 0xFFFE in both calls; swapshort returns them signed as -2, swapData
  // unsigned.
  EXPECT_EQ(-2, swapshort(0xFEFF));
  EXPECT_EQ(0xFFFEu, swapData(0xFEFF));
  EXPECT_EQ(0x78563412u, swapint(0x12345678));
  EXPECT_EQ(0, GetMSB(1));
  EXPECT_EQ(31, GetMSB(0x80000000u));
  EXPECT_EQ(-1, findbit(0xFFFF, 8, 0));
  EXPECT_EQ(1, findbit(0xFFFF, 15, 1));
  // The exponent comes first: 2 to the power -3 is 0.125.
  EXPECT_FLOAT_EQ(0.125f, power(-3, 2.0f));
  EXPECT_EQ(-1, Sign(-0.5f));
  EXPECT_EQ(0, Sign(0.0f));
  EXPECT_EQ(1, Sign(3.0f));
}

TEST(TransceiverReportText, SpeedFromTheBitRateWhenNoCodeApplies) {
  Image m;
  m.b[0] = 0x03;
  // The speed code bytes stay zero, so the report falls back to the bit rate: 103 x 100 MBd is
  // 10300 MBd, shown as 10 Gbits/Sec.
  m.b[12] = 0x67;  // 103 x 100 MBd
  std::string out;
  SetSfpOutputSink([](int, const char* text, void* c) { static_cast<std::string*>(c)->append(text); }, &out);
  PrintMediaInformationInternal(m.b, sizeof m.b, 0, nullptr);
  // The sink still points at the local string, so it must be removed before the test returns.
  SetSfpOutputSink(nullptr, nullptr);
  EXPECT_NE(std::string::npos, out.find("               Speed: 10 Gbits/Sec\n\n")) << out;
  EXPECT_EQ(std::string::npos, out.find("Installed")) << "no vendor check asked";
}

// The report's XML form of the image's field rows, one piece per call.
std::string XmlFields(const Image& m) {
  std::string out;
  SetSfpOutputSink([](int, const char* text, void* c) { static_cast<std::string*>(c)->append(text); }, &out);
  // A global switch shared by all report writers; left on, it would turn the output of later text
  // tests into XML.
  bXmlOutPut = true;
  PrintSFPInternal(m.b, sizeof m.b);
  bXmlOutPut = false;
  SetSfpOutputSink(nullptr, nullptr);
  return out;
}

TEST(TransceiverReportXml, FibreChannelBitListsAreWrittenAsShortCodes) {
  Image m;
  m.b[0] = 0x03;
  m.b[7] = 0x53;   // 0x01 EL, 0x02 LS, 0x10 L, 0x40 S
  m.b[8] = 0x81;   // 0x01 has no short code; 0x80 EL
  m.b[9] = 0x0D;   // SM, M5, M6
  m.b[10] = 0xA1;  // 100, 1600, 1200
  m.b[20] = 'A';   // a vendor name XML must escape
  m.b[21] = '<';
  m.b[22] = '&';
  const std::string out = XmlFields(m);
  // Codes follow ascending bit value, which is why the speeds below read 100 1600 1200 and not in
  // numeric order.
  EXPECT_NE(std::string::npos, out.find("\t<FCLinkLength>EL LS L S</FCLinkLength>\n")) << out;
  EXPECT_NE(std::string::npos, out.find("\t<FCTransmitterTech>EL</FCTransmitterTech>\n")) << out;
  EXPECT_NE(std::string::npos, out.find("\t<FCTransmissionMedia>SM M5 M6</FCTransmissionMedia>\n")) << out;
  EXPECT_NE(std::string::npos, out.find("\t<FCSpeed>100 1600 1200</FCSpeed>\n")) << out;
  EXPECT_NE(std::string::npos, out.find("\t<Vendorname>A&lt;&amp;</Vendorname>\n")) << out;
  EXPECT_EQ(std::string::npos, out.find("Address A0")) << "headings are not written";
  EXPECT_EQ(std::string::npos, out.find("Long Distance")) << "no code texts for the bit lists";
}

TEST(TransceiverReportText, AllZeroRecordFillsNothing) {
  uint8_t page[256] = {};
  SfpMediaSummary summary;
  // The fill makes any write visible: an all-zero record must return 1 and leave the summary and
  // the lane words as the caller set them.
  memset(&summary, 'x', sizeof summary);
  uint32_t lanes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(1, GetSFPDataJSON(&summary, nullptr, lanes, page, page));
  EXPECT_EQ('x', summary.text[0][0]);
  EXPECT_EQ(8u, lanes[7]);
}

// What the report's text sink receives while a writer runs.
template <typename F>
std::string Printed(F write) {
  std::string out;
  SetSfpOutputSink([](int, const char* text, void* c) { static_cast<std::string*>(c)->append(text); }, &out);
  write();
  SetSfpOutputSink(nullptr, nullptr);
  return out;
}

// Bit 0x02 has no entry on purpose, and the end entry carries the text for values not found.
const SfpCode kTestCodes[] = {{0x01, "One"}, {0x04, "Four"}, {kSfpCodeEnd, "None"}};

TEST(TransceiverReportText, EachFieldPrinterWritesItsKind) {
  Image m;
  m.b[5] = 0x04;
  m.b[6] = 0x0A, m.b[7] = 0xBC;
  for (int i = 0; i < 9; ++i) m.b[40 + i] = static_cast<uint8_t>(i + 1);
  // A tenth byte above 0x7F: it must print as 0xe5, without sign extension.
  m.b[49] = 0xE5;
  memcpy(m.b + 60, "AB", 2);
  const SfpField bits{5, "Flags", kTestCodes, 1, kSfpBitTable};
  // A bit table prints one row per code and shows clear bits too: 0x04 gives 0x0 for "One" and 0x1
  // for "Four". Only the first row carries the label.
  EXPECT_EQ("                 Flags-One: 0x0\n                      -Four: 0x1\n",
            Printed([&] { PrintBitTableData(&bits, m.b); }));
  const SfpField bare{5, "Flags", nullptr, 1, kSfpBitTable};
  EXPECT_EQ("                 Flags", Printed([&] { PrintBitTableData(&bare, m.b); }));
  const SfpField code{5, "Kind", kTestCodes, 1, kSfpByteCode};
  EXPECT_EQ("                 Kind: Four\n", Printed([&] { PrintByteTableData(&code, m.b); }));
  const SfpField other{6, "Kind", kTestCodes, 1, kSfpByteCode};
  EXPECT_EQ("                 Kind: None\n", Printed([&] { PrintByteTableData(&other, m.b); }))
      << "a byte without a code: the end text";
  const SfpField hex{6, "Word", nullptr, 2, kSfpHex2};
  EXPECT_EQ("                 Word: 0x0abc\n", Printed([&] { PrintByteData(&hex, m.b); }));
  const SfpField raw{40, "Raw", nullptr, 10, kSfpRawBytes};
  // Rows hold eight bytes, so ten bytes give a full row and an indented second one with two.
  EXPECT_EQ("                  Raw: 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 \n"
            "                       0x09 0xe5 \n",
            Printed([&] { PrintRawData(&raw, m.b); }));
  const SfpField text{60, "Name", nullptr, 2, kSfpAscii};
  // Text ends with a blank and no newline, so the caller has to end the line.
  EXPECT_EQ("                 Name: AB ", Printed([&] { PrintAsciiData(&text, m.b); }));
  m.b[0] = 0x03;
  m.b[7] = 0x50;
  const SfpField* fc = GetFieldEntry(m.b, sizeof m.b, "FC Link Length");
  ASSERT_NE(nullptr, fc);
  char label[32];
  snprintf(label, sizeof label, "%21s: ", fc->label);
  EXPECT_EQ(std::string(label) + "Long Distance (L) Short Distance (S) \n",
            Printed([&] { PrintBitTableDataCode(fc, m.b); }));
  m.b[7] = 0;
  EXPECT_EQ(std::string(label) + "\n", Printed([&] { PrintBitTableDataCode(fc, m.b); }));
}

TEST(TransceiverFields, ByteCodeTextInABlockAndSignedHex) {
  Image m;
  m.b[5] = 0x01;
  const SfpField code{5, "Kind", kTestCodes, 1, kSfpByteCode};
  // The text comes back in an allocated block that the caller must free, also when it is the end
  // text; a null field gives a null pointer.
  char* block = PrintByteTableDataCode(&code, m.b, kTestCodes);
  ASSERT_NE(nullptr, block);
  EXPECT_STREQ("One", block);
  free(block);
  m.b[5] = 0x07;
  block = PrintByteTableDataCode(&code, m.b, kTestCodes);
  ASSERT_NE(nullptr, block);
  EXPECT_STREQ("None", block);
  free(block);
  EXPECT_EQ(nullptr, PrintByteTableDataCode(nullptr, m.b, kTestCodes));
  // Unlike hexToDec, this one takes leading white space and a sign, and stops at the first
  // character that is no hex digit, keeping what it has: "+A0z9" gives 0xA0 = 160.
  EXPECT_EQ(-31, hexToDec2(" \t-1f"));
  EXPECT_EQ(160, hexToDec2("+A0z9"));
  EXPECT_EQ(0, hexToDec2("0x10")) << "digits end at the x";
  EXPECT_EQ(0x7FFFFFFF, hexToDec2("7fffffff"));
  EXPECT_EQ(0, hexToDec2(nullptr));
}

}  // namespace
