// An adapter of the model: re-initialisation from the host, its ports, its
// first function's record, live data, bus texts and kind tests.
#include "PhysicalAdapterImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "FamilyFacts.h"
#include "Function.h"
#include "PhysicalPort.h"
#include "Utility.h"

#include <algorithm>
#include <cstring>

namespace {

// Contains bit 0x4, so ReInit with this value first forgets that ports were built and then builds
// them anew.
constexpr uint32_t kAdapterAllFlags = 0xFFFFFFFF;
// Serves twice: as a request bit in the flags given to ReInit and as a done bit in mChildrenBuilt.
constexpr uint32_t kPortsBuilt = 0x4;

// The format must hold exactly one %lu. Callers cast a host status to 32 bits before widening it,
// which keeps the printed number within 32 bits where unsigned long has 64.
void AdapterLog(unsigned int level, const char* format, unsigned long status) {
  TslyDebugPelorCli::Print(level, format, status);
}

// Host fields may fill their whole size without a terminator. strnlen stops at the size, and the
// std::string copy supplies the null that c_str() needs.
TslyStringT<char> AdapterFieldText(const char* field, size_t size) {
  return TslyStringT<char>(std::string(field, strnlen(field, size)).c_str());
}

// The leading blank lets the text be appended directly, as in "PCI-E (8X)". Null means that the
// value is not one of these PCIe widths, and each caller decides what to show then.
const char* WidthSuffix(uint32_t width) {
  switch (width) {
    case VtDM_kBusWidthPCIE_1x: return " (1X)";
    case VtDM_kBusWidthPCIE_2x: return " (2X)";
    case VtDM_kBusWidthPCIE_4x: return " (4X)";
    case VtDM_kBusWidthPCIE_8x: return " (8X)";
    case VtDM_kBusWidthPCIE_12x: return " (12X)";
    case VtDM_kBusWidthPCIE_16x: return " (16X)";
    case VtDM_kBusWidthPCIE_32x: return " (32X)";
    default: return nullptr;
  }
}

}  // namespace

// Zeroed records count as absent, because the version members of the firmware sets and of
// mFuncInfo are tested for 0 before their data is used.
PhysicalAdapterImp::PhysicalAdapterImp(DataObject* owner) : DataObjectImp(owner) {
  memset(&mAdapterEntry, 0, sizeof mAdapterEntry);
  memset(&mFuncInfo, 0, sizeof mFuncInfo);
  memset(&mLinkStatus, 0, sizeof mLinkStatus);
  memset(&mFwInfoK373, 0, sizeof mFwInfoK373);
  memset(&mFwInfoK8V47, 0, sizeof mFwInfoK8V47);
  memset(&mFwInfoK8YXX, 0, sizeof mFwInfoK8YXX);
}

PhysicalAdapterImp::~PhysicalAdapterImp() {
  ScopedLock lock(&DataObjectImp::mCS);
  DeletePorts();
}

// The adapter owns its ports. Pointers to them that were handed out earlier are dead after this
// call, and clear() keeps the list from holding them.
void PhysicalAdapterImp::DeletePorts() {
  for (DataObject* p : mPorts) delete p;
  mPorts.clear();
}

bool PhysicalAdapterImp::IsWindowsHost() const { return GetCachedHostOSType() == 0; }

