// Bounds on what a decoder accepts from a peer.
//
// The codecs of vtlxremote.x follow optional records recursively and allocate
// one record per element, so a message can ask its reader for any depth of
// recursion and any amount of memory. Every decode therefore runs under two
// limits:
//  - the depth of nested optional records (the length of a list, plus the lists
//    that hang above it), checked by the pointer primitive vtlx_xdr_pointer that
//    the generated codecs call, on every decode;
//  - for requests, the number of bytes the request may occupy on the wire,
//    counted by a stream that wraps the transport's stream (DecodeBounded).
// The agent decodes every request through DecodeBounded; the client's responses
// are decoded by the RPC library under the default depth limit.
#ifndef VTDM_WIRE_LIMITS_H
#define VTDM_WIRE_LIMITS_H

#include <cstddef>
#include <cstdint>
#include <rpc/rpc.h>

namespace vtdm {
namespace wire {

// Deepest nesting of optional records that a request may carry. A firmware
// image or update package travels as a chain of 64 KiB pieces, so this also
// bounds an image to kMaxImagePieces pieces.
constexpr unsigned kMaxImagePieces = 1024;
constexpr unsigned kMaxRequestChainDepth = kMaxImagePieces;

// Deepest nesting of optional records accepted on any other decode (the
// responses that the command line utility reads). The longest lists of a real
// host (512 link states, the alarm ring of 512, LUNs of a target) stay below
// it; it keeps a hostile reply from running the reader out of stack: decoding
// and releasing a reply this deep fits the smallest stack a client thread has
// (1 MiB), with AddressSanitizer too.
constexpr unsigned kMaxChainDepth = 1024;

// Bytes that one request may occupy on the wire. The largest fixed request is
// under 18 KiB; lists of advanced parameters, volumes, portals or iface entries
// stay well below this.
constexpr size_t kMaxRequestBytes = size_t(4) << 20;

// The requests that carry an image or a package: their fixed part, plus
// kMaxImagePieces pieces with their presence flags.
constexpr size_t kFlashPieceWireBytes = 65548 + 4;
constexpr size_t kAgentPieceWireBytes = 66844 + 4;
constexpr size_t kMaxFWUpgRequestBytes = 1056 + kMaxImagePieces * kFlashPieceWireBytes;
constexpr size_t kMaxAgentUpdateRequestBytes = 2616 + kMaxImagePieces * kAgentPieceWireBytes;

struct DecodeLimits {
  size_t maxBytes;
  unsigned maxChainDepth;
};

constexpr DecodeLimits kRequestLimits = {kMaxRequestBytes, kMaxRequestChainDepth};

// Runs codec on record. In the decode direction the codec reads through a
// stream that refuses to hand out more than limits.maxBytes of xdrs, with
// optional records nested at most limits.maxChainDepth deep; a decode that
// hits either limit fails like a truncated one (the caller frees what was
// decoded). The encode and free directions run the codec unchanged.
bool DecodeBounded(XDR* xdrs, xdrproc_t codec, void* record, const DecodeLimits& limits);

// Ends the messages that this thread decodes at a stream position for a scope:
// a decode through DecodeBounded that starts at position pos of the
// transport's stream reads at most end - pos bytes. A datagram transport whose
// stream spans its whole receive buffer sets the datagram's length here, so a
// request cut short fails to decode instead of reading what an earlier
// datagram left behind. SIZE_MAX: no end beyond the limits.
class ScopedMessageEnd {
 public:
  explicit ScopedMessageEnd(size_t end);
  ~ScopedMessageEnd();
  ScopedMessageEnd(const ScopedMessageEnd&) = delete;
  ScopedMessageEnd& operator=(const ScopedMessageEnd&) = delete;

 private:
  size_t previous_;
};

}  // namespace wire
}  // namespace vtdm

#endif
