#include "RecordTransforms.h"

#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"

#include <cstdlib>
#include <cstring>

bool gu_XformInputsPresent(const void* record, const void* wire, const char* name) {
  if (record != nullptr && wire != nullptr) return true;
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name);
  return false;
}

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

void gu_xform_GamVPDInfo_And_RpcVPDInfo(GAM_VPD_INFO* info, VPDInfo* wire, int toHostApi) {
  if (info == nullptr || wire == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GamVPDInfo_And_RpcVPDInfo-Error Null Input structure");
    return;
  }
  if (toHostApi) {
    memset(info, 0, sizeof *info);
    gu_CopyText(info->VPDTag, wire->tag);
    gu_CopyText(info->VPDValue, wire->value);
    info->Version = 1;
  } else {
    memset(wire, 0, sizeof *wire);
    gu_CopyText(wire->tag, info->VPDTag);
    gu_CopyText(wire->value, info->VPDValue);
  }
}

void gu_xform_GamFWInfo_And_RpcFWInfo(GAM_FIRMWARE_INFO* info, FirmwareInfo* wire, int toHostApi) {
  if (info == nullptr || wire == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GamFWInfo_And_RpcFWInfo-Error Null Input structure");
    return;
  }
  if (!toHostApi) {
    memset(wire, 0, sizeof *wire);
    return;
  }
  memset(info, 0, sizeof *info);
  gu_CopyText(info->FirmwareVersion, wire->acFirmwareVersion);
  info->FirmwareType = static_cast<eVtDM_FirmwareType>(wire->iFirmwareType);
  info->Version = 1;
}

void gu_xform_gamWWN_And_RpcMac(VtDM_WWN* wwn, WWN* wire, int toHostApi) {
  if (wwn == nullptr || wire == nullptr) return;
  static_assert(sizeof wwn->WWN == sizeof wire->acWWN, "eight-byte names");
  if (toHostApi)
    memcpy(wwn->WWN, wire->acWWN, sizeof wwn->WWN);
  else
    memcpy(wire->acWWN, wwn->WWN, sizeof wire->acWWN);
}

int gu_ClearFillBytes(size_t length, void* buffer) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; bytes != nullptr && i < length; ++i)
    if (bytes[i] == 0xCC) bytes[i] = 0;
  return 0;
}

void gu_SafeFree(void** variable) {
  if (variable == nullptr || *variable == nullptr) return;
  const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*variable));
  if (low == 0xCCCCCCCCu || low == 0xFFFFFFFFu) return;
  free(*variable);
  *variable = nullptr;
}

namespace {

// A MAC address field of a packed record through an aligned copy.
void Mac(VtDM_MAC& field, MACAddress& wire, int toHostApi) {
  VtDM_MAC mac = field;
  gu_xform_GamMAC_And_RpcMac(&mac, &wire, toHostApi);
  field = mac;
}

void Wwn(VtDM_WWN& field, WWN& wire, int toHostApi) {
  VtDM_WWN wwn = field;
  gu_xform_gamWWN_And_RpcMac(&wwn, &wire, toHostApi);
  field = wwn;
}

}  // namespace

