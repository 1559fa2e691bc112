// The commands of the NIC device context (target types 7, 6 and 5).
#ifndef VTDM_CLI_COMMANDS_NDIS_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_NDIS_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class NdisCmdsProcessor : public MultipleCmdsProcessor {
 public:
  NdisCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~NdisCmdsProcessor() override;

  std::vector<CmdProcessor*>& GetCmdList() override;
};

#endif
