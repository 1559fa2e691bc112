// The commands of the port context (target types 16 and 5).
#ifndef VTDM_CLI_COMMANDS_PHY_PORT_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_PHY_PORT_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class PhyPortCmdsProcessor : public MultipleCmdsProcessor {
 public:
  PhyPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~PhyPortCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdDiag(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdBootCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCableDiag(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int IsDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int IsCableDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Id 0: the listing; else the usage of the row with the id (8 for none).
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

#endif
