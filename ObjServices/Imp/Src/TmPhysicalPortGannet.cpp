// Link settings of the Gannet edition of the Zr4 adapter made for Ardent:
// one of three auto-negotiated speed sets instead of the NVM link speed, no
// FEC force or auto-negotiation parameters, and its own option set.
#include "TmPhysicalPortImp.h"
#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmPhysicalPortNvmOptions.h"

#include "FwUpgNvmCfg.h"
#include "TslyDebug.h"

// Reads and writes the link options of one port on this board edition, turning numbered adapter
// options into named parameters and back. The init method fills the value lists that the Get
// method offers. Get loads the shared row table through ReadOptions and appends one parameter per
// setting. Set runs Get first, compares the caller's list with that fresh reading, and maps each
// changed name back to option numbers for WriteOptions. The port needs its handles and records in
// place before Get or Set can work.
#define GN_LOG LinenoLog("TmPhysicalPortImp.cpp", __LINE__)

using namespace tmport;

namespace {

// These names index the rows of ReadFwUpgOptionParamsArdentGannet, so both must keep the same
// order: kGannetRowFecOverride is 5, and the row at index 5 holds option 272. The order is not
// ascending by option number, since 26 and 20 come last. kGannetRowCount must stay at the end
// because it sizes the table and the read.
enum GannetRow { kRowSet1, kRowSet2, kGannetRowNvm, kGannetRowNvm2, kGannetRowBriskAn, kGannetRowFecOverride, kGannetRowDcbx, kGannetRowRoCE,
           kGannetRowCount };

// Speed sets of the edition.
constexpr U32 kSetAll = 14;
// The sets combine as bits: 8 | 6 = 14, which is kSetAll.
constexpr U32 kSet25G = 8;
constexpr U32 kSet20G10G = 6;

const char* const kGannetGetWho = "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet";
const char* const kGannetSetWho = "TmPhysicalPortImp::SetLinkSettingsParamsForArdentGannet";

U32 GannetCurrent(const FWUPG_CFG_DATA_T& row) { return static_cast<U32>(row.param_value); }

}  // namespace

// The option values of the last read of this edition (process-wide).
FWUPG_CFG_DATA_T ReadFwUpgOptionParamsArdentGannet[kGannetRowCount] = {
    {0x80, 0, {0, 0}, 27, ""},  {0x80, 0, {0, 0}, 28, ""}, {0x80, 0, {0, 0}, 29, ""},
    {0x80, 0, {0, 0}, 31, ""},  {0x80, 0, {0, 0}, 239, ""}, {0x80, 0, {0, 0}, 272, ""},
    {0x80, 0, {0, 0}, 26, ""},  {0x80, 0, {0, 0}, 20, ""},
};

// Runs again whenever the port information is rebuilt, so it replaces the lists instead of adding
// to them. Value and description lists are matched by position: 8 sits at index 1, as does
// "25G_AN".
void TmPhysicalPortImp::initLinkSettingsParamsForArdentGannet() {
  mNVMSpeedEnumPossibleValues = {kSetAll, kSet25G, kSet20G10G};
  mNVMSpeedEnumValueDescriptions = {TslyString("All_AN"), TslyString("25G_AN"),
                                    TslyString("20G/10G_AN")};
  // Cleared first so that an adapter kind outside the three below ends with empty DCBX lists, not
  // with those of an earlier run.
  mDCBXModeEnumPossibleValues.clear();
  mDCBXModeEnumValueDescriptions.clear();
  U32 kind = AdapterKind();
  if (kind == kKindKL || kind == kKindJW || kind == kKindKLP) {
    mDCBXModeEnumPossibleValues = {0, 1, 2, 3};
    mDCBXModeEnumValueDescriptions = {TslyString("Disabled"), TslyString("IEEE"), TslyString("CEE"),
                                      TslyString("Dynamic")};
  }
}

