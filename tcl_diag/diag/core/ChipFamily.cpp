// The family descriptors (ChipFamily.h): facts here, hooks filled by the
// layers above when the library starts.
#include "ChipFamily.h"

#include "AdapterInfo.h"

namespace {

ChipFamily families[] = {
    {"Wexa", VT_NIC_K377, {}},
    {"second generation", VT_NIC_K373, {}},
    {"Morvik", VT_NIC_K8V47, {}},
    {"Zr4", VT_NIC_K8YXX, {}},
    {"Rvu", VT_NIC_RIVULET, {}},
};

const ChipFamily kNoFamily = {"", VT_NIC_NOT_SUPPORTED, {}};

ChipFamily* Find(uint32_t nic_type) {
  for (ChipFamily& f : families)
    if (f.nic_type == nic_type) return &f;
  return nullptr;
}

}  // namespace

const ChipFamily* FamilyOf(uint32_t nic_type) {
  const ChipFamily* f = Find(nic_type);
  return f != nullptr ? f : &kNoFamily;
}

const ChipFamily* FamilyOf(const _ADAPTER_INFO* adapter) {
  return adapter != nullptr ? FamilyOf(adapter->adapter.nic_type) : &kNoFamily;
}

ChipFamilyHooks* FamilyHooksOf(uint32_t nic_type) {
  ChipFamily* f = Find(nic_type);
  return f != nullptr ? &f->hooks : nullptr;
}
