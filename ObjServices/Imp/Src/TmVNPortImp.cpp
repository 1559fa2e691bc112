/*
 * Keeps the login data of one port as it was handed to the constructor and turns a list of remote
 * port names into target objects by reading sysfs. EnumerateTargets empties m_TargetList and lets
 * BuildTargetsList fill it again from m_FCOETargetList, which stays as constructed. The two
 * GetFCoETarget lookups start that build only if none has been tried, whereas refresh and
 * GetFCoETargetsCount repeat it on each call. A rebuild deletes the earlier target objects, so an
 * index is valid only until the next one.
 */
#include "TmVNPortImp.h"

#include "TmFCoELun.h"
#include "TmFCoETarget.h"
#include "TmRecordFields.h"

#include "TslyDebug.h"
#include "TslyTimer.h"

#include <cstring>
#include <strings.h>

using namespace tmstorage;

namespace {

constexpr char kVnPortFcHostDir[] = "/sys/class/fc_host";
constexpr char kRemotePortsDir[] = "/sys/class/fc_remote_ports";

// A null source leaves the field as it was. The caller vouches that both sides hold n bytes.
void Copy(U8* to, const U8* from, size_t n) {
  if (from != nullptr) memcpy(to, from, n);
}

}  // namespace

// Only stores what it is given; no targets are built yet. The byte arrays are copied, so the
// caller's pointers need to live no longer than the call.
TmVNPortImp::TmVNPortImp(TmVNPort* pApiObj, char const* DeviceID, U32 PortIndex, U8* Wwnn, U8* Wwpn, U8* MacAddr,
                         U8* ParentWwpn, U8* FabricName, U8* FcfMacAddr, U32 Fcid, U32 FcMap, U8* FCFNodeWWN,
                         U8* FCFPortWWN, U32 LinkKeepaliveInterval, U8* NPIVTag, U16 Vlan, U16 /*VlanForFIP*/,
                         U8 FabricPriority, U8 PortType, U64 Speed, std::vector<TslyString> FCOETargetList)
    : TmVNPortOps(pApiObj, kVNPort),
      m_HbaID(DeviceID != nullptr ? DeviceID : ""),
      m_FabricIndex(PortIndex),
      m_TargetsInstantiated(false),
      m_FCOETargetList(std::move(FCOETargetList)) {
  TslySmartTimer timer("TmVNPortImp::TmVNPortImp()", 300);
  Copy(m_Info.Wwnn, Wwnn, 8);
  Copy(m_Info.Wwpn, Wwpn, 8);
  Copy(m_Info.FPMAMacAddress, MacAddr, 6);
  Copy(m_Info.ParentWwpn, ParentWwpn, 8);
  Copy(m_Info.FabricName, FabricName, 8);
  Copy(m_Info.FCFMacAddress, FcfMacAddr, 6);
  Copy(m_Info.FCFNodeWWN, FCFNodeWWN, 8);
  Copy(m_Info.FCFPortWWN, FCFPortWWN, 8);
  Copy(m_Info.NPIVTag, NPIVTag, 16);
  m_Info.PortFCID = Fcid;
  m_Info.FCMap = FcMap;
  m_Info.LinkKeepaliveInterval = LinkKeepaliveInterval;
  m_Info.FabricVLAN = Vlan;
  m_Info.FabricPriority = FabricPriority;
  m_Info.PortType = PortType;
  m_Info.Speed = Speed;
  m_Info.valid = 1;
}

TmVNPortImp::~TmVNPortImp() {
  TslySmartTimer timer("TmVNPortImp::~TmVNPortImp()", 300);
  ClearTargetList();
}

// Nests the prefix for each level, so a target is reported under a name like
// "x::TmVNPortImp.m_TargetList[0]".
void TmVNPortImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmVNPortImp");
  const char* p = prefix.GetString();
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", p, static_cast<void*>(this), EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(p);
  for (size_t i = 0; i < m_TargetList.size(); ++i) {
    TslyString element;
    element.Format("%s.%s[%d]", p, "m_TargetList", static_cast<int>(i));
    m_TargetList[i]->PrintMemory(element.GetString());
  }
}

ErrorStatus TmVNPortImp::GetVNPortInfo(VNPORT_R_INFO& info) {
  info = m_Info;
  return eOk;
}

ErrorStatus TmVNPortImp::GetPortState(U32& uPortState) {
  // The physical port's state, also for an NPIV port.
  TslyString dir;
  dir.Format("%s/%s", kVnPortFcHostDir, m_HbaID.GetString());
  char line[512] = {};
  if (!TmUtility::readLine(dir.GetString(), "port_state", line, sizeof line)) return eFailed;
  // Every state other than "Online", compared without case, counts as 0. An unreadable state is an
  // error instead and leaves uPortState alone.
  uPortState = strcasecmp(line, "Online") == 0 ? 1 : 0;
  return eOk;
}

