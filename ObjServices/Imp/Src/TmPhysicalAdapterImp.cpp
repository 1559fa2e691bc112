// The physical adapter: its functions sorted and grouped into ports, the
// adapter information record, the ASIC version text and the identity tests.
#include "TmPhysicalAdapterImp.h"
#include "TmKeptReads.h"

#include "TmRecordFields.h"
#include "TmFunction.h"
#include "TmFunctionTypes.h"  // FUNCTION_R_INFO
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include "FwUpgNvmCfg.h"  // g_AdapterInfoEx, g_TslyAdapterInfoEx
#include "TslyDebug.h"
#include "TslyTimer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr U32 kAdapterAllFlags = 0xFFFFFFFF;
constexpr U32 kRebuildPorts = 0x1;
constexpr U32 kAdapterNoLocation = 0xFFFFFFFF;

// Editions of the adapter made for the server maker Halden: vendor, device,
// subsystem vendor and subsystem ids.
struct HaldenIds {
  U32 vendor, device, subVendor, subDevice;
};
const HaldenIds halden_device_list[] = {
    {0x1E6B, 0x1656, 0x1E6B, 0x1805}, {0x1E6B, 0x1656, 0x1E6B, 0x2805}, {0x1E6B, 0x164E, 0x1E6B, 0x1030},
    {0x1E6B, 0x164E, 0x1E6B, 0x1130}, {0x1E6B, 0x164E, 0x1E6B, 0x1060}, {0x1E6B, 0x164F, 0x1E6B, 0x1030},
    {0x1E6B, 0x164F, 0x1E6B, 0x1130}, {0x1E6B, 0x164F, 0x1E6B, 0x1060}, {0x1E6B, 0x1662, 0x1E6B, 0x1030},
    {0x1E6B, 0x1662, 0x1E6B, 0x1130}, {0x1E6B, 0x1662, 0x1E6B, 0x1060}, {0x1E6B, 0x1662, 0x1E6B, 0x1202},
    {0x1E6B, 0x1663, 0x1E6B, 0x1030}, {0x1E6B, 0x1663, 0x1E6B, 0x1130}, {0x1E6B, 0x1663, 0x1E6B, 0x1060},
    {0x1E6B, 0x1663, 0x1E6B, 0x1202}, {0x1E6B, 0x163A, 0x1E6B, 0x0930}, {0x1E6B, 0x163A, 0x1E6B, 0x1930},
    {0x1E6B, 0x163A, 0x1E6B, 0x0909}, {0x1E6B, 0x1639, 0x1E6B, 0x0906}, {0x1E6B, 0x1639, 0x1E6B, 0x1906},
};

// A fixed-size text field of a device-access record (terminated or not).
ePCIESpeed PcieSpeedCode(U32 pcieSpeed) {
  switch (pcieSpeed) {
    case 25: return kPCIESpeed25;
    case 50: return kPCIESpeed50;
    case 75: return kPCIESpeed75;
    case 80: return kPCIESpeed80;
    default: return kPCIESpeedUnknown;
  }
}

}  // namespace

TmPhysicalAdapterImp::TmPhysicalAdapterImp(TmPhysicalAdapter* pApiObj)
    : TmPhysicalAdapterOps(pApiObj, kPhysicalDevice),
      muNicType(kNIC_NON_TESSALY_NIC),
      m_bFwInitialized(false),
      m_pExtVpdData(nullptr),
      m_uExtVpdDataLength(0) {
  TslySmartTimer timer("TmPhysicalAdapterImp::TmPhysicalAdapterImp()", 300);
  memset(&m_fw_info, 0, sizeof m_fw_info);
  memset(&m_fw_info_K373, 0, sizeof m_fw_info_K373);
  memset(&m_fw_info_K8V47, 0, sizeof m_fw_info_K8V47);
  memset(&m_fw_info_K8YXX, 0, sizeof m_fw_info_K8YXX);
}

