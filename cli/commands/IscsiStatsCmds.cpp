// The iSCSI device context's reading commands: the device's information,
// its statistics, its session table and the counters of its sessions, and
// the resets that give those counters a new baseline.
#include "IscsiCmdsProcessor.h"

#include <vector>

#include "CliConsole.h"
#include "CliStatus.h"
#include "DataObject.h"
#include "IscsiChildCmds.h"
#include "IscsiDisplays.h"
#include "IscsiStatDisplays.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace {

bool IscsiStatsIs(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

// Prints the message and returns the status together, so a handler can refuse its words in one
// return statement. CmdInfo and CmdStats also use it for a single word they do not know.
int UnexpectedArguments() {
  LogPrintf(kColourError, "Unexpected number of arguments.\r\n");
  return kCliStatusImproperUsage;
}

// The selected iSCSI device; null for anything else.
iSCSI* IscsiStatsSelectedDevice(TargetItem& selection) {
  // The kind is tested before the static_cast, which checks nothing itself. Callers get null for a
  // missing object and for a wrong kind alike.
  DataObject* object = selection.GetDataObject();
  return object != nullptr && object->GetType() == kObjIscsi ? static_cast<iSCSI*>(object) : nullptr;
}

// The device's session table: the identifier and name of every session
// still reported whose counters can be read.
void ShowIscsiSessions(iSCSI* device) {
  // The record only serves as a test that the device answers; none of its fields is read below. A
  // null device or a failed read prints nothing at all, not even the "No active session." line.
  IscsiDeviceInfo info;
  if (device == nullptr || device->GetISCSIInfo(info) != 0) return;
  std::vector<DataObject*> sessions;
  device->GetSessions(sessions);
  // A first pass over the sessions decides between the table heading and the "No active session."
  // line, since the heading has to be printed before the first row. The entries are used without a
  // null test, so GetSessions has to deliver real sessions.
  bool live = false;
  for (DataObject* session : sessions) live = live || !static_cast<iSCSISession*>(session)->IsStale();
  if (live) {
    LogPrintf(kColourPlain, "\r\n\r\n%-33s  %s\r\n", "iSCSI Session Id", "Session Name");
    LogPrintf(kColourPlain, "%-30s \r\n", "----------------------------------");
  } else {
    LogPrintf(kColourPlain, "%-30s \r\n", "No active session.");
  }
  for (DataObject* object : sessions) {
    iSCSISession* session = static_cast<iSCSISession*>(object);
    // Both records are zeroed for each session. GetStatistics fills the pair, but only the session
    // name from the current one is shown.
    IscsiSessionStats current{};
    IscsiSessionStats baseline{};
    // The stale test comes first, so the counters of a stale session are not requested. A live
    // session whose counters cannot be read has counted for the heading but gets no row.
    if (session->IsStale() || session->GetStatistics(current, baseline) != 0) continue;
    TslyStringT<char> id;
    session->GetSessionId(id);
    LogPrintf(kColourPlain, "%-33s: %s\r\n", id.GetString(), current.SessionName.GetString());
  }
}

}  // namespace

// Only the first word is examined. No word or "all" gives the three displays in turn and then the
// portal names; a display's own result is not passed on, so 0 follows each of them.
int IscsiCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  if (args.empty() || IscsiStatsIs(args[0], "all")) {
    IscsiVitalSignsCxtInfo vitals(&selection);
    vitals.Display();
    IscsiDriverInfoCxtInfo driver(&selection);
    driver.Display();
    IscsiDriverParamsCxtInfo params(&selection);
    params.Display();
    iSCSI* device = IscsiStatsSelectedDevice(selection);
    // Portal names appear in the whole listing only. If the selection is not an iSCSI device the
    // vector stays empty and the loop prints nothing.
    std::vector<DataObject*> portals;
    if (device != nullptr) device->GetPortals(portals);
    for (DataObject* portal : portals) {
      TslyStringT<char> name;
      static_cast<iSCSIPortal*>(portal)->GetName(name);
      LogPrintf(kColourPlain, "     %s\r\n", name.GetString());
    }
    return 0;
  }
  if (IscsiStatsIs(args[0], "vitalsigns")) {
    IscsiVitalSignsCxtInfo display(&selection);
    display.Display();
  } else if (IscsiStatsIs(args[0], "driver")) {
    IscsiDriverInfoCxtInfo display(&selection);
    display.Display();
  } else if (IscsiStatsIs(args[0], "params")) {
    IscsiDriverParamsCxtInfo display(&selection);
    display.Display();
  } else {
    // A help word prints nothing here; the returned status tells the caller that the usage is
    // wanted. It is tested after the three display names and before the word is refused.
    if (IsHelpWord(args[0])) return kCliUsageRequested;
    return UnexpectedArguments();
  }
  return 0;
}

// The live data is refreshed before the word is examined. If that fails, the message and a result
// of 0 come even for a help word or an unknown word.
int IscsiCmdsProcessor::CmdStats(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  IscsiGeneralStatCxtInfo display(&selection);
  iSCSI* device = IscsiStatsSelectedDevice(selection);
  // The null test must stay on the left: it keeps UpdateLiveData from being called without a
  // device.
  if (device == nullptr || device->UpdateLiveData(1) != kModelOk) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return 0;
  }
  if (args.empty() || IscsiStatsIs(args[0], "all"))
    display.Display();
  else if (IscsiStatsIs(args[0], "login"))
    display.DisplayLoginStats();
  else if (IscsiStatsIs(args[0], "instance"))
    display.DisplayInstanceStats();
  else if (IscsiStatsIs(args[0], "custom"))
    display.DisplayCustomStats();
  else if (IsHelpWord(args[0]))
    return kCliUsageRequested;
  else
    return UnexpectedArguments();
  return 0;
}

// A selection that is not an iSCSI device arrives as null in ShowIscsiSessions, which then prints
// nothing; the command still returns 0.
int IscsiCmdsProcessor::CmdSessions(MultipleCmdsProcessor*, CmdArgs&) {
  TargetItem selection = cmds::CurrentSelection();
  ShowIscsiSessions(IscsiStatsSelectedDevice(selection));
  return 0;
}

// Its row gives it no word or one session id.
int IscsiCmdsProcessor::CmdSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  IscsiSessionStatCxtInfo display(&selection);
  if (args.empty())
    display.Display();
  else
    display.DisplaySessionStats(args[0]);
  return 0;
}

// With no iSCSI device selected there is nothing to reset and the result is 0. Otherwise the
// device's own result becomes the command's status.
int IscsiCmdsProcessor::CmdResetStats(MultipleCmdsProcessor*, CmdArgs&) {
  TargetItem selection = cmds::CurrentSelection();
  iSCSI* device = IscsiStatsSelectedDevice(selection);
  return device == nullptr ? 0 : static_cast<int>(device->ResetStatistics());
}

// An id names a session by "%llu" of its 64-bit identifier.
int IscsiCmdsProcessor::CmdResetSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  iSCSI* device = IscsiStatsSelectedDevice(selection);
  // Without a device the list stays empty: a plain reset then does nothing, and a session id is
  // reported as not found.
  std::vector<DataObject*> sessions;
  if (device != nullptr) device->GetSessions(sessions);
  return iscsi_child::ResetSessionStats(args, sessions);
}
