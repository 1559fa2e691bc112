// Handle enumeration: the children of one object as handles, with the
// two-call protocol (a call without an array writes the number of children
// to the count; a call with an array fills that many entries and never
// writes the count). Only the children the object model holds are listed;
// nothing is enumerated afresh.
#include "VtCallFrame.h"

#include "TmFCoEDevice.h"
#include "TmFCoELun.h"
#include "TmFCoETarget.h"
#include "TmFunction.h"
#include "TmISCSIConnection.h"
#include "TmISCSIDevice.h"
#include "TmISCSILun.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmNdisDevice.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmPortal.h"
#include "TmStorageTypes.h"
#include "TmVNPort.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// What differs between the lists of several children.
struct ListSpec {
  // Names the call: it is handed to VtOp and heads each trace line the list code prints itself.
  const char* op;
  const char* arrayName;         // named in the trace of each handle written
  eVtDM_ObjectType parentKind;   // kVtDM_Host: the one host, handle not read
  // Reported when the parent handle does not resolve, or when it does but the list's extra
  // condition turns the parent down. A host list never uses it, since no lookup takes place there.
  VtDM_Status lookupStatus;
  // Reported when the getter succeeds yet leaves the child pointer null, and also for a failed
  // getter if the flag below is set.
  VtDM_Status nullChild;
  bool getterFailureIsNullChild;  // else the getter's status is translated
};

// The condition for lists that accept whatever parent the lookup returns.
bool AnyParent(TmTslyObj&) { return true; }

// The host's iSCSI targets, through the host's target getters. A host class
// that does not keep targets yet cannot list them: the lists say so
// (VtDM_eNotImplemented) rather than report an empty list.
template <class H, class = void>
struct HostKeepsTargets : std::false_type {};
// Chosen only if both getter calls, with exactly these arguments, compile for H. If either one
// does not, substitution fails quietly and the primary template above answers false. Changing a
// getter's signature on the host class therefore turns the lists off without a compile error.
template <class H>
struct HostKeepsTargets<H, std::void_t<decltype(std::declval<H&>().GetISCSITargetsCount(false)),
                                      decltype(std::declval<H&>().GetISCSITarget(
                                          U16{0}, std::declval<TmISCSITargetPtr&>(), false))>>
    : std::true_type {};

// This has to be a template: the branch that if constexpr discards is left uninstantiated only
// when its condition depends on H. In a plain function over TmHost, the missing getters would stop
// the build.
template <class H>
U32 HostTargetCount(H& host) {
  if constexpr (HostKeepsTargets<H>::value) return host.GetISCSITargetsCount(false);
  (void)host;
  // Reached only for a host class without the getters. Zero here would look like an empty list, so
  // callers test kHostKeepsTargets first.
  return 0;
}

// The counterpart of HostTargetCount for one target; without the getters it leaves the target
// pointer untouched and reports eNotImplemented.
template <class H>
ErrorStatus HostTarget(H& host, U16 index, TmISCSITargetPtr& target) {
  if constexpr (HostKeepsTargets<H>::value) return host.GetISCSITarget(index, target, false);
  (void)host;
  (void)index;
  (void)target;
  return eNotImplemented;
}

// Settled at compile time from the TmHost declaration in view. Both entry points that walk the
// host's targets test it before they ask for a count.
constexpr bool kHostKeepsTargets = HostKeepsTargets<TmHost>::value;

