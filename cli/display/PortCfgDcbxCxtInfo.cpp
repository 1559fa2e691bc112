// A port's DCBX configuration and FLR setting. Three kinds of traffic have a
// priority: networking (the default priority), FCoE and iSCSI (their
// application entries); each priority has a PFC bit and a priority group.
#include "PortCfgDcbxCxtInfo.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "ConfigXmlFile.h"
#include "DataContainer.h"
#include "PhysicalPort.h"

#include <cstdlib>
#include <string>

namespace {

// Shows, saves, restores and changes the DCBX settings of the selected port, and shows or sets its
// FLR switch. Each DCBX operation reads a whole DcbxCfgRecord from the port and works on its
// Config; restoring and setting hand the whole record back through SetDCBXCfg. PFC bits and
// priority groups are indexed by priority, not by kind of traffic, so a kind's priority must be in
// place before its PFC bit or group is set. The element names written to the XML file are also
// keys of ShowDcbx, and those of single values are parameter names of SetDcbxParameter.
typedef TslyStringT<char> PortCfgDcbxString;

// All bits set marks a field without a value. It is also what -1 becomes as a uint32_t, so an
// absent field cast to int32_t reads as -1, and the other way round.
constexpr uint32_t kNotPresent = 0xFFFFFFFF;
constexpr uint32_t kFeatureFlr = 17;
// One of the two bits is enough for OsDcbInCharge; they need not both be set.
constexpr uint32_t kOsDcbFlags = 0x10 | 0x20;
constexpr int kStatusInvalidContext = 1004;
constexpr int kStatusInvalidParameter = 1042;
constexpr int kStatusFlrFailed = 1057;

const char kRoot[] = "DcbxConfiguration";
// This text, kDisabled, kRestart and kApplying are handed to LogPrintf as the format itself, so
// they must stay free of percent signs. kOsDcb goes through "%s".
const char kInvalidContext[] = "Invalid command context.\r\n";
const char kDisabled[] = "DCB is disabled, parameter can not be configured.\r\n";
const char kOsDcb[] = "Configuration information is not available. Microsoft Data Center Bridging feature is enabled.";
const char kRestart[] = "You must restart your computer for the new settings to take effect.\r\n";

// Null stands for no selection, for another type of object and for a failed cast alike, so callers
// need a single null test before they use the port.
PhysicalPort* PortCfgDcbxPortOf(DataObject* object) {
  if (object == nullptr || object->GetType() != kObjPhysicalPort) return nullptr;
  return dynamic_cast<PhysicalPort*>(object);
}

// The three kinds of traffic.
enum Kind { kNet, kPortCfgDcbxFcoe, kPortCfgDcbxIscsi };

// An absent default priority comes out as -1 through the cast. The result can also lie above 7,
// since an application entry may give up to 31, so callers test it with PortCfgDcbxIsPriority
// before they shift or index by it.
int32_t PriorityOf(const DcbxConfig& cfg, Kind kind) {
  if (kind == kNet) return static_cast<int32_t>(cfg.AdminDefaultPriority);
  return GetAppPriority(cfg, kind == kPortCfgDcbxFcoe ? kDcbxFcoeAppId : kDcbxIscsiAppId);
}

// The range 0 to 7 bounds both the shifts of the PFC bitmap and the index into
// AdminConfigurationEtsPg.
bool PortCfgDcbxIsPriority(int32_t priority) { return priority >= 0 && priority <= 7; }

// The PFC bit of the kind's priority; off when absent.
bool PfcOf(const DcbxConfig& cfg, Kind kind) {
  const int32_t priority = PriorityOf(cfg, kind);
  // The range test stands before the shift because a negative shift count is undefined. With
  // bitmap 0x08 and priority 3 the shift leaves 1, so PFC is on; with priority 2 it leaves 2,
  // whose lowest bit is 0, so it is off.
  return cfg.AdminPfcBitmap != kNotPresent && PortCfgDcbxIsPriority(priority) && (cfg.AdminPfcBitmap >> priority) & 1;
}

// The priority group of the kind's priority, -1 for none.
int32_t PgidOf(const DcbxConfig& cfg, Kind kind) {
  const int32_t priority = PriorityOf(cfg, kind);
  // A group stored as kNotPresent also comes out as -1, so callers see one value for a missing
  // priority and a missing group.
  return PortCfgDcbxIsPriority(priority) ? static_cast<int32_t>(cfg.AdminConfigurationEtsPg[priority]) : -1;
}

// The bit belongs to the priority, so two kinds of traffic with the same priority share it, and
// setting one sets the other.
void SetPfc(DcbxConfig& cfg, Kind kind, const std::string& value) {
  // "not present" leaves the bitmap as it is, including one that is absent as a whole.
  if (cfgxml::WordIs(value, "not present")) return;
  // An absent bitmap has all bits set. Without this reset, enabling one priority would leave PFC
  // on for the other seven too.
  if (cfg.AdminPfcBitmap == kNotPresent) cfg.AdminPfcBitmap = 0;
  const int32_t priority = PriorityOf(cfg, kind);
  if (!PortCfgDcbxIsPriority(priority)) return;  // a priority without a bit
  // With priority 3 and bitmap 0x01, "enable" gives 0x09; any other word takes bit 3 away again
  // and gives 0x01.
  if (cfgxml::WordIs(value, "enable"))
    cfg.AdminPfcBitmap |= 1u << priority;
  else
    cfg.AdminPfcBitmap &= ~(1u << priority);
}

// The group is stored as given, without a range test; ValidateDcbxCfg is where groups outside 1 to
// 3 are reported. Nothing is stored when the kind has no priority from 0 to 7.
void SetPgid(DcbxConfig& cfg, Kind kind, long group) {
  const int32_t priority = PriorityOf(cfg, kind);
  if (PortCfgDcbxIsPriority(priority)) cfg.AdminConfigurationEtsPg[priority] = static_cast<uint32_t>(group);
}

// The five words behind the local-machine-willing setting.
void SetWilling(DcbxConfig& cfg, bool willing) {
  // The two recommendation words run opposite to the three willing words: willing gives 0, 0, 1,
  // 1, 1 and not willing gives 1, 1, 0, 0, 0. WillingText reads the same pattern back, so the two
  // must change together.
  cfg.AdminEtsRecommendationTxEnable = willing ? 0 : 1;
  cfg.AdminEtsRecoValid = willing ? 0 : 1;
  cfg.AdminEtsWilling = cfg.AdminPfcWilling = cfg.AdminAppPriorityWilling = willing ? 1 : 0;
}

// One absent word makes the whole setting "not present". "No" needs the exact pattern SetWilling
// writes for not willing, so a mixture such as 1, 1, 0, 1, 0 reads as "Yes".
const char* WillingText(const DcbxConfig& cfg) {
  const uint32_t words[] = {cfg.AdminEtsRecommendationTxEnable, cfg.AdminEtsRecoValid, cfg.AdminEtsWilling,
                            cfg.AdminPfcWilling, cfg.AdminAppPriorityWilling};
  for (uint32_t w : words)
    if (w == kNotPresent) return "not present";
  const bool notWilling = cfg.AdminEtsRecommendationTxEnable != 0 && cfg.AdminEtsRecoValid != 0 &&
                          cfg.AdminEtsWilling == 0 && cfg.AdminPfcWilling == 0 && cfg.AdminAppPriorityWilling == 0;
  return notWilling ? "No" : "Yes";
}

// kNotPresent has to be tested first, since it is itself non-zero and would otherwise print the
// yes word.
const char* Either(uint32_t value, const char* yes, const char* no) {
  return value == kNotPresent ? "not present" : value != 0 ? yes : no;
}

// A three-way word of the file: -1 for "not present", 1 for the yes word.
uint32_t Tristate(const std::string& value, const char* yes) {
  if (cfgxml::WordIs(value, "not present")) return kNotPresent;
  // An unknown word is not refused; it counts as 0, like the no word.
  return cfgxml::WordIs(value, yes) ? 1 : 0;
}

// The kind of traffic an element or key of the three per-kind groups names.
bool KindOf(const std::string& name, const char* suffix, Kind* kind) {
  // The order must follow enum Kind, because the index found is cast to it.
  static const char* const kPrefixes[] = {"Net", "Fcoe", "Iscsi"};
  // "FcoePgid" with the suffix "Pgid" matches at k = 1 and gives kPortCfgDcbxFcoe. A bare
  // "PfcEnable" matches no prefix, which keeps the port-wide switch apart from the per-kind ones.
  // Without a match *kind stays unset.
  for (int k = 0; k < 3; ++k)
    if (cfgxml::WordIs(name, (std::string(kPrefixes[k]) + suffix).c_str())) {
      *kind = static_cast<Kind>(k);
      return true;
    }
  return false;
}

// The checks every DCBX operation makes first.
enum class Op { kShow, kSave, kRestore, kSet };
// The two failures are kept apart because SaveDcbxFile and SetDcbxParameter return true after
// kContext but false after kRefused.
enum class Check { kPass, kContext, kRefused };

// The two version numbers count as a pair: 2 with 5, or 1 with 10. A failed query gives false, so
// the operation goes on as if the host had DCB.
bool NoDcbOnHost(PhysicalPort* port) {
  OSVersionInfo system{};
  if (port->GetSystemInfo(system) != 0 || system.OSType != 1) return false;
  return (system.Version1 == 2 && system.Version2 == 5) || (system.Version1 == 1 && system.Version2 == 10);
}

// The query must succeed, the host OS type must be 0 and a flag bit must be set. A failed query
// therefore counts as the OS not being in charge.
bool OsDcbInCharge(PhysicalPort* port) {
  DcbxInfo info{};
  return port->GetDCBXInfo(info) == 0 && port->GetHostOSType() == 0 &&
         (info.DCBCurrentOperStateBitmap & kOsDcbFlags) != 0;
}

// The checks run in a fixed order and the first that fails ends them, with its text already
// printed, so callers just return. The port test has to come first since the later checks call
// methods of the port. A failed GetDCBXMode is the one refusal without a text here.
Check CommonChecks(PhysicalPort* port, Op op) {
  if (port == nullptr || !port->IsThisFeatureSupported(kFeatureDcbx)) {
    LogPrintf(kColourError, kInvalidContext);
    return Check::kContext;
  }
  if (NoDcbOnHost(port)) {
    if (op == Op::kRestore)
      LogPrintf(kColourError, "DCB is not supported, parameter can not be configured.\r\n");
    else if (op == Op::kShow)
      LogPrintf(kColourPlain, "%-40s\r\n", "DCB is not supported");
    else
      LogPrintf(kColourError, "DCB is not supported.\r\n");
    return Check::kRefused;
  }
  // The mode matters to the operations that write, so a port in mode 2 on host OS type 1 can still
  // have its configuration saved.
  if (op == Op::kRestore || op == Op::kSet) {
    uint32_t mode = 0;
    if (port->GetDCBXMode(mode) != 0) return Check::kRefused;
    if (port->GetHostOSType() == 1 && mode == 2) {
      LogPrintf(kColourError, "Cannot Configure DCBX.\r\n");
      return Check::kRefused;
    }
  }
  if (OsDcbInCharge(port)) {
    LogPrintf(op == Op::kShow ? kColourPlain : kColourError, "%s\r\n", kOsDcb);
    return Check::kRefused;
  }
  return Check::kPass;
}

void PortCfgDcbxRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-40s %s\r\n", label, value); }

// The caller decides what counts as present because the valid range differs: any value but -1 for
// a priority, 1 to 3 for a group, up to 100 for a percentage.
void PortCfgDcbxNumberRow(const char* label, uint32_t value, bool present) {
  if (present)
    LogPrintf(kColourPlain, "%-40s %-5u\r\n", label, value);
  else
    PortCfgDcbxRow(label, "not present");
}

// Applies one element of the file's ComSetting.
void ApplyComSetting(DcbxConfig& cfg, const std::string& name, const std::string& value) {
  // The order of calls matters: SetPfc and SetPgid act on the priority the kind has at that
  // moment, so its "Pri" element must be applied before its PFC and PGID elements. A name that
  // fits no branch is ignored.
  Kind kind;
  if (cfgxml::WordIs(name, "NetPri")) {
    cfg.AdminDefaultPriority = static_cast<uint32_t>(cfgxml::Number(value));
  } else if (cfgxml::WordIs(name, "FcoePri") || cfgxml::WordIs(name, "IscsiPri")) {
    // The number becomes a bit mask in the entry: "FcoePri" with 3 stores 0x8. Without an entry
    // for the AppId nothing is stored.
    SetAppPriority(cfg, cfgxml::WordIs(name, "FcoePri") ? kDcbxFcoeAppId : kDcbxIscsiAppId,
                   static_cast<int32_t>(cfgxml::Number(value)));
  } else if (KindOf(name, "PfcEnable", &kind)) {
    SetPfc(cfg, kind, value);
  } else if (KindOf(name, "Pgid", &kind)) {
    SetPgid(cfg, kind, cfgxml::Number(value));
  }
}

// Groups count from 1, so the number found indexes AdminConfigurationBwPercentage directly:
// "PgidBW2" gives 2. Element 0 and those above 3 have no name here. Without a match *group is left
// alone.
bool IsBandwidthName(const std::string& name, int* group) {
  for (int g = 1; g <= 3; ++g)
    if (cfgxml::WordIs(name, ("PgidBW" + std::to_string(g)).c_str())) {
      *group = g;
      return true;
    }
  return false;
}

// The outcome of a write: false after the failure text when the host
// refused it; else the container's reboot flag follows it, with the notice.
bool TellWritten(uint32_t status, const char* failure) {
  // kModelRestartNeeded is a success that takes effect after a restart, so it must not fall into
  // the failure branch.
  if (status != 0 && status != kModelRestartNeeded) {
    LogPrintf(kColourError, "%s", failure);
    return false;
  }
  // The flag is written after each successful write, with false when this one needs no restart.
  DataContainer::GetInstance()->SetRebootRequired(status == kModelRestartNeeded);
  if (status == kModelRestartNeeded) LogPrintf(kColourError, kRestart);
  return true;
}

const char kApplying[] = "Please wait while changes are being applied...\r\n";

}  // namespace

