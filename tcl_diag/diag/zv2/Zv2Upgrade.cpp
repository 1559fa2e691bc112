#include "Zv2Upgrade.h"

#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2Cfg.h"
#include "Zv2File.h"
#include "Zv2Ipmi.h"
#include "Zv2IscsiBlock.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"
#include "Zv2Version.h"
#include "Zv2VirtualNvm.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zv2 {
namespace {

// Rows of img_table the command treats apart.
constexpr int kRowBc1 = 0, kRowRbx = 2, kRowIscsiBoot = 4, kRowIscsiCfg = 5, kRowIscsiCfg2 = 6, kRowIscsiProg = 7,
              kRowNcsiCmn = 12, kRowNcsiXlib = 13, kRowFcoeCfg = 17, kRowFcoeCfg2 = 18, kRowFcoeProg = 19;
// Type tags of image file headers.
constexpr u32_t kTagIscsiV4 = 0x62690000, kTagIscsiV6 = 0x36626900, kTagIscsiV4n6 = 0x6E346269,
                kTagIscsiCfg = 0x63626900, kTagIscsiCfgV2 = 0x36636269, kTagIscsiProg = 0x70636269,
                kTagFcoeCfg = 0x63626566, kTagFcoeProg = 0x70626566, kTagNcsiElib = 0x656C636E,
                kTagIscsiPartL = 0x6C706269, kTagIscsiPartE = 0x65706269, kTagFcoePartL = 0x6C706266,
                kTagFcoePartE = 0x65706266;
constexpr u32_t kRqkType = 0x40000001, kIpmiCfgType = 0x70000000, kIpmiFwType = 0x80000000;
constexpr int kMaxSkip = 5;

const char kUsage[] =
    "[-F] -bc|-bc1|-bc2|-rbx[-p <pfn_val>]|-rxp|-ib|-ib_ipv6|-ib_ipv4n6 [-c|-p|-cp]|-ump|-feb[-c|-p|-cp]|-rqk|-ipmi|"
    "-ncsi filename";

// The image options and the tags of version-2 images each accepts, with the
// text of a refusal (an empty tag list accepts none).
struct OptionRule {
  const char* option;
  const char* refusal;
  u32_t tags[8];
};
const OptionRule kOptionRules[] = {
    {"-bc", "Not intended for 1", {0x31636200, 0x32636200, 0x7872326C}},
    {"-ipmi", "Not intended for 2", {0x69706900, 0x73706900, 0x63706900}},
    {"-ump", "Not intended for 3", {0x646D6900}},
    {"-ncsi", "Not intended for 4", {0x6D63636E, 0x786C636E, 0x656C636E}},
    {"-ib", "Not intended for 5", {kTagIscsiV4, kTagIscsiV6, kTagIscsiV4n6, kTagIscsiCfg, kTagIscsiCfgV2, kTagIscsiProg,
                                   kTagIscsiPartL, kTagIscsiPartE}},
    {"-ib_ipv6", "Not intended for 5", {kTagIscsiV4, kTagIscsiV6, kTagIscsiV4n6, kTagIscsiCfg, kTagIscsiCfgV2,
                                        kTagIscsiProg, kTagIscsiPartL, kTagIscsiPartE}},
    {"-ib_ipv4n6", "Not intended for 5", {kTagIscsiV4, kTagIscsiV6, kTagIscsiV4n6, kTagIscsiCfg, kTagIscsiCfgV2,
                                          kTagIscsiProg, kTagIscsiPartL, kTagIscsiPartE}},
    {"-feb", "Not intended for 6", {0x62656600, kTagFcoeCfg, kTagFcoeProg}},
    {"-rqk", "Not intended for 9", {0x6B717200}},
    {"-rbx", "Not intended for 7", {}},
    {"-rxp", "Not intended for 7", {}},
};

const OptionRule* RuleOf(const char* option) {
  for (const OptionRule& r : kOptionRules)
    if (strcmp(r.option, option) == 0) return &r;
  return nullptr;
}

bool Accepts(const OptionRule& rule, u32_t tag) {
  for (u32_t t : rule.tags)
    if (t != 0 && t == tag) return true;
  return false;
}

bool Zv2UpgradeEnv(const _NVM_INTERFACE_& nvm, const char* name, u32_t* v) {
  char n[16];
  snprintf(n, sizeof n, "%s", name);
  return nvm.m_env_get_int != nullptr && nvm.m_env_get_int(nvm.m_tcl_interp, n, v) == 0;
}

bool Zv2UpgradeDualPort(u32_t board) { return board == K375 || board == K343 || board == K8V92; }

bool HasEntry(const _NVM_INTERFACE_& nvm, int row) {
  u32_t index = 0;
  return nvm_find_dir_entry_internal(nvm, img_table[row].type, &index) == 0;
}

int FirstRowOfTag(u32_t tag) {
  for (int r = 0; r < kImageKinds; ++r)
    if (img_table[r].hdr_type == tag) return r;
  return -1;
}

u32_t Le32(const u8_t* p) { return u32_from_array(0, p, 0); }
u32_t Le16(const u8_t* p) { return static_cast<u32_t>(p[0] | p[1] << 8); }

// What the words of the command asked for.
struct Request {
  bool checkVersion = true;
  std::string option;
  std::string file;
  int ibKind = 0;  // 1 "-ib", 2 "-ib_ipv6", 3 "-ib_ipv4n6"
  bool ibForceCfg = false, ibForceProg = false;
  bool febForceCfg = false, febForceProg = false;
  bool rbxKeepIds = false, pfnOverride = false;
  u32_t pfn = 0;
  bool ncsi = false;
};

const char* const kImageOptions[] = {"-bc",   "-rbx", "-rxp", "-ib",   "-ib_ipv6", "-ib_ipv4n6",
                                     "-feb",  "-ump", "-ncsi", "-ipmi", "-rqk"};

bool IsImageOption(const char* w) {
  for (const char* o : kImageOptions)
    if (strcmp(o, w) == 0) return true;
  return false;
}

// "-c", "-p" or "-cp" after an iSCSI or FCoE option.
bool ForceWord(const char* w, bool* cfg, bool* prog) {
  if (strcmp(w, "-c") == 0) return *cfg = true;
  if (strcmp(w, "-p") == 0) return *prog = true;
  if (strcmp(w, "-cp") == 0) return *cfg = *prog = true;
  return false;
}

enum class Parse { kOk, kUsage, kMbi };

Parse ParseWords(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], Request* rq) {
  if (objc < 3) return Parse::kUsage;
  for (int i = 1; i < objc; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    if (strcmp(w, "-F") == 0) {
      rq->checkVersion = false;
      continue;
    }
    if (strcmp(w, "-mbi") == 0) return Parse::kMbi;
    if (w[0] != '-') continue;
    if (!IsImageOption(w)) return Parse::kUsage;
    rq->option = w;
    if (strcmp(w, "-ib") == 0) rq->ibKind = 1;
    if (strcmp(w, "-ib_ipv6") == 0) rq->ibKind = 2;
    if (strcmp(w, "-ib_ipv4n6") == 0) rq->ibKind = 3;
    if (strcmp(w, "-ncsi") == 0) rq->ncsi = true;
    if (rq->ibKind != 0 && strncmp(w, "-ib", 3) == 0 && i + 1 < objc &&
        ForceWord(Tcl_GetString(objv[i + 1]), &rq->ibForceCfg, &rq->ibForceProg))
      ++i;
    if (strcmp(w, "-feb") == 0 && i + 1 < objc &&
        ForceWord(Tcl_GetString(objv[i + 1]), &rq->febForceCfg, &rq->febForceProg))
      ++i;
    if (strcmp(w, "-rbx") == 0) {
      while (i + 1 < objc) {
        const char* sub = Tcl_GetString(objv[i + 1]);
        if (strcmp(sub, "-d") == 0) {
          rq->rbxKeepIds = true;
          ++i;
        } else if (strcmp(sub, "-p") == 0) {
          int value = 0;
          if (i + 2 >= objc || Tcl_GetIntFromObj(interp, objv[i + 2], &value) != TCL_OK) return Parse::kUsage;
          rq->pfnOverride = true;
          rq->pfn = static_cast<u32_t>(value) & 0xFFFF;
          i += 2;
        } else {
          break;
        }
      }
    }
    if (i + 1 >= objc) return Parse::kUsage;
    rq->file = Tcl_GetString(objv[++i]);
  }
  return rq->option.empty() || rq->file.empty() ? Parse::kUsage : Parse::kOk;
}

