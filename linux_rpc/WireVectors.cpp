// The fixed-vector primitive that the generated codecs call in place of the
// RPC library's xdr_vector (vtlxremote.x maps it). Most of the program's
// records are texts in char vectors, one 4-byte unit per character: the
// library's xdr_vector calls xdr_char, and through it xdr_int, once for each
// character, also to release a record, where a character holds nothing to
// release. A char vector here is encoded and decoded unit by unit in one pass
// over the stream's own buffer where the stream lends it (XDR_INLINE),
// character for character as xdr_char does, and released at once. Vectors of
// any other element, and streams that lend no buffer, take the library's way.
#include <rpc/rpc.h>

// The primitive below calls the library's own xdr_vector.
#if defined(xdr_vector)
#error "vtlxremote.h maps xdr_vector: it must not be included here"
#endif

namespace {

xdrproc_t CharCodec() { return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_char)); }

}  // namespace

extern "C" bool_t vtlx_xdr_vector(XDR* xdrs, char* basep, u_int nelem, u_int elemsize, xdrproc_t xdr_elem) {
  if (xdr_elem != CharCodec() || elemsize != sizeof(char)) return xdr_vector(xdrs, basep, nelem, elemsize, xdr_elem);
  if (xdrs->x_op == XDR_FREE) return TRUE;
  // A vector too long to lend in one piece is not asked for.
  if (nelem <= (~0u) / BYTES_PER_XDR_UNIT) {
    int32_t* buf = XDR_INLINE(xdrs, nelem * BYTES_PER_XDR_UNIT);
    if (buf != nullptr) {
      if (xdrs->x_op == XDR_ENCODE) {
        for (u_int k = 0; k < nelem; ++k) {
          // As xdr_char: the character widened as the platform's char is.
          const int unit = basep[k];
          IXDR_PUT_INT32(buf, unit);
        }
      } else {
        for (u_int k = 0; k < nelem; ++k) basep[k] = static_cast<char>(IXDR_GET_INT32(buf));
      }
      return TRUE;
    }
  }
  return xdr_vector(xdrs, basep, nelem, elemsize, xdr_elem);
}
