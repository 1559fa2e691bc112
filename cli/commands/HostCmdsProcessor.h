// The commands of the host context (target type 17).
#ifndef VTDM_CLI_COMMANDS_HOST_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_HOST_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class HostCmdsProcessor : public MultipleCmdsProcessor {
 public:
  HostCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~HostCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  // The help listing of the host context ("help", and its usage).
  static int CmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The iSCSI initiator commands apply while an adapter of the selected host
  // offers iSCSI management.
  static int IsIsiciMngrCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRefresh(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRefreshAll(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdUpdatePassword(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdAddDiscoveryPortal(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveDiscoveryPortal(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRefreshDiscoveryPortal(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdListDiscoveryPortal(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdAddIsnsServer(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveIsnsServer(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRefreshIsnsServer(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdListIsnsServer(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdAddTarget(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveTarget(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemovePersistentTarget(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLogin(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLogout(MultipleCmdsProcessor* parent, CmdArgs& args);
};

#endif
