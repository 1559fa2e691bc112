// A physical port of the model: re-initialisation from the host, live data,
// the port information record and the port's own queries.
#include "PhysicalPortImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "Utility.h"

#include <cstring>

namespace {

// Keeps a port's cached host records and derives the port information record from them. ReInit
// reads the adapter entry, builds or refreshes the function children, reads the port record and
// ends in UpdatePortInfo; UpdateLiveData renews the link status and runs the same derivation.
// Callers of GetPortInfo therefore need one ReInit that got that far. A Version or valid word of 0
// marks a record as unread, and the queries test it before they use the data. The adapter tests
// fetch the entry from the parent adapter instead of using the port's copy.
constexpr uint32_t kPortAllFlags = 0xFFFFFFFF;
// The same bit serves twice: in flags it asks for the functions, in mReInitDone it records that
// they were built.
constexpr uint32_t kFunctionsBuilt = 0x8;

void PortLog(unsigned int level, const char* format, unsigned long status) {
  TslyDebugPelorCli::Print(level, format, status);
}

// The first count characters of a field that need not be terminated.
TslyStringT<char> Bounded(const char* field, size_t size, int count) {
  // strnlen stops at the terminator or at the field's size, whichever comes first, so a completely
  // filled field is not read past its end.
  TslyStringT<char> whole(std::string(field, strnlen(field, size)).c_str());
  return whole.Left(count);
}

}  // namespace

// Zeroed records count as unread, so queries made before the first ReInit find Version and valid
// at 0 instead of stray memory.
PhysicalPortImp::PhysicalPortImp(DataObject* owner) : DataObjectImp(owner), mName("Port") {
  memset(&mLinkStatus, 0, sizeof mLinkStatus);
  memset(&mAdapterEntry, 0, sizeof mAdapterEntry);
  memset(&mFuncInfo, 0, sizeof mFuncInfo);
  memset(&mPortRecord, 0, sizeof mPortRecord);
}

// A self-test run still going is stopped and waited for before the
// functions it sends its tests through go away.
PhysicalPortImp::~PhysicalPortImp() {
  mDiagRuns.Close();
  ClearFunctions();
}

bool PhysicalPortImp::LinkStatusValid() const { return mLinkStatus.valid != 0; }

// The port owns its function objects. Pointers handed out earlier, such as the one from
// GetDiagFunction, are dangling afterwards.
void PhysicalPortImp::ClearFunctions() {
  for (DataObject* f : mFunctions) delete f;
  mFunctions.clear();
}

// Ascending (bus, device, function); equal triples keep their order.
void PhysicalPortImp::SortFunctions() {
  // After the pass for i, v[i] holds the smallest triple still left. For example (3,0,1) followed
  // by (3,0,0) is swapped, because bus and device are equal and function 0 is below 1. The work is
  // done on a vector for its indexed access and written back at the end.
  std::vector<DataObject*> v(mFunctions.begin(), mFunctions.end());
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j) {
      uint32_t bi = 0, di = 0, fi = 0, bj = 0, dj = 0, fj = 0;
      static_cast<Function*>(v[i])->GetBDFValues(bi, di, fi);
      static_cast<Function*>(v[j])->GetBDFValues(bj, dj, fj);
      if (bj < bi || (bj == bi && (dj < di || (dj == di && fj < fi)))) std::swap(v[i], v[j]);
    }
  mFunctions.assign(v.begin(), v.end());
}

