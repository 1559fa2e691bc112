// Chip-family routines the device-access API dispatches to: port identity,
// PCIe link data and management-firmware data of the NIC records, DCBX and
// LLDP state and configuration, DCB and SR-IOV settings in NVRAM, SR-IOV
// switch and VF data, resource configuration, transceiver pages, the
// configuration method and the OEM inventory document.
//
// Each answers a device-access status (0 success) unless noted; records are
// those of ChipApiRecords.h, filled or read as the caller passed them.
#ifndef VTDM_CHIPS_CHIP_API_SERVICES_H
#define VTDM_CHIPS_CHIP_API_SERVICES_H

#include "ChipApiRecords.h"
#include "FwInfoRecords.h"
#include "Transceiver.h"
#include "VtmapiTslyTypes.h"

#include <cstdint>
#include <cstdio>

struct _ADAPTER_INFO;

// --- First and second generation ------------------------------------------------

// The NVRAM write protection of a first-generation adapter; 0.
uint32_t ChkWriteProtect(_ADAPTER_INFO* adapter);
// The port number of a first-generation function (multi-port chips: its
// PCI function); 36 for another NIC type, else 0.
uint32_t IdentifyK377Port(_ADAPTER_INFO* adapter);
// PCIe link speed and width of a second-generation function into the record.
uint32_t ReadK373VbdDrvInfo(_ADAPTER_INFO* adapter);
uint32_t Wj73GetTSLYNicInfo(Vt_TSLY_ADAPTER_INFO_EX* info, _ADAPTER_INFO* adapter, int flags);

// --- Morvik ---------------------------------------------------------------------

// Port, path and physical-port count of a Morvik function into the record.
uint32_t IdentifyK8V47Port(_ADAPTER_INFO* adapter);
uint32_t ReadWj47VbdDrvInfo(Vt_TSLY_ADAPTER_INFO_EX* info, _ADAPTER_INFO* adapter, int flags);
uint32_t ReadWj477VbdDrvInfo(Vt_TSLY_ADAPTER_INFO_EX* info, _ADAPTER_INFO* adapter, int flags);

// DCBX: the operational state (netlink DCB) with the recorded configuration;
// the recorded configuration (2 when none can be read); record the
// configuration in the NIC's DCBX file (31 when it cannot be written); push
// the recorded configuration to the driver (2 without one, 28 when the driver
// refuses it).
uint32_t GetDcbxParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params);
uint32_t GetDcbxCfgParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params);
uint32_t SetDcbxCfgParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params);
uint32_t CommitDcbxCfgParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params);
// The LLDP agent's data from the driver (54 for a record version other than
// 2, 7 for an answer that does not read; the record is left as it was).
uint32_t GetLldpParams(_ADAPTER_INFO* adapter, Vt_LLDP_PARAMS* params);

// Settings for the next boot (NvramFeatureCfg.cpp): a set answers 201 when
// it changed the NVRAM and 0 when the NVRAM held it already; 54 for a record
// version not served, 5 for a value out of range (SR-IOV: more VFs than the
// function carries), 36 for a function without SR-IOV capability.
uint32_t GetDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg);
uint32_t SetDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg);
uint32_t GetSRIOVSwitchStats(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_STATS* stats);
uint32_t GetSRIOVSwitchInfo(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_INFO* info);
uint32_t GetSRIOVVFStats(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_STATS* switchStats,
                         uint32_t numEntries, Vt_SRIOV_VF_STATS* vfStats);
uint32_t GetSRIOVVFInfo(_ADAPTER_INFO* adapter, uint32_t* count, Vt_SRIOV_VF_INFO* vfInfo);
uint32_t GetSRIOVforSF(_ADAPTER_INFO* adapter, uint32_t* sriov, uint32_t* numOfVF);
uint32_t SetSRIOVforSF(_ADAPTER_INFO* adapter, uint32_t sriov, uint32_t numOfVF);
uint32_t GetK8V47ResCfg(_ADAPTER_INFO* adapter, Vt_RES_CFG* cfg, void* scratch);
uint32_t SetK8V47ResCfg(_ADAPTER_INFO* adapter, Vt_RES_CFG* cfg);
uint32_t get_curr_config_method(_ADAPTER_INFO* adapter, uint32_t* method);
uint32_t get_num_vf_vc(_ADAPTER_INFO* adapter, uint32_t* count);

// --- Zr4 ----------------------------------------------------------------------------