// An entry's Priority is kept as a bit mask, as the host gives it: the
// priority is its highest set bit.
int32_t GetAppPriority(const DcbxConfig& cfg, uint32_t appId) {
  for (const DcbxAppEntry& e : cfg.AdminPriorityApp) {
    // The first valid entry with the AppId decides; a later duplicate is not looked at, even when
    // the first has no priority bit set.
    if (e.Valid == 0 || e.AppId != appId) continue;
    // Going down from bit 31 finds the highest bit first: mask 0x0A gives 3, and mask 0 gives -1.
    for (int32_t p = 31; p >= 0; --p)
      if ((e.Priority >> p) & 1) return p;
    return -1;
  }
  return -1;
}

void SetAppPriority(DcbxConfig& cfg, uint32_t appId, int32_t priority) {
  for (DcbxAppEntry& e : cfg.AdminPriorityApp)
    if (e.AppId == appId) {
      e.Valid = 1;
      // Priority 3 becomes 0x8. Outside 0 to 31 the shift would be undefined, so the mask becomes
      // 0, which GetAppPriority reads back as -1.
      e.Priority = priority >= 0 && priority < 32 ? 1u << priority : 0;
      return;
    }
}

// Later rules are still tested after one has failed, so that the user sees all broken rules at
// once. The configuration itself is not changed.
bool ValidateDcbxCfg(const DcbxConfig& cfg) {
  bool valid = true;
  // The sum is taken in 64 bits so that an absent percentage cannot wrap it: 0xFFFFFFFF + 51 + 50
  // would come to exactly 100 in 32 bits.
  const uint64_t sum = static_cast<uint64_t>(cfg.AdminConfigurationBwPercentage[1]) +
                       cfg.AdminConfigurationBwPercentage[2] + cfg.AdminConfigurationBwPercentage[3];
  if (sum != 100) {
    LogPrintf(kColourError, "The sum of PGID(1)BW, PGID(2)BW and PGID(3)BW should be equal to 100.\r\n");
    valid = false;
  }
  // The order follows enum Kind, since the pair test below indexes this array by Kind. A kind
  // without a usable priority has group -1 and fails the range test.
  const int32_t groups[] = {PgidOf(cfg, kNet), PgidOf(cfg, kPortCfgDcbxFcoe), PgidOf(cfg, kPortCfgDcbxIscsi)};
  for (int32_t g : groups)
    if (g < 1 || g > 3) {
      LogPrintf(kColourError, "Invalid PGID. PGID can only be 1,2 or 3.\r\n");
      valid = false;
      // One message is enough, however many of the three groups are out of range.
      break;
    }
  static const struct {
    Kind a, b;
    const char* text;
  } kPairs[] = {
      {kNet, kPortCfgDcbxFcoe, "The PFC of Networking and FCoE should be the same since they have the same PGID.\r\n"},
      {kNet, kPortCfgDcbxIscsi, "The PFC of Networking and iSCSI HBA should be the same since they have the same PGID.\r\n"},
      {kPortCfgDcbxFcoe, kPortCfgDcbxIscsi, "The PFC of FCoE and iSCSI HBA should be the same since they have the same PGID.\r\n"},
  };
  // PFC is compared just where two kinds share a group. With groups 1, 2 and 2 for networking,
  // FCoE and iSCSI, only the FCoE and iSCSI bits must agree.
  for (const auto& p : kPairs)
    if (groups[p.a] == groups[p.b] && PfcOf(cfg, p.a) != PfcOf(cfg, p.b)) {
      LogPrintf(kColourError, "%s", p.text);
      valid = false;
    }
  return valid;
}

