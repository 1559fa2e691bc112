// The host API's members keyed by an iSCSI object's handle
// (HostApiIscsiDevice.h): the handle's map names the host, whose road is the
// library or the agent. The members are rows of HostApiIscsiDevice.def;
// here are their agent steps. Texts go into requests bounded by their
// fields; secrets are wiped from the requests after the call and never
// traced.
#include "HostApiIscsiDevice.h"

#include "HandleMaps.h"
#include "HostApiRoads.h"
#include "IscsiGenCfgTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "StorageTransforms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

VtDM_UINT8* Bytes(const char* text) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(text)); }

GAM_STATUS RemoteLogin(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t iscsiHandle,
                       uint32_t targetPortalHandle, uint32_t authType, const char* chapUsername,
                       const char* chapSecret, const char* initiatorUsername, const char* initiatorSecret,
                       const char* ifaceFileName, uint8_t headerDigest, uint8_t dataDigest, uint8_t persist,
                       uint8_t enableMpio) {
  ISCSITargetLoginRequest request = GamCleared<ISCSITargetLoginRequest>();
  request.iVersion = 1;
  request.iISCSIHandle = static_cast<int>(iscsiHandle);
  request.iISCSITargetPortalHandle = static_cast<int>(targetPortalHandle);
  request.iAuthType = static_cast<int>(authType);
  request.bUseHeaderDigest = headerDigest;
  request.bUseDataDigest = dataDigest;
  request.bPersist = persist;
  request.bEnableMPIO = enableMpio;
  using R = ISCSITargetLoginRequest;
  GamPutTexts(request, &R::acChapPassword, chapSecret, &R::acChapUsername, chapUsername, &R::acifaceFileName,
              ifaceFileName, &R::acInitiatorSecret, initiatorSecret, &R::acInitiatorUsername, initiatorUsername);
  // The iSER byte does not travel: the agent's login never asks for iSER.
  return GamSendWiped(name, what, gu_RpcIscsiLoginToTarget, host, request, &R::acChapPassword,
                      &R::acInitiatorSecret);
}

ISCSILogoutRequest LogoutRequest(uint32_t iscsiHandle, uint32_t sessionHandle) {
  ISCSILogoutRequest request = GamCleared<ISCSILogoutRequest>();
  request.iVersion = 1;
  request.iISCSIHandle = static_cast<int>(iscsiHandle);
  request.iSessionHandle = static_cast<int>(sessionHandle);
  return request;
}

GAM_STATUS RemoteAddPortal(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t iscsiHandle,
                           const char* address, uint16_t port, uint8_t authType, const char* chapId,
                           const char* chapSecret, const char* initiatorId, const char* initiatorSecret,
                           const char* ifaceFileName) {
  AddISCSIDiscoveryPortalRequest request = GamCleared<AddISCSIDiscoveryPortalRequest>();
  request.iVersion = 1;
  request.iISCSIHandle = static_cast<int>(iscsiHandle);
  request.iPortNumber = port;
  request.iAuthType = authType;
  using R = AddISCSIDiscoveryPortalRequest;
  GamPutTexts(request, &R::acIPAddress, address, &R::acCHAPID, chapId, &R::acCHAPPW, chapSecret, &R::acID,
              initiatorId, &R::acPW, initiatorSecret, &R::acifaceFileName, ifaceFileName);
  return GamSendWiped(name, what, gu_RpcAddIscsiDiscoveryPortal, host, request, &R::acCHAPPW, &R::acPW);
}

// A target's persistent logins: the agent's list walked in order. The count
// ends as the number of logins; at most as many records are filled as the
// caller said it holds.
GAM_STATUS RemotePersistentLogins(const char* name, GAM_HOST_RECORD* host, uint32_t targetHandle, uint32_t* count,
                                  GAM_ISCSI_PERSISTENT_LOGIN_INFO** records) {
  GetIscsiPersistentLoginResponse response = GamCleared<GetIscsiPersistentLoginResponse>();
  const GAM_STATUS rc =
      gu_RpcGetIscsiTargetPersistentLoginInfos(host->AgentSlot, &response, GamHashRequest(targetHandle, 1));
  const GAM_STATUS status = GamReply(name, "Error", rc, response.status.iStatus);
  GamListEach(response.loginInfo, count, records, [](GAM_ISCSI_PERSISTENT_LOGIN_INFO* r, IscsiPersistentLoginInfo* login) {
    const size_t n = strnlen(login->acHBAInstanceName, sizeof login->acHBAInstanceName);
    memset(r->HBAInstanceName, 0, sizeof r->HBAInstanceName);
    memcpy(r->HBAInstanceName, login->acHBAInstanceName, n);
    gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&r->Portal, &login->portal, 1);
  });
  return status;
}

