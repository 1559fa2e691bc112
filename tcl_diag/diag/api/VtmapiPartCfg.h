// Boot, offload and partitioning configuration of an adapter's NVRAM: the
// NIC VLAN table, NIC partitioning in its two generations and the
// partitions' MAC addresses, the function-level-reset setting, NIV profiles
// and configuration, the extended VPD image and the boot agent parameters.
// C linkage; the records are those of PartitionRecords.h and Vt_RBX_PARAMS.
//
// Each entry point checks its arguments (5, before the NIC is looked up),
// holds diagnostics mode for the NIC for the length of the call (taken and
// left again unless the caller holds it), and dispatches by NIC type to the
// family's routine, whose status it answers unchanged (PartitionCfg.h). A
// NIC type without the setting gives 36, after which the mode is left
// again. Those that need the device up answer 255 when it is not.
#ifndef VTDM_API_VTMAPI_PART_CFG_H
#define VTDM_API_VTMAPI_PART_CFG_H

#include "PartitionRecords.h"
#include "VtmapiStatus.h"
#include "VtmapiTypes.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

VTMAPI_STATUS VtmapiSetVLANTableCfg(uint32_t handle, Vt_NIC_VLAN_TABLE_CFG* pVlanTable);
VTMAPI_STATUS VtmapiGetVLANTableCfg(uint32_t handle, Vt_NIC_VLAN_TABLE_CFG* pVlanTable);
VTMAPI_STATUS VtmapiSetNicPartCfg(uint32_t handle, Vt_NIC_PART_CFG* pNicPart);
VTMAPI_STATUS VtmapiGetNicPartCfg(uint32_t handle, Vt_NIC_PART_CFG* pNicPart);
VTMAPI_STATUS VtmapiSetK8YXXNicPartCfg(uint32_t handle, Vt_K8YXX_NIC_PART_CFG* pNicPart);
VTMAPI_STATUS VtmapiGetK8YXXNicPartCfg(uint32_t handle, Vt_K8YXX_NIC_PART_CFG* pNicPart);
VTMAPI_STATUS VtmapiConfigNicPartMAC(uint32_t handle);
VTMAPI_STATUS VtmapiSetFLRCfg(uint32_t handle, uint32_t flr);
VTMAPI_STATUS VtmapiGetFLRCfg(uint32_t handle, uint32_t* pFLRCfg);
VTMAPI_STATUS VtmapiGetNivPortProfile(uint32_t handle, Vt_NIV_PORT_PROFILE* pNivProfile);
VTMAPI_STATUS VtmapiSetNivCfg(uint32_t handle, Vt_NIV_CFG* pNivCfg);
VTMAPI_STATUS VtmapiGetNivCfg(uint32_t handle, Vt_NIV_CFG* pNivCfg);
// The image's length must be a non-zero multiple of 4.
VTMAPI_STATUS VtmapiSetExtVPD(uint32_t handle, uint8_t* pBuf, uint32_t uLen);
// *pLen: in, the buffer's size; out, the image's length. A null buffer only
// asks for the length.
VTMAPI_STATUS VtmapiGetExtVPD(uint32_t handle, uint8_t* pBuf, uint32_t* pLen);
// A boot protocol of 5 (FCoE) is refused with 200 on adapters other than
// Morvik and Zr4.
VTMAPI_STATUS VtmapiSetRBXParams(uint32_t handle, Vt_RBX_PARAMS* pRbxParams);
VTMAPI_STATUS VtmapiGetRBXParams(uint32_t handle, Vt_RBX_PARAMS* pRbxParams);

#ifdef __cplusplus
}
#endif

#endif
