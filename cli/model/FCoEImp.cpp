// An FCoE device of the model, its VN ports, the FCoE targets each VN port
// sees, and the LUNs of FCoE and iSCSI targets.
#include "StorageImp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Function.h"
#include "Storage.h"
#include "StorageHostApi.h"

using namespace storage_api;

namespace {

TslyStringT<char> WwnText(const uint8_t* wwn, const char* prefix) {
  TslyStringT<char> text;
  text.Format("%s%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", prefix, wwn[0], wwn[1], wwn[2], wwn[3], wwn[4], wwn[5],
              wwn[6], wwn[7]);
  return text;
}

void DeleteAll(std::vector<DataObject*>& children) {
  for (DataObject* child : children) delete child;
  children.clear();
}

}  // namespace

namespace {

// The record of one read: version 1 set, the call made, a failure traced.
template <class R, class Call>
GAM_STATUS FcoeRead(R* record, Call call, const char* name) {
  if (record == nullptr) return GAM_STATUS_FAILED;
  record->Version = 1;
  const GAM_STATUS rc = call(record);
  if (rc != 0) TraceStatus(name, rc);
  return rc;
}

}  // namespace

GAM_STATUS GAMAPI_GetFCoEInfosByHandle(uint32_t handle, GAM_FCOE_R_INFO* record) {
  return FcoeRead(record, [handle](GAM_FCOE_R_INFO* r) { return GAM_GetFCoEInfosByHandle(handle, r); },
                  "GAMAPI_GetFCoEInfosByHandle");
}

GAM_STATUS GAMAPI_GetFCoEHbaStatistics(uint32_t handle, GAM_FCOE_HBA_STATISTICS* record) {
  return FcoeRead(record, [handle](GAM_FCOE_HBA_STATISTICS* r) { return GAM_GetFCoEHbaStatisticsByHandle(handle, r); },
                  "GAMAPI_GetFCoEHbaStatistics");
}

GAM_STATUS GAMAPI_GetLinkStatusExInfo(uint32_t functionHandle, GAM_LINK_STATUS_EX_INFO* record) {
  if (record == nullptr) return GAM_STATUS_FAILED;
  record->version = 1;
  const GAM_STATUS rc = GAM_GetLinkStatusExInfo(functionHandle, record);
  if (rc != 0) TraceStatus("GAMAPI_GetLinkStatusExInfo", rc);
  return rc;
}

GAM_STATUS GAMAPI_GetGeneralFCoECfgInfo(uint32_t hostId, const std::vector<uint32_t>& handles,
                                        std::vector<GAM_FCOE_GENERAL_CFG_INFO>& out) {
  return ReadRecords(GAM_GetGeneralFCoECfgInfo, hostId, handles, out, "GAMAPI_GetGeneralFCoECfgInfo");
}

void FillLunInfo(const GAM_LUN_R_INFO& r, LUN_R_INFO& out) {
  out.SCSIUnitNumber = r.SCSIUnitNumber;
  uint32_t type = 0;
  memcpy(&type, reinterpret_cast<const char*>(&r) + offsetof(GAM_LUN_R_INFO, DeviceType), sizeof type);
  out.DeviceType = type;
  out.Capacity = r.Capacity;
  out.VendorId = FieldText(r.VendorId);
  out.ProductId = FieldText(r.ProductId);
  out.ProductRevision = FieldText(r.ProductRevision);
  out.DeviceName = FieldText(r.DeviceName);
  out.Valid = 1;
}

void AddLunVolumes(const std::function<GAM_STATUS(uint32_t, uint32_t*, GAM_VOLUME_R_INFO**)>& readVolumes, uint32_t lun,
                   LUN_R_INFO& out, const char* what) {
  std::vector<GAM_VOLUME_R_INFO> volumes;
  const GAM_STATUS rc = Counted(readVolumes, lun, volumes);
  if (rc != 0 || volumes.empty()) {
    TraceStatus(what, rc);
    return;
  }
  for (const GAM_VOLUME_R_INFO& v : volumes) {
    LunVolumeRInfo volume;
    volume.VolumeName = FieldText(v.VolumeName);
    volume.MountPaths = FieldText(v.MountPaths);
    volume.PhysicalDrive = v.PhysicalDrive;
    volume.MajorNumber = v.MajorNumber;
    volume.MinorNumber = v.MinorNumber;
    out.Volumes.push_back(volume);
  }
}

