// The Morvik image upgrade flow (see MorvikUpgrade.h).
#include "MorvikUpgrade.h"

#include "FwUpgStatus.h"
#include "HwSetText.h"
#include "IscsiUpgrade.h"
#include "ModuleListText.h"
#include "MorvikMfw.h"
#include "MorvikMfwFinish.h"
#include "MorvikImageFile.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmDelete.h"
#include "NvmDir.h"
#include "NvmGlue.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "OndlDebug.h"
#include "VpdText.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kMorvikUpgradeAppendMagic = 0x669955AA;
constexpr uint32_t kMorvikUpgradeHeaderBytes = 20;
constexpr uint32_t kMorvikUpgradeErrFileRead = 13;
constexpr uint32_t kErrNoMemory = 34;
constexpr uint32_t kErrRefusedImage = 35;
constexpr uint32_t kErrFormat = 78;
constexpr uint32_t kErrProgramming = 70;
constexpr uint32_t kErrPortNumber = 7;
constexpr uint32_t kMorvikUpgradeRegGenericPor0 = 0xA470;

// Tags outside the image table that the flow knows.
constexpr uint32_t kTagIscsiIpv6 = 0x36626900;
constexpr uint32_t kTagIscsiIpv4n6 = 0x6E346269;
constexpr uint32_t kTagIscsiCfgIpv6 = 0x36636269;
constexpr uint32_t kTagFcoePrgOld = 0x70626566;
constexpr uint32_t kTagFcoePrgLegacy = 0x6C706266;

// Options accepted besides the upgrade options of the image table.
const char* const kExtraOptions[] = {"-mfw", "-mfw1", "-bc", "-l2", "-ib_ipv6", "-ib_ipv4n6"};

// The image kinds that live in the extended directory.
const char* const kExtendedDirImages[] = {
    "FCOE_B", "FEB_CFG", "FEB_CPRG", "NIC_PRTION", "VPD",    "Zr3_WC",  "Zr3_PCIE", "Zr3_WC_V2",
    "Zr3_PCIE_V2", "NIV", "MFW1", "MFW2", "MFW2_A", "SWIM1", "SWIM2", "SWIM3", "SWIM4", "SWIM5",
    "SWIM6", "SWIM7", "SWIM8", "SWIM9", "SWIM10", "SWIM11", "SWIM12", "OCNVM", "BOOT_CFG_SHADOW",
    "RQK", "ISCSI_PERS", "MDUMP"};

// Options whose file must carry the append header.
const char* const kAppendOnlyOptions[] = {"-bc", "-ipmi", "-ib", "-ib_ipv6", "-ib_ipv4n6", "-ncsi",
                                          "-l2t", "-l2c", "-l2x", "-l2u", "-feb"};

// Options whose file is a text file, read into its image.
const char* const kTextFileOptions[] = {"-m_pn", "-vpd", "-hw_set"};

// The image of a text file option; empty (after the log line) when the
// file is refused.
std::vector<u8_t> ReadTextFile(const std::string& option, const std::string& path, uint32_t* size) {
  std::vector<u8_t> image;
  *size = 0;
  if (option == "-m_pn") image = tcl_al_read_fmodules(path.c_str(), size);
  if (option == "-vpd") image = tcl_al_read_vpd_text_file(path.c_str(), size, nullptr, nullptr, nullptr, 1);
  if (option == "-hw_set") image = tcl_al_read_hw_set_text_file(path.c_str(), size);
  if (*size > image.size()) *size = static_cast<uint32_t>(image.size());
  if (image.empty()) {
    const char* what = option == "-m_pn" ? "fmodules" : option == "-vpd" ? "VPD" : "hw_set";
    LOG_LINENO.Print(ONDL_DBG_ERROR, "%s: File not found or Improper file format", what);
  }
  return image;
}

