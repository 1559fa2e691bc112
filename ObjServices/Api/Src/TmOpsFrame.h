// The forwarding frame of the interface classes.
//
// Every interface class (TmHost, TmPhysicalAdapter, ... TmFCoELun) is a thin
// shell over an implementation object. Its operations are not written by
// hand: they come from one table per class, <Class>Ops.def in this folder,
// which this frame expands four times:
//   - into the declarations inside the interface class (TmOpsDeclare.inc);
//   - into <Class>Ops, the abstract class of the operations that the
//     implementation class (<Class>Imp) implements (TmOpsInterface.inc);
//   - into the forwarding definitions in <Class>.cpp (TmOpsDefine.inc), which
//     call the implementation object through <Class>Ops;
//   - into the bodies of the direct rows inside the implementation class
//     (TmOpsImplement.inc).
// The interface library is the lower one: it never names an implementation
// class. The implementation library registers, for each interface class it
// implements, the factory that builds an object's implementation
// (TmImpFactory below); a class without one is built without an
// implementation object and every row answers its fixed result.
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
//       its refreshISCSIDevice, the slot after SetId). In <Class>Ops these rows
//       come first, so that they take the implementation's first new slots.
//   TM_DIRECT(Result, Name, (Params), (Args), Fixed, Body...)
//       An operation that reads or writes an implementation member itself
//       instead of calling an operation. Body is the statements run with the
//       implementation object present, as `imp` (a pointer to the Imp class,
//       never null); it must return. It becomes the implementation class's
//       member (TmOpsImplement.inc); the interface forwards to it as to a
//       TM_OP row. Without one: trace line and `Fixed`.
//         TM_DIRECT(bool, RefreshIsRequired, (), (), false,
//                   return imp->m_bRefreshRequired;)
//   TM_DIRECT_VOID(Name, (Params), (Args), Body...)
//       The same without a result; without one only the trace line.
//   TM_DIRECT_QUIET(Name, (Params), (Args), Body...)
//       The same, silent without one.
//   TM_ACCESS(public) / TM_ACCESS(protected)
//       Rows after it are declared with that access in the interface class
//       (the table starts public); <Class>Ops declares every row public.
//       The implementation classes that build the tree are friends of the
//       interface classes, so they reach the protected rows.
//
// The trace line, at debug level 4 (TSLY_DBG_DEBUG), located at the class's
// source file and the row's line:
//   "impObj(<Class>Imp) object is NULLin <Class>::<Name>()\r\n"
// Output arguments and counted pointers are left as they were.
//
// A row is added together with the implementation member it calls: the
// implementation class must implement every row of <Class>Ops before its
// factory can be registered. The types a table's rows name are declared by
// <Class>OpsIncludes.h, which the table's owner keeps beside it.
//
// What stays hand-written in the class: its constructor and destructor, the
// friends, and members that are not forwarding (TmHost's inline
// SetInitStatus/GetInitStatus over m_nInitStatus).
//
// HOW A CLASS EXPANDS ITS TABLE
//   In <Class>.h, before the interface class:
//     class TmHostOps : public TmTslyObjImp {
//     #define TM_OPS_TABLE "TmHostOps.def"
//     #include "TmOpsInterface.inc"
//     };
//   and inside the interface class body:
//     #define TM_OPS_TABLE "TmHostOps.def"
//     #include "TmOpsDeclare.inc"
//   In <Class>.cpp:
//     #define TM_OPS_CLASS TmHost
//     #define TM_OPS_TABLE "TmHostOps.def"
//     #include "TmOpsDefine.inc"
//   and the constructor creates its implementation with
//     TmOpsNewImp(this, <the constructor's own arguments>)
//   (null while no factory is registered for the class and those arguments).
//   In the implementation class (class TmHostImp : public TmHostOps), where
//   its public members are declared:
//     #define TM_OPS_TABLE "TmHostOps.def"
//     #include "TmOpsImplement.inc"
#ifndef VTDM_TM_OPS_FRAME_H
#define VTDM_TM_OPS_FRAME_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTslyObjImp.h"
#include "TmTypes.h"
#include "TslyString.h"

#define TM_OPS_STR2(x) #x
#define TM_OPS_STR(x) TM_OPS_STR2(x)
#define TM_OPS_CAT2(a, b) a##b
#define TM_OPS_CAT(a, b) TM_OPS_CAT2(a, b)

// The factory that builds the implementation object of an interface object of
// class Api constructed with arguments A..., set by the implementation
// library (one per class and constructor); null for a class it does not
// implement.
template <class Api, class... A>
struct TmImpFactory {
  static inline TmTslyObjImp* (*make)(Api* api, A... args) = nullptr;
};

// The implementation object of a new interface object, or null when no
// factory is registered for its class and constructor.
template <class Api, class... A>
TmTslyObjImp* TmOpsNewImp(Api* api, A... args) {
  TmTslyObjImp* (*make)(Api*, A...) = TmImpFactory<Api, A...>::make;
  return make != nullptr ? make(api, args...) : nullptr;
}

// Writes the trace line of an operation called without an implementation object.
void TmOpsTraceNoImp(const char* sourceFile, int line, const char* impClass,
                     const char* apiClass, const char* operation);

#endif
