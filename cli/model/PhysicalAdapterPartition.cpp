// The adapter handle's NIC partitioning operations: each goes to the
// adapter's implementation object (PhysicalAdapterImpPartition.cpp).
#include "PhysicalAdapter.h"
#include "PhysicalAdapterImp.h"

#define PART_FORWARD(fallback, call)                                        \
  PhysicalAdapterImp* imp = static_cast<PhysicalAdapterImp*>(GetImp());    \
  return imp == nullptr ? (fallback) : imp->call

uint32_t PhysicalAdapter::GetNicPartitionCfg(MultiFunctionCfg& out) { PART_FORWARD(kModelNoImp, GetNicPartitionCfg(out)); }
uint32_t PhysicalAdapter::GetK8YXXNicPartCfg(MultiFunctionCfgForZr4& out) {
  PART_FORWARD(kModelNoImp, GetK8YXXNicPartCfg(out));
}
uint32_t PhysicalAdapter::SetNicPartitionCfg(MultiFunctionCfg& cfg, bool allowFix) {
  PART_FORWARD(kModelNoImp, SetNicPartitionCfg(cfg, allowFix));
}
uint32_t PhysicalAdapter::SetNicPartitionCfgForZr4(MultiFunctionCfgForZr4& cfg, bool allowFix) {
  PART_FORWARD(kModelNoImp, SetNicPartitionCfgForZr4(cfg, allowFix));
}
uint32_t PhysicalAdapter::GetVNTAGCfg(MultiFunctionCfg& out) { PART_FORWARD(kModelNoImp, GetVNTAGCfg(out)); }
uint32_t PhysicalAdapter::SetVNTAGCfg(MultiFunctionCfg& cfg) { PART_FORWARD(kModelNoImp, SetVNTAGCfg(cfg)); }
bool PhysicalAdapter::GetActiveMFCfg(MultiFunctionCfg& out, uint32_t& partStatus, uint32_t& nivStatus) {
  PART_FORWARD(false, GetActiveMFCfg(out, partStatus, nivStatus));
}
bool PhysicalAdapter::GetActiveMFCfgForZr4(MultiFunctionCfgForZr4& out, uint32_t& status, uint32_t& third) {
  PART_FORWARD(false, GetActiveMFCfgForZr4(out, status, third));
}

#undef PART_FORWARD
