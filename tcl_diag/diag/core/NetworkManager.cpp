// NetworkManager control of an interface and the counters of "ip -s link".
#include "NetworkManager.h"

#include "AdapterInfo.h"
#include "Clock.h"
#include "ProgramRunner.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFailed = 201;
constexpr size_t kNmOutput = 1023;  // what the NetworkManager commands' answers are read up to
constexpr size_t kIpOutput = 511;
constexpr uint32_t kLog = VTMAPI_LOG_WARNING;
uint32_t nmcli_version = 0;

// Runs a program; false when it cannot be started. out gets at most limit
// bytes of its output (standard error joined when merge is set); ok tells
// whether it exited with status 0.
bool Run(const std::vector<std::string>& argv, size_t limit, std::string* out, bool merge = false,
         bool* ok = nullptr) {
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = merge;
  o.timeoutMs = 60000;
  bool exitedZero = vtdm::RunProgram(argv, r, o);
  if (ok != nullptr) *ok = exitedZero;
  if (!r.started) return false;
  *out = r.out.substr(0, limit);
  return true;
}

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The lines of text that name the interface as one of their blank-separated
// words.
std::string LinesNaming(const std::string& text, const char* ifname) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    size_t w = 0;
    while (w < line.size()) {
      size_t s = line.find_first_not_of(" \t\r", w);
      if (s == std::string::npos) break;
      size_t e = line.find_first_of(" \t\r", s);
      if (e == std::string::npos) e = line.size();
      if (line.compare(s, e - s, ifname) == 0) {
        out += line + "\n";
        break;
      }
      w = e;
    }
    pos = end + 1;
  }
  return out;
}

bool Syntax2() { return nmcliVersion() == 2; }

}  // namespace

uint32_t nmcliVersion() {
  if (nmcli_version != 0) return nmcli_version;
  std::string out;
  if (!Run({"nmcli"}, kNmOutput, &out, true)) return nmcli_version;
  nmcli_version = Contains(out, "g[eneral]") ? 2 : 1;
  return nmcli_version;
}

void ResetNmcliVersion() { nmcli_version = 0; }

uint32_t IsNmcliAvailable(bool* available) {
  *available = !vtdm::FindProgram("nmcli").empty();
  return 0;
}

uint32_t IsNetworkManagerRunning(bool* running) {
  *running = false;
  bool available = false;
  if (IsNmcliAvailable(&available) != 0 || !available) return 0;
  std::string out;
  const std::vector<std::string> argv = Syntax2() ? std::vector<std::string>{"nmcli", "-t", "-f", "running", "general", "status"}
                                                  : std::vector<std::string>{"nmcli", "-t", "-f", "running", "nm", "status"};
  if (!Run(argv, kNmOutput, &out)) {
    LogMsg(kLog, "IsNetworkManagerRunning(): ExecCmdStr() failed");
    return kFailed;
  }
  *running = out.compare(0, 7, "running") == 0;
  return 0;
}

uint32_t IfaceControlledByNM(const _ADAPTER_INFO* adapter, bool* managed) {
  *managed = false;
  std::string out;
  if (!Run({"nmcli", "dev", "status"}, kNmOutput, &out)) {
    LogMsg(kLog, "IfaceControlledByNM(): ExecCmdStr() failed");
    return kFailed;
  }
  out = LinesNaming(out, adapter->service_name);
  if (Contains(out, "connected")) {
    *managed = true;
    return 0;
  }
  return Contains(out, "unmanaged") ? 0 : kFailed;
}

uint32_t DevIsAvailForNetworkManager(const _ADAPTER_INFO* adapter) {
  for (int i = 0; i < 5; ++i) {
    std::string out;
    if (!Run({"nmcli", "dev", "status"}, kNmOutput, &out)) {
      LogMsg(kLog, "DevIsAvailForNetworkManager(): ExecCmdStr() failed");
      return kFailed;
    }
    if (!Contains(LinesNaming(out, adapter->service_name), "unavailable")) return 0;
    vtdm::SleepMs(2000);
  }
  LogMsg(kLog, "DevIsAvailForNetworkManager(): NetworkManager failed to control device");
  return kFailed;
}

