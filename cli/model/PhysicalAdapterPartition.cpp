// An adapter's NIC partitioning configuration as the function displays read
// it. The host API of this build has no partition read on either road (the
// local library's and the agent's), so no configuration is ever known: an
// adapter with an entry answers 30 and its caller shows nothing. Nothing is
// made up in its place.
#include "CliDebugLog.h"
#include "PhysicalAdapter.h"

namespace {

uint32_t PartitionReadStatus(PhysicalAdapter& adapter, const char* operation) {
  GAM_AdapterEntry entry;
  if (adapter.GetAdapterEntry(entry) != 0 || entry.Version == 0) return 126;
  TslyDebugPelorCli::Print(4, "No partition configuration in PhysicalAdapterImp::%s()", operation);
  return kModelNoAnswer;
}

}  // namespace

uint32_t PhysicalAdapter::GetNicPartitionCfg(MultiFunctionCfg&) {
  if (GetImp() == nullptr) return kModelNoImp;
  return PartitionReadStatus(*this, "GetNicPartitionCfg");
}

uint32_t PhysicalAdapter::GetK8YXXNicPartCfg(MultiFunctionCfgForZr4&) {
  if (GetImp() == nullptr) return kModelNoImp;
  return PartitionReadStatus(*this, "GetK8YXXNicPartCfg");
}
