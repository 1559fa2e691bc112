// The physical adapter handle: forwarding to PhysicalAdapterImp.
#include "PhysicalAdapter.h"

#include "PhysicalAdapterImp.h"

namespace {
}

PhysicalAdapter::PhysicalAdapter() {
  SetImp(new PhysicalAdapterImp(this));
  SetKind(kObjPhysicalAdapter);
}

PhysicalAdapter::~PhysicalAdapter() {}

PhysicalAdapterImp* PhysicalAdapter::Imp() const { return static_cast<PhysicalAdapterImp*>(GetImp()); }

#define FORWARD(fallback, call)    \
  PhysicalAdapterImp* imp = Imp(); \
  return imp == nullptr ? (fallback) : imp->call

uint32_t PhysicalAdapter::ReInit(uint32_t flags, const TslyStringT<char>& name, bool unused) {
  FORWARD(kModelNoImp, ReInit(flags, TslyStringT<char>(name), unused));
}
uint32_t PhysicalAdapter::UpdateLiveData(bool withPorts) { FORWARD(kModelNoImp, UpdateLiveData(withPorts)); }
uint32_t PhysicalAdapter::GetAdapterInfo(PhysicalAdapterInfo& out) { FORWARD(kModelNoImp, GetAdapterInfo(out)); }
uint32_t PhysicalAdapter::GetAdapterEntry(GAM_AdapterEntry& out) { FORWARD(kModelNoImp, GetAdapterEntry(out)); }
uint32_t PhysicalAdapter::GetDisplayName(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetDisplayName(out)); }
uint32_t PhysicalAdapter::GetBusDevice(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetBusDevice(out)); }
uint32_t PhysicalAdapter::GetVPDList(std::vector<TslyStringT<char>>& out) { FORWARD(kModelNoImp, GetVPDList(out)); }
uint32_t PhysicalAdapter::GetLinkStatus(LinkStatusExInfo& out) { FORWARD(kModelNoImp, GetLinkStatus(out)); }
uint32_t PhysicalAdapter::GetAdvConfig(std::vector<AdvancedParamInfo>& out) { FORWARD(kModelNoImp, GetAdvConfig(out)); }
uint32_t PhysicalAdapter::SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t* count, bool /*unused*/) {
  FORWARD(kModelNoImp, SaveAdvConfig(params, count));
}

