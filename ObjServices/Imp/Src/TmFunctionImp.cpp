// The PCI function: set-up by its port, refresh of its children, the
// function information record, the extended link status, the maker's
// statistics, the chip predicates and the child lookups.
#include "TmFunctionImp.h"
#include "TmKeptReads.h"

#include "TmRecordFields.h"
#include "TmFCoEDevice.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"
#include "TmISCSISession.h"
#include "TmNdisDevice.h"
#include "TmNdisDeviceImp.h"
#include "TmNicStats.h"
#include "TmPhysicalPort.h"
#include "TmPortal.h"
#include "TmUtility.h"
#include "TmVNPort.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "VtmapiStatistics.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kFunctionLogFailure = 4;
constexpr uint32_t kFunctionLogDetail = 8;

constexpr U32 kFunctionAllFlags = 0xFFFFFFFF;
constexpr U32 kRefreshNdis = 0x2;
constexpr U32 kRefreshISCSI = 0x4;
constexpr U32 kRefreshFCoE = 0x8;
constexpr U32 kFunctionLinkStatusVersion = 4;
constexpr U32 kFunctionTslyStatsVersion = 8;
constexpr U32 kSupportedIntrValid = 0x80000000u;
constexpr U32 kSupportedIscsiBooted = 0x400;
constexpr U32 kBusTypePci = 2;
constexpr uint32_t kDeviceTableEnd = 0xFFFFFFFF;
// Edition flags of the ASIC version table: a Zr4 edition (0x2 or 0x4) made
// for the server maker Ardent (0x10).
constexpr uint32_t kEditionZr4Mask = 0x6;
constexpr uint32_t kEditionArdent = 0x10;

TslyString MacBytesText(const uint8_t* mac) {
  TslyString text;
  text.Format("%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

bool IsOneOf(U32 value, std::initializer_list<U32> set) {
  for (U32 v : set)
    if (v == value) return true;
  return false;
}

}  // namespace

bool IsK274(const Vt_ADAPTER_INFO_EX& adapterInfoEx) {
  return IsOneOf(adapterInfoEx.adap_info.nic_type, {kNIC_TSLYK373, kNIC_TSLYK8V47, kNIC_TSLYK8YXX}) &&
         (adapterInfoEx.device_id == 0x4401 || adapterInfoEx.device_id == 0x170C);
}

TmFunctionImp::TmFunctionImp(TmFunction* pApiObj)
    : TmFunctionOps(pApiObj, kFunction),
      m_uHdl(0),
      m_nicHdl(0),
      m_AdaptEx(),
      mTslyAdapt(),
      m_LinkStatusEx(),
      m_pNdisDevice(nullptr),
      m_pISCSIDevice(nullptr),
      m_pFCoEDevice(nullptr),
      m_uSupportedTestFlags(0),
      m_uSupportedTestCount(0),
      m_bInDiag(false),
      mbRefreshCache(true),
      mpFCoEBootCfgBuffer(nullptr),
      mpiSCSIBootCfgBuffer(nullptr),
      muFCoEBootCfgLength(0),
      muiSCSIBootCfgLength(0) {
  TslySmartTimer timer("TmFunctionImp::TmFunctionImp()", 300);
}

TmFunctionImp::~TmFunctionImp() {
  TslySmartTimer timer("TmFunctionImp::~TmFunctionImp()", 300);
  DeleteNdisDevice();
  DeleteISCSIDevice();
  DeleteFCoEDevice();
  delete[] mpFCoEBootCfgBuffer;
  mpFCoEBootCfgBuffer = nullptr;
  delete[] mpiSCSIBootCfgBuffer;
  mpiSCSIBootCfgBuffer = nullptr;
  mAdvParams.clear();
  mVtEnumAdvParams.clear();
}

void TmFunctionImp::DeleteNdisDevice() {
  delete m_pNdisDevice;
  m_pNdisDevice = nullptr;
}

void TmFunctionImp::DeleteISCSIDevice() {
  delete m_pISCSIDevice;
  m_pISCSIDevice = nullptr;
}

void TmFunctionImp::DeleteFCoEDevice() {
  delete m_pFCoEDevice;
  m_pFCoEDevice = nullptr;
}

ErrorStatus TmFunctionImp::SetNicHandle(U32 uHdl) {
  m_nicHdl = uHdl;
  return eOk;
}

ErrorStatus TmFunctionImp::SetIdAndHandle(const char* sId, U32 uHdl,
                                          const Vt_ADAPTER_INFO_EX& adaptInfo,
                                          Vt_TSLY_ADAPTER_INFO_EX* pTslyAdaptInfo) {
  SetId(TslyString(sId));
  GetSequenceNumberFromSM();
  m_uHdl = uHdl;
  m_AdaptEx = adaptInfo;
  LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::SetIdAndHandle: m_AdaptEx.adap_info.title %s\n ",
                   FieldText(m_AdaptEx.adap_info.title, sizeof m_AdaptEx.adap_info.title).GetString());
  LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::SetIdAndHandle: m_AdaptEx.flags %lx\n ",
                   static_cast<unsigned long>(m_AdaptEx.flags));
  if (pTslyAdaptInfo != nullptr) mTslyAdapt = *pTslyAdaptInfo;
  return refresh(kFunctionAllFlags);
}

