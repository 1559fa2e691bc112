// Driver parameters through the seam: pause, rings, coalescing, Wake-on-LAN,
// offloads, flags, FEC (ethtool and debugfs) and the transceiver pages.
#include "NvmDirEdit.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <cstdlib>
#include <linux/ethtool.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// Only cmd is filled in; the other fields start at zero, so what a caller reads comes from the
// driver. A refused request is recorded with EXPECT, not ASSERT, so the test runs on with whatever
// the structure then holds.
template <class T>
T Get(const std::string& ifname, uint32_t cmd) {
  T t{};
  t.cmd = cmd;
  EXPECT_EQ(0, EthtoolErr(ifname, &t, sizeof t));
  return t;
}

uint32_t Value(const std::string& ifname, uint32_t cmd) {
  return Get<ethtool_value>(ifname, cmd).data;
}

// Hands back the error code instead of checking it, so callers can expect refusals such as EINVAL
// as well as success.
int SetValue(const std::string& ifname, uint32_t cmd, uint32_t v) {
  ethtool_value e{cmd, v};
  return EthtoolErr(ifname, &e, sizeof e);
}

TEST(DriverParams, PauseRingAndCoalescingRoundTrip) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  ethtool_pauseparam p = Get<ethtool_pauseparam>("eth0", ETHTOOL_GPAUSEPARAM);
  EXPECT_EQ(1u, p.autoneg);
  // The structure just read is turned into the set request, so fields the test does not touch go
  // back as the driver reported them.
  p.cmd = ETHTOOL_SPAUSEPARAM;
  p.autoneg = 0, p.rx_pause = 0, p.tx_pause = 1;
  ASSERT_EQ(0, EthtoolErr("eth0", &p, sizeof p));
  p = Get<ethtool_pauseparam>("eth0", ETHTOOL_GPAUSEPARAM);
  // For flags of 0 or 1 the sum is zero only when both are off.
  EXPECT_EQ(0u, p.autoneg + p.rx_pause);
  EXPECT_EQ(1u, p.tx_pause);

  ethtool_ringparam r = Get<ethtool_ringparam>("eth0", ETHTOOL_GRINGPARAM);
  EXPECT_EQ(200u, r.rx_pending);
  EXPECT_EQ(511u, r.tx_pending);
  r.cmd = ETHTOOL_SRINGPARAM;
  // One above the limit the driver itself reported. The other fields still hold accepted values,
  // so the refusal can only be about rx_pending.
  r.rx_pending = r.rx_max_pending + 1;
  EXPECT_EQ(EINVAL, EthtoolErr("eth0", &r, sizeof r));
  r.rx_pending = 100;
  ASSERT_EQ(0, EthtoolErr("eth0", &r, sizeof r));
  EXPECT_EQ(100u, Get<ethtool_ringparam>("eth0", ETHTOOL_GRINGPARAM).rx_pending);

  ethtool_coalesce c = Get<ethtool_coalesce>("eth0", ETHTOOL_GCOALESCE);
  EXPECT_EQ(20u, c.rx_coalesce_usecs);
  c.cmd = ETHTOOL_SCOALESCE;
  // A zero delay goes with a frame count of 1, because with both at zero nothing would ever
  // trigger a receive interrupt.
  c.rx_coalesce_usecs = 0, c.rx_max_coalesced_frames = 1, c.tx_coalesce_usecs_irq = 9;
  c.rate_sample_interval = 77;
  ASSERT_EQ(0, EthtoolErr("eth0", &c, sizeof c));
  ethtool_coalesce back = Get<ethtool_coalesce>("eth0", ETHTOOL_GCOALESCE);
  // The first 4 bytes are cmd, which differs by design: c still holds the set command and back the
  // get command. Every later field must match, including rate_sample_interval, which is easy to
  // drop.
  EXPECT_EQ(0, memcmp(reinterpret_cast<char*>(&c) + 4, reinterpret_cast<char*>(&back) + 4,
                      sizeof c - 4));
}

