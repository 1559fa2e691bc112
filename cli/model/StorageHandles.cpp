// The storage handles: each operation forwards to the implementation object.
#include "Storage.h"

#include <algorithm>

#include "Function.h"
#include "PhysicalPort.h"
#include "StorageImp.h"

namespace {

// A device that hangs below no PCI function.
constexpr uint32_t kIscsiNoFunction = 44;

// Fetches the handle's implementation as its concrete class. The cast is unchecked, so Imp must be
// the class that the handle's own constructor passed to SetImp. Naming another class compiles but
// gives undefined behaviour.
template <class Imp>
Imp* ImpOf(const DataObject* handle) {
  // A null implementation stays null through static_cast, which lets the callers test the result
  // instead of testing GetImp() first.
  return static_cast<Imp*>(handle->GetImp());
}

}  // namespace

// A status operation: the implementation's answer, or 132 without one.
#define STORAGE_FORWARD(ImpClass, call)                         \
  do {                                                          \
    ImpClass* imp = ImpOf<ImpClass>(this);                      \
    return imp == nullptr ? kModelNoImp : imp->call;            \
  } while (0)
// A list operation: the implementation's list, or an empty one.
#define STORAGE_LIST(ImpClass, call)                            \
  do {                                                          \
    ImpClass* imp = ImpOf<ImpClass>(this);                      \
    return imp == nullptr ? std::vector<DataObject*>() : imp->call; \
  } while (0)

