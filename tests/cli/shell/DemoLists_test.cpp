// The target lists of the demo host connected through the local road, each
// checked against the demo host's description: its adapters by bus, its
// ports and functions by bus, device and function number.
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "ShellTestUtil.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using vtdm_test::DemoDesc;
using vtdm_test::DemoModel;

std::string Hex2(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", n);
  return text;
}

// "bb:00": every described adapter, in bus order.
std::vector<std::string> DescribedAdapters() {
  std::vector<std::string> out;
  for (const auto& a : DemoDesc().adapters) out.push_back(Hex2(a.bus) + ":00");
  std::sort(out.begin(), out.end());
  return out;
}

// "bb:00/PortN": every described port by its adapter and its number.
std::vector<std::string> DescribedPorts() {
  std::vector<std::string> out;
  for (const auto& a : DemoDesc().adapters)
    for (size_t i = 0; i < a.ports.size(); ++i) out.push_back(Hex2(a.bus) + ":00/Port" + std::to_string(i));
  std::sort(out.begin(), out.end());
  return out;
}

// "bb:00.ff": the PCI functions, a port being its adapter's function of its
// position and storage functions following the ports; with network only, the
// functions of ports alone (a storage function has no network device).
std::vector<std::string> DescribedFunctions(bool networkOnly) {
  std::vector<std::string> out;
  for (const auto& f : vtdm_test::DemoFunctions()) {
    if (networkOnly && f.storage) continue;
    const size_t first = f.key.find(':'), second = f.key.find(':', first + 1);
    out.push_back(Hex2(std::stoi(f.key.substr(0, first))) + ":00." + Hex2(std::stoi(f.key.substr(second + 1))));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A port's place: its adapter's bus and device, and its name.
uint32_t PortPlace(PhysicalPort& port, TslyStringT<char>& text) {
  auto* adapter = dynamic_cast<PhysicalAdapter*>(port.GetParent());
  TslyStringT<char> busDevice, name;
  if (adapter == nullptr || adapter->GetBusDevice(busDevice) != 0 || port.GetName(name) != 0) return 30;
  text = busDevice + "/" + name;
  return 0;
}

// Every listed object's text as the given getter gives it.
template <class T, class Get>
std::vector<std::string> Texts(const std::vector<TargetItem>& list, Get get) {
  std::vector<std::string> out;
  for (const TargetItem& item : list) {
    T* object = dynamic_cast<T*>(item.GetDataObject());
    TslyStringT<char> text;
    if (object == nullptr || get(*object, text) != 0) {
      out.push_back("?");
      continue;
    }
    out.push_back(text.GetString());
  }
  return out;
}

// The type words of a list.
std::vector<std::string> Words(const std::vector<TargetItem>& list) {
  std::vector<std::string> out;
  for (const TargetItem& item : list) out.push_back(item.GetTypeName().GetString());
  return out;
}

void ExpectItemsOfTheHost(const std::vector<TargetItem>& list) {
  for (const TargetItem& item : list) {
    EXPECT_EQ(DemoDesc().hostname, item.GetName().GetString());
    EXPECT_STREQ("", item.GetLabel());
    EXPECT_EQ(0, item.GetKind());
    EXPECT_EQ(0, item.GetRole());
    EXPECT_EQ(-1, item.GetIndex());
    EXPECT_EQ(-1, item.GetAuxIndex());
    EXPECT_NE(nullptr, item.GetDataObject());
  }
}

TEST_F(DemoModel, TheHostListNamesTheHostTwice) {
  const std::vector<TargetItem> list = ctx()->GetTargetList();
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(kCliTargetHost, ctx()->GetTargetType());
  EXPECT_EQ(DemoDesc().hostname, list[0].GetName().GetString());
  EXPECT_EQ(DemoDesc().hostname, list[0].GetLabel().GetString());
  EXPECT_EQ(-1, list[0].GetIndex());
  ASSERT_NE(nullptr, dynamic_cast<Host*>(list[0].GetDataObject()));
  EXPECT_STREQ("host", list[0].GetTypeName());
  // The refreshing build lists the same host object.
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetHost, true));
  ASSERT_EQ(1u, ctx()->GetTargetList().size());
  EXPECT_EQ(list[0].GetDataObject(), ctx()->GetTargetList()[0].GetDataObject());
}

uint32_t BusDevice(PhysicalAdapter& a, TslyStringT<char>& t) { return a.GetBusDevice(t); }
uint32_t FunctionBdf(Function& f, TslyStringT<char>& t) { return f.GetBDF(t); }
uint32_t NdisBdf(Ndis& n, TslyStringT<char>& t) { return n.GetBDF(t); }

