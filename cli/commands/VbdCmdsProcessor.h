// The commands of the virtual bus device context (target types 8 and 5).
#ifndef VTDM_CLI_COMMANDS_VBD_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_VBD_CMDS_PROCESSOR_H

#include "CmdProcessor.h"

class VbdCmdsProcessor : public MultipleCmdsProcessor {
 public:
  VbdCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~VbdCmdsProcessor() override;

  std::vector<CmdProcessor*>& GetCmdList() override;
};

#endif