// Kind and implementation are set as a pair here, and the rest of the class relies on that
// pairing: every iSCSI operation casts to iSCSIImp without looking at the kind. The implementation
// receives this handle as its owner.
iSCSI::iSCSI() {
  SetKind(kObjIscsi);
  SetImp(new iSCSIImp(this));
}
// Both outcomes of the macro return, so it has to be the last statement of a body. The call's
// arguments are evaluated only when an implementation exists.
uint32_t iSCSI::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(iSCSIImp, ReInit(flags, force)); }
// With status 132 from a missing implementation, `out` is left exactly as the caller passed it, so
// the status has to be checked before the record is used. The same holds for the other operations
// that fill a reference.
uint32_t iSCSI::GetISCSIInfo(IscsiDeviceInfo& out) { STORAGE_FORWARD(iSCSIImp, GetISCSIInfo(out)); }
uint32_t iSCSI::GetTitle(StorageText& out) { STORAGE_FORWARD(iSCSIImp, GetTitle(out)); }
uint32_t iSCSI::GetBDF(StorageText& out) { STORAGE_FORWARD(iSCSIImp, GetBDF(out)); }
uint32_t iSCSI::GetPortals(std::vector<DataObject*>& out) { STORAGE_FORWARD(iSCSIImp, GetPortals(out)); }
uint32_t iSCSI::GetSessions(std::vector<DataObject*>& out) { STORAGE_FORWARD(iSCSIImp, GetSessions(out)); }
uint32_t iSCSI::UpdateLiveData(uint32_t flags) { STORAGE_FORWARD(iSCSIImp, UpdateLiveData(flags)); }
uint32_t iSCSI::RefreshSessionStats() { STORAGE_FORWARD(iSCSIImp, RefreshSessionStats()); }
// 132 has two causes here: this handle has no implementation, or the device has no parent function
// whose link could be read.
uint32_t iSCSI::GetLinkStatus(VtDM_LINK_STATUS& out) { STORAGE_FORWARD(iSCSIImp, GetLinkStatus(out)); }
uint32_t iSCSI::GetLinkStatusEx(LinkStatusSummary& out) { STORAGE_FORWARD(iSCSIImp, GetLinkStatusEx(out)); }
// Written out instead of using STORAGE_FORWARD because the macro would return 132, which converts
// to true in a bool function. A missing implementation has to answer false.
bool iSCSI::HasFlaggedIPv4Address() {
  iSCSIImp* imp = ImpOf<iSCSIImp>(this);
  return imp != nullptr && imp->HasFlaggedIPv4Address();
}
bool iSCSI::HasFlaggedIPv6Address() {
  iSCSIImp* imp = ImpOf<iSCSIImp>(this);
  return imp != nullptr && imp->HasFlaggedIPv6Address();
}
// Hands back two sets of counters: the ones last read and the baseline taken by a reset. Neither
// is written when the implementation is missing.
uint32_t iSCSI::GetGeneralStatistics(IscsiGeneralStats& current, IscsiGeneralStats& baseline) {
  STORAGE_FORWARD(iSCSIImp, GetGeneralStatistics(current, baseline));
}
uint32_t iSCSI::GetCustomStatistics(IscsiCustomStats& out) { STORAGE_FORWARD(iSCSIImp, GetCustomStatistics(out)); }
uint32_t iSCSI::ResetStatistics() { STORAGE_FORWARD(iSCSIImp, ResetStatistics()); }
uint32_t iSCSI::ClearResetCounter() { STORAGE_FORWARD(iSCSIImp, ClearResetCounter()); }
// The device, not the session object, keeps the per-session counters, in maps keyed by the session
// id. That is why the id is passed here, and why the session's own statistics calls lead back to
// its device.
uint32_t iSCSI::GetSessionStatistics(uint64_t sessionId, IscsiSessionStats& current, IscsiSessionStats& baseline) {
  STORAGE_FORWARD(iSCSIImp, GetSessionStatistics(sessionId, current, baseline));
}
uint32_t iSCSI::ResetSessionStatistics(uint64_t sessionId) {
  STORAGE_FORWARD(iSCSIImp, ResetSessionStatistics(sessionId));
}
uint32_t iSCSI::ClearSessionResetCounter(uint64_t sessionId) {
  STORAGE_FORWARD(iSCSIImp, ClearSessionResetCounter(sessionId));
}
uint32_t iSCSI::GetGeneralConfig(IscsiGeneralSettings& out) { STORAGE_FORWARD(iSCSIImp, GetGeneralConfig(out)); }
uint32_t iSCSI::SaveGeneralConfig(const IscsiGeneralSettings& settings) {
  STORAGE_FORWARD(iSCSIImp, SaveGeneralConfig(settings));
}
// There are two separate results: the returned status tells how the operation went, while
// testStatus carries the outcome of the ping itself. testStatus is not written when the
// implementation is missing, so callers should initialise it.
uint32_t iSCSI::RunIscsiPingTest(const char* address, const char* ifaceFile, uint32_t& testStatus) {
  STORAGE_FORWARD(iSCSIImp, RunIscsiPingTest(address, ifaceFile, testStatus));
}
// The login itself can also answer 132, when there is no target object, so that status alone does
// not prove that the implementation is missing.
uint32_t iSCSI::Login(const IscsiLoginRequest& request) { STORAGE_FORWARD(iSCSIImp, Login(request)); }
uint32_t iSCSI::Logout(const IscsiSessionInfo& session) { STORAGE_FORWARD(iSCSIImp, Logout(session)); }
uint32_t iSCSI::GetIfaceFiles(std::vector<IscsiIfaceEntry>& out) { STORAGE_FORWARD(iSCSIImp, GetIfaceFiles(out)); }

iSCSIPortal::iSCSIPortal() {
  SetKind(kObjIscsiPortal);
  SetImp(new iSCSIPortalImp(this));
}
uint32_t iSCSIPortal::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(iSCSIPortalImp, ReInit(flags, force)); }
uint32_t iSCSIPortal::GetPortalInfo(IpAddrRecord& out) { STORAGE_FORWARD(iSCSIPortalImp, GetPortalInfo(out)); }
uint32_t iSCSIPortal::GetName(StorageText& out) { STORAGE_FORWARD(iSCSIPortalImp, GetName(out)); }
// The portal only refers to the session and does not own it. A session must therefore be taken off
// the portal before it is destroyed, or the portal's list would hold a dangling pointer.
uint32_t iSCSIPortal::AddSession(DataObject* session) { STORAGE_FORWARD(iSCSIPortalImp, AddSession(session)); }
// Returns a copy of the list, so the caller may add or remove sessions while walking it. The
// objects behind the pointers are not copied and can still be destroyed elsewhere.
std::vector<DataObject*> iSCSIPortal::GetSessions() { STORAGE_LIST(iSCSIPortalImp, GetSessions()); }
std::vector<DataObject*> iSCSIPortal::GetTargets() { STORAGE_LIST(iSCSIPortalImp, GetTargets()); }
uint32_t iSCSIPortal::RemoveSession(DataObject* session) { STORAGE_FORWARD(iSCSIPortalImp, RemoveSession(session)); }
// The portal keeps no counters of its own. The request climbs to the parent device, which re-reads
// the counters of its sessions, not just those of this portal.
uint32_t iSCSIPortal::RefreshSessionStats() { STORAGE_FORWARD(iSCSIPortalImp, RefreshSessionStats()); }

