// "cfg Advanced" in-process on a model of a simulated host: the NIC device
// selected in the context, the command's words handed to the command's
// body; what reached the simulated adapter is read from its state file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvancedCxtInfo.h"
#include "Function.h"
#include "Ndis.h"
#include "PhysicalPort.h"
#include "PhysicalPortImp.h"
#include "ShellTestUtil.h"
#include "SimState.h"
#include "TargetItem.h"
#include "VbdAdvanced.h"

namespace {

using vtdm_test::ConsoleOf;

// A host whose first Morvik port boots from iSCSI (its adapter then answers
// a parameter change of the port's function with "reboot required"); the
// second port does not boot.
constexpr char kBootHost[] =
    "host boot-host\n"
    "os redhat 7.6\n"
    "kernel 3.10.0-957.el7.x86_64\n"
    "adapter morvik device=0x168E bus=0x04 slot=3\n"
    "port eth3 ipv4=192.168.30.11/24\n"
    "iscsi\n"
    "port eth4 ipv4=192.168.31.11/24\n"
    "boot eth3 target=iqn.2001-04.com.veltrin:storage.lun0 target-ip=192.168.30.200\n";

using adv_test::RxRing;
using adv_test::StateOf;

CmdArgs Words(const std::vector<std::string>& words) {
  CmdArgs args;
  for (const auto& w : words) args.push_back(TslyStringT<char>(w.c_str()));
  return args;
}

// The model and context on a simulated host, as the demo model of the shell
// tests sets them up.
class HostModel : public ::testing::Test {
 protected:
  explicit HostModel(const char* host) : host_(host) {}
  void SetUp() override {
    profile_ = new CmdSettingsObj("localhost", 5985, "", "", "", kConnTypeLocal, false, "", "");
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(profile_, true, false, nullptr));
    ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetHost, false));
  }
  void TearDown() override {
    DataContainer::DeleteInstance();
    delete profile_;
  }
  CliMgmt* ctx() { return CliMgmt::GetInstance(); }

  // Selects the NIC device whose title names the interface.
  Ndis* SelectNdis(const std::string& ifname) {
    EXPECT_TRUE(ctx()->BuildTargetList(kCliTargetNdis, false));
    for (const TargetItem& item : ctx()->GetTargetList()) {
      auto* ndis = static_cast<Ndis*>(item.GetDataObject());
      TslyStringT<char> title;
      if (ndis == nullptr || ndis->GetTitle(title) != 0) continue;
      if (std::string(title.GetString()).find("(" + ifname + ")") != std::string::npos) {
        EXPECT_TRUE(ctx()->SetSelection(kCliTargetNdis, item));
        return ndis;
      }
    }
    ADD_FAILURE() << "no NIC device " << ifname;
    return nullptr;
  }

  // Selects the port whose address is bdf in the port context.
  PhysicalPort* SelectPort(const std::string& bdf) {
    EXPECT_TRUE(ctx()->BuildTargetList(kCliTargetPort, false));
    for (const TargetItem& item : ctx()->GetTargetList()) {
      auto* port = static_cast<PhysicalPort*>(item.GetDataObject());
      TslyStringT<char> text;
      if (port == nullptr || port->GetType() != 3 || port->GetBDF(text) != 0) continue;
      if (bdf == text.GetString()) {
        EXPECT_TRUE(ctx()->SetSelection(kCliTargetPort, item));
        return port;
      }
    }
    ADD_FAILURE() << "no port " << bdf;
    return nullptr;
  }

  int Run(const std::vector<std::string>& words, std::string* out) {
    CmdArgs args = Words(words);
    int status = -1;
    *out = ConsoleOf([&] { status = processAdvanced(args); });
    return status;
  }

  const std::string& root() const { return host_.root(); }

  vtdm_test::ScopedHost host_;
  CmdSettingsObj* profile_ = nullptr;
};

class DemoAdvanced : public HostModel {
 protected:
  DemoAdvanced() : HostModel("demo") {}
};

