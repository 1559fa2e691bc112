// Transceiver reports: the field-by-field listing of the module's pages, the
// media summary and the diagnostic table, sent piece by piece to the text
// sink; and the summary, diagnostic texts and lane words of the
// requested-information report.
#include "Transceiver.h"

#include "VtmapiLog.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

bool bXmlOutPut = false;

namespace {

// The sink and its context are set together, and Output hands the context back on each call.
SfpOutputSink gSink = nullptr;
void* gSinkContext = nullptr;

const char* const kDashLine =
    "\n--------------------------------------------------------------------------------\n";

void PrintRow(const SfpField* row, const uint8_t* image) {
  // The printers get no image length, so the caller must already have dropped section rows and
  // rows reaching past the end, as PrintSFPInternal does.
  switch (row->kind) {
    case kSfpReserved: return;
    case kSfpBitList: PrintBitTableDataCode(row, image); return;
    case kSfpBitTable: PrintBitTableData(row, image); return;
    case kSfpByteCode: PrintByteTableData(row, image); return;
    case kSfpHex4:
    case kSfpHex2: PrintByteData(row, image); return;
    case kSfpRawBytes: PrintRawData(row, image); return;
    case kSfpAscii: PrintAsciiData(row, image); return;
    default: Output(0, "Incorrect Data Type\n");
  }
}

// --- XML form ---------------------------------------------------------------------------

// The row's element name: its own, else its label's letters, digits and
// underscores.
void XmlName(const SfpField* row, char* out) {
  if (row->xml != nullptr) {
    snprintf(out, kSfpTextSize, "%s", row->xml);
    return;
  }
  size_t n = 0;
  // Stops one short of the buffer size to leave room for the terminator. "Diag Monitoring Type:"
  // becomes "DiagMonitoringType".
  for (const char* c = row->label; *c != '\0' && n + 1 < kSfpTextSize; ++c)
    if (isalnum(static_cast<unsigned char>(*c)) || *c == '_') out[n++] = *c;
  out[n] = '\0';
}

// The text with the characters XML reserves written as their entities.
std::string Escaped(const char* text) {
  std::string out;
  // One pass over the input, so the ampersand of an entity just written is not escaped again.
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *c;
    }
  }
  return out;
}

// One element: opening text, value, closing text, each a piece of its own so
// that no piece is cut.
void XmlElement(const char* indent, const char* name, const std::string& value) {
  Output(0, "%s<%s>", indent, name);
  Output(0, "%s", Escaped(value.c_str()).c_str());
  Output(0, "</%s>\n", name);
}

void PrintRowXml(const SfpField* row, const uint8_t* image) {
  char name[kSfpTextSize], buf[kSfpTextSize];
  XmlName(row, name);
  // Read before the kind is known, so the offset must lie inside the image for reserved rows too.
  const uint8_t b = image[row->offset];
  std::string value;
  switch (row->kind) {
    case kSfpReserved:
      return;
    case kSfpBitList: {
      // The short codes bring their own masks, and these are then tested in place of those in
      // row->codes. Matches are separated by one blank, and set bits without an entry don't
      // appear.
      const SfpCode* codes = row->xmlCodes != nullptr ? row->xmlCodes : row->codes;
      for (const SfpCode* c = codes; c != nullptr && c->value != kSfpCodeEnd; ++c)
        if ((b & c->value) != 0) value += (value.empty() ? "" : " ") + std::string(c->text);
      break;
    }
    case kSfpBitTable:
      // Every entry of the code table with the state of its bit.
      Output(0, "\t<%s>\n", name);
      for (const SfpCode* c = row->codes; c != nullptr && c->value != kSfpCodeEnd; ++c)
        Output(0, "\t\t<Flag name=\"%s\">%d</Flag>\n", Escaped(c->text).c_str(), (b & c->value) != 0 ? 1 : 0);
      Output(0, "\t</%s>\n", name);
      // The element with its flags is complete here; leaving by break would write a second one of
      // the same name.
      return;
    case kSfpByteCode:
      // A row without a code table still gets its element, with an empty value.
      if (row->codes != nullptr) value = GetByteTableDataCode(row, image, row->codes, buf);
      break;
    case kSfpHex4:
    case kSfpHex2:
      // These bytes form one number under a single prefix, such as 0x0a1b, while raw bytes each
      // get their own: 0x0a 0x1b.
      value = "0x";
      for (size_t i = 0; i < row->length; ++i) {
        snprintf(buf, sizeof buf, "%02x", image[row->offset + i]);
        value += buf;
      }
      break;
    case kSfpRawBytes:
      for (size_t i = 0; i < row->length; ++i) {
        snprintf(buf, sizeof buf, "%s0x%02x", i == 0 ? "" : " ", image[row->offset + i]);
        value += buf;
      }
      break;
    case kSfpAscii:
      value = GetAsciiData(row, image, buf);
      break;
    default:
      Output(0, "Incorrect Data Type\n");
      return;
  }
  XmlElement("\t", name, value);
}

