// The NIC device's information and statistics displays.
#include "NdisDisplays.h"

#include <vector>

#include "CliConsole.h"
#include "DataObject.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "StatsFormat.h"
#include "Team.h"
#include "Utility.h"

namespace {

// Prints the information and statistics blocks of the selected NIC device. Each Display method
// first narrows the selection through SelectedNdis, then reads a record from the device and sends
// it through the small row printers, which share one layout of padded label, colon and value. The
// two frame counter blocks describe their rows as tables that PrintCounterTable walks, while the
// custom block has its own loop because a row there may add two counters. The return value tells
// whether the block applied to the selection, so several read failures still answer true.
typedef TslyStringT<char> NdisString;

// The selected NIC device; null for no selection or another kind.
Ndis* SelectedNdis(DataObject* object) {
  if (object == nullptr) return nullptr;
  if (object->GetType() != kObjNdisWindows && object->GetType() != kObjNdis) return nullptr;
  // The kind check alone does not prove the C++ type: the cast still gives null when the object is
  // not an Ndis, so callers need only one null test.
  return dynamic_cast<Ndis*>(object);
}

void NdisTitle(const char* title) {
  LogPrintf(kColourPlain, "\r\n%-25s\r\n", title);
  LogPrintf(kColourPlain, "-----------\r\n");
}

void NdisInfoRow(const char* label, const NdisString& value) {
  // Both widths are minimums. A short value is padded to 10 columns, while a longer one, such as
  // an IPv6 address, is printed in full.
  LogPrintf(kColourPlain, "%-25s : %-10s\r\n", label, value.GetString());
}

void NdisRowIfSet(const char* label, const NdisString& value) {
  if (!value.IsEmpty()) NdisInfoRow(label, value);
}

// The addresses a team member probes its links from, as its team records
// them; nothing when the team or the member cannot be found.
void PrintTerVaneRows(Ndis* ndis) {
  Host* host = nullptr;
  Team* team = nullptr;
  TeamInfoData info;
  // The order of these tests matters: host must be set before it is asked for the team, and team
  // before it is asked for its record. The short-circuit stops at the first failure.
  if (ndis->GetHost(host) != 0 || host == nullptr || host->GetTeamByName(ndis->GetTeamName(), team) != 0 ||
      team == nullptr || team->GetTeamInfo(info) != 0)
    return;
  const uint32_t handle = ndis->GetHandle();
  // The second bound keeps the index below kTeamMaxMembers even when the record reports a larger
  // member count.
  for (uint32_t i = 0; i < info.MemberCount && i < kTeamMaxMembers; ++i) {
    // The member arrays run in parallel: the index whose handle matches this device also selects
    // its probe addresses below.
    if (info.MemberHandles[i] != handle) continue;
    // Built once, when a matching member is first found, and reused by later calls.
    static const Utility util;
    NdisRowIfSet("TerVane IPv4 Address", util.IPAddrToString(info.ProbeIPv4[i]));
    NdisRowIfSet("TerVane IPv6 Address", util.IPAddrToString(info.ProbeIPv6[i]));
    return;
  }
}

}  // namespace

void PrintNdisAddressRows(const char* label, const std::vector<NdisString>& list) {
  // Only these two forms count as blank. An IPv6 "::" is not one of them and would be printed as
  // an address.
  auto blank = [](const NdisString& a) { return a.IsEmpty() || a == "0.0.0.0"; };
  if (list.empty() || blank(list.front())) {
    NdisInfoRow(label, NdisString("N/A"));
    return;
  }
  for (const NdisString& address : list) {
    if (!blank(address)) NdisInfoRow(label, address);
  }
}

