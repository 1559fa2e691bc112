// The commands of the virtual bus device context (target types 8 and 5):
// information, statistics and configuration of a selected PCI function.
#ifndef VTDM_CLI_COMMANDS_VBD_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_VBD_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class VbdCmdsProcessor : public MultipleCmdsProcessor {
 public:
  VbdCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~VbdCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Prints the usage text of a command by its id: 0 info, 1 cfg (with the
  // paragraphs the last cfg keyword asked for), 2 stats, 3 resetstats; 8 for
  // any other id.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

#endif