GAM_STATUS RemoteGeneralCfg(const char* name, GAM_HOST_RECORD* host, uint32_t iscsiHandle,
                            GAM_ISCSI_GENERAL_CFG_EX_INFO* record, uint32_t* size) {
  GetIscsiGeneralConfigResponse response = GamCleared<GetIscsiGeneralConfigResponse>();
  const GAM_STATUS rc = gu_RpcGetIscsiGeneralConfig(host->AgentSlot, &response, GamHashRequest(iscsiHandle, 1));
  GAM_STATUS status = GamReply(name, "Error", rc, response.status.iStatus);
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
  return status;
}

GAM_STATUS RemoteSetGeneralCfg(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t iscsiHandle,
                               GAM_ISCSI_GENERAL_CFG_EX_INFO* record) {
  SetIscsiGeneralConfigRequest request = GamCleared<SetIscsiGeneralConfigRequest>();
  gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(record, &request.cfg, 0);
  request.iISCSIHash = static_cast<int>(iscsiHandle);
  request.iVersion = 1;
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = gu_RpcSetIscsiGeneralConfig(host->AgentSlot, &response, request);
  gu_FreeIscsiGenCfgEntries(&request.cfg);
  return GamReply(name, what, rc, response.iStatus);
}

// First the number of iface files, then (for an array) the files
// themselves, into at most as many records as the count given holds: an
// array shorter than the list gets its first files, never more.
GAM_STATUS RemoteIfaceFiles(const char* name, GAM_HOST_RECORD* host, uint32_t iscsiHandle, uint32_t* count,
                            GAM_ISCSI_IFACE_INFO** records) {
  const uint32_t capacity = *count;
  int32_t n = 0;
  GAM_STATUS status = gu_RpcGetIscsiIFaceFileInfo(host->AgentSlot, &n, nullptr, GamHashRequest(iscsiHandle, 1));
  GamCallLine(name, "RPC Error Status", status);
  *count = n > 0 ? static_cast<uint32_t>(n) : 0;
  if (records != nullptr && *count > 0) {
    GamRecordArray<IscsiIFaceFileInfo> wire(*count);
    int32_t filled = static_cast<int32_t>(*count);
    status = gu_RpcGetIscsiIFaceFileInfo(host->AgentSlot, &filled, wire.pointers.data(), GamHashRequest(iscsiHandle, 1));
    GamCallLine(name, "RPC Error Status", status);
    GamFailureLine(name, "Error retrieving Function Info", status);
    // The files that the first answer counted and the second still has.
    const uint32_t kept = filled < 0 ? 0 : static_cast<uint32_t>(filled) < *count ? static_cast<uint32_t>(filled) : *count;
    wire.Into(records, std::min(kept, capacity), gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo);
    *count = kept;
  }
  return status;
}

// The iface entries of the general configuration, each named by its key.
GAM_STATUS RemoteIfaceFilesEx(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t iscsiHandle,
                              uint32_t* count, GAM_ISCSI_IFACE_INFO_EX** records) {
  const uint32_t capacity = *count;
  GetIscsiGeneralConfigResponse response = GamCleared<GetIscsiGeneralConfigResponse>();
  const GAM_STATUS rc = gu_RpcGetIscsiGeneralConfig(host->AgentSlot, &response, GamHashRequest(iscsiHandle));
  const GAM_STATUS status = GamReply(name, what, rc, response.status.iStatus);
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
  return status;
}

// One name node and one contents node per record, side by side; the agent
// names each file by its contents' key, so the key carries the record's file
// name.
GAM_STATUS RemoteSetIfaceFiles(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t iscsiHandle,
                               uint32_t count, GAM_ISCSI_IFACE_INFO_EX** records) {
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
  SetIscsiIFaceFileInfoRequest request = GamCleared<SetIscsiIFaceFileInfoRequest>();
  request.iISCSIHash = static_cast<int>(iscsiHandle);
  request.iCount = static_cast<int>(n);
  request.fileInfos = n > 0 ? infos.data() : nullptr;
  request.fileNames = n > 0 ? names.data() : nullptr;
  return GamSend(name, what, gu_RpcSetIscsiIFaceFileInfo, host, request);
}

}  // namespace

#include "HostApiIscsiDevice.def"