// The ASCII field at an offset of the module's table ("" when absent).
void Ascii(const uint8_t* image, size_t len, uint16_t offset, char* out) {
  // GetFieldData leaves its buffer untouched when no row starts at the offset, so the empty text
  // has to be set first.
  out[0] = '\0';
  GetFieldData(image, len, nullptr, kSfpAscii, offset, out);
}

bool StartsWith(const char* text, const char* word) { return strncasecmp(text, word, strlen(word)) == 0; }

void Copy(char* dst, const char* src) {
  const size_t n = strnlen(src, kSfpTextSize - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}
// The text without its final line break.
void CopyLine(char* dst, const char* src) {
  Copy(dst, src);
  size_t n = strlen(dst);
  // Removes one break at most. The lone break that SpeedAndType gives as the type of a QSFP module
  // becomes an empty text.
  if (n > 0 && dst[n - 1] == '\n') dst[n - 1] = '\0';
}

// The text followed by a line break, cut so that both fit.
void WithBreak(char* dst, const char* src) {
  // Two places are held back, for the break and the terminator. An empty source gives the break
  // alone.
  size_t n = strnlen(src, kSfpTextSize - 2);
  memcpy(dst, src, n);
  dst[n] = '\n';
  dst[n + 1] = '\0';
}

void SpeedAndType(const uint8_t* image, size_t len, char* speed, char* type) {
  char text[kSfpTextSize] = {};
  const SfpField* speedRow = GetFieldEntry(image, len, "Ethernet Speed");
  const SfpField* extRow = GetFieldEntry(image, len, "Ext Ethernet Speed");
  if (IsQsfpModule(image, len)) {
    // No type is worked out for QSFP modules; the text is just its line break.
    Copy(type, "\n");
    // Byte 222 counts in steps of 250 and takes precedence; byte 140, in steps of 100, is used
    // when it is 0.
    unsigned r = image[128 + 94] * 250u;
    if (r == 0) r = image[128 + 12] * 100u;
    if (r != 0) {
      // The rate of one lane is rounded down before it is multiplied by four: 103 in byte 222
      // gives 25750, then 25, then 100 Gbits/Sec. With 103 in byte 140 alone it is 10300, 10 and
      // 40.
      snprintf(speed, kSfpTextSize, "%u Gbits/Sec\n", (r / 1024) * 4);
      return;
    }
    // Reached only when both rate bytes are 0. Without join the last matching entry of the table
    // is the one kept.
    GetBitDataCodeTable(speedRow, image, EthernetSpeedQsfpTbl, text, 0);
    // The extended lookup clears text first, so "Unspecified" or "Extended" doesn't survive even
    // when that lookup finds nothing.
    if (text[0] == '\0' || StartsWith(text, "Unspecified") || StartsWith(text, "Extended"))
      GetByteDataCodeTable(extRow, image, EthernetExtSpeedTbl, text, 1);
    WithBreak(speed, text);
    return;
  }
  GetBitDataCodeTable(speedRow, image, EthernetSpeedTbl, text, 0);
  // Here the code tables come first and the rate bytes are the fallback, the reverse of the QSFP
  // order above.
  if (text[0] == '\0') GetByteDataCodeTable(extRow, image, EthernetExtSpeedTbl, text, 1);
  if (text[0] != '\0' && !StartsWith(text, "Unspecified")) {
    WithBreak(speed, text);
  } else {
    // 0xFF in byte 12 switches to byte 66 and its coarser step. 103 in byte 12 gives 10300 / 1024
    // = 10; 0xFF there and 103 in byte 66 give 25750 / 1024 = 25.
    unsigned r = image[12] == 0xFF ? image[66] * 250u : image[12] * 100u;
    snprintf(speed, kSfpTextSize, "%u Gbits/Sec\n", r / 1024);
  }
  // The speed row's byte is read again with the type table, this time joining all matches. The
  // extended row is asked only if none is found.
  GetBitDataCodeTable(speedRow, image, EthernetTypeTbl, text, 1);
  if (text[0] == '\0') GetByteDataCodeTable(extRow, image, EthernetExtTypeTbl, text, 1);
  WithBreak(type, text);
}

}  // namespace