uint32_t GetConUuidFromNetworkManager(_ADAPTER_INFO* adapter) {
  memset(adapter->con_uuid, 0, sizeof adapter->con_uuid);
  std::string out;
  const std::vector<std::string> argv = Syntax2() ? std::vector<std::string>{"nmcli", "-f", "uuid,NAME", "con", "show"}
                                                  : std::vector<std::string>{"nmcli", "-f", "uuid,devices", "con", "status"};
  if (!Run(argv, kNmOutput, &out)) {
    LogMsg(kLog, "GetConUuidFromNetworkManager(): ExecCmdStr() failed");
    return kFailed;
  }
  out = LinesNaming(out, adapter->service_name);
  const size_t s = out.find_first_not_of(" \t\r\n");
  const size_t e = s == std::string::npos ? s : out.find_first_of(" \t\r\n", s);
  if (s == std::string::npos || e - s >= sizeof adapter->con_uuid) {
    LogMsg(kLog, "GetConUuidFromNetworkManager(): Device is not disconnected from NetworkManager");
    return kFailed;
  }
  memcpy(adapter->con_uuid, out.data() + s, e - s);
  return 0;
}

uint32_t DisconDevFromNetworkManager(const _ADAPTER_INFO* adapter) {
  LogMsg(kLog, "Gateway route: use NetworkManager for interface %s", adapter->service_name);
  const bool v2 = Syntax2();
  std::string out;
  bool ok = v2 ? Run({"nmcli", "device", "disconnect", adapter->service_name}, kNmOutput, &out, true)
               : Run({"nmcli", "dev", "disconnect", "iface", adapter->service_name}, kNmOutput, &out);
  if (!ok) {
    LogMsg(kLog, "DisconDevFromNetworkManager(): ExecCmdStr() failed");
    return kFailed;
  }
  if (!Contains(out, "disconnected") && !(v2 && out.empty())) {
    LogMsg(kLog, "DisconDevFromNetworkManager(): Device is not disconnected from NetworkManager");
    return kFailed;
  }
  return 0;
}

namespace {

// Whether to go through NetworkManager: it runs and manages the interface.
// 0 with the answer, or 201.
uint32_t ThroughNetworkManager(_ADAPTER_INFO* adapter, const char* caller, bool* nm) {
  *nm = false;
  bool running = false;
  if (IsNetworkManagerRunning(&running) != 0 || !running) {
    LogMsg(VTMAPI_LOG_INFO, "%s: NetworkManager is not available/running\n", caller);
    return 0;
  }
  return IfaceControlledByNM(adapter, nm);
}

// A program whose exit status tells success.
bool Succeeds(const std::vector<std::string>& argv) {
  std::string out;
  bool ok = false;
  return Run(argv, kNmOutput, &out, false, &ok) && ok;
}

}  // namespace

int BringDownConnection(_ADAPTER_INFO* adapter, int sock) {
  bool nm = false;
  if (ThroughNetworkManager(adapter, "BringDownConnection", &nm) != 0) return kFailed;
  const char* ifname = adapter->service_name;
  if (nm) {
    if (GetConUuidFromNetworkManager(adapter) != 0 || adapter->con_uuid[0] == '\0') {
      LogMsg(kLog, "BringDownConnection(): GetConUuidFromNetworkManager() failed");
      return kFailed;
    }
    if (DisconDevFromNetworkManager(adapter) != 0) {
      LogMsg(kLog, "BringDownConnection(): DisconDevFromNetworkManager() failed");
      return kFailed;
    }
    if (ClrIfFlags(sock, ifname, IFF_UP) != 0) {
      LogMsg(kLog, "BringDownConnection(): ClrIfFlags() failed");
      return kFailed;
    }
    adapter->conn_down_state = 2;
    return 0;
  }
  LogMsg(kLog, "Gateway route: use ifdown/ifup for interface %s", ifname);
  if (!Succeeds({"ifdown", ifname})) {
    LogMsg(kLog, "BringDownConnection(): ExecCmdStr() failed");
    return kFailed;
  }
  adapter->conn_down_state = 1;
  return 0;
}