iSCSISession::iSCSISession() {
  SetKind(kObjIscsiSession);
  SetImp(new iSCSISessionImp(this));
}
uint32_t iSCSISession::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(iSCSISessionImp, ReInit(flags, force)); }
uint32_t iSCSISession::GetiSCSISessionInfo(IscsiSessionInfo& out) {
  STORAGE_FORWARD(iSCSISessionImp, GetiSCSISessionInfo(out));
}
// A stale session belongs to no host, and that is tested before the implementation is consulted.
// The hosts are compared by pointer, so two handles for the same machine do not match, and a null
// host matches a session with no host above it.
bool iSCSISession::IsOfHost(DataObject* host) {
  if (IsStale() || GetImp() == nullptr) return false;
  return GetImp()->GetParentHost() == host;
}
uint32_t iSCSISession::GetSessionId(StorageText& out) { STORAGE_FORWARD(iSCSISessionImp, GetSessionId(out)); }
uint32_t iSCSISession::GetInitiatorPortal(IpAddrRecord& out) {
  STORAGE_FORWARD(iSCSISessionImp, GetInitiatorPortal(out));
}
uint32_t iSCSISession::GetHBAName(StorageText& out) { STORAGE_FORWARD(iSCSISessionImp, GetHBAName(out)); }
uint32_t iSCSISession::GetStatistics(IscsiSessionStats& current, IscsiSessionStats& baseline) {
  STORAGE_FORWARD(iSCSISessionImp, GetStatistics(current, baseline));
}
uint32_t iSCSISession::ResetStatistics() { STORAGE_FORWARD(iSCSISessionImp, ResetStatistics()); }
uint32_t iSCSISession::ClearResetCounter() { STORAGE_FORWARD(iSCSISessionImp, ClearResetCounter()); }

