// The commands of the iSCSI device context (target types 5, 6 and 9).
#ifndef VTDM_CLI_COMMANDS_ISCSI_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_ISCSI_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class IscsiCmdsProcessor : public MultipleCmdsProcessor {
 public:
  IscsiCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                     TslyStringT<char> description, int id, int flags);
  ~IscsiCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  // "login" and "logout" apply to a device whose PCI function offers iSCSI
  // management.
  static int IsIsiciMngrCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The reading commands (IscsiStatsCmds.cpp).
  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdSessions(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdSessionStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetSessionStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLogin(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLogout(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's); id 0 lists the
  // context's commands; 8 for an id without a command. On a host whose
  // system has no iSCSI commands: the status-16 text and 16, whatever the id.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
  // Pings an address through the device (and an iface file on Linux).
  static int CmdRunPingTest(MultipleCmdsProcessor* parent, CmdArgs& args);
};

// The options of the login usage, from the iface file name to the last
// switch's note, which the host and iSCSI target contexts' login usages
// share.
extern const char kLoginUsageOptions[];

#endif
