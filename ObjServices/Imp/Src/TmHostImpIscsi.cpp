// The host's iSCSI targets and iSNS servers.
//
// The targets come from the open-iscsi node database (one folder per target,
// one per portal below it, one iface record file per login path) and from the
// boot firmware's table; only targets reached through the adapters' offload
// transports or iSER are kept. Static targets and iSNS servers are added and
// removed with iscsiadm, always from an argument vector: a target name or a
// server address is one word of the command, never text a shell reads.
#include "TmHostImp.h"

#include "TmFunction.h"
#include "TmHost.h"
#include "TmISCSIDevice.h"
#include "TmISCSILun.h"
#include "TmISCSITarget.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmUtility.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"
#include "SysRoot.h"
#include <sys/stat.h>
#include <string>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <strings.h>

namespace {

constexpr uint32_t kHostIscsiLogProgress = 1;
constexpr uint32_t kHostIscsiLogFailure = 4;
constexpr U16 kHostIscsiDirectory = 0x4000;
constexpr U16 kHostIscsiRegularFile = 0x8000;
constexpr U32 kHostIscsiCmdBufLen = 1024;

// Targets found through an iSNS server, by target name; the server through
// which each was discovered. Process-wide, changed only by the iSNS operations.
std::map<TslyString, TslyString> gISNSTargetMap;
// The pair ISNSServerAdd is inserting.
TslyString keyStr;
TslyString server;

// The output of one iscsiadm run.
struct IscsiadmRun {
  bool ok = false;           // the command succeeded
  bool toolError = false;    // its output begins with "iscsiadm:"
  char out[kHostIscsiCmdBufLen] = {};
  bool Failed() const { return !ok || toolError; }
};

// Runs iscsiadm with its standard error captured (or, with a filter, the
// filter's lines of its output).
void HostIscsiRunIscsiadm(SHELL_COMMAND& cmd, IscsiadmRun& run) {
  cmd.mergeStderr = cmd.filters.empty();
  run.ok = TmUtility::ExecShellCmd(cmd, run.out, kHostIscsiCmdBufLen, true);
  run.toolError = run.out[0] != '\0' && strncasecmp(run.out, "iscsiadm:", 9) == 0;
}

SHELL_COMMAND HostIscsiIscsiadm(std::initializer_list<std::string> args) {
  SHELL_COMMAND cmd;
  cmd.argv = {"iscsiadm"};
  cmd.argv.insert(cmd.argv.end(), args.begin(), args.end());
  return cmd;
}

// "iscsiadm -m node -T <target> | grep -i <key>".
SHELL_COMMAND NodeQuery(const char* target, const char* key) {
  SHELL_COMMAND cmd = HostIscsiIscsiadm({"-m", "node", "-T", target});
  cmd.readsOnly = true;
  cmd.Grep(key);
  return cmd;
}

std::string HostIscsiJoin(std::initializer_list<const char*> parts) {
  std::string path;
  for (const char* p : parts) path += (path.empty() ? "" : "/") + std::string(p);
  return path;
}

bool Contains(const char* text, const char* what) { return strstr(text, what) != nullptr; }

// A portal argument of iscsiadm: "address:port,1", "[address]:port,1" for IPv6.
std::string HostIscsiPortalArg(const TslyString& address, long port) {
  std::string a = address.GetString();
  if (a.find(':') != std::string::npos) a = "[" + a + "]";
  return a + ":" + std::to_string(port) + ",1";
}

// An iSNS server as iscsiadm's "-p" takes it: an IPv4 address, an IPv6
// address (bracketed when a port follows) and an optional ":port".
bool IsServerText(const std::string& text) {
  std::string address = text, port;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) return false;
    address = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      port = text.substr(close + 2);
      if (port.empty()) return false;
    }
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    address = text.substr(0, text.find(':'));
    port = text.substr(text.find(':') + 1);
    if (port.empty()) return false;
  }
  if (!port.empty()) {
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long n = strtoul(port.c_str(), nullptr, 10);
    if (n == 0 || n > 65535) return false;
  }
  unsigned char buf[16];
  return inet_pton(AF_INET, address.c_str(), buf) == 1 || inet_pton(AF_INET6, address.c_str(), buf) == 1;
}

// A target name that came from outside (a node database folder, the boot
// firmware's table, an iSNS server's answer): only an iSCSI node name may
// reach iscsiadm or become a target, never an option or a path.
bool AcceptTargetName(const char* op, const char* name) {
  if (TmUtility::IsIscsiNodeName(name)) return true;
  LINENO_LOG.Print(kHostIscsiLogFailure, "%s: skipped a target name that is not an iSCSI name\n", op);
  return false;
}