TmPhysicalAdapterImp::~TmPhysicalAdapterImp() {
  TslySmartTimer timer("TmPhysicalAdapterImp::~TmPhysicalAdapterImp()", 300);
  DeletePorts();
  muHdls.clear();
  delete[] m_pExtVpdData;
  m_pExtVpdData = nullptr;
  m_uExtVpdDataLength = 0;
}

void TmPhysicalAdapterImp::DeletePorts() {
  for (TmPhysicalPort* port : mPhysicalPorts) delete port;
  mPhysicalPorts.clear();
}

ErrorStatus TmPhysicalAdapterImp::SetIdAndHandles(char const* sId, std::vector<U32> const& uHdls,
                                                  std::vector<Vt_ADAPTER_INFO_EX> const& adaptInfos) {
  SetId(TslyString(sId));
  muHdls = uHdls;
  mAdapterInfos = adaptInfos;
  SortHandlesAndInfos(muHdls, mAdapterInfos);
  return refresh(kAdapterAllFlags);
}

void SortHandlesAndInfos(std::vector<U32>& uHdls, std::vector<Vt_ADAPTER_INFO_EX>& adaptInfos) {
  auto greater = [](const Vt_ADAPTER_INFO_EX& a, const Vt_ADAPTER_INFO_EX& b) {
    if (a.bus_no != b.bus_no) return a.bus_no > b.bus_no;
    if (a.device_no != b.device_no) return a.device_no > b.device_no;
    return a.function_no > b.function_no;
  };
  size_t n = uHdls.size() < adaptInfos.size() ? uHdls.size() : adaptInfos.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (greater(adaptInfos[i], adaptInfos[j])) {
        std::swap(adaptInfos[i], adaptInfos[j]);
        std::swap(uHdls[i], uHdls[j]);
      }
    }
  }
}

ErrorStatus TmPhysicalAdapterImp::refresh(U32 uFlags) {
  TslySmartTimer timer("TmPhysicalAdapterImp::refresh()", 300);
  if (uFlags == kAdapterAllFlags || (uFlags & kRebuildPorts)) {
    DeletePorts();
    std::map<U32, std::vector<U32>> portHdls;
    std::map<U32, std::vector<Vt_ADAPTER_INFO_EX>> portInfos;
    std::map<U32, std::vector<Vt_TSLY_ADAPTER_INFO_EX>> portChips;
    Vt_TSLY_ADAPTER_INFO_EX fallback;
    memset(&fallback, 0, sizeof fallback);

    for (size_t i = 0; i < muHdls.size(); ++i) {
      Vt_ADAPTER_INFO_EX& record = mAdapterInfos[i];
      muNicType = record.adap_info.nic_type;

      Vt_TSLY_ADAPTER_INFO_EX chip;
      memset(&chip, 0, sizeof chip);
      if (IsTessaly()) {
        chip.version = 13;
        U32 rc = TmKeptReads::GetTSLYNicInfoEx(muHdls[i], &chip);
        if (rc == VTMAPI_OK) {
          fallback = chip;
        } else {
          LINENO_LOG.Print(TSLY_DBG_DEBUG,
                           "VtmapiGetTSLYNicInfoEx() call in TmPhysicalAdapterImp::refresh()failed return code = "
                           "%lu\r\n",
                           static_cast<unsigned long>(rc));
          chip.version = 0;
          // A later function of the adapter stands in for the chip data.
          for (size_t j = i + 1; j < muHdls.size(); ++j) {
            fallback.version = 13;
            if (TmKeptReads::GetTSLYNicInfoEx(muHdls[j], &fallback) == VTMAPI_OK) break;
            memset(&fallback, 0, sizeof fallback);
          }
        }
      }

      if (i == 0) initPhyAdapterInfo(mAdapterInfos[0], fallback.version != 0 ? &fallback : nullptr);

      U32 portNumber;
      if (muNicType == kNIC_TSLYK373 || muNicType == kNIC_TSLYK8V47 || muNicType == kNIC_TSLYK8YXX) {
        portNumber = GetZV2PortNum(record.function_no, chip.version != 0 ? chip : fallback);
      } else if (record.bus_no != kAdapterNoLocation && record.device_no != kAdapterNoLocation) {
        portNumber = static_cast<U32>(i);
      } else {
        LINENO_LOG.Print(TSLY_DBG_INFORMATION,
                         "TmPhysicalAdapterImp::refresh() device is a LOM of another maker without bus or device "
                         "number\r\n");
        TmPhysicalPort* port = new (std::nothrow) TmPhysicalPort();
        if (port == nullptr) return eFailed;
        port->SetParent(mpApiObj);
        port->SetIdAndHandles(GetId(), std::vector<U32>{muHdls[0]}, 0, std::vector<Vt_ADAPTER_INFO_EX>{mAdapterInfos[0]},
                              std::vector<Vt_TSLY_ADAPTER_INFO_EX>{chip});
        mPhysicalPorts.push_back(port);
        continue;
      }
      portHdls[portNumber].push_back(muHdls[i]);
      portInfos[portNumber].push_back(record);
      portChips[portNumber].push_back(chip);
    }

    for (const auto& entry : portHdls) {
      TslyString id;
      id.Format("%s#%u", GetId(), entry.first);
      TmPhysicalPort* port = new (std::nothrow) TmPhysicalPort();
      if (port == nullptr) return eFailed;
      port->SetParent(mpApiObj);
      port->SetIdAndHandles(id.GetString(), entry.second, entry.first, portInfos[entry.first], portChips[entry.first]);
      mPhysicalPorts.push_back(port);
    }
  }
  if (muNicType == kNIC_TSLYK8YXX) initPortModeParams();
  return eOk;
}

