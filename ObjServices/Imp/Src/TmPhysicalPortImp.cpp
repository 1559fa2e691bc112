// One physical port: its functions, its information record and its lookups.
#include "TmPhysicalPortImp.h"
#include "TmKeptReads.h"

#include "TmFunction.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmUtility.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "VtmapiStatistics.h"  // VtmapiRetrieveLinkStatusEx

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

// Keeps the state of one physical port: the handles and adapter records of its functions, the
// function objects built from them, and an information record. SetIdAndHandles stores and sorts
// the three parallel lists, then refresh builds the information record from the first entry and
// one function object per entry. Index 0 therefore stands for the whole port, and its handle is
// used for link and module reads. GetPhyPortInfo later updates the stored record with the live
// link state and settles the BriskAN capability before copying it out. Lookups hand out functions
// by id or index.
#define PORT_LOG LinenoLog("TmPhysicalPortImp.cpp", __LINE__)

namespace {

constexpr U32 kPortLogProgress = 1;
constexpr U32 kPortLogFailure = 4;
constexpr U32 kPortLogDetail = 8;
constexpr U64 kTimerThresholdMs = 300;

// A maker record exists for the three chip families of the maker.
bool HasMakerRecord(U32 nicType) {
  // The answer decides whether the matching Vt_TSLY_ADAPTER_INFO_EX entry is used. That list has
  // an entry for each function, so the presence of an entry alone says nothing.
  return nicType == kNIC_TSLYK373 || nicType == kNIC_TSLYK8V47 || nicType == kNIC_TSLYK8YXX;
}

// The Zr4 boards on which BriskAN stays off whatever the records say.
bool IsBriskAnExcludedBoard(const Vt_ADAPTER_INFO_EX& a) {
  // Device and subsystem ids count as pairs: 0x1656 with 0x33 is excluded, 0x1656 with 0x34 is
  // not.
  static const std::pair<U32, U32> kBoards[] = {{0x1654, 0x32}, {0x1654, 0x34}, {0x1656, 0x33},
                                                {0x165C, 0x34}, {0x165E, 0x34}, {0x1664, 0x32},
                                                {0x1664, 0x33}, {0x1664, 0x34}};
  if (a.vendor_id != 0x1E6C || a.subsystem_vendor_id != 0x1E6C) return false;
  for (const auto& b : kBoards)
    if (a.device_id == b.first && a.subsystem_id == b.second) return true;
  return false;
}

}  // namespace

// Tries three sources in turn: a nonzero code wins, then an exact match of the line speed, then
// the PHY speed unchanged. With code 0, 25000000 kbps gives 7. A rate missing from the table, such
// as 5000000 kbps with a PHY speed of 5000, gives 5000, so a result need not be one of the table's
// codes.
U32 PortLinkSpeedCode(U32 linkSpeedCode, U32 lineSpeedKbps, U32 phyLinkSpeedMbps) {
  if (linkSpeedCode != 0) return linkSpeedCode;
  static const struct {
    U32 kbps;
    U32 code;
  } kRates[] = {{10000, 1},     {100000, 2},    {1000000, 3},   {2500000, 4},  {10000000, 5},
                {20000000, 6},  {25000000, 7},  {40000000, 8},  {50000000, 9}, {100000000, 10},
                {12500000, 11}, {13000000, 12}, {15000000, 13}, {16000000, 14}};
  for (const auto& r : kRates)
    if (r.kbps == lineSpeedKbps) return r.code;
  return phyLinkSpeedMbps;
}

// The subsystem vendor 0x1E6E sets this edition apart from boards with the same device ids. The
// BriskAN exclusion list demands 0x1E6C there, so no record can match both tests.
bool IsArdentGannetRecord(const Vt_ADAPTER_INFO_EX& a) {
  return a.vendor_id == 0x1E6C &&
         (a.device_id == 0x1656 || a.device_id == 0x165C || a.device_id == 0x165E ||
          a.device_id == 0x1664) &&
         a.subsystem_vendor_id == 0x1E6E && a.subsystem_id == 0x245;
}