TEST(DriverParams, WakeOnLanKeepsToWhatThePortSupports) {
  AddSimAdapter(SimDesc(SimFamily::kSecondGen, "eth1", "0000:03:00.0"));
  ethtool_wolinfo w = Get<ethtool_wolinfo>("eth1", ETHTOOL_GWOL);
  EXPECT_EQ(static_cast<uint32_t>(WAKE_MAGIC), w.supported);
  EXPECT_EQ(static_cast<uint32_t>(WAKE_MAGIC), w.wolopts);
  w.cmd = ETHTOOL_SWOL;
  // WAKE_PHY lies outside the supported mask checked above, so the driver must refuse it rather
  // than silently drop the bit.
  w.wolopts = WAKE_PHY;
  EXPECT_EQ(EINVAL, EthtoolErr("eth1", &w, sizeof w));
  w.wolopts = 0;
  ASSERT_EQ(0, EthtoolErr("eth1", &w, sizeof w));
  EXPECT_EQ(0u, Get<ethtool_wolinfo>("eth1", ETHTOOL_GWOL).wolopts);
}

TEST(DriverParams, SegmentationNeedsScatterGatherAndChecksums) {
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  EXPECT_EQ(1u, Value("eth2", ETHTOOL_GTSO));
  ASSERT_EQ(0, SetValue("eth2", ETHTOOL_SSG, 0));
  EXPECT_EQ(0u, Value("eth2", ETHTOOL_GTSO));
  // Segmentation comes back without its own set request. Losing scatter-gather suspends it, but
  // the driver remembers that it was wanted.
  ASSERT_EQ(0, SetValue("eth2", ETHTOOL_SSG, 1));
  EXPECT_EQ(1u, Value("eth2", ETHTOOL_GTSO));
  // Transmit checksums sit below scatter-gather in the chain, so turning them off takes
  // scatter-gather down too. Receive checksums are independent and stay on until they are cleared
  // themselves.
  ASSERT_EQ(0, SetValue("eth2", ETHTOOL_STXCSUM, 0));
  EXPECT_EQ(0u, Value("eth2", ETHTOOL_GSG));
  EXPECT_EQ(1u, Value("eth2", ETHTOOL_GRXCSUM));
  ASSERT_EQ(0, SetValue("eth2", ETHTOOL_SRXCSUM, 0));
  EXPECT_EQ(0u, Value("eth2", ETHTOOL_GRXCSUM));
}

TEST(DriverParams, FlagsChangeOnlyWhatTheHardwareCan) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0"));
  uint32_t f = Value("eth0", ETHTOOL_GFLAGS);
  EXPECT_EQ(static_cast<uint32_t>(ETH_FLAG_RXVLAN | ETH_FLAG_TXVLAN), f);
  // Two kinds of refusal are told apart: LRO is a real flag this adapter cannot do, giving
  // EOPNOTSUPP, while 0x2 is no ethtool flag at all, giving EINVAL.
  EXPECT_EQ(EOPNOTSUPP, SetValue("eth0", ETHTOOL_SFLAGS, f | ETH_FLAG_LRO));
  EXPECT_EQ(EINVAL, SetValue("eth0", ETHTOOL_SFLAGS, f | 0x2));
  // The set request replaces the whole word, so leaving out RXVLAN switches it off.
  ASSERT_EQ(0, SetValue("eth0", ETHTOOL_SFLAGS, ETH_FLAG_TXVLAN));
  EXPECT_EQ(static_cast<uint32_t>(ETH_FLAG_TXVLAN), Value("eth0", ETHTOOL_GFLAGS));
  // Here the new flag is OR-ed into the current word, which keeps the flags already on.
  ASSERT_EQ(0, SetValue("eth3", ETHTOOL_SFLAGS, Value("eth3", ETHTOOL_GFLAGS) | ETH_FLAG_LRO));
  EXPECT_TRUE(Value("eth3", ETHTOOL_GFLAGS) & ETH_FLAG_LRO);
}