// Reads the entry anew, recomputes the texts derived from it and, if flags ask for it, builds the
// ports. If the entry cannot be read it returns 18, with only the cached host type changed. After
// a failed port call it returns kModelHostCallFailed, with the new entry already in place.
uint32_t PhysicalAdapterImp::ReInit(uint32_t flags, const TslyStringT<char>& name, bool /*unused*/) {
  // The lock must allow a second entry by the same thread, since GAMAPI_getFwInfo and
  // GAMAPI_getFuncInfo take it again while it is held here.
  ScopedLock lock(&DataObjectImp::mCS);
  // Must come before the bus texts below, which ask IsWindowsHost() and so depend on the cached
  // value.
  SetCachedHostOSType(GetHostOSType());
  GAM_AdapterEntry entry;
  // The host writes into a local record, so a failed call leaves mAdapterEntry as it was. The
  // version goes in after the memset, which would wipe it.
  memset(&entry, 0, sizeof entry);
  entry.Version = 2;
  GAM_STATUS gs = GAM_GetPhyAdapterInfoByHandle(GetHandle(), &entry);
  if (gs != 0) {
    AdapterLog(kCliLogDebug, "GAM_GetPhyAdapterInfoByHandle() call in PhysicalAdapterImp::ReInit()failed return code = %lu\r\n",
        static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return 18;
  }
  mAdapterEntry = entry;
  memset(&mFwInfoK373, 0, sizeof mFwInfoK373);
  memset(&mFwInfoK8V47, 0, sizeof mFwInfoK8V47);

  mAdapterInfo.asicVersion = mAdapterEntry.ASICVersion[0] != '\0'
                                 ? AdapterFieldText(mAdapterEntry.ASICVersion, sizeof mAdapterEntry.ASICVersion)
                                 : TslyStringT<char>();
  mName = name;
  mAdapterInfo.vendorId = mAdapterEntry.VendorID;
  mAdapterInfo.deviceId = mAdapterEntry.DeviceID;
  mAdapterInfo.subVendorId = mAdapterEntry.SubsystemVendorID;
  mAdapterInfo.subDeviceId = mAdapterEntry.SubsystemID;
  mAdapterInfo.slotNumber = static_cast<int32_t>(mAdapterEntry.SlotNumber);
  UpdateBusSpeedText();
  UpdateBusWidthText();
  UpdatePcieWidthText();
  UpdateSlotNumber();
  UpdatePcieSpeedText();
  UpdateBusTypeText();
  UpdateBridgeText();
  // The result is not checked: the ports are still built when the firmware texts cannot be read.
  GAMAPI_getFwInfo();
  // Makes the next GetAdapterInfo compute the record again from the new entry.
  mAdapterInfoLoaded = false;

  // With flags of 0x4 alone, a second call finds the built bit set and keeps the ports; with all
  // flags the bit is cleared first and they are rebuilt.
  if (flags == kAdapterAllFlags) mChildrenBuilt = 0;
  if ((flags & kPortsBuilt) && !(mChildrenBuilt & kPortsBuilt)) {
    // The old ports go before the new handles are asked for. After a failed host call the list is
    // therefore empty and the built bit still clear, so the next request tries again.
    DeletePorts();
    uint32_t count = 0;
    gs = GAM_GetPhyPortHandles(GetHandle(), &count, nullptr);
    if (gs != 0) {
      AdapterLog(kCliLogDebug, "GAM_GetPhyPortHandles() call in PhysicalAdapterImp::ReInit() failed return code = %lu\r\n",
          static_cast<unsigned long>(static_cast<uint32_t>(gs)));
      TslyDebugPelorCli::Print(kCliLogReread, "GAM_GetPhyPortHandles PhysicalAdapterImp::ReInit: FAILED status = %d.\n",
                               gs);
      return kModelHostCallFailed;
    }
    // Having no ports is a success. The built bit stays clear, so a later call with 0x4 asks the
    // host again.
    if (count == 0) return 0;
    std::vector<uint32_t> handles(count, 0);
    uint32_t got = count;
    gs = GAM_GetPhyPortHandles(GetHandle(), &got, handles.data());
    if (gs != 0) {
      TslyDebugPelorCli::Print(kCliLogReread, "GAM_GetPhyPortHandles PhysicalAdapterImp::ReInit: FAILED status = %d.\n",
                               gs);
      AdapterLog(kCliLogDebug, "GAM_GetPhyPortHandles() call in PhysicalAdapterImp::ReInit() failed return code = %lu\r\n",
          static_cast<unsigned long>(static_cast<uint32_t>(gs)));
      return kModelHostCallFailed;
    }
    // A list that shrank between the two calls holds only what was written.
    if (got < count) handles.resize(got);
    TslyDebugPelorCli::Print(kCliLogReread, "GAM_GetPhyPortHandles PhysicalAdapterImp::ReInit:  success count %d",
                             static_cast<int>(handles.size()));
    for (uint32_t h : handles) {
      PhysicalPort* port = new PhysicalPort();
      // The parent is the owning object, not this implementation object.
      port->SetParent(GetOwner());
      port->SetHandle(h);
      // The port's own result is not checked, so a port whose ReInit fails still joins the list.
      port->ReInit(flags, false);
      mPorts.push_back(port);
    }
    // Must come before GAMAPI_getFuncInfo, which reads the first port of the list; GetBusDevice
    // relies on the same order.
    mPorts.sort(PhysicalPort::ComparePortNumbers);
    mChildrenBuilt |= kPortsBuilt;
    // Version 0 marks the function record as absent, so if the call below gives up early, tests
    // such as IsMFMode do not go by the old function's data.
    mFuncInfo.Version = 0;
    GAMAPI_getFuncInfo();
  }
  return 0;
}

// Fills mFuncInfo from the first function of the first port: port handle, then function handles,
// then the record of handles[0]. Adapter-wide answers such as the multi-function mode rest on that
// one function, so the ports must have been built and sorted before.
uint32_t PhysicalAdapterImp::GAMAPI_getFuncInfo() {
  ScopedLock lock(&DataObjectImp::mCS);
  if (mPorts.empty() || mPorts.front() == nullptr) return kModelNotFound;
  const uint32_t port = mPorts.front()->GetHandle();
  uint32_t count = 0;
  GAM_STATUS gs = GAM_GetFunctionHandles(port, &count, nullptr);
  if (gs != 0) {
    AdapterLog(kCliLogDebug,
        "GAM_GetFunctionHandles() call in PhysicalAdapterImp::GAMAPI_getFuncInfo() failed return code = %lu\r\n",
        static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return kModelNotFound;
  }
  // A port without functions is logged but is no error, and mFuncInfo stays as the caller left it.
  if (count == 0) {
    TslyDebugPelorCli::Print(kCliLogReread,
                             "GAM_GetFunctionHandles PhysicalAdapterImp::GAMAPI_getFuncInfo: FAILED func count = 0.\n");
    return 0;
  }
  std::vector<uint32_t> handles(count, 0);
  uint32_t got = count;
  gs = GAM_GetFunctionHandles(port, &got, handles.data());
  if (gs != 0) {
    TslyDebugPelorCli::Print(kCliLogReread,
                             "GAM_GetFunctionHandles PhysicalAdapterImp::GAMAPI_getFuncInfo: FAILED status = %d.\n", gs);
    AdapterLog(kCliLogDebug,
        "GAM_GetFunctionHandles() call in PhysicalAdapterImp::GAMAPI_getFuncInfo() failed return code = %lu\r\n",
        static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return 0;
  }
  // Cleared only now, after both handle calls succeeded. The version is set before the host call
  // and later also serves as the mark that the record is filled.
  memset(&mFuncInfo, 0, sizeof mFuncInfo);
  mFuncInfo.Version = 1;
  if (handles[0] != 0) {
    gs = GAM_GetFunctionInfosByHandle(handles[0], &mFuncInfo);
    if (gs != 0) {
      AdapterLog(kCliLogDebug,
          "GAM_GetFunctionInfosByHandle() call in PhysicalAdapterImp::GAMAPI_getFuncInfo() failed return code = "
          "%lu\r\n",
          static_cast<unsigned long>(static_cast<uint32_t>(gs)));
      TslyDebugPelorCli::Print(kCliLogReread,
                               "GAM_GetFunctionInfosByHandle PhysicalAdapterImp::GAMAPI_getFuncInfo: FAILED status = %d.\n",
                               gs);
      // Takes back the mark set before the call, so IsMFMode, GetMaxPhyPorts and IsWin8InboxDriver
      // treat the record as absent.
      mFuncInfo.Version = 0;
      return kModelNotFound;
    }
  }
  return 0;
}

// Takes the link status from the first port whose first function answers, recomputes the bus texts
// and, if asked, updates the ports. The result is the last failure met, or 0 if there was none.
uint32_t PhysicalAdapterImp::UpdateLiveData(bool withPorts) {
  ScopedLock lock(&DataObjectImp::mCS);
  // The old status is marked invalid first. If no port has a function that answers, it stays so
  // and stale data does not pass for live data.
  mLinkStatus.valid = 0;
  GAM_LINK_STATUS_EX_INFO record;
  memset(&record, 0, sizeof record);
  record.version = 1;
  uint32_t result = 0;
  for (DataObject* p : mPorts) {
    if (p == nullptr) continue;
    std::list<DataObject*>& functions = static_cast<PhysicalPort*>(p)->GetFunctions();
    // A port without functions is passed over and does not count as a failure.
    if (functions.empty() || functions.front() == nullptr) continue;
    GAM_STATUS gs = GAM_GetLinkStatusExInfo(functions.front()->GetHandle(), &record);
    if (gs != 0) {
      AdapterLog(kCliLogDebug,
          "GAM_GetLinkStatusExInfo() call in PhysicalAdapterImp::UpdateLiveData() failed return code = %lu\r\n",
          static_cast<unsigned long>(static_cast<uint32_t>(gs)));
      record.version = 0;
      result = 17;
      continue;
    }
    ScopedLock again(&DataObjectImp::mCS);
    DataConvertorUtil::CopyLinkStatusExInfo(record, mLinkStatus);
    // One answer is enough, as the adapter keeps a single link status.
    break;
  }
  // Must follow the link status loop: for an unknown bus mode UpdateBusTypeText looks at
  // driver_loaded in mLinkStatus.
  RefreshBusInfo();
  if (withPorts)
    for (DataObject* p : mPorts) {
      if (p == nullptr) continue;
      uint32_t s = static_cast<PhysicalPort*>(p)->UpdateLiveData(withPorts);
      if (s != 0) {
        AdapterLog(kCliLogDebug, "UpdateLiveData call in PhysicalAdapterImp::UpdateLiveData() failed return code = %lu\r\n", s);
        // A failing port does not stop the others; if several fail, the status of the last one is
        // returned.
        result = s;
      }
    }
  return result;
}

// Asks the ports in list order, which ReInit sorted by port number, and stops at the first that
// finds the handle.
bool PhysicalAdapterImp::FindChildByHandle(uint32_t handle, DataObject** out) {
  for (DataObject* p : mPorts)
    if (p != nullptr && static_cast<PhysicalPort*>(p)->GetNdisByHandle(handle, out)) return true;
  return false;
}

// If two ports know the same name, the one that comes first in the sorted list wins.
bool PhysicalAdapterImp::FindChildByName(const TslyStringT<char>& name, DataObject** out) {
  for (DataObject* p : mPorts)
    if (p != nullptr && static_cast<PhysicalPort*>(p)->GetNdisByName(name, out)) return true;
  return false;
}

// The terminators go into the caller's copy only. The stored entry stays as the host gave it,
// which is why other readers take its texts through AdapterFieldText.
uint32_t PhysicalAdapterImp::GetAdapterEntry(GAM_AdapterEntry& out) {
  if (!HasEntry()) return kModelNoAnswer;
  out = mAdapterEntry;
  // Text fields end inside their size.
  out.Description[sizeof out.Description - 1] = '\0';
  out.Title[sizeof out.Title - 1] = '\0';
  out.Manufacturer[sizeof out.Manufacturer - 1] = '\0';
  out.Serialnumber[sizeof out.Serialnumber - 1] = '\0';
  out.ASICVersion[sizeof out.ASICVersion - 1] = '\0';
  return 0;
}

// The record is computed on demand, at the first request after ReInit cleared the loaded flag. The
// status of the refresh is not passed on; the valid mark decides whether there is an answer.
uint32_t PhysicalAdapterImp::GetAdapterInfo(PhysicalAdapterInfo& out) {
  if (!mAdapterInfoLoaded) RefreshAdapterInfo();
  if (mAdapterInfo.valid == 0) return kModelNoAnswer;
  CopyAdapterInfo(out);
  return 0;
}

// With an entry, the description is used unless it is empty or "N/A", and then the name. Without
// one, the name is joined with a usable chip version, so "A1" and "X2" give "A1 : X2".
uint32_t PhysicalAdapterImp::GetDisplayName(TslyStringT<char>& out) {
  if (HasEntry()) {
    TslyStringT<char> description = AdapterFieldText(mAdapterEntry.Description, sizeof mAdapterEntry.Description);
    out = (description.IsEmpty() || description == "N/A") ? mName : description;
  } else if (mAdapterInfo.asicVersion.IsEmpty() || mAdapterInfo.asicVersion == "N/A") {
    out = mName;
  } else {
    out.Format("%s : %s", mName.GetString(), mAdapterInfo.asicVersion.GetString());
  }
  return 0;
}

// Takes bus and device from the first function of the first port and writes them as two hex digits
// each: bus 26 and device 0 give "1a:00". The function number is read but not shown. Without a
// port or a function, out is left empty.
uint32_t PhysicalAdapterImp::GetBusDevice(TslyStringT<char>& out) {
  out.Empty();
  if (mPorts.empty() || mPorts.front() == nullptr) return kModelNoAnswer;
  std::list<DataObject*>& functions = static_cast<PhysicalPort*>(mPorts.front())->GetFunctions();
  if (functions.empty() || functions.front() == nullptr) return kModelNoAnswer;
  uint32_t bus = 0, device = 0, function = 0;
  static_cast<Function*>(functions.front())->GetBDFValues(bus, device, function);
  out.Format("%02x:%02x", bus, device);
  return 0;
}

uint32_t PhysicalAdapterImp::GetLinkStatus(LinkStatusExInfo& out) {
  // Without a valid link status, out is not touched.
  if (!LinkStatusValid()) return kModelNoAnswer;
  out = mLinkStatus;
  return 0;
}

uint32_t PhysicalAdapterImp::GetOEMMode() { return mAdapterEntry.OEMMode; }

// The flags reach the set in GAMAPI_getFwInfo, so the answer is 0 before that has run and also for
// a type without a set.
uint32_t PhysicalAdapterImp::GetIscsiBootFlags() {
  AdapterFirmwareSet* set = SetOfType(mAdapterEntry.AdapterType);
  return set != nullptr ? set->iscsiBootFlags : 0;
}

bool PhysicalAdapterImp::IsMFMode() { return mFuncInfo.Version != 0 && mFuncInfo.MFMode != 0; }

uint32_t PhysicalAdapterImp::GetMFMode() {
  // Modes 1 to 4 pass through; anything else, such as 5, is reported as 0.
  return mFuncInfo.MFMode >= 1 && mFuncInfo.MFMode <= 4 ? mFuncInfo.MFMode : 0;
}

// Decided from the live link status, so the answer depends on what UpdateLiveData last stored.
bool PhysicalAdapterImp::IsDriverVersionAbove63() { return gUtil.IsDriverVersionAbove63(mLinkStatus); }

uint32_t PhysicalAdapterImp::GetChipFamily() {
  return HasEntry() ? cli_family::ChipFamilyOf(mAdapterEntry) : 0;
}

bool PhysicalAdapterImp::IsSameChipFamily(PhysicalAdapter* other) {
  return other != nullptr && GetChipFamily() == other->GetChipFamily();
}

// Needs both the entry and the function record, and gives 0 if either is absent.
uint32_t PhysicalAdapterImp::GetMaxPhyPorts() {
  if (!HasEntry() || mFuncInfo.Version == 0) return 0;
  // For this type the count follows from the chip kind and the record's MaxPhyPorts is not used: 2
  // for a K375 and 1 for the rest.
  if (mAdapterEntry.AdapterType == VtDM_kNIC_TSLYK373) return IsK375Adapter() ? 2 : 1;
  return mFuncInfo.MaxPhyPorts;
}

// HasEntry() comes first, so without an entry each of these tests is false and the utility never
// sees a zeroed record.
#define ADAPTER_TEST(name, utilityTest) \
  bool PhysicalAdapterImp::name() { return HasEntry() && gUtil.utilityTest(mAdapterEntry); }
// The second name is the Utility method, and it can differ from the first: IsZVIIIAdapter asks
// GAMAPI_IsZVIII, and IsZvIIAdapter asks IsZv2AdapterType where IsZv2Adapter asks IsZv2Adapter.
ADAPTER_TEST(IsUnknownAdapter, IsUnknownAdapter)
ADAPTER_TEST(IsMorvikAdapter, IsMorvikAdapter)
ADAPTER_TEST(IsZVIIIAdapter, GAMAPI_IsZVIII)
ADAPTER_TEST(IsK8YXXAdapter, IsK8YXXAdapter)
ADAPTER_TEST(IsZv2Adapter, IsZv2Adapter)
ADAPTER_TEST(IsZr2Adapter, IsZr2Adapter)
ADAPTER_TEST(IsZr3Adapter, IsZr3Adapter)
ADAPTER_TEST(IsZr4Adapter, IsZr4Adapter)
ADAPTER_TEST(IsZr2OrLaterAdapter, IsZr2OrLaterAdapter)
ADAPTER_TEST(IsK372Adapter, IsK372Adapter)
ADAPTER_TEST(IsK373Adapter, IsK373Adapter)
ADAPTER_TEST(IsK375Adapter, IsK375Adapter)
ADAPTER_TEST(IsArdentAdapter, IsArdentAdapter)
ADAPTER_TEST(IsZvIIAdapter, IsZv2AdapterType)
ADAPTER_TEST(IsK8V47Adapter, IsK8V47Adapter)
ADAPTER_TEST(IsK8V44Adapter, IsK8V44Adapter)
ADAPTER_TEST(IsHaldenAdapter, IsHaldenAdapter)
ADAPTER_TEST(IsArdentEOpenAdapter, GAMAPI_Is_ArdentEOpenAdapter)
ADAPTER_TEST(Is1GPortAdapter, GAMAPI_Is_1GPortAdapter)
ADAPTER_TEST(IsKLAdapter, GAMAPI_IsKLAdapter)
ADAPTER_TEST(IsKLPAdapter, GAMAPI_IsKLPAdapter)
ADAPTER_TEST(IsJWAdapter, GAMAPI_IsJWAdapter)
ADAPTER_TEST(IsCorrinKLPAdapter, GAMAPI_IsCorrinKLPAdapter)
ADAPTER_TEST(IsZr4STAVROAdapter, GAMAPI_IsZr4STAVROAdapter)
ADAPTER_TEST(IsZr4CorrinAdapter, GAMAPI_IsZr4CorrinAdapter)
ADAPTER_TEST(IsChannelZr4Adapter, GAMAPI_IsChannelZr4Adapter)
#undef ADAPTER_TEST

uint32_t PhysicalAdapterImp::GetArdentModeSupport() { return HasEntry() ? gUtil.GetArdentModeSupport(mAdapterEntry) : 0; }

// A KL adapter of the entry's top speed (eVtDM_LINK_SPEED: 10 is 100 Gb/s,
// 9 50 Gb/s, 5 10 Gb/s).
bool PhysicalAdapterImp::IsKL100GAdapter() { return IsKLAdapter() && mAdapterEntry.MaxSpeed == 10; }
bool PhysicalAdapterImp::IsKL50GAdapter() { return IsKLAdapter() && mAdapterEntry.MaxSpeed == 9; }
bool PhysicalAdapterImp::IsKL10GAdapter() { return IsKLAdapter() && mAdapterEntry.MaxSpeed == 5; }

// The driver a Windows 8 host installs with the system, which offers no
// SR-IOV.
bool PhysicalAdapterImp::IsWin8InboxDriver() {
  return mFuncInfo.Version != 0 &&
         strncmp(mFuncInfo.DriverVersion, "7.0.35.0", sizeof mFuncInfo.DriverVersion) == 0;
}

// Description and title are taken fresh from the entry and replace whatever mAdapterInfo holds for
// them; without an entry they are empty.
void PhysicalAdapterImp::CopyAdapterInfo(PhysicalAdapterInfo& out) {
  out = mAdapterInfo;
  out.description = AdapterFieldText(mAdapterEntry.Description, sizeof mAdapterEntry.Description);
  out.title = AdapterFieldText(mAdapterEntry.Title, sizeof mAdapterEntry.Title);
}

// The shift drops the low 12 bits and compares all that is left: 0x168A123 gives 0x168A and
// matches, whatever the last three hex digits are.
bool PhysicalAdapterImp::IsChipNum168A() { return IsMorvikAdapter() && (mAdapterEntry.ChipRevID >> 12) == 0x168A; }
bool PhysicalAdapterImp::IsChipNum168D() { return IsMorvikAdapter() && (mAdapterEntry.ChipRevID >> 12) == 0x168D; }

// ---- Bus texts -------------------------------------------------------------

uint32_t PhysicalAdapterImp::RefreshBusInfo() {
  // A valid link status is enough to go on. Without an entry each update below returns at once, so
  // the texts stay as they are and only the valid mark changes.
  if (!HasEntry() && !LinkStatusValid()) return kModelNoAnswer;
  UpdateBusTypeText();
  UpdateBridgeText();
  UpdatePcieWidthText();
  UpdatePcieSpeedText();
  UpdateSlotNumber();
  UpdateBusSpeedText();
  UpdateBusWidthText();
  UpdateAsicVersionText();
  mAdapterInfo.valid = 1;
  return 0;
}

void PhysicalAdapterImp::UpdateBusTypeText() {
  if (!HasEntry()) return;
  const uint32_t type = mAdapterEntry.BusType;
  // For these two bus types the earlier text is kept instead of being replaced by "Unknown".
  if (type == VtDM_kBusTypeUnknown || type == VtDM_kBusTypeUnsupported) return;
  TslyStringT<char> text("Unknown");
  if (type == VtDM_kBusTypePCMCIA) {
    text = "PCMCIA";
  } else if (type == VtDM_kBusType1394) {
    text = "1394";
  } else if (type == VtDM_kBusTypeUSB) {
    text = "USB";
  } else if (type > VtDM_kBusTypeUSB) {
    // Relies on the order of the enumeration: any value above USB that was not caught before
    // counts as unsupported.
    text = "Unsupported";
  } else if (mAdapterEntry.AdapterType == VtDM_kNIC_NON_VELTRIN_NIC ||
             mAdapterEntry.AdapterType == VtDM_kNIC_UNKNOWN_NIC) {
    // For these two adapter types the bus mode is not consulted.
    text = "PCI";
  } else {
    switch (mAdapterEntry.BusMode) {
      case VtDM_kBusModePCI: text = "PCI"; break;
      case VtDM_kBusModePCIX: text = "PCI-X"; break;
      case VtDM_kBusModePCIE: {
        text = "PCI-E";
        const char* suffix = WidthSuffix(mAdapterEntry.BusWidth);
        // Outside Windows a K372 shows plain "PCI-E"; other adapters, and all on Windows, get the
        // width as well, as in "PCI-E (4X)".
        if (suffix != nullptr && (IsWindowsHost() || !IsK372Adapter())) text += suffix;
        break;
      }
      case VtDM_kBusModeUnknown:
        // With a loaded driver an adapter of unknown mode is shown as PCI. This needs a valid link
        // status, so the text can change after UpdateLiveData.
        text = (LinkStatusValid() && mLinkStatus.driver_loaded != 0) ? "PCI" : "Unknown";
        break;
      default: break;
    }
  }
  mAdapterInfo.busType = text;
}

// Writes the text only for a bridged adapter; for any other the field keeps its value.
void PhysicalAdapterImp::UpdateBridgeText() {
  if (!HasEntry()) return;
  if (!IsUnknownAdapter() && (IsK372Adapter() || gUtil.IsBridgedWexaAdapter(mAdapterEntry)))
    mAdapterInfo.bridge = "PCI Express to PCI-X";
}

// Filled only for a K372 on a Windows host, for instance "PCIE (4X)". In all other cases the field
// is not touched.
void PhysicalAdapterImp::UpdatePcieWidthText() {
  if (!HasEntry() || !IsWindowsHost() || !IsK372Adapter()) return;
  const char* suffix = WidthSuffix(mAdapterEntry.BusWidth);
  if (suffix != nullptr) {
    mAdapterInfo.pcieWidth = "PCIE";
    mAdapterInfo.pcieWidth += suffix;
  } else {
    mAdapterInfo.pcieWidth = "N/A";
  }
}

void PhysicalAdapterImp::UpdatePcieSpeedText() {
  if (!HasEntry() || !IsWindowsHost() || !IsK372Adapter()) return;
  // Only the value 25 has a text, "2500 Mbps"; any other, such as 50, gives "N/A".
  if (mAdapterEntry.PCIESpeed == 25) {
    mAdapterInfo.pcieSpeed = "2500 ";
    mAdapterInfo.pcieSpeed += "Mbps";
  } else {
    mAdapterInfo.pcieSpeed = "N/A";
  }
}

void PhysicalAdapterImp::UpdateSlotNumber() {
  if (!HasEntry()) return;
  const uint32_t type = mAdapterEntry.BusType;
  // -1 stands for no slot. Slot 3 on a PCI bus gives 3 and the same number on a USB bus gives -1.
  // In ReInit this replaces the raw number that was stored just before.
  mAdapterInfo.slotNumber = (mAdapterEntry.SlotNumber != 0xFFFFFFFF &&
                             (type == VtDM_kBusTypePCI || type == VtDM_kBusTypePCMCIA))
                                ? static_cast<int32_t>(mAdapterEntry.SlotNumber)
                                : -1;
}

void PhysicalAdapterImp::UpdateBusSpeedText() {
  if (!HasEntry() || IsUnknownAdapter()) return;
  // The speeds below are clock rates of a parallel bus, so a PCI Express adapter is left out and
  // its field stays as it was.
  if (mAdapterEntry.BusType != VtDM_kBusTypePCI || mAdapterEntry.BusMode == VtDM_kBusModePCIE) return;
  switch (mAdapterEntry.BusSpeed) {
    case VtDM_kBusSpeed33MHZ: mAdapterInfo.busSpeed = "33"; break;
    case VtDM_kBusSpeed66MHZ: mAdapterInfo.busSpeed = "66"; break;
    case VtDM_kBusSpeed133MHZ: mAdapterInfo.busSpeed = "133"; break;
    case VtDM_kBusSpeed100MHZ: mAdapterInfo.busSpeed = "100"; break;
    case VtDM_kBusSpeed50MHZ: mAdapterInfo.busSpeed = "50"; break;
    default: mAdapterInfo.busSpeed = "Unknown"; break;
  }
}

void PhysicalAdapterImp::UpdateBusWidthText() {
  if (!HasEntry() || IsUnknownAdapter()) return;
  if (mAdapterEntry.BusType != VtDM_kBusTypePCI || mAdapterEntry.BusMode == VtDM_kBusModePCIE) return;
  // Outside Windows a K372 gets no bus width; the field keeps its earlier value.
  if (!IsWindowsHost() && IsK372Adapter()) return;
  switch (mAdapterEntry.BusWidth) {
    case VtDM_kBusWidth32bit: mAdapterInfo.busWidth = "32"; break;
    case VtDM_kBusWidth64bit: mAdapterInfo.busWidth = "64"; break;
    default: mAdapterInfo.busWidth = "Unknown"; break;
  }
}

void PhysicalAdapterImp::UpdateAsicVersionText() {
  if (!HasEntry()) return;
  const uint32_t type = mAdapterEntry.AdapterType;
  if (type == 4 || type == 5 || type == 6) {
    if (mAdapterEntry.DeviceID == 0x4401)
      mAdapterInfo.asicVersion.Format("TQM%d.4X", static_cast<int>(mAdapterEntry.DeviceID));
    else
      mAdapterInfo.asicVersion = AdapterFieldText(mAdapterEntry.ASICVersion, sizeof mAdapterEntry.ASICVersion);
  } else {
    // GetDisplayName treats "N/A" like an empty chip version, so the literal must stay the same in
    // both places.
    mAdapterInfo.asicVersion = "N/A";
  }
}

// ---- Feature tests ---------------------------------------------------------

// SR-IOV of the adapter: the host's operating system and the adapter's
// generation first; then a Zr4 adapter's partitioning flags, a
// single-function adapter's ports' SR-IOV settings, or a partitioned
// adapter's active configuration.
bool PhysicalAdapterImp::IsSriovSupported(const OSVersionInfo& system) {
  // The host type picks the generation test. Windows needs version 8 or later, a driver other than
  // the inbox one, and a ZVIII or K8YXX adapter; another host needs a Zr2, Zr3 or Zr4.
  const bool windows = system.OSType == kHostOSWindows;
  if (windows) {
    if (!gUtil.IsWin8orLater(system)) {
      TslyDebugPelorCli::Print(kCliLogInfo,
                               "PhysicalAdapterImp::IsThisFeatureSupported(): Utility::IsWin8orLater() reported false. \r\n");
      return false;
    }
    if (IsWin8InboxDriver()) {
      TslyDebugPelorCli::Print(kCliLogInfo,
                               "PhysicalAdapterImp::IsThisFeatureSupported(): IsWin8InboxDriver() reported true. \r\n");
      return false;
    }
    if (!(IsZVIIIAdapter() || IsK8YXXAdapter())) {
      TslyDebugPelorCli::Print(kCliLogInfo,
                               "PhysicalAdapterImp::IsThisFeatureSupported(): SOmething in GAMAPI_IsZVIII() check failed. \r\n");
      return false;
    }
  } else if (!(IsZr2Adapter() || IsZr3Adapter() || IsZr4Adapter())) {
    return false;
  }
  // The partition configuration is asked through the owner. static_cast does not check the type,
  // so this object must belong to a PhysicalAdapter.
  PhysicalAdapter* self = static_cast<PhysicalAdapter*>(GetOwner());
  if (IsZr4Adapter()) {
    MultiFunctionCfgForZr4 cfg;
    memset(&cfg, 0, sizeof cfg);
    // Set after the memset, which would wipe it, and before the call that receives the record.
    cfg.version = kZr4PartCfgVersion;
    const uint32_t es = self->GetK8YXXNicPartCfg(cfg);
    if (es != 0) {
      TslyDebugPelorCli::Print(kCliLogInfo,
                               "PhysicalAdapterImp::IsThisFeatureSupported(): GetNicPartitionCfgForZr4() call returned es = %u. \r\n",
                               es);
      return false;
    }
    // A Zr4 adapter is decided here, by any flag in its partition configuration, and never reaches
    // the per-port or multi-function tests below.
    return cfg.flags != 0;
  }
  if (!IsMFMode()) {
    // For these two kinds each port is asked; for others a port counts only if it supports NPAR.
    const bool everyPort = gUtil.IsArdentAdapter(mAdapterEntry) || gUtil.GAMAPI_IsZr4STAVROAdapter(mAdapterEntry);
    for (DataObject* p : mPorts) {
      if (p == nullptr) continue;
      auto* port = static_cast<PhysicalPort*>(p);
      if (!everyPort && !port->IsNparSupported()) continue;
      std::list<DataObject*>& functions = port->GetFunctions();
      if (functions.empty() || functions.front() == nullptr) continue;
      auto* function = dynamic_cast<Function*>(functions.front());
      if (function == nullptr) continue;
      uint8_t supported = 0, enabled = 0;
      uint32_t vfs = 0;
      // One port whose first function reports support is enough. Whether SR-IOV is enabled and how
      // many virtual functions it has play no part.
      if (function->GetSriovSetting(supported, enabled, vfs) == 0 && supported != 0) return true;
    }
    return false;
  }
  // Multi-function mode: the configuration in force tells.
  TslyDebugPelorCli::Print(kCliLogInfo,
                           "PhysicalAdapterImp::IsThisFeatureSupported(): Inside IsMFMode() check mActiveMFCfg.version = %u. \r\n",
                           mActiveMFCfg.version);
  TslyDebugPelorCli::Print(kCliLogInfo,
                           "PhysicalAdapterImp::IsThisFeatureSupported(): Inside IsMFMode() check mActiveMFCfg.sriov_supported = %u. \r\n",
                           mActiveMFCfg.sriov_supported);
  // A stored configuration with a version answers at once; otherwise the active one is fetched
  // into a local record.
  if (mActiveMFCfg.version != 0) return mActiveMFCfg.sriov_supported != 0;
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  uint32_t partStatus = 0, nivStatus = 0;
  // The result is not checked. The record was zeroed, so if the call leaves it untouched the
  // answer is that SR-IOV is not supported.
  GetActiveMFCfg(cfg, partStatus, nivStatus);
  TslyDebugPelorCli::Print(kCliLogInfo,
                           "PhysicalAdapterImp::IsThisFeatureSupported(): Inside IsMFMode() check cfg.sriov_supported = %u. \r\n",
                           cfg.sriov_supported);
  return cfg.sriov_supported != 0;
}

bool PhysicalAdapterImp::IsThisFeatureSupported(uint32_t code) {
  if (!HasEntry()) return false;
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  // After a failed query the record is zeroed again, so the tests below never see one that was
  // partly written.
  if (GetSystemInfo(system) != 0) memset(&system, 0, sizeof system);
  switch (code) {
    case kFeatureBootAgentVendor: {
      if (IsZr4Adapter()) return false;
      // rbxVendorFlags is filled along with the firmware texts, so the information is loaded
      // before the flag is read.
      if (!mAdapterInfoLoaded) RefreshAdapterInfo();
      const uint32_t type = mAdapterEntry.AdapterType;
      if (type != VtDM_kNIC_TSLYK373 && type != VtDM_kNIC_TSLYK8V47) return false;
      // SetOfType cannot give null here, because the line before lets only two types through and
      // both have a set. Bit 13 decides: 0x2001 gives true and 0x1000 gives false.
      return (SetOfType(type)->rbxVendorFlags & 0x2000) != 0;
    }
    case kFeaturePhyDependent: {
      if (mFuncInfo.Version == 0) return false;
      // Only the second byte counts: 0x0912 gives 0x900 and so no support.
      const uint32_t phy = mFuncInfo.ext_phy_config & 0xFF00;
      if (phy == 0x900 || phy == 0xA00) return false;
      // With that byte at 0, bit 25 of the port's default configuration decides instead.
      if (phy == 0 && (mFuncInfo.port_default_cfg & 0x2000000) != 0) return false;
      return true;
    }
    case kFeatureSriov:
      return IsSriovSupported(system);
    case kFeaturePortEee:  // Windows hosts only; the port EEE read is not carried
      return false;
    default:
      // The remaining codes are decided from the stored records and the host's system data.
      // mFuncInfo may still be zeroed at this point.
      return gUtil.IsFeatureSupported(code, mAdapterEntry, mFuncInfo, system);
  }
}
