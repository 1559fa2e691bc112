// The platform's ACPI tables in the simulated host's "dev/mem": the root
// pointer, the root system description table and the ASF! table of the
// platform's alerting sensors, remote controls and SMBus addresses; and the
// BIOS data area's pointer to the extended BIOS data area.
#include "FirmwareTables.h"

#include <cstring>

namespace vtdm {
namespace simhost {
namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

void PutText(std::vector<uint8_t>& b, size_t at, const char* text) { memcpy(&b[at], text, strlen(text)); }

// The checksum byte at 'at' makes the 8-bit sum of the bytes 0 for the
// first n bytes.
void Checksum(std::vector<uint8_t>& b, size_t at, size_t n) {
  b[at] = 0;
  b[at] = static_cast<uint8_t>(0x100 - ByteSum(b.data(), n));
}

// A description table's 36-byte header; its length and checksum are set
// when the table is complete (Finish).
std::vector<uint8_t> Header(const char* signature, uint8_t revision) {
  std::vector<uint8_t> t(36, 0);
  PutText(t, 0, signature);
  t[8] = revision;
  PutText(t, 10, "OSTREL");
  PutText(t, 16, "OS-2400 ");
  Put32(t, 24, 1);
  PutText(t, 28, "VTSM");
  Put32(t, 32, 1);
  return t;
}

std::vector<uint8_t> Finish(std::vector<uint8_t> t) {
  Put32(t, 4, static_cast<uint32_t>(t.size()));
  Checksum(t, 9, t.size());
  return t;
}

void Append(std::vector<uint8_t>& t, std::initializer_list<uint8_t> bytes) { t.insert(t.end(), bytes); }

}  // namespace

std::vector<uint8_t> BuildRsdp(uint32_t rsdt) {
  std::vector<uint8_t> p(20, 0);
  PutText(p, 0, "RSD PTR ");
  PutText(p, 9, "OSTREL");
  p[15] = 0;  // ACPI 1.0: the RSDT only
  Put32(p, 16, rsdt);
  Checksum(p, 8, 20);
  return p;
}

std::vector<uint8_t> BuildRsdt(uint32_t table) {
  std::vector<uint8_t> t = Header("RSDT", 1);
  t.resize(40, 0);
  Put32(t, 36, table);
  return Finish(t);
}

std::vector<uint8_t> BuildAsfTable() {
  std::vector<uint8_t> t = Header("ASF!", 0x20);
  // ASF_INFO: watchdog reset 0x10, poll wait 0x0A, system ID 0x1234, IANA
  // manufacturer ID 6B 1E 00 00, no feature flags.
  Append(t, {0x00, 0x00, 16, 0, 0x10, 0x0A, 0x34, 0x12, 0x6B, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // ASF_ALRT: two alerts of 12 bytes (chassis intrusion, temperature).
  Append(t, {0x01, 0x00, 8 + 2 * 12, 0, 0x00, 0x00, 2, 12});
  Append(t, {0x89, 0x04, 0x01, 0x01, 0x05, 0x6F, 0x00, 0x68, 0x10, 0xFF, 0x17, 0x00});
  Append(t, {0x89, 0x04, 0x02, 0x02, 0x01, 0x05, 0x00, 0x68, 0x08, 0x01, 0x03, 0x00});
  // ASF_RCTL: reset, power up, power down, power cycle.
  Append(t, {0x02, 0x00, 8 + 4 * 4, 0, 4, 4, 0, 0});
  Append(t, {0x00, 0x88, 0x00, 0x03, 0x01, 0x88, 0x00, 0x02, 0x02, 0x88, 0x00, 0x01, 0x03, 0x88, 0x00, 0x04});
  // ASF_RMCP: capabilities, completion code 0, IANA enterprise ID, special
  // command and parameter, boot options, OEM parameters.
  Append(t, {0x03, 0x00, 23, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x11, 0xBE, 0x01,
             0x02, 0x00, 0x40, 0x00, 0x03, 0x04});
  // ASF_ADDR, the last record: SEEPROM address 0xA0, two fixed addresses.
  Append(t, {0x84, 0x00, 8, 0, 0xA0, 2, 0x5C, 0x88});
  return Finish(t);
}

}  // namespace simhost
}  // namespace vtdm
