// Boot agent (option ROM) parameters of a port: from NVRAM for the second
// generation and Morvik, from the management firmware's mirror of the NVRAM
// configuration for Zr4 (ChipLayout.h).
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipLayout.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

using namespace vtdm::chiplayout;

bool VersionServed(const Vt_RBX_PARAMS* p) { return p->version >= 1 && p->version <= 3; }

// The block words 2 to 14 (all but the caller's version).
void Fill(Vt_RBX_PARAMS* p, const uint32_t* words) {
  memcpy(reinterpret_cast<uint32_t*>(p) + 1, words, kBootCfgWords * 4);
}

uint32_t FromNvram(const _ADAPTER_INFO* adapter, uint32_t port, Vt_RBX_PARAMS* params) {
  if (!VersionServed(params)) return VTMAPI_UNSUPPORTED_VERSION;
  if (port >= kNvramBootCfgPorts) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy = *adapter;
  uint32_t words[kBootCfgWords];
  uint32_t s = vtdm::chips::ReadNvram(&copy, kNvramBootCfgBase + port * kNvramBootCfgPortStride,
                                      words, sizeof words);
  if (s != 0) return s;
  for (uint32_t& w : words) w = ntohl(w);
  Fill(params, words);
  return 0;
}

// The NIC function of a Zr4 storage function: the first network record of
// the same PCI device.
const ADAPTER_INFO* NicFunctionOf(const _ADAPTER_INFO* storage) {
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    if ((a->flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) != 0) continue;
    if (a->adapter.nic_type == VT_NIC_K8YXX && a->domain_no == storage->domain_no &&
        a->bus_no == storage->bus_no && a->device_no == storage->device_no)
      return a;
  }
  return nullptr;
}

}  // namespace

uint32_t GetK373RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  return FromNvram(adapter, adapter->function_no, params);
}

uint32_t GetK8V47RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  return FromNvram(adapter, adapter->function_no & 1, params);
}

uint32_t GetK8YXXRbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  if (!VersionServed(params)) return VTMAPI_UNSUPPORTED_VERSION;
  ADAPTER_INFO nic = *adapter;
  if ((adapter->flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) != 0) {
    const ADAPTER_INFO* n = NicFunctionOf(adapter);
    if (n == nullptr) return VTMAPI_INVALID_PARAMETER;
    nic = *n;
  }
  UpdateK8YxxAdapterInfo(&nic);
  if (nic.uMaxPhyPorts == 0) return 1;
  uint32_t words[kBootCfgWords];
  for (uint32_t i = 0; i < kBootCfgWords; ++i) {
    uint32_t s = reg_read(&nic, kZr4RegBootCfgBase + nic.port_id * kZr4RegBootCfgPortStride + 4 * i,
                          &words[i]);
    if (s != 0) return s;
  }
  Fill(params, words);
  return 0;
}