// The list protocol over count(parent) and get(parent, index, child).
// valid(parent) is a further condition on the parent, checked with the lookup.
template <class Parent, class Child, class Count, class Get, class Valid>
VtDM_Status HandleMgmtListChildren(const ListSpec& s, VtDM_UINT32 parentHandle, VtDM_UINT32* pCount,
                         VtDM_UINT32* pHandles, Count count, Get get, Valid valid) {
  VtOp op(s.op);
  // Must come first: the host branch below takes op.host(), and the other branch looks its handle
  // up, only once this has succeeded.
  if (!op.Host()) return op.Failed();
  KzxAutoRefCountObjPtr<Parent> parent;
  // With the host as parent, parentHandle is ignored, so a wrong host handle is not rejected. The
  // valid condition is not consulted in this branch either.
  if constexpr (std::is_same<Parent, TmHost>::value) {
    parent = &op.host();
  } else {
    const VtLookupRule rule = {s.parentKind, s.lookupStatus, VtLookupTrace::kHandle};
    parent = VtLookup<Parent>(s.parentKind, parentHandle);
    // The && keeps valid from being called on a null parent. Because this precedes the check of
    // pCount, a bad handle together with a null pCount is reported as the bad handle.
    if (!op.Found(parent && valid(*parent), rule, parentHandle)) return op.Failed();
  }
  // The count is the second argument of every list.
  if (!op.Check(pCount != nullptr, VtDM_eBadSecondParams)) return op.Failed();
  // A null array selects the counting call, and whatever *pCount held on entry is overwritten
  // without being read. Nothing is remembered for the second call, which works from the number the
  // caller passes then.
  if (pHandles == nullptr) {
    *pCount = static_cast<VtDM_UINT32>(count(*parent));
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: count = %u \n", s.op, *pCount);
    return VtDM_eOk;
  }
  // On a filling call *pCount is an input, the number of entries wanted, so zero is refused rather
  // than treated as an empty success.
  if (*pCount == 0) return VtDM_eBadSecondParams;
  // The caller's number sets the length and is not compared with count(). With five children and
  // *pCount 2, children 0 and 1 are written and the call succeeds. With *pCount above the number
  // of children, the getter is asked for indexes past the last child and its answer decides the
  // result.
  for (VtDM_UINT32 i = 0; i < *pCount; ++i) {
    // Declared inside the loop so that each pass starts from an empty pointer; the null test below
    // then judges this getter call and not the child of the previous pass.
    KzxAutoRefCountObjPtr<Child> child;
    ErrorStatus es = get(*parent, static_cast<U16>(i), child);
    // The first failure ends the call. Entries already stored stay in the array and *pCount is
    // unchanged, so after an error the caller cannot tell from the count how many entries are
    // filled.
    if (es != eOk) return s.getterFailureIsNullChild ? s.nullChild : getStatusCode(es);
    if (!child) return s.nullChild;
    // The caller receives a plain number. The child pointer itself goes out of scope at the end of
    // the pass.
    pHandles[i] = child->GetObjHandle();
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: %s[%d]  = %u \n", s.op, s.arrayName,
                     static_cast<int>(i), pHandles[i]);
  }
  return op.Done();
}

// Overload for lists without an extra condition. The number of arguments picks between the two,
// and this one forwards with a condition that is true for each parent.
template <class Parent, class Child, class Count, class Get>
VtDM_Status HandleMgmtListChildren(const ListSpec& s, VtDM_UINT32 parentHandle, VtDM_UINT32* pCount,
                         VtDM_UINT32* pHandles, Count count, Get get) {
  return HandleMgmtListChildren<Parent, Child>(s, parentHandle, pCount, pHandles, count, get,
                                     [](Parent& p) { return AnyParent(p); });
}

// The device of one kind under a function: at most one, and none is an
// empty list, not a failure.
template <class Device, class Get>
VtDM_Status FunctionChild(const char* name, VtDM_Status lookupStatus, VtDM_Status nullChild,
                          VtDM_UINT32 FunctionHandle, VtDM_UINT32* pCount, VtDM_UINT32* pHandles,
                          Get get) {
  VtOp op(name);
  const VtLookupRule rule = {kVtDM_Function, lookupStatus, VtLookupTrace::kHandle};
  TmFunctionPtr function;
  // Evaluated left to right, stopping at the first failure, which is the one op.Failed() reports.
  // Past this point function has been looked up and pCount is not null, and the code below relies
  // on both.
  if (!op.Host() || !op.Lookup(rule, FunctionHandle, function) ||
      !op.Check(pCount != nullptr, VtDM_eBadSecondParams))
    return op.Failed();
  KzxAutoRefCountObjPtr<Device> device;
  // The device is fetched before the array is looked at, so a counting call also reports a getter
  // failure or a null device.
  ErrorStatus es = get(*function, device);
  // No device is a success with count 0, on a filling call too and even if *pCount was 0 on entry.
  // A caller that passed an array must look at *pCount here: the status is VtDM_eOk but no entry
  // was written.
  if (es == eObjectNotThere) {
    *pCount = 0;
    return VtDM_eOk;
  }
  // Any other getter status is a real failure and is translated; the count keeps the caller's
  // value.
  if (es != eOk) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: device status = %d \n", name, static_cast<int>(es));
    return getStatusCode(es);
  }
  if (!device) return nullChild;
  if (pHandles == nullptr) {
    *pCount = 1;
    return VtDM_eOk;
  }
  // Tested only once a device exists, because without one the call has already returned success.
  if (*pCount == 0) return VtDM_eBadSecondParams;
  // Only the first entry is ever written. With *pCount 4, entry 0 is set, entries 1 to 3 keep
  // their contents and *pCount stays 4.
  pHandles[0] = device->GetObjHandle();
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: handle[0]  = %u \n", name, pHandles[0]);
  return op.Done();
}

}  // namespace

