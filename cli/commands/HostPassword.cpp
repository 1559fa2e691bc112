#include "HostPassword.h"

#include <cstring>
#include <string>

#include "CliConsole.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "Host.h"
#include "HostIscsiMgmt.h"

namespace {

// The options in the order Host::SetAgentPassword takes them, then the
// verification.
const char* const kOptions[] = {"-hu", "-hp", "-p", "-n", "-v"};
constexpr size_t kOptionCount = sizeof kOptions / sizeof kOptions[0];
constexpr size_t kVerify = 4, kNew = 3;
// Each value and its terminator fit one 128-byte field of the agent's request.
constexpr int kLongestValue = 127;

// The last value given for each option; a word after an option is its value
// whatever it looks like, and an option at the end has none.
void ParsePasswordOptions(const CmdArgs& args, TslyStringT<char> (&values)[kOptionCount]) {
  for (size_t i = 0; i < args.size(); ++i)
    for (size_t k = 0; k < kOptionCount; ++k)
      if (args[i].CompareNoCase(kOptions[k]) == 0) {
        values[k] = i + 1 < args.size() ? args[i + 1] : TslyStringT<char>();
        ++i;
        break;
      }
}

void Forget(TslyStringT<char> (&values)[kOptionCount]) {
  for (auto& v : values) v = TslyStringT<char>();
}

}  // namespace

int UpdateAgentPassword(Host* host, const CmdArgs& args) {
  TslyStringT<char> values[kOptionCount];
  ParsePasswordOptions(args, values);
  int status = 0;
  for (const auto& v : values)
    if (v.GetLength() == 0) status = kCliInvalidParameters;
  if (status != 0) {
    LogPrintf(kColourError, "Missing parameter value.\n");
  } else if (strcmp(values[kNew].GetString(), values[kVerify].GetString()) != 0) {
    LogPrintf(kColourError, "Passwords do not match.\n");
    status = kCliPasswordsDiffer;
  } else {
    for (size_t k = 0; k < kVerify; ++k)
      if (values[k].GetLength() > kLongestValue) status = kCliInvalidParameters;
    if (status != 0) LogPrintf(kColourError, "All values must be less than 128 characters.\n");
  }
  if (status == 0) {
    const uint32_t rc = host != nullptr ? host->SetAgentPassword(values[0], values[1], values[2], values[kNew])
                                        : kModelNoImp;
    if (rc == kModelAgentPasswordRefused) {
      LogPrintf(kColourError, "Invalid Current Password.\n");
    } else if (rc == kModelAgentLoginRefused) {
      LogPrintf(kColourError, "Invalid Host Username and/or Password\n");
    } else if (rc != kModelOk) {
      LogPrintf(kColourError, "Failed to update password.\n");
    }
    if (rc != kModelOk) status = kCliOperationFailed;
  }
  Forget(values);
  return status;
}

int HostMgmt::UpdatePassword(const CmdArgs& args) { return UpdateAgentPassword(SelectedHost(), args); }
