/*
 * Stands between the callers of six CIM entry points and the transport, answering from a script
 * kept in one global. Each wrapper first looks at the script's Active flag: when it is off, the
 * arguments go unchanged to the real function and nothing is recorded. When it is on, the wrapper
 * records the call, takes the next answer off the front of the queue and returns its status.
 * Result data reaches the caller only with kCimOk. Answers are matched by call order, not by entry
 * point, so a test must queue them in the order the calls will come.
 */
#include "CimTransportDouble.h"

#include "CimTransport.h"

CimTransportScript gCimScript;

std::shared_ptr<CimInstance> MakeCimInstance(const char* className) {
  return std::make_shared<CimInstance>(TslyString(className));
}

// The linker (-Wl,--wrap=<mangled name>) sends the product's calls of the
// entry points to the __wrap_ functions, and __real_ reaches the product's.
#define CIM_MANGLED_GET "_Z14CimGetInstanceP14CmdSettingsObjP11CimInstance"
// The linker compares these names as plain text, so a changed signature needs a new string here.
// 21 is the length of CimEnumerateInstances, and S2_ repeats the const char* parameter just before
// it.
#define CIM_MANGLED_ENUM "_Z21CimEnumerateInstancesP14CmdSettingsObjPKcS2_RSt6vectorIP11CimInstanceSaIS5_EE"
#define CIM_MANGLED_CREATE "_Z17CimCreateInstanceP14CmdSettingsObjP11CimInstance"
#define CIM_MANGLED_DELETE "_Z17CimDeleteInstanceP14CmdSettingsObjP11CimInstance"
#define CIM_MANGLED_REFS "_Z13CimReferencesP14CmdSettingsObjP11CimInstancejPKcRSt6vectorIS2_SaIS2_EE"
#define CIM_MANGLED_INVOKE "_Z15CimInvokeMethodP14CmdSettingsObjP11CimInstancePKcS2_S2_"

// The asm label replaces the symbol the compiler would emit, so the C++ name is free, but the
// parameter list must agree with the mangled name.
int32_t RealGetInstance(CmdSettingsObj*, CimInstance*) __asm__("__real_" CIM_MANGLED_GET);
int32_t RealEnumerateInstances(CmdSettingsObj*, const char*, const char*,
                               std::vector<CimInstance*>&) __asm__("__real_" CIM_MANGLED_ENUM);
int32_t RealCreateInstance(CmdSettingsObj*, CimInstance*) __asm__("__real_" CIM_MANGLED_CREATE);
int32_t RealDeleteInstance(CmdSettingsObj*, CimInstance*) __asm__("__real_" CIM_MANGLED_DELETE);
int32_t RealReferences(CmdSettingsObj*, CimInstance*, uint32_t, const char*,
                       std::vector<CimInstance*>&) __asm__("__real_" CIM_MANGLED_REFS);
int32_t RealInvokeMethod(CmdSettingsObj*, CimInstance*, const char*, CimInstance*,
                         CimInstance*) __asm__("__real_" CIM_MANGLED_INVOKE);

// The labels belong on these first declarations; the definitions further down then take the same
// symbols.
int32_t WrapGetInstance(CmdSettingsObj*, CimInstance*) __asm__("__wrap_" CIM_MANGLED_GET);
int32_t WrapEnumerateInstances(CmdSettingsObj*, const char*, const char*,
                               std::vector<CimInstance*>&) __asm__("__wrap_" CIM_MANGLED_ENUM);
int32_t WrapCreateInstance(CmdSettingsObj*, CimInstance*) __asm__("__wrap_" CIM_MANGLED_CREATE);
int32_t WrapDeleteInstance(CmdSettingsObj*, CimInstance*) __asm__("__wrap_" CIM_MANGLED_DELETE);
int32_t WrapReferences(CmdSettingsObj*, CimInstance*, uint32_t, const char*,
                       std::vector<CimInstance*>&) __asm__("__wrap_" CIM_MANGLED_REFS);
int32_t WrapInvokeMethod(CmdSettingsObj*, CimInstance*, const char*, CimInstance*,
                         CimInstance*) __asm__("__wrap_" CIM_MANGLED_INVOKE);