// With bit 0x8 in flags the functions are built the first time and only re-initialised after that.
// The adapter entry and the port record are read again whatever the flags. A failure that returns
// early skips UpdatePortInfo, so mPortInfo may then still hold older values.
uint32_t PhysicalPortImp::ReInit(uint32_t flags, bool /*noRefresh*/) {
  if (flags == kPortAllFlags) {
    // Clearing the done bits makes the branch below delete and rebuild the functions, since
    // kPortAllFlags contains kFunctionsBuilt.
    mReInitDone = 0;
    ForgetDcbx();
    ForgetBootCfgs();
  }
  // The lock must allow the same thread to enter again, because the link status copy below and
  // UpdateTransceiverData take it while it is held here.
  ScopedLock lock(&DataObjectImp::mCS);
  SetCachedHostOSType(GetHostOSType());
  uint32_t result = 0;
  uint32_t status = DataObjectImp::GetAdapterEntry(mAdapterEntry);
  if (status != 0) {
    TslyDebugPelorCli::Print(kCliLogReread, "GetAdapterEntry PhysicalPortImp::ReInit: FAILED status = %d.\n",
                             static_cast<int>(status));
    // Marks the cached entry as unread, so tests that look at its Version refuse instead of using
    // a failed read.
    mAdapterEntry.Version = 0;
    return kModelNotFound;
  }
  if (flags & kFunctionsBuilt) {
    if (mReInitDone & kFunctionsBuilt) {
      // One failing function does not stop the others. The last failure is kept and returned once
      // the port's own record has been read.
      for (DataObject* f : mFunctions) {
        uint32_t s = f->ReInit(flags, false);
        if (s != 0) result = s;
      }
    } else {
      // The old children go first, so a rebuild does not list a function twice.
      ClearFunctions();
      DataObject* adapter = GetParentAdapter();
      uint32_t family = adapter != nullptr ? static_cast<PhysicalAdapter*>(adapter)->GetChipFamily() : 0;
      // Family 0x20 gives type 5, 0x60 gives 6, and everything else gives 4, including the 0 used
      // when there is no adapter.
      const int hint = family == 0x20 ? 5 : family == 0x60 ? 6 : 4;
      uint32_t n = 0;
      // The call is made twice: with a null buffer to learn the count, then with a buffer of that
      // size.
      GAM_STATUS gs = GAM_GetFunctionHandles(GetHandle(), &n, nullptr);
      if (gs != 0) {
        TslyDebugPelorCli::Print(kCliLogReread, "GAM_GetFunctionHandles PhysicalPortImp::ReInit: FAILED status = %d.\n",
                                 gs);
        PortLog(kCliLogDebug, "GAM_GetFunctionHandles() call in PhysicalPortImp::ReInit() failed return code = %lu\r\n",
            static_cast<unsigned long>(gs));
        return kModelHostCallFailed;
      }
      // With no functions the done bit stays clear, so the next call with bit 0x8 asks the host
      // again.
      if (n != 0) {
        std::vector<uint32_t> handles(n, 0);
        uint32_t got = n;
        gs = GAM_GetFunctionHandles(GetHandle(), &got, handles.data());
        if (gs != 0) {
          TslyDebugPelorCli::Print(kCliLogReread,
                                   "GAM_GetFunctionHandles PhysicalPortImp::ReInit: FAILED status = %d.\n", gs);
          PortLog(kCliLogDebug,
              "GAM_GetFunctionHandles() call in PhysicalPortImp::ReInit() failed return code = %lu\r\n",
              static_cast<unsigned long>(gs));
          return kModelHostCallFailed;
        }
        // A list that shrank between the two calls holds only what was written.
        if (got < n) handles.resize(got);
        TslyDebugPelorCli::Print(kCliLogReread,
                                 "GAM_GetFunctionHandles PhysicalPortImp::ReInit:  success nFuncHandlesCount %d",
                                 static_cast<int>(handles.size()));
        for (uint32_t h : handles) {
          Function* f = new Function();
          // The parent is the owning DataObject, not this implementation object; code that climbs
          // the tree gets from there back to the port through GetImp.
          f->SetParent(GetOwner());
          f->SetType(hint);
          f->SetHandle(h);
          // The status is not looked at, so a function whose own ReInit fails still joins the
          // list.
          f->ReInit(flags, false);
          mFunctions.push_back(f);
        }
        // Sorting has to come before the function record is read below, because mFunctions.front()
        // decides which function mFuncInfo describes.
        SortFunctions();
        mReInitDone |= kFunctionsBuilt;

        GAM_LINK_STATUS_EX_INFO link;
        memset(&link, 0, sizeof link);
        link.version = 1;
        // The second handle call may have returned an empty list. The made-up status then takes
        // the failure path instead of touching handles[0].
        gs = handles.empty() ? 0x70000001 : GAM_GetLinkStatusExInfo(handles[0], &link);
        if (gs != 0) {
          PortLog(kCliLogDebug, "GAM_GetLinkStatusExInfo() call in PhysicalPortImp::ReInit()failed return code = %lu\r\n",
              static_cast<unsigned long>(gs));
          // Not fatal: the function and port records are still read, and 17 is returned at the end
          // unless one of those reads fails with its own code.
          result = 17;
        } else {
          ScopedLock again(&DataObjectImp::mCS);
          DataConvertorUtil::CopyLinkStatusExInfo(link, mLinkStatus);
        }

        // The function record is filled only in this build branch. A later ReInit that finds the
        // functions already built leaves it as it is.
        memset(&mFuncInfo, 0, sizeof mFuncInfo);
        mFuncInfo.Version = 1;
        gs = mFunctions.empty() ? 0x70000001 : GAM_GetFunctionInfosByHandle(mFunctions.front()->GetHandle(), &mFuncInfo);
        if (gs != 0) {
          PortLog(kCliLogDebug,
              "GAM_GetFunctionInfosByHandle() call in PhysicalPortImp::UpdateLiveData() failed return code = %lu\r\n",
              static_cast<unsigned long>(gs));
          TslyDebugPelorCli::Print(kCliLogReread,
                                   "GAM_GetFunctionInfosByHandle PhysicalPortImp::UpdateLiveData: FAILED status = %d.\n",
                                   gs);
          // Version was set to 1 for the call, so it must go back to 0 or the failed record would
          // pass as a read one.
          mFuncInfo.Version = 0;
          return kModelNotFound;
        }
        mPortInfo.MemoryAddress.Empty();
        if (mFuncInfo.Version != 0)
          mPortInfo.MemoryAddress = Bounded(mFuncInfo.MemoryAddress, sizeof mFuncInfo.MemoryAddress, 63);
      }
    }
  }

  // From here on the work is done for every flags value, as the port record does not depend on the
  // functions.
  memset(&mPortRecord, 0, sizeof mPortRecord);
  mPortRecord.Version = 2;
  GAM_STATUS gs = GAM_GetPhyPortInfosByHandle(GetHandle(), &mPortRecord);
  if (gs != 0) {
    PortLog(kCliLogDebug,
        "GAM_GetPhyPortInfosByHandle() call in PhysicalAdapterImp::ReInit()failed return code = %lu\r\n",
        static_cast<unsigned long>(gs));
    TslyDebugPelorCli::Print(kCliLogReread, "GAM_GetPhyPortInfosByHandle PhysicalPortImp::ReInit: FAILED status = %d.\n",
                             gs);
    mPortRecord.Version = 0;
    return kModelNotFound;
  }
  // These fields are copied only here; UpdatePortInfo renews just the media type among them, so a
  // live update does not change the speed capabilities or the lockdown state.
  mPortInfo.PhysicalMediaType = static_cast<int32_t>(mPortRecord.PhysicalMediaType);
  mPortInfo.Reserved0 = mPortRecord.iReserved0;
  mPortInfo.Reserved1 = mPortRecord.iReserved1;
  mPortInfo.Reserved2 = mPortRecord.iReserved2;
  mPortInfo.PortSpeedCaps = mPortRecord.port_speed_caps;
  mPortInfo.SysLockdownCapability = mPortRecord.sys_lockdown_capability;
  mPortInfo.SysLockdownState = mPortRecord.sys_lockdown_state;
  mPortInfo.PortShutDownMode = mPortRecord.port_shut_down_mode;
  // Port number 2 gives the name "Port2", which GetFullName later puts behind the adapter's name.
  mName.Format("Port%d", static_cast<int>(mPortRecord.PortNumber));
  mPortNumber = mPortRecord.PortNumber;
  // Must follow the read of the port record, because the interrupt, bus and media values are
  // derived from it.
  UpdatePortInfo();
  mDcbxRead = false;  // read when asked for (ReadDcbxOnce)
  return result;
}