TEST(DriverParams, FecThroughEthtoolAndDebugfsAgree) {
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0"));
  const char* node = "/sys/kernel/debug/ozd/41:00.0/tests";
  ethtool_fecparam f = Get<ethtool_fecparam>("eth3", ETHTOOL_GFECPARAM);
  EXPECT_EQ(static_cast<uint32_t>(ETHTOOL_FEC_AUTO), f.fec);
  EXPECT_EQ(static_cast<uint32_t>(ETHTOOL_FEC_RS), f.active_fec) << "automatic at 25G";
  // The node has its own codes, which are not the ethtool bits: it answers 8 while ethtool says
  // AUTO, takes 2 for BASER and answers 1 once FEC is off.
  EXPECT_EQ(8, atoi(DebugfsCommand(node, "get_fec \n").c_str()));
  EXPECT_EQ("0\n", DebugfsCommand(node, "set_fec 2 \n"));
  f = Get<ethtool_fecparam>("eth3", ETHTOOL_GFECPARAM);
  EXPECT_EQ(static_cast<uint32_t>(ETHTOOL_FEC_BASER), f.fec);
  EXPECT_EQ(static_cast<uint32_t>(ETHTOOL_FEC_BASER), f.active_fec);
  f.cmd = ETHTOOL_SFECPARAM;
  f.fec = ETHTOOL_FEC_OFF;
  ASSERT_EQ(0, EthtoolErr("eth3", &f, sizeof f));
  EXPECT_EQ(1, atoi(DebugfsCommand(node, "get_fec \n").c_str()));
  // f.cmd is still the set command, so this asks the driver to select NONE. That is a different
  // bit from OFF, which was accepted just before.
  f.fec = ETHTOOL_FEC_NONE;
  EXPECT_EQ(EINVAL, EthtoolErr("eth3", &f, sizeof f));
  // An empty string is how DebugfsCommand shows a refused command; an accepted set answers "0\n".
  EXPECT_EQ("", DebugfsCommand(node, "set_fec 3 \n")) << "3 is no FEC code";
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  // The command must go back to the get form, so that the refusal shows an adapter without FEC and
  // not a bad set value.
  f.cmd = ETHTOOL_GFECPARAM;
  EXPECT_EQ(EOPNOTSUPP, EthtoolErr("eth2", &f, sizeof f));
}

TEST(DriverParams, TransceiverPagesThroughEthtoolAndThePhyNode) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0");
  d.module = vtdm::SimModule::kSfp;
  AddSimAdapter(d);
  ethtool_modinfo mi = Get<ethtool_modinfo>("eth3", ETHTOOL_GMODULEINFO);
  EXPECT_EQ(static_cast<uint32_t>(ETH_MODULE_SFF_8472), mi.type);
  // 512 bytes are two pages of 256: the identification page first, then the diagnostics page.
  ASSERT_EQ(512u, mi.eeprom_len);
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GMODULEEEPROM, sizeof(ethtool_eeprom) + 512);
  uint32_t len = 512;
  // Offset 12 is the len field, after the 4-byte cmd, magic and offset. The data follows the
  // 16-byte header.
  memcpy(b.data() + 12, &len, 4);
  ASSERT_EQ(0, EthtoolErr("eth3", b.data(), b.size()));
  const uint8_t* page = b.data() + sizeof(ethtool_eeprom);
  EXPECT_EQ(0x03, page[0]) << "an SFP";
  EXPECT_EQ(0x40, page[92] & 0x40) << "diagnostics implemented";
  std::string hex = DebugfsCommand("/sys/kernel/debug/ozd/41:00.0/phy", "read_sfp 0xa2\n");
  // 256 bytes as two hex digits each make 512 characters, plus one closing character.
  ASSERT_EQ(513u, hex.size());
  // The node's 0xa2 page is the second half of the ethtool dump. For i = 1, page[257] is compared
  // with the digits at positions 2 and 3.
  for (size_t i = 0; i < 256; ++i)
    ASSERT_EQ(page[256 + i], std::stoul(hex.substr(2 * i, 2), nullptr, 16)) << i;
  std::string err;
  std::string image(512, '\0');
  // A changed first byte shows that the node serves the image as it is now, not the one read
  // earlier.
  image[0] = 0x11;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), "eth3", vtdm::SimImage::kModule, image, &err));
  EXPECT_EQ("11", DebugfsCommand("/sys/kernel/debug/ozd/41:00.0/phy", "read_sfp 0xa0\n").substr(0, 2));
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  // Built by hand because Get expects success, and here the request has to be refused.
  ethtool_modinfo none{};
  none.cmd = ETHTOOL_GMODULEINFO;
  EXPECT_EQ(EOPNOTSUPP, EthtoolErr("eth0", &none, sizeof none));
}

