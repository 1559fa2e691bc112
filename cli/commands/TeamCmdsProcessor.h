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
};

#endif
