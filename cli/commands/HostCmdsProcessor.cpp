// The commands of the host context (target type 17).
#include "HostCmdsProcessor.h"

#include "TargetKindCommon.h"

HostCmdsProcessor::HostCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

HostCmdsProcessor::~HostCmdsProcessor() = default;

std::vector<CmdProcessor*>& HostCmdsProcessor::GetCmdList() {
  CreateCmdList();
  return *mpCmdList;
}