void PrintBitTableDataCode(const SfpField* row, const uint8_t* image) {
  char buf[kSfpTextSize];
  Output(0, "%21s: ", row->label);
  // A zero byte or a row without codes leaves just the label on the line.
  if (row->codes != nullptr && image[row->offset] != 0)
    Output(0, "%s", GetBitDataCodeTable(row, image, row->codes, buf, 1));
  Output(0, "\n");
}

void PrintBitTableData(const SfpField* row, const uint8_t* image) {
  const uint8_t b = image[row->offset];
  Output(0, "%22s", row->label);
  if (row->codes == nullptr) return;
  for (const SfpCode* c = row->codes; c->value != kSfpCodeEnd; ++c) {
    // Later entries start on a new line behind 22 blanks, the width of the label field, so that
    // their dashes stand below the first.
    if (c != row->codes) Output(0, "\n%22s", "");
    Output(0, "-%s: 0x%x", c->text, (b & c->value) != 0 ? 1 : 0);
  }
  Output(0, "\n");
}

void PrintByteTableData(const SfpField* row, const uint8_t* image) {
  char buf[kSfpTextSize];
  Output(0, "%21s: ", row->label);
  if (row->codes != nullptr) Output(0, "%s\n", GetByteTableDataCode(row, image, row->codes, buf));
}

void PrintByteData(const SfpField* row, const uint8_t* image) {
  Output(0, "%21s: 0x", row->label);
  for (size_t i = 0; i < row->length; ++i) {
    const uint8_t x = image[row->offset + i];
    // Bytes below 16 get a leading 0, so each byte takes two digits: 0x0A 0x1B is shown as 0x0a1b.
    Output(0, x < 16 ? "0%x" : "%x", x);
  }
  Output(0, "\n");
}

void PrintRawData(const SfpField* row, const uint8_t* image) {
  Output(0, "%21s: ", row->label);
  // In print mode GetRawData writes the bytes and the final line break itself; its return value is
  // then 0 and carries nothing.
  GetRawData(row, image, 1);
}

void PrintAsciiData(const SfpField* row, const uint8_t* image) {
  char buf[kSfpTextSize];
  Output(0, "%21s: ", row->label);
  Output(0, "%s ", GetAsciiData(row, image, buf));
}

void SetSfpOutputSink(SfpOutputSink sink, void* context) {
  gSink = sink;
  gSinkContext = context;
}

void Output(int level, const char* format, ...) {
  if (gSink == nullptr) return;
  // A piece longer than 255 characters is cut, so long texts must be sent in several calls. The
  // buffer lives only during the call; a sink that keeps the text has to copy it.
  char text[kSfpTextSize];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  gSink(level, text, gSinkContext);
}

void PrintSFPInternal(const uint8_t* image, size_t len) {
  if (image == nullptr) return;
  // Keeps the range tests below within the largest image, whatever length the caller gives.
  if (len > kSfpImageSize) len = kSfpImageSize;
  for (const SfpField* row = ModuleFieldTable(image, len); row->offset != kSfpOffsetEnd; ++row) {
    // The separate offset test also catches a zero-length row placed exactly at len, which the sum
    // alone would let through to a read of its first byte.
    if (row->offset == kSfpOffsetSection || row->offset >= len || row->offset + row->length > len) continue;
    if (bXmlOutPut)
      PrintRowXml(row, image);
    else
      PrintRow(row, image);
  }
}

