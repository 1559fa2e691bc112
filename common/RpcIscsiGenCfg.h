// The agent's converters of an iSCSI device's general configuration, its
// iface files, its discovery portals and a target's persistent logins. The
// general configuration and the iface files are converted field by field
// from their lists (VtDMIscsiGenCfgFields.h); an iface file name from a
// client is checked before it reaches the library.
#ifndef VTLX_RPC_ISCSI_GEN_CFG_H
#define VTLX_RPC_ISCSI_GEN_CFG_H

#include "VtDMAPI.h"
#include "vtlxremote.h"

// The most entries a general configuration can hold (its count is 16 bits).
constexpr int kVtlxMaxGeneralCfgEntries = 0xFFFF;

// The device's discovery portals appended to the chain; 1 when it has none.
VtDM_Status VTLX_RPC_GetiSCSIDiscoveryPortals(VtDM_UINT32 device, IscsiPortalInfo** head);
// The device's general configuration into config, its entries appended to
// config->CfgEntry; config is untouched when the library fails.
VtDM_Status VTLX_RPC_GetISCSIGeneralCfgInfo(VtDM_UINT32 device, IscsiGeneralConfig* config);
// Writes the first iCfgEntryCount entries of config (0 to 65535, else
// VtDM_eInvalidParameter; an iface entry with a name that is no plain iface
// file name likewise); 307 passes through.
VtDM_Status VTLX_RPC_SetISCSIGeneralCfgInfo(VtDM_UINT32 device, const IscsiGeneralConfig* config);
// The target's persistent logins appended to the chain; 1 when it has none.
VtDM_Status VTLX_RPC_GetiSCSITargetPersistentLoginInfos(VtDM_UINT32 target, IscsiPersistentLoginInfo** head);
// The device's iface files (name and VLAN id text) appended to the chain.
VtDM_Status VTLX_RPC_GetiSCSIIFaceFileInfo(VtDM_UINT32 device, IscsiIFaceFileInfo** head);
// Writes the first iCount iface files of fileInfos, each named by its key
// (0 to 65535 files, each name a plain iface file name, else
// VtDM_eInvalidParameter before anything is allocated).
VtDM_Status VTLX_RPC_SetiSCSIIFaceFileInfo(const SetIscsiIFaceFileInfoRequest* request);

#endif