bool TmFunctionImp::IsTessalyType() const {
  return IsOneOf(m_AdaptEx.adap_info.nic_type, {kNIC_TSLYK373, kNIC_TSLYK8V47, kNIC_TSLYK8YXX});
}

ErrorStatus TmFunctionImp::refresh(U32 uFlags) {
  TslySmartTimer timer("TmFunctionImp::refresh()", 300);
  const bool all = uFlags == kFunctionAllFlags;

  memset(&m_LinkStatusEx, 0, sizeof m_LinkStatusEx);
  if (IsTessalyType()) {
    m_LinkStatusEx.version = kFunctionLinkStatusVersion;
    if (TmKeptReads::RetrieveLinkStatusEx(m_uHdl, &m_LinkStatusEx) != 0) m_LinkStatusEx.version = 0;
  }

  if (all || (uFlags & kRefreshNdis) != 0) {
    DeleteNdisDevice();
    TslyString id;
    if (TmUtility::GetUniqueID(m_AdaptEx, id) != eOk) return eFailed;
    // Zr4 storage functions (FCoE 0x4, iSCSI 0x8) have no interface of their own.
    if ((m_AdaptEx.flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) == 0) {
      m_pNdisDevice = new TmNdisDevice();
      m_pNdisDevice->SetParent(mpApiObj);
      m_pNdisDevice->SetIdAndHandle(id, m_uHdl, &m_AdaptEx);
    }
  }

  // The iSCSI device of the function's offload child (or of a Zr4 iSCSI
  // function); a function whose child has no id simply has none.
  if (all || (uFlags & kRefreshISCSI) != 0) {
    DeleteISCSIDevice();
    TslyString id;
    if (IsTessalyType() && m_AdaptEx.iscsi_handle != 0 && TmUtility::GetUniqueID(m_AdaptEx.iscsi_handle, id) == eOk) {
      m_pISCSIDevice = new TmISCSIDevice();
      m_pISCSIDevice->SetParent(mpApiObj);
      m_pISCSIDevice->SetNicHandle(m_nicHdl);
      m_pISCSIDevice->SetIdAndHandle(id, m_AdaptEx.iscsi_handle, m_uHdl, &mTslyAdapt);
    }
  }
  // The FCoE device of the function's offload child (or of a Zr4 FCoE
  // function); a child without an id fails the refresh.
  if (all || (uFlags & kRefreshFCoE) != 0) {
    DeleteFCoEDevice();
    TslyString id;
    if (IsTessalyType() && m_AdaptEx.fcoe_handle != 0) {
      if (TmUtility::GetUniqueID(m_AdaptEx.fcoe_handle, id) != eOk) return eFailed;
      m_pFCoEDevice = new TmFCoEDevice();
      m_pFCoEDevice->SetParent(mpApiObj);
      m_pFCoEDevice->SetNicHandle(m_nicHdl);
      m_pFCoEDevice->SetIdAndHandle(id, m_AdaptEx.fcoe_handle, m_uHdl, &mTslyAdapt);
    }
  }

  // The boot configuration images are read again when next asked for.
  if (all) {
    FreeFCoEBootCfg();
    delete[] mpiSCSIBootCfgBuffer;
    mpiSCSIBootCfgBuffer = nullptr;
    muiSCSIBootCfgLength = 0;
  }

  mbRefreshCache = true;
  return eOk;
}