void PrintMediaInformationInternal(const uint8_t* image, size_t len, int vendor_check, SfpMediaSummary* summary) {
  // The code below and SpeedAndType use fixed offsets without testing len again, so a full image
  // is required. On this return summary stays as the caller left it.
  if (image == nullptr || len < kSfpImageSize) return;
  // The identity fields lie at the same distances in both layouts, counted from page A0h or from
  // upper page 00h: the vendor name is at 20 or 148, the part number at 40 or 168.
  const uint16_t o = IsQsfpModule(image, len) ? 128 : 0;
  char vendor[kSfpTextSize], type[kSfpTextSize], speed[kSfpTextSize], text[kSfpTextSize], pn[kSfpTextSize];
  // Revision, serial number and date code, with their summary entries.
  const struct {
    const char* label;
    // Null keeps an item out of the XML form; the date code appears in the text form and the
    // summary only.
    const char* xml;
    uint16_t offset;
    // Index into summary->text, whose order differs from the order of this table.
    int entry;
  } kItems[] = {{"Revision: ", "Revision", 56, 4}, {"Serial Number: ", "SerialNumber", 68, 3},
                {"Date code: ", nullptr, 84, 5}};
  char items[3][kSfpTextSize];
  Ascii(image, len, o + 20, vendor);
  SpeedAndType(image, len, speed, type);
  Ascii(image, len, o + 40, text);
  WithBreak(pn, text);
  for (int i = 0; i < 3; ++i) Ascii(image, len, o + kItems[i].offset, items[i]);
  static const char kMaker[] = "Veltrin";
  // The length leaves out the terminator, which the EEPROM field doesn't have. The comparison is
  // case-sensitive and covers only the first letters of the field at byte 96 or 224.
  const bool ours = vendor_check && memcmp(image + o + 96, kMaker, sizeof kMaker - 1) == 0;
  if (bXmlOutPut) {
    char line[kSfpTextSize];
    Output(0, "\t<MediaInformation>\n");
    XmlElement("\t\t", "Vendor", vendor);
    // pn, type and speed were built with a line break at the end, which must not get into the
    // element values.
    CopyLine(line, pn);
    XmlElement("\t\t", "PartNumber", line);
    CopyLine(line, type);
    XmlElement("\t\t", "Type", line);
    CopyLine(line, speed);
    XmlElement("\t\t", "Speed", line);
    for (int i = 0; i < 3; ++i)
      if (kItems[i].xml != nullptr) XmlElement("\t\t", kItems[i].xml, items[i]);
    if (ours) XmlElement("\t\t", "VeltrinSFPInstalled", "Yes");
    Output(0, "\t</MediaInformation>\n");
  } else {
    Output(0, "%s", kDashLine);
    Output(0, "Media Information");
    Output(0, "%s", kDashLine);
    Output(0, "%22s%s\n", "Vendor: ", vendor);
    // Type, part number and speed bring their own break, so the one in this format adds an empty
    // line after each of them.
    Output(0, "%22s%s\n", "Type: ", type);
    Output(0, "%22s%s\n", "Part Number: ", pn);
    Output(0, "%22s%s\n", "Speed: ", speed);
    for (int i = 0; i < 3; ++i) Output(0, "%22s%s\n", kItems[i].label, items[i]);
    if (ours) Output(0, "%22s%s\n", "Veltrin SFP Installed: ", "Yes");
  }
  // Filled in both output forms. The speed has no place in the summary.
  if (summary != nullptr) {
    for (int i = 0; i < 3; ++i) Copy(summary->text[kItems[i].entry], items[i]);
    Copy(summary->text[1], vendor);
    CopyLine(summary->text[0], type);
    CopyLine(summary->text[2], pn);
  }
  if (!bXmlOutPut) Output(0, "%s", kDashLine);
}

static void PrintDiagnosticsText();
static void PrintDiagnosticsXml();

