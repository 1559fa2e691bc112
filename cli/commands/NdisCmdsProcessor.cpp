// The commands of the NIC device context (target types 7, 6 and 5).
#include "NdisCmdsProcessor.h"

#include "TargetKindCommon.h"

NdisCmdsProcessor::NdisCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

NdisCmdsProcessor::~NdisCmdsProcessor() = default;

std::vector<CmdProcessor*>& NdisCmdsProcessor::GetCmdList() {
  CreateCmdList();
  return *mpCmdList;
}
