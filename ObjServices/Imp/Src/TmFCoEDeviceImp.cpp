#include "TmFCoEDeviceImp.h"
#include "TmKeptReads.h"

#include "TmHost.h"
#include "TmPhysicalAdapter.h"
#include "TmRecordFields.h"
#include "TmVNPort.h"

#include "Clock.h"
#include "TslyDebug.h"
#include "VtmapiStatistics.h"
#include "TslyTimer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace tmstorage;

namespace {

constexpr U32 kFcoeDeviceAdapterRecordVersion = 16;
constexpr U32 kFcoeDeviceLinkStatusVersion = 4;
constexpr char kFcoeDeviceFcHostDir[] = "/sys/class/fc_host";
constexpr char kFcoeDeviceScsiHostDir[] = "/sys/class/scsi_host";
constexpr char kFcoeDevicesDir[] = "/sys/bus/fcoe/devices";

// The decimal number after "host" in an FC host name.
U32 HostNumber(const TslyString& host) {
  return host.GetLength() > 4 ? static_cast<U32>(strtoul(host.GetString() + 4, nullptr, 10)) : 0;
}

}  // namespace

// ---- Construction and identity ---------------------------------------------------

TmFCoEDeviceImp::TmFCoEDeviceImp(TmFCoEDevice* pApiObj)
    : TmFCoEDeviceOps(pApiObj, kFCOE), m_uHdl(0), m_uParentHdl(0), m_nicHdl(0), m_HbaPhysicalPortNumber(0) {
  TslySmartTimer timer("TmFCoEDeviceImp::TmFCoEDeviceImp()", 300);
  memset(&m_AdaptEx, 0, sizeof m_AdaptEx);
  memset(&mTslyAdapt, 0, sizeof mTslyAdapt);
}

TmFCoEDeviceImp::~TmFCoEDeviceImp() {
  TslySmartTimer timer("TmFCoEDeviceImp::~TmFCoEDeviceImp()", 300);
  ClearPortList();
  FreeBootCfg();
}