// The management firmware's media code of the port into the record
// (transceiver_type); 0 or 28.
uint32_t GetK8YxxMfwMediaCode(_ADAPTER_INFO* adapter);
// Wake-on-LAN capability of a Zr4 function.
uint32_t get_K8Yxx_wol_capability(_ADAPTER_INFO* adapter);

uint32_t GetK8YXXDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg);
uint32_t SetK8YXXDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg);
uint32_t GetKLPDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg);
uint32_t SetKLPDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg);
uint32_t GetK8YXXSRIOVSwitchStats(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_STATS* stats);
uint32_t GetK8YXXSRIOVSwitchInfo(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_INFO* info);
uint32_t GetK8YXXSRIOVVFStats(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_STATS* switchStats,
                              uint32_t numEntries, Vt_SRIOV_VF_STATS* vfStats);
uint32_t GetK8YXXSRIOVVFInfo(_ADAPTER_INFO* adapter, uint32_t* count, Vt_SRIOV_VF_INFO* vfInfo);
uint32_t GetSRIOVforSFK8YXX(_ADAPTER_INFO* adapter, uint32_t* sriov, uint32_t* numOfVF);
uint32_t GetSRIOVforSFKLP(_ADAPTER_INFO* adapter, uint32_t* sriov, uint32_t* numOfVF);
uint32_t SetK8YXXSRIOVforSF(_ADAPTER_INFO* adapter, uint32_t sriov, uint32_t numOfVF);
uint32_t SetKLPSRIOVforSF(_ADAPTER_INFO* adapter, uint32_t sriov, uint32_t numOfVF);
// The transceiver's A0h and A2h pages through the core driver's phy node.
uint32_t Zr4_SFP_Decode_Cmd(_ADAPTER_INFO* adapter, Vt_DECODED_SFP_DATA* data);

// --- Device access core -----------------------------------------------------------

// Writes the OEM inventory document (JSON-RPC) of the Zr4 function named
// ifname into the open file: 0; 5 without a file or Zr4 functions; 39 when
// the library is no longer started (the document then ends after the host
// members).
uint32_t create_json_response(FILE* file, uint32_t k8yxxFunctions, const char* ifname);
// Writes the document's port object of one Zr4 function: kind 0 an SFP, 1 a
// QSFP (lane words in place of the diagnostic texts), else unknown.
void add_adapter_port_entry_json(FILE* file, const _ADAPTER_INFO* adapter, const char* model, const char* serial,
                                 uint32_t status, uint32_t supported, const SfpMediaSummary* summary,
                                 const SfpDiagGrid* grid, const Vt_FW_INFO_K8YXX_EX* fw, uint32_t current,
                                 const char* media, const uint32_t* lanes, uint32_t kind, const char* ipv6,
                                 uint32_t connector);
// The port's firmware information (fw->version set by the caller), the model
// and serial number of its VPD ("PN", "SN"), its transceiver's media summary,
// diagnostic texts and eight lane words, kind (0 SFP, 1 QSFP) and connector
// byte, and its media text (model, serial and media 256 bytes each): 0 or the
// failure of the transceiver read; 5 when an argument is missing.
uint32_t get_sfp_fw_info_per_func(_ADAPTER_INFO* adapter, SfpMediaSummary* summary, SfpDiagGrid* grid,
                                  Vt_FW_INFO_K8YXX_EX* fw, char* model, char* serial, char* media,
                                  uint32_t* lanes, uint32_t* kind, uint32_t* connector);
// The media text of a media type ("Unknown" for an unnamed one): 0, or 5
// without an output.
uint32_t get_media_type(uint32_t mediaType, char* out);
// The supported speeds (from the low byte of the capability mask) and the
// current one (from the line-speed code) as the document's bit masks: 0, or
// 5 without an output.
uint32_t port_speed_info(uint32_t capabilities, uint32_t speedCode, uint32_t* supported, uint32_t* current);
// The document's member lines, one writer per indentation: host members (12
// blanks), port members (16), transceiver members (20) and lane members (24);
// a text value quoted, a number unsigned decimal.
void add_host_info(FILE* file, const char* key, const char* value);
void add_adapter_port_info(FILE* file, const char* key, const char* value);
void add_adapter_port_info_bin(FILE* file, const char* key, uint32_t value);
void add_sfp_info(FILE* file, const char* key, const char* value, bool comma);
void add_sfp_info_bin(FILE* file, const char* key, uint32_t value, bool comma);
void add_sfp_lane_diag_info(FILE* file, const char* key, const char* value, bool comma);

#endif
