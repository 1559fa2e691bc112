#include "CoreModes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AgentLog.h"
#include "AgentProperties.h"
#include "AgentText.h"
#include "CoreLog.h"
#include "RequestFrame.h"
#include "SysRoot.h"

int g_coreQuietModeEnable = 0;
int g_ForceSingleRefresh = 0;
int g_inUserMode = 0;
int g_configChange = 0;

int CoreLoadQuietMode() {
  std::string text, value;
  if (!PrefReadPreferenceFile(&text)) return -1;
  if (!PrefGetProperty(text, "node.agent.quiet.mode.enable", &value)) {
    g_coreQuietModeEnable = 0;
    return 0;
  }
  char* end = nullptr;
  const long mode = strtol(value.c_str(), &end, 10);
  if (end == value.c_str() || (mode != 0 && mode != 1)) return -1;
  g_coreQuietModeEnable = static_cast<int>(mode);
  return 0;
}

int CoreGetQuietMode() { return g_coreQuietModeEnable; }

int CoreSetQuietMode(int mode) {
  g_coreQuietModeEnable = mode;
  return mode;
}

int CoreRequiresSingleRefresh() {
  CriticalSection section;
  g_ForceSingleRefresh = 1;
  CoreLogMessage(CORE_MSG_DEBUG, "No Fibre Channel Adapters found need refresh.");
  return 1;
}

int CoreClearSingleRefresh() {
  g_ForceSingleRefresh = 0;
  return 0;
}

int CoreForceSingleRefresh() {
  if (g_ForceSingleRefresh != 0) return -1;
  g_ForceSingleRefresh = 1;
  return 0;
}

void CoreBeginSingleUserMode() { g_inUserMode = 1; }

int CoreInSingleUserMode() { return g_inUserMode; }

int CoreEndSingleUserMode() {
  g_inUserMode = 0;
  if (g_configChange != 1) return g_configChange;
  Log(VTLX_INFO, "CoreEndSingleUserMode: Out of single user mode mode - Notifying clients of change\n");
  g_configChange = 0;
  return CoreForceSingleRefresh();
}

namespace {

std::string AliasKey(unsigned adapter, unsigned port) {
  char key[96];
  snprintf(key, sizeof key, "host.cna.ethernet.hba.%u.port.%u.port.alias", adapter, port);
  return key;
}

std::string AdapterProperty(const char* format, int adapter, size_t max) {
  char key[64], value[513] = {};
  snprintf(key, sizeof key, format, adapter);
  if (CoreGetNetAgentPropertyV2(key, value, sizeof value) != 0) return std::string();
  return std::string(value).substr(0, max);
}

}  // namespace

int CoreGetPortAlias(char* buffer, size_t size, unsigned adapter, unsigned port) {
  return CoreGetNetAgentPropertyV2(AliasKey(adapter, port).c_str(), buffer, size);
}

int CoreSetPortAlias(const char* alias, unsigned adapter, unsigned port) {
  const std::string key = AliasKey(adapter, port);
  const int result = CoreSetNetAgentPropertyV2(key.c_str(), alias);
  // The second properties file would get the alias too; it is never named.
  if (!CoreGetConfig1FileName().empty()) {
    std::string text;
    if (vtdm::ReadFile(CoreGetConfig1FileName(), text))
      vtdm::WriteFileAtomic(CoreGetConfig1FileName(), PrefSetProperty(text, key.c_str(), alias), 0600);
  }
  return result;
}

int CoreGetDemoRegion(const char* /*ignored*/, char* buffer, size_t size, int adapter, int /*port*/) {
  const std::string serial = AdapterProperty("host.cna.ethernet.hba.%d.serial", adapter, 14);
  const std::string name = AdapterProperty("host.cna.ethernet.hba.%d.Name", adapter, 8);
  FILE* demo = fopen("demo_vpd", "r");
  if (demo == nullptr) return 0;
  char line[kDemoRegionSlot];
  for (size_t slot = 0; (slot + 1) * kDemoRegionSlot <= size; ++slot) {
    if (fgets(line, sizeof line, demo) == nullptr) {
      if (ferror(demo)) Log(VTLX_DEBUG, "PrefGetProperty: Failed to read demo region file.");
      break;
    }
    memcpy(buffer + slot * kDemoRegionSlot, line, strlen(line) + 1);
  }
  fclose(demo);
  if (size >= 56 + serial.size()) memcpy(buffer + 56, serial.data(), serial.size());
  if (size >= 46 + name.size()) memcpy(buffer + 46, name.data(), name.size());
  return 0;
}
