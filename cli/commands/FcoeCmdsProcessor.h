// The commands of the FCoE device context (target types 11 and 5): the
// device's information and statistics, its advanced parameters and its
// NPIV ports.
#ifndef VTDM_CLI_COMMANDS_FCOE_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_FCOE_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class FcoeCmdsProcessor : public MultipleCmdsProcessor {
 public:
  FcoeCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                    TslyStringT<char> description, int id, int flags);
  ~FcoeCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCreateNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCreateMultiNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveMultiNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
};

#endif