NdisString NdisFlowControlText(uint32_t value, uint32_t osKind) {
  // Bit 31 is the auto flag and the bits below it carry the setting, with bit 0 for Tx and bit 1
  // for Rx. For example 0x80000003 has low 3: "Rx, Tx Enabled" on Windows, "Auto On, Rx On, Tx On"
  // elsewhere. 0xFFFFFFFF has low 0x7FFFFFFF, which is above 3, and gives the empty text.
  const uint32_t low = value & 0x7FFFFFFFu;
  if (low > 3 || (value != low && value != (low | 0x80000000u))) return NdisString();
  if (osKind == kHostOSWindows) {
    // Indexed directly by low, so the order must follow the bits: 1 is Tx, 2 is Rx, 3 is both. The
    // range check above keeps the index inside the four entries. The auto flag has no effect on
    // the Windows text.
    static const char* const kWindows[] = {"Disabled", "Tx Enabled", "Rx Enabled", "Rx, Tx Enabled"};
    return NdisString(kWindows[low]);
  }
  NdisString text((value & 0x80000000u) != 0 ? "Auto On" : "Auto Off");
  text += ", ";
  text += (value & 0x2u) != 0 ? "Rx On" : "Rx Off";
  text += ", ";
  text += (value & 0x1u) != 0 ? "Tx On" : "Tx Off";
  return text;
}

bool NdisDriverInfoCxtInfo::Display() {
  Ndis* ndis = SelectedNdis(GetSelectedObject());
  if (ndis == nullptr) return false;
  NdisInfo info;
  // Read before the title is printed, so a failed read leaves no heading without rows.
  if (ndis->GetNdisInfo(info) != 0) return false;
  NdisTitle("Driver Information");
  NdisInfoRow("Driver Version:", info.DriverVersion);
  if (ndis->IsDriverDateSupported()) NdisInfoRow("Driver Date:", info.DriverDate);
  NdisInfoRow("Driver Name:", info.DriverName);
  OSVersionInfo os = {};
  // The same DriverLoaded flag is worded by host: driver status on Windows, interface state on
  // other hosts. A failed system query also takes the second wording.
  if (ndis->GetSystemInfo(os) == 0 && os.OSType == kHostOSWindows)
    NdisInfoRow("Driver Status:", NdisString(info.DriverLoaded != 0 ? "Loaded" : "Not Loaded"));
  else
    NdisInfoRow("Interface:", NdisString(info.DriverLoaded != 0 ? "Up" : "Down"));
  return true;
}

bool NdisVitalSignsCxtInfo::Display() {
  Ndis* ndis = SelectedNdis(GetSelectedObject());
  if (ndis == nullptr) return false;
  // Starts as Windows and is replaced only when the parent is a function whose record and system
  // information can both be read. Otherwise the flow control row below uses the Windows wording.
  uint32_t osKind = kHostOSWindows;
  NdisInfo info;
  // A failed read skips the title, the MAC and address rows and the offload row, but the MTU, flow
  // control and team rows further down are still tried.
  if (ndis->GetNdisInfo(info) == 0) {
    NdisTitle("Vital Signs");
    DataObject* parent = ndis->GetParent();
    if (parent == nullptr) return false;
    FUNCTION_INFO function;
    // The kind test must stay ahead of the static_cast, which does no check of its own at run
    // time.
    if (Function::IsFunctionKind(parent) && static_cast<Function*>(parent)->GetFunctionInfo(function) == 0) {
      NdisRowIfSet("NDIS MAC Address", function.MacAddress);
      NdisRowIfSet("Permanent MAC Address", function.PhysicalMacAddress);
      OSVersionInfo os = {};
      if (parent->GetSystemInfo(os) == 0) osKind = os.OSType;
      // These storage identities are shown for Linux hosts only, and even there only those with a
      // text.
      if (osKind == kHostOSLinux) {
        NdisRowIfSet("iSCSI MAC Address", function.IscsiMacAddress);
        NdisRowIfSet("FCoE MAC Address", function.FcoeMacAddress);
        NdisRowIfSet("FCoE Node WWN", function.FcoeNodeWwn);
        NdisRowIfSet("FCoE Port WWN", function.FcoePortWwn);
      }
    }
    PrintNdisAddressRows("IPV4 Address", info.IPv4Addresses);
    PrintNdisAddressRows("IPV6 Address", info.IPv6Addresses);
    NdisRowIfSet("Offload Capabilities", info.OffloadCaps);
  }

  const uint32_t mtu = ndis->GetMTU();
  // Three cases: 0 prints "N/A", all ones prints no row, and other values are printed as a number,
  // such as 1500. The cast makes the argument match %d.
  if (mtu == 0)
    LogPrintf(kColourPlain, "%-25s : %s\r\n", "MTU", "N/A");
  else if (mtu != 0xFFFFFFFFu)
    LogPrintf(kColourPlain, "%-25s : %d\r\n", "MTU", static_cast<int>(mtu));

  const NdisString flow = NdisFlowControlText(ndis->GetFlowControl(), osKind);
  // An empty text stands for a value NdisFlowControlText does not recognise, and the row is then
  // left out.
  if (!flow.IsEmpty()) LogPrintf(kColourPlain, "%-25s : %s\r\n", "Flow Control", flow.GetString());

  if (ndis->IsTeamMember()) PrintTerVaneRows(ndis);
  return true;
}

