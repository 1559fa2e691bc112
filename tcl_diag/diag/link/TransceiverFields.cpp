// Readers of the transceiver EEPROM image: a field located by its offset or
// label in the module's field table, shown as text or read as a number.
#include "Transceiver.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the readers from indexing the image with the markers 0xFFFE and 0xFFFF that section and
// end rows carry as offset. It doesn't know the image length, so rows must come from a caller that
// has checked it, such as GetFieldEntry.
bool DataRow(const SfpField* row) {
  return row != nullptr && row->offset != kSfpOffsetSection && row->offset != kSfpOffsetEnd;
}

// Appends text to buf (kSfpTextSize bytes), cutting what does not fit.
void TransceiverFieldsAppend(char* buf, const char* text) {
  // The bound of 255 keeps the size passed on at 1 or more, so a full buffer is left as it is.
  size_t used = strnlen(buf, kSfpTextSize - 1);
  snprintf(buf + used, kSfpTextSize - used, "%s", text);
}

// Two lower-case hexadecimal digits of a byte.
void HexByte(char* out, size_t size, uint8_t b) { snprintf(out, size, b < 16 ? "0%x" : "%x", b); }

// Lists the texts of the code entries that match the row's byte: masks with
// a bit in common (bits) or values equal to it; joined in table order, or
// the last match alone.
char* CodeTexts(const SfpField* row, const uint8_t* image, const SfpCode* codes, char* buf, int join,
                bool bits) {
  // Emptied before the checks, so a missing row or table gives an empty text; SpeedAndType passes
  // null rows and relies on this.
  buf[0] = '\0';
  if (!DataRow(row) || codes == nullptr) return buf;
  const uint8_t b = image[row->offset];
  // A zero byte gives no text, even for a value table that lists 0.
  if (b == 0) return buf;
  for (const SfpCode* c = codes; c->value != kSfpCodeEnd; ++c) {
    // Byte 0x06 matches the masks 0x02 and 0x04, but as a value only an entry equal to 0x06.
    if (bits ? (c->value & b) == 0 : c->value != b) continue;
    // Without join each match discards the one before, so table order decides which text remains,
    // not the size of the mask.
    if (!join) buf[0] = '\0';
    TransceiverFieldsAppend(buf, c->text);
    TransceiverFieldsAppend(buf, ", ");
  }
  // LTrimBuf, called in here, drops every comma, so "A, B, " becomes "A B " with the last blank
  // kept.
  TrimBuf(buf, ',');
  return buf;
}

}  // namespace

bool IsQsfpModule(const uint8_t* image, size_t len) {
  // A null or empty image counts as not QSFP, which makes ModuleFieldTable answer the SFP table.
  if (image == nullptr || len == 0) return false;
  const uint8_t id = image[0];
  return id == 0x0C || id == 0x0D || id == 0x11 || id == 0x12;
}

const SfpField* ModuleFieldTable(const uint8_t* image, size_t len) {
  return IsQsfpModule(image, len) ? FieldIndxTableQSFP : FieldIndxTable;
}

const SfpField* GetFieldEntry(const uint8_t* image, size_t len, const char* label) {
  if (image == nullptr || label == nullptr) return nullptr;
  // The whole field must fit: 16 bytes at offset 504 of a 512-byte image are passed over. Section
  // rows fail the same test, since 0xFFFE is above any permitted len.
  for (const SfpField* row = ModuleFieldTable(image, len); row->offset != kSfpOffsetEnd; ++row)
    if (row->offset < len && row->offset + row->length <= len && striscmp(row->label, label) == 0) return row;
  return nullptr;
}