TEST(DriverParams, NvramReadsAndWritesWithTheEepromMagic) {
  AddSimAdapter(SimDesc(SimFamily::kSecondGen, "eth1", "0000:03:00.0"));
  ethtool_drvinfo di = Get<ethtool_drvinfo>("eth1", ETHTOOL_GDRVINFO);
  std::vector<uint8_t> r = EthtoolBuf(ETHTOOL_GEEPROM, sizeof(ethtool_eeprom) + 16);
  // The words are cmd, magic, offset and length. A read may send magic 0, since the driver fills
  // it in, and the write below needs that returned value.
  uint32_t hdr[4] = {ETHTOOL_GEEPROM, 0, 0, 16};
  memcpy(r.data(), hdr, sizeof hdr);
  ASSERT_EQ(0, EthtoolErr("eth1", r.data(), r.size()));
  uint32_t magic;
  memcpy(&magic, r.data() + 4, 4);
  EXPECT_EQ(0x669955AAu, magic);
  // The flash holds the signature with its most significant byte first, so the first data byte
  // after the 16-byte header is 0x66.
  EXPECT_EQ(0x66, r[16]);
  std::vector<uint8_t> w = EthtoolBuf(ETHTOOL_SEEPROM, sizeof(ethtool_eeprom) + 4);
  uint32_t whdr[4] = {ETHTOOL_SEEPROM, magic, 0x100, 4};
  memcpy(w.data(), whdr, sizeof whdr);
  memcpy(w.data() + 16, "ABCD", 4);
  ASSERT_EQ(0, EthtoolErr("eth1", w.data(), w.size()));
  // The larger read buffer is reused, so the size passed below is cut to the header plus 4 bytes
  // to match the new length.
  hdr[2] = 0x100, hdr[3] = 4;
  memcpy(r.data(), hdr, sizeof hdr);
  ASSERT_EQ(0, EthtoolErr("eth1", r.data(), sizeof(ethtool_eeprom) + 4));
  EXPECT_EQ(0, memcmp("ABCD", r.data() + 16, 4));
  struct Bad {
    uint32_t magic, offset, len;
  };
  // In turn: a wrong magic, a write running 2 bytes past the end, an empty write, and an offset
  // whose end wraps, as 0xFFFFFFFE + 4 is 2 in 32 bits. A bounds check on the sum alone would let
  // the last one through.
  for (const Bad& b : {Bad{magic + 1, 0x100, 4}, Bad{magic, di.eedump_len - 2, 4},
                       Bad{magic, 0x100, 0}, Bad{magic, 0xFFFFFFFE, 4}}) {
    uint32_t h[4] = {ETHTOOL_SEEPROM, b.magic, b.offset, b.len};
    memcpy(w.data(), h, sizeof h);
    EXPECT_EQ(EINVAL, EthtoolErr("eth1", w.data(), w.size())) << b.offset << " " << b.len;
  }
  uint32_t big[4] = {ETHTOOL_GEEPROM, 0, 0, 64};
  // r has room for 16 data bytes, so a request for 64 must fail instead of writing past it.
  memcpy(r.data(), big, sizeof big);
  EXPECT_EQ(EFAULT, EthtoolErr("eth1", r.data(), r.size())) << "64 bytes do not fit the buffer";
}

