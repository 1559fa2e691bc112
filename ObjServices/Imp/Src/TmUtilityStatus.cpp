// The map from device-access status codes to the object model's ErrorStatus.
#include "TmUtility.h"

#include <array>

namespace {

constexpr U32 kLastMappedCode = 256;

// One run of consecutive device-access codes mapped onto consecutive statuses.
struct CodeRun {
  U32 firstCode;
  U32 lastCode;
  U32 firstStatus;
};

// The device-access codes with a status of their own; every other code is a
// general failure. Single codes are runs of one.
constexpr CodeRun kRuns[] = {
    {0, 0, eOk},
    {1, 1, eMemAllocFailed},
    {2, 20, eREAD_CONFIG_Failed},         // to eDRIVER_NOT_LOADED
    {22, 131, eBINDING_FAILED},           // to eNOT_SUPPORTED_DRV
    {200, 200, eFEATURE_NOT_AVAILABLE},
    {201, 201, eRebootRequired},          // accepted, takes effect after a reboot
    {202, 205, eRESTART_DEVICE_FAILED},   // to eLED_TEST_FAILED
    {211, 211, eCON_EXCEED_HW_MAX},
    {213, 213, eRES_EXCEED_HW_MAX},
    {215, 224, eUNSUPPORTED_ADDR_TYPE},   // to eCAN_NOT_STOP_DIAG
    {228, 228, eNVRAM_PROGRAM_FAILED},
    {231, 244, eINVALID_TEAM_TYPE_W_ISCSI},  // to eGET_PROPERTY_FAILED
    {246, 248, eTOO_MANY_TEAMS},          // to eUNSUPPORTED_FW
    {250, 253, eNO_DIR},                  // to eLOW_SYSTEM_RESOURCES
    {254, 254, eISCSI_BOOT_DEV},
    {255, 255, eDEVICE_IS_NOT_UP},
    {256, 256, ePORT_RESET_REQUIRED},
};

// Codes 0 to 256 index the table; built once from the runs.
std::array<ErrorStatus, kLastMappedCode + 1> BuildTable() {
  std::array<ErrorStatus, kLastMappedCode + 1> table;
  table.fill(eFailed);
  for (const CodeRun& run : kRuns) {
    for (U32 code = run.firstCode; code <= run.lastCode; ++code)
      table[code] = static_cast<ErrorStatus>(run.firstStatus + (code - run.firstCode));
  }
  return table;
}

}  // namespace

ErrorStatus TmUtility::GetErrorStatusCode(U32 code) {
  static const std::array<ErrorStatus, kLastMappedCode + 1> table = BuildTable();
  return code <= kLastMappedCode ? table[code] : eFailed;
}