// The result is true on each path, also after the refusal. When GetDCBXInfo fails, the heading
// stands alone.
bool PhysicalPortCfgDcbxCxtInfo::Display() {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  if (port == nullptr || !port->IsThisFeatureSupported(kFeatureDcbx)) {
    LogPrintf(kColourError, kInvalidContext);
    return true;
  }
  LogPrintf(kColourPlain, "DCBX Configuration\r\n");
  LogPrintf(kColourPlain, "-----------------------------------\r\n");
  DcbxInfo info{};
  if (port->GetDCBXInfo(info) == 0) {
    if (OsDcbInCharge(port))
      LogPrintf(kColourPlain, "%s\r\n", kOsDcb);
    else
      ShowDcbx("all");
  }
  return true;
}

bool PhysicalPortCfgDcbxCxtInfo::ShowDcbx(const PortCfgDcbxString& key) {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  if (port == nullptr || !port->IsThisFeatureSupported(kFeatureDcbx)) {
    LogPrintf(kColourError, kInvalidContext);
    return true;
  }
  if (OsDcbInCharge(port)) {
    LogPrintf(kColourPlain, "%s\r\n", kOsDcb);
    return true;
  }
  const std::string wanted = key.GetString();
  const bool all = cfgxml::WordIs(wanted, "all");
  DcbxCfgRecord record;
  port->GetDCBXCfg(record);
  const DcbxConfig& cfg = record.Config;
  if (NoDcbOnHost(port)) {
    LogPrintf(kColourPlain, "%-40s\r\n", "DCB is not supported");
    return true;
  }
  bool printed = false;
  // This both decides whether a row is printed and records that one was. Each row has to ask
  // through it, or the test at the end would take a valid key for an unknown one.
  auto wants = [&](const char* name) {
    const bool yes = all || cfgxml::WordIs(wanted, name);
    printed = printed || yes;
    return yes;
  };
  // A Zr2 adapter shows the DCB switch as a row of its own and goes on with the other rows even
  // when it is off. On other adapters a disabled DCB replaces the whole list.
  if (port->IsZr2Adapter()) {
    if (wants("DcbEnable")) PortCfgDcbxRow("DCB enable", cfg.DcbEnable != 0 ? "Enable" : "Disable");
  } else if (cfg.DcbEnable == 0) {
    LogPrintf(kColourPlain, "%-40s\r\n", "DCB is disabled");
    return true;
  }
  if (wants("OverwriteSettings")) PortCfgDcbxRow("Overwrite default DCBX settings", Either(cfg.OverwriteSettings, "yes", "no"));
  if (wants("NegotiationVersion"))
    PortCfgDcbxRow("DCBX version", cfg.AdminDcbxVersion == kNotPresent ? "not present"
                        : cfg.AdminDcbxVersion == 1     ? "IEEE"
                                                        : "CEE");
  if (wants("PfcEnable")) PortCfgDcbxRow("PFC enable", Either(cfg.AdminPfcEnable, "Enable", "Disable"));
  if (wants("EtsEnable")) PortCfgDcbxRow("ETS enable", Either(cfg.AdminEtsEnable, "Enable", "Disable"));
  if (wants("LocalMachineWilling")) PortCfgDcbxRow("Local machine willing", WillingText(cfg));
  // This key prints the heading alone; the values under it have keys of their own.
  if (wants("ComSetting")) LogPrintf(kColourPlain, "%-40s\r\n", "PRI/PFC/PGID setings");
  // Each line holds key and label pairs for priority, PFC and group. The line number is cast to
  // Kind, so the lines must keep the enum's order.
  static const char* const kKinds[3][7] = {
      {"NetPri", "Networking PRI", "NetPfcEnable", "Networking PFC enable", "NetPgid", "Networking PGID", nullptr},
      {"FcoePri", "FCoE PRI", "FcoePfcEnable", "FCoE PFC enable", "FcoePgid", "FCoE PGID", nullptr},
      {"IscsiPri", "iSCSI HBA PRI", "IscsiPfcEnable", "iSCSI HBA PFC enable", "IscsiPgid", "iSCSI HBA PGID", nullptr},
  };
  for (int k = 0; k < 3; ++k)
    if (wants(kKinds[k][0])) {
      const int32_t priority = PriorityOf(cfg, static_cast<Kind>(k));
      // A priority above 7 is still printed as a number here, while the PFC and group rows of that
      // kind show "not present".
      PortCfgDcbxNumberRow(kKinds[k][1], static_cast<uint32_t>(priority), priority != -1);
    }
  for (int k = 0; k < 3; ++k)
    if (wants(kKinds[k][2])) {
      // PfcOf gives false for an absent bit as well as for one that is off, so presence is worked
      // out separately.
      const bool present = cfg.AdminPfcBitmap != kNotPresent && PortCfgDcbxIsPriority(PriorityOf(cfg, static_cast<Kind>(k)));
      PortCfgDcbxRow(kKinds[k][3], !present ? "not present" : PfcOf(cfg, static_cast<Kind>(k)) ? "Enable" : "Disable");
    }
  for (int k = 0; k < 3; ++k)
    if (wants(kKinds[k][4])) {
      const int32_t group = PgidOf(cfg, static_cast<Kind>(k));
      PortCfgDcbxNumberRow(kKinds[k][5], static_cast<uint32_t>(group), group >= 1 && group <= 3);
    }
  static const char* const kBandwidths[3][2] = {
      {"PgidBW1", "PGID(1) BW(%)"}, {"PgidBW2", "PGID(2) BW(%)"}, {"PgidBW3", "PGID(3) BW(%)"}};
  for (int g = 0; g < 3; ++g)
    if (wants(kBandwidths[g][0])) {
      // Row g shows group g + 1, as element 0 is not one of the three groups. A value above 100,
      // kNotPresent among them, shows as "not present".
      const uint32_t bw = cfg.AdminConfigurationBwPercentage[g + 1];
      PortCfgDcbxNumberRow(kBandwidths[g][1], bw, bw <= 100);
    }
  // No row asked for means an unknown key; "DcbEnable" on an adapter that is not Zr2 ends here
  // too.
  if (printed) return true;
  LogPrintf(kColourError, "Invalid parameter.\r\n");
  return false;
}

