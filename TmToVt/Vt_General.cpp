// The operations on the state of functions and of the object tree:
// diagnostic mode, driver suspend and resume, refresh, and the
// port-diagnostic sweep.
#include "VtCallFrame.h"

#include "Clock.h"
#include "ProgramRunner.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "VtSharedMem.h"


// ---- Diagnostic mode ---------------------------------------------------------

namespace {

// The function of the diagnostic-mode and driver-control operations:
// VtDM_eBadFirstParams for an unknown handle, VtDM_eFeatureNotSupported for
// another kind. The handle map's status is written to the debug log.
bool GeneralFunctionOf(VtOp& op, VtDM_UINT32 nHandle, TmFunctionPtr& function) {
  static const VtLookupRule kRule = {kVtDM_Function, VtDM_eBadFirstParams, VtLookupTrace::kNone};
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = OK;
  TmTslyObj* obj = VtLookupAny(nHandle, &kind, &rc);
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: getHandleAndType status  = %d \n", op.Name(),
                   static_cast<int>(rc));
  if (!op.Found(obj != nullptr, kRule, nHandle) ||
      !op.Check(kind == kVtDM_Function, VtDM_eFeatureNotSupported))
    return false;
  function = static_cast<TmFunction*>(obj);
  return true;
}

// Vt_initDiag and Vt_unInitDiag: a function's diagnostic mode, on or off.
template <class Call>
VtDM_Status DiagMode(const char* name, const char* call, VtDM_UINT32 nHandle,
                     bool traceTranslated, Call callFunction) {
  VtOp op(name);
  if (!op.Host()) return op.Failed();
  TmFunctionPtr function;
  VtDM_Status status;
  if (!GeneralFunctionOf(op, nHandle, function)) {
    status = op.Failed();
  } else {
    // The function answers in the object model's own statuses (it has
    // already translated the device-access code), so its answer is
    // translated by the object-model table.
    VtDM_UINT32 code = static_cast<VtDM_UINT32>(callFunction(*function));
    status = code == 0 ? VtDM_eOk : getStatusCode(code);
    LINENO_LOG.Print("%s: %s ret code  = %d \n", name, call,
                     traceTranslated ? static_cast<int>(status) : static_cast<int>(code));
  }
  op.Done();
  return status;
}

// Vt_suspendDriver and Vt_resumeDriver: the driver call runs only while this
// call holds the function's block.
template <class Call>
VtDM_Status DriverControl(const char* name, const char* call, VtDM_UINT32 nHandle,
                          eVtDM_CONFIG_TYPES kind, Call callFunction) {
  VtOp op(name);
  TmFunctionPtr function;
  // An unknown handle, another kind, or a handle another writer holds: the
  // driver was not touched, so no client is told of a change.
  if (!op.Host() || !GeneralFunctionOf(op, nHandle, function) || !op.Block(nHandle, kind))
    return op.Failed();
  VtDM_UINT32 code = static_cast<VtDM_UINT32>(callFunction(*function));
  LINENO_LOG.Print("%s: %s ret code  = %d \n", name, call, static_cast<int>(code));
  VtDM_Status event = Vt_addEvent(op.host().GetObjHandle(), kind);
  if (event == VtDM_eOk) op.Done();
  if (code != 0) return getVtDMStatusCode(code);
  return event;
}

}  // namespace

VtDM_Status Vt_initDiag(VtDM_UINT32 nHandle) {
  return DiagMode("Vt_initDiag", "InitDiag", nHandle, true,
                  [](TmFunction& f) { return f.InitDiag(); });
}

VtDM_Status Vt_unInitDiag(VtDM_UINT32 nHandle) {
  return DiagMode("Vt_unInitDiag", "UnInitDiag", nHandle, false,
                  [](TmFunction& f) { return f.UnInitDiag(); });
}

VtDM_Status Vt_suspendDriver(VtDM_UINT32 nHandle) {
  return DriverControl("Vt_suspendDriver", "SuspendDriver", nHandle, SUSPEND_DRIVER,
                       [](TmFunction& f) { return f.SuspendDriver(false); });
}

VtDM_Status Vt_resumeDriver(VtDM_UINT32 nHandle) {
  return DriverControl("Vt_resumeDriver", "ResumeDriver", nHandle, RESUME_DRIVER,
                       [](TmFunction& f) { return f.ResumeDriver(false); });
}

// ---- Port diagnostics --------------------------------------------------------