namespace {

// One row of a counter table: its label and its counter in the record.
template <typename Record>
struct NdisCounterRow {
  const char* label;
  // A pointer to member rather than a value, so one row can pick the same counter out of both the
  // current and the baseline record.
  uint64_t Record::*counter;
};

// A statistics block whose rows are always printed: "N/A" in every row when
// the counters could not be read. width is the label column's width.
template <typename Record, size_t N>
void PrintCounterTable(Ndis* ndis, bool read, const Record& current, const Record& baseline, int width,
                       const NdisCounterRow<Record> (&rows)[N]) {
  // The array is taken by reference, so its length is deduced and a row added to a caller's table
  // is printed with no count to update.
  for (const auto& row : rows) {
    // The baseline goes first and the current value second; both are uint64_t, so the compiler
    // would not notice a swap. When read is false the records are not looked at.
    const NdisString value = read ? FormatCounterDelta(baseline.*row.counter, current.*row.counter, ndis) : NdisString("N/A");
    // The star takes the label width from the argument before the label, which has to be an int.
    LogPrintf(kColourPlain, "%-*s : %-10s\r\n", width, row.label, value.GetString());
  }
}

}  // namespace

bool NdisGeneralStatCxtInfo::Display() {
  Ndis* ndis = SelectedNdis(GetSelectedObject());
  if (ndis == nullptr) return false;
  LogPrintf(kColourPlain, "\r\n\r\n%-25s \r\n", "General Statistics");
  LogPrintf(kColourPlain, "%-25s \r\n", "------------------");
  NdisGeneralStats current = {}, baseline = {};
  // A failure is carried into the table as "N/A" rows and does not end the display, so the block
  // keeps its shape and still answers true.
  const bool read = ndis->GetGeneralStats(current, baseline) == 0;
  static const NdisCounterRow<NdisGeneralStats> kRows[] = {
      {"Frames Tx. OK", &NdisGeneralStats::xmit_ok},
      {"Frames Rx. OK", &NdisGeneralStats::rcv_ok},
      {"Directed Frames Tx.", &NdisGeneralStats::directed_frames_xmit},
      {"Multicast Frames Tx.", &NdisGeneralStats::multicast_frames_xmit},
      {"Broadcast Frames Tx.", &NdisGeneralStats::broadcast_frames_xmit},
      {"Directed Frames Rx.", &NdisGeneralStats::directed_frames_rcv},
      {"Multicast Frames Rx.", &NdisGeneralStats::multicast_frames_rcv},
      {"Broadcast Frames Rx.", &NdisGeneralStats::broadcast_frames_rcv},
      {"Frames Rx. with CRC Error", &NdisGeneralStats::rcv_crc_error},
  };
  // 25 matches the heading and is exactly the length of the longest label, "Frames Rx. with CRC
  // Error". A longer label would push its colon out of line.
  PrintCounterTable(ndis, read, current, baseline, 25, kRows);
  return true;
}