iSCSITarget::iSCSITarget() {
  SetKind(kObjIscsiTarget);
  SetImp(new iSCSITargetImp(this));
}
uint32_t iSCSITarget::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(iSCSITargetImp, ReInit(flags, force)); }
uint32_t iSCSITarget::GetTargetInfo(IscsiTargetInfo& out) { STORAGE_FORWARD(iSCSITargetImp, GetTargetInfo(out)); }
uint32_t iSCSITarget::GetTargetInfoOfHost(DataObject* host, IscsiTargetInfo& out) {
  STORAGE_FORWARD(iSCSITargetImp, GetTargetInfoOfHost(host, out));
}
uint32_t iSCSITarget::SetTargetInfoOfHost(DataObject* host, const IscsiTargetInfo& in) {
  STORAGE_FORWARD(iSCSITargetImp, SetTargetInfoOfHost(host, in));
}
uint32_t iSCSITarget::GetTargetInfoAllHosts(IscsiTargetHostsInfo& out) {
  STORAGE_FORWARD(iSCSITargetImp, GetTargetInfoAllHosts(out));
}
uint32_t iSCSITarget::SetPersistent(bool persistent) { STORAGE_FORWARD(iSCSITargetImp, SetPersistent(persistent)); }
// Falls back to 0 and not to the macro's 132, because callers would read 132 as a number of
// sessions. The other counting operations of the target do the same.
uint32_t iSCSITarget::GetSessionCount() {
  iSCSITargetImp* imp = ImpOf<iSCSITargetImp>(this);
  return imp == nullptr ? 0 : imp->GetSessionCount();
}
uint32_t iSCSITarget::GetSessionCountOfHost(DataObject* host) {
  iSCSITargetImp* imp = ImpOf<iSCSITargetImp>(this);
  return imp == nullptr ? 0 : imp->GetSessionCountOfHost(host);
}
uint32_t iSCSITarget::GetLunNumbers(std::vector<uint32_t>& out) { STORAGE_FORWARD(iSCSITargetImp, GetLunNumbers(out)); }
uint32_t iSCSITarget::GetLunInfo(uint32_t unit, IscsiLunInfo& out) {
  STORAGE_FORWARD(iSCSITargetImp, GetLunInfo(unit, out));
}
uint32_t iSCSITarget::RefreshHostLUNs(DataObject* host) { STORAGE_FORWARD(iSCSITargetImp, RefreshHostLUNs(host)); }
uint32_t iSCSITarget::PopulatePersistentInfo() { STORAGE_FORWARD(iSCSITargetImp, PopulatePersistentInfo()); }
uint32_t iSCSITarget::GetPersistentLogins(std::vector<PersistentLoginEntry>& out) {
  STORAGE_FORWARD(iSCSITargetImp, GetPersistentLogins(out));
}
uint32_t iSCSITarget::GetConnectionSettings(CmdSettingsObj*& out) {
  STORAGE_FORWARD(iSCSITargetImp, GetConnectionSettings(out));
}
uint32_t iSCSITarget::GetTargetName(StorageText& out) { STORAGE_FORWARD(iSCSITargetImp, GetTargetName(out)); }
uint32_t iSCSITarget::AddConnectedHost(const StorageText& hostName) {
  STORAGE_FORWARD(iSCSITargetImp, AddConnectedHost(hostName));
}
// The target records the session under its host but does not own it; the entry has to be removed
// with the same host and session.
uint32_t iSCSITarget::AddSession(DataObject* host, DataObject* session) {
  STORAGE_FORWARD(iSCSITargetImp, AddSession(host, session));
}
uint32_t iSCSITarget::RemoveSession(DataObject* host, DataObject* session) {
  STORAGE_FORWARD(iSCSITargetImp, RemoveSession(host, session));
}
uint32_t iSCSITarget::RefreshSessionStats() { STORAGE_FORWARD(iSCSITargetImp, RefreshSessionStats()); }
bool iSCSITarget::HasSessionOfHost(DataObject* host) {
  iSCSITargetImp* imp = ImpOf<iSCSITargetImp>(this);
  return imp != nullptr && imp->HasSessionOfHost(host);
}
// Passing no host means the question is not narrowed to a single one. Without an implementation
// the list comes back empty and the answer is false.
bool iSCSITarget::HasSessions() { return !GetSessions(nullptr).empty(); }
uint32_t iSCSITarget::GetDiscoveryPortalCount() {
  iSCSITargetImp* imp = ImpOf<iSCSITargetImp>(this);
  return imp == nullptr ? 0 : imp->GetDiscoveryPortalCount();
}
std::vector<DataObject*> iSCSITarget::GetSessions(DataObject* host) { STORAGE_LIST(iSCSITargetImp, GetSessions(host)); }
std::vector<DataObject*> iSCSITarget::GetLUNs(DataObject* host) { STORAGE_LIST(iSCSITargetImp, GetLUNs(host)); }
bool iSCSITarget::IsConnectedFrom(const StorageText& hostName) {
  iSCSITargetImp* imp = ImpOf<iSCSITargetImp>(this);
  return imp != nullptr && imp->IsConnectedFrom(hostName);
}
uint32_t iSCSITarget::AddDiscoveryPortal(const DiscoveryPortalEntry& entry) {
  STORAGE_FORWARD(iSCSITargetImp, AddDiscoveryPortal(entry));
}
uint32_t iSCSITarget::RemoveDiscoveryPortal(const DiscoveryPortalEntry& entry) {
  STORAGE_FORWARD(iSCSITargetImp, RemoveDiscoveryPortal(entry));
}
uint32_t iSCSITarget::RemovePersistencyTarget(DataObject* host) {
  STORAGE_FORWARD(iSCSITargetImp, RemovePersistencyTarget(host));
}
uint32_t iSCSITarget::GetPortals(DataObject* host, std::vector<IpAddrRecord>& out) {
  STORAGE_FORWARD(iSCSITargetImp, GetPortals(host, out));
}
uint32_t iSCSITarget::RemoveConnectedHost(const StorageText& hostName) {
  STORAGE_FORWARD(iSCSITargetImp, RemoveConnectedHost(hostName));
}