// Answers 0 even when a host call fails on the way: such failures are logged and the affected
// values stay as last read. Only a missing host or suspended live data is reported, and then
// nothing is changed.
uint32_t PhysicalPortImp::UpdateLiveData(bool deep) {
  ScopedLock lock(&DataObjectImp::mCS);
  Host* host = nullptr;
  if (GetHost(host) != 0 || host == nullptr || host->IsLiveDataSuspended()) return kModelLiveDataSuspended;
  if (!mFunctions.empty()) {
    GAM_LINK_STATUS_EX_INFO link;
    memset(&link, 0, sizeof link);
    link.version = 1;
    GAM_STATUS gs = GAM_GetLinkStatusExInfo(mFunctions.front()->GetHandle(), &link);
    // A failed read leaves mLinkStatus alone, so the derivation below works from the previous link
    // status.
    if (gs != 0) {
      PortLog(kCliLogDebug, "GAM_GetLinkStatusExInfo() call in PhysicalPortImp::UpdateLiveData() failed return code = %lu\r\n",
          static_cast<unsigned long>(gs));
    } else {
      ScopedLock again(&DataObjectImp::mCS);
      DataConvertorUtil::CopyLinkStatusExInfo(link, mLinkStatus);
    }
  }
  UpdatePortInfo();
  mDcbxRead = false;  // the DCBX state and port counters: read when asked for (ReadDcbxOnce)
  // Without deep the functions' own live data is not renewed; GetPortInfo uses that shallow form
  // on each call.
  if (deep)
    for (DataObject* f : mFunctions) {
      uint32_t s = static_cast<Function*>(f)->UpdateLiveData(deep);
      if (s != 0)
        PortLog(kCliLogDebug, "UpdateLiveData call in PhysicalAdapter::UpdateLiveData() failed return code = %lu\r\n", s);
    }
  return 0;
}

