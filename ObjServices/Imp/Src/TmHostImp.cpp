// The host model: the singleton, the start of the device-access library,
// adapter discovery by PCI location, and the host's own small lists.
#include "TmHostImp.h"
#include "TmFwUpgEngines.h"
#include "TmKeptReads.h"

#include "TmRecordFields.h"
#include "TmHost.h"
#include "TmISCSITarget.h"
#include "TmObjImpRegistry.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmUtility.h"

#include "Clock.h"
#include "TslyDebug.h"
#include "TslyTimer.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The singleton and the lock around its creation and destruction.
TmHost* gpHost = nullptr;
// True while the host is being destroyed: objects torn down with it (an iSCSI
// session leaving its target) get no host, rather than one that is half gone
// or a new one.
bool gHostGoingAway = false;
CCriticalSection gCS;

// The start-up init() calls: the library's own unless a test replaced it.
TmVtmapiStartFn gVtmapiStart = &VtmapiInitializeEx;

// While the library reports itself locked, init waits this often this long.
constexpr int kInitLockedRetries = 12;
constexpr uint32_t kInitLockedWaitMs = 10000;

constexpr U32 kHostAllFlags = 0xFFFFFFFF;
constexpr U32 kRebuildAdapters = 0x2;
constexpr U32 kHostNoLocation = 0xFFFFFFFF;

}  // namespace

TmVtmapiStartFn SetTmHostVtmapiStart(TmVtmapiStartFn start) {
  TmVtmapiStartFn previous = gVtmapiStart;
  gVtmapiStart = start;
  return previous;
}

TmHostPtr GetTmHost() {
  if (!gCS.Lock(INFINITE)) return TmHostPtr();
  if (gHostGoingAway) {
    gCS.Unlock();
    return TmHostPtr();
  }
  if (gpHost == nullptr) {
    RegisterTmObjImplementations();  // every object of the tree gets its implementation
    // Set before init and refresh run: the target enumeration inside them asks
    // for the host again and must get this one (the lock is recursive).
    gpHost = new TmHost();
    ErrorStatus status = gpHost->init();
    gpHost->SetInitStatus(status);
    if (status == eOk) gpHost->refresh(kHostAllFlags);
  }
  TmHostPtr host(gpHost);
  gCS.Unlock();
  return host;
}

void DestroyTmHost() {
  TslySmartTimer timer("DestroyTmHost()", 300);
  gCS.Lock(INFINITE);
  if (gpHost != nullptr) {
    gHostGoingAway = true;
    delete gpHost;
    gpHost = nullptr;
    gHostGoingAway = false;
  }
  gCS.Unlock();
}

TmHostImp::TmHostImp(TmHost* pApiObj)
    : TmHostOps(pApiObj, kHost),
      m_nSuspendedDriverCount(0),
      m_bRefreshRequired(false),
      m_VtmapiVersionOk(false),
      m_TargetsInstantiated(false),
      startTime(0),
      endTime(0),
      m_FirstAdapterHashHandle(0) {
  TslySmartTimer timer("TmHostImp::TmHostImp", 300);
}

TmHostImp::~TmHostImp() {
  TslySmartTimer timer("TmHostImp::~TmHostImp", 300);
  DeleteAdapters();
  ClearISCSITargetList();
  U32 rc = VtmapiUninitialize();
  if (rc != VTMAPI_OK) LINENO_LOG.Print("VtmapiUninitialize() failed %lu\r\n", static_cast<unsigned long>(rc));
  // The Tcl library the firmware front end started stays for the life of the
  // process: once finalised it cannot be started again, and a host built
  // after this one (the library started anew in the same process) runs
  // firmware commands too. Its writes to standard output are flushed as they
  // are made; the process's end releases the rest.
}

