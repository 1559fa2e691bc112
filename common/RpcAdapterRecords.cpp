// Converters of the hardware part of the host tree: adapters with their VPD
// and firmware lists, physical ports with their transceiver identity, PCI
// functions, and the transceiver diagnostic pages.
#include <cstring>

#include "AdapterWire.h"
#include "AgentLog.h"
#include "AgentWrappers.h"
#include "PortWire.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "RpcShapes.h"
#include "RpcWireSide.h"

using vtlx::LogEight;

namespace {

const char kAdapterDashes[] = "---------------------------------------";
const char kFunctionDashes[] = "---------------------------------------------";

void FillAdapter(AdapterEntry& out, const VtDM_AdapterEntry& in) {
  vtwire::AdapterEntryToWire(out, in, vtlx::kAgentSide);
}

void LogAdapter(const AdapterEntry& a) {
  Log(VTLX_DETAIL, "%s", kAdapterDashes);
  Log(VTLX_DETAIL, "---        Adapter Details          ---");
  Log(VTLX_DETAIL, "%s", kAdapterDashes);
  Log(VTLX_DETAIL, "Adapter acDescription: %.256s", a.acDescription);
  Log(VTLX_DETAIL, "Adapter acTitle: %.256s", a.acTitle);
  Log(VTLX_DETAIL, "Adapter acManufacturer: %.256s", a.acManufacturer);
  Log(VTLX_DETAIL, "Adapter acASICVersion: %.16s", a.acASICVersion);
  Log(VTLX_DETAIL, "Adapter iDeviceID: %d", a.iDeviceID);
  Log(VTLX_DETAIL, "Adapter iVendorID: %d", a.iVendorID);
  Log(VTLX_DETAIL, "Adapter iSubsystemVendorID: %d", a.iSubsystemVendorID);
  Log(VTLX_DETAIL, "Adapter iSubsystemID: %d", a.iSubsystemID);
  Log(VTLX_DETAIL, "Adapter iSlotNumber: %d", a.iSlotNumber);
  Log(VTLX_DETAIL, "Adapter iBusType: %d", a.iBusType);
  Log(VTLX_DETAIL, "Adapter iBusWidth: %d", a.iBusWidth);
  Log(VTLX_DETAIL, "Adapter iBusMode: %d", a.iBusMode);
  Log(VTLX_DETAIL, "Adapter iPCIESpeed: %d", a.iPCIESpeed);
  Log(VTLX_DETAIL, "%s", kAdapterDashes);
}

void FillPort(PortInfo& out, const VtDM_PORTINFO& in) { vtwire::PortInfoToWire(out, in, vtlx::kAgentSide); }

void LogPort(const PortInfo& p) {
  Log(VTLX_DETAIL, "*********** Port Information Start************ ");
  Log(VTLX_DETAIL, " Port Description: %.256s ", p.acDescription);
  Log(VTLX_DETAIL, " Port Title: %.256s ", p.acTitle);
  Log(VTLX_DETAIL, " Port Handle: %u ", static_cast<unsigned>(p.iUniqueId));
  Log(VTLX_DETAIL, " Port BusNumber: %d DeviceNumber: %d ", p.iBusNumber, p.iDeviceNumber);
  Log(VTLX_DETAIL, " Port LinkSpeed: %d LinkState: %d ", p.iLinkSpeed, p.iLinkState);
  Log(VTLX_DETAIL, " Port PortNumber: %d NoOfFunctions: %d ", p.iPortNumber, p.iNoOfFunctions);
  Log(VTLX_DETAIL, " Port sys_lockdown_capability: 0x%8x ", p.iReserved[3]);
  Log(VTLX_DETAIL, " Port iReserved4 (port_speed_caps - 1): 0x%8x ", p.iReserved[4]);
  Log(VTLX_DETAIL, " Port iReserved5 (port_speed_caps - 2): 0x%8x ", p.iReserved[5]);
  Log(VTLX_DETAIL, "*********** Port Information End************ ");
}

void FillFunction(Function& out, const VtDM_FUNCTION_R_INFO& in) {
  vtwire::FunctionInfoToWire(out, in, vtlx::kAgentSide);
}

void AdapterRecordLogFunction(const Function& f) {
  Log(VTLX_DETAIL, "%s", kFunctionDashes);
  Log(VTLX_DETAIL, "----------- Function Detail -------------");
  Log(VTLX_DETAIL, "Bus %d Device %d function %d ", f.iBusNo, f.iDeviceNo, f.iFunctionNo);
  Log(VTLX_DETAIL, "%s", kFunctionDashes);
  Log(VTLX_DETAIL, "Instance ID : %.256s", f.acInstanceId);
  Log(VTLX_DETAIL, "Description    : %.256s", f.acDescription);
  Log(VTLX_DETAIL, "Title          : %.256s", f.acTitle);
  Log(VTLX_DETAIL, "Driver version : %.64s", f.acDriverVersion);
  Log(VTLX_DETAIL, "Driver Date    : %.64s", f.acDriverDate);
  Log(VTLX_DETAIL, "Driver Name    : %.64s", f.acDriverName);
  Log(VTLX_DETAIL, "Unique ID      : %d", f.iUniqueId);
  Log(VTLX_DETAIL, "MemoryAddress  : %.64s", f.acMemoryAddress);
  Log(VTLX_DETAIL, "Driver Loaded  : [%d]", f.bDriverLoaded);
  Log(VTLX_DETAIL, "SupportedTestFlags  : [0x%08lX]", static_cast<unsigned long>(f.iSupportedTestFlags));
  Log(VTLX_DETAIL, "%s", kFunctionDashes);
}

}  // namespace

