// Chip routines of the settings a Morvik or Zr4 adapter applies at its next
// boot: NIC partitioning (both generations) and the partitions' MAC
// addresses, NIV configuration and port profiles, the NIC VLAN table, the
// function-level-reset setting, the extended VPD image and the boot agent
// parameters of the families that keep them in NVRAM.
//
// Each takes the caller's copy of the adapter record and answers a
// device-access status: 0; 201 (reboot required) from a partitioning or
// VLAN-table write that changed what NVRAM holds; 54 for a record version
// not served; 5 for a value out of range (nothing is written then); 36 for
// a chip generation without the setting; 235 when NVRAM holds no such area;
// 58 when an area's listed length is out of bounds; NVRAM access failures.
#ifndef VTDM_CHIPS_PARTITION_CFG_H
#define VTDM_CHIPS_PARTITION_CFG_H

#include "PartitionRecords.h"
#include "VtmapiTypes.h"

#include <cstdint>

struct _ADAPTER_INFO;

// --- Morvik (the Zr2 generation and later) ------------------------------------
uint32_t GetK8V47NicPartCfg(_ADAPTER_INFO* adapter, Vt_NIC_PART_CFG* cfg);
uint32_t SetK8V47NicPartCfg(_ADAPTER_INFO* adapter, Vt_NIC_PART_CFG* cfg);
// Derives the partitions' MAC blocks from the port MAC addresses of the
// manufacturing block; 0 or a status.
uint32_t ConfigNicPartMAC(_ADAPTER_INFO* adapter);
uint32_t GetK8V47NivCfg(_ADAPTER_INFO* adapter, Vt_NIV_CFG* cfg);
uint32_t SetK8V47NivCfg(_ADAPTER_INFO* adapter, Vt_NIV_CFG* cfg);
// 36 when NIV is not configured.
uint32_t GetNivPortProfile(_ADAPTER_INFO* adapter, Vt_NIV_PORT_PROFILE* profile);
uint32_t GetK8V47NicVLanCfg(_ADAPTER_INFO* adapter, Vt_NIC_VLAN_TABLE_CFG* table);
uint32_t SetK8V47NicVLanCfg(_ADAPTER_INFO* adapter, Vt_NIC_VLAN_TABLE_CFG* table);
// The FLR value is 0 (off) or 1 (on).
uint32_t GetK8V47FLRCfg(_ADAPTER_INFO* adapter, uint32_t* value);
uint32_t SetK8V47FLRCfg(_ADAPTER_INFO* adapter, uint32_t value);

// Extended VPD image (Morvik; first generation with legacy NVRAM only): the
// NVRAM engine's VPD image of the extended directory (a revision word, then
// the VPD data), as the NVRAM holds it, without its check word. Get hands it
// out; a null buffer only stores its length; a shorter buffer gives 3 with
// the length stored; 235 when the listed image was never written. Set:
// 8 bytes to the listed room less its check word, programmed with its check
// word and entry as the engine programs it.
uint32_t GetK8V47ExtVpd(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t* length);
uint32_t SetK8V47ExtVpd(_ADAPTER_INFO* adapter, const uint8_t* image, uint32_t length);
uint32_t GetK377ExtVpd(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t* length);
uint32_t SetK377ExtVpd(_ADAPTER_INFO* adapter, const uint8_t* image, uint32_t length);

// --- Zr4 ------------------------------------------------------------------------
// The K8YXX and KLP forms (NVRAM configuration options): 1 when the port
// count of the function is 0; 36 for a multi-function mode other than 0 or 1.
uint32_t GetK8YXXNicPartCfg(_ADAPTER_INFO* adapter, Vt_K8YXX_NIC_PART_CFG* cfg);
uint32_t SetK8YXXNicPartCfg(_ADAPTER_INFO* adapter, Vt_K8YXX_NIC_PART_CFG* cfg);
uint32_t GetKLPNicPartCfg(_ADAPTER_INFO* adapter, Vt_K8YXX_NIC_PART_CFG* cfg);
uint32_t SetKLPNicPartCfg(_ADAPTER_INFO* adapter, Vt_K8YXX_NIC_PART_CFG* cfg);

// --- Boot agent parameters ------------------------------------------------------
// Readers of the second generation, Morvik and K8YXX are in ChipSupport.h.
// A write checks the record's version (1 to 3) before anything is written.
uint32_t GetK377RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
uint32_t SetK377RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
uint32_t SetK373RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
uint32_t SetK8V47RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
uint32_t SetK8YXXRbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
uint32_t SetKLPRbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
uint32_t GetK8YXXKLPRbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);

#endif
