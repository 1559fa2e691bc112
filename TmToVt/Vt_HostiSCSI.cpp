// The host's iSCSI settings: iSNS servers, the initiator name, the CHAP
// shared secret, static targets and their removal, and the records of the
// host's targets. The changes block the host's handle and post their event
// for it.
#include "VtCallFrame.h"
#include "VtStorageFill.h"

#include "TmISCSILun.h"
#include "TmISCSITarget.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

VtChange HostIscsiChange(eVtDM_CONFIG_TYPES kind, VtDM_UINT32 mask1) {
  return VtChange{kind, mask1, VtDM_NO_OP_2};
}

const char* HostIscsiText(const VtDM_UINT8* p) { return reinterpret_cast<const char*>(p); }

// A change of the host whose only argument is one text.
template <class Call>
VtDM_Status ChangeHost(const char* name, VtDM_UINT32 hostHandle, const VtDM_UINT8* text,
                       const VtChange& change, Call call) {
  return VtWriteFrame<TmHost>(
      name, kVtDM_Host, VtDM_eInvalidTmHostHash, hostHandle, change,
      [&] { return text == nullptr ? VtDM_eBadSecondParams : VtDM_eOk; },
      [&](TmHost& host) { return getStatusCode(call(host, TslyString(HostIscsiText(text)))); });
}

// The host named by its handle, held in out; VtDM_eInvalidTmHostHash without it.
bool HostByHandle(VtOp& op, VtDM_UINT32 hostHandle, TmHostPtr& out) {
  static const VtLookupRule kRule = {kVtDM_Host, VtDM_eInvalidTmHostHash, VtLookupTrace::kHandle};
  return op.Lookup(kRule, hostHandle, out);
}

// The size protocol of a text answer: a query reports the length without
// the terminating zero; a buffer must have room for the zero as well.
VtDM_Status CopyOut(const TslyString& text, VtDM_UINT32* pSize, VtDM_UINT8* buffer,
                    VtDM_Status sizeZeroWithBuffer, VtDM_UINT32 tooSmallReports) {
  const VtDM_UINT32 len = static_cast<VtDM_UINT32>(text.GetLength());
  if (*pSize == 0 && buffer != nullptr) return sizeZeroWithBuffer;
  if (buffer == nullptr) {
    *pSize = len;
    return VtDM_eBufferTooSmall;
  }
  if (len > *pSize - 1) {
    *pSize = len + tooSmallReports;
    return VtDM_eBufferTooSmall;
  }
  memset(buffer, 0, *pSize);
  memcpy(buffer, text.GetString(), len);
  return VtDM_eOk;
}

}  // namespace

VtDM_Status Vt_setISCSIInitiatorName(VtDM_UINT32 HostHandle, VtDM_UINT8* pInitiatorName) {
  return ChangeHost("Vt_setISCSIInitiatorName", HostHandle, pInitiatorName,
                    HostIscsiChange(SET_ISCSI_INIATOR_NAME_FLAG, VtDM_SET_ISCSI_INIATOR_NAME_MASK_1),
                    [](TmHost& h, const TslyString& t) { return h.SetISCSIInitiatorName(t); });
}

VtDM_Status Vt_iSNSServerAdd(VtDM_UINT32 HostHandle, VtDM_UINT8* pISNSServer) {
  return ChangeHost("Vt_iSNSServerAdd", HostHandle, pISNSServer,
                    HostIscsiChange(ISNS_SERVER_ADD_FLAG, VtDM_ISNS_SERVER_ADD_MASK_1),
                    [](TmHost& h, const TslyString& t) { return h.ISNSServerAdd(t); });
}

VtDM_Status Vt_iSNSServerRemove(VtDM_UINT32 HostHandle, VtDM_UINT8* pISNSServer) {
  return ChangeHost("Vt_iSNSServerRemove", HostHandle, pISNSServer,
                    HostIscsiChange(ISNS_SERVER_REMOVE, VtDM_ISNS_SERVER_REMOVE_MASK_1),
                    [](TmHost& h, const TslyString& t) {
                      ErrorStatus es = h.ISNSServerRemove(t);
                      if (es != eOk)
                        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                                         "Vt_iSNSServerRemove: ISNSServerRemove failed %d .\n",
                                         static_cast<int>(es));
                      return es;
                    });
}