// The port is empty after construction: no functions, and an unknown NIC type until refresh sees
// the first record.
TmPhysicalPortImp::TmPhysicalPortImp(TmPhysicalPort* pApiObj)
    : TmPhysicalPortOps(pApiObj, kPhysicalPort),
      m_uNicType(kNIC_UNKNOWN_NIC),
      m_nDiagTimerDuration(0),
      m_nDiagProcessingStatus(0),
      m_DiagInfo(),
      m_bDiagThreadRunning(false),
      m_bIsBootDev(false),
      m_nSpeedCapMask(0) {
  TslySmartTimer timer("TmPhysicalPortImp::TmPhysicalPortImp()", kTimerThresholdMs);
}

TmPhysicalPortImp::~TmPhysicalPortImp() {
  TslySmartTimer timer("TmPhysicalPortImp::~TmPhysicalPortImp()", kTimerThresholdMs);
  DeleteFunctions();
}

// Shared by the destructor and refresh. Clearing the list afterwards keeps lookups from finding
// deleted objects, and makes a second call harmless.
void TmPhysicalPortImp::DeleteFunctions() {
  // The diagnostics thread walks the functions: it ends before they go.
  if (m_hThread.joinable() || !m_hEndedThreads.empty()) StopDiagThread();
  for (TmFunction* f : mFunctions) delete f;
  mFunctions.clear();
}

// A null id becomes an empty one. With empty lists the call still returns eOk, but no function is
// built and the information record is not filled.
ErrorStatus TmPhysicalPortImp::SetIdAndHandles(
    const char* sId, const std::vector<U32>& uHdls, U32 uPortNumber,
    const std::vector<Vt_ADAPTER_INFO_EX>& adaptInfos,
    const std::vector<Vt_TSLY_ADAPTER_INFO_EX>& tslyAdaptInfos) {
  SetId(TslyString(sId != nullptr ? sId : ""));
  GetSequenceNumberFromSM();
  muHdls = uHdls;
  mAdapterInfos = adaptInfos;
  mTslyAdapterInfos = tslyAdaptInfos;
  // The three lists index the same functions; a caller that hands over lists
  // of different lengths gets them cut to the shortest, so no index runs off.
  size_t n = std::min(muHdls.size(), std::min(mAdapterInfos.size(), mTslyAdapterInfos.size()));
  muHdls.resize(n);
  mAdapterInfos.resize(n);
  mTslyAdapterInfos.resize(n);
  m_info.PortNumber = static_cast<U16>(uPortNumber);
  // Sorting must come before refresh, because refresh treats entry 0 as the port's own record and
  // gives its handle to every function.
  SortHandlesAndInfos(muHdls, mAdapterInfos, mTslyAdapterInfos);
  return refresh(0xFFFFFFFF);
}

void SortHandlesAndInfos(std::vector<U32>& uHdls, std::vector<Vt_ADAPTER_INFO_EX>& adaptInfos,
                         std::vector<Vt_TSLY_ADAPTER_INFO_EX>& tslyAdaptInfos) {
  // Ascending by PCI location; a stable sort keeps functions of equal keys in
  // the order they were handed over.
  size_t n = adaptInfos.size();
  // Sorting a list of indices lets one order be applied to all three lists. For functions 1 and 0
  // of the same bus and device, order becomes {1, 0}, and each handle moves with its record.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    const Vt_ADAPTER_INFO_EX& a = adaptInfos[x];
    const Vt_ADAPTER_INFO_EX& b = adaptInfos[y];
    if (a.bus_no != b.bus_no) return a.bus_no < b.bus_no;
    if (a.device_no != b.device_no) return a.device_no < b.device_no;
    return a.function_no < b.function_no;
  });
  std::vector<Vt_ADAPTER_INFO_EX> a2;
  std::vector<U32> h2;
  std::vector<Vt_TSLY_ADAPTER_INFO_EX> t2;
  for (size_t i : order) {
    a2.push_back(adaptInfos[i]);
    if (i < uHdls.size()) h2.push_back(uHdls[i]);
    if (i < tslyAdaptInfos.size()) t2.push_back(tslyAdaptInfos[i]);
  }
  adaptInfos.swap(a2);
  // A list longer than adaptInfos is left as it was, because its reordered copy would lack the
  // tail. A shorter one is swapped in, holding the entries it had.
  if (h2.size() == uHdls.size()) uHdls.swap(h2);
  if (t2.size() == tslyAdaptInfos.size()) tslyAdaptInfos.swap(t2);
}