// The implementation stores its own copy of the entry, so the caller's record need not outlive
// this constructor.
iSCSIDiscoveryPortal::iSCSIDiscoveryPortal(const DiscoveryPortalEntry& entry) {
  SetKind(kObjIscsiDiscoveryPortal);
  SetImp(new iSCSIDiscoveryPortalImp(this, entry));
}
uint32_t iSCSIDiscoveryPortal::ReInit(uint32_t flags, bool force) {
  STORAGE_FORWARD(iSCSIDiscoveryPortalImp, ReInit(flags, force));
}
uint32_t iSCSIDiscoveryPortal::GetPortalInfo(DiscoveryPortalEntry& out) {
  STORAGE_FORWARD(iSCSIDiscoveryPortalImp, GetPortalInfo(out));
}
uint32_t iSCSIDiscoveryPortal::GetName(StorageText& out) { STORAGE_FORWARD(iSCSIDiscoveryPortalImp, GetName(out)); }
uint32_t iSCSIDiscoveryPortal::AddTarget(DataObject* target) {
  STORAGE_FORWARD(iSCSIDiscoveryPortalImp, AddTarget(target));
}
uint32_t iSCSIDiscoveryPortal::RemoveTarget(DataObject* target) {
  STORAGE_FORWARD(iSCSIDiscoveryPortalImp, RemoveTarget(target));
}
std::vector<DataObject*> iSCSIDiscoveryPortal::GetTargets() { STORAGE_LIST(iSCSIDiscoveryPortalImp, GetTargets()); }

FCoE::FCoE() {
  SetKind(kObjFCoE);
  SetImp(new FCoEImp(this));
}
uint32_t FCoE::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(FCoEImp, ReInit(flags, force)); }
uint32_t FCoE::GetFCoEInfo(FCoERInfo& out) { STORAGE_FORWARD(FCoEImp, GetFCoEInfo(out)); }
uint32_t FCoE::GetTitle(StorageText& out) { STORAGE_FORWARD(FCoEImp, GetTitle(out)); }
uint32_t FCoE::GetBDF(StorageText& out) { STORAGE_FORWARD(FCoEImp, GetBDF(out)); }
// The implementation returns a reference to its own list, but this function returns by value, so
// the caller holds a snapshot. The ports stay owned by the implementation, and the pointers should
// be fetched again after RefreshVNPorts.
std::vector<DataObject*> FCoE::GetVNPorts() { STORAGE_LIST(FCoEImp, GetVNPorts()); }
uint32_t FCoE::RefreshVNPorts() { STORAGE_FORWARD(FCoEImp, RefreshVNPorts()); }
uint32_t FCoE::UpdateLiveData(uint32_t flag) { STORAGE_FORWARD(FCoEImp, UpdateLiveData(flag)); }
uint32_t FCoE::GetStatistics(FCoEStatsInfo& current, FCoEStatsInfo& baseline) {
  STORAGE_FORWARD(FCoEImp, GetStatistics(current, baseline));
}
uint32_t FCoE::ResetStatistics() { STORAGE_FORWARD(FCoEImp, ResetStatistics()); }
uint32_t FCoE::ClearResetCounter() { STORAGE_FORWARD(FCoEImp, ClearResetCounter()); }
uint32_t FCoE::GetConfig(FCoEGeneralCfg& out) { STORAGE_FORWARD(FCoEImp, GetConfig(out)); }
uint32_t FCoE::SaveConfig(const FCoEGeneralCfg& config, uint8_t force) {
  STORAGE_FORWARD(FCoEImp, SaveConfig(config, force));
}
uint32_t FCoE::GetLinkStatus(VtDM_LINK_STATUS& out) { STORAGE_FORWARD(FCoEImp, GetLinkStatus(out)); }
uint32_t FCoE::GetLinkStatusEx(LinkStatusSummary& out) { STORAGE_FORWARD(FCoEImp, GetLinkStatusEx(out)); }
// The names are passed as bare byte pointers without a length, so the caller must supply complete
// ones. `reread` decides whether the VN-port list is read again after the change.
uint32_t FCoE::CreateNPIVPort(const uint8_t* wwnn, const uint8_t* wwpn, bool reread) {
  STORAGE_FORWARD(FCoEImp, CreateNPIVPort(wwnn, wwpn, reread));
}
uint32_t FCoE::DestroyNPIVPort(const uint8_t* wwpn, bool reread) {
  STORAGE_FORWARD(FCoEImp, DestroyNPIVPort(wwpn, reread));
}

