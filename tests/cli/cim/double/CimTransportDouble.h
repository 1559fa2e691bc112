// A double of the CIM transport for the programs that link with
// -Wl,--wrap of its entry points: while a script is set, an entry point
// records its arguments and answers the script's status and results;
// otherwise it passes the call to the product's transport.
#ifndef VTDM_TESTS_CLI_CIM_TRANSPORT_DOUBLE_H
#define VTDM_TESTS_CLI_CIM_TRANSPORT_DOUBLE_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CimInstance.h"

class CmdSettingsObj;

// One answer of one call.
struct CimScriptedAnswer {
  int32_t Status = 0;
  // CimGetInstance and CimInvokeMethod: properties copied into the instance
  // that receives the result.
  std::shared_ptr<CimInstance> Fill;
  // CimEnumerateInstances and CimReferences: heap copies appended.
  std::vector<std::shared_ptr<CimInstance>> Found;
};

// One call as the double saw it.
struct CimRecordedCall {
  std::string EntryPoint;
  CmdSettingsObj* Profile = nullptr;
  std::string Text1;  // namespace, method name or association class
  std::string Text2;  // class name
  std::shared_ptr<CimInstance> Object;        // copy of the instance argument
  std::shared_ptr<CimInstance> InParameters;  // copy, CimInvokeMethod only
};

struct CimTransportScript {
  bool Active = false;
  std::deque<CimScriptedAnswer> Answers;  // consumed in call order; empty: 2006
  std::vector<CimRecordedCall> Calls;
};

extern CimTransportScript gCimScript;

// Activates the script for a test's scope.
class ScopedCimScript {
 public:
  ScopedCimScript() { gCimScript = CimTransportScript(); gCimScript.Active = true; }
  ~ScopedCimScript() { gCimScript = CimTransportScript(); }
};

std::shared_ptr<CimInstance> MakeCimInstance(const char* className);

#endif