char* GetFieldData(const uint8_t* image, size_t len, const SfpCode* code_table, uint16_t kind,
                   uint16_t offset, char* out) {
  if (image == nullptr || out == nullptr) return out;
  const SfpField* row = ModuleFieldTable(image, len);
  for (; row->offset != kSfpOffsetEnd; ++row)
    if (row->offset == offset && row->offset < len && row->offset + row->length <= len) break;
  if (row->offset == kSfpOffsetEnd) return out;
  char hex[4];
  // The caller's kind picks the form of the output; the kind stored in the row is not consulted.
  switch (kind) {
    case kSfpBitList:
      return GetBitDataCodeTable(row, image, code_table, out, 1);
    case kSfpHex4:
    case kSfpHex2:
      // The digits are appended one byte at a time, so old text has to go first. Bytes 0x01 0xAF
      // give "01af".
      out[0] = '\0';
      for (size_t i = 0; i < (kind == kSfpHex4 ? 4u : 2u); ++i) {
        HexByte(hex, sizeof hex, image[offset + i]);
        TransceiverFieldsAppend(out, hex);
      }
      return out;
    case kSfpAscii:
      return GetAsciiData(row, image, out);
    default:
      return out;
  }
}

char* GetByteData(const SfpField* row, const uint8_t* image, size_t count, size_t index, char* buf,
                  size_t size) {
  if (buf == nullptr || size == 0) return buf;
  buf[0] = '\0';
  // An index outside either the caller's count or the row's length gives an empty text.
  if (!DataRow(row) || image == nullptr || index >= count || index >= row->length) return buf;
  HexByte(buf, size, image[row->offset + index]);
  return buf;
}

char* GetAsciiData(const SfpField* row, const uint8_t* image, char* dst) {
  if (dst == nullptr) return dst;
  dst[0] = '\0';
  if (!DataRow(row) || image == nullptr) return dst;
  // The field has no terminator of its own, so one place of dst, which must hold kSfpTextSize
  // bytes, is kept for it.
  const size_t n = row->length < kSfpTextSize - 1 ? row->length : kSfpTextSize - 1;
  memcpy(dst, image + row->offset, n);
  dst[n] = '\0';
  bool any = false;
  // The scan ends at the first zero byte, so letters behind one don't count. The cast is needed
  // because isalnum is undefined for negative values.
  for (size_t i = 0; dst[i] != '\0'; ++i) any = any || isalnum(static_cast<unsigned char>(dst[i]));
  if (!any) snprintf(dst, kSfpTextSize, "0");
  return dst;
}

uint64_t GetRawData(const SfpField* row, const uint8_t* image, int print) {
  if (!DataRow(row) || image == nullptr) return 0;
  char text[kSfpTextSize] = {};
  char item[8];
  for (size_t i = 0; i < row->length; ++i) {
    const uint8_t b = image[row->offset + i];
    snprintf(item, sizeof item, b < 16 ? "0%x " : "%x ", b);
    if (!print) {
      // Collected as text for hexToDec, which skips the blanks: bytes 0x01 0x02 become "01 02 "
      // and then 258.
      TransceiverFieldsAppend(text, item);
      continue;
    }
    Output(0, "0x%s", item);
    // Eight bytes to a line; the 23 blanks match the "%21s: " that PrintRawData puts before the
    // first one.
    if ((i + 1) % 8 == 0 && i + 1 < row->length) Output(0, "\n%23s", "");
  }
  if (print) {
    Output(0, "\n");
    return 0;
  }
  return hexToDec(text);
}

uint64_t getDataValue(const uint8_t* image, size_t len, const char* label) {
  // An absent label passes a null row on and reads as 0, just like a field of zero bytes.
  return GetRawData(GetFieldEntry(image, len, label), image, 0);
}

char* GetBitDataCodeTable(const SfpField* row, const uint8_t* image, const SfpCode* code_table,
                          char* buf, int join) {
  return CodeTexts(row, image, code_table, buf, join, true);
}

char* GetByteDataCodeTable(const SfpField* row, const uint8_t* image, const SfpCode* code_table,
                           char* buf, int join) {
  return CodeTexts(row, image, code_table, buf, join, false);
}

char* GetByteTableDataCode(const SfpField* row, const uint8_t* image, const SfpCode* code_table,
                           char* buf) {
  buf[0] = '\0';
  if (!DataRow(row) || code_table == nullptr) return buf;
  const uint8_t b = image[row->offset];
  const SfpCode* c = code_table;
  while (c->value != kSfpCodeEnd && c->value != b) ++c;
  // Without a match c rests on the end row, whose text is the default. Unlike in CodeTexts, a zero
  // byte is looked up like any other.
  snprintf(buf, kSfpTextSize, "%s", c->text);
  return buf;
}