VNPort::VNPort() {
  SetKind(kObjVNPort);
  SetImp(new VNPortImp(this));
}
uint32_t VNPort::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(VNPortImp, ReInit(flags, force)); }
uint32_t VNPort::GetVNPortInfo(VNPortRInfo& out) { STORAGE_FORWARD(VNPortImp, GetVNPortInfo(out)); }
uint32_t VNPort::GetPortName(StorageText& out) { STORAGE_FORWARD(VNPortImp, GetPortName(out)); }
std::vector<DataObject*> VNPort::GetFCoETargets() { STORAGE_LIST(VNPortImp, GetFCoETargets()); }
uint32_t VNPort::UpdateLiveData(uint32_t flag) { STORAGE_FORWARD(VNPortImp, UpdateLiveData(flag)); }
uint32_t VNPort::GetLinkState(uint32_t& state) { STORAGE_FORWARD(VNPortImp, GetLinkState(state)); }

FCoETarget::FCoETarget() {
  SetKind(kObjFCoETarget);
  SetImp(new FCoETargetImp(this));
}
uint32_t FCoETarget::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(FCoETargetImp, ReInit(flags, force)); }
uint32_t FCoETarget::GetTargetInfo(FCoETargetRInfo& out) { STORAGE_FORWARD(FCoETargetImp, GetTargetInfo(out)); }
uint32_t FCoETarget::GetName(StorageText& out) { STORAGE_FORWARD(FCoETargetImp, GetName(out)); }
uint32_t FCoETarget::GetDisplayName(StorageText& out) { STORAGE_FORWARD(FCoETargetImp, GetDisplayName(out)); }
std::vector<DataObject*> FCoETarget::GetLUNs() { STORAGE_LIST(FCoETargetImp, GetLUNs()); }
// The implementation has nothing to update and answers 0, so the only other result is 132 for a
// missing implementation.
uint32_t FCoETarget::UpdateLiveData() { STORAGE_FORWARD(FCoETargetImp, UpdateLiveData()); }

LUN::LUN() {
  SetKind(kObjLun);
  SetImp(new LUNImp(this));
}
uint32_t LUN::ReInit(uint32_t flags, bool force) { STORAGE_FORWARD(LUNImp, ReInit(flags, force)); }
uint32_t LUN::GetLunInfo(LUN_R_INFO& out) { STORAGE_FORWARD(LUNImp, GetLunInfo(out)); }
uint32_t LUN::GetLunRecord(LUN_R_INFO& out) { STORAGE_FORWARD(LUNImp, GetLunRecord(out)); }
// Returns nothing, so without an implementation the record is dropped and the caller is not told.
void LUN::SetLunInfo(const LUN_R_INFO& info) {
  if (LUNImp* imp = ImpOf<LUNImp>(this)) imp->SetLunInfo(info);
}
// readVolumes is kept and called later, when the volumes are first needed, not during this call.
// Whatever it captures must still be alive then, so locals of the caller must not be captured by
// reference.
void LUN::SetLunRecord(const LUN_R_INFO& record, std::function<void(LUN_R_INFO&)> readVolumes) {
  if (LUNImp* imp = ImpOf<LUNImp>(this)) imp->SetLunRecord(record, std::move(readVolumes));
}
uint32_t LUN::GetDisplayName(StorageText& out) { STORAGE_FORWARD(LUNImp, GetDisplayName(out)); }
uint32_t LUN::GetVendorId(StorageText& out) { STORAGE_FORWARD(LUNImp, GetVendorId(out)); }
uint32_t LUN::GetProductId(StorageText& out) { STORAGE_FORWARD(LUNImp, GetProductId(out)); }
// The number is cast to int to match "%d", since a variadic call does not convert it. Unit 5 gives
// "LUN5".
StorageText LUN::FormatLunName(uint32_t number) {
  StorageText name;
  name.Format("LUN%d", static_cast<int>(number));
  return name;
}