// One command's work on the file held in memory.
class Upgrade {
 public:
  Upgrade(const _NVM_INTERFACE_& nvm, const Request& rq, Tcl_Obj* const* objv) : mNvm(nvm), mRq(rq), mObjv(objv) {
    Zv2UpgradeEnv(nvm, "PORT0", &mPort0);
    Zv2UpgradeEnv(nvm, "BOARD", &mBoard);
  }

  // 0 or 1 after reading the file, the room check and the image loop.
  int Run();

 private:
  enum class Step { kNext, kStop };

  void Refuse(u32_t code, const std::string& text) { report_error(mNvm, code, text.c_str()); }
  bool Load();
  void BuildSkipList();
  Step Image(u32_t* offset);
  Step PrepareRbx(u8_t* data, u32_t len);
  bool SkipIscsiBoot(u32_t tag, const u8_t* image);
  bool IscsiCfgSkipped(int row, u32_t tag, u8_t* data, u32_t len);
  bool Migrate(u8_t* data, u32_t len);
  bool MigrateRow(int row);
  void DropNcsiLibrary(const u8_t* header);
  void DropEmbeddedRqk();
  void IpmiFollowUp();

  const _NVM_INTERFACE_& mNvm;
  const Request& mRq;
  Tcl_Obj* const* mObjv;
  u32_t mPort0 = 0, mBoard = 0;
  std::vector<u8_t> mFile;
  u32_t mLength = 0;
  u32_t mSkip[kMaxSkip + 1] = {};
  u32_t mSkipCount = 0;
  bool mCheckVersion = true;
  bool mProtoTagged = false;
  bool mRqkEmbedded = false;
  int mStatus = 1;
};