// Bit 0 of uFlags, or all bits set, rebuilds the functions and the information record from the
// stored lists; it asks the adapter for no new records here. Other flags only repeat the boot
// scan, which can set the boot mark but not clear it.
ErrorStatus TmPhysicalPortImp::refresh(U32 uFlags) {
  TslySmartTimer timer("TmPhysicalPortImp::refresh()", kTimerThresholdMs);
  if (uFlags == 0xFFFFFFFF || (uFlags & 1)) {
    DeleteFunctions();
    m_bIsBootDev = false;
    for (size_t i = 0; i < muHdls.size(); ++i) {
      U32 nicType = mAdapterInfos[i].adap_info.nic_type;
      // Null tells initPhyPortInfo to fall back to one function per port and duplex 0.
      Vt_TSLY_ADAPTER_INFO_EX* pTsly = HasMakerRecord(nicType) ? &mTslyAdapterInfos[i] : nullptr;
      if (i == 0) {
        // The NIC type is settled before the information record is built, so
        // the media class it decides comes out the same on the first refresh
        // as on every later one.
        m_uNicType = nicType;
        initPhyPortInfo(mAdapterInfos[0], pTsly);
      }
      TslyString id;
      TmUtility::GetUniqueID(mAdapterInfos[i], id);
      TmFunction* f = new (std::nothrow) TmFunction();
      // The functions built so far stay in mFunctions, and the boot scan below is skipped.
      if (f == nullptr) return eFailed;
      f->SetParent(mpApiObj);
      // Each function gets two handles: that of the port's first function here, and its own in the
      // next call.
      f->SetNicHandle(muHdls[0]);
      f->SetIdAndHandle(id.GetString(), muHdls[i], mAdapterInfos[i], pTsly);
      mFunctions.push_back(f);
    }
  }
  for (const Vt_TSLY_ADAPTER_INFO_EX& t : mTslyAdapterInfos) {
    // One of the three bits on one function is enough to mark the whole port. SupportedFlags of
    // 0x408 matches through both 0x400 and 0x8.
    if (t.SupportedFlags & (0x800 | 0x400 | 0x8)) {
      m_bIsBootDev = true;
      PORT_LOG.Print(kPortLogDetail,
                     "TmPhysicalPortImp::refresh:  m_bIsBootDev = true pTslyAdapt->SupportedFlags "
                     "0x%08lX.\n",
                     static_cast<unsigned long>(t.SupportedFlags));
    }
  }
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::refresh: COMPLETED.\n");
  return eOk;
}

