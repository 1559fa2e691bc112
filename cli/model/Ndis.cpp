// The NIC device handle's forwarding.
#include "Ndis.h"

// Imp() casts the stored pointer to NdisImp without a check, so nothing but an NdisImp may be
// passed to SetImp here. The new object gets this handle as its owner, and reaches its parents and
// device handle through it.
Ndis::Ndis() { SetImp(new NdisImp(this)); }

Ndis::~Ndis() = default;

// Host type 0 gives kind 6 and any other value, 1 for example, gives 20. The kind is worked out at
// the moment of the call and does not follow a later change of the host type.
void Ndis::SetType() { SetKind(GetHostOSType() == 0 ? 6 : 20); }

// A status operation: the implementation's answer, or 132 without one.
#define NDIS_FORWARD(call) \
  do {                     \
    NdisImp* imp = Imp();  \
    if (imp == nullptr) return kModelNoImp; \
    return imp->call;      \
  } while (0)
// A test: false without an implementation.
#define NDIS_TEST(call)   \
  do {                    \
    NdisImp* imp = Imp(); \
    return imp != nullptr && imp->call; \
  } while (0)

// The whole call is one macro argument, because its commas sit inside its own parentheses. The
// macro returns on both of its paths, so a statement added after it in one of these bodies would
// not run.
uint32_t Ndis::ReInit(uint32_t flags, bool noRefresh) { NDIS_FORWARD(ReInit(flags, noRefresh)); }
uint32_t Ndis::UpdateLiveData() { NDIS_FORWARD(UpdateLiveData()); }
// With the answer 132 the output argument keeps whatever the caller had in it, here and in the
// other forwards that fill a reference, so the status has to be checked before the output is read.
uint32_t Ndis::GetNdisInfo(NdisInfo& out) { NDIS_FORWARD(GetNdisInfo(out)); }
uint32_t Ndis::GetAdaptInfo(TeamAdapterInfo& out) { NDIS_FORWARD(GetAdaptInfo(out)); }
uint32_t Ndis::GetDriverState(NdisDriverState& out) { NDIS_FORWARD(GetDriverState(out)); }
uint32_t Ndis::GetDriverInfo(NdisDriverInfo& out) { NDIS_FORWARD(GetDriverInfo(out)); }
uint32_t Ndis::GetLinkStatusEx(LinkStatusExInfo& out) { NDIS_FORWARD(GetLinkStatusEx(out)); }
uint32_t Ndis::GetTitle(Text& out) { NDIS_FORWARD(GetTitle(out)); }
uint32_t Ndis::GetMACAddress(Text& out) { NDIS_FORWARD(GetMACAddress(out)); }
uint32_t Ndis::GetBDF(Text& out) { NDIS_FORWARD(GetBDF(out)); }
uint32_t Ndis::GetBDFValues(uint32_t& bus, uint32_t& device, uint32_t& function) {
  NDIS_FORWARD(GetBDFValues(bus, device, function));
}
uint32_t Ndis::GetBusDevicePort(uint32_t& bus, uint32_t& device, uint32_t& port) {
  NDIS_FORWARD(GetBusDevicePort(bus, device, port));
}
uint32_t Ndis::GetTeamMemberRole(uint8_t& role) { NDIS_FORWARD(GetTeamMemberRole(role)); }
uint32_t Ndis::GetTeamMemberStats(TeamMemberStats& current, TeamMemberStats& baseline) {
  NDIS_FORWARD(GetTeamMemberStats(current, baseline));
}
uint32_t Ndis::GetTeamMemberStatsEx(std::vector<GAM_NDIS_STATS_INFO_V2>& current,
                                    std::vector<GAM_NDIS_STATS_INFO_V2>& baseline) {
  NDIS_FORWARD(GetTeamMemberStatsEx(current, baseline));
}
uint32_t Ndis::GetGeneralStats(NdisGeneralStats& current, NdisGeneralStats& baseline) {
  NDIS_FORWARD(GetGeneralStats(current, baseline));
}
uint32_t Ndis::GetIEEE8023Stats(Ieee8023Stats& current, Ieee8023Stats& baseline) {
  NDIS_FORWARD(GetIEEE8023Stats(current, baseline));
}
uint32_t Ndis::GetCustomStats(NicCustomStats& current, NicCustomStats& baseline) {
  NDIS_FORWARD(GetCustomStats(current, baseline));
}
uint32_t Ndis::GetOffloadStats(NdisOffloadStats& out) { NDIS_FORWARD(GetOffloadStats(out)); }
uint32_t Ndis::ClearStatsBaseline() { NDIS_FORWARD(ClearStatsBaseline()); }
uint32_t Ndis::ResetStats() { NDIS_FORWARD(ResetStats()); }
uint32_t Ndis::GetAdvConfig(std::vector<AdvancedParamInfo>& out) { NDIS_FORWARD(GetAdvConfig(out)); }
// count is an input as well: the implementation compares it with params.size() and hands it to the
// host as the number of parameters, so the caller sets it before the call.
uint32_t Ndis::SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool skipRefresh) {
  NDIS_FORWARD(SaveAdvConfig(params, count, skipRefresh));
}
uint32_t Ndis::StartNetworkTest(const Text& session, const Text& target) {
  NDIS_FORWARD(StartNetworkTest(session, target));
}
// Written out because the macro would answer 132. Without an implementation done and result are
// not written, so a caller that polls on done must give it a value first.
uint32_t Ndis::GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result) {
  NdisImp* imp = Imp();
  return imp != nullptr ? imp->GetNetworkTestStatus(session, done, result) : 0;
}
uint32_t Ndis::GetNetworkTestResult(const Text& session, uint32_t& result) {
  NdisImp* imp = Imp();
  return imp != nullptr ? imp->GetNetworkTestResult(session, result) : 0;
}