bool NdisIEEE8023StatCxtInfo::Display() {
  Ndis* ndis = SelectedNdis(GetSelectedObject());
  if (ndis == nullptr) return false;
  LogPrintf(kColourPlain, "\r\n\r\n%-40s \r\n", "IEEE 802.3 Statistics");
  LogPrintf(kColourPlain, "%-40s \r\n", "---------------");
  Ieee8023Stats current = {}, baseline = {};
  const bool read = ndis->GetIEEE8023Stats(current, baseline) == 0;
  static const NdisCounterRow<Ieee8023Stats> kRows[] = {
      {"Frames Rx. with Alignment Error", &Ieee8023Stats::rcv_error_alignment},
      {"Frames Tx. with one Collision", &Ieee8023Stats::xmit_one_collision},
      {"Frames Tx. with more than one Collision", &Ieee8023Stats::xmit_more_collisions},
      {"Frames Tx. after Deferral", &Ieee8023Stats::xmit_deferred},
  };
  // The longest label here has 39 characters, hence the wider column of 40, the same as in the
  // heading.
  PrintCounterTable(ndis, read, current, baseline, 40, kRows);
  return true;
}

bool NdisCustomStatCxtInfo::Display() {
  Ndis* ndis = SelectedNdis(GetSelectedObject());
  if (ndis == nullptr) return false;
  NicCustomStats current = {}, baseline = {};
  // Unlike the two tables above, a failed read prints nothing at all, not even the heading, yet
  // still counts as handled.
  if (ndis->GetCustomStats(current, baseline) != 0) return true;
  LogPrintf(kColourPlain, "\r\n\r\n%-50s \r\n", "Custom Statistics");
  LogPrintf(kColourPlain, "%-50s \r\n", "-----------------");
  typedef NicCustomStats::Slot Counter;
  // A row is one counter or the sum of two; it is left out when any of its
  // counters is one the device does not keep (all ones).
  const struct {
    const char* label;
    Counter first;
    Counter second;
  } rows[] = {
      {"Number of interrupts generated by this adapter", NicCustomStats::NicInterrupts, NicCustomStats::kNone},
      {"Number of interrupts avoided by this adapter", NicCustomStats::NicAvoidedInterrupts, NicCustomStats::kNone},
      {"Tx. Max Coalesce Frames Threshold hit", NicCustomStats::NicSendThresholdHit, NicCustomStats::kNone},
      {"Rx. Max Coalesce Frames Threshold hit", NicCustomStats::NicRecvThresholdHit, NicCustomStats::kNone},
      {"Out of Recv. Buffer", NicCustomStats::NicNoMoreRxBDs, NicCustomStats::kNone},
      {"Frames size less than 64 bytes with bad FCS", NicCustomStats::EtherStatsFragments, NicCustomStats::kNone},
      {"MAC Rx. Xoff", NicCustomStats::XoffPauseFramesReceived, NicCustomStats::kNone},
      {"MAC Rx. Xon", NicCustomStats::XonPauseFramesReceived, NicCustomStats::kNone},
      {"MAC Rx. w/ no Pause Command", NicCustomStats::MacControlFramesReceived, NicCustomStats::kNone},
      {"MAC Sent Xon", NicCustomStats::OutXonSent, NicCustomStats::kNone},
      {"MAC Sent Xoff", NicCustomStats::OutXoffSent, NicCustomStats::kNone},
      {"Pause frames received", NicCustomStats::XoffPauseFramesReceived, NicCustomStats::XonPauseFramesReceived},
      {"Pause frames sent", NicCustomStats::OutXonSent, NicCustomStats::OutXoffSent},
      {"Large Send Offload Transmit Requests", NicCustomStats::TxLargeSendFrames, NicCustomStats::kNone},
  };
  for (const auto& row : rows) {
    uint64_t now = current[row.first];
    uint64_t base = baseline[row.first];
    // Tested before any addition, because a sum would hide the all-ones mark: UINT64_MAX + 5 wraps
    // to 4 and would pass for a real count.
    if (now == UINT64_MAX) continue;
    // kNone marks a row with a single counter and must be ruled out before second is used as an
    // index.
    if (row.second != NicCustomStats::kNone) {
      if (current[row.second] == UINT64_MAX) continue;
      // Both sides are summed before the difference is formatted. With current counts 7 and 5 over
      // baselines 2 and 1, the formatter receives base 3 and now 12. If one counter of a pair is
      // not kept, the pair's row is dropped while the other counter's own row can still appear.
      now += current[row.second];
      base += baseline[row.second];
    }
    LogPrintf(kColourPlain, "%-50s : %-10s\r\n", row.label, FormatCounterDelta(base, now, ndis).GetString());
  }
  return true;
}
