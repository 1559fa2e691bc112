// iSCSI discovery, login and logout: discovery portals added and removed,
// SendTargets discovery again, persistent logins read and made manual, a
// login through a target portal and the logout of a session. Every change
// posts its event for the host, whose tree every client re-reads from the
// top, except the SendTargets refresh, which names the portal.
#include "VtCallFrame.h"

#include "TmISCSIDevice.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmPortal.h"

#include <cstring>
#include <string>

namespace {

const VtLookupRule kIscsiLoginDeviceRule = {kVtDM_iSCSI, VtDM_eInvalidTmISCSIDeviceHash,
                                  VtLookupTrace::kBare};
const VtLookupRule kPortalRule = {kVtDM_Portal, VtDM_eInvalidTmISCSIPortalHash,
                                  VtLookupTrace::kBare};
const VtLookupRule kIscsiLoginTargetRule = {kVtDM_iSCSITarget, VtDM_eInvalidTmISCSITargetHash,
                                  VtLookupTrace::kBare};
const VtLookupRule kSessionRule = {kVtDM_iSCSISession, VtDM_eInvalidTmISCSISessionHash,
                                   VtLookupTrace::kBare};

VtChange IscsiLoginChange(eVtDM_CONFIG_TYPES kind, VtDM_UINT32 mask1) {
  return VtChange{kind, mask1, VtDM_NO_OP_2};
}

const char* IscsiLoginText(const VtDM_UINT8* p) { return reinterpret_cast<const char*>(p); }

// The write frame from the block on: block the handle, check this view's
// counter, work(), advance the counters of obj under handle and post the
// event for eventHandle.
template <class Work>
VtDM_Status ChangeObject(VtOp& op, TmTslyObj& obj, VtDM_UINT32 handle, const VtChange& change,
                         VtDM_UINT32 eventHandle, Work work) {
  VtDM_UINT32 seq = 0;
  if (!op.Block(handle, change.kind)) return op.Failed();
  VtDM_Status status = VtCheckSequence(obj, handle, change, &seq);
  if (status != VtDM_eOk) {
    if (status != VtDM_eInvalidSequenceNumber) VtTraceOut(op.Name());
    return status;
  }
  if (!op.Ok(work()) || !op.Ok(VtCommitChange(obj, handle, change, seq, eventHandle)))
    return op.Failed();
  return op.Done();
}

}  // namespace

VtDM_Status Vt_iSCSIAddDiscoveryPortal(VtDM_UINT32 iSCSIHandle, VtDM_UINT8* Address,
                                       VtDM_UINT16 u16Port, VtDM_UINT8 uAuthType, VtDM_UINT8* sID,
                                       VtDM_UINT8* sPW, VtDM_UINT8* sID_in, VtDM_UINT8* sPW_in,
                                       VtDM_UINT8* ifaceFileName, VtDM_Boolean Iser) {
  if (Address == nullptr) return VtDM_eBadSecondParams;
  if (sID == nullptr) return VtDM_eBadFifthParams;
  if (sPW == nullptr) return VtDM_eBadSixthParams;
  if (sID_in == nullptr) return VtDM_eBadSeventhParams;
  if (sPW_in == nullptr) return VtDM_eBadEighthParams;
  if (ifaceFileName == nullptr) return VtDM_eBadNinthParams;
  VtOp op("Vt_iSCSIAddDiscoveryPortal");
  TmISCSIDevicePtr device;
  if (!op.Host()) return op.Failed();
  device = VtLookup<TmISCSIDevice>(kVtDM_iSCSI, iSCSIHandle);
  if (!device) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG,
                     "Vt_iSCSIAddDiscoveryPortal: lookupHandle FAILED HASH_NOT_FOUND . iSCSIHandle "
                     "hash = %u\n",
                     iSCSIHandle);
    return VtDM_eInvalidTmISCSIDeviceHash;
  }
  return ChangeObject(
      op, *device, iSCSIHandle, IscsiLoginChange(ISCSI_ADD_DISCOVERY_PORTAL, VtDM_ISCSI_ADD_DISCOVERY_PORTAL_MASK_1),
      op.host().GetObjHandle(), [&] {
        // The object model parses the address in place: it gets a copy.
        std::string address(IscsiLoginText(Address));
        ErrorStatus es = device->AddDiscoveryPortal(&address[0], u16Port, uAuthType, IscsiLoginText(sID),
                                                    IscsiLoginText(sPW), IscsiLoginText(sID_in), IscsiLoginText(sPW_in),
                                                    IscsiLoginText(ifaceFileName), Iser != 0);
        if (es == eOk) return VtDM_eOk;
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                         "Vt_iSCSIAddDiscoveryPortal: AddDiscoveryPortal failed %d .\n",
                         static_cast<int>(es));
        return getStatusCode(es);
      });
}