void LogQueryFailure(const char* op, const SHELL_COMMAND& cmd, const IscsiadmRun& run) {
  if (run.toolError)
    LINENO_LOG.Print(kHostIscsiLogFailure, "ExecShellCmd() call in %s()Failed to execute the cmd: %s, Error: %s\n", op,
                     cmd.Text().GetString(), run.out);
  else
    LINENO_LOG.Print(kHostIscsiLogFailure, "ExecShellCmd() call in %s()Failed to execute the cmd: %s\n", op,
                     cmd.Text().GetString());
}

}  // namespace

// ---- Target list ------------------------------------------------------------

ErrorStatus TmHostImp::EnumISCSITargets(bool /*bForceUpdateDiscoveredTarget*/) {
  TslySmartTimer timer("TmHostImp::EnumISCSITargets()", 300);
  m_TargetsInstantiated = true;
  ClearISCSITargetList();
  TmHostPtr host = GetTmHost();  // the host stays while its targets are built

  AddBFSNodesforSLES();

  const char* targetDir = m_PlatformInfo.TargetDir.GetString();
  std::list<TslyString> targetDirList;
  int rc = TmUtility::EnumerateDirectories(targetDir, kHostIscsiDirectory, targetDirList);
  if (rc != 0) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "EnumerateDirectories() call in TmHostImp::EnumISCSITargets().Unable to enumerate target "
                     "directories, error: %d\n",
                     rc);
    return eFailed;
  }
  if (targetDirList.empty()) {
    LINENO_LOG.Print(kHostIscsiLogFailure, "TmHostImp::EnumISCSITargets() targetDirList is empty\n");
    return eOk;
  }

  for (const TslyString& name : targetDirList) {
    const char* T = name.GetString();
    if (!AcceptTargetName("TmHostImp::EnumISCSITargets()", T)) continue;
    TmISCSITarget* target = nullptr;
    TmISCSITargetPtr known;
    if (GetISCSITarget(T, known, false) == eOk) {
      target = known;
    } else {
      // Only nodes with an iface hardware address line, on an offload or iSER transport.
      SHELL_COMMAND hw = NodeQuery(T, "iface.hwaddress");
      IscsiadmRun hwRun;
      HostIscsiRunIscsiadm(hw, hwRun);
      if (hwRun.Failed()) {
        LogQueryFailure("TmHostImp::EnumISCSITargets", hw, hwRun);
        continue;
      }
      if (!Contains(hwRun.out, "= ")) continue;

      SHELL_COMMAND tr = NodeQuery(T, "iface.transport_name");
      IscsiadmRun trRun;
      HostIscsiRunIscsiadm(tr, trRun);
      if (trRun.Failed()) {
        LogQueryFailure("TmHostImp::EnumISCSITargets", tr, trRun);
        continue;
      }
      bool iser = Contains(trRun.out, "iser");
      if (!Contains(trRun.out, "kzx2i") && !Contains(trRun.out, "ozdi") && !iser) continue;

      SHELL_COMMAND dt = NodeQuery(T, "node.discovery_type");
      IscsiadmRun dtRun;
      HostIscsiRunIscsiadm(dt, dtRun);
      if (dtRun.Failed()) {
        LogQueryFailure("TmHostImp::EnumISCSITargets", dt, dtRun);
        continue;
      }
      TslyString kind(dtRun.out);
      if (!TmUtility::ReverseFindStr(kind, '=')) continue;
      eTargetType type = kOtherTarget;
      if (kind == "send_targets")
        type = iser ? kISER : kSendTargetDiscovered;
      else if (kind == "static")
        type = kStaticTarget;
      else if (kind == "isns")
        type = kISNSDiscovered;

      target = new (std::nothrow) TmISCSITarget(T, type);
      if (target == nullptr) return eFailed;
      target->SetParent(mpApiObj);
      target->SetId(T);
      target->refresh(0xFFFFFFFF);
      m_TargetList.push_back(target);
    }

    // Portals: one folder each, or one file each in older databases.
    std::string targetPath = HostIscsiJoin({targetDir, T});
    std::list<TslyString> portals;
    rc = TmUtility::EnumerateDirectories(targetPath.c_str(), kHostIscsiDirectory, portals);
    if (rc == 0 && portals.empty()) rc = TmUtility::EnumerateDirectories(targetPath.c_str(), kHostIscsiRegularFile, portals);
    if (rc != 0) {
      LINENO_LOG.Print(kHostIscsiLogFailure,
                       "EnumerateDirectories() call in TmHostImp::EnumISCSITargets().Unable to enumerate portal "
                       "directories, error: %d\n",
                       rc);
      return eFailed;
    }
    for (TslyString P : portals) {
      TslyString address;
      U16 port = 0;
      if (!TmUtility::GetPortalIPAndPort(P, address, port)) {
        LINENO_LOG.Print(kHostIscsiLogProgress, "TmHostImp::EnumISCSITargets() TmUtility::GetPortalIPAndPort(%s) failed\n",
                         P.GetString());
        continue;
      }
      ErrorStatus added = target->AddPortal(address.GetString(), port);
      if (added != eOk) {
        LINENO_LOG.Print(kHostIscsiLogFailure, "Target->AddPortal() call in TmHostImp::EnumISCSITargets()failed with error: %d\n",
                         static_cast<int>(added));
        return eFailed;
      }
      std::string portalPath = HostIscsiJoin({targetDir, T, P.GetString()});
      char value[512];
      if (TmUtility::is_path_dir(portalPath.c_str())) {
        std::list<TslyString> ifaceFiles;
        rc = TmUtility::EnumerateDirectories(portalPath.c_str(), kHostIscsiRegularFile, ifaceFiles);
        if (rc != 0) {
          LINENO_LOG.Print(kHostIscsiLogFailure,
                           "EnumerateDirectories() call in TmHostImp::EnumISCSITargets() Unable to enumerate iface "
                           "file in the target portal directory, error: %d\n",
                           rc);
          continue;
        }
        if (ifaceFiles.empty()) {
          LINENO_LOG.Print(kHostIscsiLogProgress, "TmHostImp::EnumISCSITargets() ifaceFileList for [%s] is empty\n",
                           portalPath.c_str());
          continue;
        }
        for (const TslyString& F : ifaceFiles) {
          std::string ifacePath = HostIscsiJoin({targetDir, T, P.GetString(), F.GetString()});
          int found = TmUtility::read_key_value(ifacePath.c_str(), "node.startup", value, sizeof value, '=');
          if (found != 1) {
            LINENO_LOG.Print(kHostIscsiLogFailure,
                             "read_key_value() call in TmHostImp::EnumISCSITargets()Failed to read %s from file %s "
                             "and error: %d\n",
                             "node.startup", ifacePath.c_str(), found);
            continue;
          }
          if (strcasecmp(value, "automatic") == 0) {
            LINENO_LOG.Print(kHostIscsiLogProgress, "TmHostImp::EnumISCSITargets() target is persistent\n [%s]",
                             ifacePath.c_str());
            target->AddPersistency(F.GetString(), address.GetString(), port);
          }
        }
      } else {
        int found = TmUtility::read_key_value(portalPath.c_str(), "node.startup", value, sizeof value, '=');
        if (found != 1) {
          LINENO_LOG.Print(kHostIscsiLogFailure,
                           "read_key_value() call in TmHostImp::EnumISCSITargets()Failed to read %s from file %s and "
                           "error: %d\n",
                           "node.startup", portalPath.c_str(), found);
          continue;
        }
        if (strcasecmp(value, "automatic") != 0) continue;
        LINENO_LOG.Print(kHostIscsiLogProgress, "TmHostImp::EnumISCSITargets() target is persistent\n [%s]", portalPath.c_str());
        found = TmUtility::read_key_value(portalPath.c_str(), "iface.iscsi_ifacename", value, sizeof value, '=');
        if (found == 1)
          target->AddPersistency(value, address.GetString(), port);
        else
          LINENO_LOG.Print(kHostIscsiLogFailure,
                           "read_key_value() call in TmHostImp::EnumISCSITargets()Failed to read %s from file %s and "
                           "error: %d\n",
                           "iface.iscsi_ifacename", portalPath.c_str(), found);
      }
    }
  }
  return eOk;
}