// Each helper puts its fields back to an empty or unknown value before filling them, apart from
// UpdateBusDevice, which leaves its fields alone while the port record is unread. Valid is set
// last, and GetPortInfo gives no answer until then.
uint32_t PhysicalPortImp::UpdatePortInfo() {
  mPortInfo.PhysicalMediaType = static_cast<int32_t>(mPortRecord.PhysicalMediaType);
  UpdateInterruptInfo();
  UpdateMemoryAddress();
  UpdateFunctionsPerPort();
  UpdateLinkState();
  UpdateSpeedDuplex();
  UpdateBusDevice();
  UpdateTransceiverData();
  mPortInfo.Valid = 1;
  return 0;
}

// At most one of Irq and Msi is filled in; the other stays -1 with its valid flag false. Without a
// valid link status or with an unknown adapter both stay that way.
void PhysicalPortImp::UpdateInterruptInfo() {
  mPortInfo.Irq = -1;
  mPortInfo.IrqValid = false;
  mPortInfo.Msi = -1;
  mPortInfo.MsiValid = false;
  if (!LinkStatusValid() || mAdapterEntry.Version == 0 || mPortRecord.Version == 0 || IsUnknownAdapter()) return;
  const bool bit31 = (mLinkStatus.SupportedFlags & 0x80000000u) != 0;
  if (bit31 && mAdapterEntry.InterruptInfo.IntType == 0) {
    mPortInfo.Irq = static_cast<int32_t>(mPortRecord.IRQ);
    mPortInfo.IrqValid = true;
  } else if (bit31 && mAdapterEntry.InterruptInfo.IntType == 1) {
    uint32_t word = 0;
    // The bytes are copied as they stand into a 32-bit word, which avoids reading the field
    // through a pointer of another type.
    memcpy(&word, &mAdapterEntry.InterruptInfo.Charactristic, sizeof word);
    mPortInfo.Msi = static_cast<int32_t>(word);
    mPortInfo.MsiValid = true;
  } else if (mPortRecord.IRQ != 0xFFFFFFFF && mAdapterEntry.BusType == VtDM_kBusTypePCI) {
    mPortInfo.Irq = static_cast<int32_t>(mPortRecord.IRQ);
    mPortInfo.IrqValid = true;
  }
}

void PhysicalPortImp::UpdateMemoryAddress() {
  mPortInfo.MemoryAddress.Empty();
  if (mFuncInfo.Version != 0)
    mPortInfo.MemoryAddress = Bounded(mFuncInfo.MemoryAddress, sizeof mFuncInfo.MemoryAddress, 63);
}

