// The host API's members keyed by an iSCSI device, discovery portal, target
// or session handle: logins and logouts, discovery portals, persistent
// logins, session detach, the device's general configuration and its iface
// files, on the local road through the library and on the remote road
// through the host's agent. No secret reaches the trace.
#ifndef VTDM_CLI_HOST_API_ISCSI_DEVICE_H
#define VTDM_CLI_HOST_API_ISCSI_DEVICE_H

#include "HostApi.h"

GAM_STATUS GAM_ISCSILoginToTarget(uint32_t iscsiHandle, uint32_t targetPortalHandle, uint32_t authType,
                                  const char* chapUsername, const char* chapSecret, const char* initiatorUsername,
                                  const char* initiatorSecret, const char* ifaceFileName, uint8_t headerDigest,
                                  uint8_t dataDigest, uint8_t persist, uint8_t enableMpio, uint8_t iser);
GAM_STATUS GAM_ISCSILogout(uint32_t iscsiHandle, uint32_t sessionHandle);
// address is a 64-byte buffer.
GAM_STATUS GAM_ISCSIAddDiscoveryPortal(uint32_t iscsiHandle, const char* address, uint16_t port, uint8_t authType,
                                       const char* chapId, const char* chapSecret, const char* initiatorId,
                                       const char* initiatorSecret, const char* ifaceFileName, uint8_t iser);
GAM_STATUS GAM_ISCSIRemoveDiscoveryPortal(uint32_t discoveryPortalHandle);
GAM_STATUS GAM_iSCSIRemovePersistentLogins(uint32_t targetHandle);
GAM_STATUS GAM_ISCSISessionDetachFromTarget(uint32_t sessionHandle);
// A target's persistent logins; a null array counts them into *count.
GAM_STATUS GAM_GetiSCSITargetPersistentLoginInfos(uint32_t targetHandle, uint32_t* count,
                                                  GAM_ISCSI_PERSISTENT_LOGIN_INFO** records);

// The general configuration: *size is the record's size in bytes on entry
// (both roads); a record too small for the device's entries is not written
// and the call answers buffer too small with the size needed in *size.
GAM_STATUS GAM_GetISCSIGeneralCfgInfo(uint32_t iscsiHandle, GAM_ISCSI_GENERAL_CFG_EX_INFO* record, uint32_t* size);
GAM_STATUS GAM_SetISCSIGeneralCfgInfo(uint32_t iscsiHandle, GAM_ISCSI_GENERAL_CFG_EX_INFO* record);
// Counted lists: a null array counts the iface files into *count.
GAM_STATUS GAM_GetiSCSIIFaceFileInfo(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IFACE_INFO** records);
GAM_STATUS GAM_GetiSCSIIFaceFileInfoEx(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IFACE_INFO_EX** records);
GAM_STATUS GAM_SetiSCSIIFaceFileInfo(uint32_t iscsiHandle, uint32_t count, GAM_ISCSI_IFACE_INFO_EX** records);

#endif