bool PhysicalPortCfgDcbxCxtInfo::SaveDcbxFile(const PortCfgDcbxString& path) {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  const Check check = CommonChecks(port, Op::kSave);
  if (check != Check::kPass) return check == Check::kContext;
  DcbxCfgRecord record;
  if (port->GetDCBXCfg(record) != 0) return true;
  const DcbxConfig& cfg = record.Config;
  cfgxml::Writer w;
  if (!w.ok()) {
    LogPrintf(kColourError, "Failed to create the physical port DCBX configuration XML file.\r\n");
    return false;
  }
  if (!w.StartDocument()) {
    LogPrintf(kColourError, "Failed to create the physical port DCBX configuration document.\r\n");
    return false;
  }
  if (!w.Start(kRoot)) {
    LogPrintf(kColourError, "Failed to create the DCBX configuration element.\r\n");
    return false;
  }
  LogPrintf(kColourHighlight, "Please wait while configurations are being saved...\r\n");
  // The switch is written for Zr2 adapters alone, matching RestoreDcbxFile, which applies it to no
  // other adapter.
  if (port->IsZr2Adapter()) w.Element("DcbEnable", cfg.DcbEnable != 0 ? "Enable" : "Disable");
  w.Element("OverwriteSettings", Either(cfg.OverwriteSettings, "yes", "no"));
  w.Element("PfcEnable", Either(cfg.AdminPfcEnable, "Enable", "Disable"));
  w.Element("EtsEnable", Either(cfg.AdminEtsEnable, "Enable", "Disable"));
  w.Element("LocalMachineWilling", WillingText(cfg));
  // The first End below closes this element and the second closes the root, so the bandwidth
  // elements stand beside ComSetting, not in it.
  w.Start("ComSetting");
  static const char* const kNames[3][3] = {
      {"NetPri", "NetPfcEnable", "NetPgid"}, {"FcoePri", "FcoePfcEnable", "FcoePgid"},
      {"IscsiPri", "IscsiPfcEnable", "IscsiPgid"}};
  // All priorities go out before the PFC and group elements because restoring applies them in file
  // order. An absent priority is written as the number 4294967295, not as words.
  for (int k = 0; k < 3; ++k)
    w.Element(kNames[k][0], static_cast<unsigned long>(static_cast<uint32_t>(PriorityOf(cfg, static_cast<Kind>(k)))));
  for (int k = 0; k < 3; ++k) {
    const bool present = cfg.AdminPfcBitmap != kNotPresent && PortCfgDcbxIsPriority(PriorityOf(cfg, static_cast<Kind>(k)));
    w.Element(kNames[k][1], !present ? "not present" : PfcOf(cfg, static_cast<Kind>(k)) ? "Enable" : "Disable");
  }
  for (int k = 0; k < 3; ++k) {
    const int32_t group = PgidOf(cfg, static_cast<Kind>(k));
    if (group >= 1 && group <= 3)
      w.Element(kNames[k][2], static_cast<unsigned long>(group));
    else
      w.Element(kNames[k][2], "not present");
  }
  w.End();
  for (int g = 1; g <= 3; ++g) {
    const std::string name = "PgidBW" + std::to_string(g);
    const uint32_t bw = cfg.AdminConfigurationBwPercentage[g];
    if (bw <= 100)
      w.Element(name.c_str(), static_cast<unsigned long>(bw));
    else
      w.Element(name.c_str(), "not present");
  }
  w.End();
  if (!w.Commit(path.GetString())) {
    // A file that could not be written is not reported as saved.
    LogPrintf(kColourError, "Failed to create the physical port DCBX configuration XML file.\r\n");
    return false;
  }
  return true;
}

