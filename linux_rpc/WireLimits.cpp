// The byte-counting stream of DecodeBounded, and the two primitives that the
// generated codecs call in place of the RPC library's xdr_pointer and
// xdr_array (vtlxremote.x maps them).
#include "WireLimits.h"

// The primitives below call the library's own xdr_pointer and xdr_array.
#if defined(xdr_pointer) || defined(xdr_array)
#error "vtlxremote.h maps xdr_pointer and xdr_array: it must not be included here"
#endif

#include <cstdint>
#include <type_traits>

namespace vtdm {
namespace wire {
namespace {

// Nesting of optional records on this thread's current decode, and its limit.
thread_local unsigned t_depth = 0;
thread_local unsigned t_maxDepth = kMaxChainDepth;
// Stream position at which this thread's current message ends.
thread_local size_t t_messageEnd = SIZE_MAX;

// A decode stream that passes every read on to the transport's stream while
// the request's byte allowance lasts.
struct Allowance {
  XDR* inner;
  size_t left;
};

Allowance* AllowanceOf(XDR* xdrs) { return static_cast<Allowance*>(xdrs->x_private); }

bool Take(Allowance* a, size_t n) {
  if (a->left < n) return false;
  a->left -= n;
  return true;
}

bool_t GetLong(XDR* xdrs, long* value) {
  Allowance* a = AllowanceOf(xdrs);
  return Take(a, BYTES_PER_XDR_UNIT) && XDR_GETLONG(a->inner, value);
}

bool_t GetBytes(XDR* xdrs, char* addr, u_int len) {
  Allowance* a = AllowanceOf(xdrs);
  return Take(a, len) && XDR_GETBYTES(a->inner, addr, len);
}

// A decode stream never writes, and may not move: a jump would escape the count.
bool_t PutLong(XDR*, const long*) { return FALSE; }
bool_t PutBytes(XDR*, const char*, u_int) { return FALSE; }
bool_t SetPos(XDR*, u_int) { return FALSE; }

u_int GetPos(XDR* xdrs) { return XDR_GETPOS(AllowanceOf(xdrs)->inner); }

int32_t* Inline(XDR* xdrs, u_int len) {
  Allowance* a = AllowanceOf(xdrs);
  if (a->left < len) return nullptr;  // the codec falls back to single reads, which then fail
  int32_t* buf = XDR_INLINE(a->inner, len);
  if (buf != nullptr) a->left -= len;
  return buf;
}

void Destroy(XDR*) {}

bool_t Control(XDR* xdrs, int request, void* info) {
  XDR* inner = AllowanceOf(xdrs)->inner;
  return inner->x_ops->x_control != nullptr ? inner->x_ops->x_control(inner, request, info) : FALSE;
}

using XdrOps = std::remove_const_t<std::remove_pointer_t<decltype(XDR::x_ops)>>;

const XdrOps kAllowanceOps = {GetLong, PutLong, GetBytes, PutBytes, GetPos,
                                      SetPos,  Inline,  Destroy,  Control};

// Installs a nesting limit for one decode and restores the previous one.
class DepthScope {
 public:
  explicit DepthScope(unsigned maxDepth) : savedDepth_(t_depth), savedMax_(t_maxDepth) {
    t_depth = 0;
    t_maxDepth = maxDepth;
  }
  ~DepthScope() {
    t_depth = savedDepth_;
    t_maxDepth = savedMax_;
  }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  unsigned savedDepth_;
  unsigned savedMax_;
};

}  // namespace

bool DecodeBounded(XDR* xdrs, xdrproc_t codec, void* record, const DecodeLimits& limits) {
  if (xdrs->x_op != XDR_DECODE) return codec(xdrs, record) != FALSE;
  size_t allowed = limits.maxBytes;
  if (t_messageEnd != SIZE_MAX) {
    const size_t pos = XDR_GETPOS(xdrs);
    const size_t left = t_messageEnd > pos ? t_messageEnd - pos : 0;
    if (left < allowed) allowed = left;
  }
  Allowance allowance{xdrs, allowed};
  XDR bounded{};
  bounded.x_op = XDR_DECODE;
  bounded.x_ops = &kAllowanceOps;
  bounded.x_private = &allowance;
  DepthScope depth(limits.maxChainDepth);
  return codec(&bounded, record) != FALSE;
}

ScopedMessageEnd::ScopedMessageEnd(size_t end) : previous_(t_messageEnd) { t_messageEnd = end; }
ScopedMessageEnd::~ScopedMessageEnd() { t_messageEnd = previous_; }

}  // namespace wire
}  // namespace vtdm

// The generated codecs call this for every optional record (vtlxremote.x maps
// xdr_pointer onto it). Encoding and freeing walk what this side built or
// decoded and pass straight through; decoding counts the nesting and refuses a
// record below the limit.
extern "C" bool_t vtlx_xdr_pointer(XDR* xdrs, char** objpp, u_int objSize, xdrproc_t codec) {
  using vtdm::wire::t_depth;
  using vtdm::wire::t_maxDepth;
  if (xdrs->x_op != XDR_DECODE) return xdr_pointer(xdrs, objpp, objSize, codec);
  bool_t present = FALSE;
  if (!xdr_bool(xdrs, &present)) return FALSE;
  if (!present) {
    *objpp = nullptr;
    return TRUE;
  }
  if (t_depth >= t_maxDepth) return FALSE;
  ++t_depth;
  bool_t ok = xdr_reference(xdrs, objpp, objSize, codec);
  --t_depth;
  return ok;
}

// The generated codecs call this for the counted array of vtlxremote.x; the
// release direction also sets the count to 0 beside the null pointer.
extern "C" bool_t vtlx_xdr_array(XDR* xdrs, char** addrp, u_int* sizep, u_int maxsize, u_int elsize,
                                 xdrproc_t codec) {
  const bool_t ok = xdr_array(xdrs, addrp, sizep, maxsize, elsize, codec);
  if (xdrs->x_op == XDR_FREE && *addrp == nullptr) *sizep = 0;
  return ok;
}