// Fills the record from the stored adapter data. valid is 0 while fields change and returns to 1
// once the media class is known. The order matters near the end: GetMediaType reads
// PhysicalMediaType, so that field must be set first.
ErrorStatus TmPhysicalPortImp::initPhyPortInfo(const Vt_ADAPTER_INFO_EX& a,
                                               const Vt_TSLY_ADAPTER_INFO_EX* pTsly) {
  m_info.valid = 0;
  m_info.Description = a.adap_info.description;
  m_info.Title = a.adap_info.title;
  m_info.LinkState = a.link_status == 4 ? kLinkUp : kLinkDown;
  m_info.LinkSpeed = a.adap_info.link_speed;
  m_info.BusNumber = a.bus_no;
  m_info.DeviceNumber = a.device_no;
  m_info.Revision = a.revision;
  m_info.UINumber = a.ui_number;
  m_info.IRQ = a.irq;
  m_info.LineSpeed = a.line_speed;
  m_info.brisk_an_capability = static_cast<U8>(a.brisk_an_capability);
  // These three boards start with the capability off, whatever their record reports.
  if (a.vendor_id == 0x1E6C && a.device_id == 0x1666 && a.subsystem_vendor_id == 0x1E6C &&
      (a.subsystem_id == 0xE4F3 || a.subsystem_id == 0xE4F4 || a.subsystem_id == 0xE4F8))
    m_info.brisk_an_capability = 0;
  m_info.brisk_an_state = static_cast<U8>(a.brisk_an_state);
  m_info.drvr_speed = static_cast<U8>(a.drvr_speed);
  m_info.mfw_speed = static_cast<U8>(a.mfw_speed);
  m_info.fec_an_mode = static_cast<U8>(a.fec_an_mode);
  m_info.fec_an_mode_type = static_cast<U8>(a.fec_an_mode_type);
  m_info.fec_force_mode = static_cast<U8>(a.fec_force_mode);
  m_info.fec_force_mode_type = static_cast<U8>(a.fec_force_mode_type);
  m_info.fec_mode = static_cast<U8>(a.fec_mode);
  // Only the low byte is kept, so 0x0102 is stored as 0x02.
  m_info.sys_lockdown_capability = a.sys_lockdown_capability & 0xFF;
  m_info.sys_lockdown_state = a.sys_lockdown_state & 0xFF;
  m_info.port_shut_down_mode = a.port_shut_down_mode & 0xFF;
  m_info.port_speed_caps = a.port_speed_caps;
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::initPhyPortInfo: brisk_an_capability = %u.\n",
                 m_info.brisk_an_capability);
  PORT_LOG.Print(kPortLogDetail,
                 "TmPhysicalPortImp::initPhyPortInfo: adapterInfoEx.adap_info.nic_type = %u.\n",
                 a.adap_info.nic_type);
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::initPhyPortInfo: adapterInfoEx.arch_type = %u.\n",
                 a.arch_type);

  // The speed capability mask arrives in the record's reserved field. GetPhyPortInfo uses the
  // stored copy later to decide on BriskAN.
  m_nSpeedCapMask = a.reserved;
  if (m_nSpeedCapMask & kSpeedCap1G) m_info.Is1GOnly = true;
  // Must follow the 1G test: a port with the 1G bit and one of these bits is not 1G only. If
  // neither test matches, Is1GOnly keeps its earlier value.
  if (m_nSpeedCapMask & 0x7A) m_info.Is1GOnly = false;
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::initPhyPortInfo: m_nSpeedCapMask = %08lx.\n",
                 static_cast<unsigned long>(m_nSpeedCapMask));
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::initPhyPortInfo: m_info.Title = (%s) \n",
                 m_info.Title.GetString());

  if (pTsly != nullptr) {
    U32 nic = a.adap_info.nic_type;
    const bool morvikLine = nic == kNIC_TSLYK8V47 || nic == kNIC_TSLYK8YXX;
    // The record's function count is used only when mf_mode is nonzero, the chip belongs to one of
    // the two families and arch_type is 1. In all other cases the port counts one function.
    m_info.FunctionsPerPort =
        (pTsly->mf_mode != 0 && morvikLine && a.arch_type == 1) ? pTsly->function_per_port : 1;
    m_info.DuplexSetting = pTsly->tsly_info.duplex_mode;
    m_info.ext_phy_config = pTsly->ext_phy_config;
    m_info.ext_phy_config2 = pTsly->ext_phy_config2;
  } else {
    m_info.FunctionsPerPort = 1;
    m_info.DuplexSetting = 0;
  }
  // The bound is checked before the cast, so a media_type of 11 becomes kMediaTypeUnknown instead
  // of an unchecked enum value.
  m_info.PhysicalMediaType =
      a.media_type <= 10 ? static_cast<eMediaType>(a.media_type) : kMediaTypeUnknown;
  m_info.HW_Cfg_PhyMediaType = GetMediaType();
  m_info.valid = 1;

  // The edition has its own speed sets, so the lists must be chosen by the same record that
  // identifies the board.
  if (IsArdentGannetRecord(a))
    initLinkSettingsParamsForArdentGannet();
  else
    initLinkSettingsParams();
  return eOk;
}

