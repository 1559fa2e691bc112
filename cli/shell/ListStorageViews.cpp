// The storage views of the `list` command: iSCSI devices, their portals and
// targets, FCoE devices, their VN ports and targets, and LUNs; the storage
// rows of the device view; and the two searches only these views use.
#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliModelWalk.h"
#include "DataContainer.h"
#include "Function.h"
#include "Host.h"
#include "ListCmdProcessor.h"
#include "ListViewFrame.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "Team.h"
#include "Utility.h"

#include <string>
#include <vector>

using namespace listview;
using namespace cliwalk;

// The table formats keep the utility's own texts, "%-012s" and "%-03u"
// included: next to "-" the zero flag changes nothing.
#pragma GCC diagnostic ignored "-Wformat"

namespace {

Text IscsiAddress(iSCSI& device, bool mac) {
  Text text;
  if (mac) {
    IscsiDeviceInfo info;
    if (device.GetISCSIInfo(info) == 0) text = info.MacAddress;
  } else {
    device.GetBDF(text);
  }
  return text;
}

Text FcoeAddress(FCoE& device, bool mac) {
  Text text;
  if (mac) {
    FCoERInfo info;
    if (device.GetFCoEInfo(info) == 0) text = info.MacAddress;
  } else {
    device.GetBDF(text);
  }
  return text;
}

Text MacHex(const uint8_t* mac) {
  char digits[13] = {};
  gUtil.MacToHexString(mac, digits);
  return Text(digits);
}

// ---- headers, host groups, rows

void IscsiHeader(const RowContext& c) { AddressHeader(AddressTitle(c)); }
void IscsiRow(RowContext& c, const TargetItem& item) {
  iSCSI* device = ObjectOf<iSCSI>(item);
  if (device == nullptr) return;
  Text title;
  device->GetTitle(title);
  AddressRow(c, IscsiAddress(*device, c.mac), "iSCSI", Text("-") + Strip(title));
}

void PortalHeader(const RowContext& c) {
  LogPrintf(kColourPlain, "\r\n%-03s %-018s %-07s %s\r\n", "C", AddressTitle(c), "DevType", "Name");
  LogPrintf(kColourPlain, "%-03s %-018s %-07s %s\r\n", "-", Dashes(12).c_str(), Dashes(7).c_str(),
            Dashes(52).c_str());
}
void PortalGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-018s %-07s %s\r\n", "", "", "Host", Str(item.GetName()));
}
void PortalRow(RowContext& c, const TargetItem& item) {
  iSCSIPortal* portal = ObjectOf<iSCSIPortal>(item);
  if (portal == nullptr) return;
  Text name;
  portal->GetName(name);
  LogPrintf(kColourPlain, "%-03u %-018s %-07s %s\r\n", c.position,
            Str(ListCmdProcessor::GetParentDeviceAddress(portal, c.mac)), "iSCSI.P", Str(Text("-") + Strip(name)));
}

void TargetHeader(const RowContext&) { AddressHeader("Status"); }
void TargetRow(RowContext& c, const TargetItem& item) {
  iSCSITarget* target = ObjectOf<iSCSITarget>(item);
  if (target == nullptr) return;
  Text name;
  target->GetTargetName(name);
  AddressRow(c, target->HasSessions() ? "connected" : "disconnected", "iSCSI.T", Strip(name));
}

void FcoeHeader(const RowContext& c) { AddressHeader(AddressTitle(c)); }
void FcoeRow(RowContext& c, const TargetItem& item) {
  FCoE* device = ObjectOf<FCoE>(item);
  if (device == nullptr) return;
  Text title;
  device->GetTitle(title);
  AddressRow(c, FcoeAddress(*device, c.mac), "FCoE", Text("-") + Strip(title));
}

void VnPortHeader(const RowContext& c) {
  LogPrintf(kColourPlain, "\r\n%-03s %-012s %-012s %-07s %s\r\n", "C", "FPMA MAC", c.mac ? "FCoE MAC" : "B:D.F",
            "DevType", "Name");
  LogPrintf(kColourPlain, "%-03s %-012s %-012s %-07s %s\r\n", "-", Dashes(12).c_str(), Dashes(12).c_str(),
            Dashes(7).c_str(), Dashes(52).c_str());
}
void VnPortGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-012s %-012s %-07s %s\r\n", "", "", "", "Host", Str(item.GetName()));
}
void VnPortRow(RowContext& c, const TargetItem& item) {
  VNPort* port = ObjectOf<VNPort>(item);
  if (port == nullptr) return;
  VNPortRInfo info;  // a record that cannot be read shows a zero address
  port->GetVNPortInfo(info);
  Text name;
  port->GetPortName(name);
  LogPrintf(kColourPlain, "%-03u %-012s %-012s %-07s %s\r\n", c.position, Str(MacHex(info.FpmaMac)),
            Str(ListCmdProcessor::GetParentDeviceAddress(port, c.mac)), "FCPort", Str(Text("-") + Strip(name)));
}