uint32_t BdfOfParentFunction(const DataObjectImp& imp, TslyStringT<char>& out) {
  out.Empty();
  Function* function = dynamic_cast<Function*>(imp.GetParentFunction());
  if (function == nullptr) return kModelNoImp;
  uint32_t bus = 0, device = 0, number = 0;
  const uint32_t rc = function->GetBDFValues(bus, device, number);
  if (rc != 0) return rc;
  out.Format("%02x:%02x.%02x", bus, device, number);
  return kModelOk;
}

void SortLunsByNumber(std::vector<DataObject*>& luns) {
  const auto number = [](DataObject* object) -> uint32_t {
    LUN* lun = dynamic_cast<LUN*>(object);
    LUN_R_INFO info;
    if (lun == nullptr || lun->GetType() != kObjLun || lun->GetLunRecord(info) != 0) return 0;
    return info.SCSIUnitNumber;
  };
  std::stable_sort(luns.begin(), luns.end(), [&](DataObject* a, DataObject* b) { return number(a) < number(b); });
}

// ---- the device

FCoEImp::~FCoEImp() {
  ScopedLock lock(&mCS);
  DeleteVNPorts();
}

void FCoEImp::DeleteVNPorts() {
  DeleteAll(m_vnPorts);
  m_vnPortsEnumerated = false;
}

uint32_t FCoEImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  SetCachedHostOSType(GetHostOSType());
  GAM_FCOE_R_INFO record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  const GAM_STATUS rc = GAMAPI_GetFCoEInfosByHandle(GetHandle(), &record);
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAMAPI_GetFCoEInfosByHandle() call in FCoEImp::ReInit()failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    m_info.Valid = 0;
    return 61;
  }
  m_info.Id = FieldText(record.InstanceId);
  m_info.InstanceId = FieldText(record.InstanceId);
  m_info.Description = FieldText(record.Description);
  m_info.Title = FieldText(record.Title);
  m_info.DriverVersion = FieldText(record.DriverVersion);
  m_info.DriverDate = FieldText(record.DriverDate);
  m_info.DriverName = FieldText(record.DriverName);
  m_info.DriverLoaded = record.DriverLoaded != 0;
  const uint8_t* mac = record.MACAddress.MAC_Address;
  m_info.MacAddress.Format("%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  memcpy(m_info.Wwnn, record.WWNN.WWN, sizeof m_info.Wwnn);
  memcpy(m_info.Wwpn, record.WWPN.WWN, sizeof m_info.Wwpn);
  m_info.Mtu = record.MTU;
  uint32_t method = 0;
  memcpy(&method, reinterpret_cast<const char*>(&record) + offsetof(GAM_FCOE_R_INFO, FCFSelectionMethod), sizeof method);
  m_info.FcfSelectionMethod = static_cast<uint8_t>(method);
  m_info.FriendlyName = FieldText(record.FriendlyName);
  m_info.VlanId = record.VLANID;
  m_info.Valid = 1;
  uint32_t result = kModelOk;
  if (flags == 0xFFFFFFFFu) {
    m_config.Valid = 0;
    DeleteVNPorts();
    result = EnumerateVNPorts(flags);
  }
  UpdateLiveData(0);
  return result;
}

uint32_t FCoEImp::EnumerateVNPorts(uint32_t flags) {
  ScopedLock lock(&mCS);
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetVNPortHandles, GetHandle(), handles,
                  "GAMAPI_GetVNPortHandles() call in FCoEImp::EnumerateVNPorts()failed return code = %lu\r\n",
                  "no vnPort handles found") != 0)
    return 63;
  // The records are read only as the host API's check of the handles; each
  // VN port reads its own.
  std::vector<GAM_VNPORT_R_INFO> records;
  if (ReadRecords(GAM_GetVNPortInfos, HostIdOf(*this), handles, records,
                  "GAMAPI_GetVNPortInfos() call in FCoEImp::EnumerateVNPorts()failed return code = %lu\r\n") != 0)
    return 63;
  DeleteVNPorts();
  for (uint32_t handle : handles) {
    if (handle == 0) continue;
    VNPort* port = new VNPort();
    port->SetParent(GetOwner());
    port->SetHandle(handle);
    port->ReInit(flags, false);
    m_vnPorts.push_back(port);
  }
  m_vnPortsEnumerated = true;
  return kModelOk;
}

std::vector<DataObject*>& FCoEImp::GetVNPorts() {
  if (!m_vnPortsEnumerated) EnumerateVNPorts(0xFFFFFFFFu);
  return m_vnPorts;
}

uint32_t FCoEImp::GetFCoEInfo(FCoERInfo& out) { return CopyValid(m_info, out); }

uint32_t FCoEImp::GetTitle(TslyStringT<char>& out) {
  out = m_info.Title;
  return kModelOk;
}

