// The FCoE device's VN ports: one per FC host of the device, built from the
// host's fabric-login attributes, found by id or position, and NPIV ports
// made and removed through the FC host's vport_create and vport_delete.
#include "TmFCoEDeviceImp.h"
#include "TmKeptReads.h"

#include "TmFCoETarget.h"
#include "TmVNPort.h"

#include "Clock.h"
#include "DriverSeam.h"
#include "TslyDebug.h"
#include "VtmapiStatistics.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>

using namespace tmstorage;

namespace {

constexpr char kFcoePortsFcHostDir[] = "/sys/class/fc_host";
constexpr U32 kFcoePortsLinkStatusVersion = 4;
constexpr int kLinkWaits = 5;
constexpr U32 kLinkWaitMs = 3000;
// The FCoE MAC address prefix of fabric-provided addresses.
constexpr U32 kFcMap = 0x0EFC00;

TslyString WwnText(const U8* w) {
  TslyString t;
  t.Format("%02X%02X%02X%02X%02X%02X%02X%02X", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  return t;
}

TslyString PortId(const U8* w) {
  TslyString t;
  t.Format("Port %02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  return t;
}

// A world wide name names something only when it is not all zero.
bool IsWwn(const U8* w) {
  if (w == nullptr) return false;
  for (int i = 0; i < 8; ++i)
    if (w[i] != 0) return true;
  return false;
}

}  // namespace

// ---- Building the VN ports -----------------------------------------------------------

ErrorStatus TmFCoEDeviceImp::ClearPortList() {
  while (!m_PortList.empty()) {
    delete m_PortList.back();
    m_PortList.pop_back();
  }
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::EnumeratePorts() {
  ClearPortList();
  if (m_FCOEPortList.empty()) return eFailed;
  int waits = kLinkWaits;  // for the whole call, over all ports together
  U8 parentWwpn[8] = {};
  for (const TslyString& s : m_FCOEPortList) {
    TslyString dir;
    dir.Format("%s/%s", kFcoePortsFcHostDir, s.GetString());
    HBA_wwn wwpn = {}, wwnn = {}, fabric = {}, fcfPort = {}, fcfNode = {};
    if (!TmUtility::readWWN(dir, "port_name", wwpn))
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() %s/port_name unreadable\n", dir.GetString());
    if (!TmUtility::readWWN(dir, "node_name", wwnn))
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() %s/node_name unreadable\n", dir.GetString());

    // The port id; 0 while the fabric login has not finished: wait for it
    // while the link is up.
    U32 fcid = 0;
    char idText[16] = {};
    for (;;) {
      fcid = 0;
      memset(idText, 0, sizeof idText);
      if (!TmUtility::read_u32(dir, "port_id", idText, sizeof idText, fcid))
        LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() %s/port_id unreadable\n", dir.GetString());
      if (fcid != 0 || waits <= 0) break;
      Vt_LINK_STATUS_EX link;
      memset(&link, 0, sizeof link);
      link.version = kFcoePortsLinkStatusVersion;
      if (TmKeptReads::RetrieveLinkStatusEx(m_nicHdl, &link) != 0) {
        LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() link status unreadable: link down\n");
        break;
      }
      if (link.link_status.link_status != 1) break;
      --waits;
      vtdm::SleepMs(kLinkWaitMs);
    }
    U8 fpma[6] = {};
    TslyString fpmaText("0x0efc00");
    if (strlen(idText) > 2) fpmaText += idText + 2;
    if (!TmUtility::getMacAddress(fpmaText.GetString(), fpma))
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() no FPMA MAC from %s\n", idText);
    if (!TmUtility::readWWN(dir, "fabric_name", fabric))
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() %s/fabric_name unreadable\n",
                       dir.GetString());
    const U8 portType = TmUtility::IsPathFileExists(dir.GetString(), "npiv_vports_inuse") ? 0 : 1;
    if (portType == 1) memcpy(parentWwpn, m_Info.Wwpn, sizeof parentWwpn);
    U64 speed = 0xFFFFFFFFFFFFFFFFull;
    if (!TmUtility::GetSpeed(dir, "speed", speed)) speed = 0xFFFFFFFFFFFFFFFFull;
    std::vector<TslyString> targets;
    if (GetFCFInfo(s, targets, fcfPort, fcfNode) != eOk)
      LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::EnumeratePorts() no FCF information for %s\n", s.GetString());
    U8 fcfMac[6];
    memcpy(fcfMac, fcfPort.wwn + 2, sizeof fcfMac);
    U8 npivTag[16] = {};

    TmVNPort* port = new TmVNPort(m_msHBAInstanceName.GetString(), m_HbaPhysicalPortNumber, wwnn.wwn, wwpn.wwn, fpma,
                                  parentWwpn, fabric.wwn, fcfMac, fcid, kFcMap, fcfNode.wwn, fcfPort.wwn, 0xFFFFFFFF,
                                  npivTag, 0xFFFF, 0xFFFF, 255, portType, speed,
                                  std::vector<TslyString>(targets.begin(), targets.end()));
    port->SetParent(mpApiObj);
    port->SetId(PortId(wwpn.wwn));
    m_PortList.push_back(port);
  }
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::LookupFCTargets(TslyString hostDir, std::vector<TslyString>& FCOETargetList) {
  TslyString device, prefix;
  device.Format("%s/%s/device", kFcoePortsFcHostDir, hostDir.GetString());
  prefix.Format("%s-", "rport");
  std::list<TslyString> rports;
  if (TmUtility::EnumerateDirectories(device.GetString(), prefix.GetString(), kDirectory, rports) != 0)
    return eFailed;
  FCOETargetList.assign(rports.begin(), rports.end());
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::GetFCFInfo(TslyString hostDir, std::vector<TslyString>& FCOETargetList,
                                        HBA_wwn& FCFPortWWN, HBA_wwn& FCFNodeWWN) {
  if (LookupFCTargets(hostDir, FCOETargetList) != eOk) return eFailed;
  for (auto r = FCOETargetList.begin(); r != FCOETargetList.end(); ++r) {
    TslyString dir;
    dir.Format("%s/%s/device/%s/fc_remote_ports/%s", kFcoePortsFcHostDir, hostDir.GetString(), r->GetString(),
               r->GetString());
    char id[256] = {};
    if (!TmUtility::readLine(dir.GetString(), "port_id", id, sizeof id)) return eFailed;
    // The fabric's directory service: the FCF.
    if (strncasecmp(id, "0xfffffc", strlen(id)) != 0) continue;
    if (!TmUtility::readWWN(dir, "port_name", FCFPortWWN) || !TmUtility::readWWN(dir, "node_name", FCFNodeWWN))
      return eFailed;
    FCOETargetList.erase(r);
    return eOk;
  }
  return eOk;
}

// ---- The VN port list ----------------------------------------------------------------

int TmFCoEDeviceImp::GetVNPortCount() { return static_cast<int>(m_PortList.size()); }

ErrorStatus TmFCoEDeviceImp::GetVNPort(U16 nIndex, TmVNPortPtr& pVNPort) {
  if (nIndex >= m_PortList.size()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetVNPort() index %u past %u\n", nIndex,
                     static_cast<unsigned>(m_PortList.size()));
    return eFailed;
  }
  pVNPort = m_PortList[nIndex];  // the counted pointer takes the new reference and drops the old
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::GetVNPort(char const* sId, TmVNPortPtr& pVNPort) {
  if (sId == nullptr) return eFailed;
  for (TmVNPort* port : m_PortList) {
    TmFCoETargetPtr target;
    if (strcmp(port->GetId(), sId) == 0 || port->GetFCoETarget(sId, target, false) == eOk) {
      pVNPort = port;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmFCoEDeviceImp::IsVirtualPortExist(U8 const* WWPN, bool& bExist) {
  bExist = false;
  if (WWPN == nullptr) return eInvalidParameter;
  for (TmVNPort* port : m_PortList) {
    VNPORT_R_INFO info;
    if (port->GetVNPortInfo(info) != eOk) continue;
    if (memcmp(info.Wwpn, WWPN, sizeof info.Wwpn) == 0) {
      bExist = true;
      break;
    }
  }
  return eOk;
}

bool TmFCoEDeviceImp::WriteHostAttribute(const char* attribute, const TslyString& text) {
  TslyString path = HostDir() + "/" + attribute;
  vtdm::Driver& driver = vtdm::GetDriver();
  int handle = driver.Open(path.GetString(), O_WRONLY);
  if (handle < 0) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp: %s cannot be opened: %s\n", path.GetString(), strerror(errno));
    return false;
  }
  ssize_t n = driver.Pwrite(handle, text.GetString(), static_cast<size_t>(text.GetLength()), 0);
  int err = errno;
  driver.Close(handle);
  if (n != static_cast<ssize_t>(text.GetLength())) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp: writing \"%s\" to %s failed: %s\n", text.GetString(),
                     path.GetString(), n < 0 ? strerror(err) : "short write");
    return false;
  }
  return true;
}

ErrorStatus TmFCoEDeviceImp::CreateVirtualPort(U8* WWNN, U8* WWPN, U8* /*VirtualName*/, U8* /*Tag*/) {
  bool exists = false;
  if (IsVirtualPortExist(WWPN, exists) != eOk || exists) return eFailed;
  if (m_msHBAInstanceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::CreateVirtualPort() the device has no FC host\n");
    return eFailed;
  }
  if (!IsWwn(WWNN) || !IsWwn(WWPN)) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::CreateVirtualPort() a WWN is missing or zero\n");
    return eFailed;
  }
  // The new NPIV port shows up as a VN port at the next refresh.
  return WriteHostAttribute("vport_create", WwnText(WWPN) + ":" + WwnText(WWNN)) ? eOk : eFailed;
}

ErrorStatus TmFCoEDeviceImp::RemoveVirtualPort(U8* WWPN) {
  if (m_msHBAInstanceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::RemoveVirtualPort() the device has no FC host\n");
    return eFailed;
  }
  if (!IsWwn(WWPN)) return eFailed;
  const TslyString id = PortId(WWPN);
  for (auto p = m_PortList.begin(); p != m_PortList.end(); ++p) {
    if (strcmp((*p)->GetId(), id.GetString()) != 0) continue;
    VNPORT_R_INFO info;
    if ((*p)->GetVNPortInfo(info) != eOk) return eFailed;
    if (!WriteHostAttribute("vport_delete", WwnText(WWPN) + ":" + WwnText(info.Wwnn))) return eFailed;
    delete *p;
    m_PortList.erase(p);
    return eOk;
  }
  return eFailed;
}