namespace {
// Calls visit(port) for every port of every adapter until it returns true;
// adapters and ports that cannot be had are passed over.
template <class Visit>
bool ForEachPort(TmHost& host, Visit visit) {
  for (U32 a = 0; a < host.GetPhyAdaptersCount(); ++a) {
    TmPhysicalAdapterPtr adapter;
    if (host.GetPhyAdapter(static_cast<U16>(a), adapter) != eOk || !adapter) continue;
    for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
      TmPhysicalPortPtr port;
      if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk || !port) continue;
      if (visit(*port)) return true;
    }
  }
  return false;
}

// A port runs a diagnostic while its diagnostics record holds a request.
bool DiagRunningOn(TmPhysicalPort& port) {
  DIAG_PORT_INFO info;
  return port.GetDiagPortInfo(info) == eOk;
}
}  // namespace

VtDM_Boolean Vt_DiagIsRunning() {
  TmHostPtr host = GetTmHost();
  if (!host) return 0;
  bool running = ForEachPort(*host, [](TmPhysicalPort& port) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_DiagIsRunning: Port hash = %u \n",
                     port.GetObjHandle());
    if (!DiagRunningOn(port)) return false;
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_DiagIsRunning: Diag is Running port = %u \n",
                     port.GetObjHandle());
    return true;
  });
  return VtBool(running);
}

VtDM_Status Vt_CleanupDiagPort() {
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eOk;
  ForEachPort(*host, [](TmPhysicalPort& port) {
    if (DiagRunningOn(port)) {
      port.StopDiagThread();
      vtdm::SleepMs(1000);
    }
    return false;
  });
  return VtDM_eOk;
}

VtDM_Status Vt_isNdisBoundTo(VtDM_UINT32 /*nObjHash*/, VtDM_UINT8* /*protocolName*/,
                             VtDM_Boolean* /*bYes*/) {
  return VtDM_eFeatureNotSupported;
}

// ---- Refresh -------------------------------------------------------------------

namespace {
// A refreshed object has seen every change made so far: it takes the shared
// sequence numbers of its handle first, so that its next write is not
// refused as stale (381), while a change made during the refresh still is.
VtDM_Status RefreshObject(TmHost& host, TmTslyObj& obj, eVtDM_ObjectType kind,
                          VtDM_UINT32 uRefreshFlags) {
  ErrorStatus es;
  switch (kind) {
    case kVtDM_Host:
      host.GetSequenceNumberFromSM();
      es = host.refresh(uRefreshFlags);
      break;
    case kVtDM_PhysicalDevice:
    case kVtDM_PhysicalPort:
    case kVtDM_FCOE:
    case kVtDM_iSCSITarget:
    case kVtDM_Function:
    case kVtDM_NDIS: {
      KzxAutoRefCountObjPtr<TmTslyObj> held = &obj;
      held->GetSequenceNumberFromSM();
      es = held->refresh(0xFFFFFFFFu);
      break;
    }
    case kVtDM_iSCSI: {
      TmISCSIDevicePtr device = static_cast<TmISCSIDevice*>(&obj);
      device->GetSequenceNumberFromSM();
      es = device->refresh();
      break;
    }
    case kVtDM_Portal:
      return Vt_refreshSendTargets(obj.GetObjHandle());
    default:
      return VtDM_eInvalidRefresh;
  }
  return es == eOk ? VtDM_eOk : getStatusCode(es);
}
}  // namespace

VtDM_Status Vt_refresh(VtDM_UINT32 nHandle, VtDM_UINT32 uRefreshFlags) {
  static const VtLookupRule kRule = {kVtDM_TypeUnknown, VtDM_eBadFirstParams,
                                     VtLookupTrace::kNotFound};
  ComInitHelper com;
  VtOp op("Vt_refresh");
  if (!op.Host()) return op.Failed();
  if (Vt_DiagIsRunning()) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_refresh: Vt_DiagIsRunning nHandle= %u \n", nHandle);
    return VtDM_eDeviceBusy;
  }
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = OK;
  TmTslyObj* obj = VtLookupAny(nHandle, &kind, &rc);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "Vt_refresh: getHandleAndType status  = %d objType = %d \n",
                   static_cast<int>(rc), static_cast<int>(kind));
  // A refresh asks the host's programs again, whatever it refreshes.
  if (obj != nullptr) vtdm::BeginKeptAnswers();
  VtDM_Status status = op.Found(obj != nullptr, kRule, nHandle)
                           ? RefreshObject(op.host(), *obj, kind, uRefreshFlags)
                           : op.Failed();
  op.Done();
  return status;
}