void PhysicalPortImp::UpdateFunctionsPerPort() {
  // The -1 remains for an adapter that is not in multi-function mode, so it means that the count
  // does not apply as well as that it is unknown.
  mPortInfo.FunctionsPerPort = -1;
  if (IsUnknownAdapter() || mPortRecord.Version == 0) return;
  DataObject* adapter = GetParentAdapter();
  if (adapter != nullptr && static_cast<PhysicalAdapter*>(adapter)->IsMFMode())
    mPortInfo.FunctionsPerPort = static_cast<int32_t>(mPortRecord.FunctionsPerPort);
}

void PhysicalPortImp::UpdateLinkState() {
  // 0 is unknown, 1 is up and 2 is down. Without a loaded driver the state stays 0 instead of
  // being reported as down.
  mPortInfo.LinkState = 0;
  if (LinkStatusValid() && mLinkStatus.driver_loaded != 0) mPortInfo.LinkState = mLinkStatus.link_status != 0 ? 1 : 2;
}

// Speed is in Mbps and stays -1 unless the link is up, the driver is loaded and the function
// record was read. Duplex is 2 when the host's mode is nonzero, else 1.
void PhysicalPortImp::UpdateSpeedDuplex() {
  mPortInfo.Speed = -1;
  mPortInfo.Duplex = -1;
  mPortInfo.PhysicalMediaType = -1;
  if (LinkStatusValid() && mLinkStatus.driver_loaded != 0 && mLinkStatus.link_status != 0 && mFuncInfo.Version != 0) {
    if (IsMorvikAdapter()) {
      mPortInfo.Speed = static_cast<int32_t>(mLinkStatus.phy_link_speed_mbps);
      // Link speed code 7 with a PHY speed of 0 is reported as 25000, so a link that is up does
      // not show a speed of 0.
      if (mLinkStatus.link_speed == 7 && mLinkStatus.phy_link_speed_mbps == 0) mPortInfo.Speed = 25000;
    } else {
      // Converts Kbps to Mbps: 10000000 becomes 10000.
      mPortInfo.Speed = static_cast<int32_t>(mLinkStatus.line_speed_Kbps / 1000);
    }
    mPortInfo.Duplex = mLinkStatus.duplex_mode != 0 ? 2 : 1;
  }
  mPortInfo.PhysicalMediaType = static_cast<int32_t>(mPortRecord.PhysicalMediaType);
}

void PhysicalPortImp::UpdateBusDevice() {
  if (mPortRecord.Version == 0) return;
  mPortInfo.BusNumber = -1;
  mPortInfo.DeviceNumber = -1;
  const bool pci = mAdapterEntry.BusType == VtDM_kBusTypePCI;
  // 0xFFFFFFFF means that there is no number, and off PCI the number has no meaning; both cases
  // keep the -1 set above.
  if (mPortRecord.BusNumber != 0xFFFFFFFF && pci) mPortInfo.BusNumber = static_cast<int32_t>(mPortRecord.BusNumber);
  if (mPortRecord.DeviceNumber != 0xFFFFFFFF && pci)
    mPortInfo.DeviceNumber = static_cast<int32_t>(mPortRecord.DeviceNumber);
}

// The transceiver's texts by their field list's model column: an M_CUT row's
// model field emptied, then filled from the host record t, cut to its count.
#define MODEL_TRANS_ROW(a, kind, n, name, om, oname, wire, wname, model, mname) VTDM_CAT(MODEL_TRANS_, model)(a, name, mname)
#define MODEL_TRANS_NO_M(a, name, mname)
// mname is a parenthesised pair (field, count), so writing MODEL_TRANS_FIELD or MODEL_TRANS_COUNT
// before it picks one half. With MODEL_TRANS_EMPTY_ as a, the pasted name is
// MODEL_TRANS_EMPTY_CUT, and with MODEL_TRANS_FILL_ it is MODEL_TRANS_FILL_CUT.
#define MODEL_TRANS_M_CUT(a, name, mname) VTDM_CAT(a, CUT)(name, MODEL_TRANS_FIELD mname, MODEL_TRANS_COUNT mname)
#define MODEL_TRANS_FIELD(field, count) field
#define MODEL_TRANS_COUNT(field, count) count
#define MODEL_TRANS_EMPTY_CUT(name, field, count) mPortInfo.field.Empty();
// Needs a variable called t in scope where the list is expanded.
#define MODEL_TRANS_FILL_CUT(name, field, count) mPortInfo.field = Bounded(t.name, sizeof t.name, count);

