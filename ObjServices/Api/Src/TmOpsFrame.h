// The forwarding frame of the interface classes.
//
// Every interface class (TmHost, TmPhysicalAdapter, ... TmFCoELun) is a thin
// shell over its implementation class (same name + "Imp"). Its operations are
// not written by hand: they come from one table per class, <Class>Ops.def in
// this folder, which this frame expands twice, into the declarations inside
// the class and into the forwarding definitions in <Class>.cpp.
//
// CONTRACT OF AN OPS TABLE (<Class>Ops.def)
//
// The file holds only rows (and comments); it has no include guard and no
// #include. Parameter and argument lists are written in parentheses. Rows:
//
//   TM_OP(Result, Name, (Params), (Args), Fixed)
//       A forwarding operation: calls imp->Name Args and returns its result
//       unchanged. Without an implementation object: the trace line below and
//       `Fixed` (eObjectNotThere for ErrorStatus, 0 for counts, false for
//       predicates, "" for texts, ...). Overloads are separate rows.
//       Example:
//         TM_OP(ErrorStatus, GetPhyAdapter,
//               (U16 nIndex, TmPhysicalAdapterPtr& pAdapter), (nIndex, pAdapter),
//               eObjectNotThere)
//   TM_OP_VOID(Name, (Params), (Args))
//       No result; without an implementation object only the trace line.
//   TM_OP_QUIET(Name, (Params), (Args))
//       No result; without an implementation object nothing at all, not even
//       the trace line.
//   TM_VIRTUAL_OP(Result, Name, (Params), (Args), Fixed)
//       As TM_OP, declared virtual in the interface class; the call reaches the
//       implementation through its virtual table (TmHost's refresh override and
//       its refreshISCSIDevice, the slot after SetId).
//   TM_DIRECT(Result, Name, (Params), Fixed, Body...)
//       An operation that reads or writes an implementation member itself
//       instead of calling an operation. Body is the statements run with the
//       implementation object present, as `imp` (a pointer to the Imp class,
//       never null); it must return. Without one: trace line and `Fixed`.
//         TM_DIRECT(bool, RefreshIsRequired, (), false,
//                   return imp->m_bRefreshRequired;)
//       The Imp class makes the interface class a friend (or keeps the member
//       public) so the body can reach it.
//   TM_DIRECT_VOID(Name, (Params), Body...)
//       The same without a result; without one only the trace line.
//   TM_DIRECT_QUIET(Name, (Params), Body...)
//       The same, silent without one.
//   TM_ACCESS(public) / TM_ACCESS(protected)
//       Rows after it are declared with that access (the table starts public).
//       The implementation classes that build the tree are friends of the
//       interface classes, so they reach the protected rows.
//
// The trace line, at debug level 4 (TSLY_DBG_DEBUG), located at the class's
// source file and the row's line:
//   "impObj(<Class>Imp) object is NULLin <Class>::<Name>()\r\n"
// Output arguments and counted pointers are left as they were.
//
// A row is added together with the implementation member it calls: the
// interface class then forwards to it. The types a table's rows name are
// declared by <Class>OpsIncludes.h, which the table's owner keeps beside it.
//
// What stays hand-written in the class: its constructor and destructor, the
// friends, and members that are not forwarding (TmHost's inline
// SetInitStatus/GetInitStatus over m_nInitStatus).
//
// Without an implementation class at all (its header not yet in the tree) the
// interface class still compiles and links: its constructor leaves mpObjImp
// null and every row answers its fixed result.
//
// HOW A CLASS EXPANDS ITS TABLE
//   In <Class>.h, inside the class body:
//     #define TM_OPS_TABLE "TmHostOps.def"
//     #include "TmOpsDeclare.inc"
//   In <Class>.cpp:
//     #if __has_include("TmHostImp.h")
//     #include "TmHostImp.h"
//     #define TM_OPS_HAS_IMP 1
//     #else
//     #define TM_OPS_HAS_IMP 0
//     #endif
//     #define TM_OPS_CLASS TmHost
//     #define TM_OPS_IMP TmHostImp
//     #define TM_OPS_TABLE "TmHostOps.def"
//     #include "TmOpsDefine.inc"
//   and the constructor creates its implementation with
//     TM_OPS_NEW_IMP((this, <the constructor's own arguments>))
//   (null when there is no implementation class).
#ifndef VTDM_TM_OPS_FRAME_H
#define VTDM_TM_OPS_FRAME_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"

#define TM_OPS_STR2(x) #x
#define TM_OPS_STR(x) TM_OPS_STR2(x)

// Takes the constructor arguments that have no implementation to go to.
template <class... T>
inline void TmOpsIgnore(const T&...) {}

// Writes the trace line of an operation called without an implementation object.
void TmOpsTraceNoImp(const char* sourceFile, int line, const char* impClass,
                     const char* apiClass, const char* operation);

#endif
