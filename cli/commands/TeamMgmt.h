// The team commands' work: choosing the host, falling back to primary
// members, listing the NIC devices of no team, removing teams, saving the
// host's team configuration and restoring or adding teams from a file.
// Each operation prints its own texts and answers a command line status.
#ifndef VTDM_CLI_COMMANDS_TEAM_MGMT_H
#define VTDM_CLI_COMMANDS_TEAM_MGMT_H

#include <cstdint>

#include "BaseCategoryItem.h"
#include "CmdProcessor.h"

class TeamMgrDataInfo;

class TeamMgmtCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override { return true; }

  // Finds the host ("-h <name>" is taken out of args): 0 or 45.
  int SelectHost(CmdArgs& args);
  int Fallback();
  int ShowUnassigned();
  int RemoveTeam(CmdArgs& args);
  int SaveTeams(CmdArgs& args);
  int RestoreTeams(CmdArgs& args);
  int AddTeam(CmdArgs& args);
  // Prints the text of a commit or check status; the status the command
  // goes on with.
  int ReportCommitStatus(uint32_t status);

 private:
  int Preamble();
  int ReadFile(CmdArgs& args, TslyStringT<char>& text);

  bool m_privileged = false;
  TeamMgrDataInfo* m_config = nullptr;
};

#endif