class BootAdvanced : public HostModel {
 protected:
  BootAdvanced() : HostModel(kBootHost) {}
};

TEST_F(DemoAdvanced, OutsideTheDeviceContextsTheCommandIsRefused) {
  // the context is the host list
  std::string out;
  EXPECT_EQ(1004, Run({"Advanced"}, &out));
  EXPECT_EQ("Not a valid context for executing cfg Advanced commands!\r\n", out);

  CmdArgs one = Words({"Advanced"});
  int status = -1;
  EXPECT_EQ("Not a valid context for executing cfg Advanced command!\r\n",
            ConsoleOf([&] { status = ProcessAdvanced(one); }));
  EXPECT_EQ(1004, status);
  // three words are a usage fault before anything else
  CmdArgs three = Words({"Advanced", "Rx", "Buffers"});
  EXPECT_EQ("", ConsoleOf([&] { status = ProcessAdvanced(three); }));
  EXPECT_EQ(2, status);
}

TEST_F(DemoAdvanced, AChangeReachesTheAdapterAndDefaultPutsItBack) {
  ASSERT_NE(nullptr, SelectNdis("eth3"));
  ASSERT_EQ("4078", RxRing(root(), "eth3"));  // the Morvik driver's default ring size
  std::string out;
  EXPECT_EQ(0, Run({"Advanced", "receive buffers=2048"}, &out)) << out;
  EXPECT_EQ("", out) << "a NIC device's change needs no restart here";
  EXPECT_EQ("2048", RxRing(root(), "eth3"));
  EXPECT_FALSE(DataContainer::GetInstance()->IsRebootRequired());

  EXPECT_EQ(0, Run({"Advanced", "default"}, &out)) << out;
  EXPECT_EQ("4078", RxRing(root(), "eth3"));
  EXPECT_EQ("1500", StateOf(root(), "eth3", "mtu")) << "Jumbo Packet's default";
  // every parameter at its default: nothing left to change
  EXPECT_EQ(0, Run({"Advanced", "default"}, &out)) << out;
  EXPECT_EQ("4078", RxRing(root(), "eth3"));
  EXPECT_EQ("1500", StateOf(root(), "eth3", "mtu"));
}

TEST_F(DemoAdvanced, RefusedWordsChangeNothing) {
  ASSERT_NE(nullptr, SelectNdis("eth3"));
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* printed;
  } cases[] = {
      {{"Advanced", "Bogus=1"}, 14, "Invalid Advanced parameter: bogus\n"},
      {{"Advanced", "Receive=1"}, 14, "Invalid Advanced parameter: receive\n"},
      {{"Advanced", "Receive Buffers=99999"}, 15, "Invalid Advanced parameter value: 99999\n"},
      {{"Advanced", "Receive Buffers="}, 15, "Invalid Advanced parameter value.\n"},
      {{"Advanced", "Jumbo Packet=1600"}, 15, "Invalid Advanced parameter value: 1600\n"},
      {{"Advanced", "Wake Up Capability=sometimes"}, 15, "Invalid Advanced parameter value: sometimes\n"},
      {{"Advanced", "Receive Buffers"}, 14, "Invalid Advanced parameter: Receive Buffers\n"}};
  // the last case: the name is known, but three words are one too many
  cases[6].words.push_back("2048");
  cases[6].status = 1042;
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(c.status, Run(c.words, &out)) << c.words[1];
    EXPECT_EQ(c.printed, out) << c.words[1];
  }
  EXPECT_EQ("4078", RxRing(root(), "eth3"));
  EXPECT_EQ("9000", StateOf(root(), "eth3", "mtu"));
}

// The host's write of a port's parameters answering "takes effect after a
// reboot", as a host whose change waits for a restart does.
GAM_STATUS WriteThenAskForReboot(uint32_t handle, uint32_t count, GAM_ADVANCED_PARAM_INFO** params, uint8_t defer,
                                 uint8_t ignore) {
  const GAM_STATUS status = GAM_SetAdvancedParams(handle, count, params, defer, ignore);
  return status == 0 ? static_cast<GAM_STATUS>(0x70000133) : status;
}