// Transceiver texts and DMI pages are read by separate calls, and a failure of one does not hold
// back the other. Both are emptied before their read, so a module that no longer answers leaves no
// old data behind.
void PhysicalPortImp::UpdateTransceiverData() {
  ScopedLock lock(&DataObjectImp::mCS);
  VTDM_TRANSCEIVER_FIELDS(MODEL_TRANS_ROW, MODEL_TRANS_EMPTY_)
  GAM_TransInfo trans;
  memset(&trans, 0, sizeof trans);
  trans.Trans.Version = 1;
  GAM_STATUS gs = GAM_GetPhyPortTransceiverInfo(GetHandle(), &trans);
  if (gs != 0) {
    PortLog(kCliLogDebug,
        "GAM_GetPhyPortTransceiverInfo() call in PhysicalPortImp::UpdateTransceiverData()failed return code = %lu\r\n",
        static_cast<unsigned long>(gs));
  } else {
    const auto& t = trans.Trans;
    VTDM_TRANSCEIVER_FIELDS(MODEL_TRANS_ROW, MODEL_TRANS_FILL_)
  }
  memset(mPortInfo.DmiA0, 0, sizeof mPortInfo.DmiA0);
  memset(mPortInfo.DmiA2, 0, sizeof mPortInfo.DmiA2);
  GAM_DMIDATA dmi;
  memset(&dmi, 0, sizeof dmi);
  dmi.version = 1;
  gs = GAM_GetDMIData(GetHandle(), &dmi);
  if (gs != 0) {
    PortLog(kCliLogDebug, "GAM_GetDMIData() call in PhysicalPortImp::UpdateTransceiverData()failed return code = %lu\r\n",
        static_cast<unsigned long>(gs));
  } else {
    PortLog(kCliLogInfo, "GAM_GetDMIData() call in PhysicalPortImp::UpdateTransceiverData()success return code = %lu\r\n",
        static_cast<unsigned long>(gs));
    // The lengths are those of the destination arrays, so dataA0 and dataA2 must be at least as
    // long.
    memcpy(mPortInfo.DmiA0, dmi.dataA0, sizeof mPortInfo.DmiA0);
    memcpy(mPortInfo.DmiA2, dmi.dataA2, sizeof mPortInfo.DmiA2);
    mPortInfo.DmiVersion = static_cast<uint32_t>(dmi.version);
  }
}

// Renews the live data first but ignores its status, so while live data is suspended the caller
// gets the last known values.
uint32_t PhysicalPortImp::GetPortInfo(PhysicalPortInfo& out) {
  if (mPortInfo.Valid == 0) return kModelNoAnswer;
  UpdateLiveData(false);
  out = mPortInfo;
  // Replaces the 0, 1, 2 coding of UpdateLinkState with the host's own link_status in the copy;
  // mPortInfo keeps the coded value.
  if (LinkStatusValid()) out.LinkState = static_cast<int32_t>(mLinkStatus.link_status);
  return 0;
}

uint32_t PhysicalPortImp::GetLinkStatus(LinkStatusExInfo& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!LinkStatusValid()) return kModelNoAnswer;
  out = mLinkStatus;
  return 0;
}

uint32_t PhysicalPortImp::GetName(TslyStringT<char>& out) {
  out = mName;
  return 0;
}

// Gives the adapter's display name, a slash and the port's name. Without an adapter the first part
// is empty, as in "/Port0".
uint32_t PhysicalPortImp::GetFullName(TslyStringT<char>& out) {
  TslyStringT<char> adapterName;
  DataObject* adapter = GetParentAdapter();
  if (adapter != nullptr) static_cast<PhysicalAdapter*>(adapter)->GetDisplayName(adapterName);
  out = adapterName;
  out += "/";
  out += mName;
  return 0;
}