ErrorStatus TmHostImp::init() {
  TmKeptReads::ForgetAll();  // the handles about to be given may be old ones
  // The NVRAM engines reach the firmware front end only through its facade.
  RegisterFwUpgEngines();
  // Driver statistics and registers are read through debugfs; best effort.
  // Mounted before the library's start, so that its discovery finds the
  // drivers' nodes.
  TslyString mountCmd("mount -t debugfs none /sys/kernel/debug/ 2>&1");
  char output[512] = {};
  if (!TmUtility::ExecShellCmd(mountCmd, output, sizeof output, true) || output[0] == '\0')
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "ExecShellCmd() call in TmHost()Failed to execute the shell cmd: %s\n",
                     mountCmd.GetString());

  U32 rc = gVtmapiStart(0);
  if (rc != VTMAPI_OK) {
    LINENO_LOG.Print("VtmapiInitialize() failed %lu\r\n", static_cast<unsigned long>(rc));
    if (rc != VTMAPI_SCM_LOCKED) return eVtmapiInitFailed;
    for (int retry = 1; retry <= kInitLockedRetries && rc == VTMAPI_SCM_LOCKED; ++retry) {
      vtdm::SleepMs(kInitLockedWaitMs);
      rc = gVtmapiStart(0);
      LINENO_LOG.Print("VtmapiInitialize() Retry #%d ret = %lu\r\n", retry, static_cast<unsigned long>(rc));
    }
    if (rc == VTMAPI_SCM_LOCKED) {
      LINENO_LOG.Print("VtmapiInitialize() VTMAPI_SCM_LOCKED failed %lu\r\n", static_cast<unsigned long>(rc));
      return eVtmapiFailedSCMLocked;
    }
    // A retry that ends in another failure leaves the library down: going on
    // would report a host that cannot reach any adapter as started.
    if (rc != VTMAPI_OK) return eVtmapiInitFailed;
  }

  U32 major = 0, minor = 0, build = 0;
  VtmapiGetVersion(&major, &minor, &build);
  m_VtmapiVersionOk = major > 6 || (major == 6 && minor > 40) || (major == 6 && minor == 40 && build > 6);

  TmUtility::getISCIDistroProperties(TmUtility::getDistroType(), m_PlatformInfo);
  m_strOSType = m_PlatformInfo.os_info.OSType;
  m_strOSVersion = m_PlatformInfo.os_info.OSversion;

  TslyString hostId;
  ErrorStatus status = ComposeHostId(hostId);
  if (status != eOk) return status;

  LINENO_LOG.Print("TmHostImp::init: set id for hash = hostNameBuf = %s \n", hostId.GetString());
  SetId(hostId);
  GetSequenceNumberFromSM();
  m_ListsFromStart = true;
  LINENO_LOG.Print("VtmapiInitialize() COMPLETED \r\n");
  return eOk;
}

ErrorStatus TmHostImp::refresh(U32 uFlags) {
  TslySmartTimer timer("TmHostImp::refresh()", 300);
  if (!m_VtmapiVersionOk) return eVtmapiVersionTooOld;
  TmKeptReads::ForgetAll();  // the host and its objects are read anew

  m_SwitchNamesMap = GetSwitchNames();
  // The host's first refresh follows the library's start, which has just
  // discovered the host: discovering it again would find the same. Every
  // later refresh discovers it anew.
  if (!m_ListsFromStart) VtmapiRefreshData();
  m_ListsFromStart = false;
  {
    // The firmware tables are read again on the next request.
    CAutoMutex lock(m_CS);
    m_bGUIDRead = false;
  }

  {
    TslySmartTimer targetsTimer("TmHostImp::refresh() EnumISCSITargets", 300);
    ErrorStatus isns = EnumISNSServers();
    if (uFlags & kRebuildAdapters) ClearISCSITargetList();
    if (isns != eOk) LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmHostImp::refresh() failed to EnumISNSServers");
    if (EnumISCSITargets(false) != eOk)
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmHostImp::refresh() failed to EnumISCSITargets");
  }

  if (uFlags == kHostAllFlags || (uFlags & kRebuildAdapters)) {
    TslySmartTimer adaptersTimer("TmHostImp::refresh() PhyAdapters", 300);
    ErrorStatus status = RebuildAdapters();
    if (status != eOk) return status;
  }

  LINENO_LOG.Print("TmHostImpl: refresh() \r\n");
  return eOk;
}

