// Zr4 register reads.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "VtmapiStatus.h"

uint32_t reg_read(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value) {
  if (adapter == nullptr || value == nullptr) return VTMAPI_INVALID_PARAMETER;
  if (vtdm::chips::ReadRegisterMapped(adapter, offset, value)) return 0;
  return vtdm::chips::ReadRegisterDebugfs(vtdm::chips::OzdDebugfsNode(adapter, "tests"), offset,
                                          value);
}
