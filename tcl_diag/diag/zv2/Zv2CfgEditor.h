// What the configuration editors share: one token of the editor ("N=value",
// a word of its own, or a line typed at the prompt), a line read from the
// standard input channel, and the state every path out of a command puts
// back.
#ifndef VTDM_ZV2_ZV2_CFG_EDITOR_H
#define VTDM_ZV2_ZV2_CFG_EDITOR_H

#include "Zv2Cfg.h"
#include "Zv2VirtualNvm.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zv2 {

struct CfgToken {
  std::string text;   // the token, leading blanks skipped
  bool assigns = false;  // holds "="
  u32_t item = 0;     // the decimal number at its start
  std::string value;  // after the first "=", leading white space skipped
};

inline CfgToken ParseCfgToken(const char* raw) {
  CfgToken t;
  while (*raw == ' ') ++raw;
  t.text = raw;
  const size_t eq = t.text.find('=');
  if (eq == std::string::npos) return t;
  t.assigns = true;
  t.item = static_cast<u32_t>(strtoul(t.text.c_str(), nullptr, 10));
  size_t v = eq + 1;
  while (v < t.text.size() && isspace(static_cast<unsigned char>(t.text[v]))) ++v;
  t.value = t.text.substr(v);
  return t;
}

// Whether the token is a non-empty part of `word` ("sa" of "save").
inline bool PartOf(const CfgToken& t, const char* word) {
  return !t.text.empty() && strstr(word, t.text.c_str()) != nullptr;
}

// One line of the standard input channel, without its end; false at its
// end or on a read error.
inline bool ReadConsoleLine(std::string* line) {
  Tcl_Channel in = Tcl_GetStdChannel(TCL_STDIN);
  if (in == nullptr) return false;
  Tcl_Obj* obj = Tcl_NewObj();
  Tcl_IncrRefCount(obj);
  const bool ok = Tcl_GetsObj(in, obj) >= 0;
  if (ok) *line = Tcl_GetString(obj);
  Tcl_DecrRefCount(obj);
  return ok;
}

// Every path out of an editor discards the virtual NVRAM image and forgets
// "-otherfn".
class CfgCommandScope {
 public:
  CfgCommandScope() = default;
  ~CfgCommandScope() {
    clear_gbuf();
    g_other_function = false;
  }
  CfgCommandScope(const CfgCommandScope&) = delete;
  CfgCommandScope& operator=(const CfgCommandScope&) = delete;
};

}  // namespace zv2

#endif
