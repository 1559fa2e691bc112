// Passwords bound for an agent travel only enciphered: Blowfish in ECB mode
// under the shared key (a setting of the base runtime library, the same on
// the agent), the cipher bytes as hexadecimal text.
#ifndef VTDM_CLI_PASSWORD_PROTECTION_H
#define VTDM_CLI_PASSWORD_PROTECTION_H

#include <cstddef>
#include <cstdint>

// The longest password whose hexadecimal form fits a 128-character field
// with its terminator.
#define RPC_MAX_PASSWORD_LEN 56

// Clear text (*length bytes) -> lower-case hex of the zero-padded cipher
// (whole 8-byte blocks, at least one) into out (outSize bytes); *length
// becomes the number of digits. 0; -1 when memory runs out; -2 when the hex
// text would not fit out (nothing written).
int EncryptPasswordHex(char* out, size_t outSize, const char* clear, uint16_t* length);
// Hex text (hexLength digits) -> clear bytes into out (outSize bytes, always
// terminated). 0; -1 when memory runs out; -2 when out is too small.
int DecryptPasswordHex(char* out, size_t outSize, const char* hex, int32_t hexLength);
void BytesToHexDigits(const uint8_t* bytes, char* text, uint32_t count);
void HexDigitsToBytes(uint8_t* bytes, const char* text, int32_t digits);

#endif