VtDM_Status Vt_iSCSIRemoveDiscoveryPortal(VtDM_UINT32 iSCSIDiscoveryPortalHandle) {
  const VtChange change =
      IscsiLoginChange(ISCSI_REMOVE_DISCOVERY_PORTAL, VtDM_ISCSI_REMOVE_DISCOVERY_PORTAL_MASK_1);
  VtOp op("Vt_iSCSIRemoveDiscoveryPortal");
  TmPortalPtr portal;
  if (!op.Host() || !op.Lookup(kPortalRule, iSCSIDiscoveryPortalHandle, portal))
    return op.Failed();
  TmTslyObj* parent = portal->GetParent();
  const eObjectType kind = parent != nullptr ? parent->GetObjType() : kTypeUnknown;
  const VtDM_UINT32 parentHandle = parent != nullptr ? parent->GetObjHandle() : 0;
  // The parent may delete the portal object: only its id is kept.
  const std::string id = portal->GetId();
  const VtDM_UINT32 hostHandle = op.host().GetObjHandle();
  if (kind == kiSCSI) {
    TmISCSIDevicePtr device;
    portal = nullptr;
    if (!op.Lookup(kIscsiLoginDeviceRule, parentHandle, device)) return op.Failed();
    return ChangeObject(op, *device, parentHandle, change, hostHandle,
                        [&] { return getStatusCode(device->RemoveDiscoveryPortal(id.c_str())); });
  }
  if (kind == kiSCSITarget) {
    TmISCSITargetPtr target;
    portal = nullptr;
    if (!op.Lookup(kIscsiLoginTargetRule, parentHandle, target)) return op.Failed();
    return ChangeObject(op, *target, parentHandle, change, hostHandle, [&] {
      U32 portalsLeft = 0, sessionsLeft = 0;
      return getStatusCode(target->RemoveDiscoveryPortal(id.c_str(), portalsLeft, sessionsLeft));
    });
  }
  // Only an iSCSI device or a target holds discovery portals: nothing was
  // removed, so nothing is reported as changed.
  LINENO_LOG.Print(TSLY_DBG_DEBUG,
                   "Vt_iSCSIRemoveDiscoveryPortal: the portal's parent is of kind %d, not a "
                   "device or a target.\n",
                   static_cast<int>(kind));
  return VtDM_eInvalidTmISCSIPortal;
}

VtDM_Status Vt_refreshSendTargets(VtDM_UINT32 uISCSIPortalHandle) {
  VtOp op("Vt_refreshSendTargets");
  TmPortalPtr portal;
  if (!op.Host() || !op.Lookup(kPortalRule, uISCSIPortalHandle, portal)) return op.Failed();
  return ChangeObject(op, *portal, uISCSIPortalHandle,
                      IscsiLoginChange(REFRESH_SEND_TARGETS, VtDM_REFRESH_SEND_TARGETS_MASK_1),
                      uISCSIPortalHandle,
                      [&] { return getStatusCode(portal->RefreshSendTargets()); });
}

VtDM_Status Vt_getiSCSITargetPersistentLoginInfos(
    VtDM_UINT32 iSCSITargetHandle, VtDM_UINT32* pPersistentLoginInfosCnt,
    VtDM_ISCSI_PERSISTENT_LOGIN_INFO** pPersistentLoginInfos) {
  VtOp op("Vt_getiSCSITargetPersistentLoginInfos");
  TmISCSITargetPtr target;
  if (!op.Host()) return op.Failed();
  target = VtLookup<TmISCSITarget>(kVtDM_iSCSITarget, iSCSITargetHandle);
  if (!target) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG,
                     "Vt_getiSCSITargetPersistentLoginInfos: lookupHandle FAILED HASH_NOT_FOUND "
                     "Hash = %u.\n",
                     iSCSITargetHandle);
    return VtDM_eInvalidTmISCSITargetHash;
  }
  if (pPersistentLoginInfosCnt == nullptr) return VtDM_eBadSecondParams;
  const U32 logins = target->GetPersistentLoginCount();
  if (pPersistentLoginInfos == nullptr) {
    *pPersistentLoginInfosCnt = logins;
    return VtDM_eOk;
  }
  if (*pPersistentLoginInfosCnt == 0) return VtDM_eBadSecondParams;
  if (logins == 0) return op.Done();
  if (pPersistentLoginInfos[0] == nullptr) return VtDM_eBadThirdParams;
  const U32 last = logins < *pPersistentLoginInfosCnt ? logins : *pPersistentLoginInfosCnt;
  for (U32 i = 0;; ++i) {
    ISCSI_PERSISTENT_LOGIN_INFO login;
    if (!op.Model(target->GetPersistentLogin(static_cast<U16>(i), login))) return op.Failed();
    VtDM_ISCSI_PERSISTENT_LOGIN_INFO& rec = *pPersistentLoginInfos[i];
    if (!op.Version(VtVersionOk(rec))) return op.Failed();
    VtCopyText(rec.HBAInstanceName, login.HBAInstanceName);
    VtCopyText(rec.Portal.HBAInstanceName, login.HBAInstanceName);
    memcpy(rec.Portal.IpV6Address, login.Portal.IpV6Address, sizeof rec.Portal.IpV6Address);
    rec.Portal.PortNumber = login.Portal.PortNumber;
    rec.Portal.IpV4Address = login.Portal.IpV4Address;
    if (i + 1 == last) break;
    if (pPersistentLoginInfos[i + 1] == nullptr) return VtDM_eBadThirdParams;
  }
  return op.Done();
}

