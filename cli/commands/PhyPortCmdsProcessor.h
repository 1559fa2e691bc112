// The commands of the port context (target types 16 and 5).
#ifndef VTDM_CLI_COMMANDS_PHY_PORT_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_PHY_PORT_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class PhyPortCmdsProcessor : public MultipleCmdsProcessor {
 public:
  PhyPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~PhyPortCmdsProcessor() override;

  std::vector<CmdProcessor*>& GetCmdList() override;
};

#endif