// The module list's records as the NVRAM keeps them: words 1 to 9 of each
// 40-byte record (from byte 8; the count at byte 4) byte-reversed.
void ReverseModuleRecords(std::vector<u8_t>* table, uint32_t length) {
  if (length < 8) return;
  uint32_t count = 0;
  memcpy(&count, table->data() + 4, 4);
  for (uint32_t r = 0; r < count && 8 + 40 * (r + 1) <= length; ++r)
    for (uint32_t k = 1; k <= 9; ++k) {
      u8_t* word = table->data() + 8 + 40 * r + 4 * k;
      std::swap(word[0], word[3]);
      std::swap(word[1], word[2]);
    }
}

template <size_t N>
bool MorvikUpgradeOneOf(const std::string& word, const char* const (&list)[N]) {
  for (const char* w : list)
    if (word == w) return true;
  return false;
}

const img_table_t* RowByName(const char* name) {
  for (const img_table_t& row : img_table)
    if (strcmp(row.image_name, name) == 0) return &row;
  return nullptr;
}

const img_table_t* RowByOption(const std::string& option) {
  const std::string o = option == "-ib_ipv6" || option == "-ib_ipv4n6" ? "-ib" : option;
  for (const img_table_t& row : img_table)
    if (row.upgrade_option[0] != '\0' && o == row.upgrade_option) return &row;
  return nullptr;
}

const img_table_t* RowByTag(uint32_t tag) {
  if (tag == kTagIscsiIpv6 || tag == kTagIscsiIpv4n6) return RowByName("ISCSI_B");
  if (tag == kTagIscsiCfgIpv6) return RowByName("I_B_CFG");
  for (const img_table_t& row : img_table)
    if (row.file_tag == tag) return &row;
  return nullptr;
}

bool TagIs(uint32_t tag, const char* name) {
  const img_table_t* row = RowByName(name);
  return row != nullptr && row->file_tag == tag;
}

bool ForExtendedDir(uint32_t tag) {
  if (tag == kTagFcoePrgLegacy) return true;
  for (const char* name : kExtendedDirImages)
    if (TagIs(tag, name)) return true;
  return false;
}

std::string MorvikUpgradeToeText(Tcl_Interp* interp, const char* name) {
  const char* v = Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v == nullptr ? std::string() : std::string(v);
}

uint32_t ToeNumber(Tcl_Interp* interp, const char* name) {
  return static_cast<uint32_t>(strtoul(MorvikUpgradeToeText(interp, name).c_str(), nullptr, 0));
}

void MorvikUpgradeAppend(Tcl_Interp* interp, const char* text) { Tcl_AppendResult(interp, text, static_cast<char*>(nullptr)); }

// The usage built from the image table.
int MorvikUpgradeUsage(Tcl_Interp* interp, Tcl_Obj* const objv[]) {
  std::string text = "[-F] -bc|-l2|-mfw";
  for (const img_table_t& row : img_table) {
    if (row.upgrade_option[0] == '\0') continue;
    text += std::string("|") + row.upgrade_option;
    if (strcmp(row.upgrade_option, "-rbx") == 0) text += "[-d -p [-n <pfn_val>]";
    if (strcmp(row.upgrade_option, "-feb") == 0) text += "[-c|-p|-cp]";
  }
  text += "|-ib_ipv6|-ib_ipv4n6 filename";
  Tcl_WrongNumArgs(interp, 1, objv, text.c_str());
  ReportNvmCmdError(kFwUsage);
  return 1;
}

// The words of the command line.
struct MorvikUpgradeWords {
  bool validate = true;
  std::string option, file;
  int ibKind = 0;
  bool isIscsi = false, ibc = false, ibpe = false;
  bool rbxKeepIds = false, rbxSetBit = false, rbxPfn = false;
  uint16_t pfn = 0;
  bool febC = false, febP = false;
};