ErrorStatus TmFCoEDeviceImp::SetNicHandle(U32 uHdl) {
  m_nicHdl = uHdl;
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::SetIdAndHandle(char const* sId, U32 uHdl, U32 uParentHdl,
                                            Vt_TSLY_ADAPTER_INFO_EX* pTslyAdapt) {
  m_uHdl = uHdl;
  if (pTslyAdapt != nullptr) mTslyAdapt = *pTslyAdapt;
  const U8* m = mTslyAdapt.fcoe_mac_addr;
  m_MACAddr.Format("%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  m_uParentHdl = uParentHdl;
  SetId(TslyString(sId != nullptr ? sId : ""));
  GetSequenceNumberFromSM();
  TslyString mac;
  mac.Format("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  TmHostPtr host = GetTmHost();
  if (host) host->AddMACAddrToMap(mac);
  if (GetParent(kPhysicalDevice) == nullptr) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::SetIdAndHandle() no adapter above %s\n", msId.GetString());
    return eFailed;
  }
  return refresh(kRefreshAll);
}

ErrorStatus TmFCoEDeviceImp::GetVtAdapterInfo(Vt_ADAPTER_INFO_EX* pAdapt) {
  if (pAdapt == nullptr) return eFailed;
  *pAdapt = m_AdaptEx;
  return eOk;
}

TslyString TmFCoEDeviceImp::HostDir() const {
  TslyString dir;
  dir.Format("%s/%s", kFcoeDeviceFcHostDir, m_msHBAInstanceName.GetString());
  return dir;
}

bool TmFCoEDeviceImp::AdapterNicType(eNicType& type) {
  TmTslyObj* adapter = GetParent(kPhysicalDevice);
  if (adapter == nullptr) return false;
  type = static_cast<TmPhysicalAdapter*>(adapter)->NicType();
  return true;
}

void TmFCoEDeviceImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmFCoEDeviceImp");
  const char* p = prefix.GetString();
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", p, static_cast<void*>(this), EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(p);
  LINENO_LOG.Print("%s.m_msHBAInstanceName=\"%s\" m_HbaPhysicalPortNumber=%u\r\n", p,
                   m_msHBAInstanceName.GetString(), m_HbaPhysicalPortNumber);
  for (size_t i = 0; i < m_PortList.size(); ++i) {
    TslyString element;
    element.Format("%s.%s[%d]", p, "m_PortList", static_cast<int>(i));
    m_PortList[i]->PrintMemory(element.GetString());
  }
}

// ---- Refresh -----------------------------------------------------------------------

ErrorStatus TmFCoEDeviceImp::refresh(U32 /*uFlags*/) {
  TslySmartTimer timer("TmFCoEDeviceImp::refresh()", 300);
  memset(&m_AdaptEx, 0, sizeof m_AdaptEx);
  m_AdaptEx.version = kFcoeDeviceAdapterRecordVersion;
  U32 rc = TmKeptReads::GetPhyNic(m_uHdl, &m_AdaptEx);
  if (rc != 0) {
    m_AdaptEx.version = 0;
    LINENO_LOG.Print(kLogFailure, "VtmapiGetPhyNic() call in TmFCoEDeviceImp::refresh() failed: %lu\n",
                     static_cast<unsigned long>(rc));
    return TmUtility::GetErrorStatusCode(rc);
  }
  const Vt_ADAPTER_INFO& ai = m_AdaptEx.adap_info;
  m_Info.Description = FieldText(ai.description, sizeof ai.description);
  m_Info.Title = FieldText(ai.title, sizeof ai.title);

  TslyString fcoeName = msId;
  m_FCOEPortList.clear();
  std::list<TslyString> hosts;
  int listed = TmUtility::EnumerateDirectories(kFcoeDeviceFcHostDir, "host", kDirectory, hosts);
  if (listed != 0 || hosts.empty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::refresh() no FC host in %s (%d)\n", kFcoeDeviceFcHostDir, listed);
    return eFailed;
  }
  if ((m_AdaptEx.flags & VTMAPI_FCOE_FUNC) != 0) {
    // A Zr4 FCoE function's service name is its FC host's name.
    int colon = fcoeName.ReverseFind(':');
    if (colon < 0) {
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::refresh() no ':' in %s\n", fcoeName.GetString());
      return eFailed;
    }
    TslyString name = fcoeName.Mid(static_cast<size_t>(colon) + 1, std::string::npos);
    // The name becomes part of the paths the device reads and writes.
    if (name.IsEmpty() || name.Find('/') >= 0 || name == "." || name == "..") {
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::refresh() \"%s\" names no FC host\n", name.GetString());
      return eFailed;
    }
    m_msHBAInstanceName = name;
    m_HbaPhysicalPortNumber = HostNumber(m_msHBAInstanceName);
    m_FCOEPortList.push_back(m_msHBAInstanceName);
  } else if (LookupFCPhysicalPort(hosts, fcoeName) != eOk) {
    return eFailed;
  }
  if (m_msHBAInstanceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::refresh() no FC host of %s\n", msId.GetString());
    return eFailed;
  }
  // No NPIV port is no failure.
  LookupFCVirtualPorts(hosts);
  ErrorStatus status = GetHBAInfo();
  if (status != eOk) return status;
  status = EnumeratePorts();
  if (status != eOk) return status;
  GetBootCfg();
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::LookupFCPhysicalPort(std::list<TslyString>& hostDirList, TslyString& fcoeName) {
  int underscore = fcoeName.Find('_');
  if (underscore < 0) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::LookupFCPhysicalPort() no '_' in %s\n", fcoeName.GetString());
    return eFailed;
  }
  fcoeName = fcoeName.Mid(static_cast<size_t>(underscore) + 1, std::string::npos);
  for (const TslyString& h : hostDirList) {
    TslyString dir;
    dir.Format("%s/%s", kFcoeDeviceFcHostDir, h.GetString());
    // Only physical ports count their NPIV ports.
    if (!TmUtility::IsPathFileExists(dir.GetString(), "npiv_vports_inuse")) continue;
    char line[512] = {};
    if (!TmUtility::readLine(dir.GetString(), "symbolic_name", line, sizeof line)) {
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::LookupFCPhysicalPort() %s/symbolic_name unreadable\n",
                       dir.GetString());
      return eFailed;
    }
    // The last word names the interface, up to a '.' or '-' ("eth2.1002-fcoe").
    TslyString word(line);
    if (!TmUtility::ReverseFindStr(word, ' ')) continue;
    int cut = word.FindOneOf(".-");
    if (cut >= 0) word = word.Left(cut);
    if (word == fcoeName) {
      m_msHBAInstanceName = h;
      m_HbaPhysicalPortNumber = HostNumber(h);
      m_FCOEPortList.push_back(h);
      return eOk;
    }
  }
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::LookupFCVirtualPorts(std::list<TslyString> hostDirList) {
  if (m_msHBAInstanceName.IsEmpty()) return eFailed;
  TslyString device = HostDir() + "/device", prefix;
  prefix.Format("%s-%d", "vport", static_cast<int>(m_HbaPhysicalPortNumber));
  std::list<TslyString> vports;
  if (TmUtility::EnumerateDirectories(device.GetString(), prefix.GetString(), kDirectory, vports) != 0 ||
      vports.empty())
    return eFailed;
  std::list<HBA_wwn> wwpns;
  if (!TmUtility::ReadPortInfo(vports, m_msHBAInstanceName, wwpns) || wwpns.empty()) return eFailed;
  for (const HBA_wwn& wwpn : wwpns) {
    for (const TslyString& h : hostDirList) {
      if (h == m_msHBAInstanceName) continue;
      TslyString dir;
      dir.Format("%s/%s", kFcoeDeviceFcHostDir, h.GetString());
      HBA_wwn name;
      if (!TmUtility::readWWN(dir, "port_name", name)) return eFailed;
      if (memcmp(name.wwn, wwpn.wwn, sizeof name.wwn) == 0) {
        m_FCOEPortList.push_back(h);
        break;
      }
    }
  }
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::GetHBAInfo() {
  if (m_msHBAInstanceName.IsEmpty()) return eFailed;
  m_Info.InstanceId = msId;
  m_Info.MTU = 2500;
  const TslyString dir = HostDir();
  HBA_wwn wwpn, wwnn;
  if (!TmUtility::readWWN(dir, "port_name", wwpn)) return eFailed;
  memcpy(m_Info.Wwpn, wwpn.wwn, 8);
  if (!TmUtility::readWWN(dir, "node_name", wwnn)) return eFailed;
  memcpy(m_Info.Wwnn, wwnn.wwn, 8);
  m_Info.MACAddress = m_MACAddr;
  m_Info.FCFSelectionMethod = 0;
  char line[256] = {};
  if (!TmUtility::readLine(dir.GetString(), "symbolic_name", line, sizeof line)) return eFailed;
  m_Info.NodeFriendlyName = line;
  m_Info.UseFIP = true;
  m_Info.VLANId = 0xFFFF;
  m_Config.LinkDownTimeout = m_Config.PortDownTimeout = 0xFFFFFFFF;
  if (!TmUtility::read_u32(dir, "dev_loss_tmo", m_Config.PortDownTimeout))
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAInfo() %s/dev_loss_tmo unreadable\n", dir.GetString());

  if ((m_AdaptEx.flags & VTMAPI_FCOE_FUNC) != 0) {
    TslyString scsi;
    scsi.Format("%s/%s", kFcoeDeviceScsiHostDir, m_msHBAInstanceName.GetString());
    if (!TmUtility::read_u32(scsi, "fka_period", m_Config.LinkDownTimeout))
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAInfo() %s/fka_period unreadable\n", scsi.GetString());
  } else {
    // The FIP keep-alive period of the FCoE controller that holds this host.
    std::list<TslyString> controllers;
    if (TmUtility::EnumerateDirectories(kFcoeDevicesDir, "ctlr_", kDirectory, controllers) != 0 ||
        controllers.empty()) {
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAInfo() no FCoE controller in %s\n", kFcoeDevicesDir);
      return eFailed;
    }
    for (const TslyString& c : controllers) {
      TslyString ctlr;
      ctlr.Format("%s/%s", kFcoeDevicesDir, c.GetString());
      std::list<TslyString> entries;
      if (TmUtility::EnumerateDirectories(ctlr.GetString(), kDirectory, entries) != 0) {
        LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAInfo() %s unreadable\n", ctlr.GetString());
        continue;
      }
      bool holdsHost = false;
      for (const TslyString& e : entries) holdsHost = holdsHost || e.CompareNoCase(m_msHBAInstanceName) == 0;
      if (!holdsHost) continue;
      for (const TslyString& e : entries) {
        if (strncmp(e.GetString(), "fcf_", 4) != 0) continue;
        if (!TmUtility::read_u32(ctlr + "/" + e, "fka_period", m_Config.LinkDownTimeout))
          LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAInfo() %s/%s/fka_period unreadable\n",
                           ctlr.GetString(), e.GetString());
      }
    }
  }
  if (m_Config.LinkDownTimeout != 0xFFFFFFFF || m_Config.PortDownTimeout != 0xFFFFFFFF) m_Config.valid = 1;
  return eOk;
}

