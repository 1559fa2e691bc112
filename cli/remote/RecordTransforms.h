// Record transforms between the host API's GAM_ records and the agent's wire
// records. The GAM_ record comes first; a non-zero direction converts wire to
// host API, 0 host API to wire. Every copy into a fixed field is bounded by
// both fields and terminated.
#ifndef VTDM_CLI_RECORD_TRANSFORMS_H
#define VTDM_CLI_RECORD_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GAM_Auth_And_YX_HostSecurity(GAM_AUTH_RECORD* auth, YX_HostSecurity* security, int toHostApi);
void gu_xform_GamMAC_And_RpcMac(VtDM_MAC* mac, MACAddress* wire, int toHostApi);
void gu_xform_GamInterrupt_And_RpcInterrupt(VtDM_INTERRUPT_INFO* info, InterruptInfo* wire, int toHostApi);
GAM_STATUS gu_XformRpcAdapterInfoToGamAdapterInfo(GAM_AdapterEntry* entry, AdapterEntry* wire, int toHostApi);
void gu_xform_GamVPDInfo_And_RpcVPDInfo(GAM_VPD_INFO* info, VPDInfo* wire, int toHostApi);
void gu_xform_GamFWInfo_And_RpcFWInfo(GAM_FIRMWARE_INFO* info, FirmwareInfo* wire, int toHostApi);
void gu_xform_GamFunctionInfo_And_RpcFunctionInfo(GAM_FunctionInfo* info, Function* wire, int toHostApi);
void gu_xform_gamWWN_And_RpcMac(VtDM_WWN* wwn, WWN* wire, int toHostApi);
void gu_GamPhyDisks_And_YxPhyDisks(GAM_PHYSICAL_DISK_INFO* disk, PhysicalDiskInfo* wire, int toHostApi);
// Copies length bytes (0 copies nothing).
void gu_CopyStatWord(void* dest, const void* src, size_t length);
// 1 into *result when the 16 bytes read as IPv6 text that does not end in
// "::", else 0.
void gu_DetermineTypeGamIPAddr(const uint8_t* bytes, int* result);
// Frees a block unless the pointer is none or its low word the fill pattern.
void gu_FreeIfValid(void* pointer);
// Replaces every 0xCC byte of a buffer by 0; 0.
int gu_ClearFillBytes(size_t length, void* buffer);
// Frees the block a pointer variable holds and clears the variable, unless
// it holds none or a fill pattern.
void gu_SafeFree(void** variable);
// Fetch and convert: the record is filled (from cleared work records when
// the call failed) and the dispatch status returned.
GAM_STATUS gu_RpcHostInfoToGamHostInfo(int32_t* cell, GAM_HostInfo* info);
GAM_STATUS gu_RpcSystemInfoToGamSystemInfo(int32_t* cell, GAM_SystemInfo* info);

// A text field into another: at most both sizes less one, terminated.
template <size_t D, size_t S>
void gu_CopyText(char (&dest)[D], const char (&src)[S]) {
  constexpr size_t n = (D < S ? D : S) - 1;
  size_t i = 0;
  for (; i < n && src[i] != '\0'; ++i) dest[i] = src[i];
  dest[i] = '\0';
}

// The first step of every transform: both records present, else the
// transform's null-input line at level 100 and false.
bool gu_XformInputsPresent(const void* record, const void* wire, const char* name);

#endif
