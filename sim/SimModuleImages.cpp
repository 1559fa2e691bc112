// Named transceiver EEPROM images a host description can fit to a port
// ("eeprom=<name>"): an SFP+ with digital diagnostics and external
// calibration whose module runs below its low temperature warning, and a
// QSFP28 with per-lane monitors.
#include "SimAdapter.h"

#include <cstring>

namespace vtdm {
namespace sim {
namespace {

void Text(std::string& img, size_t off, const char* text, size_t width) {
  size_t n = strlen(text);
  for (size_t i = 0; i < width; ++i) img[off + i] = i < n ? text[i] : ' ';
}

void Bytes(std::string& img, size_t off, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) img[off++] = static_cast<char>(b);
}

void Word(std::string& img, size_t off, uint16_t v) { Bytes(img, off, {uint8_t(v >> 8), uint8_t(v & 0xFF)}); }

uint8_t CheckSum(const std::string& img, size_t from, size_t to) {
  unsigned s = 0;
  for (size_t i = from; i <= to; ++i) s += static_cast<uint8_t>(img[i]);
  return static_cast<uint8_t>(s);
}

std::string SfpPlusCalibrated() {
  std::string img(512, '\0');
  Bytes(img, 0, {0x03, 0x04, 0x07, 0x10});  // SFP, serial ID, LC, 10GBASE-SR
  img[11] = 0x06;                           // 64B66B
  img[12] = 0x67;                           // 10.3 GBd
  img[16] = 0x08;                           // 80 m of OM2
  img[17] = 0x03;                           // 30 m of OM1
  Text(img, 20, "VELTRIN", 16);
  Bytes(img, 37, {0x00, 0x1E, 0x6B});
  Text(img, 40, "VT-SFP-10G-SR", 16);
  Text(img, 56, "A", 4);
  Word(img, 60, 850);
  img[63] = static_cast<char>(CheckSum(img, 0, 62));
  img[65] = 0x1A;  // LOS, TX_FAULT, TX_DISABLE
  Text(img, 68, "VTS10G0001", 16);
  Text(img, 84, "240101", 8);
  img[92] = 0x58;  // digital diagnostics, externally calibrated, average power
  img[93] = static_cast<char>(0xF0);
  img[94] = 0x03;
  img[95] = static_cast<char>(CheckSum(img, 64, 94));
  Text(img, 96, "Veltrin", 7);
  // Page A2: thresholds (high alarm, low alarm, high warning, low warning of
  // temperature, voltage, bias, transmit power, receive power).
  const uint16_t thresholds[20] = {0x5000, 0xF600, 0x4B00, 0xFB00, 0x8CA0, 0x7530, 0x88B8,
                                   0x79E0, 0xAFC8, 0x0000, 0x9C40, 0x07D0, 0x7B86, 0x0064,
                                   0x61A8, 0x00FA, 0x9C40, 0x0032, 0x7B86, 0x0064};
  for (size_t i = 0; i < 20; ++i) Word(img, 256 + 2 * i, thresholds[i]);
  // Calibration: receive power 1.0 * r + 100, bias slope 1.5, transmit
  // power slope 0.5, temperature offset -1 C, voltage offset +10 mV.
  Bytes(img, 256 + 56, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes(img, 256 + 68, {0x3F, 0x80, 0x00, 0x00, 0x42, 0xC8, 0x00, 0x00});
  Word(img, 256 + 76, 0x0180);
  Word(img, 256 + 78, 0x0000);
  Word(img, 256 + 80, 0x0080);
  Word(img, 256 + 82, 0x0000);
  Word(img, 256 + 84, 0x0100);
  Word(img, 256 + 86, 0xFF00);
  Word(img, 256 + 88, 0x0100);
  Word(img, 256 + 90, 0x0064);
  img[256 + 95] = static_cast<char>(CheckSum(img, 256, 256 + 94));
  Word(img, 256 + 96, 0xF980);   // -6.5 C before calibration
  Word(img, 256 + 98, 33000);    // 3.3 V
  Word(img, 256 + 100, 4000);    // 8 mA
  Word(img, 256 + 102, 10000);   // 1 mW
  Word(img, 256 + 104, 4000);    // 0.4 mW
  img[256 + 116] = 0x40;         // temperature low warning
  return img;
}

std::string Qsfp28() {
  std::string img(512, '\0');
  img[0] = 0x11;
  Word(img, 22, 0x1E00);  // 30 C
  Word(img, 26, 33000);   // 3.3 V
  const uint16_t rx[4] = {0x1388, 0x1770, 0x0FA0, 0x0BB8};
  const uint16_t bias[4] = {0x1770, 0x1964, 0x1B58, 0x1D4C};
  const uint16_t tx[4] = {0x1388, 0x13EC, 0x1450, 0x14B4};
  for (int lane = 0; lane < 4; ++lane) {
    Word(img, 34 + 2 * lane, rx[lane]);
    Word(img, 42 + 2 * lane, bias[lane]);
    Word(img, 50 + 2 * lane, tx[lane]);
  }
  Bytes(img, 128, {0x11, 0xCC, 0x0C, 0x80});  // QSFP28, power class 4 with CDR, MPO 1x12
  img[139] = 0x05;                            // 64B66B
  img[140] = static_cast<char>(0xFF);         // rate in byte 222
  img[143] = 0x46;                            // 140 m of OM3
  Text(img, 148, "VELTRIN", 16);
  Bytes(img, 165, {0x00, 0x1E, 0x6B});
  Text(img, 168, "VT-QSFP28-100G", 16);
  Text(img, 184, "A", 2);
  Word(img, 186, 0x4268);  // 850 nm in 0.05 nm
  img[191] = static_cast<char>(CheckSum(img, 128, 190));
  img[192] = 0x02;  // 100GBASE-SR4
  img[195] = 0x18;  // TX_FAULT, TX_DISABLE
  Text(img, 196, "VTQ28A0001", 16);
  Text(img, 212, "240315", 8);
  img[220] = 0x3C;  // temperature, voltage, receive and transmit power monitors
  img[221] = 0x10;
  img[222] = 0x67;  // 25.75 GBd per lane
  img[223] = static_cast<char>(CheckSum(img, 192, 222));
  Text(img, 224, "Veltrin", 7);
  return img;
}

}  // namespace
}  // namespace sim

bool KnownModuleFixture(const std::string& name, SimModule* kind) {
  if (name == "sfp-plus-calibrated") {
    if (kind) *kind = SimModule::kSfp;
    return true;
  }
  if (name == "qsfp28") {
    if (kind) *kind = SimModule::kQsfp;
    return true;
  }
  return false;
}

std::string ModuleFixtureImage(const std::string& name) {
  if (name == "sfp-plus-calibrated") return sim::SfpPlusCalibrated();
  if (name == "qsfp28") return sim::Qsfp28();
  return std::string();
}

}  // namespace vtdm
