// The row macros that read a storage or iSCSI record from the wire into the
// host API's record, by the wire column of its field list
// (TmToVt/fields/VtDMStorageFields.h, VtDMIscsiFields.h). A list is expanded
// with GU_ST_ROW inside a function whose host API record is g and whose wire
// record is w, after the host API record has been cleared:
//   VERSION       the record says 1
//   NO_W, AGENT   left 0
//   W, HOST, CLIENT, W_TREE, ID
//                 from the wire field by the kind: a text bounded and
//                 terminated, a word from its int, an eight-byte counter from
//                 its bytes, a WWN or MAC by its transform
//   BYTES         the wire field's bytes as the value's memory
//   V6            sixteen bytes through the address transform
//   V4TEXT        the number of the dotted text
//   PORTAL        a portal inside the record, by the portal transform (whose
//                 rows the shared converter reads, wire/PortalWire.h)
// Private to the transforms of cli/remote.
#ifndef VTDM_CLI_STORAGE_XFORM_ROWS_H
#define VTDM_CLI_STORAGE_XFORM_ROWS_H

#include "GamFormat.h"
#include "LinkStatusTransforms.h"
#include "RecordTransforms.h"
#include "StorageTransforms.h"
#include "VtDMFields.h"

#include <cstring>
#include <type_traits>

namespace gu_storage {

// The dotted text of a wire field as its address number; 0 when it is none.
template <size_t N>
uint32_t TextNumber(const char (&text)[N]) {
  char bounded[N + 1] = {};
  gu_CopyText(bounded, text);
  uint32_t value = 0;
  return gu_IPv4StrToNum(&value, bounded) == 0 ? value : 0;
}

// Sixteen address bytes of a wire address, through the address transform.
inline void V6Bytes(VtDM_UINT8 (&out)[16], IPAddress& wire) {
  GAM_IPADDR work;
  memset(&work, 0, sizeof work);
  gu_xform_GamIPAddr_And_RpcIPAddr(&work, &wire, 1);
  static_assert(sizeof work.addr == sizeof out, "sixteen address bytes");
  memcpy(out, work.addr, sizeof out);
}

}  // namespace gu_storage

// The records' fields are packed, so they are assigned, never bound.
#define GU_ST_TYPE(field) std::remove_reference_t<decltype(field)>
#define GU_ST_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(GU_ST_, wire)(kind, n, name, wname)
#define GU_ST_VERSION(kind, n, name, wname) g->name = 1;
#define GU_ST_NO_W(kind, n, name, wname)
#define GU_ST_AGENT(kind, n, name, wname)
#define GU_ST_W(kind, n, name, wname) VTDM_CAT(GU_ST_W_, kind)(n, name, wname)
#define GU_ST_HOST GU_ST_W
#define GU_ST_CLIENT GU_ST_W
#define GU_ST_W_TREE GU_ST_W
#define GU_ST_ID GU_ST_W
#define GU_ST_W_TEXT(n, name, wname) gu_CopyText(g->name, w->wname);
#define GU_ST_W_U32(n, name, wname) g->name = static_cast<GU_ST_TYPE(g->name)>(w->wname);
#define GU_ST_W_I32 GU_ST_W_U32
#define GU_ST_W_U8 GU_ST_W_U32
#define GU_ST_W_ENUM GU_ST_W_U32
#define GU_ST_W_BOOL(n, name, wname) g->name = static_cast<GU_ST_TYPE(g->name)>(w->wname != 0);
#define GU_ST_W_U64(n, name, wname)                                   \
  {                                                                   \
    VtDM_UINT64 v = 0;                                                \
    static_assert(sizeof w->wname == sizeof v, "an eight-byte counter"); \
    memcpy(&v, w->wname, sizeof v);                                   \
    g->name = v;                                                      \
  }
#define GU_ST_W_REC(n, name, wname) VTDM_CAT(GU_ST_REC_, n)(name, wname)
#define GU_ST_REC_VtDM_WWN(name, wname) gu_xform_gamWWN_And_RpcMac(&g->name, &w->wname, 1);
#define GU_ST_REC_VtDM_MAC(name, wname) gu_xform_GamMAC_And_RpcMac(&g->name, &w->wname, 1);
#define GU_ST_BYTES(kind, n, name, wname)                               \
  {                                                                     \
    GU_ST_TYPE(g->name) v = 0;                                          \
    static_assert(sizeof w->wname == sizeof v, "a field of the value's width"); \
    memcpy(&v, w->wname, sizeof v);                                     \
    g->name = v;                                                        \
  }
#define GU_ST_V6(kind, n, name, wname) gu_storage::V6Bytes(g->name, w->wname);
#define GU_ST_V4TEXT(kind, n, name, wname) g->name = gu_storage::TextNumber(w->wname);
#define GU_ST_PORTAL(kind, n, name, wname) gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&g->name, &w->wname, 1);

#endif