// Lays the file's values over the port's present configuration, so a setting the file leaves out
// keeps its value, except for those cleared below. Nothing is written to the port unless the
// result passes ValidateDcbxCfg.
bool PhysicalPortCfgDcbxCxtInfo::RestoreDcbxFile(const PortCfgDcbxString& path) {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  if (CommonChecks(port, Op::kRestore) != Check::kPass) return false;
  DcbxCfgRecord record;
  if (port->GetDCBXCfg(record) != 0) return false;
  DcbxConfig& cfg = record.Config;
  const bool zr2 = port->IsZr2Adapter();
  // A Zr2 adapter may go on with DCB off, since the file itself can switch it on.
  if (!zr2 && cfg.DcbEnable == 0) {
    LogPrintf(kColourError, kDisabled);
    return false;
  }
  cfgxml::Document doc;
  int line = 0;
  const cfgxml::ReadResult read = cfgxml::ReadFile(path.GetString(), doc, &line);
  if (read == cfgxml::ReadResult::kUnreadable) return false;
  if (read == cfgxml::ReadResult::kUnparsable) {
    LogPrintf(kColourError, "Failed to open the DCBX configuration file.\r\n");
    return false;
  }
  // PFC bits, groups and percentages are cleared so that no leftover of another priority survives.
  // A file with another root, or without percentages, then fails validation because the sum is 0
  // instead of 100.
  cfg.AdminPfcBitmap = 0;
  for (int i = 0; i < 8; ++i) cfg.AdminConfigurationBwPercentage[i] = cfg.AdminConfigurationEtsPg[i] = 0;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root != nullptr && cfgxml::NameIs(root, kRoot)) {
    for (const xmlNode* n = root->children; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(n)) continue;
      const std::string name = reinterpret_cast<const char*>(n->name);
      const std::string value = cfgxml::ValueOf(n);
      int group = 0;
      if (cfgxml::WordIs(name, "DcbEnable")) {
        if (zr2) cfg.DcbEnable = cfgxml::WordIs(value, "Enable") ? 1 : 0;
      } else if (cfgxml::WordIs(name, "OverwriteSettings")) {
        cfg.OverwriteSettings = Tristate(value, "yes");
      } else if (cfgxml::WordIs(name, "PfcEnable")) {
        cfg.AdminPfcEnable = Tristate(value, "Enable");
      } else if (cfgxml::WordIs(name, "EtsEnable")) {
        cfg.AdminEtsEnable = Tristate(value, "Enable");
      } else if (cfgxml::WordIs(name, "LocalMachineWilling")) {
        // Any word other than "No" and "not present" means willing.
        if (!cfgxml::WordIs(value, "not present")) SetWilling(cfg, !cfgxml::WordIs(value, "No"));
      } else if (cfgxml::WordIs(name, "ComSetting")) {
        for (const xmlNode* c = n->children; c != nullptr; c = c->next)
          if (c->type == XML_ELEMENT_NODE && cfgxml::HasChildren(c))
            ApplyComSetting(cfg, reinterpret_cast<const char*>(c->name), cfgxml::ValueOf(c));
      } else if (IsBandwidthName(name, &group)) {
        cfg.AdminConfigurationBwPercentage[group] = static_cast<uint32_t>(cfgxml::Number(value));
      }
    }
  }
  if (!ValidateDcbxCfg(cfg)) {
    LogPrintf(kColourError, "DCBX cfg command failed due to incorrect parameters.\r\n");
    return false;
  }
  LogPrintf(kColourHighlight, kApplying);
  return TellWritten(port->SetDCBXCfg(false, record), "Failed to set DCBX cfg.\n");
}