ErrorStatus TmVNPortImp::GetPortSupportedSpeed(U64& uSupportedSpeed) {
  uSupportedSpeed = 0;
  return eOk;
}

ErrorStatus TmVNPortImp::refresh() {
  TslySmartTimer timer("TmVNPortImp::refresh()", 300);
  return EnumerateTargets();
}

ErrorStatus TmVNPortImp::EnumerateTargets() {
  // Set before the build, so a failed attempt counts too: the GetFCoETarget lookups will not retry
  // it, and only an explicit refresh or a count does.
  m_TargetsInstantiated = true;
  ClearTargetList();
  ErrorStatus status = BuildTargetsList();
  // A failed build leaves no targets.
  if (status != eOk) ClearTargetList();
  return status;
}

ErrorStatus TmVNPortImp::ClearTargetList() {
  while (!m_TargetList.empty()) {
    delete m_TargetList.back();
    m_TargetList.pop_back();
  }
  return eOk;
}

// Appends to m_TargetList and so expects it to be empty. On an error it may leave some targets
// behind, which EnumerateTargets then clears.
ErrorStatus TmVNPortImp::BuildTargetsList() {
  // Having no remote port names is a failure, unlike having names of which none is online, which
  // gives eOk and an empty list.
  if (m_FCOETargetList.empty()) return eFailed;
  for (const TslyString& p : m_FCOETargetList) {
    TslyString dir;
    dir.Format("%s/%s", kRemotePortsDir, p.GetString());
    // A port that has disappeared from sysfs is skipped, but one that is present with an
    // unreadable attribute fails the whole build.
    if (!TmUtility::IsPathFileExists(kRemotePortsDir, p.GetString())) continue;
    char state[512] = {};
    if (!TmUtility::readLine(dir.GetString(), "port_state", state, sizeof state)) return eFailed;
    if (strcasecmp(state, "Online") != 0) continue;
    U32 fcid = 0;
    HBA_wwn wwpn, wwnn;
    if (!TmUtility::read_u32(dir, "port_id", fcid) || !TmUtility::readWWN(dir, "port_name", wwpn) ||
        !TmUtility::readWWN(dir, "node_name", wwnn))
      return eFailed;
    TslyString device = dir + "/device", pattern("target");
    std::list<HCTL_INFO> hctls;
    if (TmUtility::GetHctlList(device, pattern, hctls) != 0) continue;
    // hctls.front() below needs at least one entry.
    if (hctls.empty()) return eFailed;
    TmFCoETarget* target =
        new TmFCoETarget(m_HbaID.GetString(), m_Info.Wwpn, fcid, wwpn.wwn, wwnn.wwn, 3, 0xFFFFFFFF, hctls.front().t,
                         std::vector<HCTL_INFO>(hctls.begin(), hctls.end()));
    target->SetParent(mpApiObj);
    target->SetTargetId();
    target->refresh(kRefreshAll);
    // From here the list owns the target. All error returns lie before the allocation, so none of
    // them can lose one.
    m_TargetList.push_back(target);
  }
  return eOk;
}

// Rebuilds on every call whatever the argument, so the count describes the ports as they are now
// and the indices that follow refer to the new list. A failed rebuild gives 0.
U32 TmVNPortImp::GetFCoETargetsCount(bool /*bEnumFCoETargetsNeeeded*/) {
  refresh();
  return static_cast<U32>(m_TargetList.size());
}

ErrorStatus TmVNPortImp::GetFCoETarget(U16 nIndex, TmFCoETargetPtr& pTarget, bool bEnumFCoETargetsNeeeded) {
  if (bEnumFCoETargetsNeeeded && !m_TargetsInstantiated) EnumerateTargets();
  if (nIndex >= m_TargetList.size()) return eFailed;
  pTarget = m_TargetList[nIndex];
  return eOk;
}

ErrorStatus TmVNPortImp::GetFCoETarget(char const* sId, TmFCoETargetPtr& pTarget, bool bEnumFCoETargetsNeeeded) {
  if (sId == nullptr) return eFailed;
  if (bEnumFCoETargetsNeeeded && !m_TargetsInstantiated) EnumerateTargets();
  for (TmFCoETarget* t : m_TargetList) {
    TmFCoELunPtr lun;
    // The id may name the target or one of its LUNs; in both cases the target is returned, and lun
    // only receives the unused result of the search.
    if (strcmp(t->GetId(), sId) == 0 || t->GetFCoELun(sId, lun) == eOk) {
      pTarget = t;
      return eOk;
    }
  }
  return eFailed;
}
