// The commands of the port context (target types 16 and 5).
#include "PhyPortCmdsProcessor.h"

#include "TargetKindCommon.h"

PhyPortCmdsProcessor::PhyPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

PhyPortCmdsProcessor::~PhyPortCmdsProcessor() = default;

std::vector<CmdProcessor*>& PhyPortCmdsProcessor::GetCmdList() {
  CreateCmdList();
  return *mpCmdList;
}
