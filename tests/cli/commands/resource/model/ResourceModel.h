// The demo model with a function's resource configuration served by the
// host API's double (no simulated host keeps one) and its writes recorded:
// the selection of a function or NIC device, and a fresh model when a test
// serves another record (a function keeps the record it read).
#ifndef VTDM_TESTS_CLI_COMMANDS_RESOURCE_MODEL_H
#define VTDM_TESTS_CLI_COMMANDS_RESOURCE_MODEL_H

#include <gtest/gtest.h>

#include <string>

#include "DataContainer.h"
#include "Function.h"
#include "HostApiDouble.h"
#include "Ndis.h"
#include "ShellTestUtil.h"
#include "TargetItem.h"

namespace resource_test {

class ResourceModel : public vtdm_test::DemoModel {
 protected:
  void TearDown() override {
    api_double::resourceServed = false;
    api_double::resourceWrites.clear();
    api_double::resourceAnswer = 0;
    vtdm_test::DemoModel::TearDown();
  }

  // A fresh model of the host: a function keeps the record it read.
  void Reconnect() {
    DataContainer::DeleteInstance();
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(profile_, true, false, nullptr));
    ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetHost, false));
  }

  void Serve(const GAM_RESOURCE_CONFIG_PARAMS& record) {
    api_double::resourceServed = true;
    api_double::resourceRecord = record;
  }

  // The function at the PCI location, selected in the vbd list.
  TargetItem SelectFunction(const std::string& bdf) {
    EXPECT_TRUE(ctx()->BuildTargetList(kCliTargetVbd, false));
    for (const TargetItem& item : ctx()->GetTargetList()) {
      auto* function = dynamic_cast<Function*>(item.GetDataObject());
      TslyStringT<char> text;
      if (function != nullptr && function->GetBDF(text) == 0 && std::string(text) == bdf) {
        EXPECT_TRUE(ctx()->SetSelection(kCliTargetVbd, item));
        return item;
      }
    }
    ADD_FAILURE() << "no function " << bdf;
    return TargetItem();
  }

  // The NIC device of the interface, selected in the NDIS list.
  TargetItem SelectNdis(const std::string& ifname) {
    EXPECT_TRUE(ctx()->BuildTargetList(kCliTargetNdis, false));
    for (const TargetItem& item : ctx()->GetTargetList()) {
      auto* ndis = dynamic_cast<Ndis*>(item.GetDataObject());
      TslyStringT<char> title;
      if (ndis == nullptr || ndis->GetTitle(title) != 0) continue;
      if (std::string(title.GetString()).find("(" + ifname + ")") != std::string::npos) {
        EXPECT_TRUE(ctx()->SetSelection(kCliTargetNdis, item));
        return item;
      }
    }
    ADD_FAILURE() << "no NIC device " << ifname;
    return TargetItem();
  }

};

}  // namespace resource_test

#endif
