// Adapter kind, OEM edition and function tests of the command line utility:
// pure functions of the host API's adapter entry and function record.
#include "Utility.h"

#include <initializer_list>

#include "CliDebugLog.h"
#include "DataObject.h"
#include "FamilyFacts.h"
#include "FunctionImp.h"
#include "GamRecords.h"
#include "VendorIds.h"

namespace {

using cli_family::ChipNumber;
using cli_family::Has;
using cli_family::LineOf;

// The maker and the companies it builds editions for.
constexpr uint32_t kMakerVendor = vtdm::kVendorPartnerA;
constexpr uint32_t kEarlierMakerVendor = vtdm::kVendorVeltrin;
constexpr uint32_t kArdentVendor = vtdm::kVendorPartnerB;
constexpr uint32_t kCorrinVendor = vtdm::kVendorPartnerD;
constexpr uint32_t kHaldenVendor = vtdm::kVendorPartnerE;

// Edition flags of the edition table.
constexpr uint64_t kZr3Row = 0x1;
constexpr uint64_t kZr4Rows = 0x2 | 0x4;
constexpr uint64_t kCorrin = 0x8;
constexpr uint64_t kArdent = 0x10;
constexpr uint64_t kChannel = 0x20;
constexpr uint64_t kStavro = 0x80;

// Flags of the adapter entry.
constexpr uint32_t kKLFlag = 0x10;
constexpr uint32_t kJWFlag = 0x20;
constexpr uint32_t kKLPFlag = 0x40;

// Supported flags of a function.
constexpr uint32_t kBootDev = 0x8;
constexpr uint32_t kIscsiHba = 0x400;
constexpr uint32_t kIscsiNdis = 0x800;
constexpr uint32_t kFcoeBoot = 0x4000;
constexpr uint32_t kNotReported = 0xFFFFFFFF;

constexpr uint32_t kTableEnd = 0xFFFFFFFF;

const Utility::EditionTables* g_tables = nullptr;

const Utility::EditionTables& Tables() {
  return g_tables != nullptr ? *g_tables : Utility::BuiltInEditionTables();
}

bool Empty(const GAM_AdapterEntry& e) { return e.Version == 0; }

bool SameIds(const Utility::DEVICE_INFO& row, const GAM_AdapterEntry& e) {
  return row.uVendorId == e.VendorID && row.uDeviceId == e.DeviceID &&
         row.uSubSystemVendorId == e.SubsystemVendorID && row.uSubSystemDeviceId == e.SubsystemID;
}

// Scans rows up to the end row: true at the first row with the entry's four
// ids that also meets the condition; a matching row that does not meet it
// leaves the scan going.
template <typename Condition>
bool ScanRows(const Utility::DEVICE_INFO* rows, const GAM_AdapterEntry& e, Condition condition) {
  if (rows == nullptr) return false;
  for (const Utility::DEVICE_INFO* row = rows; row->uDeviceId != kTableEnd; ++row) {
    if (SameIds(*row, e) && condition(*row)) return true;
  }
  return false;
}

bool AnyRow(const Utility::DEVICE_INFO* rows, const GAM_AdapterEntry& e) {
  return ScanRows(rows, e, [](const Utility::DEVICE_INFO&) { return true; });
}

// The Ardent table's row for the entry's vendor, subsystem vendor and
// subsystem id (device ids are not compared), or null.
const Utility::ARDENT_DEVICE* FindArdentRow(const GAM_AdapterEntry& e) {
  const Utility::EditionTables& t = Tables();
  for (uint32_t i = 0; t.Ardent != nullptr && i < t.ArdentCount; ++i) {
    const Utility::ARDENT_DEVICE& row = t.Ardent[i];
    if (row.VendorId == e.VendorID && row.SubVendorId == e.SubsystemVendorID &&
        row.SubDeviceId == e.SubsystemID)
      return &row;
  }
  return nullptr;
}

bool IsOneOf(uint32_t value, std::initializer_list<uint32_t> values) {
  for (uint32_t v : values)
    if (v == value) return true;
  return false;
}

}  // namespace

