// Fuzz target over the CIM-XML response parser: any bytes parsed as a
// response; every entry, instance, property and embedded instance it gave is
// read back, and the response and its instances are freed (AddressSanitizer
// sees a double deletion, a use after free or a leak).
#include <cstddef>
#include <cstdint>
#include <string>

#include "CimInstance.h"
#include "CimResponse.h"

namespace {

void Walk(const CimInstance* instance, int depth) {
  if (instance == nullptr || depth > 100) return;
  instance->FormatObjectPath();
  for (const CimProperty* property : instance->GetProperties()) {
    TslyString value;
    instance->GetPropertyValue(property->Name, value);
    Walk(property->Instance, depth + 1);
    for (const CimInstance* embedded : property->Instances) Walk(embedded, depth + 1);
  }
  CimInstance copy;
  copy = *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CimResponse response;
  const TslyString text(std::string(reinterpret_cast<const char*>(data), size));
  response.Parse(text, "root/vltnnxns");
  if (CimResponseMessage* message = response.GetMessage()) {
    for (size_t i = 0; i < message->GetEntryCount(); ++i) {
      CimResponseEntry* entry = message->GetEntry(i);
      if (entry->GetKind() < 0 || entry->GetKind() > 2) __builtin_trap();
      Walk(entry->GetInstance(), 0);
    }
  }
  for (const CimInstance* instance : response.GetInstances()) Walk(instance, 0);
  return 0;
}