ErrorStatus TmFunctionImp::GetFunctionInfo(FUNCTION_R_INFO& info) {
  info.valid = 0;
  Vt_LINK_STATUS_EX linkStatus;
  memset(&linkStatus, 0, sizeof linkStatus);
  linkStatus.version = kFunctionLinkStatusVersion;
  U32 uRet = TmKeptReads::RetrieveLinkStatusEx(m_uHdl, &linkStatus);
  if (uRet == 0) {
    info.DriverLoaded = linkStatus.driver_loaded != 0;
    info.LinkState = linkStatus.link_status.link_status == 1 ? kLinkUp : kLinkDown;
  } else {
    info.DriverLoaded = false;
    info.LinkState = kLinkDown;
    LINENO_LOG.Print(kFunctionLogFailure,
                     "VtmapiRetrieveLinkStatusEx() call in TmFunctionImp::GetFunctionInfo()failed "
                     "return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
  }

  const Vt_ADAPTER_INFO& ai = m_AdaptEx.adap_info;
  info.FunctionNumber = m_AdaptEx.function_no;
  info.InstanceId = msId;
  info.Description = FieldText(ai.description, sizeof ai.description);
  info.Title = FieldText(ai.title, sizeof ai.title);
  info.DriverVersion = FieldText(ai.driver_version, sizeof ai.driver_version);
  info.DriverName = FieldText(m_AdaptEx.driver_name, sizeof m_AdaptEx.driver_name);
  TmUtility::GetDriverDate(info.DriverName, info.DriverDate);
  info.PermanentMacAddress = FieldText(ai.permanent_mac_addr, sizeof ai.permanent_mac_addr);
  info.SupportedFlags = mTslyAdapt.SupportedFlags;
  info.FlowCtrl = mTslyAdapt.flow_ctrl;
  info.iSCSIMACAddr = MacBytesText(mTslyAdapt.iscsi_mac_addr);
  info.FCoEMACAddr = MacBytesText(mTslyAdapt.fcoe_mac_addr);
  memcpy(info.FCoENodeWWN, mTslyAdapt.fcoe_wwn_node_name, sizeof info.FCoENodeWWN);
  memcpy(info.FCoEPortWWN, mTslyAdapt.fcoe_wwn_port_name, sizeof info.FCoEPortWWN);
  info.ext_phy_config = mTslyAdapt.ext_phy_config;
  info.ext_phy_config2 = mTslyAdapt.ext_phy_config2;
  info.phy_link_speed_mbps = mTslyAdapt.phy_link_speed_mbps;
  LINENO_LOG.Print(kFunctionLogDetail,
                   "TmFunctionImp::GetFunctionInfo: mTslyAdapt.phy_link_speed_mbps  = %d \n ",
                   static_cast<int>(mTslyAdapt.phy_link_speed_mbps));
  info.MaxPhyPorts = mTslyAdapt.uMaxPhyPorts;
  info.port_default_cfg = mTslyAdapt.port_default_cfg;
  info.virtualization_caps = mTslyAdapt.virtualization_caps;
  info.virtualization_props = mTslyAdapt.virtualization_props;

  info.mf_mode = 0;
  const U32 nicType = ai.nic_type;
  if (!IsTessalyType()) {
    info.InterruptRequest = 0;
    info.MsiVersion = 0;
  } else {
    bool lineBasedFallback = true;
    if ((mTslyAdapt.SupportedFlags & kSupportedIntrValid) != 0) {
      if (mTslyAdapt.intr_info.IntType == 0) {
        info.InterruptRequest = m_AdaptEx.irq;
        info.MsiVersion = 0;
        lineBasedFallback = false;
      } else if (mTslyAdapt.intr_info.IntType == 1) {
        info.InterruptRequest = 0;
        info.MsiVersion = mTslyAdapt.intr_info.Charactristic.Msi.MsiVersion;
        lineBasedFallback = false;
      }
    }
    if (lineBasedFallback && m_AdaptEx.irq != 0xFFFFFFFF && m_AdaptEx.bus_type == kBusTypePci) {
      info.InterruptRequest = m_AdaptEx.irq;
      info.MsiVersion = 0;
    }
    if (nicType == kNIC_TSLYK8V47 || nicType == kNIC_TSLYK8YXX) info.mf_mode = mTslyAdapt.mf_mode;
  }

  if (m_AdaptEx.mem_base_low != 0 && m_AdaptEx.bus_type == kBusTypePci) {
    if (m_AdaptEx.mem_base_high != 0)
      info.MemoryAddress.Format("0x%8.8X  - 0x%8.8X", m_AdaptEx.mem_base_low,
                                m_AdaptEx.mem_base_high);
    else
      info.MemoryAddress.Format("0x%8.8X", m_AdaptEx.mem_base_low);
  }

  InitSupportedTests();
  info.valid = 1;
  info.SupportedTestFlags = m_uSupportedTestFlags;
  info.SupportedTestCount = m_uSupportedTestCount;
  return eOk;
}

U32 TmFunctionImp::GetLinkStatusExInfo(LINK_STATUS_EX& info) {
  U32 uRet = ReadLinkStatusEx(LINENO_LOG, "TmFunctionImp", m_uHdl, m_LinkStatusEx, info);
  if (uRet != 0) return uRet;
  // With the link down and no rate, the maker record's maximum line-speed
  // value stands in (unconverted).
  if (info.line_speed_Kbps == 0 && info.link_status.link_status == 0)
    info.line_speed_Kbps = mTslyAdapt.MaxSpeed;
  return 0;
}

ErrorStatus TmFunctionImp::GetNICVltnStatsInfo(NDIS_TSLY_STATS_INFO& info) {
  info.valid = 0;
  if (!IsTessalyType()) return eFailed;
  Vt_TSLY_STATISTICS_EX stats;
  memset(&stats, 0, sizeof stats);
  stats.version = kFunctionTslyStatsVersion;
  U32 uRet = VtmapiGetTSLYNicStatisticsEx(m_uHdl, &stats);
  if (uRet != 0) {
    LINENO_LOG.Print(kFunctionLogFailure,
                     "VtmapiGetTSLYNicStatisticsEx() call in TmFunctionImp::GetNICVltnStatsInfo()failed "
                     "return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  FillTslyStatsInfo(stats, m_AdaptEx.adap_info.nic_type, info);
  CopyFecCounters(stats, info);
  CopyLinkDiagCounters(stats, info);
  info.valid = 1;
  return eOk;
}

ErrorStatus TmFunctionImp::GetVtAdapterInfo(Vt_ADAPTER_INFO_EX& info) {
  info = m_AdaptEx;
  return eOk;
}

bool TmFunctionImp::GetDeviceIds(U16* ven_id, U16* dev_id, U16* sub_ven_id, U16* sub_id) {
  *ven_id = static_cast<U16>(m_AdaptEx.vendor_id);
  *dev_id = static_cast<U16>(m_AdaptEx.device_id);
  *sub_ven_id = static_cast<U16>(m_AdaptEx.subsystem_vendor_id);
  *sub_id = static_cast<U16>(m_AdaptEx.subsystem_id);
  return true;
}

void TmFunctionImp::GetMoreFunctionInfo(U32* bus_no, U32* device_no) {
  *bus_no = m_AdaptEx.bus_no;
  *device_no = m_AdaptEx.device_no;
}

eNicType TmFunctionImp::NicType() { return static_cast<eNicType>(m_AdaptEx.adap_info.nic_type); }

U32 TmFunctionImp::GetHandle() { return m_uHdl; }

U32 TmFunctionImp::GetObjHash() { return GetObjHandle(); }

ErrorStatus TmFunctionImp::GetSwitchName(TslyString& /*switchName*/) { return eOk; }

ErrorStatus TmFunctionImp::GetCustomDiagnosticData(U8* /*pBuffer*/, U32 /*nLen*/) {
  return eNotSupported;
}

U16 TmFunctionImp::GetTestFlags() { return m_uSupportedTestFlags; }

U16 TmFunctionImp::GetTestCount() { return m_uSupportedTestCount; }

bool TmFunctionImp::IsInDiag() { return m_bInDiag; }

namespace {

// Hands out a child: eObjectNotThere when there is none, p unchanged.
template <class T, class P>
ErrorStatus HandOut(T* child, P& p) {
  if (child == nullptr) return eObjectNotThere;
  p = child;  // the counted pointer takes the new reference and drops the old
  return eOk;
}

}  // namespace

ErrorStatus TmFunctionImp::GetNdisDevice(TmNdisDevicePtr& p) { return HandOut(m_pNdisDevice, p); }

ErrorStatus TmFunctionImp::GetISCSIDevice(TmISCSIDevicePtr& p) {
  return HandOut(m_pISCSIDevice, p);
}

ErrorStatus TmFunctionImp::GetFCoEDevice(TmFCoEDevicePtr& p) { return HandOut(m_pFCoEDevice, p); }

bool TmFunctionImp::IsChildDevice(const char* sDeviceId) {
  if (sDeviceId == nullptr) return false;
  if (m_pNdisDevice != nullptr && strcmp(m_pNdisDevice->GetId(), sDeviceId) == 0) return true;
  if (m_pFCoEDevice != nullptr) {
    if (strcmp(m_pFCoEDevice->GetId(), sDeviceId) == 0) return true;
    TmVNPortPtr vnPort;
    if (m_pFCoEDevice->GetVNPort(sDeviceId, vnPort) == eOk) return true;
  }
  if (m_pISCSIDevice != nullptr) {
    if (strcmp(m_pISCSIDevice->GetId(), sDeviceId) == 0) return true;
    TmISCSISessionPtr session;
    if (m_pISCSIDevice->GetSession(sDeviceId, session, false) == eOk) return true;
    TmPortalPtr portal;
    if (m_pISCSIDevice->GetPortal(sDeviceId, portal) == eOk) return true;
    TmPortalPtr discoveryPortal;
    if (m_pISCSIDevice->GetDiscoveryPortal(sDeviceId, discoveryPortal, false) == eOk) return true;
  }
  return false;
}

U32 TmFunctionImp::ChipNumber() const { return m_AdaptEx.chip_rev_id >> 12; }

bool TmFunctionImp::IsK274() { return ::IsK274(m_AdaptEx); }

bool TmFunctionImp::IsK8V47() {
  return NicType() == kNIC_TSLYK8V47 && m_AdaptEx.arch_type == 1;
}

bool TmFunctionImp::IsK8V44() {
  return IsK8V47() && (m_AdaptEx.device_id == 0x164F || m_AdaptEx.device_id == 0x1650);
}

bool TmFunctionImp::IsK8V49() {
  return IsK8V47() &&
         IsOneOf(m_AdaptEx.device_id,
                 {0x164E, 0x164F, 0x1650, 0x1651, 0x1652, 0x1662, 0x1663, 0x1685, 0x168A, 0x168B,
                  0x168D, 0x168E, 0x168F, 0x16A1, 0x16A2, 0x16A4, 0x16A5, 0x16A9, 0x16AB, 0x16AD,
                  0x16AE, 0x16AF});
}

bool TmFunctionImp::IsZr3() {
  return NicType() == kNIC_TSLYK8V47 && !IsOneOf(ChipNumber(), {0x168A, 0x168D, 0x168E});
}

bool TmFunctionImp::IsZr4() { return NicType() == kNIC_TSLYK8YXX; }

bool TmFunctionImp::IsPollet() { return ChipNumber() == 0x5785; }

bool TmFunctionImp::IsPolletWithTslyPhy() {
  return IsPollet() && IsOneOf(m_AdaptEx.phy_id & ~0xFu,
                               {0x5C0D8920, 0xBC050C70, 0xBC050CA0, 0xBC050D60, 0xBC050D70});
}

bool TmFunctionImp::IsiSCSIBooted() {
  return IsTessalyType() && (mTslyAdapt.SupportedFlags & kSupportedIscsiBooted) != 0;
}

bool TmFunctionImp::IsSingleFunctionMode() { return mTslyAdapt.mf_mode == 0; }

bool TmFunctionImp::IsBootDev() {
  if (!IsTessalyType()) return false;
  TmTslyObj* parent = GetParent();
  if (parent == nullptr || parent->impObj() == nullptr) {
    LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::IsBootDev: Parent not set yet.\n");
    return false;
  }
  bool bootDev = static_cast<TmPhysicalPort*>(parent)->IsBootDev();
  if (bootDev) LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::IsBootDev: is true.\n");
  return bootDev;
}

bool TmFunctionImp::IsZr4ArdentAdapter() {
  LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::IsZr4ArdentAdapter: Entered\r\n");
  if (!IsZr4()) {
    LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::IsZr4ArdentAdapter: is not KL or JW adapter");
    return false;
  }
  for (const DEVICE_INFO* row = DeviceIdToAsicVersionList; row->uDeviceId != kDeviceTableEnd; ++row) {
    if (row->uVendorId != m_AdaptEx.vendor_id || row->uDeviceId != m_AdaptEx.device_id ||
        row->uSubSystemVendorId != m_AdaptEx.subsystem_vendor_id ||
        row->uSubSystemDeviceId != m_AdaptEx.subsystem_id)
      continue;
    LINENO_LOG.Print(kFunctionLogDetail,
                     "TmFunctionImp::IsZr4ArdentAdapter: ids 0x%x 0x%x 0x%x 0x%x\r\n",
                     row->uVendorId, row->uDeviceId, row->uSubSystemVendorId,
                     row->uSubSystemDeviceId);
    if ((row->uFlags & kEditionZr4Mask) != 0 && (row->uFlags & kEditionArdent) != 0) {
      LINENO_LOG.Print(kFunctionLogDetail, "TmFunctionImp::IsZr4ArdentAdapter: It is a Ardent Device\r\n");
      return true;
    }
  }
  return false;
}

void TmFunctionImp::PrintMemory(const char* szPrefix) {
  TslyString name;
  name.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmFunctionImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(name);
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name.GetString(), "m_CS",
                   static_cast<void*>(&m_CS), EndAddress(&m_CS, sizeof m_CS));
  m_CS.PrintMemory(name);
}
