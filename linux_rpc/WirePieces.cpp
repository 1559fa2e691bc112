/*
 * Cuts a byte block into a linked chain of records and puts such a chain back together, one
 * template per direction serving both record types. Split appends zeroed pieces in order and hands
 * a half-built chain to FreeChain when allocation fails. Join checks and sums the sizes in a first
 * pass and copies in a second.
 */
#include "WirePieces.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "vtlxremote.h"

namespace vtdm {
namespace wire {
namespace {

template <class Piece>
void FreeChain(Piece* head) {
  while (head != nullptr) {
    // Read before the free, since head's memory is gone afterwards.
    Piece* next = head->next;
    free(head);  // the codecs' allocator: calloc/free
    head = next;
  }
}

template <class Piece>
Piece* Split(const void* bytes, size_t n) {
  static_assert(sizeof(Piece{}.data) == kPieceBytes, "a piece carries 64 KiB");
  const unsigned char* from = static_cast<const unsigned char*>(bytes);
  // 70000 bytes give 2 pieces, of 65536 and 4464; 0 bytes still give one empty piece.
  const size_t pieces = n / kPieceBytes + 1;
  Piece* head = nullptr;
  // Points at the slot the next piece goes into, so the first piece needs no special case.
  Piece** link = &head;
  for (size_t i = 0; i < pieces; ++i) {
    // Zeroing leaves next null, so the chain is terminated at every step, also for FreeChain
    // below.
    Piece* piece = static_cast<Piece*>(calloc(1, sizeof(Piece)));
    if (piece == nullptr) {
      FreeChain(head);
      return nullptr;
    }
    const size_t size = (i + 1 < pieces) ? kPieceBytes : n % kPieceBytes;
    // Skipped for an empty piece, so a null source with n of 0 never reaches memcpy.
    if (size != 0) memcpy(piece->data, from + i * kPieceBytes, size);
    piece->iSize = static_cast<int>(size);
    *link = piece;
    link = &piece->next;
  }
  return head;
}

template <class Piece>
bool Join(const Piece* head, std::vector<unsigned char>& out) {
  out.clear();
  size_t total = 0;
  for (const Piece* p = head; p != nullptr; p = p->next) {
    // Checked before the copy below, which reads iSize bytes from data.
    if (p->iSize < 0 || static_cast<size_t>(p->iSize) > kPieceBytes) return false;
    total += static_cast<size_t>(p->iSize);
  }
  try {
    out.reserve(total);
    for (const Piece* p = head; p != nullptr; p = p->next) {
      const unsigned char* data = reinterpret_cast<const unsigned char*>(p->data);
      out.insert(out.end(), data, data + p->iSize);
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

FlashData* SplitFlashData(const void* image, size_t n) { return Split<FlashData>(image, n); }
AgentData* SplitAgentData(const void* package, size_t n) { return Split<AgentData>(package, n); }
void FreeFlashData(FlashData* head) { FreeChain(head); }
void FreeAgentData(AgentData* head) { FreeChain(head); }
bool JoinFlashData(const FlashData* head, std::vector<unsigned char>& out) { return Join(head, out); }
bool JoinAgentData(const AgentData* head, std::vector<unsigned char>& out) { return Join(head, out); }

}  // namespace wire
}  // namespace vtdm