// Returns 2 for fibre and SERDES media, 1 for the other recognised kind and 0 when undecided. The
// K373 family is settled by its media type alone; other chips go on to the PHY configuration.
// m_uNicType and PhysicalMediaType must be set before the call.
U32 TmPhysicalPortImp::GetMediaType() {
  if (m_uNicType == kNIC_TSLYK373) return m_info.PhysicalMediaType == kMediaTypeFIBER ? 2 : 1;
  if (m_info.PhysicalMediaType == kMediaTypeSERDES ||
      m_info.PhysicalMediaType == kMediaTypeSERDES_SGMII)
    return 2;
  if (mTslyAdapterInfos.empty() || !HasMakerRecord(mAdapterInfos[0].adap_info.nic_type)) return 0;
  U32 cfg = mTslyAdapterInfos[0].ext_phy_config;
  PORT_LOG.Print(kPortLogProgress, " TmPhysicalPortImp::GetMediaType ext_phy_config 0x%08lX",
                 static_cast<unsigned long>(cfg));
  if (cfg == 0xFF00) cfg = mTslyAdapterInfos[0].ext_phy_config2;  // no external PHY connected
  // The second byte holds the PHY type and the rest is masked off: 0x0734 becomes 0x0700 and gives
  // 1. If the first word is 0xFF00 and the second is 0x0B00, the second decides and gives 1 as
  // well.
  switch (cfg & 0xFF00) {
    case 0x0000: case 0x0100: case 0x0200: case 0x0300: case 0x0400: case 0x0500:
    case 0x0600: case 0x0900: case 0x0A00: case 0x0F00: case 0xFC00:
      return 2;
    case 0x0700: case 0x0800: case 0x0B00: case 0x0C00: case 0x0D00: case 0x0E00:
    case 0x1000: case 0x1100: case 0x1200:
      return 1;
    default:
      return 0;
  }
}

// Judges by the first record's raw media type alone; a port without records answers false.
bool TmPhysicalPortImp::is10GBaseTKestrelAdapter() {
  return !mAdapterInfos.empty() && mAdapterInfos[0].media_type == kMediaTypeUTP;
}

bool TmPhysicalPortImp::IsBootDev() { return m_bIsBootDev; }

