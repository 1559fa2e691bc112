// The transport entry points: the seam through which a CIM operation on a
// managed host is carried out, each given the host's connection profile
// (passed on unchanged, never read, copied or freed here) and the operation's
// arguments. This platform has no WBEM transport: every entry point answers
// kCimNotOnThisPlatform at once, reading no argument and touching no output.
#ifndef VTDM_CLI_CIM_CIM_TRANSPORT_H
#define VTDM_CLI_CIM_CIM_TRANSPORT_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

class CimInstance;
class CmdSettingsObj;

// Statuses of the CIM operations.
enum : int32_t {
  kCimOk = 0,
  kCimTransportFailed = 2000,     // a transport that failed to carry the request
  kCimNotOnThisPlatform = 2006,   // no transport here, or an expected result is missing
  kCimNoJobStarted = 2036,        // a started diagnostic reported no job
};

// What the callers rely on when the status is 0:
// one new heap instance appended per instance found (the caller deletes them);
int32_t CimEnumerateInstances(CmdSettingsObj* profile, const char* nameSpace,
                              const char* className, std::vector<CimInstance*>& instances);
// the instance (namespace, class and keys given) filled with its properties;
int32_t CimGetInstance(CmdSettingsObj* profile, CimInstance* instance);
// the instance exists on the host;
int32_t CimCreateInstance(CmdSettingsObj* profile, CimInstance* instance);
// the instance is gone from the host;
int32_t CimDeleteInstance(CmdSettingsObj* profile, CimInstance* instance);
// one new heap association instance appended per reference, its reference
// properties carrying the referenced object as embedded instance;
int32_t CimReferences(CmdSettingsObj* profile, CimInstance* object, uint32_t unused,
                      const char* assocClass, std::vector<CimInstance*>& instances);
// the output instance holds "ReturnValue" and the output parameters.
int32_t CimInvokeMethod(CmdSettingsObj* profile, CimInstance* target, const char* methodName,
                        CimInstance* inParameters, CimInstance* outParameters);

// The namespace of a selector: always empty here.
TslyString CimNamespaceForKind(CmdSettingsObj* profile, uint32_t selector);
// CimEnumerateInstances in the selector's namespace.
int32_t CimEnumerateInstancesOfKind(CmdSettingsObj* profile, uint32_t selector,
                                    const char* className, std::vector<CimInstance*>& instances);

#endif
