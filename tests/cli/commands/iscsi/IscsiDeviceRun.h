// The iSCSI device processor run in this process on a demo host of the
// test's own, with eth1's iSCSI device selected: a command's status and
// what it printed, and the simulated files its counters come from.
#ifndef VTDM_TESTS_CLI_COMMANDS_ISCSI_DEVICE_RUN_H
#define VTDM_TESTS_CLI_COMMANDS_ISCSI_DEVICE_RUN_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CliMgmt.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "IscsiCmdsProcessor.h"
#include "SimHost.h"
#include "Storage.h"
#include "TestRoot.h"

class IscsiDeviceRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(&local_, true, false, nullptr));
    SelectEth1();
  }
  void TearDown() override { DataContainer::DeleteInstance(); }

  // The iSCSI context with eth1's device selected (again after a command
  // that rebuilt the device list).
  void SelectEth1() {
    CliMgmt* ctx = CliMgmt::GetInstance();
    ASSERT_TRUE(ctx->BuildTargetList(kCliTargetIscsi, false));
    for (const TargetItem& item : ctx->GetTargetList()) {
      auto* device = dynamic_cast<iSCSI*>(item.GetDataObject());
      IscsiDeviceInfo info;
      if (device != nullptr && device->GetISCSIInfo(info) == 0 && info.MacAddress == "026B00030001") {
        ASSERT_TRUE(ctx->SetSelection(kCliTargetIscsi, item));
        return;
      }
    }
    FAIL() << "no iSCSI device of eth1";
  }

  int Run(std::vector<std::string> words, std::string& out) {
    CmdArgs args;
    for (const std::string& w : words) args.push_back(TslyStringT<char>(w.c_str()));
    testing::internal::CaptureStdout();
    CmdProcessor* cmd = proc_.FindCmd(&proc_, args);
    const int status = proc_.ExecuteCmd(&proc_, cmd, args);
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    return status;
  }

  // One of the driver's counters of eth1's iSCSI host.
  void SetDriverCounter(const std::string& name, unsigned value) {
    vtdm_test::WriteText(root_ + "/sys/kernel/debug/kzx2i/iscsi_stats/host2/" + name, std::to_string(value) + "\n");
  }

  // Session 1's counters as the stand-in reports them.
  void SetSessionCounters(const std::string& lines) {
    vtdm_test::WriteText(root_ + "/sim/iscsi/session1/stats", "iSCSI SNMP:\n" + lines);
  }

  std::string root_ = vtdm_test::BuildHost("demo");
  vtdm_test::ScopedRoot scoped_{root_};
  CmdSettingsObj local_{"localhost", 5985, "", "", "", kConnTypeLocal, false, "basic", ""};
  IscsiCmdsProcessor proc_{nullptr, "iSCSI", "-t", "use this command to query/configure iSCSI devices", 0, 0};
};

#endif
