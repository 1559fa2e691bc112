// The agent's identity and whether it has the management library started.
#ifndef VTLX_AGENT_INFO_H
#define VTLX_AGENT_INFO_H

// The agent's version, reported in the banner and in every host information.
constexpr char kAgentVersion[] = "2.0.1000.188";

// 1 while the agent has the management library initialised, else 0.
extern int g_nVtDMAPIInitCompleted;

// Prints the version banner to standard output (starting the library first
// when it is not started yet).
void PrintAgentInfo();

#endif