// A failed link read does not fail the call: the port is reported as down with speed 0, the duplex
// setting keeps its last value, and eOk is returned. The results are written to m_info as well as
// to the caller, so the next call starts from them.
ErrorStatus TmPhysicalPortImp::GetPhyPortInfo(PHYSICAL_PORT_R_INFO& info) {
  if (muHdls.empty() || mAdapterInfos.empty()) return eFailed;
  Vt_LINK_STATUS_EX ls;
  memset(&ls, 0, sizeof ls);
  // Set after the memset, which would otherwise wipe it.
  ls.version = 4;
  U32 code = TmKeptReads::RetrieveLinkStatusEx(muHdls[0], &ls);
  if (code != 0) {
    m_info.LinkState = kLinkDown;
    m_info.LinkSpeed = 0;
    PORT_LOG.Print(kPortLogFailure,
                   "VtmapiRetrieveLinkStatusEx() call in TmPhysicalPortImp::GetPhyPortInfo()failed "
                   "return code = %lu\r\n",
                   static_cast<unsigned long>(code));
  } else {
    m_info.LinkState = ls.link_status.link_status == 1 ? kLinkUp : kLinkDown;
    m_info.DuplexSetting = ls.link_status.duplex_mode;
    m_info.LinkSpeed = PortLinkSpeedCode(ls.link_status.link_speed, ls.line_speed_Kbps,
                                         ls.phy_link_speed_mbps);
    PORT_LOG.Print(kPortLogDetail,
                   "TmPhysicalPortImp::GetPhyPortInfo() TmapiRetrieveLinkStatusEx: port hash = %u, "
                   "linkStatusEx.link_status.link_speed = %d.\n",
                   GetObjHandle(), static_cast<int>(m_info.LinkSpeed));
    PORT_LOG.Print(kPortLogDetail,
                   "TmPhysicalPortImp::GetPhyPortInfo() TmapiRetrieveLinkStatusEx: port hash = %u, "
                   "linkStatusEx.link_status.link_status = %d.\n",
                   GetObjHandle(), static_cast<int>(ls.link_status.link_status));
  }

  // BriskAN auto-negotiation capability.
  if (m_info.brisk_an_capability == 0) {
    // A port without a parent adapter keeps the capability at 0. The cast relies on a
    // kPhysicalDevice parent being a TmPhysicalAdapter.
    TmTslyObj* parent = GetParent(kPhysicalDevice);
    if (parent != nullptr && static_cast<TmPhysicalAdapter*>(parent)->IsBriskANSupported()) {
      if (((m_nSpeedCapMask & kSpeedCap10G) && m_info.PhysicalMediaType == kMediaTypeKR) ||
          (m_nSpeedCapMask & 0x78))
        m_info.brisk_an_capability = 1;
    }
  }
  // The first part means that no bit above bit 2 is set in the low 16 bits. A port that passed the
  // 0x78 test above has such a bit, so this step cannot undo that result.
  if ((m_nSpeedCapMask & 0xFFFF) <= 7 && (m_nSpeedCapMask & kSpeedCap10G) &&
      m_info.PhysicalMediaType == kMediaTypeUTP) {
    m_info.brisk_an_capability = 0;
    PORT_LOG.Print(kPortLogDetail,
                   "TmPhysicalPortImp::GetPhyPortInfo() 10G-basedT device has brisk_an_capability "
                   "disabled.\n");
  }
  const Vt_ADAPTER_INFO_EX& first = mAdapterInfos[0];
  if (IsBriskAnExcludedBoard(first)) {
    m_info.brisk_an_capability = 0;
    PORT_LOG.Print(kPortLogDetail,
                   "TmPhysicalPortImp::GetPhyPortInfo() Stavro Tamsin JW has brisk_an_capability "
                   "disabled.\n");
  }
  // Comes last, so it overrides the steps above: this edition ends with the capability on even if
  // the copper test has just cleared it.
  if (IsArdentGannetRecord(first)) {
    m_info.brisk_an_capability = 1;
    PORT_LOG.Print(kPortLogDetail,
                   "TmPhysicalPortImp::GetPhyPortInfo() ArdentE Gannet has brisk_an_capability "
                   "enabled.\n");
  }
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::GetPhyPortInfo() m_info.brisk_an_capability = %d.\n",
                 m_info.brisk_an_capability);
  PORT_LOG.Print(kPortLogDetail, "TmPhysicalPortImp::GetPhyPortInfo() muHdls.size() = %d.\n",
                 static_cast<int>(muHdls.size()));
  info = m_info;
  return eOk;
}