bool PhysicalPortCfgDcbxCxtInfo::SetDcbxParameter(const PortCfgDcbxString& text) {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  const Check check = CommonChecks(port, Op::kSet);
  if (check != Check::kPass) return check == Check::kContext;
  const std::string all = text.GetString();
  // The text splits at the first "=": "NetPri=3" gives the name "NetPri" and the value "3", and
  // any later "=" stays in the value. Without one the whole text is the name.
  const size_t eq = all.find('=');
  const std::string name = all.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : all.substr(eq + 1);
  if (value.empty()) LogPrintf(kColourError, "Invalid command parameter.\r\n");
  DcbxCfgRecord record;
  port->GetDCBXCfg(record);
  DcbxConfig& cfg = record.Config;
  const bool zr2 = port->IsZr2Adapter();
  const long number = cfgxml::Number(value);
  Kind kind;
  int group = 0;
  if (cfgxml::WordIs(name, "DcbEnable")) {
    if (!zr2) {
      LogPrintf(kColourError, "ReadOnly parameter.\r\n");
      return false;
    }
    cfg.DcbEnable = cfgxml::WordIs(value, "Enable") ? 1 : 0;
  } else {
    if (cfg.DcbEnable == 0 && !zr2) {
      LogPrintf(kColourError, kDisabled);
      return false;
    }
    if (cfgxml::WordIs(name, "OverwriteSettings")) {
      cfg.OverwriteSettings = cfgxml::WordIs(value, "yes") ? 1 : 0;
    } else if (cfgxml::WordIs(name, "PfcEnable")) {
      cfg.AdminPfcEnable = cfgxml::WordIs(value, "Enable") ? 1 : 0;
    } else if (cfgxml::WordIs(name, "EtsEnable")) {
      cfg.AdminEtsEnable = cfgxml::WordIs(value, "Enable") ? 1 : 0;
    } else if (cfgxml::WordIs(name, "LocalMachineWilling")) {
      // Only "yes" means willing here, whereas a restored file takes anything but "No" as willing.
      SetWilling(cfg, cfgxml::WordIs(value, "yes"));
    } else if (cfgxml::WordIs(name, "NetPri") || cfgxml::WordIs(name, "FcoePri") ||
               cfgxml::WordIs(name, "IscsiPri")) {
      if (number >= 0 && number <= 7) ApplyComSetting(cfg, name, value);
    } else if (KindOf(name, "PfcEnable", &kind)) {
      SetPfc(cfg, kind, value);
    } else if (KindOf(name, "Pgid", &kind)) {
      // The group goes to the priority the kind has on the port now, so a new priority has to be
      // set by an earlier command.
      if (!cfgxml::WordIs(value, "not present")) SetPgid(cfg, kind, number);
    } else if (IsBandwidthName(name, &group)) {
      if (!cfgxml::WordIs(value, "not present") && number >= 0 && number <= 100)
        cfg.AdminConfigurationBwPercentage[group] = static_cast<uint32_t>(number);
    } else {
      LogPrintf(kColourError, "Invalid parameter.\r\n");
      return false;
    }
  }
  ValidateDcbxCfg(cfg);
  port->SetDCBXCfg(false, record);
  return true;
}

