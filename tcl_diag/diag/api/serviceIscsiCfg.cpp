// The iSCSI boot configuration block of a port's NVRAM, read and written as
// stored (32-bit big-endian words), by the handle of the network function or
// of its iSCSI child. The second generation and the first generation keep
// the older 1,024-byte block per PCI function (the second generation where
// its NVRAM directory lists it), Morvik the 2,048-byte block per port where
// its NVRAM directory lists it; the Zr4 family keeps the adapter's whole
// iSCSI boot image where its NVRAM directory lists it, behind its driver's
// secure NVRAM access. Diagnostics mode is
// taken for the length of a call when the caller does not hold it.
#include "ServiceInternal.h"

#include "ApiFrame.h"
#include "ChipFamily.h"
#include "ChipAccess.h"
#include "ChipNvram.h"
#include "IscsiCfgBlock.h"
#include "NvmDirectory.h"
#include "VtmapiApi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"
#include "Zr4NvmDirectory.h"

namespace {

// Where the block of a first-generation function lies in the per-function
// area: 36 past its functions.
uint32_t BlockPerFunction(_ADAPTER_INFO* a, uint32_t* offset, uint32_t* size) {
  if (a->function_no >= kNvramIscsiCfgPorts) return VTMAPI_NOT_SUPPORTED_NIC;
  *offset = kNvramIscsiCfgBase + a->function_no * kNvramIscsiCfgPortStride;
  *size = kIscsiCfgBlockSizeV1;
  return VTMAPI_OK;
}
// A Morvik port's block where the NVRAM directory lists it: I_B_CFG for the
// first port, I_B_CFG2 for the second.
uint32_t BlockPerPort(_ADAPTER_INFO* a, uint32_t* offset, uint32_t* size) {
  const uint32_t type = (a->function_no & 1) == 0 ? vtdm::nvmdir::kTypeIscsiBootCfg : vtdm::nvmdir::kTypeIscsiBootCfg2;
  *size = kIscsiCfgBlockSizeV2;
  return vtdm::chips::FindNvramImage(a, type, kIscsiCfgBlockSizeV2, offset);
}
// A second-generation function's block where its NVRAM directory lists it:
// ISB_CFG for the first function, ISB_CFG2 for the second; 36 for another.
uint32_t BlockPerZv2Function(_ADAPTER_INFO* a, uint32_t* offset, uint32_t* size) {
  if (a->function_no > 1) return VTMAPI_NOT_SUPPORTED_NIC;
  const uint32_t type = a->function_no == 0 ? vtdm::nvmdir::kZv2TypeIscsiBootCfg : vtdm::nvmdir::kZv2TypeIscsiBootCfg2;
  *size = kIscsiCfgBlockSizeV1;
  return vtdm::chips::FindNvramImage(a, type, kIscsiCfgBlockSizeV1, offset);
}
// The Zr4 adapter's ISCSI_CFG image where its NVRAM directory lists it.
uint32_t BlockInImage(_ADAPTER_INFO* a, uint32_t* offset, uint32_t* size) {
  *size = kZr4NvmIscsiCfgImageLen;
  return vtdm::chips::FindZr4NvramImage(a, vtdm::zr4dir::kTypeIscsiCfg, kZr4NvmIscsiCfgImageLen, offset);
}

// Where the block lies and how long it is, for the family: 0, 36 when the
// family has none, or why the port has none.
uint32_t BlockOf(ADAPTER_INFO* a, uint32_t* offset, uint32_t* size) {
  auto block = FamilyOf(a)->hooks.iscsi_cfg_block;
  return block != nullptr ? block(a, offset, size) : VTMAPI_NOT_SUPPORTED_NIC;
}

// The network function of an iSCSI child's handle: the child's block is its
// network function's. Any other handle is returned as it is.
uint32_t NetworkHandle(uint32_t handle) {
  LibraryLock lock(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* child = FindAdapter(handle, tmapi.iscsi_list, &copy);
  return child != nullptr && child->l2_adapter != nullptr ? child->l2_adapter->handle : handle;
}

// The frame of both entry points: the adapter record, the device-up test and
// diagnostics mode; then the routine with the block's place.
template <typename Routine>
VTMAPI_STATUS Framed(const char* name, uint32_t handle, const TempDiag::Routines& routines, Routine routine) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  handle = NetworkHandle(handle);
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = TempDiag::Check(name, handle, &inDiag, &copy);
  if (s != VTMAPI_OK) return s;
  if ((s = TempDiag::DeviceUp(name, &copy)) != VTMAPI_OK) return s;
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  uint32_t offset = 0, size = 0;
  if ((s = BlockOf(&copy, &offset, &size)) != VTMAPI_OK) {
    if (s == VTMAPI_NOT_SUPPORTED_NIC) LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported NIC card\r\n", name);
    return s;
  }
  return TempDiag::Result(name, TempDiag::Name(&copy, routines), routine(&copy, offset, size));
}

}  // namespace

VTMAPI_STATUS VtmapiGetIscsiCfg(uint32_t handle, uint32_t* buffer, uint32_t* length) {
  if (length == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetIscsiCfg() pLen == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  return Framed("VtmapiGetIscsiCfg", handle,
                TempDiag::Routines{"GetK377IscsiCfg", "GetK373IscsiCfg", "GetK8V47IscsiCfg", "GetK8YXXIscsiCfg", nullptr},
                [&](ADAPTER_INFO* a, uint32_t offset, uint32_t size) -> uint32_t {
    if (buffer == nullptr) {
      *length = size;
      return VTMAPI_OK;
    }
    if (*length < size) {
      *length = size;
      return VTMAPI_BUFSHORT;
    }
    uint32_t s = FamilyOf(a)->Serves(kFamilySecureNvm) ? secure_nvm_read(a->service_name, offset, size, buffer, 1)
                                                        : Wt3ReadEeprom(a, offset, buffer, size);
    if (s == VTMAPI_OK) *length = size;
    return s;
  });
}

VTMAPI_STATUS VtmapiSetIscsiCfg(uint32_t handle, const uint32_t* block, uint32_t length) {
  if (block == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetIscsiCfg() pBuf == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  return Framed("VtmapiSetIscsiCfg", handle,
                TempDiag::Routines{"SetK377IscsiCfg", "SetK373IscsiCfg", "SetK8V47IscsiCfg", "SetK8YXXIscsiCfg", nullptr},
                [&](ADAPTER_INFO* a, uint32_t offset, uint32_t size) -> uint32_t {
    if (length != size) return VTMAPI_INVALID_PARAMETER;
    if (FamilyOf(a)->Serves(kFamilySecureNvm))
      return secure_nvm_write_data_internal(a->service_name, offset, block, size);
    return Wt3WriteEeprom(a, offset, block, size);
  });
}

void vtdm::api::RegisterIscsiCfgBlocks() {
  FamilyHooksOf(VT_NIC_K377)->iscsi_cfg_block = BlockPerFunction;
  FamilyHooksOf(VT_NIC_K373)->iscsi_cfg_block = BlockPerZv2Function;
  FamilyHooksOf(VT_NIC_K8V47)->iscsi_cfg_block = BlockPerPort;
  FamilyHooksOf(VT_NIC_K8YXX)->iscsi_cfg_block = BlockInImage;
}
