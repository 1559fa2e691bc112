// The host API's members keyed by an iSCSI object's handle
// (HostApiIscsiDevice.h): the handle's map names the host, whose road is the
// library or the agent. Texts go into requests bounded by their fields;
// secrets are wiped from the requests after the call and never traced.
#include "HostApiIscsiDevice.h"

#include "HandleMaps.h"
#include "HostApiRoads.h"
#include "IscsiGenCfgTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "StorageTransforms.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The host of a handle in one map, or nullptr after the host-not-found line.
GAM_HOST_RECORD* IscsiDeviceHostOf(const char* name, uint32_t handle, HandleMap& map) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {&map}, &hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name,
                  GAM_STATUS_HOST_NOT_FOUND, gu_ErrorString(GAM_STATUS_HOST_NOT_FOUND), hostId, handle);
  return host;
}

// The response rule: the dispatch's failure line; the status is the reply's,
// translated, or the client's own code when no reply came; a failure is
// written with the member's error line ("<name>-<what>: 0x%x (%s) ").
GAM_STATUS IscsiDeviceResponseRule(const char* name, const char* what, GAM_STATUS rc, int replyStatus) {
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
  const GAM_STATUS status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
  if (status != 0 && what != nullptr)
    OSSLogMessage(GAM_LOG_WARNING, "%s-%s: 0x%x (%s) ", name, what, status, gu_ErrorString(status));
  return status;
}

template <class R>
R IscsiDeviceCleared() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

GenericRequest HandleRequest(uint32_t handle) {
  GenericRequest request = IscsiDeviceCleared<GenericRequest>();
  request.hash = static_cast<int>(handle);
  request.iVersion = 1;
  return request;
}

// A caller's text into a request field: at most the field's width (a text
// that long fills it without a terminator); a null text leaves it empty.
template <size_t N>
void IscsiDevicePutText(char (&field)[N], const char* text) {
  if (text != nullptr) memcpy(field, text, strnlen(text, N));
}

VtDM_UINT8* Bytes(const char* text) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(text)); }

