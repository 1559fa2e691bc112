#include "RecordTransforms.h"

#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"

#include <cstring>

void gu_xform_GAM_Auth_And_YX_HostSecurity(GAM_AUTH_RECORD* auth, YX_HostSecurity* security, int toHostApi) {
  if (auth == nullptr || security == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GAM_Auth_And_YX_HostSecurity-Error Null Input structure");
    return;
  }
  if (toHostApi) {
    memset(auth, 0, sizeof *auth);
    gu_CopyText(auth->UserName, security->acUserName);
    gu_CopyText(auth->Password, security->acPassword);
    memcpy(auth->Settings, security->iSettings, sizeof auth->Settings);
  } else {
    memset(security, 0, sizeof *security);
    gu_CopyText(security->acUserName, auth->UserName);
    gu_CopyText(security->acPassword, auth->Password);
    memcpy(security->iSettings, auth->Settings, sizeof security->iSettings);
  }
}

void gu_xform_GamMAC_And_RpcMac(VtDM_MAC* mac, MACAddress* wire, int toHostApi) {
  if (mac == nullptr || wire == nullptr) return;
  for (int i = 0; i < 6; ++i) {
    if (toHostApi)
      mac->MAC_Address[i] = static_cast<uint8_t>(wire->acbytes[i] & 0xFF);
    else
      wire->acbytes[i] = mac->MAC_Address[i];
  }
}

void gu_xform_GamInterrupt_And_RpcInterrupt(VtDM_INTERRUPT_INFO* info, InterruptInfo* wire, int toHostApi) {
  if (info == nullptr || wire == nullptr) return;
  if (!toHostApi) {
    memset(wire, 0, sizeof *wire);
    return;
  }
  memset(info, 0, sizeof *info);
  info->IntType = wire->iIntType;
  if (wire->iIntType != 0) {
    info->Charactristic.Msi.MsiVersion = static_cast<VtDM_UINT8>(wire->iMsiVersion);
    info->Charactristic.Msi.NumOfEnabledMsgs = wire->iNumOfEnabledMsgs;
    info->Charactristic.Msi.NumOfCapableMsgs = wire->iNumOfCapableMsgs;
  } else {
    info->Charactristic.LineBased.IntPin = static_cast<VtDM_UINT8>(wire->iIntPin);
    info->Charactristic.LineBased.IntLine = static_cast<VtDM_UINT8>(wire->iIntLine);
  }
}

GAM_STATUS gu_XformRpcAdapterInfoToGamAdapterInfo(GAM_AdapterEntry* e, AdapterEntry* w, int toHostApi) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_XformRpcAdapterInfoToGamAdapterInfo - Entered");
  if (e == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_XformRpcAdapterInfoToGamAdapterInfo-Error Null Input structure");
    return 0;
  }
  if (toHostApi) {
    memset(e, 0, sizeof *e);
    gu_CopyText(e->Description, w->acDescription);
    gu_CopyText(e->Title, w->acTitle);
    gu_CopyText(e->Manufacturer, w->acManufacturer);
    gu_CopyText(e->Serialnumber, w->acSerialnumber);
    gu_CopyText(e->ASICVersion, w->acASICVersion);
    e->Handle = w->iUniqueId;
    e->VendorID = w->iVendorID;
    e->DeviceID = w->iDeviceID;
    e->SubsystemVendorID = w->iSubsystemVendorID;
    e->SubsystemID = w->iSubsystemID;
    e->SlotNumber = w->iSlotNumber;
    e->BusType = static_cast<eVtDM_BusType>(w->iBusType);
    e->BusMode = static_cast<eVtDM_BusMode>(w->iBusMode);
    e->PCIESpeed = static_cast<eVtDM_PCIESpeed>(w->iPCIESpeed);
    e->BusSpeed = static_cast<eVtDM_BusSpeed>(w->iBusSpeed);
    e->BusWidth = static_cast<eVtDM_BusWidth>(w->iBusWidth);
    e->AdapterType = static_cast<eVtDM_AdapterType>(w->iType);
    e->ChipRevID = w->iChipRevID;
    e->InternalRamSize = w->iInternalRAMSize;
    e->BarSize = w->iBARSize;
    e->MemBaseLow2 = w->iMemBaseLow2;
    e->MemBaseHigh2 = w->iMemBaseHigh2;
    e->RBXVendorFlags = w->iRBXVendorFlags;
    e->iSCSIBootFlags = w->iISCSIBootFlags;
    e->NVRAMSize = w->iNVRAMSize;
    e->Flags = w->iReserved[0];
    e->MaxSpeed = w->iReserved[1];
    e->LinkSetting = w->iReserved[2];
    e->OEMMode = w->iReserved[3];
    e->Version = 1;
  }
  VtDM_INTERRUPT_INFO irq = e->InterruptInfo;
  gu_xform_GamInterrupt_And_RpcInterrupt(&irq, &w->interruptInfo, toHostApi);
  e->InterruptInfo = irq;
  VtDM_MAC mac = e->BackupMACAddress;
  gu_xform_GamMAC_And_RpcMac(&mac, &w->BackupMACAddress, toHostApi);
  e->BackupMACAddress = mac;
  OSSLogMessage(GAM_LOG_TRACE, "gu_XformRpcAdapterInfoToGamAdapterInfo - Exit rc=0x%x(%s)", 0, gu_ErrorString(0));
  return 0;
}