U32 TmPhysicalAdapterImp::GetZV2PortNum(U32 uRefFunction, Vt_TSLY_ADAPTER_INFO_EX& tslyAdaptInfoEx) {
  U32 type = mAdapterInfos.empty() ? muNicType : mAdapterInfos[0].adap_info.nic_type;
  bool byPortCount = type == kNIC_TSLYK8YXX;
  if (type == kNIC_TSLYK8V47) {
    // These Morvik chips report a port count that does not describe how
    // their functions are spread; their functions alternate over the ports.
    U32 chipNumber = mAdapterInfos[0].chip_rev_id >> 12;
    byPortCount = chipNumber != 0x164E && chipNumber != 0x164F && chipNumber != 0x1650;
  }
  if (byPortCount && tslyAdaptInfoEx.uMaxPhyPorts != 0) return uRefFunction % tslyAdaptInfoEx.uMaxPhyPorts;
  U32 functions = static_cast<U32>(muHdls.size());
  return uRefFunction % (functions != 0 ? functions : 2);
}

ErrorStatus TmPhysicalAdapterImp::initPhyAdapterInfo(Vt_ADAPTER_INFO_EX const& record,
                                                     Vt_TSLY_ADAPTER_INFO_EX* chip) {
  m_info.Description = FieldText(record.adap_info.description, sizeof record.adap_info.description);
  m_info.Title = record.adap_info.description[0] != '\0'
                     ? m_info.Description
                     : FieldText(record.adap_info.title, sizeof record.adap_info.title);
  m_info.Manufacturer = FieldText(record.manufacturer, sizeof record.manufacturer);
  m_info.BusType = static_cast<eBusType>(record.bus_type);
  m_info.BusMode = chip != nullptr ? static_cast<eBusMode>(chip->tsly_info.mode) : kBusModeUnknown;
  m_info.NicType = static_cast<eNicType>(record.adap_info.nic_type);
  m_info.SlotNumber = record.ui_number;
  if (!IsTessaly() || (record.flags & VTMAPI_NO_MINIPORT) != 0)
    m_info.ASICVersion = "N/A";
  else
    m_info.ASICVersion = GetASICVer(record, chip);
  m_info.VendorID = record.vendor_id;
  m_info.DeviceID = record.device_id;
  m_info.SubsystemVendorID = record.subsystem_vendor_id;
  m_info.SubsystemID = record.subsystem_id;
  m_info.PCIESpeed = chip != nullptr ? PcieSpeedCode(chip->pcie_speed) : kPCIESpeedUnknown;
  m_info.BusSpeed = chip != nullptr ? static_cast<eBusSpeed>(chip->tsly_info.clock) : kBusSpeedUnknown;
  m_info.BusWidth = chip != nullptr ? static_cast<eBusWidth>(chip->tsly_info.bus_size) : kBusWidthUnknown;
  m_info.ChipRevID = record.chip_rev_id;
  m_info.InternalRamSize = record.internal_ram_size;
  m_info.BarSize = record.bar_size;
  m_info.MemBaseLow2 = record.mem_base_low2;
  m_info.MemBaseHigh2 = record.mem_base_high2;
  if (chip != nullptr) {
    m_info.ext_phy_config = chip->ext_phy_config;
    m_info.ext_phy_config2 = chip->ext_phy_config2;
    m_info.flow_ctrl = chip->flow_ctrl;
    m_info.NVRAMSize = chip->nvram_size;
    m_info.MaxSpeed = chip->MaxSpeed;
    memset(&m_info.InterruptInfo, 0, sizeof m_info.InterruptInfo);
    m_info.InterruptInfo.IntType = chip->intr_info.IntType;
    U32 nicType = record.adap_info.nic_type;
    if (nicType != kNIC_NON_TESSALY_NIC && nicType != kNIC_UNKNOWN_NIC && (chip->SupportedFlags & 0x80000000u) != 0 &&
        chip->intr_info.IntType == 1) {
      auto& to = m_info.InterruptInfo.Charactristic.Msi;
      const auto& from = chip->intr_info.Charactristic.Msi;
      to.MsiVersion = from.MsiVersion;
      to.Reserved = from.Reserved;
      to.NumOfEnabledMsgs = from.NumOfEnabledMsgs;
      to.NumOfCapableMsgs = from.NumOfCapableMsgs;
    }
  }
  m_info.valid = 1;
  m_info.flags = record.flags;
  m_info.linkSetting = record.reserved;
  m_info.OEMMode = record.oem_mode;

  if (chip != nullptr) {
    // The firmware front end works on the device selected here.
    g_AdapterInfoEx = record;
    g_TslyAdapterInfoEx = *chip;
  }

  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "TmPhysicalAdapterImp::initPhyAdapterInfo: NicType %lx VendorID %lx DeviceID %lx SubsystemVendorID "
                   "%lx SubsystemID %lx\n",
                   static_cast<unsigned long>(record.adap_info.nic_type), static_cast<unsigned long>(record.vendor_id),
                   static_cast<unsigned long>(record.device_id),
                   static_cast<unsigned long>(record.subsystem_vendor_id),
                   static_cast<unsigned long>(record.subsystem_id));
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "TmPhysicalAdapterImp::initPhyAdapterInfo: ASICVersion %s BusSpeed %u SlotNumber %u\n",
                   m_info.ASICVersion.GetString(), static_cast<unsigned>(m_info.BusSpeed),
                   static_cast<unsigned>(m_info.SlotNumber));
  if (chip == nullptr)
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "TmPhysicalAdapterImp::initPhyAdapterInfo: pTslyAdaptInfoEx is null, not available \n ");
  return eOk;
}

