// Boot agent (option ROM) parameters of a port: from NVRAM for the second
// generation and Morvik, from the management firmware's mirror of the NVRAM
// configuration for Zr4 (ChipLayout.h).
#include "ChipSupport.h"
#include "ChipFamily.h"
#include "PartitionCfg.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipLayout.h"
#include "ChipNvram.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace vtdm::chiplayout;

bool VersionServed(const Vt_RBX_PARAMS* p) { return p->version >= 1 && p->version <= 3; }

// The block words 2 to 14 (all but the caller's version).
void BootAgentCfgFill(Vt_RBX_PARAMS* p, const uint32_t* words) {
  memcpy(reinterpret_cast<uint32_t*>(p) + 1, words, kBootCfgWords * 4);
}

// Where the port's block lies: in the image the family's NVRAM directory
// lists. 0, or the lookup's status.
uint32_t NvramBlock(_ADAPTER_INFO* adapter, uint32_t port, uint32_t* offset) {
  const uint32_t type =
      FamilyOf(adapter)->Serves(kFamilyExtendedNvmDirectory) ? kNvramBootCfgType : kNvramBootCfgTypeZv2;
  uint32_t start = 0;
  uint32_t s = vtdm::chips::FindNvramImage(adapter, type, kNvramBootCfgSize, &start);
  if (s != 0) return s;
  *offset = start + port * kNvramBootCfgPortStride;
  return 0;
}

uint32_t FromNvram(const _ADAPTER_INFO* adapter, uint32_t port, Vt_RBX_PARAMS* params) {
  if (!VersionServed(params)) return VTMAPI_UNSUPPORTED_VERSION;
  if (port >= kNvramBootCfgPorts) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy = *adapter;
  uint32_t words[kBootCfgWords], offset = 0;
  uint32_t s = NvramBlock(&copy, port, &offset);
  if (s == 0) s = vtdm::chips::ReadNvram(&copy, offset, words, sizeof words);
  if (s != 0) return s;
  for (uint32_t& w : words) w = ntohl(w);
  BootAgentCfgFill(params, words);
  return 0;
}

// The NIC function of a Zr4 storage function: the first network record of
// the same PCI device.
const ADAPTER_INFO* NicFunctionOf(const _ADAPTER_INFO* storage) {
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    if ((a->flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) != 0) continue;
    if (FamilyOf(a)->Serves(kFamilyStorageFunctions) && a->domain_no == storage->domain_no &&
        a->bus_no == storage->bus_no && a->device_no == storage->device_no)
      return a;
  }
  return nullptr;
}

// The record of the Zr4 network function that holds the port's block (a
// storage function's NIC function), with its port identified: 0, 5 when a
// storage function has no NIC function, 1 when the port count is 0.
uint32_t Zr4PortOf(const _ADAPTER_INFO* adapter, ADAPTER_INFO* nic) {
  *nic = *adapter;
  if ((adapter->flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) != 0) {
    const ADAPTER_INFO* n = NicFunctionOf(adapter);
    if (n == nullptr) return VTMAPI_INVALID_PARAMETER;
    *nic = *n;
  }
  UpdateK8YxxAdapterInfo(nic);
  return nic->uMaxPhyPorts == 0 ? 1 : 0;
}

// The Zr4 mirror holds four port blocks; a port number beyond them would
// address the words that follow. 0, or 5.
uint32_t Zr4PortBlock(const ADAPTER_INFO& nic, uint32_t* offset) {
  if (nic.port_id >= kNvramBootCfgPorts) return VTMAPI_INVALID_PARAMETER;
  *offset = kZr4RegBootCfgBase + nic.port_id * kZr4RegBootCfgPortStride;
  return 0;
}

// The boot protocol of each Zr4 PCI function, one word per function number,
// beside the port blocks of the mirror: a record whose prevent_fcoe holds a
// function's PCI location (domain << 16 | bus << 8 | device << 3 |
// function) reads or writes that word in place of the port's protocol.
constexpr uint32_t kZr4RegFuncBootProtBase = 0x9900;
constexpr uint32_t kZr4FuncBootProtWords = 16;

uint32_t PciLocation(const ADAPTER_INFO& a) {
  return a.domain_no << 16 | a.bus_no << 8 | a.device_no << 3 | a.function_no;
}

// The network record to address the function at a PCI location through,
// and the register of its boot protocol; 0, or 5 when no Zr4 function is
// there.
uint32_t Zr4FunctionBootProtocol(uint32_t location, const ADAPTER_INFO** nic, uint32_t* offset) {
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    if (!FamilyOf(a)->Serves(kFamilyStorageFunctions) || PciLocation(*a) != location) continue;
    if (a->function_no >= kZr4FuncBootProtWords) return VTMAPI_INVALID_PARAMETER;
    *nic = NicFunctionOf(a);
    if (*nic == nullptr) return VTMAPI_INVALID_PARAMETER;
    *offset = kZr4RegFuncBootProtBase + 4 * a->function_no;
    return 0;
  }
  return VTMAPI_INVALID_PARAMETER;
}