int BringUpConnection(_ADAPTER_INFO* adapter, int sock) {
  const char* ifname = adapter->service_name;
  if (adapter->conn_down_state == 2) {
    if (SetIfFlags(sock, ifname, IFF_UP | IFF_RUNNING) != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "BringUpConnection() %s: SefIfFlags() failed", ifname);
      return kFailed;
    }
    if (DevIsAvailForNetworkManager(adapter) != 0) {
      LogMsg(kLog, "BringUpConnection(): device is not available for NetworkManager");
      return kFailed;
    }
  }
  bool nm = false;
  if (ThroughNetworkManager(adapter, "BringUpConnection", &nm) != 0) return kFailed;
  if (nm) {
    LogMsg(kLog, "Gateway route: use NetworkManager for interface %s", ifname);
    for (int i = 0; i < 10; ++i) {
      uint16_t flags = 0;
      if (GetIfFlags(sock, ifname, &flags) == 0 && (flags & IFF_RUNNING)) {
        char uuid[sizeof adapter->con_uuid + 1] = {};
        memcpy(uuid, adapter->con_uuid, sizeof adapter->con_uuid);
        if (Succeeds({"nmcli", "con", "up", "uuid", uuid})) return 0;
        break;
      }
      vtdm::SleepMs(1000);
    }
    LogMsg(kLog, "BringUpConnection(): ExecCmdStr() failed");
    return kFailed;
  }
  LogMsg(kLog, "Gateway route: use ifdown/ifup for interface %s", ifname);
  for (int i = 0; i < 5; ++i) {
    if (!Succeeds({"ifup", ifname})) {
      LogMsg(kLog, "BringUpConnection(): ExecCmdStr() failed");
      return kFailed;
    }
    vtdm::SleepMs(1000);
    uint16_t flags = 0;
    int rc = GetIfFlags(sock, ifname, &flags);
    LogMsg(kLog, "BringUpConnection(): GetIfFlags() iRet = 0x%x, ifFlags = 0x%x", rc, flags);
    if (rc != 0) {
      LogMsg(kLog, "BringUpConnection(): GetIfFlags() failed");
      return kFailed;
    }
    if (flags & IFF_UP) return 0;
  }
  LogMsg(kLog, "BringUpConnection(): ifup failed after 5 tries");
  return kFailed;
}

namespace {

// The first two numbers of the line after the counters' header ("TX:" or
// "RX:", the first word of its line) of "ip -s link show" output.
bool Counters(const std::string& text, const char* header, uint64_t* bytes, uint64_t* pkts) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;
    const size_t s = text.find_first_not_of(" \t", pos);
    if (s != std::string::npos && s < end && text.compare(s, strlen(header), header) == 0) {
      const size_t next = end + 1;
      size_t nextEnd = text.find('\n', next);
      if (nextEnd == std::string::npos) nextEnd = text.size();
      const std::string line = text.substr(next, nextEnd - next);
      return sscanf(line.c_str(), "%" SCNu64 " %" SCNu64, bytes, pkts) == 2;
    }
    pos = end + 1;
  }
  return false;
}

}  // namespace

uint32_t ReadVfStats(const char* ifname, uint64_t* sentBytes, uint64_t* sentPkts, uint64_t* recvBytes,
                     uint64_t* recvPkts) {
  std::string out;
  if (ifname == nullptr || strnlen(ifname, IFNAMSIZ) >= IFNAMSIZ || !Run({"ip", "-s", "link", "show", ifname}, kIpOutput, &out) ||
      !Counters(out, "TX:", sentBytes, sentPkts)) {
    LogMsg(VTMAPI_LOG_DEBUG, "ReadVfStats(): ExecCmdStr() failed\r\n");
    return 8;
  }
  LogMsg(VTMAPI_LOG_INFO, "ReadVfStats(): total_sent_bytes: %llu, total_sent_bytes: %llu\r\n",
         static_cast<unsigned long long>(*sentBytes), static_cast<unsigned long long>(*sentPkts));
  if (!Counters(out, "RX:", recvBytes, recvPkts)) {
    LogMsg(VTMAPI_LOG_DEBUG, "ReadVfStats(): ExecCmdStr() failed\r\n");
    return 8;
  }
  LogMsg(VTMAPI_LOG_INFO, "ReadVfStats(): total_recv_bytes: %llu, total_recv_pkts: %llu\r\n",
         static_cast<unsigned long long>(*recvBytes), static_cast<unsigned long long>(*recvPkts));
  return 0;
}