// ---- Host, adapters, ports, functions -------------------------------------------

VtDM_Status Vt_getAdapterHandles(VtDM_UINT32 HostHandle, VtDM_UINT32* pCount,
                                 VtDM_UINT32* pAdapterHandles) {
  // VtDM_eInvalidTmHostHash only fills its place in the spec: the TmHost branch of the list code
  // does no lookup that could report it.
  static const ListSpec s = {"Vt_getAdapterHandles", "pAdapterHandles", kVtDM_Host,
                             VtDM_eInvalidTmHostHash, VtDM_eInvalidTmPhyAdapter, false};
  return HandleMgmtListChildren<TmHost, TmPhysicalAdapter>(
      s, HostHandle, pCount, pAdapterHandles, [](TmHost& h) { return h.GetPhyAdaptersCount(); },
      [](TmHost& h, U16 i, TmPhysicalAdapterPtr& c) { return h.GetPhyAdapter(i, c); });
}

VtDM_Status Vt_getPhyPortHandles(VtDM_UINT32 uAdapterHandle, VtDM_UINT32* pCount,
                                 VtDM_UINT32* pPhyPortHandles) {
  // The final false means that a failed GetPhyPort comes back as its own translated status, while
  // VtDM_eInvalidTmPhyPort is kept for a getter that succeeds with no port.
  static const ListSpec s = {"Vt_getPhyPortHandles", "pPhyPortHandles", kVtDM_PhysicalDevice,
                             VtDM_eAdapterHashNotFound, VtDM_eInvalidTmPhyPort, false};
  return HandleMgmtListChildren<TmPhysicalAdapter, TmPhysicalPort>(
      s, uAdapterHandle, pCount, pPhyPortHandles,
      [](TmPhysicalAdapter& a) { return a.GetPhyPortsCount(); },
      [](TmPhysicalAdapter& a, U16 i, TmPhysicalPortPtr& c) { return a.GetPhyPort(i, c); });
}

VtDM_Status Vt_getFunctionHandles(VtDM_UINT32 PhyPortHandle, VtDM_UINT32* pCount,
                                  VtDM_UINT32* pFunctionHandles) {
  static const ListSpec s = {"Vt_getFunctionHandles", "pFunctionHandles", kVtDM_PhysicalPort,
                             VtDM_ePhyPortHashNotFound, VtDM_eInvalidTmFunction, false};
  // The two template arguments fix the types of the looked-up parent and of the child pointer, so
  // the getter lambda's last parameter must be the pointer type of the same child class.
  return HandleMgmtListChildren<TmPhysicalPort, TmFunction>(
      s, PhyPortHandle, pCount, pFunctionHandles,
      [](TmPhysicalPort& p) { return p.GetFunctionCount(); },
      [](TmPhysicalPort& p, U16 i, TmFunctionPtr& c) { return p.GetFunction(i, c); });
}

// ---- Devices of a function ----------------------------------------------------------

VtDM_Status Vt_getNdisHandles(VtDM_UINT32 FunctionHandle, VtDM_UINT32* pCount,
                              VtDM_UINT32* pNdisHandles) {
  // A failed function lookup is reported here as VtDM_eInvalidTmFunctionHash, whereas the iSCSI
  // and FCoE calls report VtDM_eFunctionHashNotFound for the same condition. Callers that compare
  // codes have to know both.
  return FunctionChild<TmNdisDevice>(
      "Vt_getNdisHandles", VtDM_eInvalidTmFunctionHash, VtDM_eInvalidTmNdisDevice, FunctionHandle,
      pCount, pNdisHandles, [](TmFunction& f, TmNdisDevicePtr& d) { return f.GetNdisDevice(d); });
}

