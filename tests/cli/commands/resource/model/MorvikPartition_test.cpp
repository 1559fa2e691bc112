// The partition rules of a Morvik function's resource command on the demo
// model: the demo's Morvik (04:00) is partitioned over two ports, its
// function 0 carrying Ethernet and FCoE (eth3's FCoE child), its function 1
// Ethernet and iSCSI (eth4's iSCSI child; demo.host:27-30).
#include <gtest/gtest.h>

#include <string>

#include "MorvikPartitionState.h"
#include "ResourceModel.h"

namespace {

class MorvikPartitionModel : public resource_test::ResourceModel {};

TEST_F(MorvikPartitionModel, OneStorageProtocolPerFunction) {
  const TargetItem item = SelectFunction("04:00.00");
  auto* function = dynamic_cast<Function*>(item.GetDataObject());
  ASSERT_NE(nullptr, function);
  MorvikPartitionState state;
  ASSERT_EQ(0, state.Load(function));
  ASSERT_TRUE(state.IsLoaded());
  EXPECT_EQ(MorvikPartitionState::kInUse | MorvikPartitionState::kNdis | MorvikPartitionState::kFcoe,
            state.GetProtocolFlags());
  EXPECT_FALSE(state.IsChanged());
  // The function carries FCoE: iSCSI is a second storage protocol.
  std::string text;
  EXPECT_EQ(156, state.ValidateStorageProtocols(MorvikPartitionState::kRequestIscsi, text));
  EXPECT_EQ("More than 1 Storage configured on function 0", text);
  // Without FCoE, iSCSI may come.
  ASSERT_TRUE(state.SetPartitionProtocol(MorvikPartitionState::kFcoe, false));
  EXPECT_TRUE(state.IsChanged());
  text.clear();
  EXPECT_EQ(0, state.ValidateStorageProtocols(MorvikPartitionState::kRequestIscsi, text));
  EXPECT_EQ("", text);
  ASSERT_TRUE(state.SetPartitionProtocol(MorvikPartitionState::kIscsi, true));
  EXPECT_EQ(MorvikPartitionState::kInUse | MorvikPartitionState::kNdis | MorvikPartitionState::kIscsi,
            state.GetProtocolFlags());
  // The function carries iSCSI now: FCoE is a second storage protocol.
  EXPECT_EQ(156, state.ValidateStorageProtocols(MorvikPartitionState::kRequestFcoe, text));
  EXPECT_EQ("More than 1 Storage configured on function 0", text);
  // Back as it was read: nothing to write.
  ASSERT_TRUE(state.SetPartitionProtocol(MorvikPartitionState::kIscsi, false));
  ASSERT_TRUE(state.SetPartitionProtocol(MorvikPartitionState::kFcoe, true));
  EXPECT_FALSE(state.IsChanged());
  EXPECT_EQ(0u, state.Save());
  // No protocol bit: nothing applied.
  EXPECT_FALSE(state.SetPartitionProtocol(MorvikPartitionState::kInUse, true));
}

}  // namespace
