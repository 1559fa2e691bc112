// An FCoE device's records to and from the wire, expanded from their field
// lists' wire column (TmToVt/fields/VtDMFCoEFields.h):
//  VTLX_FCOE_GET_ROW  library record `in` into wire record `out`: W and W_AS
//    rows by their kind (texts copied, words widened, 64-bit counters as
//    eight bytes, MAC addresses and WWNs byte for byte); W_ID, W_CLIENT,
//    W_SECRET and NO_W rows stay as they are (the handle is the caller's,
//    secrets are answered blank); W_EACH rows entry by entry through an
//    overload of FillFromLibrary.
//  VTLX_FCOE_SET_ROW  wire record `in` into library record `out`: every
//    carried value narrowed to the library's width by its low-order bits,
//    texts cut to fit and terminated; W_EACH through FillFromWire.
//  VTLX_FCOE_KEEP_ROW a W_SECRET field that `out` has blank takes the one
//    of `stored`.
#ifndef VTLX_RPC_FCOE_ROWS_H
#define VTLX_RPC_FCOE_ROWS_H

#include "RpcFieldRules.h"

#define VTLX_FCOE_GET_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTLX_FCOE_GET_, wire)(kind, n, name, wname)
#define VTLX_FCOE_GET_NO_W(kind, n, name, wname)
#define VTLX_FCOE_GET_W_ID(kind, n, name, wname)
#define VTLX_FCOE_GET_W_CLIENT(kind, n, name, wname)
#define VTLX_FCOE_GET_W_SECRET(kind, n, name, wname)
#define VTLX_FCOE_GET_W(kind, n, name, wname) VTDM_CAT(VTLX_FCOE_GET_W_, kind)(n, name)
#define VTLX_FCOE_GET_W_TEXT(n, name) vtlx::CopyText(out.ac##name, in.name);
#define VTLX_FCOE_GET_W_U64(n, name) vtlx::Counter64(out.i##name, in.name);
#define VTLX_FCOE_GET_W_U32(n, name) out.i##name = static_cast<int>(in.name);
#define VTLX_FCOE_GET_W_U16(n, name) out.i##name = in.name;
#define VTLX_FCOE_GET_W_U8(n, name) out.i##name = in.name;
#define VTLX_FCOE_GET_W_ENUM(n, name) out.i##name = static_cast<int>(in.name);
#define VTLX_FCOE_GET_W_BOOL(n, name) out.b##name = in.name;
#define VTLX_FCOE_GET_W_REC(n, name) VTDM_CAT(VTLX_FCOE_GET_, n)(out.name, in.name)
#define VTLX_FCOE_GET_W_AS(kind, n, name, wname) VTDM_CAT(VTLX_FCOE_GET_AS_, kind)(n, name, wname)
#define VTLX_FCOE_GET_AS_REC(n, name, wname) VTDM_CAT(VTLX_FCOE_GET_, n)(out.wname, in.name)
#define VTLX_FCOE_GET_AS_U8S(n, name, wname) vtlx::CopyText(out.wname, in.name);
#define VTLX_FCOE_GET_VtDM_MAC(o, i) vtlx::CopyMac(o, i);
#define VTLX_FCOE_GET_VtDM_WWN(o, i) vtlx::CopyWwn(o, i);
#define VTLX_FCOE_GET_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) FillFromLibrary(out.wname[k], in.name[k]);

#define VTLX_FCOE_SET_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTLX_FCOE_SET_, wire)(kind, n, name, wname)
#define VTLX_FCOE_SET_NO_W(kind, n, name, wname)
#define VTLX_FCOE_SET_W_ID(kind, n, name, wname)
#define VTLX_FCOE_SET_W_CLIENT(kind, n, name, wname)
#define VTLX_FCOE_SET_W_SECRET(kind, n, name, wname) vtlx::CopyRequestText(out.name, in.ac##name);
#define VTLX_FCOE_SET_W(kind, n, name, wname) VTDM_CAT(VTLX_FCOE_SET_W_, kind)(n, name)
#define VTLX_FCOE_SET_W_TEXT(n, name) vtlx::CopyRequestText(out.name, in.ac##name);
#define VTLX_FCOE_SET_W_U32(n, name) out.name = static_cast<VtDM_UINT32>(in.i##name);
#define VTLX_FCOE_SET_W_U16(n, name) out.name = static_cast<VtDM_UINT16>(in.i##name);
#define VTLX_FCOE_SET_W_U8(n, name) out.name = static_cast<VtDM_UINT8>(in.i##name);
#define VTLX_FCOE_SET_W_BOOL(n, name) out.name = static_cast<VtDM_Boolean>(in.b##name & 0xFF);
#define VTLX_FCOE_SET_W_REC(n, name) VTDM_CAT(VTLX_FCOE_SET_, n)(out.name, in.name)
#define VTLX_FCOE_SET_W_AS(kind, n, name, wname) VTDM_CAT(VTLX_FCOE_SET_AS_, kind)(n, name, wname)
#define VTLX_FCOE_SET_AS_REC(n, name, wname) VTDM_CAT(VTLX_FCOE_SET_, n)(out.name, in.wname)
#define VTLX_FCOE_SET_VtDM_MAC(o, i) \
  for (int k = 0; k < 6; ++k) o.MAC_Address[k] = static_cast<VtDM_UINT8>(i.acbytes[k] & 0xFF);
#define VTLX_FCOE_SET_VtDM_WWN(o, i) memcpy(o.WWN, i.acWWN, sizeof o.WWN);
#define VTLX_FCOE_SET_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) FillFromWire(out.name[k], in.wname[k]);

#define VTLX_FCOE_KEEP_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTLX_FCOE_KEEP_, wire)(name)
#define VTLX_FCOE_KEEP_NO_W(name)
#define VTLX_FCOE_KEEP_W(name)
#define VTLX_FCOE_KEEP_W_AS(name)
#define VTLX_FCOE_KEEP_W_ID(name)
#define VTLX_FCOE_KEEP_W_CLIENT(name)
#define VTLX_FCOE_KEEP_W_EACH(name)
#define VTLX_FCOE_KEEP_W_SECRET(name) \
  if (out.name[0] == '\0') memcpy(out.name, stored.name, sizeof out.name);

#endif