uint16_t PhysicalPortImp::GetPortInfoNumber() { return mPortRecord.Version != 0 ? mPortRecord.PortNumber : 0; }

// True once the top byte counts: 0x01000000 passes, 0x00FFFFFF does not.
bool PhysicalPortImp::Is1GOnly() { return mPortInfo.Reserved1 > 0xFFFFFF; }

// Returns 0 while a record is unread. One adapter type is judged by the configured media type
// alone; for the others known media codes are mapped to 1, 2 or 3, and an unlisted code falls back
// to the configured type unchanged.
int32_t PhysicalPortImp::GetPhysicalType() {
  if (mAdapterEntry.Version == 0 || mPortRecord.Version == 0) return 0;
  if (mAdapterEntry.AdapterType == VtDM_kNIC_TSLYK373) return mPortRecord.HWCfgPhyMediaType == 2 ? 2 : 1;
  switch (static_cast<uint32_t>(mPortRecord.PhysicalMediaType)) {
    case 4:
    case 5:
    case 6:
      return 2;
    case 10:
      return 3;
    case 9:
    case 1:
      return 1;
    default:
      return static_cast<int32_t>(mPortRecord.HWCfgPhyMediaType);
  }
}

uint32_t PhysicalPortImp::GetBDF(TslyStringT<char>& out) {
  if (mAdapterEntry.Version == 0 || mFuncInfo.Version == 0) return kModelNoAnswer;
  out.Empty();
  if (mFuncInfo.BusNo == 0xFFFFFFFF || mFuncInfo.DeviceNo == 0xFFFFFFFF ||
      mAdapterEntry.BusType != VtDM_kBusTypePCI)
    return kModelNoAnswer;
  // For adapter types 4, 5 and 6 the third part comes from the functions' port numbers, and the
  // search stops at the first 0 or 1. Without functions, or for other types, the function number
  // of the record stays.
  uint32_t third = mFuncInfo.FunctionNo;
  const uint32_t type = mAdapterEntry.AdapterType;
  if (type == 4 || type == 5 || type == 6)
    for (DataObject* f : mFunctions) {
      static_cast<Function*>(f)->GetPortNumber(third);
      if (third == 0 || third == 1) break;
    }
  // The parts are hexadecimal with two digits each: bus 26, device 0 and third part 1 give
  // "1a:00.01".
  out.Format("%02x:%02x.%02x", mFuncInfo.BusNo, mFuncInfo.DeviceNo, third);
  return 0;
}

uint32_t PhysicalPortImp::GetMACAddress(TslyStringT<char>& out) {
  out.Empty();
  for (DataObject* f : mFunctions) {
    Function* function = static_cast<Function*>(f);
    // The start value is neither 0 nor 1, so a function that leaves it unchanged is passed over.
    uint32_t port = 0xFFFFFFFF;
    function->GetPortNumber(port);
    if (port == 0 || port == 1) {
      function->GetMACAddress(out);
      return 0;
    }
  }
  return kModelNoAnswer;
}

// A null out turns this into a plain test for existence. When nothing matches, out is not written.
bool PhysicalPortImp::GetNdisByHandle(uint32_t handle, DataObject** out) {
  for (DataObject* f : mFunctions) {
    Ndis* ndis = nullptr;
    if (static_cast<Function*>(f)->GetNdisByHandle(handle, ndis)) {
      if (out != nullptr) *out = ndis;
      return true;
    }
  }
  return false;
}

bool PhysicalPortImp::GetNdisByName(const TslyStringT<char>& name, DataObject** out) {
  for (DataObject* f : mFunctions) {
    Ndis* ndis = nullptr;
    if (static_cast<Function*>(f)->GetNdisByName(name, ndis)) {
      if (out != nullptr) *out = ndis;
      return true;
    }
  }
  return false;
}

// Every host failure is reported as 30; the host's own code is dropped.
uint32_t PhysicalPortImp::GetLLDPInfo(GAM_LLDPInfo& out) {
  return GAM_GetPhyPortLLDPInfo(GetHandle(), &out) == 0 ? 0 : 30;
}

uint32_t PhysicalPortImp::GetDCBXText(TslyStringT<char>& out) {
  if (mDcbxText.IsEmpty()) return kModelNoAnswer;
  out = mDcbxText;
  return 0;
}

