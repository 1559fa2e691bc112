// The storage personality of a PCI function in-process on the demo model,
// reached from the function and from its NIC device. No simulated host
// keeps a resource configuration, so the host API's double serves the
// function's record and records what is written back; the expected texts
// and statuses are the storage-personality rules written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ResourceModel.h"
#include "StorageMgmt.h"

namespace {

using vtdm_test::ConsoleOf;

// The demo's Morvik function on eth3.
constexpr char kMorvik[] = "04:00.00";

constexpr char kNotConfigurable[] = "Parameter is not configurable.\n";
constexpr char kInvalid[] = "Invalid parameter.\n";
constexpr char kRestart[] = "You must restart your computer for the new settings to take effect.\r\n";

// A served record: iSCSI personality, neither protocol prevented.
GAM_RESOURCE_CONFIG_PARAMS Record(uint32_t storage, uint32_t preventFcoe = 0, uint32_t preventIscsi = 0) {
  GAM_RESOURCE_CONFIG_PARAMS r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  r.EnableNDIS = 1;
  r.EnableISCSI = 1;
  r.IscsiPendingTask = 128;
  r.PreventFCoE = preventFcoe;
  r.PreventISCSI = preventIscsi;
  r.StorageEnum = storage;
  return r;
}

class StorageModel : public resource_test::ResourceModel {
 protected:
  static std::string Block(const char* value) {
    return std::string("\nStorage Personality\n----------------\nStorage Personality (STORAGEPER):\t\t") + value +
           "\n";
  }

  // One "cfg StorageMgmt" word (null: none) on the selection.
  static int Run(TargetItem& selection, const char* word, std::string* out) {
    StorageMgmt storage(&selection);
    int status = -1;
    *out = ConsoleOf([&] {
      if (word == nullptr) {
        status = storage.Run(nullptr);
      } else {
        const TslyStringT<char> text(word);
        status = storage.Run(&text);
      }
    });
    return status;
  }
};

TEST_F(StorageModel, TheBlockShowsThePersonalityOrNotConfigurable) {
  const struct {
    GAM_RESOURCE_CONFIG_PARAMS record;
    const char* shown;
  } cases[] = {
      {Record(2), "iSCSI"},
      {Record(1), "FCoE"},
      {Record(1, 1, 0), "Not Configurable"},
      {Record(2, 0, 1), "Not Configurable"},
      {Record(0), "Not Configurable"},
      {Record(3), "Not Configurable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Serve(c.record);
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    TargetItem function = SelectFunction(kMorvik);
    std::string out;
    EXPECT_EQ(0, Run(function, nullptr, &out));
    EXPECT_EQ(Block(c.shown), out);
    TargetItem ndis = SelectNdis("eth3");
    EXPECT_EQ(0, Run(ndis, nullptr, &out));
    EXPECT_EQ(Block(c.shown), out) << "the NIC device shows its function's";
  }
}

TEST_F(StorageModel, AKeyShowsItsSettings) {
  Serve(Record(1));
  TargetItem function = SelectFunction(kMorvik);
  std::string out;
  EXPECT_EQ(0, Run(function, "storageper", &out));
  EXPECT_EQ("Storage Personality (STORAGEPER):\nCurrent setting:\t\t\tFCoE\n"
            "Valid setting:\t\t\t\tFCoE\n\t\t\t\t\tiSCSI\n",
            out);
  EXPECT_EQ(23, Run(function, "PERSONALITY", &out));
  EXPECT_EQ("", out) << "an unknown key is refused without a text";
}

// Refusals write nothing: a prevented protocol (28) before the key, an
// unknown key (23) before the value, a value that names no personality
// (1042).
TEST_F(StorageModel, RefusalsWriteNothing) {
  const struct {
    GAM_RESOURCE_CONFIG_PARAMS record;
    const char* word;
    int status;
    const char* printed;
  } cases[] = {
      {Record(1, 1, 0), "STORAGEPER=iSCSI", 28, kNotConfigurable},
      {Record(2, 0, 1), "STORAGEPER=FCoE", 28, kNotConfigurable},
      {Record(1, 1, 0), "BOGUS=iSCSI", 28, kNotConfigurable},
      {Record(1, 1, 0), "STORAGEPER", 28, kNotConfigurable},
      {Record(0), "STORAGEPER=iSCSI", 28, kNotConfigurable},
      {Record(2), "BOGUS=FCoE", 23, kInvalid},
      {Record(2), "STORAGEPER=NVMe", 1042, kInvalid},
      {Record(2), "STORAGEPER=", 1042, kInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Serve(c.record);
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    TargetItem function = SelectFunction(kMorvik);
    std::string out;
    EXPECT_EQ(c.status, Run(function, c.word, &out));
    EXPECT_EQ(c.printed, out);
    EXPECT_TRUE(api_double::resourceWrites.empty());
  }
}

// A change is written with the new personality (the value compared ignoring
// case); the host's answer decides the outcome: done, a restart needed (18,
// which leaves the utility's restart flag alone) or a failure (1057).
TEST_F(StorageModel, AChangeIsWrittenAndTheAnswerDecides) {
  const struct {
    const char* word;
    GAM_STATUS answer;
    int status;
    const char* printed;
    uint32_t written;
  } cases[] = {
      {"STORAGEPER=fcoe", 0, 0, "", 1},
      {"storageper=ISCSI", 0, 0, "", 2},
      {"STORAGEPER=FCoE", 0x70000133, 18, kRestart, 1},
      {"STORAGEPER=FCoE", 0x70000016, 18, kRestart, 1},
      {"STORAGEPER=FCoE", 0x70000001, 1057, "Set resource config failed.\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // The personality served is the other one, so each change is one.
    Serve(Record(c.written == 1 ? 2 : 1));
    api_double::resourceAnswer = c.answer;
    api_double::resourceWrites.clear();
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    TargetItem ndis = SelectNdis("eth3");
    std::string out;
    EXPECT_EQ(c.status, Run(ndis, c.word, &out));
    EXPECT_EQ(c.printed, out);
    ASSERT_EQ(1u, api_double::resourceWrites.size());
    EXPECT_EQ(c.written, static_cast<uint32_t>(api_double::resourceWrites[0].StorageEnum));
    EXPECT_FALSE(DataContainer::GetInstance()->IsRebootRequired());
  }
}

// Choosing the personality the function already has sends nothing and
// succeeds.
TEST_F(StorageModel, TheSamePersonalitySendsNothing) {
  Serve(Record(2));
  TargetItem function = SelectFunction(kMorvik);
  std::string out;
  EXPECT_EQ(0, Run(function, "STORAGEPER=iSCSI", &out));
  EXPECT_EQ("", out);
  EXPECT_TRUE(api_double::resourceWrites.empty());
}

}  // namespace