bool Upgrade::Load() {
  u32_t size = 0;
  if (get_file_size(reinterpret_cast<const u8_t*>(mRq.file.c_str()), &size) != 0) {
    Refuse(13, "File does not exist.");
    return false;
  }
  const uint64_t room = ((uint64_t{size} + 3) & ~uint64_t{3}) + 4;
  try {
    mFile.assign(room, 0);
  } catch (const std::exception&) {
    Refuse(34, "No more host memory.");
    return false;
  }
  if (read_bin_file(mNvm, reinterpret_cast<const u8_t*>(mRq.file.c_str()), mFile.data(), size, &mLength) != 0) {
    Refuse(13, "Can't read file.");
    return false;
  }
  return true;
}

void Upgrade::BuildSkipList() {
  auto add = [this](u32_t tag) {
    if (mSkipCount < kMaxSkip) mSkip[mSkipCount++] = tag;
  };
  if (mRq.ibKind != 0) {
    if (!mRq.ibForceProg) add(kTagIscsiProg);
    if (HasEntry(mNvm, mPort0 != 0 ? kRowIscsiCfg : kRowIscsiCfg2) && !mRq.ibForceCfg) add(kTagIscsiCfg);
  }
  if (!mRq.febForceProg) add(kTagFcoeProg);
  if (HasEntry(mNvm, mPort0 != 0 ? kRowFcoeCfg : kRowFcoeCfg2) && !mRq.febForceCfg) add(kTagFcoeCfg);
  if (mRq.ncsi) add(kTagNcsiElib);
}