// A member whose remote branch sends one handle to one procedure of the set
// form: the handle's host, the library call or the agent's answer.
template <class Local, class Remote>
GAM_STATUS HandleChange(const char* name, const char* what, uint32_t handle, HandleMap& map, Local local,
                        Remote remote) {
  GAM_HOST_RECORD* host = IscsiDeviceHostOf(name, handle, map);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = local();
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    Status response = IscsiDeviceCleared<Status>();
    const GAM_STATUS rc = remote(host->AgentSlot, &response);
    status = IscsiDeviceResponseRule(name, what, rc, response.iStatus);
  }
  TraceExit(name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_ISCSILoginToTarget(uint32_t iscsiHandle, uint32_t targetPortalHandle, uint32_t authType,
                                  const char* chapUsername, const char* chapSecret, const char* initiatorUsername,
                                  const char* initiatorSecret, const char* ifaceFileName, uint8_t headerDigest,
                                  uint8_t dataDigest, uint8_t persist, uint8_t enableMpio, uint8_t iser) {
  return HandleChange(
      "GAM_ISCSILoginToTarget", "Error retrieving Boot Cfg Info", iscsiHandle, g_iSCSIHandleMapList,
      [&] {
        return VtDM_ISCSILoginToTarget(iscsiHandle, targetPortalHandle, authType, Bytes(chapUsername),
                                       Bytes(chapSecret), Bytes(initiatorUsername), Bytes(initiatorSecret),
                                       Bytes(ifaceFileName), headerDigest, dataDigest, persist, enableMpio, iser);
      },
      [&](int32_t* slot, Status* response) {
        ISCSITargetLoginRequest request = IscsiDeviceCleared<ISCSITargetLoginRequest>();
        request.iVersion = 1;
        request.iISCSIHandle = static_cast<int>(iscsiHandle);
        request.iISCSITargetPortalHandle = static_cast<int>(targetPortalHandle);
        request.iAuthType = static_cast<int>(authType);
        request.bUseHeaderDigest = headerDigest;
        request.bUseDataDigest = dataDigest;
        request.bPersist = persist;
        request.bEnableMPIO = enableMpio;
        IscsiDevicePutText(request.acChapPassword, chapSecret);
        IscsiDevicePutText(request.acChapUsername, chapUsername);
        IscsiDevicePutText(request.acifaceFileName, ifaceFileName);
        IscsiDevicePutText(request.acInitiatorSecret, initiatorSecret);
        IscsiDevicePutText(request.acInitiatorUsername, initiatorUsername);
        // The iSER byte does not travel: the agent's login never asks for iSER.
        const GAM_STATUS rc = gu_RpcIscsiLoginToTarget(slot, response, request);
        explicit_bzero(request.acChapPassword, sizeof request.acChapPassword);
        explicit_bzero(request.acInitiatorSecret, sizeof request.acInitiatorSecret);
        return rc;
      });
}

GAM_STATUS GAM_ISCSILogout(uint32_t iscsiHandle, uint32_t sessionHandle) {
  return HandleChange(
      "GAM_ISCSILogout", "Error", iscsiHandle, g_iSCSIHandleMapList,
      [&] { return VtDM_ISCSILogout(iscsiHandle, sessionHandle); },
      [&](int32_t* slot, Status* response) {
        ISCSILogoutRequest request = IscsiDeviceCleared<ISCSILogoutRequest>();
        request.iVersion = 1;
        request.iISCSIHandle = static_cast<int>(iscsiHandle);
        request.iSessionHandle = static_cast<int>(sessionHandle);
        return gu_RpcIscsiLogout(slot, response, request);
      });
}

GAM_STATUS GAM_ISCSIAddDiscoveryPortal(uint32_t iscsiHandle, const char* address, uint16_t port, uint8_t authType,
                                       const char* chapId, const char* chapSecret, const char* initiatorId,
                                       const char* initiatorSecret, const char* ifaceFileName, uint8_t iser) {
  return HandleChange(
      "GAM_ISCSIAddDiscoveryPortal", "Error adding discovery portal Info", iscsiHandle, g_iSCSIHandleMapList,
      [&] {
        return VtDM_ISCSIAddDiscoveryPortal(iscsiHandle, Bytes(address), port, authType, Bytes(chapId),
                                            Bytes(chapSecret), Bytes(initiatorId), Bytes(initiatorSecret),
                                            Bytes(ifaceFileName), iser);
      },
      [&](int32_t* slot, Status* response) {
        AddISCSIDiscoveryPortalRequest request = IscsiDeviceCleared<AddISCSIDiscoveryPortalRequest>();
        request.iVersion = 1;
        request.iISCSIHandle = static_cast<int>(iscsiHandle);
        IscsiDevicePutText(request.acIPAddress, address);
        request.iPortNumber = port;
        request.iAuthType = authType;
        IscsiDevicePutText(request.acCHAPID, chapId);
        IscsiDevicePutText(request.acCHAPPW, chapSecret);
        IscsiDevicePutText(request.acID, initiatorId);
        IscsiDevicePutText(request.acPW, initiatorSecret);
        IscsiDevicePutText(request.acifaceFileName, ifaceFileName);
        const GAM_STATUS rc = gu_RpcAddIscsiDiscoveryPortal(slot, response, request);
        explicit_bzero(request.acCHAPPW, sizeof request.acCHAPPW);
        explicit_bzero(request.acPW, sizeof request.acPW);
        return rc;
      });
}

GAM_STATUS GAM_ISCSIRemoveDiscoveryPortal(uint32_t discoveryPortalHandle) {
  return HandleChange(
      "GAM_ISCSIRemoveDiscoveryPortal", "Error retrieving Boot Cfg Info", discoveryPortalHandle,
      g_iSCSIDiscoveryPortalHandleMapList, [&] { return VtDM_ISCSIRemoveDiscoveryPortal(discoveryPortalHandle); },
      [&](int32_t* slot, Status* response) {
        return gu_RpcRemoveIscsiDiscoveryPortal(slot, response, HandleRequest(discoveryPortalHandle));
      });
}

GAM_STATUS GAM_iSCSIRemovePersistentLogins(uint32_t targetHandle) {
  return HandleChange(
      "GAM_iSCSIRemovePersistentLogins", nullptr, targetHandle, g_iSCSITargetHandleMapList,
      [&] { return VtDM_iSCSIRemovePersistentLogins(targetHandle); },
      [&](int32_t* slot, Status* response) {
        return gu_RpcRemoveIscsiPersistentLogin(slot, response, HandleRequest(targetHandle));
      });
}

// A target's persistent logins: the library's records, or the agent's list
// walked in order. The count ends as the number of logins; through the
// agent at most as many records are filled as the caller said it holds.
GAM_STATUS GAM_GetiSCSITargetPersistentLoginInfos(uint32_t targetHandle, uint32_t* count,
                                                  GAM_ISCSI_PERSISTENT_LOGIN_INFO** records) {
  static const char name[] = "GAM_GetiSCSITargetPersistentLoginInfos";
  // A target of a device's portal or one of the host's own targets (the
  // node records, where persistent logins are kept).
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(targetHandle, {&g_iSCSITargetHandleMapList}, &hostId);
  if (host == nullptr) host = IscsiDeviceHostOf(name, targetHandle, g_HostISCSITargetHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (count == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; records != nullptr && i < *count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = VtDM_GetiSCSITargetPersistentLoginInfos(targetHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    const uint32_t capacity = *count;
    *count = 0;
    GetIscsiPersistentLoginResponse response = IscsiDeviceCleared<GetIscsiPersistentLoginResponse>();
    const GAM_STATUS rc =
        gu_RpcGetIscsiTargetPersistentLoginInfos(host->AgentSlot, &response, HandleRequest(targetHandle));
    status = IscsiDeviceResponseRule(name, "Error", rc, response.status.iStatus);
    for (IscsiPersistentLoginInfo* login = response.loginInfo; login != nullptr; login = login->next) {
      if (records != nullptr && *count < capacity && records[*count] != nullptr) {
        GAM_ISCSI_PERSISTENT_LOGIN_INFO* r = records[*count];
        const size_t n = strnlen(login->acHBAInstanceName, sizeof login->acHBAInstanceName);
        memset(r->HBAInstanceName, 0, sizeof r->HBAInstanceName);
        memcpy(r->HBAInstanceName, login->acHBAInstanceName, n);
        gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&r->Portal, &login->portal, 1);
      }
      ++*count;
    }
  }
  TraceExit(name, status);
  return status;
}

// The session's own map names its host: the library and the agent both take
// a session handle.
GAM_STATUS GAM_ISCSISessionDetachFromTarget(uint32_t sessionHandle) {
  return HandleChange(
      "GAM_ISCSISessionDetachFromTarget", "Error retrieving iSNS Count Info", sessionHandle,
      g_iSCSISessionHandleMapList, [&] { return VtDM_ISCSISessionDetachFromTarget(sessionHandle); },
      [&](int32_t* slot, Status* response) {
        return gu_RpcIscsiSessionDetachFromTarget(slot, response, HandleRequest(sessionHandle));
      });
}

GAM_STATUS GAM_GetISCSIGeneralCfgInfo(uint32_t iscsiHandle, GAM_ISCSI_GENERAL_CFG_EX_INFO* record, uint32_t* size) {
  static const char name[] = "GAM_GetISCSIGeneralCfgInfo";
  GAM_HOST_RECORD* host = IscsiDeviceHostOf(name, iscsiHandle, g_iSCSIHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (record == nullptr || size == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof *record), static_cast<int>(sizeof *record));
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(record, 1);
    const VtDM_Status rc = VtDM_GetISCSIGeneralCfgInfo(iscsiHandle, record, size);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    GetIscsiGeneralConfigResponse response = IscsiDeviceCleared<GetIscsiGeneralConfigResponse>();
    const GAM_STATUS rc = gu_RpcGetIscsiGeneralConfig(host->AgentSlot, &response, HandleRequest(iscsiHandle));
    status = IscsiDeviceResponseRule(name, "Error", rc, response.status.iStatus);
    // The entries go into the record only when it holds them all, as on the
    // library's road; else the size needed comes back.
    size_t entries = 0;
    for (const GeneralConfigEntry* e = response.cfg.CfgEntry; e != nullptr; e = e->next) ++entries;
    const uint64_t version = record->Version;
    if (gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(record, &response.cfg, 1, *size) == 0) {
      *size = static_cast<uint32_t>(gu_IscsiGenCfgSize(entries));
      if (status == 0) status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eBufferTooSmall);
    }
    // The record keeps its Version word, 1 where the caller left it 0.
    record->Version = version;
    SetVersion(record, 1);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetISCSIGeneralCfgInfo(uint32_t iscsiHandle, GAM_ISCSI_GENERAL_CFG_EX_INFO* record) {
  static const char name[] = "GAM_SetISCSIGeneralCfgInfo";
  GAM_HOST_RECORD* host = IscsiDeviceHostOf(name, iscsiHandle, g_iSCSIHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (record == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(record, 1);
    const VtDM_Status rc = VtDM_SetISCSIGeneralCfgInfo(iscsiHandle, record);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    SetIscsiGeneralConfigRequest request = IscsiDeviceCleared<SetIscsiGeneralConfigRequest>();
    gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(record, &request.cfg, 0);
    request.iISCSIHash = static_cast<int>(iscsiHandle);
    request.iVersion = 1;
    Status response = IscsiDeviceCleared<Status>();
    const GAM_STATUS rc = gu_RpcSetIscsiGeneralConfig(host->AgentSlot, &response, request);
    gu_FreeIscsiGenCfgEntries(&request.cfg);
    status = IscsiDeviceResponseRule(name, "Error retrieving Boot Cfg Info", rc, response.iStatus);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetiSCSIIFaceFileInfo(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IFACE_INFO** records) {
  static const char name[] = "GAM_GetiSCSIIFaceFileInfo";
  GAM_HOST_RECORD* host = IscsiDeviceHostOf(name, iscsiHandle, g_iSCSIHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (count == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetiSCSIIFaceFileInfo(iscsiHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    // First the number of iface files, then (for an array) the files
    // themselves, into at most as many records as the count given holds:
    // an array shorter than the list gets its first files, never more.
    const uint32_t capacity = *count;
    int32_t n = 0;
    status = gu_RpcGetIscsiIFaceFileInfo(host->AgentSlot, &n, nullptr, HandleRequest(iscsiHandle));
    if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, status);
    *count = n > 0 ? static_cast<uint32_t>(n) : 0;
    if (records != nullptr && *count > 0) {
      std::vector<IscsiIFaceFileInfo> wire(*count);
      std::vector<IscsiIFaceFileInfo*> list(*count);
      for (size_t i = 0; i < wire.size(); ++i) {
        memset(&wire[i], 0, sizeof wire[i]);
        list[i] = &wire[i];
      }
      int32_t filled = static_cast<int32_t>(*count);
      status = gu_RpcGetIscsiIFaceFileInfo(host->AgentSlot, &filled, list.data(), HandleRequest(iscsiHandle));
      if (status != 0) {
        OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, status);
        OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Function Info: 0x%x (%s) ", name, status,
                      gu_ErrorString(status));
      }
      // The files that the first answer counted and the second still has.
      const uint32_t kept = filled < 0 ? 0 : static_cast<uint32_t>(filled) < *count ? static_cast<uint32_t>(filled) : *count;
      for (uint32_t i = 0; i < kept && i < capacity; ++i)
        if (records[i] != nullptr) gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo(records[i], &wire[i], 1);
      *count = kept;
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetiSCSIIFaceFileInfoEx(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IFACE_INFO_EX** records) {
  static const char name[] = "GAM_GetiSCSIIFaceFileInfoEx";
  GAM_HOST_RECORD* host = IscsiDeviceHostOf(name, iscsiHandle, g_iSCSIHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (count == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetiSCSIIFaceFileInfoEx(iscsiHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    const uint32_t capacity = *count;
    GetIscsiGeneralConfigResponse response = IscsiDeviceCleared<GetIscsiGeneralConfigResponse>();
    GenericRequest request = IscsiDeviceCleared<GenericRequest>();
    request.hash = static_cast<int>(iscsiHandle);
    const GAM_STATUS rc = gu_RpcGetIscsiGeneralConfig(host->AgentSlot, &response, request);
    status = IscsiDeviceResponseRule(name, "Error retrieving Function Info", rc, response.status.iStatus);
    // The iface entries of the general configuration, each named by its key.
    *count = 0;
    for (GeneralConfigEntry* e = response.cfg.CfgEntry; e != nullptr; e = e->next) {
      if (e->iEntryType != VtDM_kIfaceType) continue;
      if (records != nullptr && *count < capacity && records[*count] != nullptr) {
        GAM_ISCSI_IFACE_INFO_EX* r = records[*count];
        memset(r, 0, sizeof *r);
        gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(&r->IFaceFileInfo, &e->IfaceCfg, 1);
        // The record names the file in IFaceFileName; its key stays empty,
        // as the library leaves it.
        gu_CopyText(r->IFaceFileName, e->IfaceCfg.acKey);
        memset(r->IFaceFileInfo.Key, 0, sizeof r->IFaceFileInfo.Key);
      }
      ++*count;
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetiSCSIIFaceFileInfo(uint32_t iscsiHandle, uint32_t count, GAM_ISCSI_IFACE_INFO_EX** records) {
  static const char name[] = "GAM_SetiSCSIIFaceFileInfo";
  GAM_HOST_RECORD* host = IscsiDeviceHostOf(name, iscsiHandle, g_iSCSIHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_SetiSCSIIFaceFileInfo(iscsiHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    // One name node and one contents node per record, side by side; the
    // agent names each file by its contents' key, so the key carries the
    // record's file name.
    std::vector<IfaceFileInfo> infos;
    std::vector<IscsiIFaceFileInfo> names;
    if (records != nullptr) {
      infos.resize(count);
      names.resize(count);
    }
    size_t n = 0;
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
      if (records[i] == nullptr) continue;
      memset(&infos[n], 0, sizeof infos[n]);
      memset(&names[n], 0, sizeof names[n]);
      gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(&records[i]->IFaceFileInfo, &infos[n], 0);
      gu_CopyText(names[n].acFileName, records[i]->IFaceFileName);
      if (records[i]->IFaceFileName[0] != '\0') gu_CopyText(infos[n].acKey, records[i]->IFaceFileName);
      if (n > 0) {
        infos[n - 1].next = &infos[n];
        names[n - 1].next = &names[n];
      }
      ++n;
    }
    SetIscsiIFaceFileInfoRequest request = IscsiDeviceCleared<SetIscsiIFaceFileInfoRequest>();
    request.iISCSIHash = static_cast<int>(iscsiHandle);
    request.iCount = static_cast<int>(n);
    request.fileInfos = n > 0 ? infos.data() : nullptr;
    request.fileNames = n > 0 ? names.data() : nullptr;
    Status response = IscsiDeviceCleared<Status>();
    const GAM_STATUS rc = gu_RpcSetIscsiIFaceFileInfo(host->AgentSlot, &response, request);
    status = IscsiDeviceResponseRule(name, "Error retrieving Function Info", rc, response.iStatus);
  }
  TraceExit(name, status);
  return status;
}
