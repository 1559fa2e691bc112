// The field lists of the records that cross a border (object model, C API,
// wire, host API, command line model) and the kinds their rows use.
//
// How to add a record (VtDMNicVltnStatsFields.h is the full example):
//  1. Write its list in VtDM<Family>Fields.h of this folder, one row per
//     field of the C API record, in the record's order:
//       #define VTDM_<RECORD>_FIELDS(F, a) (a backslash ends each line)
//         F(a, kind, n, name, <one column per border>) ...
//     a is the expander's own argument, handed to every row (a filter
//     passes its X there). kind and n are below; after the name comes one
//     tag word per border that the record crosses: the usual rule (W: the
//     wire's i<name>), a renaming (W_AS, with a column for the other name),
//     a field the border leaves out (NO_W, NO_OM), a conversion. The
//     comment above the list names its columns and what each tag means.
//     A field that one border treats differently gets a tag in its row,
//     never a line in a converter.
//  2. Declare the C API record from it in TmToVt/VtDM*Records.h:
//       VTDM_<RECORD>_FIELDS(VTDM_ROW_DECL, _)
//  3. Expand every converter from the same list: a row macro that
//     dispatches on its border's tag, VTDM_CAT(PREFIX_, tag)(kind, name,
//     ...), and one short macro per tag of that border next to the
//     converter (wire/*Wire.cpp for the wire, one converter each way that
//     the agent and the client call with their own side, WireSide.h;
//     cli/model/DataConvertor*.cpp for the model, the object model's fill
//     in TmToVt/Vt_*.cpp). The object model's twin is
//     declared with VTDM_OM_DECL, the command line model's twin from its
//     own tag, or it holds the host API record as a member.
//  4. Add the list to VTDM_PUBLIC_HEADERS (cmake/VtDMAPI.cmake): the C API
//     headers include it.
// A tag that a border has no macro for does not compile, so a new tag is
// given its meaning at every border. A part with a list of its own (a
// nested record) is converted by a function of its own, expanded from that
// list: a row macro never expands a list inside its own expansion.
//
// Kinds (argument n):
//  U64, U32, U16, U8     counters and words (n: _)
//  I32                   a signed word (n: _)
//  BOOL                  VtDM_Boolean (n: _)
//  ENUM                  a C enumeration (n: its type)
//  TEXT                  fixed text of n bytes
//  U8S, U16S, U32S, U64S array of n values
//  REC                   nested record (n: its C API type)
//  RECS                  array of nested records (n: (its C API type, count))
// These lists are data: they include nothing and define no code, so the
// object model below the C API declares its twins from them too.
#ifndef VTDM_FIELDS_H
#define VTDM_FIELDS_H

#define VTDM_CAT(a, b) VTDM_CAT_I(a, b)
#define VTDM_CAT_I(a, b) a##b

// A field of the C API record; VTDM_ROW_DECL declares a whole row.
#define VTDM_ROW_DECL(a, kind, n, name, ...) VTDM_DECL(kind, n, name)
#define VTDM_DECL(kind, n, name) VTDM_CAT(VTDM_DECL_, kind)(n, name)
#define VTDM_DECL_U64(n, name) VtDM_UINT64 name;
#define VTDM_DECL_U32(n, name) VtDM_UINT32 name;
#define VTDM_DECL_U16(n, name) VtDM_UINT16 name;
#define VTDM_DECL_U8(n, name) VtDM_UINT8 name;
#define VTDM_DECL_I32(n, name) VtDM_INT32 name;
#define VTDM_DECL_BOOL(n, name) VtDM_Boolean name;
#define VTDM_DECL_ENUM(n, name) n name;
#define VTDM_DECL_TEXT(n, name) char name[n];
#define VTDM_DECL_U8S(n, name) VtDM_UINT8 name[n];
#define VTDM_DECL_U16S(n, name) VtDM_UINT16 name[n];
#define VTDM_DECL_U32S(n, name) VtDM_UINT32 name[n];
#define VTDM_DECL_U64S(n, name) VtDM_UINT64 name[n];
#define VTDM_DECL_REC(n, name) n name;
#define VTDM_DECL_RECS(n, name) VTDM_RECS_TYPE n name[VTDM_RECS_COUNT n];

// The record type and the count of a RECS row's n.
#define VTDM_RECS_TYPE(type, count) type
#define VTDM_RECS_COUNT(type, count) count

// A counter or word of the object model's twin (U64/U32/U16/U8 of
// TmTypes.h), zero until filled.
#define VTDM_OM_DECL(kind, n, name) VTDM_CAT(VTDM_OM_DECL_, kind)(n, name)
#define VTDM_OM_DECL_U64(n, name) U64 name = 0;
#define VTDM_OM_DECL_U32(n, name) U32 name = 0;
#define VTDM_OM_DECL_U16(n, name) U16 name = 0;
#define VTDM_OM_DECL_U8(n, name) U8 name = 0;

#endif