int Upgrade::Run() {
  if (!Load()) return 1;
  BuildSkipList();
  int fits = 0;
  if (image_fit(mNvm, mFile.data(), mLength, mRq.option.c_str(), mSkip, mSkipCount, &fits) != 0 || fits == 0) {
    Refuse(27, "Not enough NVRAM storage.");
    return 1;
  }
  mCheckVersion = mRq.checkVersion;
  u32_t offset = 0;
  while (offset < mLength)
    if (Image(&offset) == Step::kStop) return 1;
  mStatus = 0;
  if (mRq.option == "-ipmi") IpmiFollowUp();
  return mStatus;
}

Upgrade::Step Upgrade::Image(u32_t* offset) {
  const u32_t at = *offset;
  const u8_t* p = mFile.data() + at;
  const u32_t left = mLength - at;
  int row = -1;
  u32_t tag = 0, hdr = 0, count = 0, version = 0;
  const std::string improper = "Improper file format, ";
  if (left >= 8 && Le32(p) == kImageFileMagic) {
    version = Le32(p + 4);
    if (version != 1 && version != 2) {
      Refuse(26, improper + "incorrect format version.");
      return Step::kStop;
    }
    hdr = version == 1 ? 16 : 20;
    if (left < hdr || Le32(p + hdr - 4) > left - hdr) {
      Refuse(26, improper + "image length beyond the end of the file.");
      return Step::kStop;
    }
    tag = Le32(p + 8);
    count = Le32(p + hdr - 4);
    const u32_t next = at + hdr + count;
    if (version == 1) {
      row = FirstRowOfTag(tag);
    } else {
      if (tag == kTagIscsiPartL || tag == kTagIscsiPartE || tag == kTagFcoePartL || tag == kTagFcoePartE) {
        *offset = next;
        return Step::kNext;
      }
      const u32_t key = tag == kTagIscsiV6 || tag == kTagIscsiV4n6 ? kTagIscsiV4 : tag == kTagIscsiCfgV2 ? kTagIscsiCfg : tag;
      row = FirstRowOfTag(key);
      if (row >= 0 && (tag == kTagIscsiCfg || tag == kTagIscsiCfgV2 || tag == kTagFcoeCfg) && Zv2UpgradeDualPort(mBoard) &&
          mPort0 == 0)
        ++row;
    }
    if (row < 0) {
      Refuse(26, improper + "unknown file type.");
      return Step::kStop;
    }
    if (version == 2) {
      u32_t header[5];
      for (int k = 0; k < 5; ++k) header[k] = Le32(p + 4 * k);
      const int fit = check_file_header(mNvm, header, mSkip, mSkipCount);
      if (fit < 0) return Step::kStop;
      if (fit == 1 && !(mRq.ibKind != 0 && (tag == kTagIscsiCfg || tag == kTagIscsiCfgV2 || tag == kTagIscsiProg))) {
        *offset = next;
        return Step::kNext;
      }
      const OptionRule* rule = RuleOf(mRq.option.c_str());
      if (rule == nullptr || !Accepts(*rule, tag)) {
        Refuse(26, improper + (rule != nullptr ? rule->refusal : "") + mRq.option + " option.");
        return Step::kStop;
      }
    }
  } else {
    if (Zv2UpgradeDualPort(mBoard) && mRq.option != "-rbx") {
      Refuse(26, improper + "Not intended for K375 or K343.");
      return Step::kStop;
    }
    for (const char* o : {"-bc", "-ipmi", "-ib", "-ib_ipv6", "-ib_ipv4n6", "-ncsi", "-feb"})
      if (mRq.option == o) {
        Refuse(26, improper + "Not intended for 8" + mRq.option + " option.");
        return Step::kStop;
      }
    for (int r = 0; r < kImageKinds; ++r)
      if (img_table[r].opt[0] != '\0' && mRq.option == img_table[r].opt) row = r;
    if (row < 0) {
      Tcl_ResetResult(mNvm.m_tcl_interp);
      Tcl_WrongNumArgs(mNvm.m_tcl_interp, 1, mObjv, kUsage);
      Refuse(2, "");
      return Step::kStop;
    }
    count = left;
  }
  u8_t* data = mFile.data() + at + hdr;
  if (mRq.option == "-rbx" && PrepareRbx(data, count) == Step::kStop) return Step::kStop;
  if (mRq.option == "-ump") {
    char text[32] = {};
    fw_ver_string(mNvm, data, count, 0, "UMP", text, sizeof text);
    if (strstr(text, "UMP") == nullptr) {
      Refuse(26, improper + "Not intended for -ump option.");
      return Step::kStop;
    }
  }
  if (mCheckVersion) {
    if (toe_nvm_check_version(mNvm, row, data, count) != 0) return Step::kStop;
    mCheckVersion = false;
  }
  bool skip = false;
  if (row == kRowIscsiBoot) {
    skip = SkipIscsiBoot(tag, p);
  } else if (row == kRowIscsiCfg || row == kRowIscsiCfg2) {
    skip = IscsiCfgSkipped(row, tag, data, count);
  } else if (row == kRowFcoeCfg || row == kRowFcoeCfg2) {
    skip = HasEntry(mNvm, row) && !mRq.febForceCfg;
    if (skip) printfWrapper("skipping FCOE boot config block\n");
  } else if (row == kRowFcoeProg) {
    skip = !mRq.febForceProg;
    if (skip) printfWrapper("skipping FCOE boot config program block\n");
  }
  if (mRq.ncsi && row == kRowNcsiCmn && hdr != 0) DropNcsiLibrary(p);
  mStatus = skip ? 0 : (prog_image_by_idx(mNvm, data, count, row) == 0 ? 0 : 1);
  if (mRqkEmbedded) DropEmbeddedRqk();
  if (mStatus != 0) return Step::kStop;
  *offset = at + hdr + count;
  return Step::kNext;
}