// ---- Information ---------------------------------------------------------------------

ErrorStatus TmFCoEDeviceImp::RetryHBAInfo() {
  ErrorStatus status = eFailed;
  for (int i = 0; i < 20; ++i) {
    status = GetHBAInfo();
    if (status == eOk) break;
    vtdm::SleepMs(500);
  }
  return status;
}

ErrorStatus TmFCoEDeviceImp::GetFCoEInfo(FCOE_R_INFO& info) {
  info.valid = 0;
  const bool wasLoaded = m_Info.DriverLoaded;
  Vt_LINK_STATUS_EX link;
  memset(&link, 0, sizeof link);
  link.version = kFcoeDeviceLinkStatusVersion;
  U32 rc = TmKeptReads::RetrieveLinkStatusEx(m_uHdl, &link);
  if (rc != 0) {
    m_Info.DriverLoaded = false;
    LINENO_LOG.Print(kLogFailure, "VtmapiRetrieveLinkStatusEx() call in TmFCoEDeviceImp::GetFCoEInfo() failed: %lu\n",
                     static_cast<unsigned long>(rc));
  } else {
    m_Info.DriverLoaded = link.driver_loaded != 0;
  }
  m_Info.DriverName = FieldText(m_AdaptEx.driver_name, std::min<size_t>(16, sizeof m_AdaptEx.driver_name));
  TslyString date;
  m_Info.DriverDate = TmUtility::GetDriverDate(m_Info.DriverName.GetString(), date) ? date : TslyString();
  const Vt_ADAPTER_INFO& ai = m_AdaptEx.adap_info;
  m_Info.DriverVersion = FieldText(ai.driver_version, std::min<size_t>(40, sizeof ai.driver_version));
  ErrorStatus status = eOk;
  if (m_msHBAInstanceName.IsEmpty() || (!wasLoaded && m_Info.DriverLoaded)) status = RetryHBAInfo();
  info = m_Info;
  return status;
}