uint32_t Zr4RegWrite(const _ADAPTER_INFO* nic, uint32_t offset, uint32_t value) {
  char cmd[64];
  snprintf(cmd, sizeof cmd, "reg_write 0x%X 0x%X\n", offset, value);
  return vtdm::chips::DebugfsCommand(vtdm::chips::OzdDebugfsNode(nic, "tests"), cmd, nullptr);
}

// Writes words 2 to 14 of the record into the port's NVRAM block; the
// version is checked before anything is written.
uint32_t ToNvram(_ADAPTER_INFO* adapter, uint32_t port, const Vt_RBX_PARAMS* params) {
  if (!VersionServed(params)) return VTMAPI_UNSUPPORTED_VERSION;
  if (port >= kNvramBootCfgPorts) return VTMAPI_INVALID_PARAMETER;
  uint32_t words[kBootCfgWords], offset = 0;
  memcpy(words, reinterpret_cast<const uint32_t*>(params) + 1, sizeof words);
  for (uint32_t& w : words) w = htonl(w);
  if (uint32_t s = NvramBlock(adapter, port, &offset)) return s;
  return Wt3WriteEeprom(adapter, offset, words, sizeof words);
}

// The Zr4 management firmware mirrors the block in its register window and
// takes writes to it through the core driver's register command.
uint32_t ToZr4Registers(const _ADAPTER_INFO* adapter, const Vt_RBX_PARAMS* params) {
  if (!VersionServed(params)) return VTMAPI_UNSUPPORTED_VERSION;
  if (params->prevent_fcoe != 0) {
    const ADAPTER_INFO* owner = nullptr;
    uint32_t offset = 0;
    if (uint32_t s = Zr4FunctionBootProtocol(params->prevent_fcoe, &owner, &offset)) return s;
    return Zr4RegWrite(owner, offset, params->boot_prot);
  }
  ADAPTER_INFO nic;
  const uint32_t found = Zr4PortOf(adapter, &nic);
  if (found != 0) return found;
  uint32_t base = 0;
  if (uint32_t s = Zr4PortBlock(nic, &base)) return s;
  const uint32_t* words = reinterpret_cast<const uint32_t*>(params) + 1;
  for (uint32_t i = 0; i < kBootCfgWords; ++i)
    if (uint32_t s = Zr4RegWrite(&nic, base + 4 * i, words[i])) return s;
  return 0;
}

}  // namespace

uint32_t GetK377RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  if (SB2_OTPIsSelfbootII(adapter)) return VTMAPI_NOT_SUPPORTED_NIC;
  return FromNvram(adapter, adapter->function_no, params);
}
uint32_t SetK377RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  if (SB2_OTPIsSelfbootII(adapter)) return VTMAPI_NOT_SUPPORTED_NIC;
  return ToNvram(adapter, adapter->function_no, params);
}
uint32_t SetK373RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  return ToNvram(adapter, adapter->function_no, params);
}
uint32_t SetK8V47RbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  return ToNvram(adapter, adapter->function_no & 1, params);
}
uint32_t SetK8YXXRbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) { return ToZr4Registers(adapter, params); }
uint32_t SetKLPRbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) { return ToZr4Registers(adapter, params); }
uint32_t GetK8YXXKLPRbxCfg(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) { return GetK8YXXRbxCfg(adapter, params); }

uint32_t GetK373RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  return FromNvram(adapter, adapter->function_no, params);
}

uint32_t GetK8V47RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  return FromNvram(adapter, adapter->function_no & 1, params);
}

uint32_t GetK8YXXRbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params) {
  if (!VersionServed(params)) return VTMAPI_UNSUPPORTED_VERSION;
  ADAPTER_INFO nic;
  const uint32_t found = Zr4PortOf(adapter, &nic);
  if (found != 0) return found;
  uint32_t base = 0;
  if (uint32_t s = Zr4PortBlock(nic, &base)) return s;
  uint32_t words[kBootCfgWords];
  for (uint32_t i = 0; i < kBootCfgWords; ++i)
    if (uint32_t s = reg_read(&nic, base + 4 * i, &words[i])) return s;
  const uint32_t selector = params->prevent_fcoe;
  BootAgentCfgFill(params, words);
  if (selector == 0) return 0;
  // One function's boot protocol in place of the port's.
  params->prevent_fcoe = selector;
  const ADAPTER_INFO* owner = nullptr;
  uint32_t offset = 0;
  if (uint32_t s = Zr4FunctionBootProtocol(selector, &owner, &offset)) return s;
  return reg_read(owner, offset, &params->boot_prot);
}