VtDM_Status Vt_getISCSIHandles(VtDM_UINT32 FunctionHandle, VtDM_UINT32* pCount,
                               VtDM_UINT32* pISCSIHandles) {
  return FunctionChild<TmISCSIDevice>(
      "Vt_getISCSIHandles", VtDM_eFunctionHashNotFound, VtDM_eInvalidTmISCSIDevice,
      FunctionHandle, pCount, pISCSIHandles,
      [](TmFunction& f, TmISCSIDevicePtr& d) { return f.GetISCSIDevice(d); });
}

VtDM_Status Vt_getFCoEHandles(VtDM_UINT32 FunctionHandle, VtDM_UINT32* pCount,
                              VtDM_UINT32* pFCoEHandles) {
  // The lambda only adapts the getter; the count of 0 or 1 and the handling of eObjectNotThere
  // come from FunctionChild.
  return FunctionChild<TmFCoEDevice>(
      "Vt_getFCoEHandles", VtDM_eFunctionHashNotFound, VtDM_eInvalidTmFCoEDevice, FunctionHandle,
      pCount, pFCoEHandles, [](TmFunction& f, TmFCoEDevicePtr& d) { return f.GetFCoEDevice(d); });
}

// ---- FCoE ---------------------------------------------------------------------------

VtDM_Status Vt_getVNPortHandles(VtDM_UINT32 nFCoEDeviceHandle, VtDM_UINT32* pCount,
                                VtDM_UINT32* pVNPortHandles) {
  static const ListSpec s = {"Vt_getVNPortHandles", "pVNPortHandles", kVtDM_FCOE,
                             VtDM_eInvalidTmFCoEDeviceHash, VtDM_eInvalidTmVNPort, false};
  return HandleMgmtListChildren<TmFCoEDevice, TmVNPort>(
      s, nFCoEDeviceHandle, pCount, pVNPortHandles,
      [](TmFCoEDevice& d) { return d.GetVNPortCount(); },
      [](TmFCoEDevice& d, U16 i, TmVNPortPtr& c) { return d.GetVNPort(i, c); });
}

VtDM_Status Vt_getFCoETargetHandles(VtDM_UINT32 VNPortHandle, VtDM_UINT32* pCount,
                                    VtDM_UINT32* pVNPortTargetHandles) {
  static const ListSpec s = {"Vt_getFCoETargetHandles", "pVNPortTargetHandles", kVtDM_VNPort,
                             VtDM_eInvalidTmVNPortHash, VtDM_eInvalidTmFCoETarget, false};
  // Both getters are passed the same false, in keeping with the rule that only children already
  // held are listed. Keep the two flags alike, so that the count and the indexes speak of the same
  // list.
  return HandleMgmtListChildren<TmVNPort, TmFCoETarget>(
      s, VNPortHandle, pCount, pVNPortTargetHandles,
      [](TmVNPort& v) { return v.GetFCoETargetsCount(false); },
      [](TmVNPort& v, U16 i, TmFCoETargetPtr& c) { return v.GetFCoETarget(i, c, false); });
}

VtDM_Status Vt_getFCoELunHandles(VtDM_UINT32 FCoETargetHandle, VtDM_UINT32* pCount,
                                 VtDM_UINT32* pFCoELunHandles) {
  static const ListSpec s = {"Vt_getFCoELunHandles", "pFCoELunHandles", kVtDM_FCoETarget,
                             VtDM_eInvalidTmFCoETargetHash, VtDM_eInvalidTmFCoELun, false};
  return HandleMgmtListChildren<TmFCoETarget, TmFCoELun>(
      s, FCoETargetHandle, pCount, pFCoELunHandles,
      [](TmFCoETarget& t) { return t.GetFCoELunCount(); },
      [](TmFCoETarget& t, U16 i, TmFCoELunPtr& c) { return t.GetFCoELun(i, c); });
}

