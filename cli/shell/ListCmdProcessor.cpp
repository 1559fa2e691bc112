// What `list` does: its words, the dispatch to the views, the remembered
// listing and the procedure every view follows. The views' own headers and
// rows are in ListViews.cpp.
#include "ListCmdProcessor.h"

#include "CliConsole.h"
#include "CliMgmt.h"
#include "ListViewFrame.h"

#include <cstring>

const char kListUsage[] =
    "Usage: list [-f MAC|BDF][-b][-r][-h <host | IP address>][<view>]\r\n"
    "    devcon       : list devices by connection \r\n"
    "    fcoe         : list FCoE devices \r\n"
    "    fcoetargets  : list FCoE targets \r\n"
    "    fcport       : list FC port devices \r\n"
    "    hosts        : list the connected hosts \r\n"
    "    iscsi        : list iSCSI devices \r\n"
    "    iscsiportal  : list iSCSI portal devices \r\n"
    "    iscsitargets : list iSCSI targets \r\n"
    "    luns         : list the LUNs \r\n"
    "    ndis         : list NDIS devices \r\n"
    "    phyadapters  : list physical adapters on the system \r\n"
    "    phyports     : list physical ports on the system \r\n"
    "    teamview     : list of teams and the devices that participate in a team \r\n"
    "    vbd          : list VBD devices, only apply to Windows host \r\n"
    "    vnic         : list virtual adapters in the system \r\n"
    "    L2nic        : list L2 Network devices \r\n"
    "  '-f MAC' option is not applicable to hosts, phyadapters & phyports devices.\r\n";

namespace {

typedef int (ListCmdProcessor::*ViewOp)(CmdArgs& args, int index);

// The view words in the order they are looked for, and their views. The
// brief list of teams is chosen in Execute once "teamview" is found.
struct ViewWord {
  const char* word;
  ViewOp view;
};
constexpr ViewWord kViewWords[] = {
    {"devcon", &ListCmdProcessor::ListDevcon},
    {"teamview", &ListCmdProcessor::ListTeamView},
    {"ndis", &ListCmdProcessor::ListNdis},
    {"L2Nic", &ListCmdProcessor::ListNdis},
    {"vbd", &ListCmdProcessor::ListVbds},
    {"iscsi", &ListCmdProcessor::ListIscsi},
    {"iscsiportal", &ListCmdProcessor::ListIscsiPortals},
    {"fcoe", &ListCmdProcessor::ListFcoe},
    {"fcport", &ListCmdProcessor::ListFcPorts},
    {"iscsitargets", &ListCmdProcessor::ListIscsiTargets},
    {"fcoetargets", &ListCmdProcessor::ListFcoeTargets},
    {"phyadapters", &ListCmdProcessor::ListPhyAdapters},
    {"phyports", &ListCmdProcessor::ListPhyPorts},
    {"hosts", &ListCmdProcessor::ListHosts},
    {"luns", &ListCmdProcessor::ListLuns},
    {"vnic", &ListCmdProcessor::ListVnics},
};

// The view of each target type that has one (ShowView).
struct TypeView {
  CliTargetType type;
  ViewOp view;
};
constexpr TypeView kTypeViews[] = {
    {kCliTargetTeam, &ListCmdProcessor::ListTeams},
    {kCliTargetDevcon, &ListCmdProcessor::ListDevcon},
    {kCliTargetTeamview, &ListCmdProcessor::ListTeamView},
    {kCliTargetNdis, &ListCmdProcessor::ListNdis},
    {kCliTargetVbd, &ListCmdProcessor::ListVbds},
    {kCliTargetIscsi, &ListCmdProcessor::ListIscsi},
    {kCliTargetIscsiPortal, &ListCmdProcessor::ListIscsiPortals},
    {kCliTargetFcoe, &ListCmdProcessor::ListFcoe},
    {kCliTargetFcPort, &ListCmdProcessor::ListFcPorts},
    {kCliTargetIscsiTarget, &ListCmdProcessor::ListIscsiTargets},
    {kCliTargetFcoeTarget, &ListCmdProcessor::ListFcoeTargets},
    {kCliTargetAdapter, &ListCmdProcessor::ListPhyAdapters},
    {kCliTargetPort, &ListCmdProcessor::ListPhyPorts},
    {kCliTargetHost, &ListCmdProcessor::ListHosts},
    {kCliTargetLun, &ListCmdProcessor::ListLuns},
    {kCliTargetVnic, &ListCmdProcessor::ListVnics},
};

bool HasWord(const CmdArgs& args, const char* word) { return listview::FindWord(args, word) >= 0; }

}  // namespace

