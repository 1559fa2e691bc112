// The interface classes of the object model and the counted pointers that
// hand them out, for headers that only pass objects along.
#ifndef VTDM_TM_OBJ_PTRS_H
#define VTDM_TM_OBJ_PTRS_H

#include "KzxAutoRefCountObjPtr.h"

class TmHost;
class TmPhysicalAdapter;
class TmPhysicalPort;
class TmFunction;
class TmNdisDevice;
class TmISCSIDevice;
class TmFCoEDevice;
class TmISCSITarget;
class TmISCSISession;
class TmISCSIConnection;
class TmISCSILun;
class TmPortal;
class TmVNPort;
class TmFCoETarget;
class TmFCoELun;

typedef KzxAutoRefCountObjPtr<TmHost> TmHostPtr;
typedef KzxAutoRefCountObjPtr<TmPhysicalAdapter> TmPhysicalAdapterPtr;
typedef KzxAutoRefCountObjPtr<TmPhysicalPort> TmPhysicalPortPtr;
typedef KzxAutoRefCountObjPtr<TmFunction> TmFunctionPtr;
typedef KzxAutoRefCountObjPtr<TmNdisDevice> TmNdisDevicePtr;
typedef KzxAutoRefCountObjPtr<TmISCSIDevice> TmISCSIDevicePtr;
typedef KzxAutoRefCountObjPtr<TmFCoEDevice> TmFCoEDevicePtr;
typedef KzxAutoRefCountObjPtr<TmISCSITarget> TmISCSITargetPtr;
typedef KzxAutoRefCountObjPtr<TmISCSISession> TmISCSISessionPtr;
typedef KzxAutoRefCountObjPtr<TmISCSIConnection> TmISCSIConnectionPtr;
typedef KzxAutoRefCountObjPtr<TmISCSILun> TmISCSILunPtr;
typedef KzxAutoRefCountObjPtr<TmPortal> TmPortalPtr;
typedef KzxAutoRefCountObjPtr<TmVNPort> TmVNPortPtr;
typedef KzxAutoRefCountObjPtr<TmFCoETarget> TmFCoETargetPtr;
typedef KzxAutoRefCountObjPtr<TmFCoELun> TmFCoELunPtr;

#endif
