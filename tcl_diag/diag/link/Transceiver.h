// Transceiver EEPROM decoding: the field tables of SFP-type modules (SFF-8472
// pages A0h and A2h) and of QSFP modules (SFF-8636 lower page and upper page
// 00h), the readers that turn a field of the 512-byte image into text or a
// number, the diagnostic values with their alarm status, and the report
// writers.
//
// Image: 512 bytes. For an SFP-type module bytes 0-255 are page A0h and bytes
// 256-511 page A2h; a module whose identifier (byte 0) is 0x0C, 0x0D, 0x11 or
// 0x12 is a QSFP module: lower page in bytes 0-127, upper page 00h in bytes
// 128-255. Every reader takes the length of the image it may read (at most
// 512) and never reads beyond it.
#ifndef VTDM_LINK_TRANSCEIVER_H
#define VTDM_LINK_TRANSCEIVER_H

#include <cstddef>
#include <cstdint>

constexpr size_t kSfpImageSize = 512;
constexpr size_t kSfpTextSize = 256;  // every text of this module fits 255 characters

// Field kinds.
enum SfpFieldKind : uint16_t {
  kSfpBitList = 92,    // one byte; the texts of every matching mask
  kSfpSection = 93,    // heading, no data
  kSfpReserved = 94,   // skipped
  kSfpBitTable = 95,   // one byte; every entry with the state of its bit
  kSfpByteCode = 96,   // one byte; the entry equal to it, else the end text
  kSfpHex4 = 97,       // four bytes as eight hex digits
  kSfpHex2 = 98,       // two bytes as four hex digits
  kSfpRawBytes = 99,   // every byte in hex
  kSfpAscii = 100,     // text of the field's length
};

constexpr uint16_t kSfpOffsetSection = 0xFFFE;
constexpr uint16_t kSfpOffsetEnd = 0xFFFF;
constexpr uint16_t kSfpCodeEnd = 0xFFFF;

// A code table row: value or mask, text. A table ends with the row whose
// value is kSfpCodeEnd; its text is the default of byte-coded lookups.
struct SfpCode {
  uint16_t value;
  const char* text;
};

// A field table row. Ends with the row whose offset is kSfpOffsetEnd.
struct SfpField {
  uint16_t offset;
  const char* label;
  const SfpCode* codes;  // null: no code table
  uint16_t length;
  uint16_t kind;
  // The XML form: the row's element name (null: the label's letters, digits
  // and underscores) and, for a bit list, the short codes written instead of
  // the code texts (null: the code texts).
  const char* xml = nullptr;
  const SfpCode* xmlCodes = nullptr;
};

// The field tables and the code tables the report writers name.
extern const SfpField FieldIndxTable[];
extern const SfpField FieldIndxTableQSFP[];
extern const SfpCode IdentifierTbl[];
extern const SfpCode EthernetSpeedTbl[];
extern const SfpCode EthernetSpeedQsfpTbl[];
extern const SfpCode EthernetTypeTbl[];
extern const SfpCode EthernetExtTypeTbl[];
extern const SfpCode EthernetExtSpeedTbl[];
extern const SfpCode FCLinkLengthTbl[];
extern const SfpCode ExtIdentifierQsfpTbl[];

// --- Readers (TransceiverFields.cpp) ----------------------------------------------------

// True for the four QSFP identifiers.
bool IsQsfpModule(const uint8_t* image, size_t len);
// The field table of the module in the image.
const SfpField* ModuleFieldTable(const uint8_t* image, size_t len);

// The first row whose offset is below len and whose label equals label
// ignoring case; null when none does.
const SfpField* GetFieldEntry(const uint8_t* image, size_t len, const char* label);
// The row of the offset (below len), by kind into out (kSfpTextSize bytes):
// 92 joined bit-list text with code_table, 97/98 hex digits, 100 ASCII; any
// other kind or no such row leaves out as it was.
char* GetFieldData(const uint8_t* image, size_t len, const SfpCode* code_table, uint16_t kind,
                   uint16_t offset, char* out);
// Byte offset + index of the row as two lower-case hex digits.
char* GetByteData(const SfpField* row, const uint8_t* image, size_t count, size_t index, char* buf,
                  size_t size);
// The row's text, trailing blanks kept; "0" when it holds no letter or digit.
char* GetAsciiData(const SfpField* row, const uint8_t* image, char* dst);
// The row's bytes as a big-endian number (print 0) or sent to the report.
uint64_t GetRawData(const SfpField* row, const uint8_t* image, int print);
uint64_t getDataValue(const uint8_t* image, size_t len, const char* label);
char* GetBitDataCodeTable(const SfpField* row, const uint8_t* image, const SfpCode* code_table,
                          char* buf, int join);
