// "stats" of the NIC device context: the statistics views of the selected
// device, or, on a Zr4-generation device, the interactive link statistics
// of its name/value counters.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CliConsole.h"
#include "CliStatus.h"
#include "FamilyFacts.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "NdisCmdsProcessor.h"
#include "NdisDisplays.h"
#include "PhysicalAdapter.h"
#include "SriovDisplays.h"
#include "TargetKindCommon.h"
#include "TeamDisplays.h"
#include "Utility.h"

namespace {

// Shows the NIC statistics for the stats command, choosing between two ways of output. CmdStats
// refreshes the selected device, climbs from it to its function and adapter, and then either
// builds display objects over the selection or enters an interactive loop that queries and prints
// name/value counters until the user stops it. In that loop the static tables below split the
// entries by name: link-state names are held back from the counter list and go through
// NdisLinkDumpRow to the link dump, which only some adapters print. The tables are constant and
// hold string literals, so the pointers handed out from them stay valid for the whole run.
typedef TslyStringT<char> NdisStatsString;

// The maker-specific statistics selector of the link data.
constexpr uint32_t kLinkStatsSelector = 2;

// A decoded link-state value: texts by value, then the text of every other value.
struct ValueText {
  uint64_t value;
  const char* text;
};
// One row ties an entry name, as the driver reports it, to the label printed for it, its value
// table and the fallback text. The table is held as a bare pointer, so count has to travel with
// it.
struct LinkDecoder {
  const char* name;
  const char* label;
  const ValueText* values;
  size_t count;
  const char* other;
};

const ValueText kChipModes[] = {
    {0, "CHIP_MODE_2X40"},    {1, "CHIP_MODE_2X50"},      {2, "CHIP_MODE_1X100"},     {3, "CHIP_MODE_4X10GF"},
    {4, "CHIP_MODE_4X25GF"},  {5, "CHIP_MODE_4X10GE"},    {6, "CHIP_MODE_4X20"},      {7, "CHIP_MODE_1X40_2X10"},
    {8, "CHIP_MODE_1X40_2X20"}, {9, "CHIP_MODE_4X25G"},   {10, "CHIP_MODE_2X25G"},    {11, "CHIP_MODE_2X10G"},
    {12, "CHIP_MODE_1X40"},   {13, "CHIP_MODE_1X25G"},
};
const ValueText kLinkStates[] = {{0, "LINK_DOWN"}, {1, "LINK_UP"}};
const ValueText kMacFaults[] = {{0, "NONE"}, {1, "LOCAL_FAULT"}, {2, "REMOTE_FAULT"}, {3, "LOCAL_REMOTE_FAULT"}};
const ValueText kSignals[] = {{0, "NOT_PRESENT"}, {1, "PRESENT"}};
const ValueText kSpeeds[] = {
    {0, "SPEED_UNKNOWN"}, {1, "SPEED_10MBPS"}, {2, "SPEED_100MBPS"}, {3, "SPEED_1000MBPS"},
    {4, "SPEED_2500MBPS"}, {5, "SPEED_10GBPS"}, {6, "SPEED_20GBPS"},  {7, "SPEED_25GBPS"},
    {8, "SPEED_40GBPS"},  {9, "SPEED_50GBPS"}, {10, "SPEED_100GBPS"},
};
// The numbering has a gap from 35 to 47. A value in the gap, such as 40, falls to the decoder's
// MODULE_UNKNOWN, whereas 255 has a row of its own and prints UNKNOWN.
const ValueText kModules[] = {
    {0, "NONE"},        {1, "1G_PCC"},      {2, "1G_ACC"},     {3, "1G_LX"},       {4, "1G_SX"},
    {5, "10G_SR"},      {6, "10G_LR"},      {7, "10G_LRM"},    {8, "10G_ER"},      {9, "10G_PCC"},
    {10, "10G_ACC"},    {11, "XLPPI"},      {12, "40G_LR4"},   {13, "40G_SR4"},    {14, "40G_CR4"},
    {15, "100G_AOC"},   {16, "100G_SR4"},   {17, "100G_LR4"},  {18, "100G_ER4"},   {19, "100G_ACC"},
    {20, "100G_CR4"},   {21, "4x10G_SR"},   {22, "25G_CA_N"},  {23, "25G_ACC_S"},  {24, "25G_CA_S"},
    {25, "25G_ACC_M"},  {26, "25G_CA_L"},   {27, "25G_ACC_L"}, {28, "25G_SR"},     {29, "25G_LR"},
    {30, "25G_AOC"},    {31, "4x10G"},      {32, "4x25G_CR"},  {33, "1000BASET"},  {34, "10G_BASET"},
    {48, "MULTI_RATE_10G_40G_SR"},   {49, "MULTI_RATE_10G_40G_CR"},   {50, "MULTI_RATE_10G_40G_LR"},
    {51, "MULTI_RATE_40G_100G_SR"},  {52, "MULTI_RATE_40G_100G_CR"},  {53, "MULTI_RATE_40G_100G_LR"},
    {54, "MULTI_RATE_40G_100G_AOC"}, {55, "MULTI_RATE_10G_25G_SR"},   {56, "MULTI_RATE_10G_25G_LR"},
    {57, "MULTI_RATE_1G_10G_SR"},    {58, "MULTI_RATE_1G_10G_LR"},    {255, "UNKNOWN"},
};
const ValueText kFlowControls[] = {{0, "NONE"}, {1, "RX_PAUSE"}, {2, "TX_PAUSE"}, {3, "RX_TX_PAUSE"}, {4, "PFC"}};
const ValueText kAutonegs[] = {{0, "DISABLED"}, {1, "ENABLED"}, {2, "COMPLETE"}, {3, "PARALLEL_DETECTION_USED"}};
const ValueText kPartnerSpeeds[] = {
    {1, "LINK_PARTNER_1000_CAPABLE"}, {2, "LINK_PARTNER_10G_CAPABLE"},  {4, "LINK_PARTNER_20G_CAPABLE"},
    {8, "LINK_PARTNER_25G_CAPABLE"},  {16, "LINK_PARTNER_40G_CAPABLE"}, {32, "LINK_PARTNER_50G_CAPABLE"},
    {64, "LINK_PARTNER_100G_CAPABLE"},
};
// Values are matched whole, not bit by bit, so the case with both bits set (0x40000 | 0x80000 =
// 0xC0000) needs its own row.
const ValueText kPartnerPause[] = {
    {0, "LINK_PARTNER_NOT_PAUSE_CAPABLE"}, {0x40000, "LINK_PARTNER_SYMMETRIC_PAUSE"},
    {0x80000, "LINK_PARTNER_ASYMMETRIC_PAUSE"}, {0xC0000, "LINK_PARTNER_BOTH_PAUSE"},
};
const ValueText kDfes[] = {{0, "RX_DFE_OFF"}, {1, "RX_DFE_ON"}};

// The row count comes from sizeof, which works only while the argument is the array itself; a
// pointer passed as table would give a wrong count. Rows added to a value table are counted
// without further edits.
#define DECODER(name, label, table, other) {name, label, table, sizeof table / sizeof table[0], other}
const LinkDecoder kDecoders[] = {
    DECODER("Chip Mode", "ChipMode", kChipModes, "CHIP_MODE_UNKNOWN"),
    DECODER("MFW Link State", "MfwLinkState", kLinkStates, "LINK_UNKNOWN"),
    DECODER("Mac Fault", "MacFault", kMacFaults, "FAULT_UNKNOWN"),
    DECODER("Rx Signal Detect", "RxSignalDetect", kSignals, "UNKNOWN"),
    DECODER("Link Speed", "LinkSpeed", kSpeeds, "SPEED_UNKNOWN"),
    DECODER("Module", "Module", kModules, "MODULE_UNKNOWN"),
    DECODER("Flow Control", "FlowControl", kFlowControls, "UNKNOWN"),
    DECODER("Autoneg", "Autoneg", kAutonegs, "UNKNOWN"),
    DECODER("AnLpAdvSpeeds", "AnLpAdvSpeeds", kPartnerSpeeds, "UNKNOWN"),
    DECODER("AnLpAdvFlowControl", "AnLpAdvFlowControl", kPartnerPause, "UNKNOWN"),
    DECODER("RxDfe", "RxDfe", kDfes, "UNKNOWN"),
};
#undef DECODER

// The link-state entries printed as raw numbers.
const char* const kRawLinkNames[] = {"Pcs Link",        "TxPreFir", "TxMainFir", "TxPostFir",
                                     "LinkChangeCount", "LfaCount", "LfaState",  "MfwRawLinkState"};

// These values do not come from the name/value entries, so they have no row in kDecoders;
// PrintLinkDump decodes them from the function's statistics.
const ValueText kFecModes[] = {
    {0, "FEC_MODE_NONE"}, {0x8000000, "FEC_MODE_FIRECODE_CL74"}, {0x10000000, "FEC_MODE_RS_CL91"}};

// Linear search for an exact match, so the order of the rows does not matter and gaps are allowed.
// With kLinkStates, 1 gives LINK_UP, while 7 matches no row and gives the caller's fallback,
// LINK_UNKNOWN.
const char* Decode(const ValueText* values, size_t count, const char* other, uint64_t value) {
  for (size_t i = 0; i < count; ++i)
    if (values[i].value == value) return values[i].text;
  return other;
}

// The entry's name, bounded by its field.
NdisStatsString EntryName(const GAM_NDIS_STATS_INFO_V2& entry) {
  // strnlen stops at the end of the field, so a name that fills it completely, with no terminating
  // zero, is still read within bounds.
  return NdisStatsString(std::string(entry.Name, strnlen(entry.Name, sizeof entry.Name)));
}

const LinkDecoder* FindDecoder(const NdisStatsString& name) {
  // The loop variable must stay a reference: the address returned is that of the static row, and a
  // copy would be gone after the return.
  for (const LinkDecoder& d : kDecoders)
    if (name.CompareNoCase(d.name) == 0) return &d;
  return nullptr;
}

bool IsRawLinkName(const NdisStatsString& name) {
  for (const char* raw : kRawLinkNames)
    if (name.CompareNoCase(raw) == 0) return true;
  return false;
}

// Must accept the same names as NdisLinkDumpRow. Both rest on the same two lookups, so an entry is
// either a counter or a link-dump row, never both; a name added to either table moves its entry
// out of the counter list.
bool IsLinkDumpName(const NdisStatsString& name) { return FindDecoder(name) != nullptr || IsRawLinkName(name); }

void PrintCounter(const NdisStatsString& name, uint64_t value) {
  LogPrintf(kColourPlain, "%-26s %" PRIu64 "\r\n", name.GetString(), value);
}

// The adapter entry's KL, JW or KLP mark: those adapters add the link dump.
bool HasLinkDump(PhysicalAdapter* adapter) {
  // The caller passes null when the device's parents do not lead to a physical adapter; that
  // simply means no link dump.
  if (adapter == nullptr) return false;
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  if (adapter->GetAdapterEntry(entry) != 0) return false;
  return gUtil.GAMAPI_IsKLAdapter(entry) || gUtil.GAMAPI_IsJWAdapter(entry) || gUtil.GAMAPI_IsKLPAdapter(entry);
}

void PrintLinkDump(Function* function, const std::vector<GAM_NDIS_STATS_INFO_V2>& current) {
  LogPrintf(kColourPlain, "\r\n\r\n%-26s \r\n", "LDUMP Info");
  LogPrintf(kColourPlain, "%-25s \r\n\n", "------------------");
  NicCustomStats now, base;
  memset(&now, 0, sizeof now);
  memset(&base, 0, sizeof base);
  // The FEC rows need a function and a successful query. Without them only these four rows are
  // left out, and the rows taken from the entries still follow. The values printed are those of
  // now, with no baseline subtracted.
  if (function != nullptr && function->GetTSLYStatistics(now, base, kLinkStatsSelector) == 0) {
    LogPrintf(kColourPlain, "%-26s %s\r\n", "FecMode",
              Decode(kFecModes, sizeof kFecModes / sizeof kFecModes[0], "UNKNOWN", now[NicCustomStats::FecMode]));
    LogPrintf(kColourPlain, "%-26s %llu\r\n", "FecCoreErrCnt", static_cast<unsigned long long>(now[NicCustomStats::FecCoreErrCnt]));
    LogPrintf(kColourPlain, "%-26s %llu\r\n", "FecUnCoreErrCnt",
              static_cast<unsigned long long>(now[NicCustomStats::FecUnCoreErrCnt]));
    LogPrintf(kColourPlain, "%-26s %llu\r\n", "FecRsvd", static_cast<unsigned long long>(now[NicCustomStats::FecRsvd]));
  }
  for (const GAM_NDIS_STATS_INFO_V2& entry : current) {
    NdisStatsString label, text;
    // Ordinary counters return false here and are skipped, as the statistics list has already
    // dealt with them.
    if (NdisLinkDumpRow(EntryName(entry), entry.Value, label, text))
      LogPrintf(kColourPlain, "%-26s %s\r\n", label.GetString(), text.GetString());
  }
}

// The link statistics of a Zr4-generation device, again while the answer
// read from standard input is y or Y; end of input ends it.
void LinkStatisticsLoop(Ndis* ndis, Function* function, PhysicalAdapter* adapter) {
  // An int, not a char, so that EOF stays distinct from every character read. Starting at 'y'
  // makes the first pass run without a question.
  int answer = 'y';
  std::vector<GAM_NDIS_STATS_INFO_V2> current, baseline;
  while (answer == 'y' || answer == 'Y') {
    // Queried anew on each pass, so every 'y' shows fresh numbers. If the query fails, the counter
    // list is left out but the question is still asked.
    if (ndis->GetTeamMemberStatsEx(current, baseline) == 0) {
      LogPrintf(kColourPlain, "\r\n\r\n%-26s \r\n", "Statistics");
      LogPrintf(kColourPlain, "%-25s \r\n", "------------------");
      for (size_t i = 0; i < current.size(); ++i) {
        const NdisStatsString name = EntryName(current[i]);
        if (IsLinkDumpName(name)) continue;
        // A baseline shorter than the list (the driver's counters changed
        // after the reset) leaves the entries past its end raw; so does a
        // counter below its baseline (the driver was reloaded), which would
        // otherwise wrap to a meaningless huge number.
        uint64_t value = current[i].Value;
        // Baseline entries are paired by index, not by name. With a baseline of 100, a current 250
        // prints as 150, while a current 40 stays 40.
        if (i < baseline.size() && value >= baseline[i].Value) value -= baseline[i].Value;
        PrintCounter(name, value);
      }
    }
    if (HasLinkDump(adapter)) PrintLinkDump(function, current);
    LogPrintf(kColourPlain, "%s", "Again(y/n) ?");
    // The question has no line end; it must be seen before the read blocks.
    fflush(stdout);
    answer = getchar();
    if (answer != EOF) {
      // Takes the character after the answer, normally the line end of "y" plus Enter. Left in the
      // input, it would be read as the next answer and end the loop.
      const int lineEnd = getchar();
      (void)lineEnd;
    }
  }
}

// Display is any class built from a TargetItem pointer with a Display() method. The object lives
// only for this call and works on the caller's selection.
template <typename Display>
void NdisStatsShow(TargetItem& selection) {
  Display display(&selection);
  display.Display();
}

}  // namespace

