// The message of a firmware upgrade's return code, as the utility prints it
// on either road: the host API's status-text call and the library's under it.
#include "HostApi.h"
#include "VtDMAPI.h"

#include <gtest/gtest.h>

namespace {

constexpr char kUndefinedUpgradeResult[] = "Firmware flash update is failed with undefined error occurred !!!\r\n";

TEST(FwUpgStatusText, MessagesOfTheReturnCodes) {
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {0, "Success upgrading the firmware.\r\n"},
      {13, "Failed to read NVRAM image file.\r\n"},
      {35, "Given firmware image version is same as or older than current NVRAM version. Please use Force option "
           "as True or 1 for force flash update !!!\r\n"},
      {59, "Tolvask does not support Format 0 Selfboot image upgrade.\r\n"},
      {62, "There is no supported network adapter found on this server!!!\r\nPlease make sure that devices are up "
           "and running."},
      {94, "No device IDs in NVRAM image file.\r\n"},
      {95, "Firmware Flash Upgrade is successful. Reboot is required for effective changes!!!\r\n"},
      {96, "Invalid NCSI image!\r\n"},
      {126, "Given MBI image file does not support this device.\r\nPlease use the appropriate MBI image and try "
            "again.\r\n"},
      {165, "VPD image parsing error, VPD tag not found.\r\n"},
      {166, "Firmware upgrade Operation is NOT allowed by user as the adapter is in Firmware Lockdown Mode "
            "!!!\r\n"},
      // Beyond the utility's messages, and codes no upgrade answers.
      {167, kUndefinedUpgradeResult},
      {168, kUndefinedUpgradeResult},
      {169, kUndefinedUpgradeResult},
      {200, kUndefinedUpgradeResult},
      {-1, kUndefinedUpgradeResult},
      {-3, kUndefinedUpgradeResult},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.text, GAM_GetFwUpgStatusText(c.code)) << c.code;
    EXPECT_STREQ(c.text, VtDM_GetFwUpgStatusText(c.code)) << c.code;
  }
}

}  // namespace