char* GetByteDataCodeTable(const SfpField* row, const uint8_t* image, const SfpCode* code_table,
                           char* buf, int join);
char* GetByteTableDataCode(const SfpField* row, const uint8_t* image, const SfpCode* code_table,
                           char* buf);
// The text GetByteTableDataCode gives, in a new block of kSfpCodeBlockSize
// bytes that the caller frees; null without a row.
constexpr size_t kSfpCodeBlockSize = 32;
char* PrintByteTableDataCode(const SfpField* row, const uint8_t* image, const SfpCode* code_table);
bool GetSFPTableBitValue(const uint8_t* image, size_t len, const char* label, uint32_t mask);

uint64_t hexToDec(const char* text);
// Leading white space, an optional sign, then hex digits up to the first
// other character: the signed value.
int64_t hexToDec2(const char* text);
int striscmp(const char* a, const char* b);
void RTrimBuf(char* text, char c);
void LTrimBuf(char* text, char c);
void TrimBuf(char* text, char c);
int32_t swapshort(uint32_t v);
uint32_t swapData(uint32_t v);
uint32_t swapint(uint32_t v);
int GetMSB(uint32_t v);
int findbit(uint32_t v, int bit, int wide);
// -1, 0 or 1 by the sign of v.
int Sign(float v);
float power(int n, float x);

// --- Diagnostic values (TransceiverDmi.cpp) ---------------------------------------------

enum SfpQuantity { kSfpTemperature = 1, kSfpVoltage, kSfpBias, kSfpTxPower, kSfpRxPower };

// Recomputes the values, thresholds and calibration constants of an SFP-type
// image; a QSFP image leaves the previous ones in place.
void CalculateDMIData(const uint8_t* image, size_t len);
// slot 0 measured value, 2 high alarm, 3 high warning, 4 low warning, 5 low
// alarm; calibrated where the module's constants are not 0.
float getValueAt(int slot, int quantity);
// "Normal", "Warning" or "Fault"; quantity 0 answers text, mode other than 1
// "Normal".
const char* getDMIStatusAt(int mode, int quantity, const char* text);
// Raw per-lane monitor bytes of a QSFP module (8 receive, 16 transmit words).
void GetQSFPDiagMonitoringData(const uint8_t* image, size_t len, uint16_t* rx_words,
                               uint16_t* tx_words);
float VoltageCalc(const char* hex);
float TxBiasCalc(const char* hex);
float TxRxPowerCalc(const char* hex);
float buildSlope(uint32_t v);
float int_bits_to_float(uint32_t bits);
float buildFloat(uint32_t bits);

// --- Reports (TransceiverReport.cpp) ----------------------------------------------------

// The text sink of the report writers: every piece of report text, with its
// own line breaks. Without a sink (the default) the text is discarded.
typedef void (*SfpOutputSink)(int level, const char* text, void* context);
void SetSfpOutputSink(SfpOutputSink sink, void* context);
// The report writers' XML form instead of their text form: false for the life
// of the process unless a caller sets it.
extern bool bXmlOutPut;
void Output(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Media summary: type, vendor name, part number, serial number, revision,
// date code.
struct SfpMediaSummary {
  char text[6][kSfpTextSize];
};
// Diagnostic texts: five quantities of six texts (measured value, unused,
// high alarm, high warning, low alarm, low warning).
struct SfpDiagGrid {
  char text[5][6][kSfpTextSize];
};

void PrintSFPInternal(const uint8_t* image, size_t len);
// The field report's printers, one per field kind: bit list, bit table,
// byte code, hex bytes, raw bytes and ASCII text.
void PrintBitTableDataCode(const SfpField* row, const uint8_t* image);
void PrintBitTableData(const SfpField* row, const uint8_t* image);
void PrintByteTableData(const SfpField* row, const uint8_t* image);
void PrintByteData(const SfpField* row, const uint8_t* image);
void PrintRawData(const SfpField* row, const uint8_t* image);
void PrintAsciiData(const SfpField* row, const uint8_t* image);
void PrintMediaInformationInternal(const uint8_t* image, size_t len, int vendor_check,
                                   SfpMediaSummary* summary);
void GetSFPDMIInternal(const uint8_t* image, size_t len, int vendor_check, SfpMediaSummary* summary,
                       SfpDiagGrid* grid);
// The port display's report of one module: the fields, then the media
// summary and the diagnostic table.
void PrintTransceiverReport(const uint8_t* image, size_t len);
// From the two 256-byte pages: summary, grid and the eight lane words; 1.
int GetSFPDataJSON(SfpMediaSummary* summary, SfpDiagGrid* grid, uint32_t* lane_words,
                   const uint8_t* pageA0, const uint8_t* pageA2);

#endif
