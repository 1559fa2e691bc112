// The per-adapter DCBX file "dcbxParam": 65 "key=value" lines mirroring the
// words of the admin configuration.
#include "PersistFiles.h"

#include "AdapterInfo.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

uint32_t* Words(DCBX_ADMIN_CFG* cfg) { return reinterpret_cast<uint32_t*>(cfg); }
const uint32_t* Words(const DCBX_ADMIN_CFG* cfg) { return reinterpret_cast<const uint32_t*>(cfg); }

const DcbxCfgKey* FindKey(const std::string& key) {
  for (const DcbxCfgKey& k : dcbxCfgKeyList)
    if (k.key != nullptr && key == k.key) return &k;
  return nullptr;
}

}  // namespace

int SetDcbxCfgInfoToPersistentFile(const _ADAPTER_INFO* adapter, const DCBX_ADMIN_CFG* cfg) {
  LogMsg(VTMAPI_LOG_INFO, "===== SetDcbxCfgInfoToPersistentFile =====\n");
  char path[kPersistPathSize];
  if (PrepareFileToOpen(adapter, DcbxParamPersistFile, path) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to create the path\n");
    return -1;
  }
  for (int i = 0; i < 8; ++i)
    LogMsg(VTMAPI_LOG_INFO, "pDcbxCfgParams->admin_recommendation_bw_percentage[%d] = %d", i,
           static_cast<int>(cfg->admin_recommendation_bw_percentage[i]));
  std::string text;
  const uint32_t* w = Words(cfg);
  for (const DcbxCfgKey& k : dcbxCfgKeyList) {
    if (k.key == nullptr) break;
    char line[128];
    snprintf(line, sizeof line, "%s=%d\n", k.key, static_cast<int32_t>(w[DcbxCfgKeyWord(k.id)]));
    text += line;
  }
  if (!vtdm::WriteFileAtomic(vtdm::RootPath(path), text, 0644)) {
    int e = errno;
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to open/create %s, errno = %d, error = %s\n", path, e,
           strerror(e));
    return -1;
  }
  LogMsg(VTMAPI_LOG_INFO, "%s is created successfully\n", path);
  return 0;
}

int GetDcbxCfgInfoFromPersistentFile(const _ADAPTER_INFO* adapter, DCBX_ADMIN_CFG* cfg) {
  LogMsg(VTMAPI_LOG_INFO, "===== GetDcbxKeysInPersistentFile =====\n");
  char path[kPersistPathSize];
  if (PrepareFileToOpen(adapter, DcbxParamPersistFile, path) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to create the path\n");
    return -1;
  }
  std::string text;
  if (!vtdm::ReadFile(vtdm::RootPath(path), text)) {
    int e = errno;
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to open %s, errno = %d, error = %s\n", path, e, strerror(e));
    return -1;
  }
  LogMsg(VTMAPI_LOG_INFO, "Allocate buffer with size = %d\n", static_cast<int>(text.size()));
  if (text.empty()) {
    LogMsg(VTMAPI_LOG_INFO, "GetDcbxCfgInfoFromPersistentFile: empty file\n");
    return -1;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetDcbxCfgInfoFromPersistentFile: buffer with size = %d\n",
         static_cast<int>(text.size() + 1));
  uint32_t* w = Words(cfg);
  for (size_t pos = 0; pos < text.size();) {
    size_t eq = text.find('=', pos);
    if (eq == std::string::npos) break;  // a key without a value ends the file
    size_t eol = text.find('\n', eq);
    if (eol == std::string::npos) eol = text.size();
    const DcbxCfgKey* k = FindKey(text.substr(pos, eq - pos));
    if (k != nullptr) {
      std::string value = text.substr(eq + 1, eol - eq - 1);
      w[DcbxCfgKeyWord(k->id)] = static_cast<uint32_t>(strtol(value.c_str(), nullptr, 10));
    }
    pos = eol + 1;
  }
  return 0;
}
