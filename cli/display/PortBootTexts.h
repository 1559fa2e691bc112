// The words of the boot configurations: option-ROM protocols, bootstrap
// types and link speeds both ways, world-wide names as text, and the port's
// BriskAN state.
#ifndef VTDM_CLI_DISPLAY_PORT_BOOT_TEXTS_H
#define VTDM_CLI_DISPLAY_PORT_BOOT_TEXTS_H

#include <cstdint>
#include <string>

class PhysicalPort;
struct PhysicalPortInfo;

namespace boot_cfg {

// The option ROM's boot protocol (a Zr4 port names 4 "iBFT" and has no RPL
// or FCoE boot); an unknown code gives an empty text.
const char* BootProtocolWord(uint32_t code, bool zr4);
const char* BootStrapWord(uint32_t code);
// A link speed code's text; above 18 an empty text.
const char* LinkSpeedWord(uint32_t code);
// The code of a link speed text (case ignored); false for an unknown text.
bool LinkSpeedCode(const std::string& text, uint32_t* code);

// Eight bytes as 16 lower-case hexadecimal digits.
std::string WwnText(const uint8_t* wwn8);
// Each pair of characters read as a hexadecimal byte (a last single digit
// counts as a pair), at most eight bytes; the rest stays zero.
void ReadWwn(const std::string& text, uint8_t* wwn8);

// The port reports BriskAN capability / its BriskAN parameter is on.
bool BriskAnCapable(const PhysicalPortInfo& info);
bool BriskAnOn(PhysicalPort* port);
// The current value of the port's "ExtendedSpeed" parameter; false when the
// port has none. Its text: "Unknown" for a value of no speed.
bool ExtendedSpeedValue(PhysicalPort* port, uint32_t* value);
const char* ExtendedSpeedWord(uint32_t value);

}  // namespace boot_cfg

#endif