ErrorStatus TmHostImp::AddBFSNodesforSLES() {
  SHELL_COMMAND cmd = HostIscsiIscsiadm({"-m", "fw"});
  cmd.readsOnly = true;
  IscsiadmRun run;
  HostIscsiRunIscsiadm(cmd, run);
  if (!run.ok || run.out[0] == '\0') {
    LINENO_LOG.Print(kHostIscsiLogFailure, "ExecShellCmd() call in TmHostImp::EnumISCSITargets()Failed to execute the cmd: %s\n",
                     cmd.Text().GetString());
    return eFailed;
  }
  // Records are the text between "#" characters; a value a record lacks
  // stays that of the record before it.
  TslyString name, address;
  U16 port = 0;
  std::string out = run.out;
  size_t start = 0;
  while (start <= out.size()) {
    size_t hash = out.find('#', start);
    std::string record = out.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
    start = hash == std::string::npos ? out.size() + 1 : hash + 1;
    if (record.find("iface.transport_name") == std::string::npos ||
        (record.find("kzx2i") == std::string::npos && record.find("ozdi") == std::string::npos))
      continue;
    size_t ls = 0;
    while (ls < record.size()) {
      size_t nl = record.find('\n', ls);
      std::string line = record.substr(ls, nl == std::string::npos ? std::string::npos : nl - ls);
      ls = nl == std::string::npos ? record.size() : nl + 1;
      if (line.size() > 254) line.resize(254);
      if (line.find("node.name") != std::string::npos && line.size() > 12)
        name = line.substr(12).c_str();
      else if (line.find("node.conn[0].address") != std::string::npos && line.size() > 23)
        address = line.substr(23).c_str();
      else if (line.find("node.conn[0].port") != std::string::npos && line.size() > 20)
        port = static_cast<U16>(strtoul(line.c_str() + 20, nullptr, 10));
    }
    if (name.IsEmpty()) continue;  // no target named yet
    if (!AcceptTargetName("TmHostImp::AddBFSNodesforSLES()", name.GetString())) continue;
    bool listed = false;
    for (TmISCSITarget* t : m_TargetList) listed = listed || name == t->GetId();
    if (listed) continue;
    TmISCSITarget* target = new (std::nothrow) TmISCSITarget(name.GetString(), kSendTargetDiscovered);
    if (target == nullptr) return eFailed;
    target->SetParent(mpApiObj);
    target->SetId(name);
    target->refresh(0xFFFFFFFF);
    m_TargetList.push_back(target);
    target->AddPortal(address.GetString(), port);
  }
  return eOk;
}