// ---- attachments, look-ups and tests of the storage handles
uint32_t iSCSITarget::AttachLUN(LUN* lun) { STORAGE_FORWARD(iSCSITargetImp, AttachLUN(lun)); }
uint32_t iSCSITarget::AddPortals(std::vector<IpAddrRecord> portals) {
  STORAGE_FORWARD(iSCSITargetImp, AddPortals(portals));
}
uint32_t iSCSITarget::SetTargetState(uint32_t state) { STORAGE_FORWARD(iSCSITargetImp, SetTargetState(state)); }

// On status 30 `out` becomes null, but on 132 it keeps its old value, because the function returns
// before assigning it.
uint32_t iSCSISession::GetIscsi(iSCSI*& out) {
  iSCSISessionImp* imp = ImpOf<iSCSISessionImp>(this);
  if (imp == nullptr) return kModelNoImp;
  // The implementation takes a reference to a DataObject pointer, to which an iSCSI pointer cannot
  // bind, so the answer goes through this local and is cast afterwards. Null survives the cast.
  DataObject* device = nullptr;
  const uint32_t rc = imp->GetIscsi(device);
  out = static_cast<iSCSI*>(device);
  return rc;
}

// An ordering for sort algorithms. Handles whose number cannot be read count as 0 and so sort
// together with LUN 0: units 3, null and 1 come out as null, 1, 3.
bool LUN::CompareLunNumbers(DataObject* a, DataObject* b) {
  auto number = [](DataObject* handle) -> uint32_t {
    // The kind must be tested before the static_cast below, which would be undefined for a handle
    // that is not a LUN.
    if (handle == nullptr || handle->GetType() != kObjLun || handle->GetImp() == nullptr) return 0;
    LUN_R_INFO info;
    return static_cast<LUN*>(handle)->GetLunInfo(info) == kModelOk ? info.SCSIUnitNumber : 0;
  };
  // Strictly less, as the standard sorts require: with "<=" two equal numbers would each come
  // before the other, which breaks the sort. Each comparison fetches both records again.
  return number(a) < number(b);
}

// Climbs two levels, from the device to its PCI function and on to the physical port. `out` is
// cleared first, so it is null on every path that finds no port.
uint32_t iSCSI::GetParentPort(PhysicalPort*& out) {
  out = nullptr;
  // The dynamic_cast gives null both for a missing parent and for a parent of another class, so
  // either case answers 44.
  auto* function = dynamic_cast<Function*>(GetParent());
  if (function == nullptr) return kIscsiNoFunction;
  // This cast can fail too, and the status is still 0. Callers therefore have to test the pointer
  // as well as the status.
  out = dynamic_cast<PhysicalPort*>(function->GetParent());
  return kModelOk;
}

namespace {

// Joins the two tests GetParentPort calls for, so `port` may be dereferenced after a true answer.
bool PortOfDevice(iSCSI& device, PhysicalPort*& port) { return device.GetParentPort(port) == kModelOk && port != nullptr; }

}  // namespace

// False can also mean that no port was found. Off and On are then both false, so neither may be
// derived by negating the other.
bool iSCSI::IsPortIscsiBootHBAModeOff() {
  PhysicalPort* port = nullptr;
  return PortOfDevice(*this, port) && port->IsIscsiBootHBAModeOff();
}
bool iSCSI::IsPortIscsiBootHBAModeOn() {
  PhysicalPort* port = nullptr;
  return PortOfDevice(*this, port) && port->IsIscsiBootHBAModeOn();
}
// The && keeps the port from being used unless it was found; a device without one answers false.
bool iSCSI::IsPortRBXBootProtocol4() {
  PhysicalPort* port = nullptr;
  return PortOfDevice(*this, port) && port->IsRBXBootProtocol4();
}

#undef STORAGE_FORWARD
#undef STORAGE_LIST
