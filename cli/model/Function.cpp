// The PCI function handle's forwarding and kind.
#include "Function.h"

Function::Function() { SetImp(new FunctionImp(this)); }

Function::~Function() = default;

void Function::SetType(int requested) {
  int kind = 0;
  if (requested == 4 || requested == 5 || requested == 6) {
    const uint32_t os = GetHostOSType();
    if (os == 0) kind = 4;
    else if (os == 1) kind = 5;
  }
  SetKind(kind);
}

bool Function::IsFunctionKind(const DataObject* object) {
  return object != nullptr && (object->GetType() == 4 || object->GetType() == 5);
}

#define FUNCTION_FORWARD(call)            \
  do {                                    \
    FunctionImp* imp = Imp();             \
    if (imp == nullptr) return kModelNoImp;       \
    return imp->call;                     \
  } while (0)
#define FUNCTION_TEST(call)               \
  do {                                    \
    FunctionImp* imp = Imp();             \
    return imp != nullptr && imp->call;   \
  } while (0)

uint32_t Function::ReInit(uint32_t flags, bool noRefresh) { FUNCTION_FORWARD(ReInit(flags, noRefresh)); }
uint32_t Function::UpdateLiveData(bool refreshChildren) { FUNCTION_FORWARD(UpdateLiveData(refreshChildren)); }
uint32_t Function::GetFunctionInfo(FUNCTION_INFO& out) { FUNCTION_FORWARD(GetFunctionInfo(out)); }
uint32_t Function::GetLinkStatus(BasicLinkStatus& out) { FUNCTION_FORWARD(GetLinkStatus(out)); }
uint32_t Function::GetLinkStatusEx(ShortLinkStatus& out) { FUNCTION_FORWARD(GetLinkStatusEx(out)); }
uint32_t Function::GetTitle(Text& out) { FUNCTION_FORWARD(GetTitle(out)); }
uint32_t Function::GetBDF(Text& out) { FUNCTION_FORWARD(GetBDF(out)); }
uint32_t Function::GetMACAddress(Text& out) { FUNCTION_FORWARD(GetMACAddress(out)); }
uint32_t Function::GetIscsiMACAddress(Text& out) { FUNCTION_FORWARD(GetIscsiMACAddress(out)); }
uint32_t Function::GetFCoEMACAddress(Text& out) { FUNCTION_FORWARD(GetFCoEMACAddress(out)); }
uint32_t Function::GetBDFValues(uint32_t& bus, uint32_t& device, uint32_t& function) {
  FUNCTION_FORWARD(GetBDF(bus, device, function));
}
uint32_t Function::GetDevice(uint32_t& device) { FUNCTION_FORWARD(GetDevice(device)); }
uint32_t Function::GetPortNumber(uint32_t& port) { FUNCTION_FORWARD(GetPortNumber(port)); }
uint32_t Function::GetDriverInterfaceVersion(DriverInterfaceVersion& out) {
  FUNCTION_FORWARD(GetDriverInterfaceVersion(out));
}
uint32_t Function::GetNDIS(Ndis*& out) { FUNCTION_FORWARD(GetNDIS(out)); }
uint32_t Function::GetISCSI(iSCSI*& out) {
  out = nullptr;
  FUNCTION_FORWARD(GetISCSI(out));
}
uint32_t Function::GetFCoE(FCoE*& out) {
  out = nullptr;
  FUNCTION_FORWARD(GetFCoE(out));
}
uint32_t Function::GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline, uint32_t kind) {
  FUNCTION_FORWARD(GetTSLYStatistics(current, baseline, kind));
}
uint32_t Function::GetOffloadStatistics(OffloadStatistics& out) { FUNCTION_FORWARD(GetOffloadStatistics(out)); }
uint32_t Function::ClearResetCounter(uint32_t kind) { FUNCTION_FORWARD(ClearResetCounter(kind)); }
uint32_t Function::ResetStatistics(uint32_t kind) { FUNCTION_FORWARD(ResetStatistics(kind)); }
uint32_t Function::GetFlowControl() { FUNCTION_FORWARD(GetFlowControl()); }
uint32_t Function::GetSriovSetting(uint8_t& supported, uint8_t& enabled, uint32_t& vfCount) {
  FUNCTION_FORWARD(GetSriovSetting(supported, enabled, vfCount));
}
uint32_t Function::GetSriovForSF() { FUNCTION_FORWARD(GetSriovForSF()); }
uint32_t Function::SetSriovForSF(int enable, int vfCount) { FUNCTION_FORWARD(SetSriovForSF(enable, vfCount)); }
uint32_t Function::GetResourceCfg(RESOURCE_CFG& out) { FUNCTION_FORWARD(GetResourceCfg(out)); }
uint32_t Function::SetResourceCfg(const RESOURCE_CFG& config) { FUNCTION_FORWARD(SetResourceCfg(config)); }
uint32_t Function::CommitVbdResCfgChanges() { FUNCTION_FORWARD(CommitVbdResCfgChanges()); }
uint32_t Function::GetToeChimney(uint8_t& out) { FUNCTION_FORWARD(GetToeChimney(out)); }
uint32_t Function::SetToeChimney(int value) { FUNCTION_FORWARD(SetToeChimney(value)); }
uint32_t Function::GetToeRss(uint8_t& out) { FUNCTION_FORWARD(GetToeRss(out)); }
uint32_t Function::SetToeRss(uint8_t value) { FUNCTION_FORWARD(SetToeRss(value)); }
uint32_t Function::GetSriovSwitchInfo(GAM_SRIOV_SWITCH_INFO& out) { FUNCTION_FORWARD(GetSriovSwitchInfo(out)); }
uint32_t Function::GetSriovSwitchStats(SriovSwitchStats& current, SriovSwitchStats& baseline) {
  FUNCTION_FORWARD(GetSriovSwitchStats(current, baseline));
}
uint32_t Function::GetSriovVFInfo(std::vector<SriovVFInfo>& out) { FUNCTION_FORWARD(GetSriovVFInfo(out)); }
uint32_t Function::GetSriovVFStats(std::vector<SriovVFStats>& current, std::vector<SriovVFStats>& baseline) {
  FUNCTION_FORWARD(GetSriovVFStats(current, baseline));
}

