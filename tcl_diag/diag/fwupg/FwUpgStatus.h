// Firmware status codes of the firmware front end and the NVRAM engines
// (0 success, 1 to 168), their catalogue of texts, and the process-wide
// status of the running operation.
#ifndef VTDM_FWUPG_FWUPG_STATUS_H
#define VTDM_FWUPG_FWUPG_STATUS_H

#include <cstdint>

struct FWUPG_ERR_ENTRY {
  uint64_t code;
  // The code's meaning.
  const char* text;
  // What the command line utility prints for an upgrade that ends with the
  // code, where that is not the text itself: its own wording, or its text of
  // an undefined result for a code it has no message for (null: the text).
  const char* message = nullptr;
};
// Rows in code order, ended by {0xffffffff, null}: the one table of the
// firmware status texts, the catalogue's and the utility's.
extern const FWUPG_ERR_ENTRY Err_ListZv2[];

// The text of a code; null for a code without a row.
const char* FwUpgStatusText(uint64_t code);
// The utility's message for an upgrade's result code (its row's message, else
// its text); a code without a row, a negative one included, answers the text
// of an undefined result. Never null.
const char* FwUpgResultMessage(int64_t code);

// Firmware status codes the front end itself names.
constexpr uint32_t kFwOk = 0;
constexpr uint32_t kFwUsage = 2;
constexpr uint32_t kFwNotApplicable = 3;
constexpr uint32_t kFwNvramRead = 4;
constexpr uint32_t kFwInitFailure = 14;
constexpr uint32_t kFwNicNotSupported = 16;
constexpr uint32_t kFwNvramUpdate = 18;
constexpr uint32_t kFwNoDirEntry = 30;
constexpr uint32_t kFwRegisterRead = 4;
constexpr uint32_t kFwRegisterWrite = 43;
constexpr uint32_t kFwInterfaceDown = 41;
constexpr uint32_t kFwNotSupportedHere = 60;
constexpr uint32_t kFwFileMissing = 63;
constexpr uint32_t kFwRebootRequired = 95;
constexpr uint32_t kFwPhyCorrupted = 106;
constexpr uint32_t kFwNvmCfgRead = 148;
constexpr uint32_t kFwLockdown = 166;

#endif
