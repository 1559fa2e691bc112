// The IPv4 gateway-route test and the program runner of the core.
#include "VtmapiLock.h"

#include "ProgramRunner.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstring>
#include <net/route.h>

int checkGatewayRoute(const char* ifname, uint32_t* gw) {
  LogMsg(VTMAPI_LOG_DEBUG, "checkGatewayRoute: enter\n");
  if (gw != nullptr) *gw = 0;
  FILE* f = fopen(vtdm::RootPath("/proc/net/route").c_str(), "r");
  if (f == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "INET (IPv4) not configured in this system.\n");
    return 0;
  }
  char line[1024];
  uint32_t gateway = 0;
  while (fgets(line, sizeof line, f) != nullptr) {
    char iface[17] = {}, dest[129] = {}, gate[129] = {}, mask[129] = {};
    unsigned flags = 0;
    int refcnt = 0, use = 0, metric = 0, mtu = 0, window = 0, irtt = 0;
    int n = sscanf(line, "%16s %128s %128s %X %d %d %d %128s %d %d %d\n", iface, dest, gate, &flags, &refcnt,
                   &use, &metric, mask, &mtu, &window, &irtt);
    if (n <= 9 || !(flags & RTF_UP) || ifname == nullptr || strcmp(iface, ifname) != 0) continue;
    LogMsg(VTMAPI_LOG_DEBUG, "Iface = %s, Dest = %s, Gate = %s, Mask = %s, Flags = 0x%x\n", iface, dest, gate, mask,
           flags);
    if (flags & RTF_GATEWAY) {
      LogMsg(VTMAPI_LOG_DEBUG, "Iface = %s is used as a GATEWAY route\n", iface);
      gateway = 1;
    }
  }
  fclose(f);
  if (gw != nullptr) *gw = gateway;
  LogMsg(VTMAPI_LOG_DEBUG, "checkGatewayRoute: exit, gateway_route = 0x%x\n", gateway);
  return 1;
}

int ExecCmdStr(const std::vector<std::string>& argv, char* buf, size_t size) {
  std::string line;
  for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
  LogMsg(VTMAPI_LOG_WARNING, "ExecCmdStr: cmdStr = %s, bufSize = 0x%zx\n", line.c_str(), size);
  vtdm::RunResult result;
  vtdm::RunProgram(argv, result);
  if (!result.started) {
    LogMsg(VTMAPI_LOG_WARNING, "ExecCmdString: popen() pipe_fp1 failed.\n");
    return -1;
  }
  size_t count = result.out.size() < size ? result.out.size() : size;
  if (buf != nullptr && count > 0) memcpy(buf, result.out.data(), count);
  // The whole output arrives as one read.
  if (count > 0)
    LogMsg(VTMAPI_LOG_WARNING, "ExecCmdString: cnt = %d from fread(), resultBuf = %s.\n", static_cast<int>(count),
           result.out.substr(0, count).c_str());
  LogMsg(VTMAPI_LOG_WARNING, "ExecCmdString: total_cnt = %zu from fread(), bufSize = 0x%zx.\n", count, size);
  LogMsg(VTMAPI_LOG_WARNING, "ExecCmdString: pclose(), ret = %d\n", result.exitStatus);
  return 0;
}
