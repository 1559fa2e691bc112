// The entry point of the command line utility PelorCli.
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliStartup.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "HostApi.h"
#include "MainCmdsProcessor.h"
#include "PersistedHosts.h"
#include "ShellThread.h"
#include "TargetKindCommon.h"
#include "Utility.h"

int main(int argc, char** argv) {
  TslyDebugPelorCli::Initialize();
  SetTextColor(7);
  PrintCliBanner();
  TslyDebugPelorCli::Print("This is an AMD64 program\r\n");
  srand(static_cast<unsigned>(time(nullptr)));

  uint32_t firstWordIndex = 1;
  g_uFlags.fetch_or(ParseGlobalFlags(argc, argv, firstWordIndex));
  TslyDebugPelorCli::Print("main: uParamPos = 0x%x\n", firstWordIndex);
  InstallSignalHandlers();
  // Ended by a signal, the program leaves the shared segment it joined, so
  // the last process to go removes it.
  SetClosingAction(&gu_GamLeaveSharedMemory);
  SetProgressDotsShown(isatty(STDOUT_FILENO) != 0);

  RegisterTargetKindProcessors();
  MainCmdsProcessor* processor = MainCmdsProcessor::GetInstance();
  CmdArgs args = BuildCommandArgs(argc, argv, firstWordIndex);
  int status = processor->PreExecute(args);
  if (status != 0) {
    status = kCliStatusInitFailure;
  } else {
    status = processor->Execute(args);
  }
  // The remembered hosts and the settings are written before the model goes.
  if (status != kCliStatusInitFailure && !processor->IsQuickExit()) {
    SavePersitHost(processor->GetRemoteHost());
    gUtil.SavePersistedSettings();
  }
  // A quick-exit run never made the model: nothing to ask it.
  if (status == 0 && !processor->IsQuickExit() &&
      DataContainer::GetInstance()->IsRebootRequired()) {
    status = kCliStatusRebootRequired;
  }
  processor->PostExecute(args);
  MainCmdsProcessor::DeleteInstance();
  TslyDebugPelorCli::Print("main: Program Exit Code: (%u)\n", static_cast<unsigned>(status));
  SetTextColor(0);
  return status;
}