ErrorStatus TmHostImp::GetISCSITarget(char const* sId, TmISCSITargetPtr& pTarget, bool bEnumISCSITargetsNeeeded) {
  if (bEnumISCSITargetsNeeeded && !m_TargetsInstantiated) EnumISCSITargets(false);
  if (sId == nullptr) return eFailed;
  for (TmISCSITarget* t : m_TargetList) {
    TmISCSILunPtr lun;
    if (strcmp(t->GetId(), sId) == 0 || t->GetLun(sId, lun) == eOk) {
      pTarget = t;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmHostImp::GetISCSITarget(U16 nIndex, TmISCSITargetPtr& pTarget, bool bEnumISCSITargetsNeeeded) {
  if (bEnumISCSITargetsNeeeded && !m_TargetsInstantiated) EnumISCSITargets(false);
  if (nIndex >= m_TargetList.size()) return eFailed;
  pTarget = m_TargetList[nIndex];
  return eOk;
}

U32 TmHostImp::GetISCSITargetsCount(bool bEnumISCSITargetsNeeeded) {
  if (bEnumISCSITargetsNeeeded && !m_TargetsInstantiated) EnumISCSITargets(false);
  return static_cast<U32>(m_TargetList.size());
}

U32 TmHostImp::refreshISCSITargets(bool /*bEnumISCSITargetsNeeeded*/) {
  ClearISCSITargetList();
  EnumISCSITargets(false);
  return static_cast<U32>(m_TargetList.size());
}

bool TmHostImp::IsISCSITargetsInstantiated() { return m_TargetsInstantiated; }

ErrorStatus TmHostImp::ClearISCSITargetList() {
  while (!m_TargetList.empty()) {
    TmISCSITarget* t = m_TargetList.back();
    m_TargetList.pop_back();
    delete t;
  }
  return eOk;
}

// ---- Static targets ---------------------------------------------------------

ErrorStatus TmHostImp::AddISCSIStaticTarget(char const* TargetName, char const* /*TargetAlias*/,
                                            PORTAL_R_INFO* PortalArray, U32 PortalCount, TmISCSITarget*& NewTarget,
                                            char const* IfaceName) {
  NewTarget = nullptr;
  if (TargetName == nullptr || PortalArray == nullptr || PortalCount == 0) return eFailed;
  // The name and the iface reach iscsiadm as values of its options: only
  // well-formed ones are passed on.
  if (!TmUtility::IsIscsiNodeName(TargetName) ||
      (IfaceName != nullptr && IfaceName[0] != '\0' && !TmUtility::IsIfaceName(IfaceName))) {
    LINENO_LOG.Print(kHostIscsiLogFailure, "TmHostImp::AddISCSIStaticTarget(): not a valid target or iface name\n");
    return eFailed;
  }
  TmISCSITarget* target = new (std::nothrow) TmISCSITarget(TargetName, kStaticTarget);
  if (target == nullptr) return eFailed;
  target->SetParent(mpApiObj);
  target->SetId(TargetName);
  target->refresh(0xFFFFFFFF);

  bool ok = true;
  for (U32 i = 0; ok && i < PortalCount; ++i) {
    const PORTAL_R_INFO& portal = PortalArray[i];
    TslyString address;
    if (portal.IpV4Address != 0) {
      U8 v4[4];
      memcpy(v4, &portal.IpV4Address, sizeof v4);
      IPv4NumToStr(v4, address);
    } else {
      IPv6NumToStr(portal.IpV6Address, address);
    }
    if (target->AddPortal(address.GetString(), static_cast<U16>(portal.PortNumber)) != eOk) {
      ok = false;
      break;
    }
    TslyString iface(IfaceName);
    if (iface.IsEmpty()) {
      std::list<TslyString> files;
      int rc = TmUtility::EnumerateDirectories(m_PlatformInfo.IFaceDir.GetString(), kHostIscsiRegularFile, files);
      if (rc != 0) {
        LINENO_LOG.Print(kHostIscsiLogFailure,
                         "EnumerateDirectories() call in TmHostImp::AddISCSIStaticTarget().Unable to enumerate IFace "
                         "files, error: %d\n",
                         rc);
        ok = false;
        break;
      }
      for (const TslyString& f : files) {
        if (strncmp(f.GetString(), "kzx2i", 5) == 0) {
          iface = f;
          break;
        }
      }
      if (iface.IsEmpty()) {
        LINENO_LOG.Print(kHostIscsiLogFailure,
                         "After EnumerateDirectories() call in TmHostImp::AddISCSIStaticTarget().No IFace files found\n");
        ok = false;
        break;
      }
    }
    SHELL_COMMAND cmd = HostIscsiIscsiadm({"-m", "node", "-o", "new", "-I", iface.GetString(), "-T", TargetName, "-p",
                                  HostIscsiPortalArg(address, portal.PortNumber)});
    IscsiadmRun run;
    HostIscsiRunIscsiadm(cmd, run);
    if (run.Failed()) {
      LogQueryFailure("TmHostImp::AddISCSIStaticTarget", cmd, run);
      ok = false;
    }
  }
  if (!ok) {
    delete target;  // node records made for earlier portals stay in the database
    return eFailed;
  }
  m_TargetList.push_back(target);
  NewTarget = target;
  return eOk;
}

// ---- iSNS servers -----------------------------------------------------------

ErrorStatus TmHostImp::EnumISNSServers() {
  gISNSTargetMap.clear();
  m_ISNSSeverList.clear();
  SHELL_COMMAND cmd = HostIscsiIscsiadm({"-m", "discoverydb"});
  cmd.readsOnly = true;
  IscsiadmRun run;
  HostIscsiRunIscsiadm(cmd, run);
  if (run.Failed()) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "ExecShellCmd() call in TmHostImp::EnumISNSServers() Failed to execute the cmd: [%s], Error: "
                     "[%s]\n",
                     cmd.Text().GetString(), run.out);
    return eFailed;
  }
  std::string out = run.out;
  size_t ls = 0;
  while (ls < out.size()) {
    size_t nl = out.find('\n', ls);
    std::string line = out.substr(ls, nl == std::string::npos ? std::string::npos : nl - ls);
    ls = nl == std::string::npos ? out.size() : nl + 1;
    if (line.find("via isns") == std::string::npos) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return eFailed;
    TslyString srv(line.substr(0, colon).c_str());
    m_ISNSSeverList.push_back(srv);

    std::list<TslyString> targetDirList;
    int rc = TmUtility::EnumerateDirectories(m_PlatformInfo.TargetDir.GetString(), kHostIscsiDirectory, targetDirList);
    if (rc != 0) {
      LINENO_LOG.Print(kHostIscsiLogFailure,
                       "EnumerateDirectories() call in TmHostImp::EnumISNSServers().Unable to enumerate target "
                       "directories, error: %d\n",
                       rc);
      return eFailed;
    }
    if (targetDirList.empty()) {
      LINENO_LOG.Print(kHostIscsiLogFailure, "TmHostImp::EnumISNSServers() targetDirList is empty\n");
      return eOk;
    }
    for (const TslyString& T : targetDirList) {
      if (!AcceptTargetName("TmHostImp::EnumISNSServers()", T.GetString())) continue;
      SHELL_COMMAND type = NodeQuery(T.GetString(), "node.discovery_type");
      IscsiadmRun typeRun;
      HostIscsiRunIscsiadm(type, typeRun);
      if (typeRun.Failed()) {
        LINENO_LOG.Print(kHostIscsiLogFailure, "ExecShellCmd() call in TmHostImp::EnumISNSServers()Failed to execute the cmd: %s\n",
                         type.Text().GetString());
        continue;
      }
      if (!Contains(typeRun.out, "isns")) continue;
      SHELL_COMMAND addr = NodeQuery(T.GetString(), "discovery_address");
      IscsiadmRun addrRun;
      HostIscsiRunIscsiadm(addr, addrRun);
      if (addrRun.Failed()) {
        LINENO_LOG.Print(kHostIscsiLogFailure, "ExecShellCmd() call in TmHostImp::EnumISNSServers()Failed to execute the cmd: %s\n",
                         addr.Text().GetString());
        continue;
      }
      if (Contains(addrRun.out, srv.GetString())) gISNSTargetMap[T] = srv;
    }
  }
  return eOk;
}

ErrorStatus TmHostImp::ISNSServerAdd(TslyString const& ISNSServer) {
  LINENO_LOG.Print(kHostIscsiLogProgress, "Entering TmHostImp::ISNSServerAdd()\n");
  for (const TslyString& s : m_ISNSSeverList) {
    if (s == ISNSServer) {
      LINENO_LOG.Print(kHostIscsiLogProgress, "Leaving TmHostImp::ISNSServerAdd()\n");
      return eOk;
    }
  }
  if (!IsServerText(ISNSServer.GetString())) {
    LINENO_LOG.Print(kHostIscsiLogFailure, "TmHostImp::ISNSServerAdd() the server is not an address\n");
    return eInvalidParameter;
  }
  TslyString osType = m_PlatformInfo.os_info.OSType;
  osType.MakeUpper();
  if (osType.Find("SUSE") != -1 && strncmp(m_PlatformInfo.os_info.OSversion.GetString(), "10.", 3) == 0) {
    LINENO_LOG.Print(kHostIscsiLogFailure, "ExecShellCmd() call in TmHostImp::ISNSServerAdd() does not support SLES 10");
    return eNotSupported;
  }
  SHELL_COMMAND discover = HostIscsiIscsiadm({"-m", "discoverydb", "-t", "isns", "-p", ISNSServer.GetString(), "--discover"});
  IscsiadmRun found;
  HostIscsiRunIscsiadm(discover, found);
  if (found.Failed()) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "ExecShellCmd() call in TmHostImp::ISNSServerAdd() Failed to execute the cmd: [%s], Error: [%s]\n",
                     discover.Text().GetString(), found.out);
    return eFailed;
  }
  m_ISNSSeverList.push_back(ISNSServer);

  // The ifaces of the offload transports.
  const char* ifaceDir = m_PlatformInfo.IFaceDir.GetString();
  std::list<TslyString> files;
  int rc = TmUtility::EnumerateDirectories(ifaceDir, kHostIscsiRegularFile, files);
  if (rc != 0) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "EnumerateDirectories() call in TmHostImp::ISNSServerAdd().Unable to enumerate IFace files, error: "
                     "%d\n",
                     rc);
    return eFailed;
  }
  if (files.empty()) {
    LINENO_LOG.Print(kHostIscsiLogFailure, "After EnumerateDirectories() call in TmHostImp::ISNSServerAdd().No IFace files found\n");
    return eFailed;
  }
  std::vector<TslyString> ifaces;
  for (const TslyString& f : files) {
    std::string path = HostIscsiJoin({ifaceDir, f.GetString()});
    char transport[512];
    int got = TmUtility::read_key_value(path.c_str(), "iface.transport_name", transport, sizeof transport, '=');
    if (got != 1) {
      LINENO_LOG.Print(kHostIscsiLogFailure,
                       "read_key_value() call in TmHostImp::ISNSServerAdd()Failed to read %s from file %s and error: "
                       "%d\n",
                       "iface.transport_name", path.c_str(), got);
      continue;
    }
    if (strcasecmp(transport, "kzx2i") == 0 || strcasecmp(transport, "ozdi") == 0) ifaces.push_back(f);
  }

  // One node record per discovered target and offload iface.
  std::string out = found.out;
  size_t ls = 0;
  while (ls < out.size()) {
    size_t nl = out.find('\n', ls);
    std::string line = out.substr(ls, nl == std::string::npos ? std::string::npos : nl - ls);
    ls = nl == std::string::npos ? out.size() : nl + 1;
    if (line.empty()) continue;
    size_t blank = line.find(' ');
    if (blank == std::string::npos) return eFailed;
    std::string portal = line.substr(0, blank);
    std::string targetName = line.substr(blank + 1);
    // What the server answers reaches iscsiadm only as a well-formed target
    // name and portal address; anything else is skipped.
    if (!AcceptTargetName("TmHostImp::ISNSServerAdd()", targetName.c_str())) continue;
    size_t at = portal.find(":3260");
    if (at != std::string::npos && !IsServerText(portal.substr(0, at))) {
      LINENO_LOG.Print(kHostIscsiLogFailure, "TmHostImp::ISNSServerAdd(): skipped a portal that is not an address\n");
      continue;
    }
    if (at != std::string::npos) {
      for (const TslyString& iface : ifaces) {
        SHELL_COMMAND node = HostIscsiIscsiadm({"-m", "node", "-o", "new", "-I", iface.GetString(), "-T", targetName, "-p",
                                       portal.substr(0, at) + ":3260,1"});
        IscsiadmRun made;
        HostIscsiRunIscsiadm(node, made);
        if (made.Failed()) {
          LINENO_LOG.Print(kHostIscsiLogFailure,
                           "ExecShellCmd() call in TmHostImp::ISNSServerAdd() Failed to execute the cmd: [%s], Error: "
                           "[%s]\n",
                           node.Text().GetString(), made.out);
          return eFailed;
        }
      }
    }
    keyStr = targetName.c_str();
    server = ISNSServer;
    gISNSTargetMap.insert(std::make_pair(keyStr, server));  // an earlier server of the target stays
  }
  EnumISCSITargets(false);
  LINENO_LOG.Print(kHostIscsiLogProgress, "Leaving TmHostImp::ISNSServerAdd()\n");
  return eOk;
}

