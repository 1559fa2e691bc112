// Shared steps of the port parameters (PortParamUtil.h).
#include "PortParamUtil.h"

#include "AdapterInfo.h"
#include "Ethtool.h"
#include "OsUtil.h"
#include "PersistFiles.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/ethtool.h>
#include <net/if.h>

namespace vtdm {
namespace link {

int SendEthtoolCommand(_ADAPTER_INFO* adapter, void* command) {
  ifreq envelope;
  memset(&envelope, 0, sizeof envelope);
  size_t n = strnlen(adapter->service_name, IFNAMSIZ);
  if (n >= IFNAMSIZ) {
    // A cut name could address another interface.
    LogMsg(VTMAPI_LOG_DEBUG, "send_ethtool_ioctl: interface name %.32s does not fit the request\n",
           adapter->service_name);
    errno = ENODEV;
    return -1;
  }
  memcpy(envelope.ifr_name, adapter->service_name, n);
  envelope.ifr_data = static_cast<char*>(command);
  return send_ethtool_ioctl(adapter, &envelope);
}

int EthtoolGetValue(_ADAPTER_INFO* adapter, uint32_t cmd, uint32_t* value) {
  ethtool_value v;
  memset(&v, 0, sizeof v);
  v.cmd = cmd;
  int err = SendEthtoolCommand(adapter, &v);
  if (err >= 0) *value = v.data;
  return err;
}

int EthtoolSetValue(_ADAPTER_INFO* adapter, uint32_t cmd, uint32_t value) {
  ethtool_value v;
  memset(&v, 0, sizeof v);
  v.cmd = cmd;
  v.data = value;
  return SendEthtoolCommand(adapter, &v);
}

bool ParseSetterValue(const char* text, uint32_t* number) {
  if (text == nullptr || text[0] == '\0' || !IsAllDigitsStr(text)) return false;
  errno = 0;
  unsigned long long v = strtoull(text, nullptr, 10);
  if (errno == ERANGE || v > 0xFFFFFFFFull) return false;
  *number = static_cast<uint32_t>(v);
  return true;
}

void EnumListWriter::Put(const char* text) {
  size_t n = strlen(text) + 1;
  if (list_ != nullptr && used_ + n <= capacity_) memcpy(list_ + used_, text, n);
  used_ += n;
}

void EnumListWriter::Add(const char* value, const char* name) {
  Put(value);
  Put(name);
}

void EnumListWriter::Add(uint32_t value, const char* name) {
  char text[16];
  snprintf(text, sizeof text, "%u", value);
  Add(text, name);
}

int EnumListWriter::Close(uint32_t* length, const char* shortLog) {
  size_t needed = used_ + 1;
  int result = 0;
  if (list_ != nullptr && capacity_ < needed) {
    LogMsg(VTMAPI_LOG_INFO, shortLog, capacity_, static_cast<unsigned>(needed));
    result = 3;
  } else if (list_ != nullptr) {
    list_[used_] = '\0';
  }
  *length = static_cast<uint32_t>(needed);
  return result;
}

int RecordSetting(_ADAPTER_INFO* adapter, const char* key, const char* value, bool dots,
                  uint32_t failLevel) {
  if (SetAdvKeyInPersistentFile(adapter, key, value) != 0) {
    LogMsg(failLevel, "Failed to update %s to %s in persistent file\n", key, value);
    return 16;
  }
  if (dots)
    LogMsg(VTMAPI_LOG_INFO, "Update %s to %s in persistent file successfully.....\n", key, value);
  else
    LogMsg(VTMAPI_LOG_INFO, "Update %s to %s in persistent file successfully\n", key, value);
  return 0;
}

int AnswerValue(_ADAPTER_INFO* adapter, const char* saveWho, const char* sizeWho, const char* key,
                const char* text, char* value, uint32_t* length) {
  if (SetAdvKeyInPersistentFile(adapter, key, text) != 0)
    LogMsg(VTMAPI_LOG_INFO, "%s: failed to save key and value into persistent file\n", saveWho);
  uint32_t required = static_cast<uint32_t>(strlen(text)) + 1;
  LogMsg(VTMAPI_LOG_INFO, "%s: requiredLen = %d, *pCurValLen = %d\n", sizeWho,
         static_cast<int>(required), static_cast<int>(*length));
  int result = 0;
  if (value != nullptr && *length < required)
    result = -2;
  else if (value != nullptr)
    memcpy(value, text, required);
  *length = required;
  return result;
}

void BeginGetter(_ADAPTER_INFO* adapter, const char* key, char* value, const uint32_t* length) {
  if (value != nullptr && *length > 0) value[0] = '\0';
  char recorded[64] = {};
  GetAdvKeyInPersistentFile(adapter, key, recorded);
}

}  // namespace link
}  // namespace vtdm