namespace {

// A null instance stays null in the record. Otherwise the record gets its own object, so it still
// shows the request after the caller changes or frees the argument.
std::shared_ptr<CimInstance> CopyOf(const CimInstance* instance) {
  if (instance == nullptr) return nullptr;
  auto copy = std::make_shared<CimInstance>();
  *copy = *instance;
  return copy;
}

CimScriptedAnswer Record(CimRecordedCall call) {
  // Recording comes before the queue is looked at, so a call that finds no answer left still shows
  // up in Calls.
  gCimScript.Calls.push_back(std::move(call));
  if (gCimScript.Answers.empty()) {
    CimScriptedAnswer none;
    none.Status = kCimNotOnThisPlatform;
    return none;
  }
  // Copied out first, because pop_front destroys the element that front refers to.
  CimScriptedAnswer answer = gCimScript.Answers.front();
  gCimScript.Answers.pop_front();
  return answer;
}

CimRecordedCall Call(const char* entryPoint, CmdSettingsObj* profile, const CimInstance* object) {
  CimRecordedCall call;
  call.EntryPoint = entryPoint;
  call.Profile = profile;
  call.Object = CopyOf(object);
  return call;
}

// Copies the scripted properties into the instance that receives them.
void FillFrom(CimInstance* target, const CimScriptedAnswer& answer) {
  if (target == nullptr || !answer.Fill) return;
  for (const CimProperty* p : answer.Fill->GetProperties()) {
    // An embedded instance decides the case before IsArray is looked at; whichever branch runs,
    // the name, type and key flag are carried over.
    if (p->Instance != nullptr) {
      target->SetPropertyInstance(p->Name, *p->Instance, p->Type, p->IsKey);
    } else if (p->IsArray) {
      target->SetPropertyArray(p->Name, p->Values, p->Type, p->IsKey);
    } else {
      target->SetPropertyValue(p->Name, p->Value, p->Type, p->IsKey);
    }
  }
}

void AppendFound(std::vector<CimInstance*>& out, const CimScriptedAnswer& answer) {
  for (const auto& found : answer.Found) {
    // The entry point hands out raw pointers, so each match becomes a new heap object that passes
    // to the caller, while the script keeps its own.
    auto* copy = new CimInstance();
    *copy = *found;
    out.push_back(copy);
  }
}

}  // namespace

int32_t WrapGetInstance(CmdSettingsObj* profile, CimInstance* instance) {
  if (!gCimScript.Active) return RealGetInstance(profile, instance);
  CimScriptedAnswer answer = Record(Call("CimGetInstance", profile, instance));
  // The request was copied into the record before this writes to the same instance, so the record
  // never shows the result.
  if (answer.Status == kCimOk) FillFrom(instance, answer);
  return answer.Status;
}

int32_t WrapEnumerateInstances(CmdSettingsObj* profile, const char* nameSpace,
                               const char* className, std::vector<CimInstance*>& instances) {
  if (!gCimScript.Active) return RealEnumerateInstances(profile, nameSpace, className, instances);
  CimRecordedCall call = Call("CimEnumerateInstances", profile, nullptr);
  // A std::string must not be built from a null pointer; null and empty text therefore look the
  // same in the record.
  call.Text1 = nameSpace != nullptr ? nameSpace : "";
  call.Text2 = className != nullptr ? className : "";
  CimScriptedAnswer answer = Record(call);
  if (answer.Status == kCimOk) AppendFound(instances, answer);
  return answer.Status;
}

int32_t WrapCreateInstance(CmdSettingsObj* profile, CimInstance* instance) {
  if (!gCimScript.Active) return RealCreateInstance(profile, instance);
  return Record(Call("CimCreateInstance", profile, instance)).Status;
}

int32_t WrapDeleteInstance(CmdSettingsObj* profile, CimInstance* instance) {
  if (!gCimScript.Active) return RealDeleteInstance(profile, instance);
  return Record(Call("CimDeleteInstance", profile, instance)).Status;
}

int32_t WrapReferences(CmdSettingsObj* profile, CimInstance* object, uint32_t unused,
                       const char* assocClass, std::vector<CimInstance*>& instances) {
  // The number goes on to the real function but is not recorded.
  if (!gCimScript.Active) return RealReferences(profile, object, unused, assocClass, instances);
  CimRecordedCall call = Call("CimReferences", profile, object);
  call.Text1 = assocClass != nullptr ? assocClass : "";
  CimScriptedAnswer answer = Record(call);
  if (answer.Status == kCimOk) AppendFound(instances, answer);
  return answer.Status;
}

int32_t WrapInvokeMethod(CmdSettingsObj* profile, CimInstance* target, const char* methodName,
                         CimInstance* inParameters, CimInstance* outParameters) {
  if (!gCimScript.Active) {
    return RealInvokeMethod(profile, target, methodName, inParameters, outParameters);
  }
  CimRecordedCall call = Call("CimInvokeMethod", profile, target);
  call.Text1 = methodName != nullptr ? methodName : "";
  call.InParameters = CopyOf(inParameters);
  CimScriptedAnswer answer = Record(call);
  if (answer.Status == kCimOk) FillFrom(outParameters, answer);
  return answer.Status;
}
