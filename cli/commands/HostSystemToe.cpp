// The host's TCP chimney offload state: shown, or set from a state word.
#include "HostIscsiMgmt.h"

#include "CliConsole.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "Host.h"
#include "Utility.h"

namespace {

constexpr int kHostSystemToeReadFailed = 1056;
constexpr int kHostSystemToeSetFailed = 1057;
// The state the read starts from; a read that leaves it names no state.
constexpr int kNoState = 4;
// The host's OS language does not let the state be configured.
constexpr int kNotConfigurable = 3;

const char kReadFailedText[] = "Failed to get System TOE settings.\r\n";
const char kNotConfigurableText[] = "System TOE configuration is not supported on the non-English OS.\r\n";

const char* StateText(int state) {
  switch (state) {
    case 0: return "Disabled";
    case 1: return "Enabled";
    case 2: return "Automatic";
    default: return "Invalid";
  }
}

// The host's state into state: 0, or the status to answer (the message
// printed) when it cannot be read, or cannot be configured (notConfigurable).
int ReadConfigurableState(Host* host, int& state, int notConfigurable) {
  state = kNoState;
  if (host->GetChimneyOffloadState(state) != kModelOk) {
    LogPrintf(kColourError, kReadFailedText);
    return kHostSystemToeReadFailed;
  }
  if (state == kNotConfigurable) {
    LogPrintf(kColourError, kNotConfigurableText);
    return notConfigurable;
  }
  return 0;
}

}  // namespace

int HostMgmt::DisplaySystemToe(const CmdArgs&) {
  LogPrintf(kColourPlain, "\r\n%-25s\r\n", "System TOE Settings");
  LogPrintf(kColourPlain, "----------------------\r\n");
  Host* host = SelectedHost();
  if (host == nullptr) {
    LogPrintf(kColourError, "Command is not supported for current context.\r\n");
    return kCliInvalidContext;
  }
  int state = kNoState;
  if (const int status = ReadConfigurableState(host, state, kHostSystemToeReadFailed)) return status;
  LogPrintf(kColourPlain, "%-25s : %-10s\r\n\r\n", "Chimney Offload State", StateText(state));
  return 0;
}

int HostMgmt::SetSystemToe(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (args.empty() || args[0].CompareNoCase("systoe") != 0 || host == nullptr) {
    LogPrintf(kColourError, "Invalid Parameter.\r\n");
    return kCliInvalidParameters;
  }
  int state = kNoState;
  if (const int status = ReadConfigurableState(host, state, kHostSystemToeSetFailed)) return status;
  OSVersionInfo system = {};
  const bool automaticAllowed = host->GetSystemInfo(system) == kModelOk && gUtil.IsWin10OrLater(system);
  const TslyStringT<char> word = args.size() > 1 ? args[1] : TslyStringT<char>();
  if (word.CompareNoCase("Enabled") == 0)
    state = 1;
  else if (word.CompareNoCase("Disabled") == 0)
    state = 0;
  else if (automaticAllowed && word.CompareNoCase("Automatic") == 0)
    state = 2;
  else if (state == kNoState) {
    LogPrintf(kColourError, automaticAllowed
                                ? "Invalid parameter.Value should be enabled, disabled or automatic for Win7 OS or later.\n"
                                : "Invalid parameter.Value should be enabled, disabled.\n");
    return 0;
  }
  if (host->SetChimneyOffloadState(state) != kModelOk) {
    LogPrintf(kColourPlain, "\r\n%-25s\r\n", "Set System TOE Chimney failed");
    return kHostSystemToeSetFailed;
  }
  return 0;
}