VtDM_Status Vt_iSNSServerRefresh(VtDM_UINT32 HostHandle, VtDM_UINT8* pISNSServer) {
  return ChangeHost("Vt_iSNSServerRefresh", HostHandle, pISNSServer,
                    HostIscsiChange(ISCSI_REFRESH_ISNS_SERVER, VtDM_ISNS_SERVER_REFRESH_MASK_1),
                    [](TmHost& h, const TslyString& t) { return h.ISNSServerRefresh(t); });
}

VtDM_Status Vt_setISCSICHAPSharedSecret(VtDM_UINT32 HostHandle, VtDM_UINT32 uSecretSize,
                                        VtDM_UINT8* pSecret) {
  if (uSecretSize < 12 || uSecretSize > 16) {
    VtTraceIn("Vt_setISCSICHAPSharedSecret");
    return VtDM_eInvalidChapSecretLength;
  }
  return VtWriteFrame<TmHost>(
      "Vt_setISCSICHAPSharedSecret", kVtDM_Host, VtDM_eInvalidTmHostHash, HostHandle,
      HostIscsiChange(SET_ISCSI_CHAP_SHARED_SECRET_MASK_FLAG, VtDM_SET_ISCSI_CHAP_SHARED_SECRET_MASK_1),
      [&] { return pSecret == nullptr ? VtDM_eBadSecondParams : VtDM_eOk; },
      [&](TmHost& host) {
        return getStatusCode(host.SetISCSICHAPSharedSecret(HostIscsiText(pSecret), uSecretSize));
      });
}

VtDM_Status Vt_addISCSIStaticTarget(VtDM_UINT32 HostHandle, VtDM_UINT8* pTargetName,
                                    VtDM_UINT8* pTargetAlias, VtDM_PORTAL_R_INFO* PortalArray,
                                    VtDM_UINT32 PortalCount, VtDM_UINT32* pNewTargetHandle,
                                    VtDM_UINT8* pIfaceName) {
  return VtWriteFrame<TmHost>(
      "Vt_addISCSIStaticTarget", kVtDM_Host, VtDM_eInvalidTmHostHash, HostHandle,
      HostIscsiChange(ADD_ISCSI_STATIC_TARGET, VtDM_ADD_ISCSI_STATIC_TARGET_MASK_1),
      [&] {
        if (pTargetName == nullptr) return VtDM_eBadSecondParams;
        if (pTargetAlias == nullptr) return VtDM_eBadThirdParams;
        if (PortalArray == nullptr) return VtDM_eBadFourthParams;
        if (pIfaceName == nullptr || PortalCount == 0) return VtDM_eBadFifthParams;
        // Where the new target's handle goes.
        if (pNewTargetHandle == nullptr) return VtDM_eBadSixthParams;
        // A portal holds an address: an IPv4 address of 0 means the IPv6
        // address, and that one must not be :: (no address at all).
        for (VtDM_UINT32 i = 0; i < PortalCount; ++i) {
          static const VtDM_UINT8 kNone[sizeof PortalArray[i].IpV6Address] = {};
          if (PortalArray[i].IpV4Address == 0 &&
              memcmp(PortalArray[i].IpV6Address, kNone, sizeof kNone) == 0)
            return VtDM_eBadFourthParams;
        }
        return VtDM_eOk;
      },
      [&](TmHost& host) {
        std::vector<PORTAL_R_INFO> portals(PortalCount);
        for (VtDM_UINT32 i = 0; i < PortalCount; ++i) {
          portals[i] = PORTAL_R_INFO{};
          portals[i].IpV4Address = PortalArray[i].IpV4Address;
          memcpy(portals[i].IpV6Address, PortalArray[i].IpV6Address, sizeof portals[i].IpV6Address);
          portals[i].PortNumber = PortalArray[i].PortNumber;
        }
        TmISCSITarget* made = nullptr;
        ErrorStatus es = host.AddISCSIStaticTarget(HostIscsiText(pTargetName), HostIscsiText(pTargetAlias),
                                                   portals.data(), PortalCount, made,
                                                   HostIscsiText(pIfaceName));
        if (es != eOk) return getStatusCode(es);
        if (made == nullptr) return VtDM_eFailed;
        *pNewTargetHandle = made->GetObjHandle();
        return VtDM_eOk;
      });
}