Upgrade::Step Upgrade::PrepareRbx(u8_t* data, u32_t len) {
  const std::string improper = "Improper file format, ";
  if (len < 2 || Le16(data) != 0xAA55) {
    Refuse(26, improper + "Not intended for -rbx option.");
    return Step::kStop;
  }
  if (mRq.pfnOverride) {
    const u32_t agent = len >= 10 ? Le16(data + 8) : len;
    if (uint64_t{agent} + 0x22 > len) {
      Refuse(26, improper + "Not intended for -rbx option.");
      return Step::kStop;
    }
    const u32_t flags = Le16(data + agent) | 0x0004;
    data[agent] = static_cast<u8_t>(flags);
    data[agent + 1] = static_cast<u8_t>(flags >> 8);
    data[agent + 0x20] = static_cast<u8_t>(mRq.pfn);
    data[agent + 0x21] = static_cast<u8_t>(mRq.pfn >> 8);
  }
  if (!mRq.rbxKeepIds) {
    u32_t dev = 0, word = 0;
    locate_device(mNvm, &dev, false);
    u32_t idAt = 0x104;
    if (Zv2UpgradeDualPort(mBoard)) {
      const bool second = dev == 0 ? (mPort0 != 0 && g_other_function) : ((mPort0 != 0) == g_other_function);
      idAt = second ? 0x1A8 : 0x154;
    }
    if (mNvm.m_td_read_nv_mem32 == nullptr || mNvm.m_td_read_nv_mem32(dev, idAt, &word, true) != 0) {
      Refuse(4, "Reading VID/DID from NVM failed.");
      return Step::kStop;
    }
    if (update_rbx_hdr(data, len, word >> 16, word & 0xFFFF) != 0) {
      Refuse(69, "Not a valid Solvane II RBX image.");
      return Step::kStop;
    }
  }
  mRqkEmbedded = rqk_is_embedded(data, len) != 0;
  return Step::kNext;
}

// The iSCSI boot code of another kind than the option's is not programmed;
// one that names its protocol tags the configuration blocks that follow.
bool Upgrade::SkipIscsiBoot(u32_t tag, const u8_t* image) {
  if ((tag == kTagIscsiV4 && mRq.option != "-ib") || (tag == kTagIscsiV6 && mRq.option != "-ib_ipv6") ||
      (tag == kTagIscsiV4n6 && mRq.option != "-ib_ipv4n6"))
    return true;
  if (image + 34 <= mFile.data() + mLength) {
    const u32_t proto = Le16(image + 32);
    if (proto == 0x86DD || proto == 0x0800 || proto == 0xC0B0) mProtoTagged = true;
  }
  return false;
}