bool Utility::mbEnableDCBXConfig = false;

void Utility::UseEditionTables(const EditionTables* tables) { g_tables = tables; }

// ---- adapter kinds ----

bool Utility::IsUnknownAdapter(const GAM_AdapterEntry& e) const { return !Has(e, cli_family::kKnown); }

bool Utility::IsMorvikAdapter(const GAM_AdapterEntry& e) const { return Has(e, cli_family::kMorvikLine); }

bool Utility::IsZv2Adapter(const GAM_AdapterEntry& e) const { return Has(e, cli_family::kSecondGen); }

bool Utility::IsZv2AdapterType(const GAM_AdapterEntry& e) const { return IsZv2Adapter(e); }

bool Utility::GAMAPI_IsZVIII(const GAM_AdapterEntry& e) const { return Has(e, cli_family::kZviii); }

bool Utility::IsK8YXXAdapter(const GAM_AdapterEntry& e) const { return Has(e, cli_family::kZr4); }

bool Utility::IsK373Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineK373; }

bool Utility::IsK372Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineK372; }

bool Utility::IsK375Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineK375; }

bool Utility::IsK8V47Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineK8V47; }

bool Utility::IsK8V44Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineK8V44; }

bool Utility::IsChipNum168A(const GAM_AdapterEntry& e) const {
  return IsMorvikAdapter(e) && ChipNumber(e) == 0x168A;
}

bool Utility::IsChipNum168D(const GAM_AdapterEntry& e) const {
  return IsMorvikAdapter(e) && ChipNumber(e) == 0x168D;
}

bool Utility::IsZr2Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineZr2; }

bool Utility::IsZr3Adapter(const GAM_AdapterEntry& e) const { return LineOf(e) == cli_family::kLineZr3; }

bool Utility::IsZr4Adapter(const GAM_AdapterEntry& e) const { return Has(e, cli_family::kZr4); }

bool Utility::IsZr2OrLaterAdapter(const GAM_AdapterEntry& e) const {
  return IsMorvikAdapter(e) && !IsK8V47Adapter(e) && !IsK8V44Adapter(e);
}

bool Utility::IsBridgedWexaAdapter(const GAM_AdapterEntry& e) const {
  return !IsUnknownAdapter(e) && IsOneOf(ChipNumber(e), {8, 9});
}

bool Utility::IsHaldenAdapter(const GAM_AdapterEntry& e) const {
  return IsMorvikAdapter(e) && e.VendorID == kEarlierMakerVendor && e.SubsystemVendorID == kHaldenVendor &&
         IsOneOf(e.SubsystemID, {0x049F, 0x04A0, 0x04C6, 0x04D9});
}

bool Utility::IsMorvikModelE4F7(const GAM_AdapterEntry& e) const {
  return IsMorvikAdapter(e) && e.VendorID == kMakerVendor && e.DeviceID == 0x1656 &&
         e.SubsystemVendorID == kMakerVendor && e.SubsystemID == 0xE4F7;
}

bool Utility::GAMAPI_IsKLAdapter(const GAM_AdapterEntry& e) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::GAMAPI_IsKLAdapter: AdapterEntry.flags = %u\r\n", e.Flags);
  return IsMorvikAdapter(e) && (e.Flags & kKLFlag) != 0;
}

bool Utility::GAMAPI_IsJWAdapter(const GAM_AdapterEntry& e) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::GAMAPI_IsJWAdapter: AdapterEntry.Flags = %u\r\n", e.Flags);
  return IsMorvikAdapter(e) && (e.Flags & kJWFlag) != 0;
}

bool Utility::GAMAPI_IsKLPAdapter(const GAM_AdapterEntry& e) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::GAMAPI_IsKLPAdapter: AdapterEntry.flags = %u\r\n", e.Flags);
  return IsMorvikAdapter(e) && (e.Flags & kKLPFlag) != 0;
}