ErrorStatus TmHostImp::RebuildAdapters() {
  DeleteAdapters();

  U32 count = 0;
  U32 rc = VtmapiGetNumPhyNicEx(&count);
  if (rc != VTMAPI_OK) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG,
                     "VtmapiGetNumPhyNicEx() call in TmHostImp::refresh() failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
    return eOk;
  }
  U32* pHandlesList = static_cast<U32*>(calloc(count > 0 ? count : 1, sizeof(U32)));
  if (pHandlesList == nullptr) {
    LINENO_LOG.Print("TmHostImp::refresh() failed to malloc pHandlesList!!!\r\n");
    return eMemAllocFailed;
  }
  rc = count > 0 ? VtmapiGetAllPhyNicHandles(pHandlesList, count) : VTMAPI_OK;
  if (rc != VTMAPI_OK) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG,
                     "VtmapiGetAllPhyNicHandles() call in TmHostImp::refresh() failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
    free(pHandlesList);
    return eOk;
  }

  // Functions grouped by adapter key, each group in the library's order.
  std::map<TslyString, std::vector<U32>> keyHandles;
  std::map<TslyString, std::vector<Vt_ADAPTER_INFO_EX>> keyInfos;
  for (U32 i = 0; i < count; ++i) {
    Vt_ADAPTER_INFO_EX info;
    memset(&info, 0, sizeof info);
    info.version = 16;
    rc = TmKeptReads::GetPhyNic(pHandlesList[i], &info);
    if (rc != VTMAPI_OK) {
      LINENO_LOG.Print(TSLY_DBG_DEBUG,
                       "VtmapiGetPhyNic() call in TmHostImp::refresh() failed return code = %lu\r\n",
                       static_cast<unsigned long>(rc));
      continue;
    }
    TslyString key = AdapterKey(pHandlesList[i], info);
    keyHandles[key].push_back(pHandlesList[i]);
    keyInfos[key].push_back(info);
  }

  // Created in ascending key order, which is also the list's final order.
  for (const auto& group : keyHandles) {
    TmPhysicalAdapter* adapter = new (std::nothrow) TmPhysicalAdapter();
    if (adapter == nullptr) {
      LINENO_LOG.Print("TmHostImp::refresh() failed to new TmPhysicalAdapter!!!\r\n");
      free(pHandlesList);
      return eMemAllocFailed;
    }
    adapter->SetParent(mpApiObj);
    adapter->SetIdAndHandles(group.first.GetString(), group.second, keyInfos[group.first]);
    mPhyAdapters.push_back(adapter);
  }
  for (size_t i = 0; i < mPhyAdapters.size(); ++i)
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmHostImp:: after sort mPhyAdapters[i]->GetId() = %s !!!\r\n",
                     mPhyAdapters[i]->GetId());
  free(pHandlesList);
  return eOk;
}

TslyString TmHostImp::AdapterKey(U32 uHandle, Vt_ADAPTER_INFO_EX const& info) {
  TslyString key;
  if (info.bus_no == kHostNoLocation || info.device_no == kHostNoLocation) {
    // A function without a PCI location is an adapter of its own. When even
    // its unique id cannot be read it still gets a key of its own (its NIC
    // handle), so that it never joins another function's adapter.
    if (TmUtility::GetUniqueID(uHandle, key) != eOk || key.IsEmpty()) key.Format("NIC%u", uHandle);
  } else if (info.adap_info.nic_type == kNIC_TSLYK8YXX) {
    key.Format("%u#%u", info.domain_no, info.bus_no);  // all functions on one bus
  } else {
    key.Format("%u#%u#%u", info.domain_no, info.bus_no, info.device_no);
  }
  return key;
}

void TmHostImp::DeleteAdapters() {
  for (TmPhysicalAdapter* adapter : mPhyAdapters) delete adapter;
  mPhyAdapters.clear();
}

std::map<TslyString, TslyString> TmHostImp::GetSwitchNames() { return {}; }

U32 TmHostImp::GetPhyAdaptersCount() { return static_cast<U32>(mPhyAdapters.size()); }

ErrorStatus TmHostImp::GetPhyAdapter(U16 nIndex, TmPhysicalAdapterPtr& pAdapter) {
  if (nIndex >= mPhyAdapters.size()) return eFailed;
  pAdapter = mPhyAdapters[nIndex];
  return eOk;
}