TEST(DriverParams, Zr4SecureAccessServesItsDirectoryAndBootImages) {
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth5", "0000:05:00.0"));
  // Reads `len` bytes at `offset` with the secure access's data magic.
  auto read = [](uint32_t magic, uint32_t offset, uint32_t len, std::string* out) {
    std::vector<uint8_t> r = EthtoolBuf(ETHTOOL_GEEPROM, sizeof(ethtool_eeprom) + len);
    const uint32_t hdr[4] = {ETHTOOL_GEEPROM, magic, offset, len};
    memcpy(r.data(), hdr, sizeof hdr);
    const int err = EthtoolErr("eth5", r.data(), r.size());
    // The bytes are copied out even after a refusal, so a caller must look at the returned error
    // before using them.
    out->assign(reinterpret_cast<const char*>(r.data()) + sizeof(ethtool_eeprom), len);
    return err;
  };
  // Sized so that NVM offsets index it directly. The first 0x2000 bytes stay zero, because reads
  // there are refused.
  std::string nvm(0x4000, '\0'), part;
  ASSERT_EQ(0, read(0x669955AA, 0x2000, 0x2000, &part));
  nvm.replace(0x2000, 0x2000, part);
  // Both copies list DIR1 (12), DIR2 (19), FCOE_CFG (31), ISCSI_CFG (29),
  // NVM_CFG1 (10) and META (28, a text of its own length); copy 1 is the
  // newer.
  struct Entry {
    uint32_t type, start, length;
  };
  // A length of 0 marks a length that is not compared.
  const Entry want[] = {{12, 0x2000, 136},     {19, 0x3000, 136},     {31, 0x100000, 8196},
                        {29, 0x104000, 24580}, {10, 0x10C000, 4240}, {28, 0x10E000, 0}};
  for (uint32_t base : {0x2000u, 0x3000u}) {
    SCOPED_TRACE(base);
    // Word 0 is a sequence number, and the higher one marks the newer copy.
    EXPECT_EQ(base == 0x2000 ? 1u : 2u, Zr4Word(nvm, base));
    ASSERT_EQ(6u, Zr4Word(nvm, base + 4));
    // Entries of 20 bytes start at base + 12, so entry 2 has its type at base + 52. Six of them
    // after the 12-byte header, plus 4 more bytes, make the 136 of DIR1 and DIR2.
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(want[i].type, Zr4Word(nvm, base + 12 + 20 * i));
      EXPECT_EQ(want[i].start, Zr4Word(nvm, base + 12 + 20 * i + 4));
      if (want[i].length != 0) {
        EXPECT_EQ(want[i].length, Zr4Word(nvm, base + 12 + 20 * i + 8));
      }
    }
    EXPECT_EQ(0u, Zr4Word(nvm, base + 12 + 20 * 5 + 8) % 4) << "META's length";
    std::string fixed = nvm;
    // The check word is worked out again on a copy. If the directory comes out unchanged, the
    // stored word was already right.
    FixZr4DirCheckWord(&fixed, base);
    EXPECT_EQ(fixed.substr(base, 136), nvm.substr(base, 136)) << "the check word";
  }
  EXPECT_EQ(0, read(0x669955AA, 0x104000, 24580, &part));
  struct Refused {
    uint32_t magic, offset, len;
  };
  // In turn: an offset before the directories, a read crossing 0x4000 where they end, a read
  // crossing 0x120000, and a good offset with the wrong magic.
  for (const Refused& r : {Refused{0x669955AA, 0, 4}, Refused{0x669955AA, 0x3FFC, 8},
                           Refused{0x669955AA, 0x11FFFC, 8}, Refused{0, 0x2000, 4}})
    EXPECT_EQ(EOPNOTSUPP, read(r.magic, r.offset, r.len, &part)) << r.magic << " " << r.offset;
}

TEST(DriverParams, BlinkAndMessageLevel) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  ASSERT_EQ(0, SetValue("eth0", ETHTOOL_PHYS_ID, 2));
  // The blink request returns no data, so its duration is checked in the adapter's stored state.
  EXPECT_EQ("2", vtdm::GetSimState(vtdm::SysRoot(), "eth0", "phys_id_seconds"));
  ASSERT_EQ(0, SetValue("eth0", ETHTOOL_SMSGLVL, 0x31));
  EXPECT_EQ(0x31u, Value("eth0", ETHTOOL_GMSGLVL));
  // A command the driver does not know must fail with EOPNOTSUPP, not EINVAL.
  uint32_t unknown[2] = {0x7F, 0};
  EXPECT_EQ(EOPNOTSUPP, EthtoolErr("eth0", unknown, sizeof unknown));
}

}  // namespace
}  // namespace vtdm_test
