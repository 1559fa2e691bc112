// The physical port handle: forwarding to PhysicalPortImp.
#include "PhysicalPort.h"

#include "PhysicalPortImp.h"

#include <cstring>

namespace {
}

PhysicalPort::PhysicalPort() {
  SetImp(new PhysicalPortImp(this));
  SetKind(kObjPhysicalPort);
}

PhysicalPort::~PhysicalPort() {}

PhysicalPortImp* PhysicalPort::Imp() const { return static_cast<PhysicalPortImp*>(GetImp()); }

#define FORWARD(fallback, call) \
  PhysicalPortImp* imp = Imp(); \
  return imp == nullptr ? (fallback) : imp->call

uint32_t PhysicalPort::GetRestartStatus() { FORWARD(kModelNoImp, GetRestartStatus()); }
uint32_t PhysicalPort::ReInit(uint32_t flags, bool noRefresh) { FORWARD(kModelNoImp, ReInit(flags, noRefresh)); }
uint32_t PhysicalPort::UpdateLiveData(bool deep) { FORWARD(kModelNoImp, UpdateLiveData(deep)); }
uint32_t PhysicalPort::GetPortInfo(PhysicalPortInfo& out) { FORWARD(kModelNoImp, GetPortInfo(out)); }
bool PhysicalPort::HasPortInfo() { FORWARD(false, HasPortInfo()); }
uint32_t PhysicalPort::GetLinkStatus(LinkStatusExInfo& out) { FORWARD(kModelNoImp, GetLinkStatus(out)); }
uint32_t PhysicalPort::GetName(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetName(out)); }
uint32_t PhysicalPort::GetBDF(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetBDF(out)); }
uint32_t PhysicalPort::GetMACAddress(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetMACAddress(out)); }
uint32_t PhysicalPort::GetFullName(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetFullName(out)); }
uint32_t PhysicalPort::GetAdvConfig(std::vector<AdvancedParamInfo>& out) { FORWARD(kModelNoImp, GetAdvConfig(out)); }
uint32_t PhysicalPort::SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t* count, bool noRefresh) {
  FORWARD(kModelNoImp, SaveAdvConfig(params, count != nullptr ? *count : 0, noRefresh));
}
uint32_t PhysicalPort::GetEEEMode(uint32_t* out) { FORWARD(kModelNoImp, GetEEEMode(out)); }
uint32_t PhysicalPort::GetEEEInfo(void* out) { FORWARD(kModelNoImp, GetEEEInfo(out)); }
uint32_t PhysicalPort::GetFLRConfig(uint32_t* out) { FORWARD(kModelNoImp, GetFLRConfig(out)); }
uint32_t PhysicalPort::SetEEEMode(uint32_t value) { FORWARD(kModelNoImp, SetEEEMode(value)); }
uint32_t PhysicalPort::SetFLRConfig(uint32_t value) { FORWARD(kModelNoImp, SetFLRConfig(value)); }
uint32_t PhysicalPort::GetDCBXText(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetDCBXText(out)); }
uint32_t PhysicalPort::GetLLDPInfo(GAM_LLDPInfo& out) { FORWARD(kModelNoImp, GetLLDPInfo(out)); }
uint32_t PhysicalPort::GetTrelmoVifProfiles(void* out) { FORWARD(kModelNoImp, GetTrelmoVifProfiles(out)); }