TEST_F(DemoAdvanced, AChangeThatWaitsForARestartSetsTheRestartFlagUntilAChangeThatDoesNot) {
  ASSERT_NE(nullptr, SelectPort("05:00.00"));
  std::string out;
  PhysicalPortImp::sSetAdvancedParams = &WriteThenAskForReboot;
  const int first = Run({"Advanced", "RoCE Priority=3"}, &out);
  PhysicalPortImp::sSetAdvancedParams = GAM_SetAdvancedParams;
  EXPECT_EQ(0, first);
  EXPECT_EQ("You must restart your computer for the new settings to take effect.\n", out);
  EXPECT_TRUE(DataContainer::GetInstance()->IsRebootRequired());

  // the port's own success prints the same notice, but clears the flag
  EXPECT_EQ(0, Run({"Advanced", "RoCE Priority=4"}, &out));
  EXPECT_EQ("You must restart your computer for the new settings to take effect.\n", out);
  EXPECT_FALSE(DataContainer::GetInstance()->IsRebootRequired());
  EXPECT_EQ(0, Run({"Advanced", "RoCE Priority"}, &out));
  EXPECT_NE(std::string::npos, out.find("Current setting:\t\t\t4\n")) << out;
}

TEST_F(DemoAdvanced, TheFunctionHandsOutAndWritesItsOwnParameters) {
  Ndis* ndis = SelectNdis("eth3");
  ASSERT_NE(nullptr, ndis);
  ASSERT_TRUE(Function::IsFunctionKind(ndis->GetParent()));
  auto* function = static_cast<Function*>(ndis->GetParent());
  std::vector<AdvParamRecord> list;
  ASSERT_EQ(0u, function->GetAdvConfig(list));
  AdvParamRecord* ring = nullptr;
  for (AdvParamRecord& r : list)
    if (std::string(r.Description) == "Receive Buffers") ring = &r;
  ASSERT_NE(nullptr, ring);
  EXPECT_EQ(4078u, ring->IntCurrentValue);
  EXPECT_EQ(128u, ring->IntMin);
  ring->IntCurrentValue = 1024;
  uint32_t count = static_cast<uint32_t>(list.size());
  EXPECT_EQ(0u, function->SaveAdvConfig(list, count, false));
  EXPECT_EQ("1024", RxRing(root(), "eth3"));
  // a short count writes nothing
  count = static_cast<uint32_t>(list.size()) - 1;
  ring->IntCurrentValue = 512;
  EXPECT_EQ(30u, function->SaveAdvConfig(list, count, false));
  EXPECT_EQ("1024", RxRing(root(), "eth3"));
}

// The NIC device's own write never asks for a restart in this library; the
// function's write does on a boot port, and the function says so.
TEST_F(BootAdvanced, TheFunctionOfABootPortAnswersThatItsChangeNeedsARestart) {
  struct Case {
    const char* ifname;
    uint32_t saved;
    const char* ring;
  } cases[] = {{"eth3", 268, "128"}, {"eth4", 0, "2048"}};
  for (const Case& c : cases) {
    Ndis* ndis = SelectNdis(c.ifname);
    ASSERT_NE(nullptr, ndis);
    ASSERT_TRUE(Function::IsFunctionKind(ndis->GetParent()));
    auto* function = static_cast<Function*>(ndis->GetParent());
    std::vector<AdvParamRecord> list;
    ASSERT_EQ(0u, function->GetAdvConfig(list)) << c.ifname;
    for (AdvParamRecord& r : list)
      if (std::string(r.Description) == "Receive Buffers") r.IntCurrentValue = static_cast<uint32_t>(atoi(c.ring));
    uint32_t count = static_cast<uint32_t>(list.size());
    EXPECT_EQ(c.saved, function->SaveAdvConfig(list, count, false)) << c.ifname;
    EXPECT_EQ(c.ring, RxRing(root(), c.ifname)) << "written either way";
  }
}

}  // namespace