uint32_t FCoEImp::GetBDF(TslyStringT<char>& out) { return BdfOfParentFunction(*this, out); }

// ---- the VN ports

VNPortImp::~VNPortImp() {
  ScopedLock lock(&mCS);
  DeleteTargets();
}

void VNPortImp::DeleteTargets() {
  DeleteAll(m_targets);
  m_targetsRead = false;
}

uint32_t VNPortImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  GAM_VNPORT_R_INFO r;
  if (ReadRecord(GAM_GetVNPortInfos, HostIdOf(*this), GetHandle(), r, "GAMAPI_GetVNPortInfos() call in VNPortImp::ReInit()failed return code = %lu\r\n") != 0)
    return 63;
  m_info.Id = FieldText(r.Id);
  memcpy(m_info.Wwpn, r.WWPN.WWN, 8);
  memcpy(m_info.Wwnn, r.WWNN.WWN, 8);
  memcpy(m_info.ParentWwpn, r.ParentWWPN.WWN, 8);
  memcpy(m_info.NpivTag, r.NPIVTag, 16);
  memcpy(m_info.FpmaMac, r.FPMAMacAddress.MAC_Address, 6);
  memcpy(m_info.FabricName, r.FabricName.WWN, 8);
  memcpy(m_info.FcfMac, r.FCFMacAddress.MAC_Address, 6);
  memcpy(m_info.FcfNodeWwn, r.FCFNodeWWN.WWN, 8);
  memcpy(m_info.FcfPortWwn, r.FCFPortWWN.WWN, 8);
  m_info.PortFcId = r.PortFCID;
  m_info.FcMap = r.FCMap;
  m_info.FabricVlan = r.FabricVLAN;
  m_info.FabricPriority = r.FabricPriority;
  m_info.PortType = r.PortType;
  m_info.LinkKeepaliveInterval = r.LinkKeepaliveInterval;
  m_info.Speed = r.Speed;
  m_info.Valid = 1;
  // A full re-initialisation forgets the targets; they are listed again
  // (and their LUNs asked) when a view or command walks them, so a list
  // that shows no targets makes no LUN inquiries.
  if (flags == 0xFFFFFFFFu) DeleteTargets();
  UpdateVNPortState();
  return kModelOk;
}

uint32_t VNPortImp::RefreshTargets() {
  ScopedLock lock(&mCS);
  DeleteTargets();
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetFCoETargetHandles, GetHandle(), handles,
                  "GAMAPI_GetFCoETargetHandles() call in VNPortImp::RefreshTargets()failed return code = %lu\r\n",
                  "GAM_GetFCoETargetHandles no FCoE targets found\r\n") != 0)
    return 64;
  for (uint32_t handle : handles) {
    FCoETarget* target = new FCoETarget();
    target->SetParent(GetOwner());
    target->SetHandle(handle);
    target->ReInit(0xFFFFFFFFu, false);
    m_targets.push_back(target);
  }
  m_targetsRead = true;
  return kModelOk;
}

std::vector<DataObject*>& VNPortImp::GetFCoETargets() {
  if (!m_targetsRead) RefreshTargets();
  return m_targets;
}

uint32_t VNPortImp::GetPortName(TslyStringT<char>& out) {
  out = WwnText(m_info.Wwpn, "Port ");
  return kModelOk;
}

uint32_t VNPortImp::GetVNPortInfo(VNPortRInfo& out) { return CopyValid(m_info, out); }

// ---- the FCoE targets

FCoETargetImp::~FCoETargetImp() {
  ScopedLock lock(&mCS);
  DeleteLUNs();
}

void FCoETargetImp::DeleteLUNs() { DeleteAll(m_luns); }

uint32_t FCoETargetImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  GAM_TARGET_R_INFO r;
  if (ReadRecord(GAM_GetFCoETargetInfos, HostIdOf(*this), GetHandle(), r, "GAMAPI_GetFCoETargetInfos() call in FCoETargetImp::ReInit()failed return code = %lu\r\n") != 0)
    return 64;
  m_info.Id = FieldText(r.Id);
  memcpy(m_info.Wwpn, r.PortName.WWN, 8);
  memcpy(m_info.Wwnn, r.NodeName.WWN, 8);
  m_info.FcId = r.FCID;
  m_info.ScsiBusNumber = r.SCSIBusNumber;
  m_info.ScsiTargetNumber = r.SCSITargetNumber;
  m_info.Valid = 1;
  uint32_t result = kModelOk;
  if (flags == 0xFFFFFFFFu) result = PopulateLUNs(flags);
  m_name.Format("Target%d", static_cast<int>(m_info.ScsiTargetNumber));
  return result;
}

