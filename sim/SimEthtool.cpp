// SIOCETHTOOL of the simulated adapters: every ethtool command the library
// issues, with the kernel's layouts and the kernel's answers.
#include "ChipRegs.h"
#include "Clock.h"
#include "SimNvmLayout.h"
#include "SimRequests.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/ethtool.h>
#include <vector>

namespace vtdm {
namespace sim {
namespace {

// The kernel's "buffer too small" (not exported to user space headers).
constexpr int kErrTooSmall = 525;

constexpr uint32_t kEthFlagsAll =
    ETH_FLAG_LRO | ETH_FLAG_RXVLAN | ETH_FLAG_TXVLAN | ETH_FLAG_NTUPLE | ETH_FLAG_RXHASH;

// A command buffer of known (or unknown) length.
struct Buf {
  uint8_t* p;
  size_t len;
  bool Fits(size_t n) const { return n <= len; }
  template <class T>
  bool Get(T* t) const {
    if (!Fits(sizeof(T))) return false;
    memcpy(t, p, sizeof(T));
    return true;
  }
  template <class T>
  bool PutAt(size_t off, const T& t) {
    if (off > len || sizeof(T) > len - off) return false;
    memcpy(p + off, &t, sizeof(T));
    return true;
  }
};

using Handler = int (*)(SimPort&, Buf&, uint32_t cmd);

void CopyText(char* dst, size_t size, const std::string& src) {
  size_t n = std::min(size - 1, src.size());
  memcpy(dst, src.data(), n);
  memset(dst + n, 0, size - n);
}

const SelfTestDef* Tests(SimPort& p, size_t* n) {
  const FamilyInfo& f = p.family();
  if (p.desc().multiFunction && f.mfTests) {
    *n = f.nMfTests;
    return f.mfTests;
  }
  *n = f.nTests;
  return f.tests;
}

uint32_t HwFlags(SimFamily f) {
  switch (f) {
    case SimFamily::kMorvik:
    case SimFamily::kZr4: return kEthFlagsAll;
    case SimFamily::kWexa:
    case SimFamily::kSecondGen: return ETH_FLAG_RXVLAN | ETH_FLAG_TXVLAN;
    default: return 0;
  }
}

// The names of the statistics (ETH_SS_STATS) or private flags
// (ETH_SS_PRIV_FLAGS) the driver reports: the family's, or the adapter's own
// list when its state has one ("stat_names", "priv_flag_names";
// comma-separated, an empty value for none), as another driver version would.
std::vector<std::string> SetNames(const SimPort& p, uint32_t set) {
  const char* key = set == ETH_SS_STATS ? "stat_names" : "priv_flag_names";
  const NameList& family = set == ETH_SS_STATS ? p.family().stats : p.family().privFlags;
  std::vector<std::string> names;
  std::string own = p.Get(key, "\n");  // a newline never occurs in a state value
  if (own == "\n") {
    for (size_t i = 0; i < family.count; ++i) names.push_back(family.names[i]);
    return names;
  }
  size_t pos = 0;
  while (!own.empty() && pos <= own.size()) {
    size_t comma = own.find(',', pos);
    if (comma == std::string::npos) comma = own.size();
    names.push_back(own.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return names;
}

// The number of SetNames, counted without making them: every request for the
// driver's information asks it.
uint32_t SetSize(const SimPort& p, uint32_t set) {
  const char* key = set == ETH_SS_STATS ? "stat_names" : "priv_flag_names";
  const NameList& family = set == ETH_SS_STATS ? p.family().stats : p.family().privFlags;
  if (!p.Has(key)) return static_cast<uint32_t>(family.count);
  const std::string own = p.Get(key);
  if (own.empty()) return 0;
  return static_cast<uint32_t>(std::count(own.begin(), own.end(), ',') + 1);
}

int SetCount(SimPort& p, uint32_t set, uint32_t* count) {
  switch (set) {
    case ETH_SS_TEST: {
      size_t n = 0;
      Tests(p, &n);
      *count = static_cast<uint32_t>(n);
      return n ? 0 : EOPNOTSUPP;
    }
    case ETH_SS_STATS:
      *count = SetSize(p, set);
      return 0;
    case ETH_SS_PRIV_FLAGS:
      *count = SetSize(p, set);
      return *count ? 0 : EOPNOTSUPP;
    default:
      return EOPNOTSUPP;
  }
}

// Link settings --------------------------------------------------------------

int GetSettings(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_cmd ec{};
  if (!b.Fits(sizeof ec)) return EFAULT;
  ec.cmd = cmd;
  bool fibre = p.desc().fibre > 0;
  ec.supported = p.Supported()[0];
  ec.advertising = p.Advertising()[0];
  uint32_t speed;
  uint8_t duplex;
  p.CurrentSpeed(&speed, &duplex);
  ethtool_cmd_speed_set(&ec, speed);
  ec.duplex = duplex;
  ec.port = fibre ? PORT_FIBRE : PORT_TP;
  ec.phy_address = static_cast<uint8_t>(p.desc().phyAddr);
  ec.transceiver = XCVR_INTERNAL;
  ec.autoneg = static_cast<uint8_t>(p.U("autoneg"));
  ec.mdio_support = p.family().mii ? ETH_MDIO_SUPPORTS_C22 : 0;
  ec.eth_tp_mdix = fibre ? ETH_TP_MDI_INVALID : ETH_TP_MDI;
  ec.eth_tp_mdix_ctrl = fibre ? ETH_TP_MDI_INVALID : ETH_TP_MDI_AUTO;
  if (p.U("autoneg") && p.LinkUp()) ec.lp_advertising = p.LpAdvertising()[0];
  b.PutAt(0, ec);
  return 0;
}

// Applies autonegotiation or a forced speed; the advertised modes only with
// autonegotiation.
int ApplyLink(SimPort& p, uint8_t autoneg, uint32_t speed, uint8_t duplex, const LinkModes& adv) {
  LinkModes sup = p.Supported();
  if (autoneg == AUTONEG_ENABLE) {
    if (!TestMode(sup, kModeAutoneg)) return EINVAL;
    for (int i = 0; i < kLinkModeWords; ++i)
      if (adv[i] & ~sup[i]) return EINVAL;
    p.Set("lm_advertising", FormatModes(adv));
    p.SetU("autoneg", 1);
    return 0;
  }
  if (autoneg != AUTONEG_DISABLE) return EINVAL;
  if ((duplex != DUPLEX_HALF && duplex != DUPLEX_FULL) || !HasSpeed(sup, speed, duplex))
    return EINVAL;
  p.SetU("autoneg", 0);
  p.SetU("speed", speed);
  p.SetU("duplex", duplex);
  return 0;
}

int SetSettings(SimPort& p, Buf& b, uint32_t) {
  ethtool_cmd ec;
  if (!b.Get(&ec)) return EFAULT;
  LinkModes adv{};
  adv[0] = ec.advertising;
  return ApplyLink(p, ec.autoneg, ethtool_cmd_speed(&ec), ec.duplex, adv);
}

int GetLinkSettings(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_link_settings ls;
  if (!b.Get(&ls)) return EFAULT;
  if (ls.link_mode_masks_nwords != kLinkModeWords) {
    // The handshake: tell the caller how many words the bitmaps take.
    memset(&ls, 0, sizeof ls);
    ls.cmd = cmd;
    ls.link_mode_masks_nwords = -kLinkModeWords;
    b.PutAt(0, ls);
    return 0;
  }
  if (!b.Fits(sizeof ls + 3 * kLinkModeWords * sizeof(uint32_t))) return EFAULT;
  bool fibre = p.desc().fibre > 0;
  memset(&ls, 0, sizeof ls);
  ls.cmd = cmd;
  uint32_t speed;
  uint8_t duplex;
  p.CurrentSpeed(&speed, &duplex);
  ls.speed = speed;
  ls.duplex = duplex;
  ls.port = fibre ? PORT_FIBRE : PORT_TP;
  ls.phy_address = static_cast<uint8_t>(p.desc().phyAddr);
  ls.autoneg = static_cast<uint8_t>(p.U("autoneg"));
  ls.mdio_support = p.family().mii ? ETH_MDIO_SUPPORTS_C22 : 0;
  ls.eth_tp_mdix = fibre ? ETH_TP_MDI_INVALID : ETH_TP_MDI;
  ls.eth_tp_mdix_ctrl = fibre ? ETH_TP_MDI_INVALID : ETH_TP_MDI_AUTO;
  ls.link_mode_masks_nwords = kLinkModeWords;
  ls.transceiver = XCVR_INTERNAL;
  b.PutAt(0, ls);
  LinkModes lp{};
  if (p.U("autoneg") && p.LinkUp()) lp = p.LpAdvertising();
  const LinkModes maps[3] = {p.Supported(), p.Advertising(), lp};
  size_t off = sizeof ls;
  for (const LinkModes& m : maps)
    for (uint32_t w : m) {
      b.PutAt(off, w);
      off += 4;
    }
  return 0;
}

int SetLinkSettings(SimPort& p, Buf& b, uint32_t) {
  ethtool_link_settings ls;
  if (!b.Get(&ls)) return EFAULT;
  if (ls.link_mode_masks_nwords != kLinkModeWords) return EINVAL;
  if (!b.Fits(sizeof ls + 3 * kLinkModeWords * sizeof(uint32_t))) return EFAULT;
  LinkModes adv{};
  memcpy(adv.data(), b.p + sizeof ls + kLinkModeWords * 4, kLinkModeWords * 4);
  return ApplyLink(p, ls.autoneg, ls.speed, ls.duplex, adv);
}

int GetLink(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_value v{cmd, p.LinkUp() ? 1u : 0u};
  return b.PutAt(0, v) ? 0 : EFAULT;
}

// Driver information, strings, statistics, self test ---------------------------

int GetDrvInfo(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_drvinfo di{};
  if (!b.Fits(sizeof di)) return EFAULT;
  const SimAdapterDesc& d = p.desc();
  di.cmd = cmd;
  CopyText(di.driver, sizeof di.driver, d.driver);
  CopyText(di.version, sizeof di.version, d.driverVersion);
  CopyText(di.fw_version, sizeof di.fw_version, SimFirmwareVersionText(p));
  CopyText(di.bus_info, sizeof di.bus_info, d.busInfo);
  size_t nTests = 0;
  Tests(p, &nTests);
  di.n_priv_flags = SetSize(p, ETH_SS_PRIV_FLAGS);
  di.n_stats = SetSize(p, ETH_SS_STATS);
  di.testinfo_len = static_cast<uint32_t>(nTests);
  di.eedump_len = p.family().eepromMagic ? d.nvramSize : 0;
  di.regdump_len = p.family().regdumpLen;
  b.PutAt(0, di);
  return 0;
}

int GetStrings(SimPort& p, Buf& b, uint32_t) {
  ethtool_gstrings gs;
  if (!b.Get(&gs)) return EFAULT;
  uint32_t n = 0;
  if (int e = SetCount(p, gs.string_set, &n)) return e;
  if (!b.Fits(sizeof gs + static_cast<size_t>(n) * ETH_GSTRING_LEN)) return EFAULT;
  gs.len = n;
  b.PutAt(0, gs);
  std::vector<std::string> names;
  if (gs.string_set == ETH_SS_STATS || gs.string_set == ETH_SS_PRIV_FLAGS)
    names = SetNames(p, gs.string_set);
  for (uint32_t i = 0; i < n; ++i) {
    char name[ETH_GSTRING_LEN];
    std::string src = i < names.size() ? names[i] : std::string();
    if (gs.string_set == ETH_SS_TEST) {
      size_t nt;
      src = Tests(p, &nt)[i].name;
    }
    CopyText(name, sizeof name, src);
    memcpy(b.p + sizeof gs + i * ETH_GSTRING_LEN, name, ETH_GSTRING_LEN);
  }
  return 0;
}

int GetSsetInfo(SimPort& p, Buf& b, uint32_t) {
  ethtool_sset_info si;
  if (!b.Get(&si)) return EFAULT;
  uint64_t in = si.sset_mask, out = 0;
  std::vector<uint32_t> counts;
  for (uint32_t set = 0; set < 64; ++set) {
    if (!(in & (1ull << set))) continue;
    uint32_t n = 0;
    if (SetCount(p, set, &n) == 0) {
      out |= 1ull << set;
      counts.push_back(n);
    }
  }
  if (!b.Fits(sizeof si + counts.size() * 4)) return EFAULT;
  si.sset_mask = out;
  b.PutAt(0, si);
  for (size_t i = 0; i < counts.size(); ++i) b.PutAt(sizeof si + i * 4, counts[i]);
  return 0;
}

int GetStats(SimPort& p, Buf& b, uint32_t) {
  ethtool_stats st;
  if (!b.Get(&st)) return EFAULT;
  size_t n = SetSize(p, ETH_SS_STATS);
  if (!b.Fits(sizeof st + n * 8)) return EFAULT;
  std::vector<uint64_t> v = p.L("stats");
  v.resize(n, 0);
  st.n_stats = static_cast<uint32_t>(n);
  b.PutAt(0, st);
  for (size_t i = 0; i < n; ++i) b.PutAt(sizeof st + i * 8, v[i]);
  return 0;
}

int RunTest(SimPort& p, Buf& b, uint32_t) {
  ethtool_test t;
  if (!b.Get(&t)) return EFAULT;
  size_t n = 0;
  const SelfTestDef* tests = Tests(p, &n);
  if (n == 0) return EOPNOTSUPP;
  if (!b.Fits(sizeof t + n * 8)) return EFAULT;
  std::vector<uint64_t> r = p.L("test_results");
  r.resize(n, 0);
  bool offline = (t.flags & ETH_TEST_FL_OFFLINE) != 0;
  bool failed = false;
  for (size_t i = 0; i < n; ++i) {
    uint64_t v = (tests[i].offline && !offline) ? 0 : r[i];
    failed = failed || v != 0;
    b.PutAt(sizeof t + i * 8, v);
  }
  t.flags = (t.flags & ~ETH_TEST_FL_FAILED) | (failed ? ETH_TEST_FL_FAILED : 0);
  t.len = static_cast<uint32_t>(n);
  b.PutAt(0, t);
  // The adapter counts the self tests it ran, so a test of another process
  // can tell how many reached it.
  p.SetU("self_tests", p.U("self_tests") + 1);
  return 0;
}

int PhysId(SimPort& p, Buf& b, uint32_t) {
  ethtool_value v;
  if (!b.Get(&v)) return EFAULT;
  // The port blinks for the duration and the driver answers afterwards; the
  // wait goes through the suite's clock, so tests can pass it at once.
  p.SetU("phys_id_seconds", v.data);
  if (v.data > 0) SleepMs(v.data > 3600 ? 3600u * 1000u : v.data * 1000u);
  return 0;
}

int GetPermAddr(SimPort& p, Buf& b, uint32_t) {
  ethtool_perm_addr pa;
  if (!b.Get(&pa)) return EFAULT;
  if (pa.size < 6) return kErrTooSmall;
  if (!b.Fits(sizeof pa + 6)) return EFAULT;
  uint8_t mac[6] = {};
  ParseMac(p.desc().permMac, mac);
  pa.size = 6;
  b.PutAt(0, pa);
  memcpy(b.p + sizeof pa, mac, 6);
  return 0;
}

int GetRegs(SimPort& p, Buf& b, uint32_t) {
  ethtool_regs r;
  if (!b.Get(&r)) return EFAULT;
  uint32_t max = p.family().regdumpLen;
  if (max == 0) return EOPNOTSUPP;
  if (r.len > max) r.len = max;
  if (!b.Fits(sizeof r + r.len)) return EFAULT;
  r.version = p.desc().chipRevId;
  b.PutAt(0, r);
  return p.ReadImage("regs.bin", 0, b.p + sizeof r, r.len) ? 0 : EIO;
}

// EEPROM, register access through the EEPROM request, module EEPROM ------------

bool IsRegisterForm(SimPort& p, const ethtool_eeprom& e) {
  return p.desc().family == SimFamily::kMorvik && p.desc().ethtoolRegAccess &&
         e.magic == chipregs::kEthtoolRegMagic && e.len == 4;
}

// The management firmware of a family with secure NVRAM access takes the
// images sent to NVRAM address 0 (the secure upgrade): a write at 0 opens a
// transfer, and the writes that follow it at the offset where it stands
// continue it (the driver's requests carry at most a page each). What it
// receives is appended, in order, to the adapter's "upgrade.bin". A single
// image goes as its 32-byte header (magic 0x669955AA, version, type, info,
// start, run address, byte count, first word), written alone, then its
// data; a configuration image (type 10) received whole is taken at once.
constexpr uint32_t kImageMagic = 0x669955AA, kImageHeaderBytes = 32, kNvmCfg1Type = 10;
constexpr uint32_t kBundleMagic = 0xBDBDBDBD;

uint32_t Word(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; }

// Called after each piece of the stream: "upgrade_image" holds 1 + the
// offset in "upgrade.bin" of the last header of a configuration image, until
// its data has come.
void TakeReceivedImage(SimPort& p, const uint8_t* piece, uint32_t len, uint64_t at) {
  if (len == kImageHeaderBytes && Word(piece) == kImageMagic) {
    const uint32_t type = Word(piece + 8);
    p.SetU("upgrade_image", type == kNvmCfg1Type || type == kSimZr4VpdType ? at + 1 : 0);
    return;
  }
  const uint64_t header = p.U("upgrade_image");
  if (header == 0) return;
  uint8_t h[kImageHeaderBytes];
  if (!p.ReadImage("upgrade.bin", header - 1, h, sizeof h)) return;
  const uint32_t count = Word(h + 24);
  const uint64_t received = p.U("upgrade_bytes") - (header - 1 + kImageHeaderBytes);
  if (received < count) return;
  std::vector<uint8_t> image(count);
  if (count == 0 || p.ReadImage("upgrade.bin", header - 1 + kImageHeaderBytes, image.data(), count)) {
    if (Word(h + 8) == kSimZr4VpdType)
      SimZr4VpdReceive(p, image.data(), count);
    else
      SimNvmCfgReceive(p, image.data(), count);
  }
  p.SetU("upgrade_image", 0);
}

bool UpgradeStream(SimPort& p, Buf& b, const ethtool_eeprom& e, int* rc) {
  const uint64_t next = p.U("upgrade_next");
  if (e.offset != 0 && (next == 0 || e.offset != next)) return false;
  if (e.len == 0) *rc = EINVAL;
  else if (!b.Fits(sizeof e + e.len)) *rc = EFAULT;
  else {
    const uint64_t kept = p.U("upgrade_bytes");
    *rc = p.WriteImage("upgrade.bin", kept, b.p + sizeof e, e.len) ? 0 : EIO;
    if (*rc == 0) {
      // A transfer that opens with a bundle's magic word is the management
      // firmware the adapter reports from now on.
      if (e.offset == 0 && e.len >= 4 && Word(b.p + sizeof e) == kBundleMagic) p.SetU(kSimBundleKey, kept + 1);
      p.SetU("upgrade_bytes", kept + e.len);
      p.SetU("upgrade_next", uint64_t{e.offset} + e.len);
      TakeReceivedImage(p, b.p + sizeof e, e.len, kept);
    }
  }
  return true;
}

// The NVRAM a family without raw NVRAM access serves through its driver's
// secure access: only its windows answer, anything else is not supported.
int ConfigFile(SimPort& p, Buf& b, uint32_t cmd, ethtool_eeprom& e) {
  const FamilyInfo& f = p.family();
  if (f.cfgSize == 0 || e.magic != f.cfgMagic) return EOPNOTSUPP;
  int streamed = 0;
  if (cmd == ETHTOOL_SEEPROM && UpgradeStream(p, b, e, &streamed)) return streamed;
  if (p.U("upgrade_next") != 0) p.SetU("upgrade_next", 0);  // any other request ends a transfer
  bool inside = false;
  for (const FamilyInfo::CfgWindow& w : f.cfgWindows)
    inside = inside || (w.size != 0 && e.offset >= w.base && e.offset - w.base < w.size &&
                        e.len <= w.size - (e.offset - w.base) && w.base + w.size <= f.cfgSize);
  if (!inside) return EOPNOTSUPP;
  if (e.len == 0) return EINVAL;
  if (!b.Fits(sizeof e + e.len)) return EFAULT;
  uint8_t* data = b.p + sizeof e;
  if (cmd == ETHTOOL_GEEPROM) {
    if (!p.ReadImage("bootcfg.bin", e.offset, data, e.len)) return EIO;
    SimNvmCfgView(p, e.offset, data, e.len);
    return 0;
  }
  if (!p.WriteImage("bootcfg.bin", e.offset, data, e.len)) return EIO;
  SimNvmCfgTake(p, e.offset, data, e.len);
  return 0;
}

int Eeprom(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_eeprom e;
  if (!b.Get(&e)) return EFAULT;
  uint32_t total = p.family().eepromMagic ? p.desc().nvramSize : 0;
  if (total == 0) return ConfigFile(p, b, cmd, e);
  if (e.len == 0 || e.offset + e.len <= e.offset || e.offset + e.len > total) return EINVAL;
  if (!b.Fits(sizeof e + e.len)) return EFAULT;
  uint8_t* data = b.p + sizeof e;
  if (IsRegisterForm(p, e)) {
    uint32_t reg = e.offset << 2;
    if (cmd == ETHTOOL_GEEPROM) {
      uint32_t v = p.ReadReg(0, reg);
      memcpy(data, &v, 4);
    } else {
      uint32_t v;
      memcpy(&v, data, 4);
      p.WriteReg(0, reg, v);
    }
    return 0;
  }
  if (cmd == ETHTOOL_GEEPROM) {
    e.magic = p.family().eepromMagic;
    b.PutAt(0, e);
    return p.ReadImage("nvram.bin", e.offset, data, e.len) ? 0 : EIO;
  }
  if (e.magic != p.family().eepromMagic) return EINVAL;
  return p.WriteImage("nvram.bin", e.offset, data, e.len) ? 0 : EIO;
}

uint32_t ModuleLength(SimPort& p, uint32_t* type) {
  switch (p.desc().module) {
    case SimModule::kSfp: *type = ETH_MODULE_SFF_8472; return ETH_MODULE_SFF_8472_LEN;
    case SimModule::kQsfp: *type = ETH_MODULE_SFF_8636; return ETH_MODULE_SFF_8636_LEN;
    default: return 0;
  }
}

int GetModuleInfo(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_modinfo mi{};
  if (!b.Fits(sizeof mi)) return EFAULT;
  mi.cmd = cmd;
  mi.eeprom_len = ModuleLength(p, &mi.type);
  if (mi.eeprom_len == 0) return EOPNOTSUPP;
  b.PutAt(0, mi);
  return 0;
}

int GetModuleEeprom(SimPort& p, Buf& b, uint32_t) {
  ethtool_eeprom e;
  if (!b.Get(&e)) return EFAULT;
  uint32_t type = 0, total = ModuleLength(p, &type);
  if (total == 0) return EOPNOTSUPP;
  if (e.len == 0 || e.offset + e.len <= e.offset || e.offset + e.len > total) return EINVAL;
  if (!b.Fits(sizeof e + e.len)) return EFAULT;
  return p.ReadImage("module.bin", e.offset, b.p + sizeof e, e.len) ? 0 : EIO;
}

// Parameters ------------------------------------------------------------------

int Wol(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_wolinfo w;
  if (!b.Get(&w)) return EFAULT;
  uint32_t supported = static_cast<uint32_t>(p.U("wol_supported"));
  if (cmd == ETHTOOL_GWOL) {
    w.supported = supported;
    w.wolopts = static_cast<uint32_t>(p.U("wolopts"));
    ParseMac(p.Get("sopass"), w.sopass);
    b.PutAt(0, w);
    return 0;
  }
  if (supported == 0) return EOPNOTSUPP;
  if (w.wolopts & ~supported) return EINVAL;
  p.Set("wolopts", Hex(w.wolopts));
  p.Set("sopass", FormatMac(w.sopass));
  return 0;
}

int Coalesce(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_coalesce c;
  if (!b.Get(&c)) return EFAULT;
  uint32_t words[22];
  static_assert(sizeof c == sizeof words + 4, "coalesce record layout");
  if (cmd == ETHTOOL_GCOALESCE) {
    std::vector<uint64_t> v = p.L("coalesce");
    v.resize(22, 0);
    for (int i = 0; i < 22; ++i) words[i] = static_cast<uint32_t>(v[i]);
    memcpy(b.p + 4, words, sizeof words);
    return 0;
  }
  memcpy(words, b.p + 4, sizeof words);
  p.SetL("coalesce", std::vector<uint64_t>(words, words + 22));
  return 0;
}

int Ring(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_ringparam r;
  if (!b.Get(&r)) return EFAULT;
  std::vector<uint64_t> v = p.L("ring");
  v.resize(8, 0);
  if (cmd == ETHTOOL_GRINGPARAM) {
    r.rx_max_pending = static_cast<uint32_t>(v[0]);
    r.rx_mini_max_pending = static_cast<uint32_t>(v[1]);
    r.rx_jumbo_max_pending = static_cast<uint32_t>(v[2]);
    r.tx_max_pending = static_cast<uint32_t>(v[3]);
    r.rx_pending = static_cast<uint32_t>(v[4]);
    r.rx_mini_pending = static_cast<uint32_t>(v[5]);
    r.rx_jumbo_pending = static_cast<uint32_t>(v[6]);
    r.tx_pending = static_cast<uint32_t>(v[7]);
    b.PutAt(0, r);
    return 0;
  }
  if (r.rx_pending > v[0] || r.rx_mini_pending > v[1] || r.rx_jumbo_pending > v[2] ||
      r.tx_pending > v[3])
    return EINVAL;
  v[4] = r.rx_pending, v[5] = r.rx_mini_pending, v[6] = r.rx_jumbo_pending, v[7] = r.tx_pending;
  p.SetL("ring", v);
  return 0;
}

int Pause(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_pauseparam pp;
  if (!b.Get(&pp)) return EFAULT;
  if (cmd == ETHTOOL_GPAUSEPARAM) {
    std::vector<uint64_t> v = p.L("pause");
    v.resize(3, 0);
    pp.autoneg = static_cast<uint32_t>(v[0]);
    pp.rx_pause = static_cast<uint32_t>(v[1]);
    pp.tx_pause = static_cast<uint32_t>(v[2]);
    b.PutAt(0, pp);
    return 0;
  }
  p.SetL("pause", {pp.autoneg ? 1u : 0u, pp.rx_pause ? 1u : 0u, pp.tx_pause ? 1u : 0u});
  return 0;
}

// The boolean feature of a get/set pair of commands.
const char* FeatureKey(uint32_t cmd) {
  switch (cmd) {
    case ETHTOOL_GRXCSUM: case ETHTOOL_SRXCSUM: return "feat.rx";
    case ETHTOOL_GTXCSUM: case ETHTOOL_STXCSUM: return "feat.tx";
    case ETHTOOL_GSG: case ETHTOOL_SSG: return "feat.sg";
    case ETHTOOL_GTSO: case ETHTOOL_STSO: return "feat.tso";
    case ETHTOOL_GGSO: case ETHTOOL_SGSO: return "feat.gso";
    case ETHTOOL_GGRO: case ETHTOOL_SGRO: return "feat.gro";
    default: return nullptr;
  }
}

int Feature(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_value v;
  if (!b.Get(&v)) return EFAULT;
  const char* key = FeatureKey(cmd);
  bool get = cmd == ETHTOOL_GRXCSUM || cmd == ETHTOOL_GTXCSUM || cmd == ETHTOOL_GSG ||
             cmd == ETHTOOL_GTSO || cmd == ETHTOOL_GGSO || cmd == ETHTOOL_GGRO;
  if (!get) {
    p.SetU(key, v.data ? 1 : 0);
    return 0;
  }
  uint32_t on = p.U(key) ? 1 : 0;
  // Segmentation needs scatter-gather and transmit checksums, as the kernel's
  // feature fix-up has it.
  if (cmd == ETHTOOL_GTSO || cmd == ETHTOOL_GGSO) on = on && p.U("feat.sg") && p.U("feat.tx");
  if (cmd == ETHTOOL_GSG) on = on && p.U("feat.tx");
  v.data = on;
  b.PutAt(0, v);
  return 0;
}

int Flags(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_value v;
  if (!b.Get(&v)) return EFAULT;
  uint32_t cur = static_cast<uint32_t>(p.U("feat.flags")) & kEthFlagsAll;
  if (cmd == ETHTOOL_GFLAGS) {
    v.data = cur;
    b.PutAt(0, v);
    return 0;
  }
  if (v.data & ~kEthFlagsAll) return EINVAL;
  uint32_t hw = HwFlags(p.desc().family), changed = (v.data ^ cur) & kEthFlagsAll;
  if (changed & ~hw) return (changed & hw) ? EINVAL : EOPNOTSUPP;
  p.Set("feat.flags", Hex(v.data));
  return 0;
}

int MsgLevel(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_value v;
  if (!b.Get(&v)) return EFAULT;
  if (cmd == ETHTOOL_GMSGLVL) {
    v.data = static_cast<uint32_t>(p.U("msglevel"));
    b.PutAt(0, v);
  } else {
    p.SetU("msglevel", v.data);
  }
  return 0;
}

int PrivFlags(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_value v;
  if (!b.Get(&v)) return EFAULT;
  size_t n = SetSize(p, ETH_SS_PRIV_FLAGS);
  if (n == 0) return EOPNOTSUPP;
  if (cmd == ETHTOOL_GPFLAGS) {
    v.data = static_cast<uint32_t>(p.U("priv_flags"));
    b.PutAt(0, v);
    return 0;
  }
  if (n < 32 && (v.data >> n) != 0) return EINVAL;
  p.Set("priv_flags", Hex(v.data));
  return 0;
}

int Fec(SimPort& p, Buf& b, uint32_t cmd) {
  ethtool_fecparam f;
  if (!b.Get(&f)) return EFAULT;
  if (!p.family().fec) return EOPNOTSUPP;
  if (cmd == ETHTOOL_GFECPARAM) {
    f.active_fec = p.ActiveFec();
    f.fec = static_cast<uint32_t>(p.U("fec_configured", ETHTOOL_FEC_AUTO));
    f.reserved = 0;
    b.PutAt(0, f);
    return 0;
  }
  const uint32_t modes = ETHTOOL_FEC_AUTO | ETHTOOL_FEC_OFF | ETHTOOL_FEC_RS | ETHTOOL_FEC_BASER;
  if (f.reserved || f.fec == 0 || (f.fec & ~modes)) return EINVAL;
  p.Set("fec_configured", Hex(f.fec));
  return 0;
}

struct Command {
  uint32_t cmd;
  const char* name;
  Handler handler;
};

constexpr Command kCommands[] = {
    {ETHTOOL_GSET, "gset", GetSettings},
    {ETHTOOL_SSET, "sset", SetSettings},
    {ETHTOOL_GDRVINFO, "gdrvinfo", GetDrvInfo},
    {ETHTOOL_GREGS, "gregs", GetRegs},
    {ETHTOOL_GWOL, "gwol", Wol},
    {ETHTOOL_SWOL, "swol", Wol},
    {ETHTOOL_GMSGLVL, "gmsglvl", MsgLevel},
    {ETHTOOL_SMSGLVL, "smsglvl", MsgLevel},
    {ETHTOOL_GLINK, "glink", GetLink},
    {ETHTOOL_GEEPROM, "geeprom", Eeprom},
    {ETHTOOL_SEEPROM, "seeprom", Eeprom},
    {ETHTOOL_GCOALESCE, "gcoalesce", Coalesce},
    {ETHTOOL_SCOALESCE, "scoalesce", Coalesce},
    {ETHTOOL_GRINGPARAM, "gringparam", Ring},
    {ETHTOOL_SRINGPARAM, "sringparam", Ring},
    {ETHTOOL_GPAUSEPARAM, "gpauseparam", Pause},
    {ETHTOOL_SPAUSEPARAM, "spauseparam", Pause},
    {ETHTOOL_GRXCSUM, "grxcsum", Feature},
    {ETHTOOL_SRXCSUM, "srxcsum", Feature},
    {ETHTOOL_GTXCSUM, "gtxcsum", Feature},
    {ETHTOOL_STXCSUM, "stxcsum", Feature},
    {ETHTOOL_GSG, "gsg", Feature},
    {ETHTOOL_SSG, "ssg", Feature},
    {ETHTOOL_TEST, "test", RunTest},
    {ETHTOOL_GSTRINGS, "gstrings", GetStrings},
    {ETHTOOL_PHYS_ID, "phys_id", PhysId},
    {ETHTOOL_GSTATS, "gstats", GetStats},
    {ETHTOOL_GTSO, "gtso", Feature},
    {ETHTOOL_STSO, "stso", Feature},
    {ETHTOOL_GPERMADDR, "gpermaddr", GetPermAddr},
    {ETHTOOL_GGSO, "ggso", Feature},
    {ETHTOOL_SGSO, "sgso", Feature},
    {ETHTOOL_GFLAGS, "gflags", Flags},
    {ETHTOOL_SFLAGS, "sflags", Flags},
    {ETHTOOL_GPFLAGS, "gpflags", PrivFlags},
    {ETHTOOL_SPFLAGS, "spflags", PrivFlags},
    {ETHTOOL_GGRO, "ggro", Feature},
    {ETHTOOL_SGRO, "sgro", Feature},
    {ETHTOOL_GSSET_INFO, "gsset_info", GetSsetInfo},
    {ETHTOOL_GMODULEINFO, "gmoduleinfo", GetModuleInfo},
    {ETHTOOL_GMODULEEEPROM, "gmoduleeeprom", GetModuleEeprom},
    {ETHTOOL_GLINKSETTINGS, "glinksettings", GetLinkSettings},
    {ETHTOOL_SLINKSETTINGS, "slinksettings", SetLinkSettings},
    {ETHTOOL_GFECPARAM, "gfecparam", Fec},
    {ETHTOOL_SFECPARAM, "sfecparam", Fec},
};

const Command* FindCommand(uint32_t cmd) {
  for (const Command& c : kCommands)
    if (c.cmd == cmd) return &c;
  return nullptr;
}

}  // namespace

const char* EthtoolRequestName(uint32_t cmd) {
  const Command* c = FindCommand(cmd);
  return c ? c->name : "ethtool";
}

int SimEthtool(SimPort& port, void* data, size_t len) {
  Buf b{static_cast<uint8_t*>(data), len};
  uint32_t cmd;
  if (data == nullptr || !b.Get(&cmd)) return EFAULT;
  const Command* c = FindCommand(cmd);
  if (c == nullptr) return EOPNOTSUPP;
  if (int e = port.Fault("", c->name)) return e;
  return c->handler(port, b, cmd);
}

}  // namespace sim
}  // namespace vtdm