#define FUNCTION_KIND_TEST(name, test) \
  bool Function::name() { FUNCTION_TEST(name()); }
FUNCTION_ADAPTER_KIND_TESTS(FUNCTION_KIND_TEST)
#undef FUNCTION_KIND_TEST
bool Function::IsMFMode() { FUNCTION_TEST(IsMFMode()); }
bool Function::IsBootDev() { FUNCTION_TEST(IsBootDev()); }
bool Function::IsISCSIBootDevHBA() { FUNCTION_TEST(IsISCSIBootDevHBA()); }
bool Function::IsISCSIBootDevNDIS() { FUNCTION_TEST(IsISCSIBootDevNDIS()); }
bool Function::IsFcoeBootDev() { FUNCTION_TEST(IsFcoeBootDev()); }
bool Function::IsDriverVersionAbove63() { FUNCTION_TEST(IsDriverVersionAbove63()); }
bool Function::IsWolCapHidden() { FUNCTION_TEST(IsWolCapHidden()); }
bool Function::HasNoL4Support() { FUNCTION_TEST(HasNoL4Support()); }
bool Function::IsCableDiagSupported() { FUNCTION_TEST(IsCableDiagSupported()); }
bool Function::IsThisFeatureSupported(uint32_t code) { FUNCTION_TEST(IsThisFeatureSupported(code)); }
uint32_t Function::IsNparEnabled(bool& out) { FUNCTION_FORWARD(IsNparEnabled(out)); }
uint32_t Function::GetChipFamily() { return Imp() != nullptr ? Imp()->GetChipFamily() : 0; }
bool Function::Is100GAdapter() { FUNCTION_TEST(Is100GAdapter()); }
bool Function::Is40GAdapter() { FUNCTION_TEST(Is40GAdapter()); }
int32_t Function::UpgradeFirmware(Text path) { FUNCTION_FORWARD(UpgradeFirmware(path)); }
bool Function::GetNdisByHandle(uint32_t handle, Ndis*& out) { FUNCTION_TEST(GetNdisByHandle(handle, out)); }
bool Function::GetNdisByName(Text name, Ndis*& out) { FUNCTION_TEST(GetNdisByName(name, out)); }

int32_t Function::GetFunctionNumber() {
  FunctionImp* imp = Imp();
  return imp != nullptr ? static_cast<int32_t>(imp->GetFunctionNumber()) : -1;
}

#undef FUNCTION_FORWARD
#undef FUNCTION_TEST
