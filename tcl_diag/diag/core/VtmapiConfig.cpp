// The library's configuration table ("$HOME/.tmapi.conf", else
// "/etc/tmapi.conf") and its log mask ("DebugLevel").
#include "Vtmapi.h"

#include "AdapterInfo.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <syslog.h>

namespace {

constexpr size_t kLineSize = 1040;
constexpr uint32_t kVtmapiConfigSyslogBits = 0x08 | 0x20;

// Both files are opened without following a link and without waiting: a FIFO
// or device in the place of "$HOME/.tmapi.conf" would hang every start-up,
// so only a regular file is read. HOME is taken only when the process runs
// with its own privileges.
FILE* OpenConfigFile() {
  const char* home = secure_getenv("HOME");
  if (home != nullptr && *home != '\0') {
    std::string path = std::string(home) + "/" + ".tmapi.conf";
    if (path[0] == '/') path = vtdm::RootPath(path);
    FILE* f = vtdm::FOpenNoFollow(path, "r");
    if (f != nullptr) return f;
  }
  return vtdm::FOpenNoFollow(vtdm::RootPath("/etc/tmapi.conf"), "r");
}

// The key=value text of an accepted line (trailing newline removed, leading
// blanks skipped) and the position of its '=', or null for a skipped line.
char* AcceptLine(char* line, char** equals) {
  char* p = line;
  while (*p == ' ' || *p == '\t' || *p == '\n') p++;
  if (*p == '\0' || line[0] == '#' || line[0] == '=') return nullptr;
  size_t len = strlen(p);
  if (len > 0 && p[len - 1] == '\n') p[--len] = '\0';
  if (len < 4) return nullptr;
  char* eq = strchr(p, '=');
  if (eq == nullptr || eq[1] == '\0') return nullptr;
  *equals = eq;
  return p;
}

}  // namespace

void InitializeParams(void) {
  tmapi.param_count = 0;
  tmapi.params = nullptr;
  FILE* f = OpenConfigFile();
  if (f == nullptr) return;

  char line[kLineSize];
  uint32_t count = 0;
  size_t text_size = 0;
  while (fgets(line, sizeof line, f) != nullptr) {
    char* eq = nullptr;
    char* text = AcceptLine(line, &eq);
    if (text == nullptr) continue;
    count++;
    text_size += strlen(text) + 1;  // key, value and two terminators
  }
  if (count == 0) {
    fclose(f);
    return;
  }
  VTMAPI_PARAM* pairs = static_cast<VTMAPI_PARAM*>(calloc(count, sizeof(VTMAPI_PARAM)));
  if (pairs == nullptr) {
    fclose(f);
    return;
  }
  char* block = static_cast<char*>(malloc(text_size));
  if (block == nullptr) {
    free(pairs);
    fclose(f);
    return;
  }

  rewind(f);
  uint32_t stored = 0;
  size_t used = 0;
  while (stored < count && fgets(line, sizeof line, f) != nullptr) {
    char* eq = nullptr;
    char* text = AcceptLine(line, &eq);
    if (text == nullptr) continue;
    size_t len = strlen(text);
    if (used + len + 1 > text_size) break;  // the file changed between the passes
    *eq = '\0';
    char* key = block + used;
    memcpy(key, text, len + 1);  // "key\0value\0"
    used += len + 1;
    pairs[stored].key = key;
    pairs[stored].value = key + (eq - text) + 1;
    stored++;
  }
  fclose(f);
  tmapi.param_count = stored;
  if (stored == 0) {
    free(block);
    free(pairs);
    return;
  }
  tmapi.params = pairs;
}

void UnInitializeParams(void) {
  tmapi.param_count = 0;
  if (tmapi.params != nullptr) {
    free(tmapi.params[0].key);
    free(tmapi.params);
    tmapi.params = nullptr;
  }
}

void InitializeLogFile(void) {
  const char* value = GetVtmapiParameter("DebugLevel");
  if (value == nullptr) return;
  tmapi.debug_level = static_cast<uint32_t>(strtoul(value, nullptr, 0));
  if (tmapi.debug_level != 0 && (tmapi.debug_level & kVtmapiConfigSyslogBits)) openlog("TMAPI", LOG_PID | LOG_CONS, LOG_USER);
}

void UnInitializeLogFile(void) {
  if (tmapi.debug_level & kVtmapiConfigSyslogBits) closelog();
  tmapi.debug_level = 0;
}
