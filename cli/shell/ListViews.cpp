// The views of the `list` command: per view its own checks, its empty-list
// answer, its two header lines, its host group line and its row. The
// procedure around them is ListCmdProcessor::RunView.
#include "CliConsole.h"
#include "CliMgmt.h"
#include "DataContainer.h"
#include "Function.h"
#include "Host.h"
#include "ListCmdProcessor.h"
#include "ListViewFrame.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Team.h"
#include "VirNic.h"

#include <string>
#include <vector>

using namespace listview;

// The table formats keep the utility's own texts, "%-012s" and "%-03u"
// included: next to "-" the zero flag changes nothing.
#pragma GCC diagnostic ignored "-Wformat"

// The address views: position, a 12-wide column, a 7-wide device type,
// the name.
void listview::AddressHeader(const char* first, const char* type) {
  LogPrintf(kColourPlain, "\r\n%-03s %-012s %-07s %s\r\n", "C", first, type, "Name");
  LogPrintf(kColourPlain, "%-03s %-012s %-07s %s\r\n", "-", Dashes(12).c_str(), Dashes(7).c_str(),
            Dashes(52).c_str());
}
void listview::AddressGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-012s %-07s %s\r\n", "", "", "Host", Str(item.GetName()));
}
void listview::AddressRow(const RowContext& c, const Text& address, const char* type, const Text& name) {
  LogPrintf(kColourPlain, "%-03u %-012s %-07s %s\r\n", c.position, Str(address), type, Str(name));
}

namespace {

// "-f" followed by "MAC": the adapter and port views show bus texts only.
bool AsksForMac(const CmdArgs& args) { return FindOptionPair(args, "-f", "MAC") >= 0; }


// ---- hosts
int HostCheck(RowContext& c) {
  if (FindWord(c.args, "-f") >= 0) {
    LogPrintf(kColourWarning, "-f option is not applicable to host. Do not use -f option.\r\n");
    return 0;
  }
  c.hosts = DataContainer::GetInstance()->GetHosts();
  return -1;
}
bool HostRefresh(const CmdArgs& args) { return FindWord(args, "-r") >= 0; }
bool ModelHasHosts() { return !DataContainer::GetInstance()->GetHosts().empty(); }
void ReReadBareHost(const TargetItem& sel) {
  Host* host = ObjectOf<Host>(sel);
  if (host != nullptr && host->GetAdapters().empty()) host->ReInit(30, false);
}
void HostHeader(const RowContext& c) {
  if (ListCmdProcessor::HasBriefOption(c.args)) {
    LogPrintf(kColourPlain, "\r\n%-03s %-12s %s\r\n", "C", "Status", "Name");
    LogPrintf(kColourPlain, "%-03s %-12s %s\r\n", "-", Dashes(12).c_str(), Dashes(20).c_str());
    return;
  }
  LogPrintf(kColourPlain, "\r\n%-03s %-12s %-20s %-26s %s\r\n", "C", "Status", "Name", "OS", "Platform");
  LogPrintf(kColourPlain, "%-03s %-12s %-20s %-26s %s\r\n", "-", Dashes(12).c_str(), Dashes(20).c_str(),
            Dashes(26).c_str(), Dashes(14).c_str());
}
void HostRow(RowContext& c, const TargetItem& item) {
  // A list older than the model's host list may have more rows: those read
  // no host.
  DataObject* model = c.position < c.hosts.size() ? c.hosts[c.position] : nullptr;
  const bool connected = model != nullptr && model->IsConnected();
  if (!connected) SetTextColor(kColourError);
  const char* status = connected ? "connected" : "disconnected";
  if (ListCmdProcessor::HasBriefOption(c.args)) {
    LogPrintf(kColourPlain, "%-03u %-12s %s\r\n", c.position, status, Str(item.GetName()));
    return;
  }
  Text name, os, arch;
  if (Host* host = dynamic_cast<Host*>(model)) host->GetOSInfo(name, os, arch);
  LogPrintf(kColourPlain, "%-03u %-12s %-20s %-26s %s\r\n", c.position, status, Str(name), Str(os), Str(arch));
}

// ---- adapters and ports
int AdapterCheck(RowContext& c) {
  if (!AsksForMac(c.args)) return -1;
  LogPrintf(kColourWarning,
            "-f MAC option is not applicable to adapter device. Do not use -f option or use -f BDF.\r\n");
  return 0;
}
int PortCheck(RowContext& c) {
  if (!AsksForMac(c.args)) return -1;
  LogPrintf(kColourWarning,
            "-f MAC option is not applicable to port device. Do not use -f option or use -f BDF.\r\n");
  return 0;
}
void BusHeader(const RowContext&) { AddressHeader("B:D.F"); }
void AdapterGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-012s %-07s %s\r\n", " ", "", "Host", Str(item.GetName()));
}
void AdapterRow(RowContext& c, const TargetItem& item) {
  Text busDevice, name;
  if (PhysicalAdapter* a = ObjectOf<PhysicalAdapter>(item)) {
    a->GetBusDevice(busDevice);
    a->GetDisplayName(name);
  }
  AddressRow(c, busDevice, "Adapter", Strip(name));
}
Text AdapterNameOf(DataObject* object) {
  Text name;
  if (PhysicalAdapter* a = dynamic_cast<PhysicalAdapter*>(object)) a->GetDisplayName(name);
  return name;
}
void PortRow(RowContext& c, const TargetItem& item) {
  Text bdf, name, adapter;
  if (PhysicalPort* p = ObjectOf<PhysicalPort>(item)) {
    p->GetBDF(bdf);
    p->GetName(name);
    adapter = AdapterNameOf(p->GetParent());
  }
  AddressRow(c, bdf, "Port", Text("-") + Strip(name) + "/" + Strip(adapter));
}

