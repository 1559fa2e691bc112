// The commands of the host context (target type 17).
#ifndef VTDM_CLI_COMMANDS_HOST_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_HOST_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class HostCmdsProcessor : public MultipleCmdsProcessor {
 public:
  HostCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~HostCmdsProcessor() override;

  std::vector<CmdProcessor*>& GetCmdList() override;
};

#endif