// Answers false when there is no adapter or its entry cannot be read, and that holds for
// IsUnknownAdapter too: false there does not prove that the adapter is known. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
bool PhysicalPortImp::AdapterTest(bool (*test)(const GAM_AdapterEntry&)) {
  DataObject* adapter = GetParentAdapter();
  if (adapter == nullptr) return false;
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  if (static_cast<PhysicalAdapter*>(adapter)->GetAdapterEntry(entry) != 0) return false;
  return test(entry);
}

// The first argument names the port's method and the second the gUtil test behind it; they differ
// for IsZVIIIAdapter, which calls GAMAPI_IsZVIII.
#define PORT_ADAPTER_TEST(name, utilityTest)                                                   \
  bool PhysicalPortImp::name() {                                                               \
    return AdapterTest([](const GAM_AdapterEntry& e) { return gUtil.utilityTest(e); });        \
  }
PORT_ADAPTER_TEST(IsUnknownAdapter, IsUnknownAdapter)
PORT_ADAPTER_TEST(IsMorvikAdapter, IsMorvikAdapter)
PORT_ADAPTER_TEST(IsZv2Adapter, IsZv2Adapter)
PORT_ADAPTER_TEST(IsZVIIIAdapter, GAMAPI_IsZVIII)
PORT_ADAPTER_TEST(IsK8YXXAdapter, IsK8YXXAdapter)
PORT_ADAPTER_TEST(IsZr2Adapter, IsZr2Adapter)
PORT_ADAPTER_TEST(IsZr2OrLaterAdapter, IsZr2OrLaterAdapter)
PORT_ADAPTER_TEST(IsZr3Adapter, IsZr3Adapter)
PORT_ADAPTER_TEST(IsZr4Adapter, IsZr4Adapter)
PORT_ADAPTER_TEST(IsK372Adapter, IsK372Adapter)
PORT_ADAPTER_TEST(IsK373Adapter, IsK373Adapter)
PORT_ADAPTER_TEST(IsK375Adapter, IsK375Adapter)
#undef PORT_ADAPTER_TEST

bool PhysicalPortImp::IsChip168AAdapter() {
  return AdapterTest([](const GAM_AdapterEntry& e) {
    // The shift drops the low 12 bits: 0x0168A123 becomes 0x168A and matches.
    return gUtil.IsMorvikAdapter(e) && (e.ChipRevID >> 12) == 0x168A;
  });
}

// An ext_phy_config of 0x0A00 gives type 10 and passes as long as the second PHY's byte is 0x00 or
// 0xFF, the two values for none.
bool PhysicalPortImp::IsExtPhyType9or10() const {
  if (mPortRecord.Version == 0) return false;
  const uint32_t phy = (mPortRecord.ext_phy_config >> 8) & 0xFF;
  const uint32_t second = (mPortRecord.ext_phy_config2 >> 8) & 0xFF;
  return (phy == 9 || phy == 10) && (second == 0x00 || second == 0xFF);
}

// The adapter's test on its own link status.
bool PhysicalPortImp::IsDriverVersionAbove63() {
  DataObject* adapter = GetParentAdapter();
  return adapter != nullptr && static_cast<PhysicalAdapter*>(adapter)->IsDriverVersionAbove63();
}

// A member of the base class that is defined here because the cast needs the full PhysicalPortImp
// type. The record is copied even when its Version is 0, so kModelOk alone does not mean that it
// was read.
uint32_t DataObjectImp::GetParentPortInfo(GAM_PortInfo& info) const {
  DataObject* port = GetParentPort();
  if (port == nullptr || port->GetImp() == nullptr) return kModelHostCallFailed;
  info = static_cast<PhysicalPortImp*>(port->GetImp())->PortRecord();
  return kModelOk;
}

#undef MODEL_TRANS_ROW
#undef MODEL_TRANS_NO_M
#undef MODEL_TRANS_M_CUT
#undef MODEL_TRANS_FIELD
#undef MODEL_TRANS_COUNT
#undef MODEL_TRANS_EMPTY_CUT
#undef MODEL_TRANS_FILL_CUT