// ---- iSCSI device -------------------------------------------------------------------

VtDM_Status Vt_getISCSIPortalHandles(VtDM_UINT32 iSCSIHandle, VtDM_UINT32* pCount,
                                     VtDM_UINT32* pISCSIPortalHandles) {
  static const ListSpec s = {"Vt_getISCSIPortalHandles", "pISCSIPortalHandles", kVtDM_iSCSI,
                             VtDM_eInvalidTmISCSIDeviceHash, VtDM_eInvalidTmISCSIPortal, false};
  return HandleMgmtListChildren<TmISCSIDevice, TmPortal>(
      s, iSCSIHandle, pCount, pISCSIPortalHandles,
      [](TmISCSIDevice& d) { return d.GetPortalCount(); },
      [](TmISCSIDevice& d, U16 i, TmPortalPtr& c) { return d.GetPortal(i, c); });
}

VtDM_Status Vt_getISCSIDiscoveryPortalHandles(VtDM_UINT32 iSCSIHandle, VtDM_UINT32* pCount,
                                              VtDM_UINT32* pISCSIDiscoveryPortalHandles) {
  // Shares its parent kind and both status codes with the ordinary portal list. The returned
  // status alone does not tell which list failed; the name in the trace does.
  static const ListSpec s = {"Vt_getISCSIDiscoveryPortalHandles", "pISCSIDiscoveryPortalHandles",
                             kVtDM_iSCSI, VtDM_eInvalidTmISCSIDeviceHash,
                             VtDM_eInvalidTmISCSIPortal, false};
  return HandleMgmtListChildren<TmISCSIDevice, TmPortal>(
      s, iSCSIHandle, pCount, pISCSIDiscoveryPortalHandles,
      [](TmISCSIDevice& d) { return d.GetDiscoveryPortalCount(false); },
      [](TmISCSIDevice& d, U16 i, TmPortalPtr& c) { return d.GetDiscoveryPortal(i, c, false); });
}

// The last parameter is unnamed and has no effect: whatever the caller passes, both session
// getters receive false.
VtDM_Status Vt_getISCSISessionHandles(VtDM_UINT32 iSCSIHandle, VtDM_UINT32* pCount,
                                      VtDM_UINT32* pISCSISessionHandles,
                                      VtDM_Boolean /*bEnumTargetsAndSessionsNeeded*/) {
  // The final true folds each GetSession failure into VtDM_eInvalidTmISCSISession, so the getter's
  // own status does not reach the caller.
  static const ListSpec s = {"Vt_getISCSISessionHandles", "pISCSISessionHandles", kVtDM_iSCSI,
                             VtDM_eInvalidTmISCSIDeviceHash, VtDM_eInvalidTmISCSISession, true};
  return HandleMgmtListChildren<TmISCSIDevice, TmISCSISession>(
      s, iSCSIHandle, pCount, pISCSISessionHandles,
      [](TmISCSIDevice& d) { return d.GetSessionCount(false); },
      [](TmISCSIDevice& d, U16 i, TmISCSISessionPtr& c) { return d.GetSession(i, c, false); });
}

VtDM_Status Vt_getISCSIConnectionHandles(VtDM_UINT32 uISCSISessionHandle, VtDM_UINT32* pCount,
                                         VtDM_UINT32* pISCSIConnectionHandles) {
  static const ListSpec s = {"Vt_getISCSIConnectionHandles", "pISCSIConnectionHandles",
                             kVtDM_iSCSISession, VtDM_eInvalidTmISCSISessionHash,
                             VtDM_eInvalidTmISCSIConnection, false};
  return HandleMgmtListChildren<TmISCSISession, TmISCSIConnection>(
      s, uISCSISessionHandle, pCount, pISCSIConnectionHandles,
      [](TmISCSISession& x) { return x.GetConnectionCount(); },
      [](TmISCSISession& x, U16 i, TmISCSIConnectionPtr& c) { return x.GetConnection(i, c); });
}

// ---- Host iSCSI targets -------------------------------------------------------------

