// The engine as chip support's road for its Morvik images (see
// NvmChipRoad.h).
#include "NvmChipRoad.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipNvram.h"
#include "MorvikImageRoad.h"
#include "NvmDir.h"
#include "NvmInterface.h"
#include "NvmPartition.h"
#include "NvmPortWords.h"
#include "NvmProgram.h"
#include "VtmapiStatus.h"

#include <tcl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kNvmChipRoadTypeNicPart = 0x50000001;

// The adapter of the running call (one engine call at a time).
_ADAPTER_INFO* gAdapter = nullptr;

toe_status_t ReadBlock(u32_t, u32_t addr, u32_t nbytes, u32_t* words, bool swap) {
  if (gAdapter == nullptr || vtdm::chips::ReadNvram(gAdapter, addr, words, nbytes / 4 * 4) != VTMAPI_OK) return 1;
  if (swap)
    for (u32_t i = 0; i < nbytes / 4; ++i) words[i] = __builtin_bswap32(words[i]);
  return 0;
}
toe_status_t ReadWord(u32_t dev, u32_t addr, u32_t* value, bool swap) { return ReadBlock(dev, addr, 4, value, swap); }

toe_status_t WriteBlock(u32_t, u32_t addr, u32_t nbytes, u32_t* words, bool swap) {
  const u32_t count = (nbytes + 3) / 4;
  if (swap)
    for (u32_t i = 0; i < count; ++i) words[i] = __builtin_bswap32(words[i]);
  if (gAdapter == nullptr || count == 0) return gAdapter == nullptr ? 1 : 0;
  return Wt3WriteEeprom(gAdapter, addr, words, count * 4) == VTMAPI_OK ? 0 : 1;
}
toe_status_t WriteWord(u32_t dev, u32_t addr, u32_t value, bool swap) { return WriteBlock(dev, addr, 4, &value, swap); }

toe_status_t ReadRegister(u32_t, u32_t addr, u32_t* value) {
  if (gAdapter == nullptr) return 1;
  if (vtdm::chips::ReadRegisterMapped(gAdapter, addr, value)) return 0;
  return vtdm::chips::ReadRegisterDebugfs(vtdm::chips::Kzx2xDebugfsNode(gAdapter, "tests"), addr, value) == 0 ? 0
                                                                                                           : 1;
}

// The adapter made the engine's selected device for the scope. Its "::toe"
// array (function number, device id, port count, NVRAM size) is made only
// when an image must be placed anew: a rewrite in place needs none.
class AdapterCall {
 public:
  explicit AdapterCall(_ADAPTER_INFO* adapter) : adapter_(adapter), prev_(gAdapter) {
    gAdapter = adapter;
    rec_ = {};
    rec_.m_chip_rev_id = adapter->chip_rev_id;
    rec_.m_td_read_nv_mem32 = ReadWord;
    rec_.m_td_write_nv_mem32 = WriteWord;
    rec_.m_td_read_nv_mem_blk = ReadBlock;
    rec_.m_td_write_nv_mem_blk = WriteBlock;
    rec_.m_td_read_reg32 = ReadRegister;
    guard_.reset(new IZv2NvmMgr(&rec_));
  }
  ~AdapterCall() {
    guard_.reset();
    if (rec_.m_tcl_interp != nullptr) Tcl_DeleteInterp(rec_.m_tcl_interp);
    gAdapter = prev_;
  }
  AdapterCall(const AdapterCall&) = delete;
  AdapterCall& operator=(const AdapterCall&) = delete;

  // The device context; false when no interpreter can be made.
  bool WithContext() {
    if (rec_.m_tcl_interp != nullptr) return true;
    rec_.m_tcl_interp = Tcl_CreateInterp();
    if (rec_.m_tcl_interp == nullptr) return false;
    Toe("FUNC_NUM", adapter_->function_no);
    Toe("DID", adapter_->device_id);
    Toe("PORT_CNT", adapter_->uMaxPhyPorts);
    Toe("NVM_SIZE", adapter_->nvram_size & ~0xFFFu);
    return true;
  }

 private:
  void Toe(const char* name, uint32_t value) {
    Tcl_SetVar2(rec_.m_tcl_interp, "::toe", name, std::to_string(value).c_str(), TCL_GLOBAL_ONLY);
  }

  _ADAPTER_INFO* adapter_;
  _ADAPTER_INFO* prev_;
  _NVM_INTERFACE_ rec_;
  std::unique_ptr<IZv2NvmMgr> guard_;
};

// A settings change rewrites the image where the extended directory lists
// it when its length is unchanged, so that no other image moves; an image
// that is new or changes its length is placed as any image of the kind.
int NvmChipRoadProgram(AdapterCall* call, uint32_t type, const void* words, uint32_t bytes) {
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(type, &row) != 0) return -1;
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  if (common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index) != 0) return -1;
  const uint8_t* image = static_cast<const uint8_t*>(words);
  if (found != 0 && length == (bytes + 3) / 4 * 4 + 4)
    return common_nvm_program_nvm(image, bytes, start, PRG_FLAG_APPEND_CRC);
  if (!call->WithContext()) return -1;
  return common_nvm_prog_image_in_extended_dir(image, bytes, row, 0, 1, 0, 0);
}

uint32_t ProgramImage(_ADAPTER_INFO* adapter, uint32_t type, const uint8_t* image, uint32_t bytes) {
  if (image == nullptr) return VTMAPI_INVALID_PARAMETER;
  // The engine takes word values.
  std::vector<uint32_t> words((bytes + 3) / 4, 0);
  for (uint32_t i = 0; i < bytes; ++i) words[i / 4] |= static_cast<uint32_t>(image[i]) << (24 - 8 * (i % 4));
  AdapterCall call(adapter);
  return NvmChipRoadProgram(&call, type, words.data(), bytes) == 0 ? VTMAPI_OK : VTMAPI_NVRAM_PROGRAM_FAILED;
}

uint32_t DerivePartitionMacs(_ADAPTER_INFO* adapter) {
  AdapterCall call(adapter);
  _nvm_nic_part_cfg_t part;
  uint32_t present = 0;
  if (common_nvm_nvm_fill_mac_partition_info(&part, &present) != 0) return VTMAPI_READ_EEPROM_FAILED;
  if (present == 0) return VTMAPI_NO_NVMDIR_FOUND;
  if (common_nvm_is_l2_mac_initialized() == 0) return VTMAPI_NO_MAC_ADDR;
  if (common_nvm_derive_mac_partition_blocks(&part) != 0) return VTMAPI_READ_EEPROM_FAILED;
  return NvmChipRoadProgram(&call, kNvmChipRoadTypeNicPart, part.words, sizeof part.words) == 0 ? VTMAPI_OK : VTMAPI_NVRAM_PROGRAM_FAILED;
}

}  // namespace

void RegisterNvmChipRoad() {
  MorvikImageRoad& road = MorvikImages();
  road.program = ProgramImage;
  road.derive_partition_macs = DerivePartitionMacs;
}
