// What every advanced-parameter getter and setter does the same way: record
// the value, apply the caller's buffer size rules, wait for the link.
#include "AdvParams.h"

#include "AdapterInfo.h"
#include "Clock.h"
#include "Ethtool.h"
#include "PersistFiles.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

constexpr int kLinkPollAttempts = 40;
constexpr uint32_t kLinkPollIntervalMs = 50;

}  // namespace

int AdvParamAnswer(_ADAPTER_INFO* adapter, const char* who, const char* key, const char* text,
                   char* value, uint32_t* length) {
  if (SetAdvKeyInPersistentFile(adapter, key, text) != 0)
    LogMsg(VTMAPI_LOG_INFO, "%s: failed to save key and value into persistent file\n", who);
  uint32_t required = static_cast<uint32_t>(strlen(text)) + 1;
  LogMsg(VTMAPI_LOG_INFO, "%s: requiredLen = %d, *pCurValLen = %d\n", who, static_cast<int>(required),
         static_cast<int>(*length));
  int result = kParamOk;
  if (value != nullptr && *length < required)
    result = kParamBufShort;
  else if (value != nullptr)
    memcpy(value, text, required);
  *length = required;
  return result;
}

int AdvParamRecord(_ADAPTER_INFO* adapter, const char* key, const char* value) {
  if (SetAdvKeyInPersistentFile(adapter, key, value) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to update %s to %s in persistent file\n", key, value);
    return kParamRefused;
  }
  LogMsg(VTMAPI_LOG_INFO, "Update %s to %s in persistent file successfully\n", key, value);
  return kParamOk;
}

void PollLinkUp(_ADAPTER_INFO* adapter) {
  for (int i = 0; i < kLinkPollAttempts; ++i) {
    uint32_t up = 0;
    if (EthtoolGetLinkStatus(adapter, &up) < 0) continue;
    if (up) return;
    vtdm::SleepMs(kLinkPollIntervalMs);
  }
}
