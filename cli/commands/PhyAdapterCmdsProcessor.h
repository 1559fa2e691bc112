// The commands of the adapter context (target types 15 and 5).
#ifndef VTDM_CLI_COMMANDS_PHY_ADAPTER_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_PHY_ADAPTER_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class PhyAdapterCmdsProcessor : public MultipleCmdsProcessor {
 public:
  PhyAdapterCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~PhyAdapterCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdUpgrade(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's); id 0 lists the
  // context's commands; 8 for an id without a command.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

#endif