namespace listview {

int FindWord(const CmdArgs& args, const char* word) {
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].CompareNoCase(word) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace listview

ListCmdProcessor::ListCmdProcessor() = default;

ListCmdProcessor::ListCmdProcessor(MultipleCmdsProcessor*, const char*, const char*, int, int) {}

ListCmdProcessor::~ListCmdProcessor() = default;

int ListCmdProcessor::ShowUsage(CmdArgs&, unsigned int) {
  LogPrintf(kColourHighlight, "%s", kListUsage);
  return 0;
}

int ListCmdProcessor::Execute(CmdArgs& args) {
  const CmdArgs typed = args;
  int status = 2;
  if (args.empty()) {
    status = ShowCurrentView(-1);
    SetTextColor(kColourDefault);
  } else {
    if (!HasExpectedArgCount(args)) {
      LogPrintf(kColourWarning, "Unexpected number of arguments.\r\n");
      return 2;
    }
    ViewOp view = nullptr;
    for (const ViewWord& v : kViewWords) {
      const int at = listview::FindWord(args, v.word);
      if (at < 0) continue;
      args.erase(args.begin() + at);
      view = v.view;
      if (view == &ListCmdProcessor::ListTeamView && HasBriefOption(args)) view = &ListCmdProcessor::ListTeams;
      break;
    }
    if (view == nullptr) {
      LogPrintf(kColourWarning, "View parameter is invalid.\r\n");
      return 2;
    }
    mListedNothing = false;
    status = (this->*view)(args, -1);
    SetTextColor(kColourDefault);
    if (status == 0) {
      // A listing that found nothing kept the last one's context: its
      // words stay the ones to show again.
      if (!mListedNothing) mLastArgs = typed;
    } else if (!mInSilentRerun) {
      // Put the last good list and selection back. Only once: when the
      // remembered listing fails as well, its own failure starts no re-run.
      CmdArgs last = mLastArgs;
      mInSilentRerun = true;
      mPrintOutput = false;
      Execute(last);
      mPrintOutput = true;
      mInSilentRerun = false;
    }
  }
  // The silent re-run says nothing: the listing that failed says it once.
  // Each view answers its own empty list: the tree, host, virtual NIC, team,
  // FCoE and target views say so themselves and answer 0; the others answer
  // 3 and the notice is printed here.
  if (status == 3 && mPrintOutput) LogPrintf(kColourWarning, "No devices to list.\r\n");
  return status;
}

int ListCmdProcessor::ShowCurrentView(int index) {
  CmdArgs args = mLastArgs;
  return ShowView(args, index);
}

int ListCmdProcessor::ShowView(CmdArgs& args, int index) {
  const CliTargetType type = CliMgmt::GetInstance()->GetTargetType();
  for (const TypeView& v : kTypeViews) {
    if (v.type != type) continue;
    const int status = (this->*v.view)(args, type == kCliTargetTeam ? -1 : index);
    SetTextColor(kColourDefault);
    return status;
  }
  return 2;
}

bool ListCmdProcessor::HasExpectedArgCount(const CmdArgs& args) {
  size_t expected = 1;
  if (HasWord(args, "-f")) expected += 2;
  if (HasWord(args, "-b")) expected += 1;
  if (HasWord(args, "-h")) expected += 2;
  if (HasWord(args, "-r")) expected += 1;
  return expected == args.size();
}

bool ListCmdProcessor::HasBriefOption(const CmdArgs& args) { return HasWord(args, "-b"); }

bool ListCmdProcessor::IsMacFormat(const CmdArgs& args) { return FindOptionPair(args, "-f", "bdf") < 0; }

bool ListCmdProcessor::SelectHostItem(const TslyStringT<char>& host) {
  if (host.IsEmpty()) return false;
  CliMgmt* ctx = CliMgmt::GetInstance();
  const CliTargetType type = ctx->GetTargetType();
  const std::vector<TargetItem> list = ctx->GetTargetList();
  const TargetItem sel = ctx->GetSelection(type);
  if (sel.GetName().CompareNoCase(host) == 0) return false;
  for (const TargetItem& item : list) {
    if (item.GetName().CompareNoCase(host) != 0) continue;
    ctx->SetSelection(type, item);
    return true;
  }
  return false;
}

TslyStringT<char> ListCmdProcessor::StripNonPrintable(const TslyStringT<char>& text) {
  TslyStringT<char> out = text;
  const char* s = text.GetString();
  for (size_t i = 0, n = std::strlen(s); i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c > 0x7E) out.Remove(static_cast<char>(c));
  }
  return out;
}

