// NIC partitioning, NIV, VLAN table, function-level reset and extended VPD
// of a Morvik adapter: images where the NVRAM directory lists them
// (NvmDirectory.h; the function-level reset block at its place in
// ChipLayout.h), read through the interface's NVRAM requests as big-endian
// words. The partitioning, NIV and VLAN table images are the NVRAM
// engine's, and so is the extended VPD image: they are written, and the
// partitions' MAC addresses derived, on the engine's road
// (MorvikImageRoad.h), so each gets its check word. The function-level
// reset image (the system's own) is written in place.
//
// Partition image (508 bytes): revision; port records of 12 bytes at
// 4 + 12 x (2 x path + port) (word 0: flow control); function records of
// 48 bytes at 52 + 48 x function (word 0: flags | min_bw << 8 | max_bw << 16,
// words 1 to 10: the MAC block, word 11: pf_allocation); at 436 the mode
// flags, prevent_fcoe, sriov, sriov_supported and prevent_iscsi.
//
// NIV image (1,124 bytes): revision, flags, prevent bits (bit 0 FCoE, bit 1
// iSCSI); port words at 12 + 4 x (2 x path + port) (flow control); function
// records of 136 bytes at 36 + 136 x function (bw_weight, bw_max, the MAC
// block at 8, flags | remote_boot << 8 | profile << 16 at 48, the profile
// name's 80 bytes at 52).
//
// VLAN table (4,296 bytes): revision (1), flags, four port words (VLAN
// mode), eight function words (pvid | pcp << 16) at 24, eight 512-byte trunk
// bitmaps at 56.
#include "PartitionCfg.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipLayout.h"
#include "ChipNvram.h"
#include "MorvikImageRoad.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstring>
#include <vector>

namespace {

using namespace vtdm::chiplayout;

// Programs an image of the engine on the engine's road; 36 while no engine
// serves it.
uint32_t Program(_ADAPTER_INFO* a, uint32_t type, const uint8_t* image, uint32_t bytes) {
  const MorvikImageRoad& road = MorvikImages();
  if (road.program == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "no NVRAM engine writes the image of type 0x%08X\r\n", type);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return road.program(a, type, image, bytes);
}

constexpr uint32_t kMorvikPartitionFunctions = 8;
constexpr uint32_t kPortEntries = 4;
constexpr uint32_t kMorvikPartitionBwMax = 100;
constexpr uint32_t kMorvikPartitionFlowControlMax = 3;  // off, rx, tx, both
constexpr uint32_t kVlanModeMax = 2;     // none, access, trunk
constexpr uint32_t kPcpMax = 7;
constexpr uint32_t kVlanIdMax = 4095;

// An NVRAM image in memory, big-endian words.
class Image {
 public:
  explicit Image(uint32_t size) : bytes_(size, 0) {}
  // Reads the image the NVRAM directory lists under `type`, which must hold
  // at least this image's bytes; a later Write goes to the same place.
  uint32_t Read(_ADAPTER_INFO* a, uint32_t type) {
    type_ = type;
    uint32_t s = vtdm::chips::FindNvramImage(a, type, Size(), &base_);
    return s != VTMAPI_OK ? s : ReadAt(a, base_);
  }
  uint32_t ReadAt(_ADAPTER_INFO* a, uint32_t base) {
    base_ = base;
    return vtdm::chips::ReadNvram(a, base, bytes_.data(), Size());
  }
  // Writes the image read by Read on the engine's road, or in place when it
  // is not one of the engine's images.
  uint32_t Write(_ADAPTER_INFO* a) const { return Program(a, type_, bytes_.data(), Size()); }
  uint32_t WriteInPlace(_ADAPTER_INFO* a) const { return Wt3WriteEeprom(a, base_, bytes_.data(), Size()); }
  uint32_t W(uint32_t off) const {
    const uint8_t* p = &bytes_.at(off + 3) - 3;
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
  }
  void Set(uint32_t off, uint32_t v) {
    uint8_t* p = &bytes_.at(off + 3) - 3;
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
  }
  // A MAC address: the upper word's low 16 bits hold its first two bytes,
  // the lower word the last four. The record holds the address bytes first
  // (the first byte in the lowest bits), which is the image's byte order.
  uint64_t Mac(uint32_t off) const { return Bytes(off + 2, 6); }
  void SetMac(uint32_t off, uint64_t mac) {
    Set(off, 0);
    SetBytes(off + 2, 6, mac);
  }
  // A world wide name: both words whole, its first byte the upper word's
  // highest; held in the record bytes first as well.
  uint64_t Wwn(uint32_t off) const { return Bytes(off, 8); }
  void SetWwn(uint32_t off, uint64_t wwn) { SetBytes(off, 8, wwn); }
  uint8_t* At(uint32_t off) { return &bytes_.at(off); }
  const uint8_t* At(uint32_t off) const { return &bytes_.at(off); }
  bool operator==(const Image& o) const { return bytes_ == o.bytes_ && base_ == o.base_; }
  bool Blank() const {
    for (uint8_t b : bytes_)
      if (b != 0) return false;
    return true;
  }