void gu_xform_GamFunctionInfo_And_RpcFunctionInfo(GAM_FunctionInfo* f, Function* w, int toHostApi) {
  if (f == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GamFunctionInfo_And_RpcFunctionInfo-Error Null Input structure");
    return;
  }
  if (!toHostApi) {
    memset(w, 0, sizeof *w);
    gu_CopyText(w->acInstanceId, f->InstanceId);
    gu_CopyText(w->acDescription, f->Description);
    gu_CopyText(w->acTitle, f->Title);
    gu_CopyText(w->acDriverVersion, f->DriverVersion);
    gu_CopyText(w->acDriverDate, f->DriverDate);
    gu_CopyText(w->acDriverName, f->DriverName);
    gu_CopyText(w->acMemoryAddress, f->MemoryAddress);
    w->iUniqueId = f->Handle;
    w->iBusNo = f->BusNo;
    w->iDeviceNo = f->DeviceNo;
    w->iFunctionNo = f->FunctionNo;
    w->iInterruptRequest = f->InterruptRequest;
    w->iMsiVersion = f->MsiVersion;
    w->iMFMode = f->MFMode;
    w->iLinkState = f->LinkState;
    w->iSupportedFlags = f->SupportedFlags;
    w->iFlowCtrl = f->FlowCtrl;
    w->bDriverLoaded = f->DriverLoaded;
    w->bIsResourceReadOnly = f->IsResourceReadOnly;
    w->iExtPhyConfig = f->ext_phy_config;
    w->iExtPhyConfig2 = f->ext_phy_config2;
    w->iPhyLinkSpeedMBPS = f->phy_link_speed_mbps;
    w->iMaxPhyPorts = f->MaxPhyPorts;
    w->iPortDefaultConfig = f->port_default_cfg;
    w->iVirtualizationCaps = f->virtualization_caps;
    w->iVirtualizationProps = f->virtualization_props;
    w->iDriverInterfaceVersionMajor = f->DriverInterfaceVersionMajor;
    w->iDriverInterfaceVersionMinor = f->DriverInterfaceVersionMinor;
    w->iDrvBuildVerNum = f->DrvBuildVerNum;
    Mac(f->PermanentMacAddress, w->permanentMAC, 0);
    Mac(f->iSCSIMACAddr, w->iSCSIMACAddr, 0);
    Mac(f->FCoEMACAddr, w->FCoEMACAddr, 0);
    return;
  }
  memset(f, 0, sizeof *f);
  gu_CopyText(f->InstanceId, w->acInstanceId);
  gu_CopyText(f->Description, w->acDescription);
  gu_CopyText(f->Title, w->acTitle);
  gu_CopyText(f->DriverVersion, w->acDriverVersion);
  gu_CopyText(f->DriverDate, w->acDriverDate);
  gu_CopyText(f->DriverName, w->acDriverName);
  char memory[sizeof w->acMemoryAddress];
  memcpy(memory, w->acMemoryAddress, sizeof memory);
  gu_ClearFillBytes(sizeof memory, memory);
  gu_CopyText(f->MemoryAddress, memory);
  f->Handle = w->iUniqueId;
  f->BusNo = w->iBusNo;
  f->DeviceNo = w->iDeviceNo;
  f->FunctionNo = w->iFunctionNo;
  f->InterruptRequest = w->iInterruptRequest;
  f->MsiVersion = w->iMsiVersion;
  f->MFMode = w->iMFMode;
  f->LinkState = static_cast<eVtDM_LinkStatus>(w->iLinkState);
  f->SupportedFlags = w->iSupportedFlags;
  f->FlowCtrl = w->iFlowCtrl;
  f->DriverLoaded = static_cast<VtDM_Boolean>(w->bDriverLoaded);
  f->IsResourceReadOnly = static_cast<VtDM_Boolean>(w->bIsResourceReadOnly);
  f->ext_phy_config = w->iExtPhyConfig;
  f->ext_phy_config2 = w->iExtPhyConfig2;
  f->phy_link_speed_mbps = w->iPhyLinkSpeedMBPS;
  f->MaxPhyPorts = w->iMaxPhyPorts;
  f->port_default_cfg = w->iPortDefaultConfig;
  f->virtualization_caps = w->iVirtualizationCaps;
  f->virtualization_props = w->iVirtualizationProps;
  f->DriverInterfaceVersionMajor = w->iDriverInterfaceVersionMajor;
  f->DriverInterfaceVersionMinor = w->iDriverInterfaceVersionMinor;
  f->DrvBuildVerNum = w->iDrvBuildVerNum;
  f->SupportedTestFlags = static_cast<VtDM_UINT16>(w->iSupportedTestFlags);
  f->SupportedTestCount = static_cast<VtDM_UINT16>(w->iSupportedTestCount);
  f->Version = 1;
  // The addresses of the function's first child of each kind come first.
  Mac(f->PermanentMacAddress, w->nicFunctions != nullptr ? w->nicFunctions->MacAddress : w->permanentMAC, 1);
  Mac(f->iSCSIMACAddr, w->iscsiFunctions != nullptr ? w->iscsiFunctions->mac : w->iSCSIMACAddr, 1);
  Mac(f->FCoEMACAddr, w->fcoeFunctions != nullptr ? w->fcoeFunctions->macAddress : w->FCoEMACAddr, 1);
  Wwn(f->FCoENodeWWN, w->fcoeFunctions != nullptr ? w->fcoeFunctions->wwnn : w->FCoENodeWWN, 1);
  Wwn(f->FCoEPortWWN, w->fcoeFunctions != nullptr ? w->fcoeFunctions->wwpn : w->FCoEPortWWN, 1);
}

void gu_GamPhyDisks_And_YxPhyDisks(GAM_PHYSICAL_DISK_INFO* disk, PhysicalDiskInfo* wire, int toHostApi) {
  if (disk == nullptr || wire == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_GamPhyDisks_And_YxPhyDisks-Error Null Input structure");
    return;
  }
  if (!toHostApi) {
    memset(wire, 0, sizeof *wire);
    return;
  }
  memset(disk, 0, sizeof *disk);
  gu_CopyText(disk->Name, wire->acVpd83Id);
  disk->Value1 = static_cast<VtDM_UINT64>(wire->iVpd83IdSize);
  disk->Value2 = static_cast<VtDM_UINT64>(wire->iDriveNumber);
}
