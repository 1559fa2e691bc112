// vtlxremote: the agent daemon. "-v" or "-V" as the whole first argument
// prints the banner and exits 0; anything else starts the daemon, which does
// not detach from its terminal.
#include <cstdio>
#include <cstring>

#include "AgentInfo.h"
#include "AgentWrappers.h"
#include "AgentStart.h"
#include "OsInfo.h"

int g_nVtDMAPIInitCompleted = 0;

namespace {

// The management library's version, or with which 2 the device-access
// library's, as "major.minor.build "; false when the library cannot say.
bool LibraryVersion(VtDM_UINT32 which, char (&text)[64]) {
  VtDM_VersionInfo version;
  memset(&version, 0, sizeof version);
  version.Reserved = which;
  if (VtDM_GetLibraryVersion(&version) != 0) return false;
  snprintf(text, sizeof text, "%d.%d.%d \n", static_cast<int>(version.Major), static_cast<int>(version.Minor),
           static_cast<int>(version.Build));
  return true;
}

}  // namespace

void PrintAgentInfo() {
  if (g_nVtDMAPIInitCompleted == 0) {
    loadVtdmapiLibrary(1);
    g_nVtDMAPIInitCompleted = 1;
  }
  puts("\nVeltrin Management Suite");
  printf("Remote Agent for Brevant");
  puts(" Linux");
  puts("Copyright (c) Veltrin Corporation. All rights reserved.\n");
  puts("Agent Information:\n");
  puts("\tType:        Service Mode");
  printf("\tVersion:     %s\n", kAgentVersion);
  puts("\tBuild Type:  Release");
  printf("\tBuild Date:  %s %s\n\n", __DATE__, __TIME__);
  char text[64];
  if (LibraryVersion(1, text)) printf("\tVtDMAPI Version\t%s\n", text);
  if (LibraryVersion(2, text)) printf("\tVtmapi Version\t%s\n", text);
  puts("\nHost Information:\n");
  char name[64], type[128], version[64];
  GetLinuxOSInfo(name, sizeof name, type, sizeof type, version, sizeof version);
  printf("\tName: %s\n", name);
  printf("\tType: %s\n", type);
  printf("\tVersion: %s\n", version);
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc > 1 && (strcmp(argv[1], "-v") == 0 || strcmp(argv[1], "-V") == 0)) {
    PrintAgentInfo();
    return 0;
  }
  init(argc, argv);
  ServeRequests();
}