bool Upgrade::IscsiCfgSkipped(int row, u32_t tag, u8_t* data, u32_t len) {
  if (tag == kTagIscsiCfg) {
    if (mRq.option == "-ib" && !mProtoTagged) Migrate(data, len);
    return true;
  }
  if (tag == kTagIscsiCfgV2 && !mProtoTagged) return true;
  const bool programmed = Migrate(data, len);
  return programmed || (HasEntry(mNvm, row) && !mRq.ibForceCfg);
}

// The block's layout from its first word: 1 or 2 (the version field, which
// the block's own structure keeps as 0x0100 and 0x0200).
int LayoutOf(u32_t first) {
  const u32_t v = first >> 16;
  if (v == 0x0001 || v == kIscsiBlockVersion1) return 1;
  if (v == 0x0002 || v == kIscsiBlockVersion2) return 2;
  return 0;
}

// Converts the iSCSI blocks already in the NVRAM, or gives a port without
// one the file's block; true when anything was programmed.
bool Upgrade::Migrate(u8_t* data, u32_t len) {
  bool programmed = false;
  for (int row : {kRowIscsiCfg, kRowIscsiCfg2}) {
    if (row == kRowIscsiCfg2 && !Zv2UpgradeDualPort(mBoard)) break;
    if (HasEntry(mNvm, row)) {
      programmed = MigrateRow(row) || programmed;
      continue;
    }
    if (mProtoTagged && len >= 8) {
      u32_t second = Le32(data + 4);
      second = mRq.option == "-ib_ipv6" ? (second | kIscsiBlockIpv6) : (second & ~kIscsiBlockIpv6);
      u32_to_array(0, data, 4, second);
    }
    prog_image_by_idx(mNvm, data, len, row);
    programmed = true;
  }
  return programmed;
}

bool Upgrade::MigrateRow(int row) {
  u32_t index = 0, start = 0, dev = 0, first = 0, second = 0;
  if (nvm_find_dir_entry_internal(mNvm, img_table[row].type, &index) != 0 ||
      nvm_get_dir_info_internal(mNvm, index, &start, nullptr, nullptr, nullptr, nullptr) != 0 || start == 0 ||
      locate_device(mNvm, &dev, false) != 0 || mNvm.m_td_read_nv_mem32 == nullptr ||
      mNvm.m_td_read_nv_mem32(dev, start, &first, true) != 0)
    return false;
  std::vector<u32_t> from(sizeof(NVM_ISCSI_CFG_BLOCK_V2) / 4, 0), to(sizeof(NVM_ISCSI_CFG_BLOCK_V2) / 4 + 1, 0);
  auto read = [&](u32_t n) {
    return mNvm.m_td_read_nv_mem_blk != nullptr && mNvm.m_td_read_nv_mem_blk(dev, start, n, from.data(), true) == 0;
  };
  auto program = [&](const void* block, u32_t n) {
    prog_image_by_idx(mNvm, static_cast<const u8_t*>(block), n, row);
    return true;
  };
  const int layout = LayoutOf(first);
  if (mProtoTagged && layout == 1) {
    if (!read(1020)) return false;
    ib_migrate_cfgblk_v1_to_v2(reinterpret_cast<NVM_ISCSI_CFG_BLOCK*>(from.data()),
                               reinterpret_cast<NVM_ISCSI_CFG_BLOCK_V2*>(to.data()), mRq.option == "-ib_ipv6");
    return program(to.data(), 2044);
  }
  if (mProtoTagged) {
    if (mNvm.m_td_read_nv_mem32(dev, start + 4, &second, true) != 0) return false;
    const bool ipv6 = (second & kIscsiBlockIpv6) != 0;
    const bool toIpv4 = ipv6 && mRq.option == "-ib", toIpv6 = !ipv6 && mRq.option == "-ib_ipv6";
    if (!toIpv4 && !toIpv6) return false;
    if (!read(2044)) return false;
    ib_migrate_v2_cfgblk(reinterpret_cast<NVM_ISCSI_CFG_BLOCK_V2*>(from.data()), toIpv4 ? 1 : 0);
    return program(from.data(), 2044);
  }
  if (layout != 2 || !read(2044)) return false;
  ib_migrate_cfgblk_v2_to_v1(reinterpret_cast<NVM_ISCSI_CFG_BLOCK_V2*>(from.data()),
                             reinterpret_cast<NVM_ISCSI_CFG_BLOCK*>(to.data()));
  return program(to.data(), 1020);
}