ErrorStatus TmHostImp::ISNSServerRemove(TslyString const& ISNSServer) {
  if (!IsServerText(ISNSServer.GetString())) {
    LINENO_LOG.Print(kHostIscsiLogFailure, "TmHostImp::ISNSServerRemove() the server is not an address\n");
    return eInvalidParameter;
  }
  SHELL_COMMAND cmd = HostIscsiIscsiadm({"-m", "discoverydb", "-t", "isns", "-p", ISNSServer.GetString(), "-o", "delete"});
  LINENO_LOG.Print(kHostIscsiLogProgress, "TmHostImp::ISNSServerRemove() Remove iSNS Server: %s\r\n", ISNSServer.GetString());
  LINENO_LOG.Print(kHostIscsiLogProgress, "ExecShellCmd() call in TmHostImp::ISNSServerRemove() to execute the cmd: [%s]\n",
                   cmd.Text().GetString());
  IscsiadmRun run;
  HostIscsiRunIscsiadm(cmd, run);
  if (run.Failed()) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "ExecShellCmd() call in TmHostImp::ISNSServerRemove() Failed to execute the cmd: [%s], Error: "
                     "[%s]\n",
                     cmd.Text().GetString(), run.out);
    return eFailed;
  }
  bool listed = false;
  for (size_t i = 0; i < m_ISNSSeverList.size(); ++i) {
    if (m_ISNSSeverList[i] == ISNSServer) {
      m_ISNSSeverList.erase(m_ISNSSeverList.begin() + static_cast<long>(i));
      listed = true;
      break;
    }
  }
  if (!listed) return eFailed;

  int colon = ISNSServer.Find(':');
  TslyString address = colon == -1 ? ISNSServer : ISNSServer.Left(colon);
  for (auto it = gISNSTargetMap.begin(); it != gISNSTargetMap.end();) {
    if (it->second.Find(address.GetString()) == -1) {
      ++it;
      continue;
    }
    if (!AcceptTargetName("TmHostImp::ISNSServerRemove()", it->first.GetString())) {
      ++it;
      continue;
    }
    SHELL_COMMAND del = HostIscsiIscsiadm({"-m", "node", "-o", "delete", "-T", it->first.GetString()});
    IscsiadmRun gone;
    HostIscsiRunIscsiadm(del, gone);
    if (!gone.Failed()) {
      it = gISNSTargetMap.erase(it);
    } else {
      LINENO_LOG.Print(kHostIscsiLogFailure,
                       "ExecShellCmd() call in TmHostImp::ISNSServerRemove() Failed to execute the cmd: [%s], Error: "
                       "[%s]\n",
                       del.Text().GetString(), gone.out);
      ++it;
    }
  }
  ClearISCSITargetList();
  EnumISCSITargets(false);
  return eOk;
}