TslyString GetASICVer(Vt_ADAPTER_INFO_EX const& record, Vt_TSLY_ADAPTER_INFO_EX* chip) {
  const DEVICE_INFO* row = nullptr;
  for (const DEVICE_INFO* r = DeviceIdToAsicVersionList; r->uDeviceId != 0xFFFFFFFF; ++r) {
    if (r->uVendorId == record.vendor_id && r->uDeviceId == record.device_id &&
        r->uSubSystemVendorId == record.subsystem_vendor_id && r->uSubSystemDeviceId == record.subsystem_id) {
      row = r;
      break;
    }
  }
  TslyString text;
  if (row == nullptr) {
    text = "Unknown";
    return text;
  }
  if (record.adap_info.driver_loaded == 0) {
    text.Format("%s", row->ChipNumberStr);
    return text;
  }

  U32 rev = record.chip_rev_id;
  U32 letterBits = (rev >> 8) & 0xF;
  char letter = letterBits == 0 ? 'A' : letterBits == 1 ? 'B' : letterBits == 2 ? 'C' : ' ';
  int number = static_cast<int>(rev & 0xFF);
  U32 dev = record.device_id;
  if ((dev == 0x1668 || dev == 0x1669 || dev == 0x1678 || dev == 0x1679) && (rev & 0xFFFF) == 0x9001) {
    letter = 'A';
    if (record.revision == 1)
      number = 1;
    else if (record.revision == 0xA2)
      number = 2;
  }

  U32 type = record.adap_info.nic_type;
  if (type == kNIC_TSLYK373) {
    text.Format("%sS %c%d", row->ChipNumberStr, letter, number);
  } else if (type == kNIC_TSLYK8V47 || type == kNIC_TSLYK8YXX) {
    if (chip != nullptr && record.media_type != 5 && record.media_type != 6)
      LINENO_LOG.Print(TSLY_DBG_INFORMATION, " Calling GetASICVer() ext_phy_config 0x%08lX",
                       static_cast<unsigned long>(chip->ext_phy_config));
    text.Format("%sS %c%d", row->ChipNumberStr, letter, number);
  }
  return text;
}

