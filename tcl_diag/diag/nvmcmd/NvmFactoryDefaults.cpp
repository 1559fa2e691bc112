// The factory default configuration of a Zr4 adapter and the defaults of
// its iSCSI and FCoE boot configuration images (see NvmRepair.h).
#include "NvmRepair.h"

#include "BootCfgImages.h"
#include "BootCfgText.h"
#include "DebugDump.h"
#include "FwUpgInterp.h"  // printfWrapper
#include "NvmCfgFields.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "Zr4Editions.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"

#include <cstddef>
#include <cstring>
#include <vector>

using namespace nvmcfg;

namespace {

constexpr int kNoImage = 30;
constexpr uint64_t kFactoryDefaultRequest = 1ull << 50;
constexpr uint32_t kNvmFactoryDefaultsDumpCfg = 0x100, kNvmFactoryDefaultsDumpDefault = 0x200;

// Both boot configuration images: the id word, then four blocks, each
// starting with its id word.
constexpr uint32_t kBootBlocks = 4;
// The blocks of both images lie behind one id word.
constexpr uint32_t kBlock0 = offsetof(nvm_iscsi_cfg, block);
static_assert(offsetof(nvm_fcoe_cfg, block) == kBlock0, "both images keep their blocks behind one id word");

// DHCP for the TCP/IP and for the iSCSI configuration; request timeout and
// port login time 60 seconds; the target enabled on TCP port 3260.
constexpr uint32_t kIscsiDhcpFlags = 0x6, kIscsiTimeouts = 0x003C003C, kTargetEnabled = 1, kIscsiPort = 0x0CBC;
constexpr char kDhcpVendorId[] = "VLTN ISAN";
constexpr char kDefaultInitiator[] = "iqn.2001-04.com.veltrin:zr4-iscsi-boot";
// Fabric and target login retries: 5 each, 10 each on Ardent editions.
constexpr uint32_t kFcoeRetries = 0x0505, kArdentFcoeRetries = 0x0A0A;

void PutWord(std::vector<uint8_t>* image, uint32_t at, uint32_t value) { memcpy(image->data() + at, &value, 4); }

// A cleared image of full length with the ids of the loaded one (as far as
// it reaches), or a nonzero status.
int ClearedImage(Tcl_Interp* interp, uint32_t type, uint32_t size, uint32_t blockSize, std::vector<uint8_t>* out) {
  uint32_t* loaded = nullptr;
  uint32_t start = 0, length = 0;
  if (nvm_load_image(interp, type, &loaded, &start, &length) != 0 || loaded == nullptr) {
    os_if_free(loaded);
    return kNoImage;
  }
  out->assign(size, 0);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(loaded);
  for (uint32_t at : {0u, kBlock0, kBlock0 + blockSize, kBlock0 + 2 * blockSize, kBlock0 + 3 * blockSize})
    if (at + 4 <= length) memcpy(out->data() + at, bytes + at, 4);
  os_if_free(loaded);
  return 0;
}

void PrintFailure(const char* text) { print_msg(text, kMsgFailure); }

}  // namespace

int set_defaults_iscsi_cfg(_NVM_INTERFACE_ nvm) {
  std::vector<uint8_t> image;
  const int rc = ClearedImage(nvm.m_tcl_interp, kZr4IscsiCfg, kIscsiCfgImageSize, sizeof(nvm_iscsi_block), &image);
  if (rc != 0) return rc;
  for (uint32_t b = 0; b < kBootBlocks; ++b) {
    const uint32_t block = kBlock0 + b * sizeof(nvm_iscsi_block);
    PutWord(&image, block + offsetof(nvm_iscsi_block, generic.ctrl_flags), kIscsiDhcpFlags);
    PutWord(&image, block + offsetof(nvm_iscsi_block, generic.timeout), kIscsiTimeouts);
    memcpy(image.data() + block + offsetof(nvm_iscsi_block, generic.dhcp_vendor_id), kDhcpVendorId,
           sizeof kDhcpVendorId - 1);
    memcpy(image.data() + block + offsetof(nvm_iscsi_block, initiator.initiator_name), kDefaultInitiator,
           sizeof kDefaultInitiator - 1);
    for (uint32_t t = 0; t < sizeof(nvm_iscsi_block::target) / sizeof(nvm_iscsi_target); ++t) {
      const uint32_t target = block + offsetof(nvm_iscsi_block, target) + t * sizeof(nvm_iscsi_target);
      PutWord(&image, target + offsetof(nvm_iscsi_target, ctrl_flags), kTargetEnabled);
      PutWord(&image, target + offsetof(nvm_iscsi_target, generic_cont0), kIscsiPort);
    }
  }
  return nvm_store_image(nvm.m_tcl_interp, "-iscsi_cfg", image.data(), kIscsiCfgImageSize);
}

