// The 64-bit numbers of the wire records (counters, capacities, speeds,
// session and connection identifiers) travel as opaque[8] members holding the
// number least significant byte first, whatever the host's byte order. Both
// sides read and write those members only through these two functions.
#ifndef VTDM_WIRE_NUMBERS_H
#define VTDM_WIRE_NUMBERS_H

#include <cstdint>

namespace vtdm {
namespace wire {

// Writes value into the 8 bytes of an opaque[8] member, least significant first.
void PutWireU64(char* member, uint64_t value);

// Reads the number an opaque[8] member holds.
uint64_t GetWireU64(const char* member);

}  // namespace wire
}  // namespace vtdm

#endif
