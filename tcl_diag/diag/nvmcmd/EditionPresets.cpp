// The edition presets (see EditionPresets.h); the tables are data in
// EditionPresetTables.cpp.
#include "EditionPresets.h"

#include "EditionPresetTables.h"
#include "FwUpgZv2.h"
#include "MorvikImageFile.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmVpd.h"
#include "VendorIds.h"
#include "Zr4CfgEntry.h"
#include "Zr4Editions.h"
#include "Zr4Option.h"

#include <arpa/inet.h>

#include <climits>

#include <vector>

namespace {

constexpr uint64_t kSetOption = 0x4000;
constexpr uint32_t kProtocolMask = 117;
constexpr uint64_t kRdmaProtocols = 0x1 | 0x8 | 0x10;  // Ethernet, RoCE, iWARP
// What a Zr4 preset step answers when it wrote nothing; the presets answer
// the status of their last write, 0 when there was none.
constexpr int kNoWrite = INT_MIN;
int Answer(int status) { return status == kNoWrite ? 0 : status; }

struct Ids {
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
};
Ids AdapterIds(Tcl_Interp* interp) {
  Ids ids;
  get_4part_pci_ids(interp, &ids.vid, &ids.did, &ids.svid, &ids.ssid);
  return ids;
}

// Sets RDMA enablement past the capability check for one write; the flag is
// put back whatever the write answers.
class ForcedRdma {
 public:
  explicit ForcedRdma(bool on) : saved_(force_rdma_zr4_jw) {
    if (on) force_rdma_zr4_jw = true;
  }
  ~ForcedRdma() { force_rdma_zr4_jw = saved_; }
  ForcedRdma(const ForcedRdma&) = delete;
  ForcedRdma& operator=(const ForcedRdma&) = delete;

 private:
  bool saved_;
};

// Writes the options in one call of the configuration writer, then option
// 117 with the RDMA protocols added when asked (left out when it cannot be
// read).
int WriteZr4(Tcl_Interp* interp, const PresetList& list, bool addRdma, bool forceRdma, bool all = true) {
  std::vector<FWUPG_CFG_DATA_T> items;
  for (size_t i = 0; i < list.count; ++i) {
    FWUPG_CFG_DATA_T r = {};
    r.option_flag = kSetOption;
    r.param_index = list.options[i].option;
    r.param_value = list.options[i].value;
    items.push_back(r);
  }
  uint64_t protocols = 0;
  if (addRdma && access_cfg_value_zr4(interp, nullptr, kProtocolMask, protocols, 0, false) == 0) {
    FWUPG_CFG_DATA_T r = {};
    r.option_flag = kSetOption;
    r.param_index = kProtocolMask;
    r.param_value = protocols | kRdmaProtocols;
    items.push_back(r);
  }
  if (items.empty()) return kNoWrite;
  ForcedRdma forced(forceRdma);
  return set_nvm_cfg_zr4(nvm_interface(interp), items.data(), static_cast<u32_t>(items.size()), all);
}

// The preset of the adapter's subsystem id, when the table has one.
int WriteBySsid(Tcl_Interp* interp, const Zr4SsidPreset* table, bool all = true) {
  const Ids ids = AdapterIds(interp);
  for (const Zr4SsidPreset* p = table; p->ssid != 0; ++p)
    if (is_this_adapter(static_cast<uint16_t>(ids.ssid), p->ssid))
      return WriteZr4(interp, p->options, p->add_rdma, p->force_rdma, all);
  return kNoWrite;
}

bool AnyPair(const Ids& ids, const DevicePair* pairs) {
  for (const DevicePair* p = pairs; p->device != 0; ++p)
    if (is_this_adapter(static_cast<uint16_t>(ids.vid), static_cast<uint16_t>(ids.did),
                        static_cast<uint16_t>(ids.svid), static_cast<uint16_t>(ids.ssid), p->device, p->ssid))
      return true;
  return false;
}

// A Zr4 JW adapter of the edition the predicate tests (vendor, subsystem
// vendor, subsystem).
bool JwEdition(const Ids& ids, int (*edition)(uint16_t, uint16_t, uint16_t)) {
  return COMMON_NVM_IS_Zr4_JW() && edition(static_cast<uint16_t>(ids.vid), static_cast<uint16_t>(ids.svid),
                                           static_cast<uint16_t>(ids.ssid)) != 0;
}

bool HasSsid(Tcl_Interp* interp, const uint16_t* ssids) {
  const uint32_t ssid = AdapterIds(interp).ssid;
  for (const uint16_t* s = ssids; *s != 0; ++s)
    if (ssid == *s) return true;
  return false;
}

// One Morvik item through the Morvik configuration writer (one record; its
// last argument is the multi-function mode, 0 here).
int WriteMorvik(Tcl_Interp* interp, const MorvikItem& item) {
  FWUPG_CFG_DATA_T r = {};
  r.option_flag = item.code;
  r.param_index = item.code == kSetOption ? item.option : 0;
  r.param_value = item.value;
  return static_cast<int>(get_FwUpgZv2()->set_nvm_cfg_K8V47(nvm_interface(interp), &r, 0));
}

int RunMorvik(Tcl_Interp* interp, const MorvikPreset& preset) {
  if (!HasSsid(interp, preset.ssids)) return 0;
  int rc = 0;
  for (size_t i = 0; i < preset.count; ++i) rc = WriteMorvik(interp, preset.items[i]);
  return rc;
}

int SwitchIfListed(Tcl_Interp* interp, const uint16_t* ssids, uint32_t option, uint32_t value) {
  if (!HasSsid(interp, ssids)) return 0;
  return WriteMorvik(interp, {kSetOption, option, value});
}

int Cantrel(Tcl_Interp* interp) { return WriteBySsid(interp, kCantrelPresets, false); }

int JwVeltrin(Tcl_Interp* interp) {
  const Ids ids = AdapterIds(interp);
  if (!JwEdition(ids, is_veltrin_zr4_adapter)) return kNoWrite;
  if (AnyPair(ids, kJwVeltrinRdmaPairs)) return WriteZr4(interp, kJwVeltrinBoth, true, true);
  return WriteZr4(interp, kJwVeltrinDefault, false, true);
}

int Pldm(Tcl_Interp* interp) {
  if (!force_pldm_env() || !AnyPair(AdapterIds(interp), kTismerPldmPairs)) return kNoWrite;
  return WriteZr4(interp, kTismerPldm, false, false);
}

}  // namespace