bool PhysicalAdapter::IsThisFeatureSupported(uint32_t code) { FORWARD(false, IsThisFeatureSupported(code)); }
bool PhysicalAdapter::IsMFMode() { FORWARD(false, IsMFMode()); }
bool PhysicalAdapter::IsDriverVersionAbove63() { FORWARD(false, IsDriverVersionAbove63()); }
bool PhysicalAdapter::IsUnknownAdapter() { FORWARD(false, IsUnknownAdapter()); }
bool PhysicalAdapter::IsMorvikAdapter() { FORWARD(false, IsMorvikAdapter()); }
bool PhysicalAdapter::IsZv2Adapter() { FORWARD(false, IsZv2Adapter()); }
bool PhysicalAdapter::IsZVIIIAdapter() { FORWARD(false, IsZVIIIAdapter()); }
bool PhysicalAdapter::IsK8YXXAdapter() { FORWARD(false, IsK8YXXAdapter()); }
bool PhysicalAdapter::IsZr2Adapter() { FORWARD(false, IsZr2Adapter()); }
bool PhysicalAdapter::IsZr3Adapter() { FORWARD(false, IsZr3Adapter()); }
bool PhysicalAdapter::IsZr4Adapter() { FORWARD(false, IsZr4Adapter()); }
bool PhysicalAdapter::IsZr2OrLaterAdapter() { FORWARD(false, IsZr2OrLaterAdapter()); }
bool PhysicalAdapter::IsK372Adapter() { FORWARD(false, IsK372Adapter()); }
bool PhysicalAdapter::IsK373Adapter() { FORWARD(false, IsK373Adapter()); }
bool PhysicalAdapter::IsK375Adapter() { FORWARD(false, IsK375Adapter()); }
bool PhysicalAdapter::IsArdentAdapter() { FORWARD(false, IsArdentAdapter()); }
bool PhysicalAdapter::IsChipNum168A() { FORWARD(false, IsChipNum168A()); }
bool PhysicalAdapter::IsChipNum168AEx() { FORWARD(false, IsChipNum168A()); }
bool PhysicalAdapter::IsK8W77Adapter() { FORWARD(false, IsChipNum168A()); }
bool PhysicalAdapter::IsChipNum168D() { FORWARD(false, IsChipNum168D()); }
bool PhysicalAdapter::IsZvIIAdapter() { FORWARD(false, IsZvIIAdapter()); }
bool PhysicalAdapter::IsK8V47Adapter() { FORWARD(false, IsK8V47Adapter()); }
bool PhysicalAdapter::IsK8V44Adapter() { FORWARD(false, IsK8V44Adapter()); }
bool PhysicalAdapter::IsHaldenAdapter() { FORWARD(false, IsHaldenAdapter()); }
bool PhysicalAdapter::IsArdentEOpenAdapter() { FORWARD(false, IsArdentEOpenAdapter()); }
bool PhysicalAdapter::Is1GPortAdapter() { FORWARD(false, Is1GPortAdapter()); }
bool PhysicalAdapter::IsKLAdapter() { FORWARD(false, IsKLAdapter()); }
bool PhysicalAdapter::IsKLPAdapter() { FORWARD(false, IsKLPAdapter()); }
bool PhysicalAdapter::IsCorrinKLPAdapter() { FORWARD(false, IsCorrinKLPAdapter()); }
bool PhysicalAdapter::IsJWAdapter() { FORWARD(false, IsJWAdapter()); }
bool PhysicalAdapter::IsZr4STAVROAdapter() { FORWARD(false, IsZr4STAVROAdapter()); }
bool PhysicalAdapter::IsZr4CorrinAdapter() { FORWARD(false, IsZr4CorrinAdapter()); }
bool PhysicalAdapter::IsKL50GAdapter() { FORWARD(false, IsKL50GAdapter()); }
bool PhysicalAdapter::IsKL10GAdapter() { FORWARD(false, IsKL10GAdapter()); }
uint32_t PhysicalAdapter::GetArdentModeSupport() { FORWARD(0u, GetArdentModeSupport()); }
uint32_t PhysicalAdapter::IsFCoEPrevented(bool& out) { FORWARD(kModelNoImp, IsFCoEPrevented(out)); }
uint32_t PhysicalAdapter::GetFunctionProtocolFlags(uint32_t index) { FORWARD(0u, GetFunctionProtocolFlags(index)); }
bool PhysicalAdapter::IsSameChipFamily(PhysicalAdapter* other) { FORWARD(false, IsSameChipFamily(other)); }
bool PhysicalAdapter::FindChildByHandle(uint32_t handle, DataObject** out) {
  FORWARD(false, FindChildByHandle(handle, out));
}
bool PhysicalAdapter::FindChildByName(const TslyStringT<char>& name, DataObject** out) {
  FORWARD(false, FindChildByName(name, out));
}

uint32_t PhysicalAdapter::GetChipFamily() { FORWARD(0u, GetChipFamily()); }
uint32_t PhysicalAdapter::GetMaxPhyPorts() { FORWARD(0u, GetMaxPhyPorts()); }
uint32_t PhysicalAdapter::GetMFMode() { FORWARD(0u, GetMFMode()); }
uint32_t PhysicalAdapter::GetOEMMode() { FORWARD(0u, GetOEMMode()); }
uint32_t PhysicalAdapter::GetIscsiBootFlags() { FORWARD(0u, GetIscsiBootFlags()); }

#undef FORWARD

std::list<DataObject*>& PhysicalAdapter::GetPorts() { return Imp()->GetPorts(); }

void PhysicalAdapter::GetAdaptersOfSameFamily(const std::list<PhysicalAdapter*>& adapters,
                                              std::list<PhysicalAdapter*>& out) {
  out.clear();
  for (PhysicalAdapter* a : adapters)
    if (IsSameChipFamily(a)) out.push_back(a);
}

uint32_t DataObjectImp::GetAdapterEntry(GAM_AdapterEntry& entry) const {
  DataObject* adapter = GetParentAdapter();
  if (adapter == nullptr) return kModelHostCallFailed;
  return static_cast<PhysicalAdapter*>(adapter)->GetAdapterEntry(entry);
}