 private:
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  // `count` bytes from `off` as a record holds them: the first byte lowest.
  uint64_t Bytes(uint32_t off, uint32_t count) const {
    const uint8_t* p = &bytes_.at(off + count - 1) - (count - 1);
    uint64_t v = 0;
    for (uint32_t i = count; i-- > 0;) v = v << 8 | p[i];
    return v;
  }
  void SetBytes(uint32_t off, uint32_t count, uint64_t v) {
    uint8_t* p = &bytes_.at(off + count - 1) - (count - 1);
    for (uint32_t i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }

  std::vector<uint8_t> bytes_;
  uint32_t base_ = 0;
  uint32_t type_ = 0;
};

// The first Morvik generation has none of these settings.
bool IsFirstGeneration(const _ADAPTER_INFO* a) {
  return a->device_id == 0x164E || a->device_id == 0x164F || a->device_id == 0x1650;
}

uint32_t Served(const _ADAPTER_INFO* a, const char* who) {
  if (!IsFirstGeneration(a)) return VTMAPI_OK;
  LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported before the second generation of the chip\r\n", who);
  return VTMAPI_NOT_SUPPORTED_NIC;
}

// Writes `next` (a changed copy of `current`) where `current` was read when
// they differ: 201, else 0 with nothing written.
uint32_t WriteChanged(_ADAPTER_INFO* a, const Image& current, const Image& next) {
  if (current == next) return VTMAPI_OK;
  uint32_t s = next.Write(a);
  return s == VTMAPI_OK ? VTMAPI_REBOOT_REQUIRED : s;
}

// --- Partition image -------------------------------------------------------------
constexpr uint32_t kPartPort = 4, kPartPortSize = 12;
constexpr uint32_t kPartFunc = 52, kPartFuncSize = 48;
constexpr uint32_t kPartTail = 436;
constexpr uint32_t kMacBlock = 4;  // in a partition function record
// The MAC block: MAC, iSCSI MAC, FCoE MAC (upper, lower each), WWPN, WWNN.
enum MacBlockWord { kBlkMac = 0, kBlkIscsi = 8, kBlkFcoe = 16, kBlkWwpn = 24, kBlkWwnn = 32 };

Vt_NIC_PART_PORT_CFG* PartPort(Vt_NIC_PART_CFG* c, uint32_t i) { return i < 2 ? &c->port_cfg[i] : &c->port_cfg2[i - 2]; }

void PartFromImage(const Image& m, Vt_NIC_PART_CFG* c) {
  for (uint32_t i = 0; i < kPortEntries; ++i)
    PartPort(c, i)->flow_control = static_cast<uint8_t>(m.W(kPartPort + kPartPortSize * i));
  for (uint32_t f = 0; f < kMorvikPartitionFunctions; ++f) {
    const uint32_t r = kPartFunc + kPartFuncSize * f, b = r + kMacBlock;
    Vt_NIC_PART_FUNC_CFG& fc = c->func_cfg[f];
    const uint32_t w0 = m.W(r);
    fc.flags = static_cast<uint8_t>(w0);
    fc.min_bw = static_cast<uint8_t>(w0 >> 8);
    fc.max_bw = static_cast<uint16_t>(w0 >> 16);
    fc.net_mac_addr = m.Mac(b + kBlkMac);
    fc.iscsi_mac_addr = m.Mac(b + kBlkIscsi);
    fc.fcoe_mac_addr = m.Mac(b + kBlkFcoe);
    fc.fcoe_port_wwn = m.Wwn(b + kBlkWwpn);
    fc.fcoe_node_wwn = m.Wwn(b + kBlkWwnn);
    fc.pf_allocation = m.W(r + 44);
  }
  c->flags = m.W(kPartTail);
  c->prevent_fcoe = m.W(kPartTail + 4);
  c->sriov = m.W(kPartTail + 8);
  c->sriov_supported = m.W(kPartTail + 12);
  c->prevent_iscsi = m.W(kPartTail + 16);
}

void PartToImage(const Vt_NIC_PART_CFG* c, Image* m) {
  if (m->W(0) == 0) m->Set(0, 1);  // revision of a new image
  for (uint32_t i = 0; i < kPortEntries; ++i)
    m->Set(kPartPort + kPartPortSize * i, PartPort(const_cast<Vt_NIC_PART_CFG*>(c), i)->flow_control);
  for (uint32_t f = 0; f < kMorvikPartitionFunctions; ++f) {
    const uint32_t r = kPartFunc + kPartFuncSize * f, b = r + kMacBlock;
    const Vt_NIC_PART_FUNC_CFG& fc = c->func_cfg[f];
    m->Set(r, fc.flags | static_cast<uint32_t>(fc.min_bw) << 8 | static_cast<uint32_t>(fc.max_bw) << 16);
    m->SetMac(b + kBlkMac, fc.net_mac_addr);
    m->SetMac(b + kBlkIscsi, fc.iscsi_mac_addr);
    m->SetMac(b + kBlkFcoe, fc.fcoe_mac_addr);
    m->SetWwn(b + kBlkWwpn, fc.fcoe_port_wwn);
    m->SetWwn(b + kBlkWwnn, fc.fcoe_node_wwn);
    m->Set(r + 44, fc.pf_allocation);
  }
  m->Set(kPartTail, c->flags);
  m->Set(kPartTail + 4, c->prevent_fcoe);
  m->Set(kPartTail + 8, c->sriov);
  m->Set(kPartTail + 12, c->sriov_supported);
  m->Set(kPartTail + 16, c->prevent_iscsi);
}

uint32_t CheckPart(const Vt_NIC_PART_CFG* c) {
  for (uint32_t i = 0; i < kPortEntries; ++i)
    if (PartPort(const_cast<Vt_NIC_PART_CFG*>(c), i)->flow_control > kMorvikPartitionFlowControlMax) return VTMAPI_INVALID_PARAMETER;
  for (const Vt_NIC_PART_FUNC_CFG& f : c->func_cfg)
    if (f.min_bw > kMorvikPartitionBwMax || f.max_bw > kMorvikPartitionBwMax) return VTMAPI_INVALID_PARAMETER;
  return VTMAPI_OK;
}

// --- NIV image ---------------------------------------------------------------------
constexpr uint32_t kNivPort = 12, kNivFunc = 36, kNivFuncSize = 136;
constexpr uint32_t kNivMacBlock = 8, kNivFlags = 48, kNivName = 52, kNivNameSize = 80;

// --- VLAN table --------------------------------------------------------------------
constexpr uint32_t kVlanPort = 8, kVlanFunc = 24, kVlanBitmap = 56, kVlanBitmapSize = 512;

// Path, port and address offset of a function (two- or four-port mode).
struct FunctionPlace {
  uint32_t path, port, offset;
};
FunctionPlace PlaceOf(uint32_t f, bool fourPort) {
  return {f & 1, fourPort ? (f / 2) & 1 : 0, fourPort ? (f / 4) * 8 : (f / 2) * 4};
}

}  // namespace

uint32_t GetK8V47NicPartCfg(_ADAPTER_INFO* adapter, Vt_NIC_PART_CFG* cfg) {
  uint32_t s = Served(adapter, "GetK8V47NicPartCfg");
  if (s != VTMAPI_OK) return s;
  if (cfg->version != kNicPartCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  Image m(kNvramNicPartSize);
  if ((s = m.Read(adapter, kNvramNicPartType)) != VTMAPI_OK) return s;
  PartFromImage(m, cfg);
  return VTMAPI_OK;
}

uint32_t SetK8V47NicPartCfg(_ADAPTER_INFO* adapter, Vt_NIC_PART_CFG* cfg) {
  uint32_t s = Served(adapter, "SetK8V47NicPartCfg");
  if (s != VTMAPI_OK) return s;
  if (cfg->version != kNicPartCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  if ((s = CheckPart(cfg)) != VTMAPI_OK) return s;
  Image current(kNvramNicPartSize);
  if ((s = current.Read(adapter, kNvramNicPartType)) != VTMAPI_OK) return s;
  Image next = current;
  PartToImage(cfg, &next);
  return WriteChanged(adapter, current, next);
}

uint32_t ConfigNicPartMAC(_ADAPTER_INFO* adapter) {
  uint32_t s = Served(adapter, "ConfigNicPartMAC");
  if (s != VTMAPI_OK) return s;
  const MorvikImageRoad& road = MorvikImages();
  if (road.derive_partition_macs == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "ConfigNicPartMAC() no NVRAM engine derives the partitions' addresses\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return road.derive_partition_macs(adapter);
}

uint32_t GetK8V47NivCfg(_ADAPTER_INFO* adapter, Vt_NIV_CFG* cfg) {
  uint32_t s = Served(adapter, "GetK8V47NivCfg");
  if (s != VTMAPI_OK) return s;
  if (cfg->version < kNivCfgVersionMin || cfg->version > kNivCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  Image m(kNvramNivSize);
  if ((s = m.Read(adapter, kNvramNivType)) != VTMAPI_OK) return s;
  cfg->flags = m.W(4);
  cfg->prevent_fcoe = m.W(8) & 1;
  cfg->prevent_iscsi = (m.W(8) >> 1) & 1;
  for (uint32_t i = 0; i < kPortEntries; ++i) cfg->port_cfg[i].flow_control = static_cast<uint8_t>(m.W(kNivPort + 4 * i));
  for (uint32_t f = 0; f < kMorvikPartitionFunctions; ++f) {
    const uint32_t r = kNivFunc + kNivFuncSize * f, b = r + kNivMacBlock;
    Vt_NIV_FUNC_CFG& fc = cfg->func_cfg[f];
    fc.bw_weight = m.W(r);
    fc.bw_max = m.W(r + 4);
    fc.net_mac_addr = m.Mac(b + kBlkMac);
    fc.iscsi_mac_addr = m.Mac(b + kBlkIscsi);
    fc.fcoe_mac_addr = m.Mac(b + kBlkFcoe);
    fc.fcoe_port_wwn = m.Wwn(b + kBlkWwpn);
    fc.fcoe_node_wwn = m.Wwn(b + kBlkWwnn);
    const uint32_t w = m.W(r + kNivFlags);
    fc.flags = static_cast<uint8_t>(w);
    fc.remote_boot = static_cast<uint8_t>(w >> 8);
    fc.profile = static_cast<uint8_t>(w >> 16);
    memcpy(fc.profile_name, m.At(r + kNivName), kNivNameSize);
    fc.profile_name[kNivNameSize - 1] = '\0';
  }
  return VTMAPI_OK;
}

uint32_t SetK8V47NivCfg(_ADAPTER_INFO* adapter, Vt_NIV_CFG* cfg) {
  uint32_t s = Served(adapter, "SetK8V47NivCfg");
  if (s != VTMAPI_OK) return s;
  if (cfg->version < kNivCfgVersionMin || cfg->version > kNivCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  for (const Vt_NIV_PORT_CFG& p : cfg->port_cfg)
    if (p.flow_control > kMorvikPartitionFlowControlMax) return VTMAPI_INVALID_PARAMETER;
  for (const Vt_NIV_FUNC_CFG& f : cfg->func_cfg)
    if (f.bw_weight > kMorvikPartitionBwMax || f.bw_max > kMorvikPartitionBwMax) return VTMAPI_INVALID_PARAMETER;
  Image m(kNvramNivSize);
  if ((s = m.Read(adapter, kNvramNivType)) != VTMAPI_OK) return s;
  if (m.W(0) == 0) m.Set(0, 1);
  m.Set(4, cfg->flags);
  m.Set(8, (cfg->prevent_fcoe ? 1u : 0u) | (cfg->prevent_iscsi ? 2u : 0u));
  for (uint32_t i = 0; i < kPortEntries; ++i) m.Set(kNivPort + 4 * i, cfg->port_cfg[i].flow_control);
  for (uint32_t f = 0; f < kMorvikPartitionFunctions; ++f) {
    const uint32_t r = kNivFunc + kNivFuncSize * f, b = r + kNivMacBlock;
    const Vt_NIV_FUNC_CFG& fc = cfg->func_cfg[f];
    m.Set(r, fc.bw_weight);
    m.Set(r + 4, fc.bw_max);
    m.SetMac(b + kBlkMac, fc.net_mac_addr);
    m.SetMac(b + kBlkIscsi, fc.iscsi_mac_addr);
    m.SetMac(b + kBlkFcoe, fc.fcoe_mac_addr);
    m.SetWwn(b + kBlkWwpn, fc.fcoe_port_wwn);
    m.SetWwn(b + kBlkWwnn, fc.fcoe_node_wwn);
    m.Set(r + kNivFlags, fc.flags | static_cast<uint32_t>(fc.remote_boot) << 8 | static_cast<uint32_t>(fc.profile) << 16);
    memset(m.At(r + kNivName), 0, kNivNameSize);
    memcpy(m.At(r + kNivName), fc.profile_name, strnlen(fc.profile_name, kNivNameSize - 1));
  }
  return m.Write(adapter);
}

uint32_t GetNivPortProfile(_ADAPTER_INFO* adapter, Vt_NIV_PORT_PROFILE* profile) {
  uint32_t s = Served(adapter, "GetNivPortProfile");
  if (s != VTMAPI_OK) return s;
  if (profile->version != kNivPortProfileVersion) return VTMAPI_UNSUPPORTED_VERSION;
  Image head(8);
  if ((s = head.Read(adapter, kNvramNivType)) != VTMAPI_OK) return s;
  if (head.W(4) == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetNivPortProfile() NIV is not configured\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  const FunctionPlace p = PlaceOf(adapter->function_no, adapter->uMaxPhyPorts == 4);
  const uint32_t block = p.path | p.port;
  uint32_t profiles = 0;
  if ((s = vtdm::chips::FindNvramImage(adapter, kNvramNivProfilesType, kNvramNivProfilesSize, &profiles)) != VTMAPI_OK)
    return s;
  if ((s = vtdm::chips::ReadNvram(adapter, profiles + kNivProfileBlockSize * block, profile->profiles,
                                  kNivProfileBlockSize)) != VTMAPI_OK)
    return s;
  profile->length = kNivProfileBlockSize;
  return VTMAPI_OK;
}

uint32_t GetK8V47NicVLanCfg(_ADAPTER_INFO* adapter, Vt_NIC_VLAN_TABLE_CFG* table) {
  uint32_t s = Served(adapter, "GetK8V47NicVLanCfg");
  if (s != VTMAPI_OK) return s;
  if (table->version != kVlanTableCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  Image m(kNvramVlanTableSize);
  if ((s = m.Read(adapter, kNvramVlanTableType)) != VTMAPI_OK) return s;
  if (m.Blank()) return VTMAPI_DATA_NOT_FOUND;
  if (m.W(0) != kNvramVlanTableRevision) return VTMAPI_UNSUPPORTED_VERSION;
  table->flags = m.W(4);
  for (uint32_t i = 0; i < kPortEntries; ++i) table->port_cfg[i].vlan_mode = static_cast<uint8_t>(m.W(kVlanPort + 4 * i));
  for (uint32_t f = 0; f < kMorvikPartitionFunctions; ++f) {
    const uint32_t w = m.W(kVlanFunc + 4 * f);
    table->func_cfg[f].pvid = static_cast<uint16_t>(w);
    table->func_cfg[f].pcp = static_cast<uint8_t>(w >> 16);
    memcpy(table->func_cfg[f].trunk_vlan_bitmap, m.At(kVlanBitmap + kVlanBitmapSize * f), kVlanBitmapSize);
  }
  return VTMAPI_OK;
}

uint32_t SetK8V47NicVLanCfg(_ADAPTER_INFO* adapter, Vt_NIC_VLAN_TABLE_CFG* table) {
  uint32_t s = Served(adapter, "SetK8V47NicVLanCfg");
  if (s != VTMAPI_OK) return s;
  if (table->version != kVlanTableCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  for (const Vt_NIC_VLAN_PORT_CFG& p : table->port_cfg)
    if (p.vlan_mode > kVlanModeMax) return VTMAPI_INVALID_PARAMETER;
  for (const Vt_NIC_VLAN_FUNC_CFG& f : table->func_cfg)
    if (f.pcp > kPcpMax || f.pvid > kVlanIdMax) return VTMAPI_INVALID_PARAMETER;
  Image current(kNvramVlanTableSize);
  if ((s = current.Read(adapter, kNvramVlanTableType)) != VTMAPI_OK) return s;
  if (!current.Blank() && current.W(0) != kNvramVlanTableRevision) return VTMAPI_UNSUPPORTED_VERSION;
  Image next = current;
  next.Set(0, kNvramVlanTableRevision);
  next.Set(4, table->flags);
  for (uint32_t i = 0; i < kPortEntries; ++i) next.Set(kVlanPort + 4 * i, table->port_cfg[i].vlan_mode);
  for (uint32_t f = 0; f < kMorvikPartitionFunctions; ++f) {
    next.Set(kVlanFunc + 4 * f, table->func_cfg[f].pvid | static_cast<uint32_t>(table->func_cfg[f].pcp) << 16);
    memcpy(next.At(kVlanBitmap + kVlanBitmapSize * f), table->func_cfg[f].trunk_vlan_bitmap, kVlanBitmapSize);
  }
  return WriteChanged(adapter, current, next);
}

uint32_t GetK8V47FLRCfg(_ADAPTER_INFO* adapter, uint32_t* value) {
  uint32_t s = Served(adapter, "GetK8V47FLRCfg");
  if (s != VTMAPI_OK) return s;
  Image m(kNvramFlrCfgSize);
  if ((s = m.Read(adapter, kNvramFlrCfgType)) != VTMAPI_OK) return s;
  *value = m.W(0) == kNvramFlrCfgSignature ? m.W(4) : 0;
  return VTMAPI_OK;
}

uint32_t SetK8V47FLRCfg(_ADAPTER_INFO* adapter, uint32_t value) {
  uint32_t s = Served(adapter, "SetK8V47FLRCfg");
  if (s != VTMAPI_OK) return s;
  if (value > 1) return VTMAPI_INVALID_PARAMETER;
  Image m(kNvramFlrCfgSize);
  if ((s = m.Read(adapter, kNvramFlrCfgType)) != VTMAPI_OK) return s;
  m.Set(0, kNvramFlrCfgSignature);
  m.Set(4, value);
  return m.WriteInPlace(adapter);
}

// --- Extended VPD ----------------------------------------------------------------------

namespace {

// The VPD image the extended directory lists, handed out as the NVRAM holds
// it, without its check word: its revision word, then the VPD data in words
// whose bytes are reversed. An image whose revision word reads 0 or all ones
// was never written.
uint32_t GetExtVpd(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t* length) {
  uint32_t base = 0, listed = 0;
  uint32_t s = vtdm::chips::FindNvramImage(adapter, kNvramExtVpdType, kNvramExtVpdMin + 4, &base, &listed);
  if (s != VTMAPI_OK) return s;
  if (listed > kNvramExtVpdMax) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetExtVpd() listed length %u is beyond the area\r\n", listed);
    return VTMAPI_EEPROM_CORRUPTED;
  }
  Image head(4);
  if ((s = head.ReadAt(adapter, base)) != VTMAPI_OK) return s;
  if (head.W(0) == 0 || head.W(0) == 0xFFFFFFFF) return VTMAPI_DATA_NOT_FOUND;
  const uint32_t total = listed - 4;
  if (buffer == nullptr) {
    *length = total;
    return VTMAPI_OK;
  }
  if (*length < total) {
    *length = total;
    return VTMAPI_BUFSHORT;
  }
  *length = total;
  return vtdm::chips::ReadNvram(adapter, base, buffer, total);
}

// The image, as the NVRAM is to hold it, goes on the engine's road, which
// gives it its check word and its extended-directory entry.
uint32_t SetExtVpd(_ADAPTER_INFO* adapter, const uint8_t* image, uint32_t length) {
  if (length < kNvramExtVpdMin || length > kNvramExtVpdMax - 4) return VTMAPI_INVALID_PARAMETER;
  uint32_t base = 0;
  uint32_t s = vtdm::chips::FindNvramImage(adapter, kNvramExtVpdType, 0, &base);
  if (s != VTMAPI_OK) return s;
  return Program(adapter, kNvramExtVpdType, image, length);
}

uint32_t LegacyOnly(_ADAPTER_INFO* adapter) {
  if (adapter->adapter.driver_loaded == 0 && adapter->service_name[0] == '\0') return VTMAPI_DRIVER_NOT_INSTALLED;
  if (HW_SB_NvramIsSelfboot(adapter) || SB_NvramIsSelfboot(adapter)) {
    LogMsg(VTMAPI_LOG_DEBUG, "non legacy NVRAM, does not support extended VPD\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return VTMAPI_OK;
}

}  // namespace

uint32_t GetK8V47ExtVpd(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t* length) {
  return GetExtVpd(adapter, buffer, length);
}
uint32_t SetK8V47ExtVpd(_ADAPTER_INFO* adapter, const uint8_t* image, uint32_t length) {
  return SetExtVpd(adapter, image, length);
}
uint32_t GetK377ExtVpd(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t* length) {
  uint32_t s = LegacyOnly(adapter);
  return s != VTMAPI_OK ? s : GetExtVpd(adapter, buffer, length);
}
uint32_t SetK377ExtVpd(_ADAPTER_INFO* adapter, const uint8_t* image, uint32_t length) {
  uint32_t s = LegacyOnly(adapter);
  return s != VTMAPI_OK ? s : SetExtVpd(adapter, image, length);
}