VtDM_Status Vt_iSCSIRemovePersistentLogins(VtDM_UINT32 iSCSITargetHandle) {
  VtOp op("Vt_iSCSIRemovePersistentLogins");
  TmISCSITargetPtr target;
  if (!op.Host() || !op.Lookup(kIscsiLoginTargetRule, iSCSITargetHandle, target)) return op.Failed();
  return ChangeObject(
      op, *target, iSCSITargetHandle,
      IscsiLoginChange(ISCSI_REMOVE_PERSISTENT_LOGINS, VtDM_ISCSI_REMOVE_PERSISTENT_LOGINS_MASK_1),
      op.host().GetObjHandle(), [&] { return getStatusCode(target->RemovePersistentLogins()); });
}

VtDM_Status Vt_iSCSILoginToTarget(VtDM_UINT32 iSCSIHandle, VtDM_UINT32 iSCSITargetPortalHandle,
                                  VtDM_UINT32 AuthType, VtDM_UINT8* pChapUsername,
                                  VtDM_UINT8* pChapPassword, VtDM_UINT8* pInitiatorUsername,
                                  VtDM_UINT8* pInitiatorSecret, VtDM_UINT8* pifaceFileName,
                                  VtDM_Boolean UseHeaderDigest, VtDM_Boolean UseDataDigest,
                                  VtDM_Boolean Persist, VtDM_Boolean EnableMPIO,
                                  VtDM_Boolean Iser) {
  VtOp op("Vt_iSCSILoginToTarget");
  TmISCSIDevicePtr device;
  TmPortalPtr portal;
  if (!op.Host() || !op.Check(pChapUsername != nullptr, VtDM_eBadFourthParams) ||
      !op.Check(pChapPassword != nullptr, VtDM_eBadFifthParams) ||
      !op.Check(pInitiatorUsername != nullptr, VtDM_eBadSixthParams) ||
      !op.Check(pInitiatorSecret != nullptr, VtDM_eBadSeventhParams) ||
      !op.Check(pifaceFileName != nullptr, VtDM_eBadEighthParams) ||
      !op.Lookup(kIscsiLoginDeviceRule, iSCSIHandle, device) ||
      !op.Lookup(kPortalRule, iSCSITargetPortalHandle, portal))
    return op.Failed();
  return ChangeObject(
      op, *device, iSCSIHandle, IscsiLoginChange(ISCSI_LOGIN_TO_TARGET, VtDM_ISCSI_LOGIN_TO_TARGET_MASK_1),
      op.host().GetObjHandle(), [&] {
        ErrorStatus es = device->LoginToISCSITarget(
            portal.p, static_cast<IscsiAuthTypes>(AuthType), IscsiLoginText(pChapUsername),
            IscsiLoginText(pChapPassword), IscsiLoginText(pInitiatorUsername), IscsiLoginText(pInitiatorSecret),
            IscsiLoginText(pifaceFileName), Iser == 1, UseHeaderDigest == 1, UseDataDigest == 1,
            Persist == 1, EnableMPIO == 1);
        if (es == eOk) return VtDM_eOk;
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                         "Vt_iSCSILoginToTarget: LoginToISCSITarget failed %d .\n",
                         static_cast<int>(es));
        return getStatusCode(es);
      });
}

VtDM_Status Vt_iSCSILogout(VtDM_UINT32 iSCSIHandle, VtDM_UINT32 nSessionHandle) {
  VtOp op("Vt_iSCSILogout", VtOp::kQuiet);
  TmISCSIDevicePtr device;
  TmISCSISessionPtr session;
  if (!op.Host() || !op.Lookup(kIscsiLoginDeviceRule, iSCSIHandle, device) ||
      !op.Lookup(kSessionRule, nSessionHandle, session))
    return op.Failed();
  return ChangeObject(op, *device, iSCSIHandle, IscsiLoginChange(ISCSI_LOGOUT, VtDM_ISCSI_LOGOUT_MASK_1),
                      op.host().GetObjHandle(), [&] {
                        // The device may delete the session object: only its id is kept.
                        const std::string id = session->GetId();
                        session = nullptr;
                        return getStatusCode(device->Logout(id.c_str()));
                      });
}