void GetSFPDMIInternal(const uint8_t* image, size_t len, int vendor_check, SfpMediaSummary* summary,
                       SfpDiagGrid* grid) {
  // The media part is written for QSFP modules too; what follows is for SFP-type modules with bit
  // 0x40 set. CalculateDMIData must have run on this same image before, because the printers and
  // the grid read the values it keeps for the process.
  PrintMediaInformationInternal(image, len, vendor_check, summary);
  // The label has to match the table's, colon included, since striscmp compares lengths too. When
  // this returns, grid is left as it was.
  if (image == nullptr || len < kSfpImageSize || IsQsfpModule(image, len) ||
      !GetSFPTableBitValue(image, len, "Diag Monitoring Type:", 0x40))
    return;
  if (bXmlOutPut)
    PrintDiagnosticsXml();
  else
    PrintDiagnosticsText();
  if (grid == nullptr) return;
  // %f gives six decimals, so 25.5 degrees reads "25.500000 C" in the grid, finer than in the
  // printed table.
  static const char* const kUnits[5] = {"%f C", "%f V", "%f mA", "%f mW", "%f mW"};
  // Grid texts: measured value, (unused), high alarm, high warning, low
  // alarm, low warning; value slots: 0, 2 high alarm, 3 high warning, 4 low
  // warning, 5 low alarm.
  static const int kSlots[6] = {0, -1, 2, 3, 5, 4};
  // The grid puts low alarm before low warning, hence slot 5 ahead of slot 4 in kSlots. The unused
  // text, index 1, is never written and keeps what the caller had there.
  for (int q = 0; q < 5; ++q)
    for (int t = 0; t < 6; ++t)
      if (kSlots[t] >= 0) snprintf(grid->text[q][t], kSfpTextSize, kUnits[q], getValueAt(kSlots[t], q + 1));
}

static void PrintDiagnosticsText() {
  Output(0, "\n%28s%10s%12s%12s%12s\n", "Temperature", "Voltage", "Tx Bias", "Tx Power", "Rx Power");
  Output(0, "\n%24s%12s%12s%12s%12s\n", "(C)", "(V)", "(mA)", "(mW)", "(mW)");
  Output(0, "\n%28s%10s%12s%12s%12s\n", "--------------", "-------", "-------", "--------", "--------");
  // Temperature, voltage and bias get two decimals, the two powers four. As the format is not a
  // literal at the call, its conversions must be kept in step with the arguments by hand.
  const char* const kValueRow = "\n%14s%10.2f%13.2f%12.2f%12.4f%12.4f\n";
  // One table row is one slot across all five quantities.
  auto values = [&](const char* label, int slot) {
    Output(0, kValueRow, label, getValueAt(slot, 1), getValueAt(slot, 2), getValueAt(slot, 3), getValueAt(slot, 4),
           getValueAt(slot, 5));
  };
  values("Value ", 0);
  // Mode 1 asks for the comparison with the thresholds; another mode would answer "Normal"
  // throughout. The empty text would be returned only for quantity 0, which doesn't occur here.
  Output(0, "\n%14s%10s%13s%12s%12s%12s\n", "Status ", getDMIStatusAt(1, 1, ""), getDMIStatusAt(1, 2, ""),
         getDMIStatusAt(1, 3, ""), getDMIStatusAt(1, 4, ""), getDMIStatusAt(1, 5, ""));
  values("High Alarm ", 2);
  values("High Warning ", 3);
  values("Low Warning ", 4);
  values("Low Alarm ", 5);
}

static void PrintDiagnosticsXml() {
  static const struct {
    const char* name;
    const char* unit;
    const char* format;
  } kQuantities[5] = {{"Temperature", "C", "%.2f"}, {"Voltage", "V", "%.2f"}, {"TxBias", "mA", "%.2f"},
                      {"TxPower", "mW", "%.4f"}, {"RxPower", "mW", "%.4f"}};
  // Value slots: 0 measured, 2 high alarm, 3 high warning, 4 low warning, 5
  // low alarm.
  static const struct {
    const char* name;
    int slot;
  } kValues[5] = {{"Value", 0}, {"HighAlarm", 2}, {"HighWarning", 3}, {"LowWarning", 4}, {"LowAlarm", 5}};
  Output(0, "\t<Diagnostics>\n");
  for (int q = 0; q < 5; ++q) {
    char text[kSfpTextSize];
    Output(0, "\t<%s>\n", kQuantities[q].name);
    XmlElement("\t", "Unit", kQuantities[q].unit);
    for (int v = 0; v < 5; ++v) {
      // q counts from 0 but getValueAt and getDMIStatusAt number the quantities from 1, hence q +
      // 1.
      snprintf(text, sizeof text, kQuantities[q].format, getValueAt(kValues[v].slot, q + 1));
      XmlElement("\t", kValues[v].name, text);
      // The status judges the measured value alone, so it is written once, directly after it.
      if (v == 0) XmlElement("\t", "Status", getDMIStatusAt(1, q + 1, ""));
    }
    Output(0, "\t</%s>\n", kQuantities[q].name);
  }
  Output(0, "\t</Diagnostics>\n");
}

