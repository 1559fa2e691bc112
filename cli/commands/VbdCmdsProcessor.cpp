// The commands of the virtual bus device context (target types 8 and 5).
#include "VbdCmdsProcessor.h"

#include "TargetKindCommon.h"

VbdCmdsProcessor::VbdCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

VbdCmdsProcessor::~VbdCmdsProcessor() = default;

std::vector<CmdProcessor*>& VbdCmdsProcessor::GetCmdList() {
  CreateCmdList();
  return *mpCmdList;
}
