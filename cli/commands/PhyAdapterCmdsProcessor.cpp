// The commands of the adapter context (target types 15 and 5).
#include "PhyAdapterCmdsProcessor.h"

#include "TargetKindCommon.h"

PhyAdapterCmdsProcessor::PhyAdapterCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

PhyAdapterCmdsProcessor::~PhyAdapterCmdsProcessor() = default;

std::vector<CmdProcessor*>& PhyAdapterCmdsProcessor::GetCmdList() {
  CreateCmdList();
  return *mpCmdList;
}
