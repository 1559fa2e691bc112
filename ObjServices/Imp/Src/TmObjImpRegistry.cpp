// The factories of the implementation classes, registered with the interface
// classes from the one table TmObjImps.def.
#include "TmObjImpRegistry.h"

#include "TmFCoEDeviceImp.h"
#include "TmFCoETargetImp.h"
#include "TmFunctionImp.h"
#include "TmHostImp.h"
#include "TmISCSIDeviceImp.h"
#include "TmISCSILunImp.h"
#include "TmISCSISessionImp.h"
#include "TmISCSITargetImp.h"
#include "TmNdisDeviceImp.h"
#include "TmPhysicalAdapterImp.h"
#include "TmPhysicalPortImp.h"
#include "TmPortalImp.h"
#include "TmVNPortImp.h"

#include <type_traits>

// The implementation classes name it a friend: it alone reaches their constructors.
struct TmObjImpMaker {
  template <class Api, class Imp, class... A>
  static TmTslyObjImp* New(Api* api, A... args) {
    return new Imp(api, args...);
  }
};

#define TM_UNPAREN(...) __VA_ARGS__

namespace {

// Every row names an interface class; an implemented one names the class
// that implements its operations.
#define TM_IMPLEMENTED(C, I) \
  static_assert(std::is_base_of<C##Ops, I>::value, #I " implements " #C "Ops");
#define TM_IMPLEMENTED_WITH(C, I, A) TM_IMPLEMENTED(C, I)
#define TM_WITHOUT_IMP(C) static_assert(std::is_base_of<TmTslyObj, C>::value, #C);
#include "TmObjImps.def"
#undef TM_IMPLEMENTED
#undef TM_IMPLEMENTED_WITH
#undef TM_WITHOUT_IMP

// A class without an implementation gets no factory: its objects are built
// without an implementation object.
void Register() {
#define TM_IMPLEMENTED(C, I) TmImpFactory<C>::make = &TmObjImpMaker::New<C, I>;
#define TM_IMPLEMENTED_WITH(C, I, A) \
  TmImpFactory<C, TM_UNPAREN A>::make = &TmObjImpMaker::New<C, I, TM_UNPAREN A>;
#define TM_WITHOUT_IMP(C)
#include "TmObjImps.def"
#undef TM_IMPLEMENTED
#undef TM_IMPLEMENTED_WITH
#undef TM_WITHOUT_IMP
}

}  // namespace

void RegisterTmObjImplementations() {
  static const bool registered = (Register(), true);
  (void)registered;
}

#undef TM_UNPAREN
