// The commands of an iSCSI target (target types 13 and 5): its information,
// the statistics of its sessions, logins and logouts through it and the
// removal of its persistent logins.
#ifndef VTDM_CLI_COMMANDS_ISCSI_TARGET_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_ISCSI_TARGET_CMDS_PROCESSOR_H

#include <cstdint>

#include "CmdProcessor.h"

class iSCSISession;

class iScsiTargetCmdsProcessor : public MultipleCmdsProcessor {
 public:
  iScsiTargetCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                           TslyStringT<char> description, int id, int flags);

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdSessionStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetSessionStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemovePersistentTarget(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLogin(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLogout(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's); id 0 lists the
  // context's commands; 8 for an id without a command.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

// A session counter as text, which no command shows: "N/A" for one the host
// does not count (all ones), else its value. A counter below a baseline
// that is counted (the host started counting again) first clears the
// session's statistics baseline.
TslyStringT<char> FormatSessionCounter(iSCSISession* session, uint64_t counter, uint64_t baseline);

#endif
