// Formats an enumeration table into the enumeration list of the
// advanced-parameter interface.
#include "AdvParams.h"

#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstring>

namespace {

// Appends one terminated text while the running size still fits.
void ParamEnumInfoAppend(char* list, uint32_t limit, uint32_t* used, const char* text) {
  uint32_t n = static_cast<uint32_t>(strlen(text)) + 1;
  if (list != nullptr && *used + n <= limit) memcpy(list + *used, text, n);
  *used += n;
}

}  // namespace

uint32_t GetNicParamEnumInfo(const PARAM_ENUM_MAP* table, char* list, uint32_t* length) {
  uint32_t limit = *length, used = 0;
  for (const PARAM_ENUM_MAP* row = table; row != nullptr && strcmp(row->name, "Invalid") != 0;
       ++row) {
    LogMsg(VTMAPI_LOG_INFO, "enum_val = %d, enum_str = %s\n", static_cast<int>(row->value),
           row->name);
    char value[16];
    snprintf(value, sizeof value, "%d", static_cast<int32_t>(row->value));  // values are signed
    ParamEnumInfoAppend(list, limit, &used, value);
    ParamEnumInfoAppend(list, limit, &used, row->name);
  }
  uint32_t needed = used + 1;
  *length = needed;
  if (list != nullptr && limit < needed) {
    LogMsg(VTMAPI_LOG_DEBUG,
           "GetNicParamEnumInfo() return VTMAPI_BUFSHORT, *pParamEnumLen(%lu) req(%lu)\r\n",
           static_cast<unsigned long>(limit), static_cast<unsigned long>(needed));
    return VTMAPI_BUFSHORT;
  }
  if (list != nullptr) list[used] = '\0';
  return VTMAPI_OK;
}