ErrorStatus TmPhysicalAdapterImp::GetPhyAdapterInfo(PHYSICAL_ADAPTER_R_INFO& info) {
  info = m_info;
  return eOk;
}

U32 TmPhysicalAdapterImp::GetPhyPortsCount() { return static_cast<U32>(mPhysicalPorts.size()); }

ErrorStatus TmPhysicalAdapterImp::GetPhyPort(U16 nIndex, TmPhysicalPortPtr& pPort) {
  if (nIndex >= mPhysicalPorts.size()) return eFailed;
  pPort = mPhysicalPorts[nIndex];
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetPhyPort(char const* sId, TmPhysicalPortPtr& pPort) {
  if (sId == nullptr) return eFailed;
  for (TmPhysicalPort* port : mPhysicalPorts) {
    TmFunctionPtr function;
    if (strcmp(port->GetId(), sId) == 0 || port->GetFunction(sId, function) == eOk) {
      pPort = port;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmPhysicalAdapterImp::EnsureFirmwareInfo() {
  return m_bFwInitialized ? eOk : initFirmwareInfo();
}

char const* TmPhysicalAdapterImp::GetBackupMACAddress() {
  if (EnsureFirmwareInfo() != eOk) return "";
  const U8* field;
  const char* family;
  if (muNicType == kNIC_TSLYK373) {
    field = m_fw_info_K373.backup_mac_address;
    family = "K373";
  } else if (muNicType == kNIC_TSLYK8V47) {
    field = m_fw_info_K8V47.backup_mac_address;
    family = "K8V47";
  } else {
    return BackupMACAddress.GetString();
  }

  U64 a = 0;
  for (int i = 7; i >= 0; --i) a = (a << 8) | field[i];
  if (a > 0xFFFF && a < 0xFFFFFFFFFFFF0000ULL) {
    BackupMACAddress.Format("%02X%02X%02X%02X%02X%02X", field[2], field[3], field[4], field[5], field[6], field[7]);
  } else {
    // No usable backup address: the first function's permanent address.
    TmPhysicalPortPtr port;
    TmFunctionPtr function;
    FUNCTION_R_INFO info;
    if (GetPhyPort(static_cast<U16>(0), port) == eOk && port->GetFunction(static_cast<U16>(0), function) == eOk &&
        function->GetFunctionInfo(info) == eOk) {
      BackupMACAddress = info.PermanentMacAddress;
      if (muNicType == kNIC_TSLYK8V47)
        LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmPhysicalAdapterImp::GetBackupMACAddress() K8V47 PermanentMacAddress =  %s",
                         BackupMACAddress.GetString());
    }
  }
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmPhysicalAdapterImp::GetBackupMACAddress() %s BackupMACAddress =  %s", family,
                   BackupMACAddress.GetString());
  return BackupMACAddress.GetString();
}

U32 TmPhysicalAdapterImp::GetRBXVendorFlag() {
  if (EnsureFirmwareInfo() != eOk) return 0;
  if (muNicType == kNIC_TSLYK373) return m_fw_info_K373.RbxVendorFlags;
  if (muNicType == kNIC_TSLYK8V47) return m_fw_info_K8V47.RbxVendorFlags;
  return m_fw_info.RbxVendorFlags;
}

U32 TmPhysicalAdapterImp::GetiSCSIBootFlag() {
  if (EnsureFirmwareInfo() != eOk) return 0;
  if (muNicType == kNIC_TSLYK373) return m_fw_info_K373.iscsi_boot_flags;
  if (muNicType == kNIC_TSLYK8V47) return m_fw_info_K8V47.iscsi_boot_flags;
  return m_fw_info.iscsi_boot_flags;
}

eNicType TmPhysicalAdapterImp::NicType() { return static_cast<eNicType>(muNicType); }

bool TmPhysicalAdapterImp::IsTessaly() {
  return muNicType == kNIC_TSLYK373 || muNicType == kNIC_TSLYK8V47 || muNicType == kNIC_TSLYK8YXX;
}

bool TmPhysicalAdapterImp::IsHalden() {
  TslyString model;
  if (GetVPDValue("MN", model) == eOk &&
      (strstr(model.GetString(), "0x1014") != nullptr || strncmp(model.GetString(), "Halden", 6) == 0))
    return true;
  if (m_info.SubsystemVendorID == 0x1014) return true;
  for (const HaldenIds& ids : halden_device_list) {
    if (ids.vendor == m_info.VendorID && ids.device == m_info.DeviceID && ids.subVendor == m_info.SubsystemVendorID &&
        ids.subDevice == m_info.SubsystemID)
      return true;
  }
  return false;
}

bool TmPhysicalAdapterImp::IsBriskANSupported() {
  if (muNicType != kNIC_TSLYK8YXX) return false;
  if (m_strMFWVersion.IsEmpty()) {
    std::map<eFirmwareType, TslyString> scratch;
    GetFwVersion(scratch);
  }
  if (m_strMFWVersion.IsEmpty()) return false;

  TslyString trimmed = m_strMFWVersion;
  trimmed.Trim();
  std::string text(trimmed.GetString());
  U32 parts[4] = {0, 0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    size_t dot = text.find('.', start);
    std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (i == 0 && part.empty()) return false;
    parts[i] = static_cast<U32>(strtoul(part.c_str(), nullptr, 10));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  U32 major = parts[0], medium = parts[1], minor = parts[2];
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::IsBriskANSupported() major %u\n", major);
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::IsBriskANSupported() medium %u\n", medium);
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::IsBriskANSupported() minor %u\n", minor);
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::IsBriskANSupported() patch %u\n", parts[3]);
  return major > 8 || (major == 8 && medium > 20) || (major == 8 && medium == 20 && minor >= 2);
}

void TmPhysicalAdapterImp::PrintMemory(char const* szPrefix) {
  TslyString name;
  name.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmPhysicalAdapterImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(name.GetString());
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name.GetString(), "mPhysicalPorts",
                   static_cast<void*>(&mPhysicalPorts), EndAddress(&mPhysicalPorts, sizeof mPhysicalPorts));
  for (size_t i = 0; i < mPhysicalPorts.size(); ++i) {
    TslyString child;
    child.Format("%s.%s[%d]", name.GetString(), "mPhysicalPorts", static_cast<int>(i));
    mPhysicalPorts[i]->PrintMemory(child.GetString());
  }
}