bool PhysicalPortCfgFlrCxtInfo::Display() {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  if (port == nullptr || !port->IsThisFeatureSupported(kFeatureFlr)) {
    LogPrintf(kColourError, kInvalidContext);
    return true;
  }
  // Starting from kNotPresent makes a call that succeeds without giving a value count as a failure
  // too.
  uint32_t flr = kNotPresent;
  if (port->GetFLRConfig(&flr) != 0 || flr == kNotPresent) {
    LogPrintf(kColourError, "Faled to get FLR configuration.\r\n");
    return false;
  }
  LogPrintf(kColourPlain, "FLR\r\n");
  LogPrintf(kColourPlain, "-----------------------------------\r\n");
  PortCfgDcbxRow("FLR support", flr == 1 ? "Enabled" : "Disabled");
  return true;
}

// The result is 0 also when the setting waits for a restart, since TellWritten treats that as
// success.
int PhysicalPortCfgFlrCxtInfo::SetFlr(const PortCfgDcbxString& word) {
  PhysicalPort* port = PortCfgDcbxPortOf(GetSelectedObject());
  if (port == nullptr || !port->IsThisFeatureSupported(kFeatureFlr)) {
    LogPrintf(kColourError, kInvalidContext);
    return kStatusInvalidContext;
  }
  const std::string value = word.GetString();
  // With other words turned away here, not being "enabled" can only mean "disabled" in the write
  // below.
  if (!cfgxml::WordIs(value, "enabled") && !cfgxml::WordIs(value, "disabled")) {
    LogPrintf(kColourError, "Invalid Parameter.\r\n");
    return kStatusInvalidParameter;
  }
  LogPrintf(kColourHighlight, kApplying);
  const uint32_t status = port->SetFLRConfig(cfgxml::WordIs(value, "enabled") ? 1 : 0);
  return TellWritten(status, "Failed to set FLR configuration.\n") ? 0 : kStatusFlrFailed;
}