// A common NCSI image past 1.6.5 carries its own library: the old one goes.
void Upgrade::DropNcsiLibrary(const u8_t* header) {
  if (header + 0x8C > mFile.data() + mLength || Le32(header + 0x88) <= 0x01000605) return;
  u32_t index = 0;
  if (nvm_find_dir_entry_internal(mNvm, img_table[kRowNcsiXlib].type, &index) != 0) return;
  if (update_dir_entry(mNvm, index, 0, 0, 0, 0, 0) != 0 && mNvm.m_error_handler != nullptr) mNvm.m_error_handler(31);
}

void Upgrade::DropEmbeddedRqk() {
  printfWrapper("RBX has an embedded RQK, removing existing one from NVRAM.\n");
  u32_t index = 0;
  if (nvm_find_dir_entry_internal(mNvm, kRqkType, &index) == 0) update_dir_entry(mNvm, index, 0, 0, 0, 0, 0);
}

void Upgrade::IpmiFollowUp() {
  u32_t index = 0;
  if (nvm_find_dir_entry_internal(mNvm, kIpmiCfgType, &index) != 0) {
    if (ipmi_create_cfg(mNvm.m_tcl_interp) == 0)
      printfWrapper("IPMI config image created.\n");
    else
      printfWrapper("Error while creating IPMI config image.\n");
    return;
  }
  u32_t fwIndex = 0, fwStart = 0, sram = 0, start = 0, length = 0, type = 0, agent = 0;
  if (nvm_find_dir_entry_internal(mNvm, kIpmiFwType, &fwIndex) != 0 ||
      nvm_get_dir_info_internal(mNvm, fwIndex, &fwStart, nullptr, nullptr, nullptr, nullptr) != 0 ||
      nvm_get_dir_info_internal(mNvm, index, &start, &length, &sram, &type, &agent) != 0)
    return;
  const u32_t location = ipmi_cfg_table_location(mNvm.m_tcl_interp, fw_ver_code(mNvm, fwStart));
  if (sram == location) return;
  printfWrapper("Cfg table updated to %08x\n", location);
  update_dir_entry(mNvm, index, start, length, location, type, agent);
}

}  // namespace

int toe_nvm_upgrade_cmd(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[]) {
  Request rq;
  switch (ParseWords(nvm.m_tcl_interp, objc, objv, &rq)) {
    case Parse::kUsage:
      Tcl_ResetResult(nvm.m_tcl_interp);
      Tcl_WrongNumArgs(nvm.m_tcl_interp, 1, objv, kUsage);
      if (nvm.m_error_handler != nullptr) nvm.m_error_handler(2);
      return TCL_ERROR;
    case Parse::kMbi:
      if (nvm.m_error_handler != nullptr) nvm.m_error_handler(3);
      return TCL_ERROR;
    case Parse::kOk:
      break;
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    if (nvm.m_error_handler != nullptr) nvm.m_error_handler(7);
    return TCL_ERROR;
  }
  // A virtual NVRAM image never stands in for the adapter being upgraded.
  VirtualNvmScope virtualNvm;
  Upgrade upgrade(nvm, rq, objv);
  return upgrade.Run() == 0 ? TCL_OK : TCL_ERROR;
}

}  // namespace zv2