VtDM_Status VTLX_RPC_GetAdapterInfo(VtDM_UINT32 adapter, AdapterEntry** out) {
  VtDM_AdapterEntry record;
  memset(&record, 0, sizeof record);  // its version is not read
  return vtlx::Make(adapter, out, record, VTLX_VtDM_GetAdapterInfo, FillAdapter, LogAdapter);
}

VtDM_Status VTLX_RPC_GetVPDInfo(VtDM_UINT32 adapter, AdapterEntry* entry) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_VPD_INFO** list = VTLX_VtDM_GetVPDInfo(adapter, &count, &status);
  return vtlx::BuildList(list, count, status, &entry->vpdInfo, [](VPDInfo& out, const VtDM_VPD_INFO& in) {
    vtwire::VpdToWire(out, in, vtlx::kAgentSide);
    Log(VTLX_DETAIL, "Tag[%.64s] Value[%.64s]", out.tag, out.value);
  });
}

VtDM_Status VTLX_RPC_GetFirmwareInfo(VtDM_UINT32 adapter, AdapterEntry* entry) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_FIRMWARE_INFO** list = VTLX_VtDM_GetFirmwareInfo(adapter, &count, &status);
  return vtlx::BuildList(list, count, status, &entry->firmwareInfo,
                   [](FirmwareInfo& out, const VtDM_FIRMWARE_INFO& in) {
                     vtwire::FirmwareToWire(out, in, vtlx::kAgentSide);
                     Log(VTLX_INFO, "Firmware Version %.64s and Firmware Type %d",
                         out.acFirmwareVersion, out.iFirmwareType);
                   });
}

VtDM_Status VTLX_RPC_GetPortInfo(VtDM_UINT32 port, PortInfo** out) {
  VtDM_PORTINFO record;
  memset(&record, 0, sizeof record);
  record.Version = 2;  // also asks for the port's speed capabilities
  return vtlx::Make(port, out, record, VTLX_VtDM_GetPhyPortInfo, FillPort, LogPort);
}

