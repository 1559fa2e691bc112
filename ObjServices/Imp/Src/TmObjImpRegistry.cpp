// The factories of the implementation classes, registered with the interface
// classes from the one table TmObjImps.def.
#include "TmObjImpRegistry.h"

#include "TmFCoEDevice.h"
#include "TmFCoELun.h"
#include "TmFCoETarget.h"
#include "TmFunctionImp.h"
#include "TmHostImp.h"
#include "TmISCSIConnection.h"
#include "TmISCSIDevice.h"
#include "TmISCSILun.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmNdisDeviceImp.h"
#include "TmPhysicalAdapterImp.h"
#include "TmPhysicalPortImp.h"
#include "TmPortal.h"
#include "TmVNPort.h"

#include <type_traits>

// The implementation classes name it a friend: it alone reaches their constructors.
struct TmObjImpMaker {
  template <class Api, class Imp>
  static TmTslyObjImp* New(Api* api) {
    return new Imp(api);
  }
};

namespace {

// Every row names an interface class; an implemented one names the class
// that implements its operations.
#define TM_IMPLEMENTED(C, I) \
  static_assert(std::is_base_of<C##Ops, I>::value, #I " implements " #C "Ops");
#define TM_WITHOUT_IMP(C) static_assert(std::is_base_of<TmTslyObj, C>::value, #C);
#include "TmObjImps.def"
#undef TM_IMPLEMENTED
#undef TM_WITHOUT_IMP

// A class without an implementation gets no factory: its objects are built
// without an implementation object.
void Register() {
#define TM_IMPLEMENTED(C, I) TmImpFactory<C>::make = &TmObjImpMaker::New<C, I>;
#define TM_WITHOUT_IMP(C)
#include "TmObjImps.def"
#undef TM_IMPLEMENTED
#undef TM_WITHOUT_IMP
}

}  // namespace

void RegisterTmObjImplementations() {
  static const bool registered = (Register(), true);
  (void)registered;
}
