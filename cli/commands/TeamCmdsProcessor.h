// The commands of the team contexts (target types 6 teamview and 4 team) and
// of the virtual NIC context (target types 19 vnic and 6 teamview).
#ifndef VTDM_CLI_COMMANDS_TEAM_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_TEAM_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class TeamCmdsProcessor : public MultipleCmdsProcessor {
 public:
  TeamCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                    TslyStringT<char> description, int id, int flags);
  ~TeamCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int IsCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdAdd(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRestore(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdSave(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemove(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdUnassigned(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdFallback(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's); 8 for an id without a
  // command. The context has no listing of its own: id 0 is "info".
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

class VirNicCmdsProcessor : public MultipleCmdsProcessor {
 public:
  VirNicCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                      TslyStringT<char> description, int id, int flags);
  ~VirNicCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdNetworkDiag(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's); 8 for an id without a
  // command. Id 0 is "info": no id reaches the context's listing.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

// The listing of the virtual adapter context's commands (the "VNIC" command
// mode), which no command runs.
int VirNicCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args);

#endif