// Copies the stored record without asking the adapter. If that record is not valid, the caller's
// structure is left unchanged.
ErrorStatus TmPhysicalPortImp::GetPhyPortTransceiverInfo(PHYSICAL_PORT_TRANSCEIVER_INFO& info) {
  if (!m_TransceiverInfo.valid) return eFailed;
  info = m_TransceiverInfo;
  return eOk;
}

// Reads the module through the first function's handle on each call. The caller's buffers are
// written only after the read succeeds; a failure code is translated to an ErrorStatus first.
ErrorStatus TmPhysicalPortImp::GetPhyPortDMIData(PHYSICAL_PORT_DMI_DATA& data) {
  if (muHdls.empty()) return eFailed;
  std::unique_ptr<Vt_DECODED_SFP_DATA> rec(new (std::nothrow) Vt_DECODED_SFP_DATA());
  if (!rec) return eFailed;
  rec->version = 1;
  U32 code = VtmapiGetDecodedSFPData(muHdls[0], rec.get());
  if (code != 0) {
    PORT_LOG.Print(kPortLogFailure,
                   "VtmapiGetDecodedSFPData() call in TmPhysicalPortImp::GetPhyPortDMIData()failed "
                   "return code = %lu\r\n",
                   static_cast<unsigned long>(code));
    return TmUtility::GetErrorStatusCode(code);
  }
  // The copy length is the size of the destination, so the arrays in the decoded record must be at
  // least as large.
  memcpy(data.dataA0, rec->dataA0, sizeof data.dataA0);
  memcpy(data.dataA2, rec->dataA2, sizeof data.dataA2);
  return eOk;
}

void TmPhysicalPortImp::HandOut(TmFunction* pFound, TmFunctionPtr& pFunc) {
  // The counted pointer adds a reference to the new object, releases the one
  // it held, and changes nothing when it already holds the object.
  pFunc = pFound;
}

// The id may be that of a function or of a device below it; either way the function is handed out.
// The first match in PCI order wins, and pFunc stays unchanged when nothing matches.
ErrorStatus TmPhysicalPortImp::GetFunction(const char* sId, TmFunctionPtr& pFunc) {
  if (sId == nullptr) return eFailed;
  for (TmFunction* f : mFunctions) {
    if (strcmp(f->GetId(), sId) == 0 || f->IsChildDevice(sId)) {
      HandOut(f, pFunc);
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmPhysicalPortImp::GetFunction(U16 nIndex, TmFunctionPtr& pFunction) {
  // The index is unsigned, so the upper bound is the only check needed. It also covers an empty
  // list.
  if (nIndex >= mFunctions.size()) return eFailed;
  HandOut(mFunctions[nIndex], pFunction);
  return eOk;
}

// A rebuild in refresh replaces the list, so a count or index taken earlier may no longer fit.
U32 TmPhysicalPortImp::GetFunctionCount() { return static_cast<U32>(mFunctions.size()); }

// Names nest as the walk goes down: prefix "P" gives "P::TmPhysicalPortImp", and its first
// function is printed under "P::TmPhysicalPortImp.mFunctions[0]". A null prefix counts as empty.
void TmPhysicalPortImp::PrintMemory(const char* szPrefix) {
  TslyString name;
  name.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmPhysicalPortImp");
  const char* self = reinterpret_cast<const char*>(this);
  PORT_LOG.Print("%s at address[%p - 0x%x]\r\n", name.GetString(), static_cast<const void*>(this),
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(self + sizeof *this)));
  TmTslyObjImp::PrintMemory(name.GetString());
  const char* list = reinterpret_cast<const char*>(&mFunctions);
  PORT_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name.GetString(), "mFunctions",
                 static_cast<const void*>(list),
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(list + sizeof mFunctions)));
  for (size_t i = 0; i < mFunctions.size(); ++i) {
    TslyString child;
    child.Format("%s.%s[%d]", name.GetString(), "mFunctions", static_cast<int>(i));
    mFunctions[i]->PrintMemory(child.GetString());
  }
}

#undef PORT_LOG