// Builds the list of a type and checks the frame every list shares.
std::vector<TargetItem> Build(CliMgmt* ctx, CliTargetType type) {
  EXPECT_TRUE(ctx->BuildTargetList(type, false));
  EXPECT_EQ(type, ctx->GetTargetType());
  const std::vector<TargetItem> list = ctx->GetTargetList();
  ExpectItemsOfTheHost(list);
  return list;
}

TEST_F(DemoModel, TheAdapterListHoldsEveryDescribedAdapter) {
  const std::vector<TargetItem> list = Build(ctx(), kCliTargetAdapter);
  EXPECT_EQ(DescribedAdapters(), Sorted(Texts<PhysicalAdapter>(list, BusDevice)));
  for (const std::string& word : Words(list)) EXPECT_EQ("adapter", word);
}

TEST_F(DemoModel, ThePortListHoldsEveryDescribedPort) {
  const std::vector<TargetItem> list = Build(ctx(), kCliTargetPort);
  EXPECT_EQ(DescribedPorts(), Sorted(Texts<PhysicalPort>(list, PortPlace)));
  for (const std::string& word : Words(list)) EXPECT_EQ("port", word);
}

TEST_F(DemoModel, TheVbdListHoldsEveryPciFunction) {
  const std::vector<TargetItem> list = Build(ctx(), kCliTargetVbd);
  EXPECT_EQ(DescribedFunctions(false), Sorted(Texts<Function>(list, FunctionBdf)));
  // The demo host runs Linux: its functions are of the kind without a word.
  for (const std::string& word : Words(list)) EXPECT_EQ("N/A", word);
}

TEST_F(DemoModel, TheNdisListHoldsTheNetworkDeviceOfEveryPort) {
  const std::vector<TargetItem> list = Build(ctx(), kCliTargetNdis);
  EXPECT_EQ(DescribedFunctions(true), Sorted(Texts<Ndis>(list, NdisBdf)));
  for (const std::string& word : Words(list)) EXPECT_EQ("L2NIC", word);
}

// On a Linux host the device view holds each adapter, then each of its ports
// followed by the port's network device; no functions.
// The storage subtrees between the NIC devices are the list golden's
// (list_devcon.txt); here the hardware walk is compared with the
// description, and the iSCSI devices are counted: eth1's, eth3's, eth5's
// iSER device and the Zr4's iSCSI function.
TEST_F(DemoModel, TheDeviceViewWalksAdaptersPortsAndNetworkDevices) {
  const std::vector<TargetItem> list = Build(ctx(), kCliTargetDevcon);
  std::vector<std::string> adapters;
  std::vector<std::string> got;
  int iscsiDevices = 0;
  for (const TargetItem& item : list) {
    DataObject* object = item.GetDataObject();
    TslyStringT<char> text;
    if (object->GetType() >= kObjIscsi && object->GetType() <= kObjLun) {
      if (object->GetType() == kObjIscsi) ++iscsiDevices;
      continue;
    }
    if (auto* a = dynamic_cast<PhysicalAdapter*>(object)) {
      a->GetBusDevice(text);
      adapters.push_back(text.GetString());
      got.push_back("adapter " + std::string(text));
    } else if (auto* p = dynamic_cast<PhysicalPort*>(object)) {
      PortPlace(*p, text);
      got.push_back("port " + std::string(text));
    } else if (auto* n = dynamic_cast<Ndis*>(object)) {
      n->GetBDF(text);
      got.push_back("ndis " + std::string(text));
    } else {
      got.push_back(std::string("other ") + item.GetTypeName().GetString());
    }
  }
  ASSERT_EQ(DescribedAdapters(), Sorted(adapters));
  // The adapters come in the model's order; below each, its described ports.
  std::vector<std::string> expected;
  for (const std::string& busDevice : adapters)
    for (const auto& a : DemoDesc().adapters) {
      if (Hex2(a.bus) + ":00" != busDevice) continue;
      expected.push_back("adapter " + busDevice);
      for (size_t i = 0; i < a.ports.size(); ++i) {
        expected.push_back("port " + busDevice + "/Port" + std::to_string(i));
        expected.push_back("ndis " + busDevice + "." + Hex2(static_cast<int>(i)));
      }
    }
  EXPECT_EQ(expected, got);
  EXPECT_EQ(4, iscsiDevices);
}

TEST_F(DemoModel, TheDemoHostHasNoTeams) {
  for (CliTargetType type : {kCliTargetTeam, kCliTargetTeamview, kCliTargetVnic})
    EXPECT_TRUE(Build(ctx(), type).empty()) << type;
}