// The && stops at a null pointer, so a false can mean either a missing implementation or a real
// no.
bool Ndis::IsThisFeatureSupported(uint32_t code) { NDIS_TEST(IsThisFeatureSupported(code)); }
bool Ndis::IsLSOSupported() { NDIS_TEST(IsLSOSupported()); }
bool Ndis::IsTessalyAdapter() { NDIS_TEST(IsTessalyAdapter()); }
bool Ndis::IsWolCapHidden() { NDIS_TEST(IsWolCapHidden()); }
bool Ndis::CanJoinTeam() { NDIS_TEST(CanJoinTeam()); }
bool Ndis::IsBootDevice() { NDIS_TEST(IsBootDevice()); }
// Status and outputs are separate: when the host read fails, the implementation answers 13 but
// still writes value from the setting it holds.
uint32_t Ndis::GetiSCSIDump(uint32_t& value, bool& fixed) { NDIS_FORWARD(GetiSCSIDump(value, fixed)); }
uint32_t Ndis::SetiSCSIDump(uint32_t value) { NDIS_FORWARD(SetiSCSIDump(value)); }
uint32_t Ndis::SetTOE(bool enable) { NDIS_FORWARD(SetTOE(enable)); }
bool Ndis::IsTeamMember() { NDIS_TEST(IsTeamMember()); }
bool Ndis::IsBoundToVSwitch() { NDIS_TEST(IsBoundToVSwitch()); }
bool Ndis::IsTOESupported() { NDIS_TEST(IsTOESupported()); }
bool Ndis::IsChecksumOffloadSupported() { NDIS_TEST(IsChecksumOffloadSupported()); }
bool Ndis::IsRSSSupported() { NDIS_TEST(IsRSSSupported()); }

uint32_t Ndis::CheckTeamingSupport() { return Imp() != nullptr ? Imp()->CheckTeamingSupport() : 0; }
uint32_t Ndis::GetMTU() { return Imp() != nullptr ? Imp()->GetMTU() : 0; }
// A missing implementation gives 0, while NdisImp itself answers 0xFFFFFFFF when the link status
// is not valid or the driver is not loaded. A caller that looks for "no value" meets both.
uint32_t Ndis::GetFlowControl() { return Imp() != nullptr ? Imp()->GetFlowControl() : 0; }
Ndis::Text Ndis::GetTeamName() { return Imp() != nullptr ? Imp()->GetTeamName() : Text(); }

#undef NDIS_FORWARD
#undef NDIS_TEST
