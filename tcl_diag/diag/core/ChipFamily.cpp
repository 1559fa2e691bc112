// The family descriptors (ChipFamily.h): facts here, hooks filled by the
// layers above when the library starts.
#include "ChipFamily.h"

#include "AdapterInfo.h"
#include "Discovery.h"
#include "NvramAccess.h"
#include "VtmapiLog.h"

namespace {

// The parameter list's chip id: from the chip id for the older families, one
// list per family for Zr4 and Rvu.
uint32_t WexaParamChip(const _ADAPTER_INFO* a) { return a->chip_rev_id >> 12; }
uint32_t ChipIdParamChip(const _ADAPTER_INFO* a) { return a->chip_rev_id >> 16; }
uint32_t Zr4ParamChip(const _ADAPTER_INFO*) { return 0x16E4; }
uint32_t RvuParamChip(const _ADAPTER_INFO*) { return 0x9702; }

// Wexa reads a flash part by the kilobyte, a serial EEPROM 16 bytes at a
// time; the second generation and Morvik by the request's size.
uint32_t WexaEepromMaxAccess(_ADAPTER_INFO* adapter, uint32_t) {
  int flash = IsFlashNVRM(adapter);
  uint32_t size = flash ? 1024 : 16;
  LogMsg(VTMAPI_LOG_DEBUG, "GetEepromMaxAccessSize: bFlashDetected = 0x%x, eeprom_type = 0x%x\n",
         static_cast<unsigned>(flash), adapter->nvram_flags);
  return size;
}
uint32_t RequestEepromMaxAccess(_ADAPTER_INFO*, uint32_t length) { return length < 17 ? 16 : 1024; }

// The revision of a Wexa chip, corrected for the parts whose revision
// register reads other than their stepping.
uint32_t WexaChipRev(_ADAPTER_INFO* adapter) {
  uint32_t c = adapter->chip_rev_id;
  uint32_t v = c;
  const bool maker = adapter->vendor_id == 0x1E6B;
  const uint32_t rev = (c >> 8) & 0xF, low = c & 0xFF;
  if (maker && adapter->device_id == 0x1645 && rev == 1) v &= 0xF0FF;
  if (maker && adapter->device_id == 0x1644 && rev == 1 && low == 4) v = (v & 0xFF00) | 3;
  if (maker && adapter->device_id == 0x1645 && rev == 1 && low == 5) v = (v & 0xFF00) | 3;
  if ((c >> 12) == 9 && low == 1 && adapter->revision == 0xA2) {
    adapter->chip_rev_id = 0x9002;
    v = 0x9002;
  }
  c = adapter->chip_rev_id;
  if (maker && adapter->device_id == 0x165A && (c >> 12) == 0xA && ((c >> 8) & 0xF) == 2) v &= 0xF0FF;
  return v;
}
uint32_t ShiftedChipRev(_ADAPTER_INFO* adapter) { return adapter->chip_rev_id >> 4; }

constexpr uint32_t kWexaFacts = kFamilyRevisionPredicates | kFamilyAsf | kFamilyChipRegisterAccess |
                               kFamilyFirmwareInfo | kFamilyDualMacPorts;
constexpr uint32_t kSecondFacts = kFamilyMakerNamed;
constexpr uint32_t kMorvikFacts = kFamilyMakerNamed | kFamilyMultiFunction | kFamilySwitchDependent |
                                 kFamilyDcbxSriovFcoe | kFamilyExtendedNvmDirectory;
constexpr uint32_t kZr4Facts = kFamilyDcbxSriovFcoe | kFamilyExtendedNvmDirectory | kFamilySecureNvm |
                              kFamilyStorageFunctions | kFamilyNvmCfgOptions | kFamilyRdma |
                              kFamilyMultiSpeedPorts | kFamilySfpReport | kFamilyPortPartitions;

ChipFamily families[] = {
    {"Wexa", VT_NIC_K377, kWexaFacts, WexaParamChip, WexaEepromMaxAccess, WexaChipRev, IdentifyK377, {}},
    {"second generation", VT_NIC_K373, kSecondFacts, ChipIdParamChip, RequestEepromMaxAccess, ShiftedChipRev,
     IdentifyK373, {}},
    {"Morvik", VT_NIC_K8V47, kMorvikFacts, ChipIdParamChip, RequestEepromMaxAccess, ShiftedChipRev, IdentifyK8V47,
     {}},
    {"Zr4", VT_NIC_K8YXX, kZr4Facts, Zr4ParamChip, nullptr, nullptr, IdentifyK8YXX, {}},
    {"Rvu", VT_NIC_RIVULET, 0, RvuParamChip, nullptr, nullptr, nullptr, {}},
};

const ChipFamily kNoFamily = {"", VT_NIC_NOT_SUPPORTED, 0, nullptr, nullptr, nullptr, nullptr, {}};

ChipFamily* ChipFamilyFind(uint32_t nic_type) {
  for (ChipFamily& f : families)
    if (f.nic_type == nic_type) return &f;
  return nullptr;
}

}  // namespace

const ChipFamily* FamilyOf(uint32_t nic_type) {
  const ChipFamily* f = ChipFamilyFind(nic_type);
  return f != nullptr ? f : &kNoFamily;
}

const ChipFamily* FamilyOf(const _ADAPTER_INFO* adapter) {
  return adapter != nullptr ? FamilyOf(adapter->adapter.nic_type) : &kNoFamily;
}

ChipFamilyHooks* FamilyHooksOf(uint32_t nic_type) {
  ChipFamily* f = ChipFamilyFind(nic_type);
  return f != nullptr ? &f->hooks : nullptr;
}