// Appends in a fixed order: speed, BriskAn if the port has it, FEC override, DCBX mode, RoCE
// priority. Entries already in the caller's vectors stay, and a failed read returns before
// anything is appended.
ErrorStatus TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet(
    std::vector<ADVANCED_PARAM_INFO>& params,
    std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams, bool /*bGetNvram*/) {
  if (!SelectFirstRecords()) return eFailed;
  FWUPG_CFG_DATA_T* rows = ReadFwUpgOptionParamsArdentGannet;
  ErrorStatus st = ReadOptions(muHdls[0], m_info.PortNumber, rows, kGannetRowCount, kGannetGetWho);
  if (st != eOk) return st;

  // The options were read through the device-access API (ReadOptions): the
  // trace names that call.
  for (int r : {kGannetRowNvm, kGannetRowNvm2})
    GN_LOG.Print(kLogProgress,
                 "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet() "
                 "VtmapiGetNvmCFGOptions %d nReturnValue = %d.\r\n",
                 static_cast<int>(rows[r].param_index), static_cast<int>(GannetCurrent(rows[r])));
  // A speed set is in force when both copies agree and the NVM link speed is
  // left to auto-negotiation.
  U32 nvm = kSetAll;
  // Example: options 27 and 28 both 8 with 29 and 31 both 0 give 8, shown as "25G_AN". If 27 is 8
  // but 28 is 6, or if 29 is not 0, the result stays at 14, "All_AN". A stored 14 needs no test of
  // its own because it equals the starting value.
  U32 set = GannetCurrent(rows[kRowSet1]);
  if (set == GannetCurrent(rows[kRowSet2]) && GannetCurrent(rows[kGannetRowNvm]) == 0 && GannetCurrent(rows[kGannetRowNvm2]) == 0 &&
      (set == kSet20G10G || set == kSet25G))
    nvm = set;
  AppendEnumParam(params, VtEnumParams, "NVM", "NVM Speed", mNVMSpeedEnumPossibleValues,
                  mNVMSpeedEnumValueDescriptions, nvm, kSetAll);
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet() NVM VtEnumParams size = "
               "%d.\r\n",
               static_cast<int>(VtEnumParams.size()));
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet() NVM params size = %d.\r\n",
               static_cast<int>(params.size()));

  // The capability is the value stored in m_info. It starts from the adapter record, and
  // GetPhyPortInfo sets it to 1 for this edition, so the list can gain this entry after that call.
  if (m_info.brisk_an_capability != 0) {
    AppendIntParam(params, "BriskAn", "Brisk An Mode", 1, GannetCurrent(rows[kGannetRowBriskAn]));
    GN_LOG.Print(kLogProgress,
                 "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet() NVM+BriskAN params size "
                 "= %d.\r\n",
                 static_cast<int>(params.size()));
  }

  U32 fecOverride = GannetCurrent(rows[kGannetRowFecOverride]);
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet() VtmapiGetNvmCFGOptions %d "
               "nReturnValue = %d.\r\n",
               272, static_cast<int>(fecOverride));
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParams() FECOverride 272 "
               "advParamInfo2.IntCurrentValue = %d.\r\n",
               static_cast<int>(fecOverride));
  AppendIntParam(params, "FECOverride", "FEC Override", 1, fecOverride);
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParams() After FEC Override params size = %d.\r\n",
               static_cast<int>(params.size()));

  AppendEnumParam(params, VtEnumParams, "DCBXMode", "DCBXMode", mDCBXModeEnumPossibleValues,
                  mDCBXModeEnumValueDescriptions, GannetCurrent(rows[kGannetRowDcbx]), 0);

  U32 roce = GannetCurrent(rows[kGannetRowRoCE]);
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParamsForArdentGannet() VtmapiGetNvmCFGOptions %d "
               "nReturnValue = %d.\r\n",
               20, static_cast<int>(roce));
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParams() RoCEPriority 20 "
               "advParamInfo3.IntCurrentValue = %d.\r\n",
               static_cast<int>(roce));
  AppendIntParam(params, "RoCE", "RoCE Priority", 7, roce);
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::GetLinkSettingsParams() After RoCE Priority params size = %d.\r\n",
               static_cast<int>(params.size()));
  return eOk;
}

// Changes only what differs from the adapter's present values. Every check comes before
// WriteOptions, so a failure in one of them leaves the adapter's options as they were.
ErrorStatus TmPhysicalPortImp::SetLinkSettingsParamsForArdentGannet(
    std::vector<ADVANCED_PARAM_INFO>& params, bool /*bDeferReset*/, bool bIgnoreNonMatchingParams) {
  if (!SelectFirstRecords()) return eFailed;
  if (m_uNicType != kNIC_TSLYK8YXX) {
    GN_LOG.Print(kLogFailure,
                 "TmPhysicalPortImp::SetLinkSettingsParamsForArdentGannet failed because AdaptEx is "
                 "not Ondrel\r\n");
    return eFailed;
  }
  std::vector<ADVANCED_PARAM_INFO> current;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> currentEnums;
  // The present values serve both the check of the caller's list and the search for changes. This
  // call also overwrites the process-wide row table.
  ErrorStatus st = GetLinkSettingsParamsForArdentGannet(current, currentEnums, true);
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::SetLinkSettingsParamsForArdentGannet GetLinkSettingsParams return "
               "= %d.\r\n",
               static_cast<int>(st));
  if (st != eOk) return st;
  if (!CheckParams(current, params, bIgnoreNonMatchingParams)) {
    GN_LOG.Print(kLogFailure,
                 "TmPhysicalPortImp::SetLinkSettingsParamsForArdentGannet CheckParams() failed.\r\n");
    return eInvalidParameter;
  }
  GN_LOG.Print(kLogProgress,
               "TmPhysicalPortImp::SetLinkSettingsParamsForArdentGannet vCurrentParams.size()= "
               "%d.\r\n",
               static_cast<int>(current.size()));
  // Being a map, this holds each parameter name once, so no option is queued twice.
  std::map<TslyString, TslyString> changed = ChangedValues(current, params, kGannetSetWho);

  // Unlike the Zr4 set, a write with nothing changed still reaches the
  // adapter, with an empty list.
  std::vector<OptionChange> writes;
  for (const auto& kv : changed) {
    U32 v = DecimalValue(kv.second);
    const TslyString& name = kv.first;
    // One speed choice takes four writes, to match the test made on reading. "NVM" with value 8
    // queues 27=8, 28=8, 29=0 and 31=0, which reads back as "25G_AN". Without the two zeros, a
    // fixed link speed left in 29 or 31 would make the next read report "All_AN".
    if (name == "NVM") {
      writes.push_back({27, v, false});
      writes.push_back({28, v, false});
      writes.push_back({29, 0, false});
      writes.push_back({31, 0, false});
    } else if (name == "BriskAn") {
      writes.push_back({239, v, false});
    } else if (name == "FECOverride") {
      writes.push_back({272, v, false});
    } else if (name == "RoCE") {
      writes.push_back({20, v, false});
    } else if (name == "DCBXMode") {
      writes.push_back({26, v, false});
    }
  }
  return WriteOptions(muHdls[0], m_info.PortNumber, writes, kGannetSetWho);
}

#undef GN_LOG