TEST_F(DemoModel, KindsThatExistOnTheDemoHost) {
  // A connected host proves hosts and teams at once, even without a team.
  for (CliTargetType type : {kCliTargetHost, kCliTargetTeamview, kCliTargetTeam, kCliTargetAdapter,
                             kCliTargetPort, kCliTargetVbd, kCliTargetNdis})
    EXPECT_TRUE(ObjectKindExists(type)) << type;
  // No teams, so no virtual NICs; the device view and the system never.
  for (CliTargetType type : std::initializer_list<CliTargetType>{kCliTargetVnic, kCliTargetDevcon, kCliTargetSystem, 0, 1, 2, 3, 21, -1})
    EXPECT_FALSE(ObjectKindExists(type)) << type;
  // The test refreshes nothing: the listed objects stay the current ones.
  const std::vector<TargetItem> list = Build(ctx(), kCliTargetPort);
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(ObjectKindExists(kCliTargetNdis));
  EXPECT_EQ(0, ctx()->FindTargetItem(list[0]));
}

TEST_F(DemoModel, ASelectionHoldsOnlyForTheListItWasMadeFrom) {
  const std::vector<TargetItem> hosts = ctx()->GetTargetList();
  ASSERT_EQ(1u, hosts.size());
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetHost, hosts[0]));
  EXPECT_EQ(hosts[0], ctx()->GetSelection(kCliTargetHost));
  EXPECT_EQ(0, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetHost)));

  const std::vector<TargetItem> adapters = Build(ctx(), kCliTargetAdapter);
  ASSERT_GE(adapters.size(), 2u);
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetAdapter, adapters[1]));
  EXPECT_EQ(1, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetAdapter)));
  // The host selection is kept, though the adapter list does not hold it.
  EXPECT_EQ(hosts[0], ctx()->GetSelection(kCliTargetHost));
  EXPECT_EQ(-1, ctx()->FindTargetItem(hosts[0]));

  // Another list re-reads the host: the adapter selection is kept but names an
  // object of the past, which no later list holds.
  Build(ctx(), kCliTargetNdis);
  const TargetItem kept = ctx()->GetSelection(kCliTargetAdapter);
  EXPECT_EQ(adapters[1], kept);
  EXPECT_EQ(-1, ctx()->FindTargetItem(kept));
  const std::vector<TargetItem> again = Build(ctx(), kCliTargetAdapter);
  EXPECT_EQ(adapters.size(), again.size());
  EXPECT_EQ(-1, ctx()->FindTargetItem(kept));
  EXPECT_FALSE(ctx()->SetSelection(kCliTargetAdapter, kept));
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetAdapter).GetDataObject());

  // Selecting an item that is not listed drops the older selection.
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetAdapter, again[0]));
  EXPECT_FALSE(ctx()->SetSelection(kCliTargetAdapter, adapters[0]));
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetAdapter).GetDataObject());

  // The selection keeps the caller's own second number.
  TargetItem numbered(0, 0, 0, 42, DemoDesc().hostname.c_str());
  numbered.SetDataObject(again[1].GetDataObject());
  numbered.SetBuild(again[1].GetBuild());
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetAdapter, numbered));
  EXPECT_EQ(42, ctx()->GetSelection(kCliTargetAdapter).GetAuxIndex());
  EXPECT_EQ(1, ctx()->FindTargetItem(numbered));
  EXPECT_TRUE(ctx()->ClearSelection(kCliTargetAdapter));
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetAdapter).GetDataObject());

  // A type without a builder leaves the list and the type alone.
  EXPECT_FALSE(ctx()->BuildTargetList(kCliTargetSystem, true));
  EXPECT_EQ(kCliTargetAdapter, ctx()->GetTargetType());
  EXPECT_EQ(again.size(), ctx()->GetTargetList().size());
  EXPECT_EQ(0, ctx()->FindTargetItem(again[0]));

  // Rebuilding the host list forgets the selections of every type.
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetAdapter, again[0]));
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetHost, false));
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetAdapter).GetDataObject());
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetHost).GetDataObject());
}

TEST_F(DemoModel, AUserBreakStopsEveryBuildBeforeTheFirstHost) {
  const std::vector<TargetItem> hosts = ctx()->GetTargetList();
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetHost, hosts.at(0)));
  g_uFlags |= kCliFlagBreak;
  for (CliTargetType type : {kCliTargetAdapter, kCliTargetNdis, kCliTargetDevcon, kCliTargetHost}) {
    bool answer = false;
    EXPECT_EQ("\nBreaking...\r\n", vtdm_test::ConsoleOf([&] { answer = ctx()->BuildTargetList(type, true); }))
        << type;
    EXPECT_TRUE(answer) << type;
    EXPECT_EQ(type, ctx()->GetTargetType());
    EXPECT_TRUE(ctx()->GetTargetList().empty()) << type;
  }
  // The host build emptied the selections before it stopped; the bit stays.
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetHost).GetDataObject());
  EXPECT_NE(0u, g_uFlags.load() & kCliFlagBreak);
}

}  // namespace
