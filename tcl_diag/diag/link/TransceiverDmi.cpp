// Diagnostic values of SFP-type transceivers in physical units (SFF-8472
// conversions and external calibration) with their alarm status, and the
// per-lane monitor bytes of QSFP modules.
//
// The values of the last computed module are kept for the whole process:
// a report computes its module first and reads the values after, one report
// at a time (the agent serialises requests; the utility runs its displays on
// one thread).
#include "Transceiver.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kQuantities = 5;

// Per quantity: measured value, high alarm, high warning, low warning, low
// alarm, in physical units, and the same as raw readings.
float valueArray[kQuantities * 5];
float rawArray[kQuantities * 5];
float slopeArray[4];
float offsetArray[4];     // raw units
float rxPowerArray[5];    // Rx_PWR(0) to Rx_PWR(4)

struct Source {
  uint16_t measured;
  uint16_t thresholds;  // high alarm, low alarm, high warning, low warning
  uint16_t slope, offset;
};
// Temperature, voltage, bias, transmit power, receive power (no slope).
const Source kSources[kQuantities] = {
    {352, 256, 340, 342}, {354, 264, 344, 346}, {356, 272, 332, 334}, {358, 280, 336, 338}, {360, 288, 0, 0}};
const uint16_t kRxPower[5] = {328, 324, 320, 316, 312};  // Rx_PWR(0) to Rx_PWR(4)

uint32_t U16(const uint8_t* image, size_t at) { return (static_cast<uint32_t>(image[at]) << 8) | image[at + 1]; }
uint32_t U32(const uint8_t* image, size_t at) { return (U16(image, at) << 16) | U16(image, at + 2); }

// A raw reading of quantity q (0-based) in its physical unit.
float Convert(int q, float raw) {
  switch (q) {
    case 0: return raw / 256;
    case 1: return raw * 100 * 0.000001f;
    case 2: return raw * 2 * 0.001f;
    default: return raw * 0.1f * 0.001f;
  }
}

// Slot of getValueAt to the index within a quantity: measured value, high
// alarm, high warning, low warning, low alarm; -1 for another slot.
int SlotIndex(int slot) { return slot == 0 ? 0 : (slot >= 2 && slot <= 5) ? slot - 1 : -1; }

}  // namespace

void CalculateDMIData(const uint8_t* image, size_t len) {
  if (image == nullptr || len < kSfpImageSize || IsQsfpModule(image, len)) return;
  for (int q = 0; q < kQuantities; ++q) {
    const Source& s = kSources[q];
    // Measured value, then the thresholds in the order high alarm, high
    // warning, low warning, low alarm (the image holds HA, LA, HW, LW).
    const uint16_t at[5] = {s.measured, s.thresholds, static_cast<uint16_t>(s.thresholds + 4),
                            static_cast<uint16_t>(s.thresholds + 6), static_cast<uint16_t>(s.thresholds + 2)};
    for (int i = 0; i < 5; ++i) {
      const uint32_t v = U16(image, at[i]);
      const float raw = q == 0 ? static_cast<float>(static_cast<int16_t>(v)) : static_cast<float>(v);
      rawArray[q * 5 + i] = raw;
      valueArray[q * 5 + i] = Convert(q, raw);
    }
    if (q < 4) {
      slopeArray[q] = buildSlope(U16(image, s.slope));
      offsetArray[q] = static_cast<float>(static_cast<int16_t>(U16(image, s.offset)));
    }
  }
  for (int k = 0; k < 5; ++k) rxPowerArray[k] = buildFloat(U32(image, kRxPower[k]));
}

float getValueAt(int slot, int quantity) {
  const int i = SlotIndex(slot);
  if (quantity < 1 || quantity > kQuantities || i < 0) return 0;
  const int q = quantity - 1;
  if (q < 4) {
    if (slopeArray[q] == 0) return valueArray[q * 5 + i];
    return slopeArray[q] * valueArray[q * 5 + i] + Convert(q, offsetArray[q]);
  }
  bool calibrated = false;
  for (float c : rxPowerArray) calibrated = calibrated || c != 0;
  if (!calibrated) return valueArray[q * 5 + i];
  const float r = rawArray[q * 5 + i];
  const float sum = rxPowerArray[4] * r * r * r * r + rxPowerArray[3] * r * r * r + rxPowerArray[2] * r * r +
                    rxPowerArray[1] * r + rxPowerArray[0];
  return sum * 0.0001f;
}

const char* getDMIStatusAt(int mode, int quantity, const char* text) {
  if (quantity == 0) return text;
  if (quantity < 0 || quantity > kQuantities) return "Fault";
  if (mode != 1) return "Normal";
  const float v = getValueAt(0, quantity);
  if (v >= getValueAt(2, quantity) || v <= getValueAt(5, quantity)) return "Fault";
  if (v >= getValueAt(3, quantity) || v <= getValueAt(4, quantity)) return "Warning";
  return "Normal";
}

void GetQSFPDiagMonitoringData(const uint8_t* image, size_t len, uint16_t* rx_words, uint16_t* tx_words) {
  if (image == nullptr || rx_words == nullptr || tx_words == nullptr || len < 58) return;
  for (const SfpField* row = ModuleFieldTable(image, len); row->offset != kSfpOffsetEnd; ++row) {
    if (row->offset == kSfpOffsetSection || row->offset >= len) continue;
    if (row->kind != kSfpBitTable) {
      Output(0, "Incorrect Data Type\n");
      continue;
    }
    const uint8_t b = image[row->offset];
    for (const SfpCode* c = row->codes; c != nullptr && c->value != kSfpCodeEnd; ++c) {
      const bool set = (b & c->value) != 0;
      Output(0, "-%s: 0x%x\n", c->text, set ? 1 : 0);
      if (set && strcmp(c->text, "Received Power Measurement") == 0)
        for (int i = 0; i < 8; ++i) rx_words[i] = image[34 + i];
      if (set && strcmp(c->text, "Transmitter Power Measurement") == 0)
        for (int i = 0; i < 16; ++i) tx_words[i] = image[42 + i];
    }
  }
}

namespace {
float HexField(const char* hex) { return static_cast<float>(hexToDec(hex)); }
}  // namespace

float VoltageCalc(const char* hex) { return Convert(1, HexField(hex)); }
float TxBiasCalc(const char* hex) { return Convert(2, HexField(hex)); }
float TxRxPowerCalc(const char* hex) { return Convert(3, HexField(hex)); }

float buildSlope(uint32_t v) { return static_cast<float>((v >> 8) & 0xFF) + static_cast<float>(v & 0xFF) / 256; }

float int_bits_to_float(uint32_t bits) {
  const bool negative = (bits & 0x80000000u) != 0;
  const int e = static_cast<int>((bits >> 23) & 0xFF);
  if (e == 255) return negative ? -3.4028235e38f : 3.4028235e38f;
  uint32_t m = bits & 0x7FFFFF;
  if (e != 0) m += 1u << 23;
  // m * 2^(e - 150), formed in double: 2^-149 itself lies below the smallest
  // normal single-precision number.
  const float value = static_cast<float>(std::ldexp(static_cast<double>(m), e == 0 ? -149 : e - 150));
  return negative ? -value : value;
}

float buildFloat(uint32_t bits) { return int_bits_to_float(bits); }