ErrorStatus TmHostImp::GetPhyAdapter(char const* sId, TmPhysicalAdapterPtr& pAdapter) {
  if (sId == nullptr) return eFailed;
  for (TmPhysicalAdapter* adapter : mPhyAdapters) {
    TmPhysicalPortPtr port;
    if (strcmp(adapter->GetId(), sId) == 0 || adapter->GetPhyPort(sId, port) == eOk) {
      pAdapter = adapter;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmHostImp::GetPhyAdapterFromMACAddress(char const* sId, TmPhysicalAdapterPtr& pAdapter) {
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmHostImp::GetPhyAdapterFromMACAddress entering");
  if (sId != nullptr) {
    for (TmPhysicalAdapter* adapter : mPhyAdapters) {
      bool match;
      if (adapter->IsHalden()) {
        match = strcmp(adapter->GetBackupMACAddress(), sId) == 0;
      } else {
        TmPhysicalPortPtr port;
        match = strcmp(adapter->GetId(), sId) == 0 || adapter->GetPhyPort(sId, port) == eOk;
      }
      if (match) {
        pAdapter = adapter;
        LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmHostImp::GetPhyAdapterFromMACAddress exiting");
        return eOk;
      }
    }
  }
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmHostImp::GetPhyAdapterFromMACAddress exiting with error");
  return eFailed;
}

ErrorStatus TmHostImp::AddMACAddrToMap(char const* sMac) {
  // Devices register their address every time they are built; one entry per
  // address keeps the list from growing with every refresh.
  if (CheckMACAddrInMap(sMac) != eOk) m_MACAddrList.push_back(TslyString(sMac));
  return eOk;
}

ErrorStatus TmHostImp::CheckMACAddrInMap(char const* sMac) {
  TslyString mac(sMac);
  for (const TslyString& entry : m_MACAddrList)
    if (strcasecmp(entry.GetString(), mac.GetString()) == 0) return eOk;
  return eFailed;
}

ErrorStatus TmHostImp::GetSwitchName(TslyString sPermanentMac, TslyString& sSwitchName) {
  for (const auto& entry : m_SwitchNamesMap) {
    if (strcasecmp(entry.first.GetString(), sPermanentMac.GetString()) == 0) {
      sSwitchName = entry.second;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmHostImp::IncrementSuspendedDriverCount() {
  ++m_nSuspendedDriverCount;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "TmHostImp::IncrementSuspendedDriverCount %d.\n",
                   static_cast<int>(m_nSuspendedDriverCount));
  return eOk;
}

ErrorStatus TmHostImp::DecrementSuspendedDriverCount() {
  if (m_nSuspendedDriverCount == 0) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "TmHostImp::DecrementSuspendedDriverCount something seriously wrong.\n");
    return eFailed;
  }
  --m_nSuspendedDriverCount;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "TmHostImp::DecrementSuspendedDriverCount %d.\n",
                   static_cast<int>(m_nSuspendedDriverCount));
  return eOk;
}

void TmHostImp::GetVtmapiVersion(U32* pMajorVersion, U32* pMinorVersion, U32* pBuildVersion) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "TmHostImp::GetVtmapiVersion: In.\n");
  U32 major = 0, minor = 0, build = 0;
  VtmapiGetVersion(&major, &minor, &build);
  if (pMajorVersion != nullptr) *pMajorVersion = major;
  if (pMinorVersion != nullptr) *pMinorVersion = minor;
  if (pBuildVersion != nullptr) *pBuildVersion = build;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "TmHostImp::GetVtmapiVersion: %d.%d.%d.\n", static_cast<int>(major),
                   static_cast<int>(minor), static_cast<int>(build));
}

void TmHostImp::PrintMemory(char const* szPrefix) {
  TslyString name;
  name.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmHostImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(name.GetString());

  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name.GetString(), "mPhyAdapters",
                   static_cast<void*>(&mPhyAdapters), EndAddress(&mPhyAdapters, sizeof mPhyAdapters));
  for (size_t i = 0; i < mPhyAdapters.size(); ++i) {
    TslyString child;
    child.Format("%s.%s[%d]", name.GetString(), "mPhyAdapters", static_cast<int>(i));
    mPhyAdapters[i]->PrintMemory(child.GetString());
  }
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name.GetString(), "m_TargetList",
                   static_cast<void*>(&m_TargetList), EndAddress(&m_TargetList, sizeof m_TargetList));
  for (size_t i = 0; i < m_TargetList.size(); ++i) {
    TslyString child;
    child.Format("%s.%s[%d]", name.GetString(), "m_TargetList", static_cast<int>(i));
    m_TargetList[i]->PrintMemory(child.GetString());
  }
}
