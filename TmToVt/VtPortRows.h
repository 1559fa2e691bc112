// The fields of a port's records by the om column of their field lists
// (VtDMDcbxFields.h, VtDMPortConfigFields.h): VT_PORT_GET reads the O and
// O_GET rows from the object model's record in into the C API record out (a
// BOOL as 0 or 1); VT_PORT_SET gives the O rows of the caller's record in to
// the object model's record out (a BOOL true exactly when its byte is 1). A
// RECS row goes through the including file's ToApp and FromApp.
#ifndef VTDM_VT_PORT_ROWS_H
#define VTDM_VT_PORT_ROWS_H

#include "VtDMFields.h"

#define VT_PORT_GET(a, kind, n, name, om, oname, ...) VTDM_CAT(VT_PORT_GET_, om)(kind, n, name, oname)
#define VT_PORT_GET_O(kind, n, name, oname) VTDM_CAT(VT_PORT_GET_, kind)(n, name, oname)
#define VT_PORT_GET_O_GET VT_PORT_GET_O
#define VT_PORT_GET_NO_OM(kind, n, name, oname)
#define VT_PORT_GET_U64(n, name, oname) out.name = in.oname;
#define VT_PORT_GET_U32(n, name, oname) out.name = in.oname;
#define VT_PORT_GET_BOOL(n, name, oname) out.name = VtBool(in.oname);
#define VT_PORT_GET_TEXT(n, name, oname) VtCopyText(out.name, in.oname);
#define VT_PORT_GET_U8S(n, name, oname) memcpy(out.name, in.oname, sizeof out.name);
#define VT_PORT_GET_U32S VT_PORT_GET_U8S
#define VT_PORT_GET_RECS(n, name, oname) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) ToApp(out.name[i], in.oname[i]);

#define VT_PORT_SET(a, kind, n, name, om, oname, ...) VTDM_CAT(VT_PORT_SET_, om)(kind, n, name, oname)
#define VT_PORT_SET_O(kind, n, name, oname) VTDM_CAT(VT_PORT_SET_, kind)(n, name, oname)
#define VT_PORT_SET_O_GET(kind, n, name, oname)
#define VT_PORT_SET_NO_OM(kind, n, name, oname)
#define VT_PORT_SET_U32(n, name, oname) out.oname = in.name;
#define VT_PORT_SET_BOOL(n, name, oname) out.oname = in.name == 1;
#define VT_PORT_SET_U8S(n, name, oname) memcpy(out.oname, in.name, sizeof out.oname);
#define VT_PORT_SET_RECS(n, name, oname) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) FromApp(out.oname[i], in.name[i]);

#endif
