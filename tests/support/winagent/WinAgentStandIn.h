// The Windows stand-in agent (win_agent_standin, WinAgentMain.cpp) run as a
// process for a scope: it takes the machine's portmapper lock, registers
// program 252525 version 1 on TCP and answers as the Windows host of
// WinHostFixture.h. A host API or PelorCli connected to "127.0.0.1" reaches
// it like any agent.
//
//   WinAgentStandIn agent;               // changes are not checked
//   WinAgentStandIn agent(passwordField); // a change must carry this field
//   WinAgentStandIn agent("", "resource"); // the host of WinResourceFixture.h
//   ASSERT_TRUE(agent.Registered());
// Link vtdm_winagent (tests/support/CMakeLists.txt); the test program needs
// the rpcbind resource lock like every agent test.
#ifndef VTDM_TESTS_WIN_AGENT_STAND_IN_H
#define VTDM_TESTS_WIN_AGENT_STAND_IN_H

#include "WinHostFixture.h"

#include <string>
#include <sys/types.h>

class WinAgentStandIn {
 public:
  explicit WinAgentStandIn(const std::string& passwordField = "", const std::string& host = "");
  ~WinAgentStandIn();  // ends the process, which unregisters
  WinAgentStandIn(const WinAgentStandIn&) = delete;
  WinAgentStandIn& operator=(const WinAgentStandIn&) = delete;

  // True once the process has registered its TCP port (false when it ended
  // first or registered nothing within a minute).
  bool Registered() const { return registered_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool registered_ = false;
};

#endif
