// The agent's identity and its start and stop of the management library.
#ifndef VTLX_AGENT_INFO_H
#define VTLX_AGENT_INFO_H

#include "VtDMAPI.h"

// The agent's version, reported in the banner and in every host information.
constexpr char kAgentVersion[] = "2.0.1000.188";

// 1 while the agent has the management library initialised, else 0.
extern int g_nVtDMAPIInitCompleted;

// Starts (load 1) or stops (load 0) the management library; its status.
VtDM_Status AgentLoadLibrary(int load);

// The operating system's kind and version numbers from the library.
VtDM_Status AgentGetSystemInfo(VtDM_SystemInfo* info);

// Prints the version banner to standard output (starting the library first
// when it is not started yet).
void PrintAgentInfo();

#endif