// false: a usage fault.
bool ParseWords(int objc, Tcl_Obj* const objv[], MorvikUpgradeWords* w) {
  int i = 1;
  while (i < objc) {
    const std::string word = Tcl_GetString(objv[i]);
    if (word == "-F" && i == objc - 1 && !w->file.empty()) {
      // A "-F" last, after a file name, is the file name.
      w->file = word;
      ++i;
      continue;
    }
    if (word == "-F") {
      if (objc < 4) return false;
      w->validate = false;
      ++i;
      continue;
    }
    if (word.empty() || word[0] != '-') return false;
    if (!MorvikUpgradeOneOf(word, kExtraOptions) && RowByOption(word) == nullptr) return false;
    w->option = word;
    ++i;
    if (word == "-ib" || word == "-ib_ipv6" || word == "-ib_ipv4n6" || word == "-ibpe") w->isIscsi = true;
    if (word == "-ib") w->ibKind = 1, w->ibc = true;
    if (word == "-ib_ipv6") w->ibKind = 2;
    if (word == "-ib_ipv4n6") w->ibKind = 3;
    if (word == "-ibpe") w->ibpe = true;
    for (; i < objc; ++i) {
      const std::string sub = Tcl_GetString(objv[i]);
      if (word == "-rbx" && sub == "-d") {
        w->rbxKeepIds = true;
      } else if (word == "-rbx" && sub == "-p") {
        w->rbxSetBit = true;
      } else if (word == "-rbx" && sub == "-n") {
        int v = 0;
        if (++i >= objc || Tcl_GetIntFromObj(nullptr, objv[i], &v) != TCL_OK) return false;
        w->rbxPfn = true;
        w->pfn = static_cast<uint16_t>(v);
      } else if (word == "-feb" && (sub == "-c" || sub == "-p" || sub == "-cp")) {
        w->febC = w->febC || sub != "-p";
        w->febP = w->febP || sub != "-c";
      } else {
        break;
      }
    }
    if (i >= objc) return false;
    w->file = Tcl_GetString(objv[i]);
    ++i;
  }
  return !w->option.empty();
}

uint16_t MorvikUpgradeLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The boot agent's sub-options on its configuration header; false when the
// image cannot carry them.
bool ApplyRbxOptions(uint8_t* data, uint32_t length, const MorvikUpgradeWords& w, uint16_t vid, uint16_t did) {
  const uint32_t at = MorvikUpgradeLe16(data + 8);
  if (at + 36 > length) return false;
  uint8_t* cfg = data + at;
  if (w.rbxSetBit) cfg[0] |= 0x04;
  if (w.rbxPfn) cfg[32] = static_cast<uint8_t>(w.pfn), cfg[33] = static_cast<uint8_t>(w.pfn >> 8);
  const uint32_t rqkAt = static_cast<uint32_t>(cfg[34]) << 8 | cfg[35];
  if ((cfg[0] & 1) != 0 && at + rqkAt + 2 <= length && MorvikUpgradeLe16(cfg + rqkAt) != 0) common_nvm_delete_rqk_image();
  if (w.rbxKeepIds) return true;
  LOG_LINENO.Print(ONDL_DBG_INFO, "Update RBX header for vendor_id(%x), device_id(%d)", vid, did);
  return common_nvm_update_rbx_hdr(data, length, vid, did) == 0;
}

struct Flow {
  Flow(Tcl_Interp* i, const MorvikUpgradeWords& words) : interp(i), w(words) {}
  Tcl_Interp* interp;
  const MorvikUpgradeWords& w;
  uint16_t vid = 0, did = 0, svid = 0, ssid = 0;
  int status = -1;
  int result = 0;
  // Whether the iSCSI boot image asks for the second configuration layout,
  // kept from image to image.
  int v2 = 0;
  // The package rules of the management firmware and its SWIM groups.
  MorvikMfwState mfw;
  // The NVRAM held a management firmware before the upgrade.
  int had_mfw = 0;

  // The iSCSI step of an image; false (the failure reported) when it fails.
  bool Iscsi(const uint8_t* data, const img_table_t* row, const image_header_t& h, uint32_t length, bool validate,
             bool* skip) {
    const uint32_t index = static_cast<uint32_t>(row - img_table);
    if (handle_iscsi_upgrade(interp, data, index, h, length, &v2, w.ibKind, validate, w.ibc, skip) == 0) return true;
    LOG_LINENO.Print(ONDL_DBG_ERROR, "handle_iscsi_upgrade: Image programming failed !!");
    Fail(kErrProgramming, "Image programming failed !!");
    return false;
  }