void FcoeTargetHeader(const RowContext& c) { AddressHeader(AddressTitle(c), "Dev Type"); }
void FcoeTargetRow(RowContext& c, const TargetItem& item) {
  FCoETarget* target = ObjectOf<FCoETarget>(item);
  if (target == nullptr) return;
  Text name;
  target->GetDisplayName(name);
  AddressRow(c, ListCmdProcessor::GetParentDeviceAddress(target, c.mac), "FCoE.T", Strip(name));
}

void LunHeader(const RowContext&) {
  LogPrintf(kColourPlain, "\r\n%-03s %-030s %-07s %s\r\n", "C", "Target", "DevType", "Name");
  LogPrintf(kColourPlain, "%-03s %-030s %-07s %s\r\n", "-", Dashes(27).c_str(), Dashes(7).c_str(),
            Dashes(29).c_str());
}
void LunGroup(const TargetItem& item) {
  LogPrintf(kColourPlain, "%-03s %-030s %-07s %s\r\n", "", "", "Host", Str(item.GetName()));
}
void LunRow(RowContext& c, const TargetItem& item) {
  LUN* lun = ObjectOf<LUN>(item);
  if (lun == nullptr) return;
  Text target, name;
  DataObject* parent = lun->GetParent();
  if (parent != nullptr && parent->GetType() == kObjIscsiTarget) {
    static_cast<iSCSITarget*>(parent)->GetTargetName(target);
    target = Strip(target);
  } else if (parent != nullptr && parent->GetType() == kObjFCoETarget) {
    static_cast<FCoETarget*>(parent)->GetName(target);
  }
  lun->GetDisplayName(name);
  LogPrintf(kColourPlain, "%-03u %-030s %-07s %s\r\n", c.position, Str(target), "LUN", Str(Strip(name)));
}

View ListStorageViewsMake(CliTargetType type, void (*header)(const RowContext&), void (*group)(const TargetItem&),
          void (*row)(RowContext&, const TargetItem&)) {
  View v;
  v.type = type;
  v.header = header;
  v.group = group;
  v.row = row;
  return v;
}

View ListStorageViewsNoticing(View v) {
  v.emptyWhole = v.emptyIndexed = kEmptyNotice;
  v.notice = "No devices to list.\r\n";
  return v;
}

bool Contains(const std::vector<DataObject*>& list, uint32_t handle) {
  for (DataObject* object : list)
    if (object != nullptr && object->GetHandle() == handle) return true;
  return false;
}

}  // namespace

// ---- the storage rows of the device view

bool listview::StorageDevconRow(const RowContext& c, DataObject* o, Text& id, const char*& type, Text& name) {
  Text text;
  switch (o->GetType()) {
    case kObjIscsi: {
      auto* device = dynamic_cast<iSCSI*>(o);
      if (device == nullptr) return false;
      id = IscsiAddress(*device, c.mac);
      device->GetTitle(text);
      name = Text("---") + text;
      type = "iSCSI";
      return true;
    }
    case kObjFCoE: {
      auto* device = dynamic_cast<FCoE*>(o);
      if (device == nullptr) return false;
      id = FcoeAddress(*device, c.mac);
      device->GetTitle(text);
      name = Text("---") + text;
      type = "FCoE";
      return true;
    }
    case kObjIscsiPortal:
      static_cast<iSCSIPortal*>(o)->GetName(text);
      name = Text("----") + text;
      type = "iSCSI.P";
      return true;
    case kObjVNPort:
      static_cast<VNPort*>(o)->GetPortName(text);
      name = Text("----") + text;
      type = "FCPort";
      return true;
    case kObjIscsiTarget:
      static_cast<iSCSITarget*>(o)->GetTargetName(text);
      name = Text("-----") + text;
      type = "iSCSI.T";
      return true;
    case kObjFCoETarget:
      static_cast<FCoETarget*>(o)->GetDisplayName(text);
      name = Text("-----") + text;
      type = "FCoE.T";
      return true;
    case kObjLun:
      static_cast<LUN*>(o)->GetDisplayName(text);
      name = Text("------") + text;
      type = "LUN";
      return true;
    default:
      return false;
  }
}

// ---- the searches