int ListCmdProcessor::RunView(CmdArgs& args, int index, const listview::View& view) {
  using namespace listview;
  CliMgmt* ctx = CliMgmt::GetInstance();
  mListedNothing = false;
  TslyStringT<char> hostFilter;
  const int h = FindWord(args, "-h");
  if (h >= 0) {
    if (static_cast<size_t>(h) + 1 == args.size()) {
      LogPrintf(kColourWarning, "Host name parameter is not provided.\r\n");
      return 0;
    }
    hostFilter = args[h + 1];
  }
  RowContext row{args, IsMacFormat(args), 0, {}};
  if (view.check != nullptr) {
    const int status = view.check(row);
    if (status >= 0) return status;
  }

  std::vector<TargetItem> list;
  TargetItem sel;
  if (index < 0) {
    const CliTargetType before = ctx->GetTargetType();
    const int32_t beforeAt = ctx->FindTargetItem(ctx->GetSelection(before));
    const bool build = before != view.type || (view.forceBuild != nullptr && view.forceBuild(args));
    if (build && !ctx->BuildTargetList(view.type, true)) {
      LogPrintf(kColourError, "Target List Initialization failed!\r\n");
      return 6;
    }
    list = ctx->GetTargetList();
    if (list.empty() && view.rebuildEmpty != nullptr && view.rebuildEmpty()) {
      if (!ctx->BuildTargetList(view.type, true)) {
        LogPrintf(kColourError, "Target List Initialization failed!\r\n");
        return 6;
      }
      list = ctx->GetTargetList();
    }
    if (list.empty()) {
      // A view with nothing to list leaves the context where it was: the
      // prompt and the commands stay those of the item selected before.
      mListedNothing = true;
      if (before != view.type && before != kCliTargetNone) KeepContext(before, beforeAt);
      return mPrintOutput ? Empty(view.emptyWhole, view.notice) : EmptyStatus(view.emptyWhole);
    }
    if (view.selectOnlyWhilePrinting && !mPrintOutput) return 0;
    sel = ctx->GetSelection(view.type);
    if (ctx->FindTargetItem(sel) == -1) {
      sel = list[view.pickThirdItem && list.size() > 2 ? 2 : 0];
      if (!ctx->SetSelection(view.type, sel)) return 2;
    }
  } else {
    list = ctx->GetTargetList();
    if (list.empty()) return mPrintOutput ? Empty(view.emptyIndexed, view.notice) : EmptyStatus(view.emptyIndexed);
    // A position past the end of the list names no item.
    if (static_cast<size_t>(index) >= list.size()) return 2;
    sel = list[index];
    if (ctx->FindTargetItem(sel) == -1) return 2;
  }

  if (!mPrintOutput) return 0;
  if (SelectHostItem(hostFilter)) sel = ctx->GetSelection(ctx->GetTargetType());
  if (view.beforeHeader != nullptr) view.beforeHeader(sel);
  view.header(row);
  TslyStringT<char> group = view.firstGroup;
  for (size_t i = 0; i < list.size(); ++i) {
    if (index >= 0 && i != static_cast<size_t>(index)) continue;
    const TargetItem& item = list[i];
    if (!hostFilter.IsEmpty() && item.GetName().CompareNoCase(hostFilter) != 0) continue;
    if (view.group != nullptr && !(item.GetName() == group)) {
      group = item.GetName();
      SetTextColor(kColourDefault);
      view.group(item);
    }
    SetTextColor(item == sel ? kColourHighlight : kColourDefault);
    row.selected = item == sel;
    if (item.GetDataObject() == nullptr) continue;
    row.position = static_cast<unsigned>(i);
    view.row(row, item);
  }
  return 0;
}

int listview::Empty(EmptyAnswer answer, const char* notice) {
  if (answer == kEmptyStatus3) return 3;
  LogPrintf(kColourWarning, "%s", notice);
  return 0;
}

int listview::EmptyStatus(EmptyAnswer answer) { return answer == kEmptyStatus3 ? 3 : 0; }

void ListCmdProcessor::KeepContext(CliTargetType type, int32_t at) {
  CliMgmt* ctx = CliMgmt::GetInstance();
  if (!ctx->BuildTargetList(type, false)) return;
  // The lists are built anew from the model: the item at the same place.
  const std::vector<TargetItem> list = ctx->GetTargetList();
  if (list.empty()) return;
  ctx->SetSelection(type, list[at >= 0 && static_cast<size_t>(at) < list.size() ? static_cast<size_t>(at) : 0]);
}