ErrorStatus TmHostImp::ISNSServerRefresh(TslyString const& ISNSServer) {
  LINENO_LOG.Print(kHostIscsiLogProgress, "TmHostImp::ISNSServerRefresh() Refresh iSNS Server: NOT SUPPORTED %s\r\n",
                   ISNSServer.GetString());
  return eNotSupported;
}

int TmHostImp::GetISNSServerCount() { return static_cast<int>(m_ISNSSeverList.size()); }

ErrorStatus TmHostImp::GetISNSServer(int nIndex, TslyString& ISNSServer) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_ISNSSeverList.size())) return eFailed;
  ISNSServer = m_ISNSSeverList[static_cast<size_t>(nIndex)];
  return eOk;
}

// ---- Initiator name ---------------------------------------------------------

ErrorStatus TmHostImp::SetISCSIInitiatorName(TslyString const& ISCSIInitiatorName) {
  // Only an iSCSI node name (iqn., eui. or naa.) is written: anything else
  // (a line break, a blank, an option) would not name the initiator.
  if (!TmUtility::IsIscsiNodeName(ISCSIInitiatorName.GetString())) return eInvalidParameter;
  TslyString file;
  file.Format("%s/%s", "/etc/iscsi", "initiatorname.iscsi");
  KEY_PAIR_INFO keyPair;
  keyPair.Key = "InitiatorName";
  keyPair.Value = ISCSIInitiatorName;
  if (TmUtility::write_key_value(file, keyPair, '=', false, true) != eOk) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "write_key_value() call in TmHostImp::SetISCSIInitiatorName().Failed to set InitiatorName\n");
    return eFailed;
  }
  return eOk;
}