int set_defaults_fcoe_cfg(_NVM_INTERFACE_ nvm) {
  std::vector<uint8_t> image;
  const int rc = ClearedImage(nvm.m_tcl_interp, kZr4FcoeCfg, kFcoeCfgImageSize, sizeof(nvm_fcoe_block), &image);
  if (rc != 0) return rc;
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(nvm.m_tcl_interp, &vid, &did, &svid, &ssid);
  const uint32_t retries =
      is_ardent_adapter(static_cast<uint16_t>(vid), static_cast<uint16_t>(svid), static_cast<uint16_t>(ssid))
          ? kArdentFcoeRetries
          : kFcoeRetries;
  for (uint32_t b = 0; b < kBootBlocks; ++b) {
    const uint32_t block = kBlock0 + b * sizeof(nvm_fcoe_block);
    PutWord(&image, block + offsetof(nvm_fcoe_block, generic.retry_count), retries);
    for (uint32_t t = 0; t < sizeof(nvm_fcoe_block::target) / sizeof(nvm_fcoe_target); ++t)
      PutWord(&image, block + offsetof(nvm_fcoe_block, target) + t * sizeof(nvm_fcoe_target) +
                          offsetof(nvm_fcoe_target, ctrl_flags),
              kTargetEnabled);
  }
  return nvm_store_image(nvm.m_tcl_interp, "-fcoe_cfg", image.data(), kFcoeCfgImageSize);
}

namespace {

// NVM_CFG1 from DEFAULT_CFG, the board's package version, port MACs and EFI
// version kept: 0, 30 or -1, after the messages.
int RestoreNvmCfg1(Tcl_Interp* interp) {
  uint32_t* def = nullptr;
  uint32_t* cfg = nullptr;
  if (load_cfg_image(interp, kZr4DefaultCfg, &def) != 0) {
    PrintFailure("Unable to find DEFAULT_CFG image, restore to factory default configuration failed.\n");
    return kNoImage;
  }
  if (load_cfg_image(interp, kZr4NvmCfg1, &cfg) != 0) {
    PrintFailure("Unable to find NVM_CFG1 image, restore to factory default configuration failed.\n");
    os_if_free(def);
    return kNoImage;
  }
  Word(def, kMbiVersionAt) = (Word(def, kMbiVersionAt) & 0xFF000000u) | (Word(cfg, kMbiVersionAt) & 0xFFFFFF);
  Word(def, kMbiDateAt) = Word(cfg, kMbiDateAt);
  for (uint32_t p = 0; p < 4; ++p)
    if (MacAt(def, PortBlock(p) + kPortMacAt) == 0) PutMac(def, PortBlock(p) + kPortMacAt, MacAt(cfg, PortBlock(p) + kPortMacAt));
  if (Word(def, kEfiAt) == 0) Word(def, kEfiAt) = Word(cfg, kEfiAt);
  int rc = 0;
  if (nvm_store_cfg_zr4(interp, kZr4NvmCfg1, reinterpret_cast<uint8_t*>(def), kNvmCfgBytes, 0) != 0) {
    PrintFailure("Unable to write NVM_CFG1, restore to factory default configuration failed. !\n");
    rc = -1;
  } else {
    printfWrapper("\nRestored factory default configuration successfully.\n");
  }
  os_if_free(def);
  os_if_free(cfg);
  return rc;
}

}  // namespace

int restore_factory_default_cfg_zr4(_NVM_INTERFACE_ nvm) {
  Tcl_Interp* interp = nvm.m_tcl_interp;
  remove_dumps(&g_parsed_file_names);
  use_ethtool_f_upgrade(interp, kNvmFactoryDefaultsDumpCfg | kNvmFactoryDefaultsDumpDefault, false);
  int rc = 0;
  if (COMMON_NVM_IS_Zr4_KLP()) {
    FWUPG_CFG_DATA_T request = {};
    request.option_flag = kFactoryDefaultRequest;
    rc = common_nvm_write_nvm_cfg_klp(&request, 1);
  } else {
    rc = RestoreNvmCfg1(interp);
    if (!g_use_dump_files) {
      // The boot configurations are reset also when NVM_CFG1 could not be.
      const int iscsi = set_defaults_iscsi_cfg(nvm);
      if (iscsi != 0) PrintFailure("Failed to restore default values of ISCSI CFG block\n");
      const int fcoe = set_defaults_fcoe_cfg(nvm);
      if (fcoe != 0) PrintFailure("Failed to restore default values of FCoE CFG block\n");
      if (rc == 0) rc = iscsi != 0 ? iscsi : fcoe;
    }
  }
  if (g_use_dump_files) {
    remove_dumps(&g_parsed_file_names);
    g_use_dump_files = false;
  }
  return rc;
}