VtDM_Status Vt_removeHostTarget(VtDM_UINT32 HostHandle, VtDM_UINT32 TargetHandle) {
  return VtWriteFrame<TmHost>(
      "Vt_removeHostTarget", kVtDM_Host, VtDM_eInvalidTmHostHash, HostHandle,
      HostIscsiChange(REMOVE_HOST_TARGET, VtDM_REMOVE_HOST_TARGET_MASK_1), [] { return VtDM_eOk; },
      [&](TmHost& host) {
        TmISCSITargetPtr target = VtLookup<TmISCSITarget>(kVtDM_iSCSITarget, TargetHandle);
        if (!target) {
          LINENO_LOG.Print(TSLY_DBG_DEBUG,
                           "Vt_removeHostTarget: lookupHandle FAILED HASH_NOT_FOUND .Hash = %u \n",
                           TargetHandle);
          return VtDM_eInvalidTmISCSITargetHash;
        }
        // The host deletes the target object: only its id is kept.
        const std::string id = target->GetId();
        target = nullptr;
        return getStatusCode(host.RemoveTarget(id.c_str()));
      });
}

VtDM_Status Vt_getISNSServer(VtDM_UINT32 HostHandle, VtDM_INT32 nIndex, VtDM_UINT32* pNameSize,
                             VtDM_UINT8* pISNSServerName) {
  VtOp op("Vt_getISNSServer");
  TmHostPtr host;
  TslyString server;
  // A position before the first server names none.
  if (!HostByHandle(op, HostHandle, host) || !op.Check(nIndex >= 0, VtDM_eBadSecondParams) ||
      !op.Check(pNameSize != nullptr, VtDM_eBadThirdParams) ||
      !op.Model(host->GetISNSServer(nIndex, server)))
    return op.Failed();
  // A buffer too small for the name is handed back zeroed.
  if (*pNameSize != 0 && pISNSServerName != nullptr) memset(pISNSServerName, 0, *pNameSize);
  VtDM_Status status = CopyOut(server, pNameSize, pISNSServerName, VtDM_eBadSecondParams, 0);
  return status == VtDM_eOk ? op.Done() : status;
}

VtDM_Status Vt_getISCSIInitiatorName(VtDM_UINT32 HostHandle, VtDM_UINT32* pInitiatorNameSize,
                                     VtDM_UINT8* pInitiatorName) {
  VtOp op("Vt_getISCSIInitiatorName");
  TmHostPtr host;
  TslyString name;
  if (!HostByHandle(op, HostHandle, host) ||
      !op.Check(pInitiatorNameSize != nullptr, VtDM_eBadSecondParams) ||
      !op.Model(host->GetISCSIInitiatorName(name)))
    return op.Failed();
  VtDM_Status status =
      CopyOut(name, pInitiatorNameSize, pInitiatorName, VtDM_eBadThirdParams, 1);
  return status == VtDM_eOk ? op.Done() : status;
}

VtDM_Status Vt_getHostiSCSITargetInfos(VtDM_UINT32 HostHandle,
                                       VtDM_UINT32 uiSCSITargetHandlesCount,
                                       VtDM_UINT32* piSCSITargetHandles,
                                       VtDM_TARGET_R_INFO** pTargetInfos) {
  static const VtLookupRule kTargetRule = {kVtDM_iSCSITarget, VtDM_eInvalidTmISCSITargetHash,
                                           VtLookupTrace::kHandle};
  VtOp op("Vt_getHostiSCSITargetInfos");
  TmHostPtr host;
  if (!op.Check(uiSCSITargetHandlesCount != 0, VtDM_eBadSecondParams) ||
      !op.Check(pTargetInfos != nullptr, VtDM_eBadFourthParams) ||
      !op.Check(piSCSITargetHandles != nullptr, VtDM_eBadThirdParams) ||
      !HostByHandle(op, HostHandle, host) ||
      !op.Check(pTargetInfos[0] != nullptr, VtDM_eBadThirdParams))
    return op.Failed();
  return VtReadEach<TmISCSITarget>(
      op, kTargetRule, uiSCSITargetHandlesCount, piSCSITargetHandles, pTargetInfos,
      [](TmISCSITarget& target, VtDM_TARGET_R_INFO& rec) {
        ISCSI_TARGET_R_INFO info;
        ErrorStatus es = target.GetISCSITargetInfo(info);
        if (es != eOk) return getStatusCode(es);
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        VtFillISCSITarget(target, info, rec);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getHostiSCSITargetInfos: Id = %.256s\n",
                         reinterpret_cast<const char*>(rec.Id));
        return VtDM_eOk;
      });
}