// ---- editions ----

// A KL or JW adapter with an edition-table row of the Zr4 generation that
// carries the edition's flag; traced line by line.
bool Utility::IsZr4Edition(const GAM_AdapterEntry& e, uint64_t edition, const char* test,
                           const char* editionName) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: Entered\r\n", test);
  if (Empty(e)) {
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: AdapterEntry.Version is zero\r\n", test);
    return false;
  }
  if (!(GAMAPI_IsKLAdapter(e) || GAMAPI_IsJWAdapter(e))) {
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: is not KL or JW adapter", test);
    return false;
  }
  return ScanRows(Tables().Editions, e, [&](const DEVICE_INFO& row) {
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: uVendorId = 0x%X\r\n", test, e.VendorID);
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: uDeviceId = 0x%X\r\n", test, e.DeviceID);
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: uSubSystemVendorId = 0x%X\r\n", test,
                             e.SubsystemVendorID);
    if ((row.uFlags & kZr4Rows) == 0) return false;
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: Checking if it is %s device\r\n", test,
                             editionName);
    if ((row.uFlags & edition) == 0) return false;
    TslyDebugPelorCli::Print(kCliLogInfo, "Utility::%s: It is a %s Device\r\n", test, editionName);
    return true;
  });
}

bool Utility::GAMAPI_IsZr4CorrinAdapter(const GAM_AdapterEntry& e) const {
  return IsZr4Edition(e, kCorrin, "GAMAPI_IsZr4CorrinAdapter", "Corrin");
}

bool Utility::GAMAPI_IsZr4ArdentAdapter(const GAM_AdapterEntry& e) const {
  return IsZr4Edition(e, kArdent, "GAMAPI_IsZr4ArdentAdapter", "Ardent");
}

bool Utility::GAMAPI_IsChannelZr4Adapter(const GAM_AdapterEntry& e) const {
  return IsZr4Edition(e, kChannel, "GAMAPI_IsChannelZr4Adapter", "Channel");
}

bool Utility::GAMAPI_IsZr4STAVROAdapter(const GAM_AdapterEntry& e) const {
  return IsZr4Edition(e, kStavro, "GAMAPI_IsZr4STAVROAdapter", "Stavro");
}

bool Utility::GAMAPI_IsCorrinKLPAdapter(const GAM_AdapterEntry& e) const {
  if (!GAMAPI_IsKLPAdapter(e)) return false;
  return ScanRows(Tables().Editions, e,
                  [](const DEVICE_INFO& row) { return (row.uFlags & kCorrin) != 0; });
}

bool Utility::GAMAPI_IsZr3CorrinAdapter(const GAM_AdapterEntry& e) const {
  if (!IsZr3Adapter(e)) return false;
  return ScanRows(Tables().Editions, e, [](const DEVICE_INFO& row) {
    return (row.uFlags & kZr3Row) != 0 &&
           (row.uSubSystemVendorId == kCorrinVendor || (row.uFlags & kCorrin) != 0);
  });
}

bool Utility::GAMAPI_Is_ArdentEOpenAdapter(const GAM_AdapterEntry& e) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::GAMAPI_Is_ArdentEOpenAdapter Entered");
  return IsMorvikAdapter(e) && AnyRow(Tables().ArdentEOpen, e);
}

bool Utility::GAMAPI_Is_1GPortAdapter(const GAM_AdapterEntry& e) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::GAMAPI_Is_1GPortAdapter Entered");
  return IsMorvikAdapter(e) && AnyRow(Tables().OneGPort, e);
}

bool Utility::GAMAPI_Is_Block1GSupportAdapter(const GAM_AdapterEntry& e) const {
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::GAMAPI_Is_Block1GSupportAdapter Entered");
  return IsMorvikAdapter(e) && AnyRow(Tables().Block1G, e);
}