GAM_STATUS gu_RpcHostInfoToGamHostInfo(int32_t* cell, GAM_HostInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostInfoToGamHostInfo - Entered");
  if (info == nullptr) return GAM_STATUS_INVALID_PARAMETER;
  HostInfo wire;
  memset(&wire, 0, sizeof wire);
  RpcStatusBlock block;
  memset(&block, 0, sizeof block);
  const GAM_STATUS status = gu_RpcGetHostInfo(cell, &block, &wire);
  memset(info, 0, sizeof *info);
  info->Version = 1;
  gu_CopyText(info->HostName, wire.acName);
  gu_CopyText(info->HostVersion, wire.acVersion);
  gu_CopyText(info->SystemGUID, wire.acSystemGUID);
  info->Handle = wire.iUniqueId;
  info->Type = wire.iType;
  info->Platform = wire.iPlatform;
  char agentVersion[257];
  gu_CopyText(agentVersion, wire.acAgentVer);
  memcpy(info->AgentVersion, agentVersion, sizeof agentVersion);
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostInfoToGamHostInfo - HostInfo:");
  OSSLogMessage(GAM_LOG_TRACE, "  HostName: %s", info->HostName);
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostInfoToGamHostInfo - Exit rc=0x%x(%s)", status, gu_ErrorString(status));
  return status;
}

GAM_STATUS gu_RpcSystemInfoToGamSystemInfo(int32_t* cell, GAM_SystemInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcSystemInfoToGamSystemInfo - Entered");
  if (info == nullptr) return GAM_STATUS_INVALID_PARAMETER;
  GetSystemInfoResponse wire;
  memset(&wire, 0, sizeof wire);
  RpcStatusBlock block;
  memset(&block, 0, sizeof block);
  const GAM_STATUS status = gu_RpcGetSystemInfo(cell, &block, &wire);
  memset(info, 0, sizeof *info);
  info->IsAdmin = static_cast<VtDM_Boolean>(wire.IsAdmin);
  info->OperatingSystem = static_cast<VtDM_UINT16>(wire.OperatingSystem);
  info->Architecture = static_cast<VtDM_UINT16>(wire.Architecture);
  if (wire.OperatingSystem == 0) {
    info->Win.MajorVersion = wire.Win.MajorVersion;
    info->Win.MinorVersion = wire.Win.MinorVersion;
    info->Win.BuildNumber = wire.Win.BuildNumber;
    info->Win.PlatformId = wire.Win.PlatformId;
    info->Win.ServicePackMajor = static_cast<VtDM_UINT16>(wire.Win.ServicePackMajor);
    info->Win.ServicePackMinor = static_cast<VtDM_UINT16>(wire.Win.ServicePackMinor);
    info->Win.SuiteMask = static_cast<VtDM_UINT16>(wire.Win.SuiteMask);
    info->Win.ProductType = static_cast<VtDM_UINT8>(wire.Win.ProductType);
  } else {
    info->Linux.ProductType = wire.Linux.ProductType;
    info->Linux.MajorVersion = wire.Linux.MajorVersion;
    info->Linux.MinorVersion = wire.Linux.MinorVersion;
  }
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcSystemInfoToGamSystemInfo - Exit rc=0x%x(%s)", status, gu_ErrorString(status));
  return status;
}