// ---- PCI functions and NIC devices
int VbdCheck(RowContext&) {
  const TargetItem host = CliMgmt::GetInstance()->GetSelection(kCliTargetHost);
  OSVersionInfo os{};
  if (host.GetDataObject() != nullptr && host.GetDataObject()->GetSystemInfo(os) == 0 &&
      os.OSType == kHostOSLinux) {
    LogPrintf(kColourError, "vbd option not supported for Linux!\r\n");
    return 2;
  }
  return -1;
}
void FunctionHeader(const RowContext& c) { AddressHeader(AddressTitle(c)); }
Text FunctionAddress(Function& f, bool mac) {
  Text t;
  if (mac)
    f.GetMACAddress(t);
  else
    f.GetBDF(t);
  return t;
}
void VbdRow(RowContext& c, const TargetItem& item) {
  Text address, title;
  if (Function* f = ObjectOf<Function>(item)) {
    address = FunctionAddress(*f, c.mac);
    f->GetTitle(title);
  }
  AddressRow(c, address, "VBD", Text("-") + Strip(title));
}
Text NdisAddress(Ndis& n, bool mac) {
  Text t;
  if (mac)
    n.GetMACAddress(t);
  else
    n.GetBDF(t);
  return t;
}
const char* NdisWord(const DataObject& o) { return o.GetType() == kObjNdisWindows ? "NDIS" : "L2NIC"; }
void NdisRow(RowContext& c, const TargetItem& item) {
  Ndis* n = ObjectOf<Ndis>(item);
  if (n == nullptr) return;
  Text address = NdisAddress(*n, c.mac), title;
  if (c.mac && address.IsEmpty())
    if (Function* f = dynamic_cast<Function*>(n->GetParent())) address = FunctionAddress(*f, true);
  n->GetTitle(title);
  LogPrintf(kColourPlain, "%-03u %-012s %-07s %s%s\r\n", c.position, Str(address), NdisWord(*n), "-",
            Str(Strip(title)));
}

// ---- the device tree
void DevconHeader(const RowContext&) { AddressHeader("ID"); }
void DevconGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-012s %-07s %s\r\n", "", Str(item.GetName()), "Host", Str(item.GetName()));
}
void DevconRow(RowContext& c, const TargetItem& item) {
  DataObject* o = item.GetDataObject();
  Text id, name;
  const char* type = nullptr;
  switch (o->GetType()) {
    case kObjPhysicalAdapter: {
      auto* a = dynamic_cast<PhysicalAdapter*>(o);
      if (a == nullptr) return;
      a->GetBusDevice(id);
      a->GetDisplayName(name);
      type = "Adapter";
      break;
    }
    case kObjPhysicalPort: {
      auto* p = dynamic_cast<PhysicalPort*>(o);
      if (p == nullptr) return;
      p->GetBDF(id);
      p->GetName(name);
      name = Text("-") + name;
      type = "Port";
      break;
    }
    case kObjFunctionWindows: {
      auto* f = dynamic_cast<Function*>(o);
      if (f == nullptr) return;
      id = FunctionAddress(*f, c.mac);
      f->GetTitle(name);
      name = Text("--") + name;
      type = "VBD";
      break;
    }
    case kObjNdisWindows:
    case kObjNdis: {
      auto* n = dynamic_cast<Ndis*>(o);
      if (n == nullptr) return;
      id = NdisAddress(*n, c.mac);
      n->GetTitle(name);
      DataObject* parent = n->GetParent();
      name = Text(parent != nullptr && !Function::IsFunctionKind(parent) ? "--" : "---") + name;
      type = NdisWord(*n);
      break;
    }
    default:
      if (!StorageDevconRow(c, o, id, type, name)) return;
  }
  AddressRow(c, id, type, Strip(name));
}