bool Utility::IsArdentAdapter(const GAM_AdapterEntry& e) const {
  if (!IsMorvikAdapter(e)) return false;
  if (FindArdentRow(e) != nullptr) return true;
  return GAMAPI_IsZr4ArdentAdapter(e) || e.SubsystemVendorID == kArdentVendor;
}

uint32_t Utility::GetArdentModeSupport(const GAM_AdapterEntry& e) const {
  if (!Has(e, cli_family::kArdentModes)) return 0;
  const ARDENT_DEVICE* row = FindArdentRow(e);
  return row != nullptr ? (row->ModeSupport & 0xFFu) : 0;
}

// ---- function records ----

bool Utility::IsMFMode(const GAM_FunctionInfo& info) const {
  return info.Version != 0 && info.MFMode != 0;
}

uint32_t Utility::GetMFMode(const GAM_FunctionInfo& info) const {
  if (info.Version == 0) return 0;
  return IsOneOf(info.MFMode, {1, 2, 3, 4}) ? info.MFMode : 0;
}

bool Utility::GAMAPI_IsBootDev(GAM_FunctionInfo info) const {
  return (info.SupportedFlags & kBootDev) != 0;
}

bool Utility::GAMAPI_IsFcoeBootDev(GAM_FunctionInfo info) const {
  return info.SupportedFlags != kNotReported && (info.SupportedFlags & kBootDev) != 0 &&
         (info.SupportedFlags & kFcoeBoot) != 0;
}

bool Utility::GAMAPI_IsISCSIBootDevHBA(GAM_FunctionInfo info) const {
  return (info.SupportedFlags & kIscsiHba) != 0;
}

bool Utility::IsBootDev(const FUNCTION_INFO& info) const {
  return (info.SupportedFlags & kBootDev) != 0;
}

bool Utility::IsFcoeBootDev(const FUNCTION_INFO& info) const {
  return info.SupportedFlags != kNotReported && (info.SupportedFlags & kBootDev) != 0 &&
         (info.SupportedFlags & kFcoeBoot) != 0;
}

bool Utility::IsISCSIBootDevHBA(const FUNCTION_INFO& info) const {
  return (info.SupportedFlags & kIscsiHba) != 0;
}

bool Utility::IsISCSIBootDevNDIS(const FUNCTION_INFO& info) const {
  return info.SupportedFlags != kNotReported && (info.SupportedFlags & kIscsiNdis) != 0;
}

// ---- features ----

bool Utility::IsFeatureSupported(uint32_t code, const GAM_AdapterEntry& e,
                                 const GAM_FunctionInfo& f, const OSVersionInfo& system) const {
  if (Empty(e)) return false;
  const bool w2003 = IsWin2003(system);
  const bool functionKnown = f.Version != 0;
  switch (code) {
    case 1: case 7: return !w2003;
    case 3: case 5: case 8: return IsZr2OrLaterAdapter(e) && !w2003;
    case 4: case 6: case 23: return true;
    case 9: return functionKnown && IsMorvikAdapter(e) && !IsMFMode(f) && !IsZr4Adapter(e);
    case 11:
      if (w2003) return false;
      return (GAMAPI_IsZVIII(e) || IsK8YXXAdapter(e)) && IsFeatureSupportedByOS(code, system);
    case 12: case 16: return IsZr2OrLaterAdapter(e);
    case 14:
      return Has(e, cli_family::kMaker) && IsFeatureSupportedByOS(code, system);
    case 17: case 30: case 31: return false;
    case 18: return functionKnown && !IsZv2AdapterType(e);
    case 32: case 33: return IsZr4Adapter(e);
    default: return IsFeatureSupportedByOS(code, system);
  }
}

bool Utility::IsFeatureSupportedByOS(uint32_t code, const OSVersionInfo& system) const {
  if (code == 13) return system.OSType == kHostOSWindows;
  return IsOneOf(code, {11, 14, 22, 24, 26, 27, 28, 29});
}