char* PrintByteTableDataCode(const SfpField* row, const uint8_t* image, const SfpCode* code_table) {
  if (row == nullptr) return nullptr;
  char text[kSfpTextSize];
  GetByteTableDataCode(row, image, code_table, text);
  // The zero fill supplies the terminator that the copy of at most 31 characters leaves out. A
  // failed allocation returns null.
  char* block = static_cast<char*>(calloc(1, kSfpCodeBlockSize));
  // A longer text is cut to what the block holds, terminator included.
  if (block != nullptr) memcpy(block, text, strnlen(text, kSfpCodeBlockSize - 1));
  return block;
}

bool GetSFPTableBitValue(const uint8_t* image, size_t len, const char* label, uint32_t mask) {
  if (image == nullptr) return false;
  const SfpField* row = GetFieldEntry(image, len, label);
  // One common bit is enough when mask has several. A row without a code table answers false.
  return row != nullptr && row->codes != nullptr && (image[row->offset] & mask) != 0;
}

// --- Text and number helpers ---------------------------------------------------------------

uint64_t hexToDec(const char* text) {
  if (text == nullptr) return 0;
  uint64_t value = 0, scale = 1;
  // Going from the last digit backwards lets scale start at 1. Any character that is neither a hex
  // digit nor a blank makes the whole result 0, so a "0x" prefix is not accepted.
  for (size_t i = strlen(text); i > 0; --i) {
    const char c = text[i - 1];
    if (c == ' ') continue;
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    value += static_cast<uint64_t>(d) * scale;
    // After 16 digits scale has been shifted to 0, so only the last 16 digits count.
    scale <<= 4;
  }
  return value;
}

int64_t hexToDec2(const char* text) {
  if (text == nullptr) return 0;
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint64_t value = 0;
  // Digits read before a foreign character are kept, unlike in hexToDec: "-1Fz" gives -31.
  for (;; ++text) {
    const char c = *text;
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    value = (value << 4) | static_cast<uint64_t>(d);
  }
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

int striscmp(const char* a, const char* b) {
  // Null or empty texts never match, not even each other. The result is only equal (0) or not (1),
  // with no ordering.
  if (a == nullptr || b == nullptr || *a == '\0' || *b == '\0' || strlen(a) != strlen(b)) return 1;
  for (; *a != '\0'; ++a, ++b)
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return 1;
  return 0;
}

void RTrimBuf(char* text, char c) {
  if (text == nullptr) return;
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == c) text[--n] = '\0';
}

void LTrimBuf(char* text, char c) {
  if (text == nullptr) return;
  // Removes c wherever it stands, not just in front, by closing the gaps in place.
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in)
    if (*in != c) *out++ = *in;
  *out = '\0';
}

void TrimBuf(char* text, char c) {
  if (text == nullptr || c == '\0') return;
  RTrimBuf(text, c);
  LTrimBuf(text, c);
}

int32_t swapshort(uint32_t v) {
  // Swaps the low two bytes and extends the sign: 0x00FF becomes 0xFF00, which is -256. The upper
  // half of v is ignored.
  return static_cast<int16_t>(static_cast<uint16_t>(((v & 0xFF) << 8) | ((v >> 8) & 0xFF)));
}

uint32_t swapData(uint32_t v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }

uint32_t swapint(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

int GetMSB(uint32_t v) {
  // Both 0 and 1 give 0; 0x90 gives 7.
  int msb = 0;
  while (v > 1) {
    v >>= 1;
    ++msb;
  }
  return msb;
}

int findbit(uint32_t v, int bit, int wide) {
  // -1 keeps a bit number out of range apart from a clear bit.
  if (bit < 0 || bit > (wide ? 15 : 7)) return -1;
  return static_cast<int>((v >> bit) & 1);
}

int Sign(float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

float power(int n, float x) {
  if (n < 0) return 1.0f / power(-n, x);
  float result = 1.0f;
  // Squares x once per binary digit of n: for n = 5 and x = 2 the result goes 2, then 2 * 16 = 32.
  while (n > 0) {
    if (n & 1) result *= x;
    x *= x;
    n >>= 1;
  }
  return result;
}