ErrorStatus TmHostImp::GetISCSIInitiatorName(TslyString& ISCSIInitiatorName) {
  TslyString file;
  file.Format("%s/%s", m_PlatformInfo.ISCSIConfDir.GetString(), m_PlatformInfo.ISCSIInitiatorFile.GetString());
  char value[512];
  int found = TmUtility::read_key_value(file.GetString(), "InitiatorName", value, sizeof value, '=');
  if (found != 1) {
    LINENO_LOG.Print(kHostIscsiLogFailure,
                     "read_key_value() call in TmHostImp::GetISCSIInitiatorName()Failed to read %s from file %s and "
                     "error: %d\n",
                     "InitiatorName", file.GetString(), found);
    return eFailed;
  }
  ISCSIInitiatorName = value;
  return eOk;
}

// The initiator's CHAP shared secret has no place on this platform: the
// host reports it as not supported and changes nothing.
ErrorStatus TmHostImp::SetISCSICHAPSharedSecret(char const* /*Secret*/, U32 /*SecretSize*/) { return eNotSupported; }

// ---- iSCSI devices ----------------------------------------------------------

ErrorStatus TmHostImp::refreshISCSIDevice() {
  for (TmPhysicalAdapter* adapter : mPhyAdapters) {
    U32 ports = adapter->GetPhyPortsCount();
    for (U32 p = 0; p < ports; ++p) {
      TmPhysicalPortPtr port;
      if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk || !port) continue;
      U32 functions = port->GetFunctionCount();
      for (U32 f = 0; f < functions; ++f) {
        TmFunctionPtr function;
        if (port->GetFunction(static_cast<U16>(f), function) != eOk || !function) continue;
        TmISCSIDevicePtr device;
        if (function->GetISCSIDevice(device) == eOk && device) device->refresh();
      }
    }
  }
  return eOk;
}
