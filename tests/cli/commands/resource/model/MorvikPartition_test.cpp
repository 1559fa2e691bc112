// The partition rules of a Morvik function's resource command on the demo
// model: the demo's Morvik (04:00) is partitioned over two ports, its
// functions 0 and 1 carrying Ethernet only (the demo host's description).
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
  EXPECT_EQ(MorvikPartitionState::kInUse | MorvikPartitionState::kNdis, state.GetProtocolFlags());
  EXPECT_FALSE(state.IsChanged());
  std::string text;
  EXPECT_EQ(0, state.ValidateStorageProtocols(MorvikPartitionState::kRequestIscsi, text));
  EXPECT_EQ("", text);
  ASSERT_TRUE(state.SetPartitionProtocol(MorvikPartitionState::kIscsi, true));
  EXPECT_TRUE(state.IsChanged());
  EXPECT_EQ(MorvikPartitionState::kInUse | MorvikPartitionState::kNdis | MorvikPartitionState::kIscsi,
            state.GetProtocolFlags());
  // The function carries iSCSI now: FCoE is a second storage protocol.
  EXPECT_EQ(156, state.ValidateStorageProtocols(MorvikPartitionState::kRequestFcoe, text));
  EXPECT_EQ("More than 1 Storage configured on function 0", text);
  // Back as it was read: nothing to write.
  ASSERT_TRUE(state.SetPartitionProtocol(MorvikPartitionState::kIscsi, false));
  EXPECT_FALSE(state.IsChanged());
  EXPECT_EQ(0u, state.Save());
  // No protocol bit: nothing applied.
  EXPECT_FALSE(state.SetPartitionProtocol(MorvikPartitionState::kInUse, true));
}

}  // namespace
