// A PCI function's tests of its adapter's kind and of its boot roles, on the
// adapter entry and the function record it keeps.
#include "FunctionImp.h"
#include "Utility.h"

// Each adapter-kind test of the function is the utility's test of the same
// kind on the cached adapter entry.
#define FUNCTION_KIND_TEST(name, test) \
  bool FunctionImp::name() { return gUtil.test(m_AdapterEntry); }
FUNCTION_ADAPTER_KIND_TESTS(FUNCTION_KIND_TEST)
#undef FUNCTION_KIND_TEST

bool FunctionImp::IsMFMode() { return gUtil.IsMFMode(m_FunctionRecord); }
bool FunctionImp::IsBootDev() { return gUtil.GAMAPI_IsBootDev(m_FunctionRecord); }
bool FunctionImp::IsISCSIBootDevHBA() { return gUtil.GAMAPI_IsISCSIBootDevHBA(m_FunctionRecord); }
bool FunctionImp::IsFcoeBootDev() { return gUtil.GAMAPI_IsFcoeBootDev(m_FunctionRecord); }
// iSCSI boot through the network driver: bit 0x800 of flags that were reported.
bool FunctionImp::IsISCSIBootDevNDIS() {
  const uint32_t flags = m_FunctionRecord.SupportedFlags;
  return flags != 0xFFFFFFFF && (flags & 0x800) != 0;
}
bool FunctionImp::IsDriverVersionAbove63() { return gUtil.IsDriverVersionAbove63(m_LinkStatus); }