// ---- teams, virtual NICs
// The team view's type texts.
const char* TeamViewTypeText(int32_t type) {
  switch (type) {
    case 0: return "KVO";
    case 1: return "FEC/GEC";
    case 2: return "802.3ad";
    case 4: return "KVO-AFD";
    default: return "";
  }
}
void TeamViewHeader(const RowContext&) {
  LogPrintf(kColourPlain, "\r\n%-03s %-013s %-8s %s\r\n", "C", "TargetId", "Type", "Name");
  LogPrintf(kColourPlain, "%-03s %-013s %-8s %s\r\n", "-", Dashes(11).c_str(), Dashes(8).c_str(),
            Dashes(52).c_str());
}
void TeamViewGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-3s %-13s %-8s %s\r\n", "", Str(item.GetName()), "Host", Str(item.GetName()));
}
void TeamViewRow(RowContext& c, const TargetItem& item) {
  DataObject* object = item.GetDataObject();
  if (object->GetType() == kObjTeam) {
    Team* team = ObjectOf<Team>(item);
    // A summary that cannot be read leaves an empty name and type -1.
    TeamSummary summary;
    Text name;
    team->GetTeamRInfo(summary);
    team->GetTeamName(name);
    LogPrintf(kColourPlain, "%-03u %-013s %-08s %s\r\n", c.position, Str(summary.TeamName),
              TeamViewTypeText(summary.TeamType), Str(name));
    return;
  }
  if (object->GetType() == kObjVirNic) {
    VirNic* vnic = ObjectOf<VirNic>(item);
    Text name, title;
    vnic->GetName(name);
    vnic->GetAdaptTitle(title);
    LogPrintf(kColourPlain, "%-03u %-013s %-8s %s\r\n", c.position, Str(name), "Vnic", Str(Text("-") + title));
    return;
  }
  Ndis* n = ObjectOf<Ndis>(item);
  if (n == nullptr || n->GetType() != kObjNdisWindows) return;
  Text mac, title;
  n->GetMACAddress(mac);
  n->GetTitle(title);
  uint8_t role = 255;
  n->GetTeamMemberRole(role);
  LogPrintf(kColourPlain, "%-03u %-013s %-8s %s\r\n", c.position, Str(mac), role == 0 ? "Primary" : "Standby",
            Str(Text("-") + Strip(title)));
}
void TeamsHeader(const RowContext&) {
  LogPrintf(kColourPlain, "\r\n%-03s %-07s %s\r\n", "C", "DevType", "Name");
  LogPrintf(kColourPlain, "%-03s %-07s %s\r\n", "-", Dashes(7).c_str(), Dashes(52).c_str());
}
void TeamsGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-07s %s\r\n", "", "Host", Str(item.GetName()));
}
void TeamsRow(RowContext& c, const TargetItem& item) {
  Team* team = ObjectOf<Team>(item);
  if (team == nullptr) return;
  Text name;
  team->GetTeamName(name);
  LogPrintf(kColourPlain, "%-03u %-07s %s\r\n", c.position, "Team", Str(Strip(name)));
}
void VnicHeader(const RowContext&) {
  LogPrintf(kColourPlain, "\r\n%-03s %-07s %-010s %-07s %s\r\n", "C", "VLAN-ID", "VLAN-Name", "DevType", "Name");
  LogPrintf(kColourPlain, "%-03s %-07s %-010s %-07s %s\r\n", "-", Dashes(7).c_str(), Dashes(10).c_str(),
            Dashes(7).c_str(), Dashes(45).c_str());
}
void VnicGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-07s %-010s %-07s %s\r\n", "", "", "", "Host", Str(item.GetName()));
}
// A virtual NIC's row, after a team line whenever its team differs from the
// last row's (names compared ignoring case).
void VnicRow(RowContext& c, const TargetItem& item) {
  VirNic* vnic = ObjectOf<VirNic>(item);
  if (vnic == nullptr || vnic->GetType() != kObjVirNic) return;
  VirNicSummary summary;  // a summary that cannot be read shows VLAN id 0
  vnic->GetVirNicRInfo(summary);
  if (summary.TeamName.CompareNoCase(c.lastTeam.GetString()) != 0) {
    c.lastTeam = summary.TeamName;
    SetTextColor(kColourDefault);
    LogPrintf(kColourPlain, "%-03s %-07s %-010s %-07s %s\r\n", "", "", "", "Team", Str(summary.TeamName));
  }
  SetTextColor(c.selected ? kColourHighlight : kColourDefault);
  Text name, title;
  vnic->GetName(name);
  vnic->GetAdaptTitle(title);
  LogPrintf(kColourPlain, "%-03u %-07u %-010s %-07s %s\r\n", c.position, summary.VlanId, Str(name), "Vnic",
            Str(Text("-") + title));
}