// ---- DCBX, port statistics and feature tests ----
uint32_t PhysicalPort::GetDCBXCfg(DcbxCfgRecord& out) { FORWARD(kModelNoImp, GetDCBXCfg(out)); }
uint32_t PhysicalPort::GetDCBXInfo(DcbxInfo& out) { FORWARD(kModelNoImp, GetDCBXInfo(out)); }
uint32_t PhysicalPort::GetDCBXMode(uint32_t& out) { FORWARD(kModelNoImp, GetDCBXMode(out)); }
uint32_t PhysicalPort::SetDCBXCfg(bool reset, DcbxCfgRecord cfg) { FORWARD(kModelNoImp, SetDCBXCfg(reset, cfg)); }
uint32_t PhysicalPort::GetDCBXInfoText(TslyStringT<char>& out) { FORWARD(kModelNoImp, GetDCBXText(out)); }
uint32_t PhysicalPort::GetDCBXStatistics(DcbxStatistics& current, DcbxStatistics& baseline) {
  FORWARD(kModelNoImp, GetDCBXStatistics(current, baseline));
}
uint32_t PhysicalPort::ClearStatistics() { FORWARD(kModelNoImp, ClearStatistics()); }
uint32_t PhysicalPort::ResetStatistics() { FORWARD(kModelNoImp, ResetStatistics()); }
uint32_t PhysicalPort::GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline) {
  FORWARD(kModelNoImp, GetTSLYStatistics(current, baseline));
}
uint32_t PhysicalPort::GetRBXBootCfg(RbxBootCfgRecord& out) { FORWARD(kModelNoImp, GetRBXBootCfg(out)); }
uint32_t PhysicalPort::SetRBXBootCfg(RbxBootCfgRecord cfg) { FORWARD(kModelNoImp, SetRBXBootCfg(cfg)); }
uint32_t PhysicalPort::GetISCSIBootCfg(ISCSI_BOOT_CFG_INFO& out) { FORWARD(kModelNoImp, GetISCSIBootCfg(out)); }
uint32_t PhysicalPort::SetIscsiBootCfg(const ISCSI_BOOT_CFG_INFO& cfg) { FORWARD(kModelNoImp, SetIscsiBootCfg(cfg)); }
uint32_t PhysicalPort::GetFCOEBootCfg(FCOE_BOOT_CFG_INFO& out) { FORWARD(kModelNoImp, GetFCOEBootCfg(out)); }
uint32_t PhysicalPort::SetFCOEBootCfg(const FCOE_BOOT_CFG_INFO& cfg) { FORWARD(kModelNoImp, SetFCOEBootCfg(cfg)); }
bool PhysicalPort::IsBootLinkSpeedSupported(uint32_t code) { FORWARD(false, IsBootLinkSpeedSupported(code)); }
bool PhysicalPort::HasFixedSpeedPhy() { FORWARD(false, HasFixedSpeedPhy()); }
bool PhysicalPort::HasSecondPhyConfig() { FORWARD(false, HasSecondPhyConfig()); }
bool PhysicalPort::HasSinglePhyConfig() { FORWARD(false, HasSinglePhyConfig()); }
bool PhysicalPort::IsPortInfoFlagSet() { FORWARD(false, IsPortInfoFlagSet()); }
bool PhysicalPort::IsPortInfoFlag1000Set() { FORWARD(false, IsPortInfoFlag1000Set()); }
bool PhysicalPort::IsOemPciIdSet1() { FORWARD(false, IsOemPciIdSet1()); }
bool PhysicalPort::IsOemPciIdSet2() { FORWARD(false, IsOemPciIdSet2()); }
uint32_t PhysicalPort::GetPreventFcoeFlag(bool& out) { FORWARD(kModelNoImp, GetPreventFcoeFlag(out)); }
uint32_t PhysicalPort::GetFunctionPartitionFlags(DataObject* function) {
  FORWARD(kModelNoImp, GetFunctionPartitionFlags(function));
}
uint32_t PhysicalPort::GetDiagTestNames(const TslyStringT<char>& key) { FORWARD(kModelNoImp, GetDiagTestNames(key)); }

bool PhysicalPort::IsRBXBootProtocol4() {
  if (!IsThisFeatureSupported(kFeatureRbxBoot)) return false;
  RbxBootCfgRecord cfg;
  memset(&cfg, 0, sizeof cfg);
  return GetRBXBootCfg(cfg) == kModelOk && cfg.Config.OptionROM != 0 && cfg.Config.BootProtocol == 4;
}

namespace {

// The HBA-mode flag of the port's iSCSI boot configuration; false when the
// port offers none or it cannot be read.
bool ReadIscsiBootHBAMode(PhysicalPort& port, bool& mode) {
  if (!port.IsThisFeatureSupported(kFeatureIscsiBoot)) return false;
  ISCSI_BOOT_CFG_INFO cfg;
  if (port.GetISCSIBootCfg(cfg) != kModelOk) return false;
  mode = cfg.HBAMode;
  return true;
}

}  // namespace

bool PhysicalPort::IsIscsiBootHBAModeOff() {
  bool mode = false;
  return ReadIscsiBootHBAMode(*this, mode) && !mode;
}
bool PhysicalPort::IsIscsiBootHBAModeOn() {
  bool mode = false;
  return ReadIscsiBootHBAMode(*this, mode) && mode;
}
bool PhysicalPort::IsThisFeatureSupported(uint32_t code) { FORWARD(false, IsThisFeatureSupported(code)); }
bool PhysicalPort::IsNparSupported() { FORWARD(false, IsNparSupported()); }
bool PhysicalPort::IsMacLoopbackSupported() { FORWARD(false, IsMacLoopbackSupported()); }
bool PhysicalPort::IsBriskAnRestricted() { FORWARD(false, IsBriskAnRestricted()); }