  int Fail(uint32_t code, const char* text) {
    if (code != 0) ReportNvmCmdError(code);
    if (text != nullptr) MorvikUpgradeAppend(interp, text);
    result = 1;
    return -1;
  }

  // The iSCSI filter: true when the image is not for this option.
  bool IscsiSkips(const image_header_t& h) const {
    const uint32_t t = h.type;
    const bool boot = TagIs(t, "ISCSI_B"), cprg = TagIs(t, "I_B_CPRG"), cfg = TagIs(t, "I_B_CFG") || t == kTagIscsiCfgIpv6;
    if (!boot && !cprg && !cfg && t != kTagIscsiIpv6 && t != kTagIscsiIpv4n6) return true;
    if (boot && w.ibKind != 1) return true;
    if (t == kTagIscsiIpv6 && w.ibKind != 2) return true;
    if (t == kTagIscsiIpv4n6 && w.ibKind != 3) return true;
    if (w.ibKind == 0 && cfg && !w.ibc) return true;
    if (w.ibKind == 0 && cprg && !w.ibpe) return true;
    return false;
  }

  // One appended image; 0 to go on, -1 to leave the loop, 1 to stop at once.
  int Appended(const image_header_t& h, const uint8_t* data, bool* validate) {
    const bool extended = ForExtendedDir(h.type);
    LOG_LINENO.Print(ONDL_DBG_INFO, "image_for_extended_dir (%d)", extended ? 1 : 0);
    if (h.version != 1 && h.version != 2) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Improper file format, incorrect format version.");
      return Fail(kErrFormat, "Improper file format, incorrect format version.");
    }
    // Legacy iSCSI images answer 0.
    if ((common_nvm_nvm_is_legacy_iscsi_image(&h) == 0 || w.isIscsi) && IscsiSkips(h)) return 0;
    const img_table_t* row = RowByTag(h.type);
    if (row == nullptr) {
      if (w.option == "-feb" && (h.type == kTagFcoePrgOld || h.type == kTagFcoePrgLegacy)) {
        print_msg("skipping FCOE CPRG/CPRG_LGCY block image\n", kMsgInfo);
        return 0;
      }
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Improper file format, unknown file type");
      return Fail(kErrFormat, "Improper file format, unknown file type.");
    }
    bool skip = false;
    if (!Iscsi(data, row, h, h.byte_cnt, *validate, &skip)) return -1;
    if (strcmp(row->image_name, "I_B_CPRG") == 0) *validate = false;
    if (TagIs(h.type, "FEB_CFG") && !w.febC) {
      uint32_t start = 0, length = 0;
      const img_table_t* found = nullptr;
      if (common_nvm_get_image_in_extended_dir_info("FEB_CFG", &start, &length, &found) == 0 && length != 0) {
        skip = true;
        if (common_nvm_is_oem_npar_device(vid, svid, ssid) == 0) {
          LOG_LINENO.Print(ONDL_DBG_INFO, "skipping FCOE boot config block");
          print_msg("skipping FCOE boot config block\n", kMsgInfo);
        } else if (common_nvm_get_image_in_extended_dir_info("FEB_CFG3", &start, &length, &found) == 0 &&
                   length != 0) {
          LOG_LINENO.Print(ONDL_DBG_INFO, "skipping FCOE boot config block !!");
          print_msg("skipping FCOE boot config block\n", kMsgInfo);
        } else {
          common_nvm_prog_image_in_extended_dir(data, h.byte_cnt, &img_table[18], *validate, 0, 0, 0);
          common_nvm_prog_image_in_extended_dir(data, h.byte_cnt, &img_table[19], *validate, 0, 0, 0);
        }
      }
    }
    if (TagIs(h.type, "FEB_CPRG") && !w.febP) {
      LOG_LINENO.Print(ONDL_DBG_INFO, "skipping FCOE boot config program morvik block");
      print_msg("skipping FCOE boot config program morvik block\n", kMsgInfo);
      skip = true;
    }
    const bool b0 = COMMON_NVM_IS_Zr3() != 0 && MorvikUpgradeToeText(interp, "CHIP_REV").compare(0, 1, "B") == 0;
    LOG_LINENO.Print(ONDL_DBG_INFO, "chip_rev (%d), isZr3B0 (%d)", b0 ? 1 : 0, b0 ? 1 : 0);
    const std::string name = row->image_name;
    if (name == "Zr3_WC" || name == "Zr3_PCIE") skip = b0;
    if (name == "Zr3_WC_V2" || name == "Zr3_PCIE_V2") skip = !b0;
    if (name == "OCNVM" && ToeNumber(interp, "SVID") != 0x1E6D) skip = true;
    if (!extended) {
      LOG_LINENO.Print(ONDL_DBG_INFO, "Program image by index if its not to be skipped... skip(%d)", skip ? 1 : 0);
      status = skip ? 0 : common_nvm_prog_image_by_idx(data, h.byte_cnt, row, *validate);
    } else if (morvik_mfw_program_extended(interp, data, h, row, *validate, skip, &mfw, &status) != 0) {
      result = 1;
      return 1;
    }
    if (strcmp(row->image_name, "MFW1") == 0) {
      *validate = false;
      LOG_LINENO.Print(ONDL_DBG_INFO, "Adding NCSI Image for specific OEM");
      add_shadow_corrin_ncsi_image();
      LOG_LINENO.Print(ONDL_DBG_INFO, "Adding BDN Image");
      add_bdn_image();
    }
    if (status != 0) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Image programming failed !!");
      return Fail(kErrProgramming, "Image programming failed !!");
    }
    return 0;
  }

  // A file without the append header; -1 when refused, 1 to stop at once.
  int Bare(uint8_t* data, uint32_t length, bool validate, Tcl_Obj* const objv[]) {
    LOG_LINENO.Print(ONDL_DBG_INFO, "Check for Non-Appended image");
    const uint32_t dev = ToeNumber(interp, "DID");
    const std::string& o = w.option;
    if ((dev == 0x164E || dev == 0x164F || dev == 0x1650) && o != "-rbx" && o != "-m_pn" && o != "-vpd" &&
        o != "-hw_set") {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Improper file format, does not include 'append' header,\n Not intended for KV47, KV44 or KV49.");
      return Fail(kErrFormat, "Improper file format, does not include 'append' header \n Not intended for KV47, KV44 or KV49.");
    }
    if (MorvikUpgradeOneOf(o, kAppendOnlyOptions)) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Improper file format, Not intended for %s option", o.c_str());
      return Fail(kErrFormat, ("Improper file format, Not intended for " + o + " option.").c_str());
    }
    const img_table_t* row = RowByOption(o);
    if ((row == nullptr || row->dir_type != 0x10000000) && o != "-m_pn" && o != "-vpd" && o != "-hw_set" &&
        o != "-bootsh") {
      MorvikUpgradeAppend(interp, "Warning: Image is not wrapped with 'append' header.");
      LOG_LINENO.Print(ONDL_DBG_WARN, "Warning: Image is not wrapped with 'append' header.");
    }
    if (row == nullptr) {
      // The usage ends the command at once.
      MorvikUpgradeUsage(interp, objv);
      result = 1;
      return 1;
    }
    const image_header_t none = {};
    bool skip = false;
    if (!Iscsi(data, row, none, length, validate, &skip)) return -1;
    if (o == "-m_pn") {
      std::vector<u8_t> table(data, data + length);
      ReverseModuleRecords(&table, length);
      status = common_nvm_prog_image_by_idx(table.data(), length, row, 0);
      LOG_LINENO.Print(ONDL_DBG_INFO, "Programming module_pn image, status (%u)", static_cast<unsigned>(status));
    } else if (o == "-vpd" || o == "-hw_set") {
      status = common_nvm_prog_image_in_extended_dir(data, length, row, 0, 0, 0, 0);
      LOG_LINENO.Print(ONDL_DBG_INFO, "Programming %s image, status (%u)", o == "-vpd" ? "VPD" : "hw_set",
                       static_cast<unsigned>(status));
      if (o == "-vpd") Tcl_SetVar2(interp, "::toe", "IS_VPD_IMAGE", "1", TCL_GLOBAL_ONLY);
    } else {
      status = skip ? 0 : common_nvm_prog_image_by_idx(data, length, row, validate);
    }
    if (status != 0) return Fail(kErrProgramming, "Image programming failed !!");
    return 0;
  }
};

}  // namespace