namespace {

// The filler shape of a port's sub-record: the record stamped with Version 1,
// the wrapper's call, and on failure its status in the sub-record's iStatus.
template <class Mgmt, class Sub, class Fill>
VtDM_Status FillPortPart(VtDM_UINT32 port, VtDM_Status (*wrapper)(VtDM_UINT32, Mgmt*), Sub& sub,
                         Fill fill) {
  Mgmt record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  VtDM_Status status = wrapper(port, &record);
  if (status != VtDM_eOk) {
    sub.iStatus = status;
    return status;
  }
  fill(sub, record);
  return VtDM_eOk;
}

void FillDcbx(PhysicalPortDCBXInfo& out, const VtDM_PHYSICAL_PORT_DCBX_INFO& in) {
  LogEight("LocalConfigBwPercentage", in.LocalConfigBwPercentage);
  LogEight("LocalConfigEtsPg", in.LocalConfigEtsPg);
  LogEight("RemoteConfigBwPercentage", in.RemoteConfigBwPercentage);
  LogEight("RemoteConfigEtsPg", in.RemoteConfigEtsPg);
  vtwire::DcbxInfoToWire(out, in, vtlx::kAgentSide);
}

void FillTransceiver(TransceiverInfo& out, const VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO& in) {
  vtwire::TransceiverToWire(out, in, vtlx::kAgentSide);
  Log(VTLX_DETAIL, "mfgDate %.64s", out.mfgDate);
  Log(VTLX_DETAIL, "model %.64s", out.model);
  Log(VTLX_DETAIL, "revision %.64s", out.revision);
  Log(VTLX_DETAIL, "serialNumber %.64s", out.serialNumber);
  Log(VTLX_DETAIL, "vendor %.64s", out.vendor);
}

void FillLldp(PortLLDPInfo& out, const VtDM_PHYSICAL_PORT_LLDP_INFO& in) {
  vtwire::LldpInfoToWire(out, in, vtlx::kAgentSide);
}

void FillPortStats(PortStats& out, const VtDM_PHYSICAL_PORT_STATS_R_INFO& in) {
  vtwire::PortStatsToWire(out, in, vtlx::kAgentSide);
}

}  // namespace

VtDM_Status VTLX_RPC_GetPhyPortStatsInfo(VtDM_UINT32 port, PortInfo* info) {
  return FillPortPart(port, VTLX_VtDM_GetPhyPortStatsInfo, info->stats, FillPortStats);
}

VtDM_Status VTLX_RPC_GetPhyPortStatsInfo(VtDM_UINT32 port, PortStats* stats) {
  return FillPortPart(port, VTLX_VtDM_GetPhyPortStatsInfo, *stats, FillPortStats);
}

VtDM_Status VTLX_RPC_GetPhyPortDCBXInfo(VtDM_UINT32 port, PortInfo* info) {
  return FillPortPart(port, VTLX_VtDM_GetPhyPortDCBXInfo, info->dcbxInfo, FillDcbx);
}

VtDM_Status VTLX_RPC_GetPhyPortTransceiverInfo(VtDM_UINT32 port, PortInfo* info) {
  return FillPortPart(port, VTLX_VtDM_GetPhyPortTransceiverInfo, info->transceiverInfo, FillTransceiver);
}

VtDM_Status VTLX_RPC_GetPhyPortLLDPInfo(VtDM_UINT32 port, PortInfo* info) {
  return FillPortPart(port, VTLX_VtDM_GetPhyPortLLDPInfo, info->lldpInfo, FillLldp);
}

VtDM_Status VTLX_RPC_GetFunctionInfosByHandle(VtDM_UINT32 function, Function** out) {
  VtDM_FUNCTION_R_INFO record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  return vtlx::Make(function, out, record, VTLX_VtDM_GetFunctionInfosByHandle, FillFunction, AdapterRecordLogFunction);
}

VtDM_Status VTLX_RPC_GetDMIData(VtDM_UINT32 port, DMIData* data) {
  auto* record = static_cast<VtDM_DMIDATA*>(calloc(1, sizeof(VtDM_DMIDATA)));
  if (record == nullptr) return VtDM_eMemAllocFailed;
  record->version = 1;
  VtDM_Status status = VTLX_VtDM_GetDMIData(port, record);
  if (status == VtDM_eOk) {
    memcpy(data->dataA0, record->dataA0, sizeof data->dataA0);
    memcpy(data->dataA2, record->dataA2, sizeof data->dataA2);
    data->iSize = 512;
    data->next = nullptr;
  }
  free(record);
  return status;
}

