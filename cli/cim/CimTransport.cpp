/*
 * Gives CIM callers on this platform one fixed status without contacting a host. Only the by-kind
 * enumeration has steps of its own: it looks up the namespace, then hands over to the plain
 * enumeration and returns that status unchanged.
 */
#include "CimTransport.h"

int32_t CimEnumerateInstances(CmdSettingsObj*, const char*, const char*,
                              std::vector<CimInstance*>&) {
  return kCimNotOnThisPlatform;
}

int32_t CimGetInstance(CmdSettingsObj*, CimInstance*) { return kCimNotOnThisPlatform; }

int32_t CimCreateInstance(CmdSettingsObj*, CimInstance*) { return kCimNotOnThisPlatform; }

int32_t CimDeleteInstance(CmdSettingsObj*, CimInstance*) { return kCimNotOnThisPlatform; }

int32_t CimReferences(CmdSettingsObj*, CimInstance*, uint32_t, const char*,
                      std::vector<CimInstance*>&) {
  return kCimNotOnThisPlatform;
}

int32_t CimInvokeMethod(CmdSettingsObj*, CimInstance*, const char*, CimInstance*, CimInstance*) {
  return kCimNotOnThisPlatform;
}

TslyString CimNamespaceForKind(CmdSettingsObj*, uint32_t) { return TslyString(); }

int32_t CimEnumerateInstancesOfKind(CmdSettingsObj* profile, uint32_t selector,
                                    const char* className, std::vector<CimInstance*>& instances) {
  // Held in a local so that the character pointer passed on stays readable for the whole call.
  TslyString nameSpace = CimNamespaceForKind(profile, selector);
  return CimEnumerateInstances(profile, nameSpace, className, instances);
}