Text ListCmdProcessor::GetParentDeviceAddress(DataObject* object, bool mac) {
  if (object == nullptr) return Text();
  const int32_t kind = object->GetType();
  const uint32_t handle = object->GetHandle();
  for (Host* host : Hosts())
    for (PhysicalAdapter* adapter : Adapters(host))
      for (PhysicalPort* port : Ports(adapter))
        for (Function* function : Functions(port)) {
          if (kind == kObjFCoETarget || kind == kObjVNPort) {
            FCoE* fcoe = FcoeOf(function);
            if (fcoe == nullptr) continue;
            for (VNPort* vnPort : As<VNPort>(fcoe->GetVNPorts()))
              if ((kind == kObjVNPort && vnPort->GetHandle() == handle) ||
                  (kind == kObjFCoETarget && Contains(vnPort->GetFCoETargets(), handle)))
                return FcoeAddress(*fcoe, mac);
            continue;
          }
          iSCSI* device = IscsiOf(function);
          if (device == nullptr) continue;
          for (iSCSIPortal* portal : As<iSCSIPortal>(Portals(device)))
            if ((kind == kObjIscsiPortal && portal->GetHandle() == handle) ||
                (kind != kObjIscsiPortal && Contains(portal->GetTargets(), handle)))
              return IscsiAddress(*device, mac);
        }
  return Text();
}

bool ListCmdProcessor::ObjectsOfTypeExist(int32_t type) {
  for (Host* host : Hosts()) {
    switch (type) {
      case kCliTargetHost:
        return true;
      case kCliTargetTeam:
      case kCliTargetTeamview:
        if (!host->GetTeams().empty()) return true;
        continue;
      default:
        if (HostHolds(host, type)) return true;
    }
  }
  return false;
}

// ---- the views

int ListCmdProcessor::ListIscsi(CmdArgs& args, int index) {
  return RunView(args, index, ListStorageViewsMake(kCliTargetIscsi, IscsiHeader, AddressGroup, IscsiRow));
}

int ListCmdProcessor::ListIscsiPortals(CmdArgs& args, int index) {
  return RunView(args, index, ListStorageViewsMake(kCliTargetIscsiPortal, PortalHeader, PortalGroup, PortalRow));
}

int ListCmdProcessor::ListFcoe(CmdArgs& args, int index) {
  return RunView(args, index, ListStorageViewsNoticing(ListStorageViewsMake(kCliTargetFcoe, FcoeHeader, AddressGroup, FcoeRow)));
}

int ListCmdProcessor::ListFcPorts(CmdArgs& args, int index) {
  return RunView(args, index, ListStorageViewsNoticing(ListStorageViewsMake(kCliTargetFcPort, VnPortHeader, VnPortGroup, VnPortRow)));
}

int ListCmdProcessor::ListIscsiTargets(CmdArgs& args, int index) {
  const View v = ListStorageViewsNoticing(ListStorageViewsMake(kCliTargetIscsiTarget, TargetHeader, nullptr, TargetRow));
  CliMgmt* ctx = CliMgmt::GetInstance();
  const CliTargetType previous = ctx->GetTargetType();
  const int h = FindWord(args, "-h");
  const bool noHostName = h >= 0 && static_cast<size_t>(h) + 1 == args.size();
  if (index >= 0 || previous == kCliTargetIscsiTarget || noHostName) return RunView(args, index, v);
  // Without targets the context goes back to the list it was on, with the
  // selection at the same position.
  const std::vector<TargetItem> before = ctx->GetTargetList();
  size_t position = 0;
  const TargetItem sel = ctx->GetSelection(previous);
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] == sel) {
      position = i;
      break;
    }
  if (!ctx->BuildTargetList(kCliTargetIscsiTarget, true)) {
    LogPrintf(kColourError, "Target List Initialization failed!\r\n");
    return 6;
  }
  if (!ctx->GetTargetList().empty()) return RunView(args, index, v);
  LogPrintf(kColourWarning, "No devices to list.\r\n");
  mListedNothing = true;
  ctx->BuildTargetList(previous, true);
  const std::vector<TargetItem> after = ctx->GetTargetList();
  if (position < after.size()) ctx->SetSelection(previous, after[position]);
  return 0;
}

int ListCmdProcessor::ListFcoeTargets(CmdArgs& args, int index) {
  if (!ObjectsOfTypeExist(kCliTargetFcoeTarget)) {
    LogPrintf(kColourWarning, "No devices to list.\r\n");
    mListedNothing = true;
    return 0;
  }
  return RunView(args, index, ListStorageViewsNoticing(ListStorageViewsMake(kCliTargetFcoeTarget, FcoeTargetHeader, AddressGroup, FcoeTargetRow)));
}

int ListCmdProcessor::ListLuns(CmdArgs& args, int index) {
  View v = ListStorageViewsMake(kCliTargetLun, LunHeader, LunGroup, LunRow);
  v.firstGroup = "";
  return RunView(args, index, v);
}