// ---- Self tests and cable analysis ----
bool PhysicalPort::HasDiagFunction() { FORWARD(false, HasDiagFunction()); }
uint32_t PhysicalPort::GetSupportedTestFlags(uint32_t handle) { FORWARD(0, GetSupportedTestFlags(handle)); }
uint32_t PhysicalPort::GetSupportedDiagTests(const TslyStringT<char>& key) {
  FORWARD(0, GetSupportedDiagTests(key));
}
uint32_t PhysicalPort::StartDiagThread(const TslyStringT<char>& key, uint32_t mask, uint32_t blink, int32_t loops) {
  FORWARD(kModelNoImp, StartDiagThread(key, mask, blink, loops));
}
uint32_t PhysicalPort::GetDiagStatus(const TslyStringT<char>& key, DiagCountMap& passes, DiagCountMap& failures,
                                     bool& finished) {
  FORWARD(kModelNoImp, GetDiagStatus(key, passes, failures, finished));
}
uint32_t PhysicalPort::GetDiagResults(const TslyStringT<char>& key, DiagResultMap& out) {
  FORWARD(kModelNoImp, GetDiagResults(key, out));
}
uint32_t PhysicalPort::StopDiag(const TslyStringT<char>& key) { FORWARD(kModelNoImp, StopDiag(key)); }
uint32_t PhysicalPort::DeleteDiagThread(const TslyStringT<char>& key) { FORWARD(kModelNoImp, DeleteDiagThread(key)); }
bool PhysicalPort::IsCableDiagSupported() { FORWARD(false, IsCableDiagSupported()); }
uint32_t PhysicalPort::StartCableDiag(const TslyStringT<char>& key) { FORWARD(kModelNoImp, StartCableDiag(key)); }
uint32_t PhysicalPort::GetCableDiagStatus(const TslyStringT<char>& key, bool* finished, uint32_t* code) {
  FORWARD(kModelNoImp, GetCableDiagStatus(key, finished, code));
}
uint32_t PhysicalPort::GetCableDiagResults(const TslyStringT<char>& key, std::list<float>* lengths,
                                           std::list<uint32_t>* statuses, uint32_t* code) {
  FORWARD(kModelNoImp, GetCableDiagResults(key, lengths, statuses, code));
}
// ---- end of DCBX, port statistics and feature tests ----

bool PhysicalPort::Is1GOnly() { FORWARD(false, Is1GOnly()); }
bool PhysicalPort::IsPhyDiagSupported() { FORWARD(false, IsPhyDiagSupported()); }
bool PhysicalPort::IsDriverVersionAbove63() { FORWARD(false, IsDriverVersionAbove63()); }
bool PhysicalPort::IsUnknownAdapter() { FORWARD(false, IsUnknownAdapter()); }
bool PhysicalPort::IsMorvikAdapter() { FORWARD(false, IsMorvikAdapter()); }
bool PhysicalPort::IsZv2Adapter() { FORWARD(false, IsZv2Adapter()); }
bool PhysicalPort::IsZVIIIAdapter() { FORWARD(false, IsZVIIIAdapter()); }
bool PhysicalPort::IsK8YXXAdapter() { FORWARD(false, IsK8YXXAdapter()); }
bool PhysicalPort::IsZr2Adapter() { FORWARD(false, IsZr2Adapter()); }
bool PhysicalPort::IsZr2OrLaterAdapter() { FORWARD(false, IsZr2OrLaterAdapter()); }
bool PhysicalPort::IsZr3Adapter() { FORWARD(false, IsZr3Adapter()); }
bool PhysicalPort::IsZr4Adapter() { FORWARD(false, IsZr4Adapter()); }
bool PhysicalPort::IsK372Adapter() { FORWARD(false, IsK372Adapter()); }
bool PhysicalPort::IsK373Adapter() { FORWARD(false, IsK373Adapter()); }
bool PhysicalPort::IsK375Adapter() { FORWARD(false, IsK375Adapter()); }
bool PhysicalPort::IsChipNum168A() { FORWARD(false, IsChip168AAdapter()); }
bool PhysicalPort::IsChipNum168AEx() { FORWARD(false, IsChip168AAdapter2()); }
bool PhysicalPort::GetNdisByHandle(uint32_t handle, DataObject** out) { FORWARD(false, GetNdisByHandle(handle, out)); }
bool PhysicalPort::GetNdisByName(const TslyStringT<char>& name, DataObject** out) {
  FORWARD(false, GetNdisByName(TslyStringT<char>(name), out));
}

int32_t PhysicalPort::GetPortNumber() { FORWARD(0, GetPortNumber()); }
uint16_t PhysicalPort::GetPortInfoNumber() { FORWARD(0, GetPortInfoNumber()); }
int32_t PhysicalPort::GetPhysicalType() { FORWARD(0, GetPhysicalType()); }
uint32_t PhysicalPort::GetFunctionCount() { FORWARD(0u, GetFunctionCount()); }

#undef FORWARD

std::list<DataObject*>& PhysicalPort::GetFunctions() { return Imp()->GetFunctions(); }

bool PhysicalPort::ComparePortNumbers(DataObject* a, DataObject* b) {
  if (b == nullptr || b->GetType() != kObjPhysicalPort || b->GetImp() == nullptr) return false;
  int32_t na = 0;
  if (a != nullptr && a->GetType() == kObjPhysicalPort && a->GetImp() != nullptr)
    na = static_cast<PhysicalPort*>(a)->GetPortNumber();
  return na < static_cast<PhysicalPort*>(b)->GetPortNumber();
}
