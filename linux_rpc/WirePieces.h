// Firmware images (FWUPG) and agent update packages (GETAGENTVERSION) travel in
// one request as a chain of 64 KiB pieces: FlashData and AgentData records,
// each carrying all 65536 bytes of its data member and the number of bytes
// that count in iSize. The sender splits, the receiver joins; both sides use
// these functions.
#ifndef VTDM_WIRE_PIECES_H
#define VTDM_WIRE_PIECES_H

#include <cstddef>
#include <vector>

struct FlashData;
struct AgentData;

namespace vtdm {
namespace wire {

constexpr size_t kPieceBytes = 65536;

// Splits n bytes into n / 65536 + 1 pieces: full pieces first, then a last one
// with the remaining n mod 65536 bytes (iSize 0 when n is a multiple of 65536).
// Every piece is zero-filled and has iType 0. The records come from the
// codecs' allocator, so xdr_free of the request that holds the chain releases
// them. nullptr when memory runs out (nothing stays allocated).
FlashData* SplitFlashData(const void* image, size_t n);
AgentData* SplitAgentData(const void* package, size_t n);

// Releases a chain that no request holds (any length, no recursion).
void FreeFlashData(FlashData* head);
void FreeAgentData(AgentData* head);

// Puts the first iSize bytes of every piece, in chain order, into out. A piece
// whose iSize lies outside 0 to 65536 makes the whole chain malformed: false,
// and out is left empty (so does a lack of memory).
bool JoinFlashData(const FlashData* head, std::vector<unsigned char>& out);
bool JoinAgentData(const AgentData* head, std::vector<unsigned char>& out);

}  // namespace wire
}  // namespace vtdm

#endif
