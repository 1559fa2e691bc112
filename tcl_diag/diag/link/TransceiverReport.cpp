// Transceiver reports: the field-by-field listing of the module's pages, the
// media summary and the diagnostic table, sent piece by piece to the text
// sink; and the summary, diagnostic texts and lane words of the
// requested-information report.
#include "Transceiver.h"

#include "VtmapiLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

SfpOutputSink gSink = nullptr;
void* gSinkContext = nullptr;

const char* const kDashLine =
    "\n--------------------------------------------------------------------------------\n";

void PrintRow(const SfpField* row, const uint8_t* image) {
  char buf[kSfpTextSize];
  const uint8_t b = image[row->offset];
  switch (row->kind) {
    case kSfpReserved:
      return;
    case kSfpBitList:
      Output(0, "%21s: ", row->label);
      if (row->codes != nullptr && b != 0) Output(0, "%s", GetBitDataCodeTable(row, image, row->codes, buf, 1));
      Output(0, "\n");
      return;
    case kSfpBitTable:
      Output(0, "%22s", row->label);
      if (row->codes == nullptr) return;
      for (const SfpCode* c = row->codes; c->value != kSfpCodeEnd; ++c) {
        if (c != row->codes) Output(0, "\n%22s", "");
        Output(0, "-%s: 0x%x", c->text, (b & c->value) != 0 ? 1 : 0);
      }
      Output(0, "\n");
      return;
    case kSfpByteCode:
      Output(0, "%21s: ", row->label);
      if (row->codes != nullptr) Output(0, "%s\n", GetByteTableDataCode(row, image, row->codes, buf));
      return;
    case kSfpHex4:
    case kSfpHex2:
      Output(0, "%21s: 0x", row->label);
      for (size_t i = 0; i < row->length; ++i) {
        const uint8_t x = image[row->offset + i];
        Output(0, x < 16 ? "0%x" : "%x", x);
      }
      Output(0, "\n");
      return;
    case kSfpRawBytes:
      Output(0, "%21s: ", row->label);
      GetRawData(row, image, 1);
      return;
    case kSfpAscii:
      Output(0, "%21s: ", row->label);
      Output(0, "%s ", GetAsciiData(row, image, buf));
      return;
    default:
      Output(0, "Incorrect Data Type\n");
  }
}

// The ASCII field at an offset of the module's table ("" when absent).
void Ascii(const uint8_t* image, size_t len, uint16_t offset, char* out) {
  out[0] = '\0';
  GetFieldData(image, len, nullptr, kSfpAscii, offset, out);
}

bool StartsWith(const char* text, const char* word) { return strncasecmp(text, word, strlen(word)) == 0; }

void Copy(char* dst, const char* src) { snprintf(dst, kSfpTextSize, "%s", src); }
// The text without its final line break.
void CopyLine(char* dst, const char* src) {
  Copy(dst, src);
  size_t n = strlen(dst);
  if (n > 0 && dst[n - 1] == '\n') dst[n - 1] = '\0';
}

// The text followed by a line break, cut so that both fit.
void WithBreak(char* dst, const char* src) {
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
    Copy(type, "\n");
    unsigned r = image[128 + 94] * 250u;
    if (r == 0) r = image[128 + 12] * 100u;
    if (r != 0) {
      snprintf(speed, kSfpTextSize, "%u Gbits/Sec\n", (r / 1024) * 4);
      return;
    }
    GetBitDataCodeTable(speedRow, image, EthernetSpeedQsfpTbl, text, 0);
    if (text[0] == '\0' || StartsWith(text, "Unspecified") || StartsWith(text, "Extended"))
      GetByteDataCodeTable(extRow, image, EthernetExtSpeedTbl, text, 1);
    WithBreak(speed, text);
    return;
  }
  GetBitDataCodeTable(speedRow, image, EthernetSpeedTbl, text, 0);
  if (text[0] == '\0') GetByteDataCodeTable(extRow, image, EthernetExtSpeedTbl, text, 1);
  if (text[0] != '\0' && !StartsWith(text, "Unspecified")) {
    WithBreak(speed, text);
  } else {
    unsigned r = image[12] == 0xFF ? image[66] * 250u : image[12] * 100u;
    snprintf(speed, kSfpTextSize, "%u Gbits/Sec\n", r / 1024);
  }
  GetBitDataCodeTable(speedRow, image, EthernetTypeTbl, text, 1);
  if (text[0] == '\0') GetByteDataCodeTable(extRow, image, EthernetExtTypeTbl, text, 1);
  WithBreak(type, text);
}

}  // namespace

void SetSfpOutputSink(SfpOutputSink sink, void* context) {
  gSink = sink;
  gSinkContext = context;
}

void Output(int level, const char* format, ...) {
  if (gSink == nullptr) return;
  char text[kSfpTextSize];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  gSink(level, text, gSinkContext);
}

void PrintSFPInternal(const uint8_t* image, size_t len) {
  if (image == nullptr) return;
  if (len > kSfpImageSize) len = kSfpImageSize;
  for (const SfpField* row = ModuleFieldTable(image, len); row->offset != kSfpOffsetEnd; ++row) {
    if (row->offset == kSfpOffsetSection || row->offset >= len || row->offset + row->length > len) continue;
    PrintRow(row, image);
  }
}