VtDM_Status Vt_getHostiSCSITargetHandles(VtDM_UINT32 HostHandle, VtDM_UINT32* pCount,
                                         VtDM_UINT32* pHostiSCSITargetHandles) {
  // Answered before any argument is examined, so in this case a null pCount also yields
  // VtDM_eNotImplemented.
  if (!kHostKeepsTargets) return VtDM_eNotImplemented;
  static const ListSpec s = {"Vt_getHostiSCSITargetHandles", "pHostiSCSITargetHandles",
                             kVtDM_Host, VtDM_eInvalidTmHostHash, VtDM_eInvalidTmISCSITarget,
                             false};
  // The lambdas go through the two helper templates instead of calling TmHost directly, which
  // keeps this function compiling when TmHost has no target getters.
  return HandleMgmtListChildren<TmHost, TmISCSITarget>(
      s, HostHandle, pCount, pHostiSCSITargetHandles,
      [](TmHost& h) { return HostTargetCount(h); },
      [](TmHost& h, U16 i, TmISCSITargetPtr& c) { return HostTarget(h, i, c); });
}

VtDM_Status Vt_getISCSITargetPortalHandles(VtDM_UINT32 iSCSITargetHandle, VtDM_UINT32* pCount,
                                           VtDM_UINT32* pISCSITargetPortalHandles) {
  static const ListSpec s = {"Vt_getISCSITargetPortalHandles", "pISCSITargetPortalHandles",
                             kVtDM_iSCSITarget, VtDM_eInvalidTmISCSITargetHash,
                             VtDM_eInvalidTmISCSIPortal, false};
  // Only the host's targets list their portals here.
  auto parentIsHost = [](TmISCSITarget& t) {
    TmTslyObj* parent = t.GetParent();
    // A target with no parent, or with a parent of another type, is refused with
    // VtDM_eInvalidTmISCSITargetHash, the same status as an unknown handle.
    return parent != nullptr && parent->GetObjType() == kHost;
  };
  return HandleMgmtListChildren<TmISCSITarget, TmPortal>(
      s, iSCSITargetHandle, pCount, pISCSITargetPortalHandles,
      [](TmISCSITarget& t) { return t.GetPortalsCount(); },
      [](TmISCSITarget& t, U16 i, TmPortalPtr& c) { return t.GetPortal(i, c); }, parentIsHost);
}

VtDM_Status Vt_getiSCSILunHandles(VtDM_UINT32 iSCSITargetHandle, VtDM_UINT32* pCount,
                                  VtDM_UINT32* piSCSILunHandles) {
  // Unlike the portal list above, this one puts no condition on the target's parent. A failed
  // GetLun is folded into VtDM_eInvalidTmISCSILun.
  static const ListSpec s = {"Vt_getiSCSILunHandles", "piSCSILunHandles", kVtDM_iSCSITarget,
                             VtDM_eInvalidTmISCSITargetHash, VtDM_eInvalidTmISCSILun, true};
  return HandleMgmtListChildren<TmISCSITarget, TmISCSILun>(
      s, iSCSITargetHandle, pCount, piSCSILunHandles,
      [](TmISCSITarget& t) { return t.GetISCSILunCount(); },
      [](TmISCSITarget& t, U16 i, TmISCSILunPtr& c) { return t.GetLun(i, c); });
}

// ---- Targets reached through an initiator portal --------------------------------------

namespace {

// A connected session of the device to this target through this portal.
bool SessionMatches(TmISCSISession& session, TmISCSITarget& target, const PORTAL_R_INFO& portal) {
  ISCSI_SESSION_R_INFO info;
  // A session whose info cannot be read counts as no match rather than as an error, and so does
  // one that is not connected.
  if (session.GetISCSISessionInfo(info) != eOk || !info.Connected) return false;
  // Names are compared without regard to case, so two spellings that differ only in capitals
  // denote the same target.
  if (info.TargetName.CompareNoCase(target.GetId()) != 0) return false;
  // A nonzero IPv4 address in the session decides alone, and the IPv6 bytes are not consulted even
  // if it differs from the portal's. Only a session with IPv4 address 0 is compared by IPv6.
  if (info.InitiatorPortal.IpV4Address != 0) return info.InitiatorPortal.IpV4Address == portal.IpV4Address;
  return memcmp(info.InitiatorPortal.IpV6Address, portal.IpV6Address,
                sizeof portal.IpV6Address) == 0;
}

bool TargetHasSessionThrough(TmISCSIDevice& device, TmISCSITarget& target,
                             const PORTAL_R_INFO& portal) {
  U32 sessions = device.GetSessionCount(false);
  for (U32 k = 0; k < sessions; ++k) {
    TmISCSISessionPtr session;
    // A session that cannot be fetched is passed over and the scan goes on, so one bad session
    // does not hide a later match. A target that cannot be fetched, by contrast, ends the whole
    // call.
    if (device.GetSession(static_cast<U16>(k), session, false) != eOk || !session) continue;
    if (SessionMatches(*session, target, portal)) return true;
  }
  return false;
}

}  // namespace