void PrintTransceiverReport(const uint8_t* image, size_t len) {
  // Both are only there to receive results; this report prints as it goes and drops them.
  SfpMediaSummary summary;
  SfpDiagGrid grid;
  if (bXmlOutPut) Output(0, "<Transceiver>\n");
  PrintSFPInternal(image, len);
  // Must come before GetSFPDMIInternal, which would otherwise show the values of an earlier
  // module. A QSFP or short image changes nothing here, but its diagnostic table isn't printed
  // either.
  CalculateDMIData(image, len);
  GetSFPDMIInternal(image, len, 1, &summary, &grid);
  if (bXmlOutPut) Output(0, "</Transceiver>\n");
}

int GetSFPDataJSON(SfpMediaSummary* summary, SfpDiagGrid* grid, uint32_t* lane_words, const uint8_t* pageA0,
                   const uint8_t* pageA2) {
  // The pages are joined so that byte n of page A2h is found at 256 + n, as the field tables and
  // CalculateDMIData expect. Each pointer must give 256 readable bytes.
  uint8_t image[kSfpImageSize];
  memcpy(image, pageA0, 256);
  memcpy(image + 256, pageA2, 256);
  bool empty = true;
  for (uint8_t b : image) empty = empty && b == 0;
  // With every byte zero, summary, grid and lane_words are not written, and the result is 1 as on
  // the full path. A caller that reads them afterwards has to preset them.
  if (empty) return 1;
  if (!bXmlOutPut) Output(0, "------------------------\r\n");
  CalculateDMIData(image, sizeof image);
  GetSFPDMIInternal(image, sizeof image, 1, summary, grid);
  // Zeroed because GetQSFPDiagMonitoringData fills each array only when the matching monitoring
  // bit is set.
  uint16_t rx[8] = {}, tx[16] = {};
  GetQSFPDiagMonitoringData(image, sizeof image, rx, tx);
  uint32_t rxPower[4], bias[4], txPower[4];
  for (int n = 0; n < 4; ++n) {
    // Each word holds a single byte, high byte first: 0x12 and 0x34 make 0x1234.
    rxPower[n] = rx[2 * n] * 256u + rx[2 * n + 1];
    bias[n] = tx[2 * n] * 256u + tx[2 * n + 1];
    // The first eight transmit bytes are the bias of the four lanes, the next eight their power;
    // lane 1 takes its power from tx[10] and tx[11].
    txPower[n] = tx[8 + 2 * n] * 256u + tx[9 + 2 * n];
  }
  LogMsg(VTMAPI_LOG_INFO, "Rx Power(2Bytes) \t:-> 0x%X 0x%X 0x%X 0x%X\n", rxPower[0], rxPower[1], rxPower[2],
         rxPower[3]);
  LogMsg(VTMAPI_LOG_INFO, "RxPowerRsvd (4Bytes) \t:-> 0x%X 0x%X 0x%X 0x%X\n", rxPower[0] << 16, rxPower[1] << 16,
         rxPower[2] << 16, rxPower[3] << 16);
  LogMsg(VTMAPI_LOG_INFO, "Tx Bias  (2Bytes)\t:-> 0x%X 0x%X 0x%X 0x%X\n", bias[0], bias[1], bias[2], bias[3]);
  LogMsg(VTMAPI_LOG_INFO, "Tx Power (2Bytes) \t:-> 0x%X 0x%X 0x%X 0x%X\n", txPower[0], txPower[1], txPower[2],
         txPower[3]);
  LogMsg(VTMAPI_LOG_INFO, "TxBiasTxPower Final \t:-> 0x%X 0x%X 0x%X 0x%X\n", (bias[0] << 16) + txPower[0],
         (bias[1] << 16) + txPower[1], (bias[2] << 16) + txPower[2], (bias[3] << 16) + txPower[3]);
  // The log lines above are written even when no lane words are wanted. If given, the array must
  // hold eight entries.
  if (lane_words != nullptr)
    for (int n = 0; n < 4; ++n) {
      // Receive power fills the upper half and leaves the lower half 0. The second group of four
      // packs bias above power: 0x0BB8 and 0x1388 give 0x0BB81388.
      lane_words[n] = rxPower[n] << 16;
      lane_words[4 + n] = (bias[n] << 16) + txPower[n];
    }
  return 1;
}