int set_options_if_ardent(Tcl_Interp* interp, const char* vpd_file) {
  FwUpgZv2LogMsg(pFwUpgLogFile, "Setting VPD inforamtion and NVM options in NVM\n");
  set_vpd_values_if_zr4_ardent(interp, vpd_file);
  return set_options_if_zr4_ardent(interp);
}

int set_options_if_zr4_ardent(Tcl_Interp* interp) { return Answer(WriteBySsid(interp, kArdentPresets)); }

int set_options_if_corrin(Tcl_Interp* interp) {
  FwUpgZv2LogMsg(pFwUpgLogFile, "Setting NVM options in NVM\n");
  return set_options_if_zr4_corrin(interp);
}

int set_options_if_zr4_corrin(Tcl_Interp* interp) { return Answer(WriteBySsid(interp, kCorrinPresets)); }

int set_options_if_veltrin(Tcl_Interp* interp) {
  FwUpgZv2LogMsg(pFwUpgLogFile, "Setting NVM options in NVM for certain adapters\n");
  int last = kNoWrite;
  for (int (*step)(Tcl_Interp*) : {Cantrel, JwVeltrin, Pldm}) {
    const int rc = step(interp);
    if (rc != kNoWrite) last = rc;
  }
  return Answer(last);
}

int set_options_if_zr4_cantrel(Tcl_Interp* interp) { return Answer(Cantrel(interp)); }
int set_options_if_zr4_jw_veltrin(Tcl_Interp* interp) { return Answer(JwVeltrin(interp)); }
int set_pldm_option_tismer(Tcl_Interp* interp) { return Answer(Pldm(interp)); }

int set_options_if_stavro(Tcl_Interp* interp) {
  FwUpgZv2LogMsg(pFwUpgLogFile, "Setting NVM options in NVM for certain adapters\n");
  return set_options_if_zr4_jw_stavro(interp);
}

int set_options_if_zr4_jw_stavro(Tcl_Interp* interp) {
  if (!JwEdition(AdapterIds(interp), is_stavro_zr4_adapter)) return 0;
  return Answer(WriteZr4(interp, kJwStavro, true, false));
}

int set_options_if_Zr4(Tcl_Interp* interp) {
  for (const Zr4IdPreset* p = kZr4IdPresets; p->vendor != 0; ++p)
    if (check_vid_did(interp, htonl(uint32_t{p->vendor} << 16 | p->device),
                      htonl(uint32_t{p->subsys_id} << 16 | p->subsys_vendor)) == 0)
      return Answer(WriteZr4(interp, p->options, false, false));
  return 0;
}

int set_options_if_thessen(Tcl_Interp* interp) { return RunMorvik(interp, kThessenPreset); }
int set_options_if_pellix(Tcl_Interp* interp) { return RunMorvik(interp, kPellixPreset); }
int set_options_if_korvan(Tcl_Interp* interp) { return RunMorvik(interp, kKorvanPreset); }
int set_options_if_dunstor(Tcl_Interp* interp) { return RunMorvik(interp, kDunstorPreset); }
int set_options_if_drennel(Tcl_Interp* interp) { return RunMorvik(interp, kDrennelPreset); }

int set_options_if_tovik(Tcl_Interp* interp) {
  for (uint16_t device : {0x16A2, 0x16A4, 0x16AD})
    if (check_vid_did(interp, htonl(uint32_t{vtdm::kVendorVeltrin} << 16 | device),
                      htonl(uint32_t{0x8107} << 16 | vtdm::kVendorPartnerB)) == 0)
      return WriteMorvik(interp, {kSetOption, 247, 2});
  return 0;
}

int set_cfg_option_occb(Tcl_Interp* interp, uint32_t value) { return SwitchIfListed(interp, kOccbSsids, 248, value); }
int set_cfg_option_dci(Tcl_Interp* interp, uint32_t value) { return SwitchIfListed(interp, kDciSsids, 239, value); }