// On false, label and text are left untouched. For example, "link speed" with 8 gives the label
// LinkSpeed and the text SPEED_40GBPS, and "LfaCount" with 3 keeps its name as given and the text
// 3.
bool NdisLinkDumpRow(const NdisStatsString& name, uint64_t value, NdisStatsString& label, NdisStatsString& text) {
  if (IsRawLinkName(name)) {
    label = name;
    text.Format("%" PRIu64, value);
    return true;
  }
  const LinkDecoder* d = FindDecoder(name);
  if (d == nullptr) return false;
  label = d->label;
  text = Decode(d->values, d->count, d->other, value);
  return true;
}

int NdisCmdsProcessor::CmdStats(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  DataObject* object = selection.GetDataObject();
  Ndis* ndis = object != nullptr ? dynamic_cast<Ndis*>(object) : nullptr;
  // The refresh comes before the argument is looked at, so every view, and the help word too, is
  // reached only after it succeeds. The dynamic_cast also turns away a selection that is not a NIC
  // device.
  if (ndis == nullptr || ndis->UpdateLiveData() != 0) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return 0;
  }
  Host* host = nullptr;
  if (ndis->GetHost(host) != 0 || host == nullptr) return kStatusNoDataObject;
  OSVersionInfo os = {};
  // Without the system record the device's own view of its host's kind counts.
  const uint32_t osKind = ndis->GetSystemInfo(os) == 0 ? os.OSType : ndis->GetHostOSType();

  // No argument means the same as "all". The empty test must come first, since args[0] exists only
  // when it fails.
  if (args.empty() || args[0].CompareNoCase("all") == 0) {
    // Climbs the object tree from device to function to port to adapter. Each step checks for
    // null, and the kind is tested before each static_cast, so a broken chain leaves function or
    // adapter null instead of mistyped.
    DataObject* functionObject = ndis->GetParent();
    Function* function =
        functionObject != nullptr && Function::IsFunctionKind(functionObject) ? static_cast<Function*>(functionObject)
                                                                              : nullptr;
    DataObject* port = functionObject != nullptr ? functionObject->GetParent() : nullptr;
    DataObject* adapterObject = port != nullptr ? port->GetParent() : nullptr;
    PhysicalAdapter* adapter = adapterObject != nullptr && adapterObject->GetType() == kObjPhysicalAdapter
                                   ? static_cast<PhysicalAdapter*>(adapterObject)
                                   : nullptr;
    const NdisStatsString agent = host->GetAgentVersion();
    // An empty agent version counts as eligible; otherwise the version must meet the minimum for
    // the host's system kind. An ineligible Zr4 device gets the ordinary views below.
    const bool eligible = agent.IsEmpty() || gUtil.IsMinimumDriverVersion(osKind, agent.GetString());
    if (function != nullptr && function->GetChipFamily() == cli_family::kChipFamilyZr4 && eligible) {
      LinkStatisticsLoop(ndis, function, adapter);
      return 0;
    }
    NdisStatsShow<NdisGeneralStatCxtInfo>(selection);
    NdisStatsShow<NdisIEEE8023StatCxtInfo>(selection);
    NdisStatsShow<NdisCustomStatCxtInfo>(selection);
    // Under "all", the team view is added only for a team member and the SR-IOV views only where
    // the function supports the feature.
    if (ndis->IsTeamMember()) NdisStatsShow<NdisSorbeStatCxtInfo>(selection);
    if (function != nullptr && function->IsThisFeatureSupported(kFeatureSriov)) {
      NdisStatsShow<SriovSwitchStatCxtInfo>(selection);
      NdisStatsShow<SriovVFStatCxtInfo>(selection);
    }
    return 0;
  }

  // Safe to index, because the empty case has returned above. Only this first word selects the
  // view; any further words are not looked at.
  const NdisStatsString& word = args[0];
  if (word.CompareNoCase("general") == 0) {
    NdisStatsShow<NdisGeneralStatCxtInfo>(selection);
  } else if (word.CompareNoCase("IEEE") == 0) {
    NdisStatsShow<NdisIEEE8023StatCxtInfo>(selection);
  } else if (word.CompareNoCase("custom") == 0) {
    NdisStatsShow<NdisCustomStatCxtInfo>(selection);
  } else if (word.CompareNoCase("tarvos") == 0) {
    NdisStatsShow<NdisSorbeStatCxtInfo>(selection);
  } else if (word.CompareNoCase("switch") == 0) {
    NdisStatsShow<SriovSwitchStatCxtInfo>(selection);
  } else if (word.CompareNoCase("vf") == 0) {
    NdisStatsShow<SriovVFStatCxtInfo>(selection);
  } else if (IsHelpWord(word)) {
    return kCliUsageRequested;
  } else {
    LogPrintf(kColourError, "Unexpected number of arguments.\n");
    return kCliStatusImproperUsage;
  }
  return 0;
}