View ListViewsMake(CliTargetType type, void (*header)(const RowContext&), void (*group)(const TargetItem&),
          void (*row)(RowContext&, const TargetItem&)) {
  View v;
  v.type = type;
  v.header = header;
  v.group = group;
  v.row = row;
  return v;
}

View ListViewsNoticing(View v, const char* notice) {
  v.emptyWhole = v.emptyIndexed = kEmptyNotice;
  v.notice = notice;
  return v;
}

constexpr const char* kNoTeam = "No team is configured yet on this system!\r\n";

}  // namespace

int ListCmdProcessor::ListHosts(CmdArgs& args, int index) {
  View v = ListViewsMake(kCliTargetHost, HostHeader, nullptr, HostRow);
  v.emptyWhole = kEmptyNotice;
  v.check = HostCheck;
  v.forceBuild = HostRefresh;
  v.rebuildEmpty = ModelHasHosts;
  v.beforeHeader = ReReadBareHost;
  return RunView(args, index, v);
}

int ListCmdProcessor::ListPhyAdapters(CmdArgs& args, int index) {
  View v = ListViewsMake(kCliTargetAdapter, BusHeader, AdapterGroup, AdapterRow);
  v.check = AdapterCheck;
  return RunView(args, index, v);
}

int ListCmdProcessor::ListPhyPorts(CmdArgs& args, int index) {
  View v = ListViewsMake(kCliTargetPort, BusHeader, AddressGroup, PortRow);
  v.check = PortCheck;
  return RunView(args, index, v);
}

int ListCmdProcessor::ListVbds(CmdArgs& args, int index) {
  View v = ListViewsMake(kCliTargetVbd, FunctionHeader, AddressGroup, VbdRow);
  v.check = VbdCheck;
  return RunView(args, index, v);
}

int ListCmdProcessor::ListNdis(CmdArgs& args, int index) {
  return RunView(args, index, ListViewsMake(kCliTargetNdis, FunctionHeader, AddressGroup, NdisRow));
}

int ListCmdProcessor::ListDevcon(CmdArgs& args, int index) {
  View v = ListViewsNoticing(ListViewsMake(kCliTargetDevcon, DevconHeader, DevconGroup, DevconRow), "No devices to list.\r\n");
  v.selectOnlyWhilePrinting = true;
  return RunView(args, index, v);
}

int ListCmdProcessor::ListTeamView(CmdArgs& args, int index) {
  return RunView(args, index, ListViewsNoticing(ListViewsMake(kCliTargetTeamview, TeamViewHeader, TeamViewGroup, TeamViewRow), kNoTeam));
}

int ListCmdProcessor::ListTeams(CmdArgs& args, int index) {
  return RunView(args, index, ListViewsNoticing(ListViewsMake(kCliTargetTeam, TeamsHeader, TeamsGroup, TeamsRow), kNoTeam));
}

int ListCmdProcessor::ListVnics(CmdArgs& args, int index) {
  View v = ListViewsMake(kCliTargetVnic, VnicHeader, VnicGroup, VnicRow);
  v.emptyWhole = kEmptyNotice;
  v.pickThirdItem = true;
  return RunView(args, index, v);
}
