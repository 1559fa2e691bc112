// The FCoE records between the object model's twins and the C API's,
// expanded from the om column of their field lists (fields/VtDMFCoEFields.h).
// A fill is expanded with the twin as `in`, the C API record as `out` and the
// object's handle as `handle`; a build (the configurations a caller writes)
// with the C API record as `in` and the twin as `out`. The records are
// packed: numbers are assigned, never bound; the byte fields (texts, MAC
// addresses, WWNs) have no alignment to keep.
#ifndef VTDM_VT_FCOE_ROWS_H
#define VTDM_VT_FCOE_ROWS_H

#include "VtCallFrame.h"
#include "VtDMFCoERecords.h"
#include "VtMacText.h"

#include "TmFCoETypes.h"

#include <cstring>
#include <string>

namespace vtfcoe {

// Twin to C API: a text bounded and terminated, a fixed byte field as it is.
template <size_t N>
void Text(char (&out)[N], const TslyString& in) {
  VtCopyText(out, in);
}
template <size_t N>
void Text(char (&out)[N], const char (&in)[N]) {
  memcpy(out, in, N);
}
inline void Bytes(VtDM_WWN& out, const U8 (&in)[8]) { memcpy(out.WWN, in, sizeof out.WWN); }
inline void Bytes(VtDM_MAC& out, const U8 (&in)[6]) { memcpy(out.MAC_Address, in, sizeof in); }
template <size_t N>
void Bytes(VtDM_UINT8 (&out)[N], const U8 (&in)[N]) {
  memcpy(out, in, N);
}

// C API to twin: a text field of at most its width, whether or not the
// caller terminated it.
template <size_t N>
TslyString FieldText(const char (&field)[N]) {
  return TslyString(std::string(field, strnlen(field, N)).c_str());
}
inline void Bytes(U8 (&out)[8], const VtDM_WWN& in) { memcpy(out, in.WWN, sizeof out); }

}  // namespace vtfcoe

// ---- Fill: the twin into the C API record ------------------------------------
#define VT_FC_FILL_ROW(a, kind, n, name, wire, wname, om, oname, ...) VTDM_CAT(VT_FC_FILL_, om)(kind, n, name, oname)
#define VT_FC_FILL_NO_OM(kind, n, name, oname)
#define VT_FC_FILL_OM_CALLER(kind, n, name, oname)
#define VT_FC_FILL_OM_HANDLE(kind, n, name, oname) out.name = handle;
#define VT_FC_FILL_OM_MACTEXT(kind, n, name, oname) VtMacFromText(in.oname.GetString(), out.name);
#define VT_FC_FILL_OM_EACH(kind, n, name, oname) \
  for (size_t i = 0; i < VTDM_RECS_COUNT n; ++i) VtFillFCoEBootSource(in.name[i], out.name[i]);
// A target's fill (the target list's fom column) has in scope its id, its
// LUN count `luns` and `firstLun`, its first LUN's record or null.
#define VT_FC_FILL_OM_ID(kind, n, name, oname) VtCopyText(out.name, id);
#define VT_FC_FILL_OM_LUNS(kind, n, name, oname) out.name = luns;
#define VT_FC_FILL_OM_FIRST_LUN(kind, n, name, oname) \
  if (firstLun != nullptr) VtCopyText(out.name, firstLun->oname);
#define VT_FC_FILL_OM(kind, n, name, oname) VTDM_CAT(VT_FC_FILL_K_, kind)(n, name, name)
#define VT_FC_FILL_OM_AS(kind, n, name, oname) VTDM_CAT(VT_FC_FILL_K_, kind)(n, name, oname)
#define VT_FC_FILL_K_TEXT(n, name, oname) vtfcoe::Text(out.name, in.oname);
#define VT_FC_FILL_K_REC(n, name, oname) vtfcoe::Bytes(out.name, in.oname);
#define VT_FC_FILL_K_U8S(n, name, oname) vtfcoe::Bytes(out.name, in.oname);
#define VT_FC_FILL_K_BOOL(n, name, oname) out.name = VtBool(in.oname);
#define VT_FC_FILL_K_ENUM(n, name, oname) out.name = static_cast<n>(in.oname);
#define VT_FC_FILL_K_U64(n, name, oname) out.name = in.oname;
#define VT_FC_FILL_K_U32(n, name, oname) out.name = in.oname;
#define VT_FC_FILL_K_U16(n, name, oname) out.name = in.oname;
#define VT_FC_FILL_K_U8(n, name, oname) out.name = in.oname;

// ---- Build: the C API record into the twin ------------------------------------
#define VT_FC_BUILD_ROW(a, kind, n, name, wire, wname, om, oname, ...) VTDM_CAT(VT_FC_BUILD_, om)(kind, n, name, oname)
#define VT_FC_BUILD_NO_OM(kind, n, name, oname)
#define VT_FC_BUILD_OM_CALLER(kind, n, name, oname)
#define VT_FC_BUILD_OM_HANDLE(kind, n, name, oname)
#define VT_FC_BUILD_OM_MACTEXT(kind, n, name, oname)                         \
  if (in.name.MAC_Address[0] != 0) {                                         \
    char text[32] = {};                                                      \
    ConvertByteArrayToMacAddressHexStr(in.name.MAC_Address, 6, text);        \
    out.oname = text;                                                        \
  }
#define VT_FC_BUILD_OM_EACH(kind, n, name, oname) \
  for (size_t i = 0; i < VTDM_RECS_COUNT n; ++i) VtBuildFCoEBootSource(in.name[i], out.name[i]);
#define VT_FC_BUILD_OM(kind, n, name, oname) VTDM_CAT(VT_FC_BUILD_K_, kind)(n, name, name)
#define VT_FC_BUILD_OM_AS(kind, n, name, oname) VTDM_CAT(VT_FC_BUILD_K_, kind)(n, name, oname)
#define VT_FC_BUILD_K_TEXT(n, name, oname) out.oname = vtfcoe::FieldText(in.name);
#define VT_FC_BUILD_K_REC(n, name, oname) vtfcoe::Bytes(out.oname, in.name);
#define VT_FC_BUILD_K_BOOL(n, name, oname) out.oname = in.name == 1;
#define VT_FC_BUILD_K_U32(n, name, oname) out.oname = in.name;
#define VT_FC_BUILD_K_U16(n, name, oname) out.oname = in.name;
#define VT_FC_BUILD_K_U8(n, name, oname) out.oname = in.name;

// One boot target of the boot configuration, both ways.
inline void VtFillFCoEBootSource(const FCOE_BOOT_SOURCE_INFO& in, VtDM_FCOE_BOOT_SOURCE_INFO& out) {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(VT_FC_FILL_ROW, _)
}
inline void VtBuildFCoEBootSource(const VtDM_FCOE_BOOT_SOURCE_INFO& in, FCOE_BOOT_SOURCE_INFO& out) {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(VT_FC_BUILD_ROW, _)
}

#endif