int morvik_upgrade_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  uint32_t port = 0;
  if (common_nvm_get_port_num(&port) != 0) {
    ReportNvmCmdError(kErrPortNumber);
    MorvikUpgradeAppend(interp, "Failed to get port number of current device.");
    return 1;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "port (%u), func (%d), path (%d)", port, COMMON_NVM_FUNC_NUM(), DG_PATH_NUM());
  if (objc < 3) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Invalid number of parameters");
    return MorvikUpgradeUsage(interp, objv);
  }
  // The PCI identity from the port's configuration block.
  const uint32_t base = port * 400 + (DG_PATH_NUM() == 0 ? 300 : 2068);
  uint32_t subsys = 0, ids = 0;
  if (common_nvm_read_nvram(base + 4, &subsys, 4, true) != 0) {
    MorvikUpgradeAppend(interp, "Reading VID from NVM failed.");
    return 1;
  }
  if (common_nvm_read_nvram(base, &ids, 4, true) != 0) {
    MorvikUpgradeAppend(interp, "Reading VID/DID from NVM failed.");
    return 1;
  }
  MorvikUpgradeWords w;
  if (!ParseWords(objc, objv, &w)) return MorvikUpgradeUsage(interp, objv);
  Flow flow{interp, w};
  flow.had_mfw = util_hasMFW_K8V47();
  flow.vid = static_cast<uint16_t>(ids >> 16);
  flow.did = static_cast<uint16_t>(ids);
  flow.svid = static_cast<uint16_t>(subsys);
  flow.ssid = static_cast<uint16_t>(subsys >> 16);
  LOG_LINENO.Print(ONDL_DBG_INFO, "Adapter: %x:%x:%x:%x", flow.vid, flow.did, flow.svid, flow.ssid);
  uint32_t size = 0;
  const int sizeStatus = get_file_size(w.file.c_str(), &size);
  LOG_LINENO.Print(ONDL_DBG_INFO, "Reading file (%s), size (%d), status (%d)", w.file.c_str(), static_cast<int>(size),
                   sizeStatus);
  uint8_t* data = nullptr;
  std::vector<u8_t> text;
  const bool isText = MorvikUpgradeOneOf(w.option, kTextFileOptions);
  bool read = false;
  if (sizeStatus != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "File does not exist");
    flow.Fail(kMorvikUpgradeErrFileRead, "File does not exist.");
  } else if ((data = static_cast<uint8_t*>(os_if_zalloc(((size + 3) & ~3u) + 4))) == nullptr) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "No more host memory");
    flow.Fail(kErrNoMemory, "No more host memory.");
  } else {
    LOG_LINENO.Print(ONDL_DBG_INFO, "Allocating Memory for file is success");
    uint32_t got = 0;
    if (isText && (text = ReadTextFile(w.option, w.file, &size)).empty()) {
      flow.Fail(kMorvikUpgradeErrFileRead, "File not found or Improper file format\n");
    } else if (!isText && (read_bin_file(interp, w.file.c_str(), data, size, &got) != 0 || got != size)) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Can't read binary file");
      flow.Fail(kMorvikUpgradeErrFileRead, "Can't read file.");
    } else {
      LOG_LINENO.Print(ONDL_DBG_INFO, "Reading file in memory is success");
      read = true;
    }
  }
  if (!read) {
    // The failure is already reported.
  } else if (w.option == "-ncsi" && verify_NCSI_images(interp, size, data) != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Improper file format, Not intended for -ncsi option");
    flow.Fail(kErrRefusedImage, "Improper file format, Not intended for -ncsi option.");
  } else if (w.option == "-rbx" && verify_rbx_image(interp, data, size) != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Improper file format, Not intended for -rbx option");
    flow.Fail(kErrRefusedImage, "Improper file format, Not intended for -rbx option.");
  } else if (w.option == "-rbx" && !ApplyRbxOptions(data, size, w, flow.vid, flow.did)) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Not a valid Solvane II RBX image");
    MorvikUpgradeAppend(interp, "Not a valid Solvane II RBX image.");
    flow.result = 1;
  } else if ((w.option == "-mfw" || w.option == "-mfw1") && morvik_mfw_prescan(interp, data, size, &flow.mfw) != 0) {
    flow.result = 1;
  } else {
    bool validate = w.validate;
    uint32_t offset = 0;
    if (isText) {
      // The parsed image goes in bare, as the option's image.
      validate = false;
      if (flow.Bare(text.data(), size, validate, objv) == 0) offset = size + kMorvikUpgradeHeaderBytes;
    }
    while (!isText && offset < size) {
      image_header_t h;
      memcpy(&h.magic, data + offset, 4);
      if (h.magic != kMorvikUpgradeAppendMagic) {
        const int bare = flow.Bare(data, size, validate, objv);
        if (bare > 0) {
          os_if_free(data);
          return 1;
        }
        if (bare != 0) break;
        offset = size + kMorvikUpgradeHeaderBytes;
        break;
      }
      if (size - offset < kMorvikUpgradeHeaderBytes) break;
      memcpy(&h, data + offset, kMorvikUpgradeHeaderBytes);
      // An image that runs past the file's end is a format fault.
      if (h.byte_cnt > size - offset - kMorvikUpgradeHeaderBytes) {
        flow.Fail(kErrFormat, "Improper file format, image length beyond the end of the file.");
        break;
      }
      const int step = flow.Appended(h, data + offset + kMorvikUpgradeHeaderBytes, &validate);
      if (step > 0) {
        os_if_free(data);
        return 1;
      }
      if (step != 0) break;
      offset += kMorvikUpgradeHeaderBytes + h.byte_cnt;
    }
    if (offset < size || flow.status == -1) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to program all, byte_read = 0x%x, total = 0x%x\n", size, offset);
      ReportNvmCmdError(kErrProgramming);
      flow.result = 1;
    } else {
      LOG_LINENO.Print(ONDL_DBG_INFO, "tcl_al_nvm_upgrade_cmd: program ended succesfully\n");
      common_nvm_fix_shmem_offset_for_older_versions();
      if (w.option == "-mfw" || w.option == "-nicp") {
        common_nvm_init_npar_nvm_image(COMMON_NVM_IS_Zr3());
        LOG_LINENO.Print(ONDL_DBG_INFO, "common_nvm_init_npar_nvm_image() is called");
      }
      _NVM_INTERFACE_* nvm = gpIZv2Nvm;
      if (nvm == nullptr || nvm->m_td_write_reg32 == nullptr ||
          nvm->m_td_write_reg32(nvm->m_current_dev_index, kMorvikUpgradeRegGenericPor0, 1) != 0) {
        LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to set MISC_REG_GENERIC_POR_0 register.");
        flow.Fail(kFwRegisterWrite, "Failed to set MISC_REG_GENERIC_POR_0 register. \n");
      } else {
        if (w.option == "-mfw") {
          morvik_mfw_mac_partition(interp);
          morvik_mfw_rev_id(interp, flow.had_mfw);
        }
        flow.result = 0;
        MorvikUpgradeAppend(interp, "info burned into nvm successfully.\n");
        if (w.option == "-mfw") morvik_mfw_presets(interp);
      }
    }
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "status = 0x%x\n", static_cast<unsigned>(flow.status));
  if (flow.status != 0) {
    flow.result = 1;
    LOG_LINENO.Print(ONDL_DBG_INFO, "Final status = 0x%x\n", static_cast<unsigned>(flow.status));
  }
  if (flow.status == 0 && morvik_ardent_vpd_versions(interp, w.option) != 0) {
    os_if_free(data);
    return 1;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Cleanup everything");
  os_if_free(data);
  return flow.result;
}