VtDM_Status Vt_getiSCSITargetHandles(VtDM_UINT32 initiatorPortalHandle, VtDM_UINT32* pCount,
                                     VtDM_UINT32* piSCSITargetHandles) {
  static const VtLookupRule kRule = {kVtDM_Portal, VtDM_eInvalidTmISCSIPortalHash,
                                     VtLookupTrace::kHandle};
  VtOp op("Vt_getiSCSITargetHandles");
  // Traced ahead of all checks, hence the test of pCount before it is read; a null pointer is
  // shown as count 0.
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: portal handle = %u count = %u\n", op.Name(),
                   initiatorPortalHandle, pCount != nullptr ? *pCount : 0u);
  TmPortalPtr portal;
  PORTAL_R_INFO portalInfo;
  // The order matters: GetPortalInfo is called through portal, which the lookup fills, and &&
  // stops before that if the host or the lookup fails.
  if (!op.Host() || !op.Lookup(kRule, initiatorPortalHandle, portal) ||
      !op.Model(portal->GetPortalInfo(portalInfo)))
    return op.Failed();
  TmHost& host = op.host();
  TmTslyObj* parent = portal->GetParent();
  // The static_cast below does no checking of its own, so the parent's type must be established
  // first.
  if (parent == nullptr || parent->GetObjType() != kiSCSI) return VtDM_eInvalidTmISCSIDevice;
  TmISCSIDevicePtr device = static_cast<TmISCSIDevice*>(parent);
  if (pCount == nullptr) return VtDM_eBadSecondParams;

  VtDM_UINT32 matches = 0;
  // Matches counts each target that fits, while written counts those stored and never passes
  // *pCount. With three matches and *pCount 2, matches ends at 3 and written at 2, and the call
  // still succeeds.
  VtDM_UINT32 written = 0;
  // Here the answer comes after the portal, its parent and pCount have been checked, so errors in
  // those are reported first.
  if (!kHostKeepsTargets) return VtDM_eNotImplemented;
  U32 targets = HostTargetCount(host);
  for (U32 m = 0; m < targets; ++m) {
    TmISCSITargetPtr target;
    ErrorStatus es = HostTarget(host, static_cast<U16>(m), target);
    // A counting call that stops here leaves *pCount as the caller gave it, since the total is
    // stored only after the full scan.
    if (es != eOk) return getStatusCode(es);
    if (!target) return VtDM_eInvalidTmISCSITarget;
    // One matching session is enough, so a target with several sessions through this portal is
    // still listed once.
    if (!TargetHasSessionThrough(*device, *target, portalInfo)) continue;
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: target %u matches\n", op.Name(),
                     target->GetObjHandle());
    ++matches;
    // Surplus matches are dropped without an error. If fewer targets match than *pCount allows,
    // the remaining entries are untouched and the count is not lowered, so the caller should size
    // the array from a counting call.
    if (piSCSITargetHandles != nullptr && written < *pCount)
      piSCSITargetHandles[written++] = target->GetObjHandle();
  }
  if (piSCSITargetHandles == nullptr) {
    *pCount = matches;
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "Vt_getiSCSITargetHandles: Out.  NULL == piSCSITargetHandles Return target "
                     "handle count *niSCSITargetHandleCnt = %d\n",
                     static_cast<int>(matches));
    return VtDM_eOk;
  }
  // The zero count is refused only after the scan, so a target getter failure is reported in
  // preference to it. Nothing has been stored by then, as written < 0 never holds.
  if (*pCount == 0) return VtDM_eBadSecondParams;
  return op.Done();
}