void PrintMediaInformationInternal(const uint8_t* image, size_t len, int vendor_check, SfpMediaSummary* summary) {
  if (image == nullptr || len < kSfpImageSize) return;
  const uint16_t o = IsQsfpModule(image, len) ? 128 : 0;
  char vendor[kSfpTextSize], type[kSfpTextSize], speed[kSfpTextSize], text[kSfpTextSize], pn[kSfpTextSize];
  Output(0, "%s", kDashLine);
  Output(0, "Media Information");
  Output(0, "%s", kDashLine);
  Ascii(image, len, o + 20, vendor);
  SpeedAndType(image, len, speed, type);
  Ascii(image, len, o + 40, text);
  WithBreak(pn, text);
  Output(0, "%22s%s\n", "Vendor: ", vendor);
  Output(0, "%22s%s\n", "Type: ", type);
  Output(0, "%22s%s\n", "Part Number: ", pn);
  Output(0, "%22s%s\n", "Speed: ", speed);
  const struct {
    const char* label;
    uint16_t offset;
    int entry;
  } kItems[] = {{"Revision: ", 56, 4}, {"Serial Number: ", 68, 3}, {"Date code: ", 84, 5}};
  for (const auto& item : kItems) {
    Ascii(image, len, o + item.offset, text);
    Output(0, "%22s%s\n", item.label, text);
    if (summary != nullptr) Copy(summary->text[item.entry], text);
  }
  static const char kMaker[] = "Veltrin";
  if (vendor_check && memcmp(image + o + 96, kMaker, sizeof kMaker - 1) == 0)
    Output(0, "%22s%s\n", "Veltrin SFP Installed: ", "Yes");
  if (summary != nullptr) {
    Copy(summary->text[1], vendor);
    CopyLine(summary->text[0], type);
    CopyLine(summary->text[2], pn);
  }
  Output(0, "%s", kDashLine);
}

void GetSFPDMIInternal(const uint8_t* image, size_t len, int vendor_check, SfpMediaSummary* summary,
                       SfpDiagGrid* grid) {
  PrintMediaInformationInternal(image, len, vendor_check, summary);
  if (image == nullptr || len < kSfpImageSize || IsQsfpModule(image, len) ||
      !GetSFPTableBitValue(image, len, "Diag Monitoring Type:", 0x40))
    return;
  Output(0, "\n%28s%10s%12s%12s%12s\n", "Temperature", "Voltage", "Tx Bias", "Tx Power", "Rx Power");
  Output(0, "\n%24s%12s%12s%12s%12s\n", "(C)", "(V)", "(mA)", "(mW)", "(mW)");
  Output(0, "\n%28s%10s%12s%12s%12s\n", "--------------", "-------", "-------", "--------", "--------");
  const char* const kValueRow = "\n%14s%10.2f%13.2f%12.2f%12.4f%12.4f\n";
  auto values = [&](const char* label, int slot) {
    Output(0, kValueRow, label, getValueAt(slot, 1), getValueAt(slot, 2), getValueAt(slot, 3), getValueAt(slot, 4),
           getValueAt(slot, 5));
  };
  values("Value ", 0);
  Output(0, "\n%14s%10s%13s%12s%12s%12s\n", "Status ", getDMIStatusAt(1, 1, ""), getDMIStatusAt(1, 2, ""),
         getDMIStatusAt(1, 3, ""), getDMIStatusAt(1, 4, ""), getDMIStatusAt(1, 5, ""));
  values("High Alarm ", 2);
  values("High Warning ", 3);
  values("Low Warning ", 4);
  values("Low Alarm ", 5);
  if (grid == nullptr) return;
  static const char* const kUnits[5] = {"%f C", "%f V", "%f mA", "%f mW", "%f mW"};
  // Grid texts: measured value, (unused), high alarm, high warning, low
  // alarm, low warning; value slots: 0, 2 high alarm, 3 high warning, 4 low
  // warning, 5 low alarm.
  static const int kSlots[6] = {0, -1, 2, 3, 5, 4};
  for (int q = 0; q < 5; ++q)
    for (int t = 0; t < 6; ++t)
      if (kSlots[t] >= 0) snprintf(grid->text[q][t], kSfpTextSize, kUnits[q], getValueAt(kSlots[t], q + 1));
}

void PrintTransceiverReport(const uint8_t* image, size_t len) {
  SfpMediaSummary summary;
  SfpDiagGrid grid;
  PrintSFPInternal(image, len);
  CalculateDMIData(image, len);
  GetSFPDMIInternal(image, len, 1, &summary, &grid);
}

int GetSFPDataJSON(SfpMediaSummary* summary, SfpDiagGrid* grid, uint32_t* lane_words, const uint8_t* pageA0,
                   const uint8_t* pageA2) {
  uint8_t image[kSfpImageSize];
  memcpy(image, pageA0, 256);
  memcpy(image + 256, pageA2, 256);
  bool empty = true;
  for (uint8_t b : image) empty = empty && b == 0;
  if (empty) return 1;
  Output(0, "------------------------\r\n");
  CalculateDMIData(image, sizeof image);
  GetSFPDMIInternal(image, sizeof image, 1, summary, grid);
  uint16_t rx[8] = {}, tx[16] = {};
  GetQSFPDiagMonitoringData(image, sizeof image, rx, tx);
  uint32_t rxPower[4], bias[4], txPower[4];
  for (int n = 0; n < 4; ++n) {
    rxPower[n] = rx[2 * n] * 256u + rx[2 * n + 1];
    bias[n] = tx[2 * n] * 256u + tx[2 * n + 1];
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
  if (lane_words != nullptr)
    for (int n = 0; n < 4; ++n) {
      lane_words[n] = rxPower[n] << 16;
      lane_words[4 + n] = (bias[n] << 16) + txPower[n];
    }
  return 1;
}
