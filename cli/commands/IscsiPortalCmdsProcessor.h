// The commands of an iSCSI initiator portal (target types 10 and 5): its
// information and the statistics of its sessions.
#ifndef VTDM_CLI_COMMANDS_ISCSI_PORTAL_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_ISCSI_PORTAL_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class iScsiPortalCmdsProcessor : public MultipleCmdsProcessor {
 public:
  iScsiPortalCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                           TslyStringT<char> description, int id, int flags);

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdSessionStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetSessionStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's); id 0 lists the
  // context's commands; 8 for an id without a command.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

#endif