uint32_t FCoETargetImp::PopulateLUNs(uint32_t flags) {
  ScopedLock lock(&mCS);
  DeleteLUNs();
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetFCoELunHandles, GetHandle(), handles,
                  "FCoETargetImp::PopulateLUNs - GAMAPI_GetFCoELunHandles() failed with status %d\r\n",
                  "GAMAPI_GetFCoELunHandles no FCoE lun handles found") == 0) {
    std::vector<GAM_LUN_R_INFO> records;
    ReadRecords(GAM_GetFCoELunInfos, HostIdOf(*this), handles, records, "GAMAPI_GetFCoELunInfos");
    for (size_t i = 0; i < handles.size(); ++i) {
      LUN* lun = new LUN();
      lun->SetParent(GetOwner());
      lun->SetHandle(handles[i]);
      LUN_R_INFO info;
      if (i < records.size()) {
        FillLunInfo(records[i], info);
        TslyDebugPelorCli::Print(kCliLogInfo, "SCSIUnitNumber %u", static_cast<unsigned>(info.SCSIUnitNumber));
      }
      const uint32_t handle = handles[i];
      lun->SetLunRecord(info, [handle](LUN_R_INFO& out) {
        AddLunVolumes(GAM_GetFCoELunVolumeInfos, handle, out,
                      "FCoETargetImp::PopulateLUNs - GAMAPI_GetFCoELunVolumeInfos() failed with status %d\r\n");
      });
      lun->ReInit(flags, false);
      m_luns.push_back(lun);
    }
  }
  SortLunsByNumber(m_luns);
  m_lunsPopulated = true;
  return kModelOk;
}

std::vector<DataObject*>& FCoETargetImp::GetLUNs() {
  if (!m_lunsPopulated) PopulateLUNs(0xFFFFFFFFu);
  return m_luns;
}

uint32_t FCoETargetImp::GetName(TslyStringT<char>& out) {
  out = m_name;
  return kModelOk;
}

uint32_t FCoETargetImp::GetDisplayName(TslyStringT<char>& out) {
  out = WwnText(m_info.Wwpn, "");
  LUN_R_INFO first;
  if (!m_luns.empty() && static_cast<LUN*>(m_luns[0])->GetLunRecord(first) == 0 && !first.VendorId.IsEmpty()) {
    TslyStringT<char> wwpn = out;
    out.Format("%s - %s", wwpn.GetString(), first.VendorId.GetString());
  }
  return kModelOk;
}

uint32_t FCoETargetImp::GetTargetInfo(FCoETargetRInfo& out) { return CopyValid(m_info, out); }

// ---- the LUNs

uint32_t LUNImp::ReInit(uint32_t, bool) {
  ScopedLock lock(&mCS);
  m_name = LUN::FormatLunName(m_info.SCSIUnitNumber);
  return kModelOk;
}

void LUNImp::SetLunInfo(const LUN_R_INFO& info) {
  ScopedLock lock(&mCS);
  m_info = info;
  m_readVolumes = nullptr;
  m_volumesRead = true;
}

void LUNImp::SetLunRecord(const LUN_R_INFO& record, std::function<void(LUN_R_INFO&)> readVolumes) {
  ScopedLock lock(&mCS);
  m_info = record;
  m_info.Volumes.clear();
  m_readVolumes = std::move(readVolumes);
  m_volumesRead = m_readVolumes == nullptr;
}

uint32_t LUNImp::GetLunInfo(LUN_R_INFO& out) {
  ScopedLock lock(&mCS);
  if (!m_volumesRead) {
    m_readVolumes(m_info);
    m_volumesRead = true;
  }
  out = m_info;
  return kModelOk;
}

uint32_t LUNImp::GetLunRecord(LUN_R_INFO& out) {
  ScopedLock lock(&mCS);
  out = m_info;
  out.Volumes.clear();
  return kModelOk;
}

uint32_t LUNImp::GetDisplayName(TslyStringT<char>& out) {
  if (m_name.IsEmpty()) ReInit(1, false);
  out = m_name;
  if (!m_info.VendorId.IsEmpty()) out += TslyStringT<char>(" - ") + m_info.VendorId;
  if (!m_info.ProductId.IsEmpty()) out += TslyStringT<char>(" - ") + m_info.ProductId;
  return kModelOk;
}

uint32_t LUNImp::GetVendorId(TslyStringT<char>& out) {
  out = m_info.VendorId;
  return kModelOk;
}

uint32_t LUNImp::GetProductId(TslyStringT<char>& out) {
  out = m_info.ProductId;
  return kModelOk;
}
