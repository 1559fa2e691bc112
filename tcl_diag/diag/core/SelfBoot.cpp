// Self-boot image headers, NVRAM directory, strap encodings, parity, boot
// agent feature word and IPv4 mask conversions (see SelfBoot.h).
#include "SelfBoot.h"

#include "AdapterInfo.h"

#include <cstring>
#include <endian.h>

namespace {

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

uint32_t SelfBootLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
         p[0];
}

uint32_t SelfBootLe16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }

uint32_t Bit(uint32_t value, int from) { return (value >> from) & 1u; }

// Octet values of a mask and the prefix bits each adds.
struct MaskOctet {
  uint8_t octet;
  uint8_t bits;
};
constexpr MaskOctet kMaskOctets[] = {{255, 8}, {254, 7}, {252, 6}, {248, 5}, {240, 4},
                                     {224, 3}, {192, 2}, {128, 1}, {0, 0}};

// The partial octet of a prefix, by its remaining bits.
constexpr uint8_t kPartialOctet[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

}  // namespace

int SB_IsSelfbootImage(const uint8_t* image) { return image != nullptr && image[3] == 0xA5 ? 1 : 0; }

uint32_t SB_GetVersion(const uint8_t* image) {
  if (image == nullptr || image[2] < 32) return 0;
  return ((image[17] & 7u) << 16) + (static_cast<uint32_t>(image[16]) << 8) + (image[17] >> 3);
}

uint8_t SB_Chksum(const uint8_t* buffer, uint32_t length) {
  uint8_t sum = 0;
  for (uint32_t i = 0; buffer != nullptr && i < length; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
  return sum;
}

uint8_t util_2s_complement(const uint8_t* buffer, uint32_t length, uint32_t flag) {
  uint8_t sum = SB_Chksum(buffer, length);
  return (flag & 0xFF) != 0 ? static_cast<uint8_t>(0x100 - sum) : sum;
}

int HW_SB_IsSelfbootImage(const uint8_t* image) {
  if (image == nullptr) return 0;
  uint16_t first;
  memcpy(&first, image, sizeof first);
  return first == 0xABCD ? 1 : 0;
}

int SB_OTP_IsSelfbootIIImage(const uint8_t* image) { return image != nullptr && (image[3] >> 4) == 0xA ? 1 : 0; }

int Qnb_OTP_IsSelfbootIIImage(const uint8_t* image) {
  return image != nullptr && ((image[3] >> 4) == 0xA || (image[3] & 0xF) == 0xA) ? 1 : 0;
}

uint32_t SB_PatchOffset(const uint8_t* image) {
  if (image == nullptr) return 0;
  uint32_t off = 80;
  const uint8_t flags = image[78];
  if (flags & 0x01) off += 4;
  if (flags & 0x02) off += 16;
  if (flags & 0x04) off += 52;
  if (flags & 0x08) off += 76;
  if (flags & 0x80) {
    uint32_t word;
    memcpy(&word, image + 228, sizeof word);
    off += (word & 0xFC) + 4;
  }
  switch (image[2] & 0x1F) {
    case 2: return off - 56;
    case 3: return off - 52;
    case 4: return off - 48;
    case 5: return off - 44;
    case 6: return off;
    case 7: return off - 36;
    default: return off - 60;
  }
}

void DirGetCodeStartandLen(int32_t index, const uint8_t* directory, uint32_t default_start,
                           uint32_t default_length, uint32_t* start, uint32_t* length, uint32_t* type) {
  if (index == -1 || directory == nullptr || index < 0) {
    if (start != nullptr) *start = default_start;
    if (length != nullptr) *length = default_length;
    return;
  }
  const uint8_t* entry = directory + static_cast<size_t>(index) * kNvmDirEntrySize;
  uint32_t typeLen = Be32(entry + 4);
  if (type != nullptr) *type = typeLen >> 24;
  if (length != nullptr) *length = (typeLen & 0x3FFFFF) * 4;
  if (start != nullptr) *start = Be32(entry + 8);
}

uint32_t OstrelNvEnc(uint32_t r) {
  return Bit(r, 1) | Bit(r, 0) << 1 | Bit(r, 24) << 2 | Bit(r, 25) << 3 | Bit(r, 22) << 4 | Bit(r, 23) << 5;
}

uint32_t JerrowNvEnc(uint32_t r) { return Bit(r, 1) | Bit(r, 0) << 1 | Bit(r, 24) << 2 | Bit(r, 25) << 3; }

uint32_t parity(uint32_t value, uint32_t nbytes) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < nbytes && i < 4; ++i) {
    if (__builtin_popcount((value >> (8 * i)) & 0xFF) % 2 == 0) mask |= 1u << i;
  }
  return mask;
}

uint16_t HW_SB_Parity(uint32_t header_type, const uint8_t* h) {
  if (h == nullptr) return 0;
  uint32_t p;
  switch (header_type) {
    case 2:
      p = parity(SelfBootLe16(h + 16), 2) << 12 | parity(SelfBootLe32(h + 20), 4) << 8 | parity(SelfBootLe32(h + 24), 4) << 4 |
          parity(SelfBootLe32(h + 28), 4);
      break;
    case 1:
      p = parity(SelfBootLe32(h + 8), 3) << 4 | parity(SelfBootLe32(h + 12), 4);
      break;
    default:
      p = parity(h[2], 1) << 6 | parity(SelfBootLe16(h), 2) << 4 | parity(SelfBootLe32(h + 4), 4);
      break;
  }
  return static_cast<uint16_t>(p);
}

void UpdatePortFeatInRbxCfg(const _ADAPTER_INFO* adapter, uint32_t* feature, const Vt_RBX_PARAMS* rbx) {
  if (adapter == nullptr || feature == nullptr || rbx == nullptr) return;
  uint32_t w = be32toh(*feature);
  auto put = [&w](uint32_t mask, uint32_t value) { w = (w & ~mask) | (value & mask); };
  put(0x2, rbx->rbx_enable ? 0x2 : 0);
  put(0x1, rbx->wol_enable ? 0x1 : 0);
  uint32_t proto;
  switch (rbx->boot_prot) {
    case 0: proto = 3; break;
    case 2: proto = 1; break;
    case 3: proto = 2; break;
    case 4: proto = 3; break;
    default: proto = 0; break;
  }
  put(0x300000, proto << 20);
  put(0x8000000, rbx->boot_prot == 0 ? 0x8000000 : 0);
  put(0xC000, (rbx->bootstrap >= 1 && rbx->bootstrap <= 3 ? rbx->bootstrap : 0) << 14);
  put(0x1000, rbx->banner_enable ? 0x1000 : 0);
  put(0xF0000, (rbx->banner_timeout & 0xF) << 16);
  put(0x2000, rbx->hot_key ? 0x2000 : 0);
  uint32_t speed;
  if (adapter->media_type == 4)
    speed = rbx->link_speed == 6 ? 6 : 0;
  else
    speed = rbx->link_speed >= 1 && rbx->link_speed <= 6 ? rbx->link_speed : 0;
  put(0x3C, speed << 2);
  put(0x20000000, rbx->vlan_enable ? 0x20000000 : 0);
  *feature = htobe32(w);
}

int SubnetMaskIpv4ToPrefixlen(uint32_t mask, uint32_t* prefix) {
  uint8_t octets[4];
  memcpy(octets, &mask, sizeof octets);
  uint32_t len = 0;
  bool partial = false;
  for (uint8_t o : octets) {
    if (partial && o != 0) {
      if (prefix != nullptr) *prefix = 0;
      return 0;
    }
    const MaskOctet* m = nullptr;
    for (const MaskOctet& x : kMaskOctets)
      if (x.octet == o) m = &x;
    if (m == nullptr) {
      if (prefix != nullptr) *prefix = 0;
      return 0;
    }
    len += m->bits;
    if (o != 255) partial = true;
  }
  if (prefix != nullptr) *prefix = len;
  return 1;
}

uint32_t PrefixlenToIP4SubnetMask(uint32_t prefix) {
  if (prefix > 32) prefix = 32;
  uint8_t octets[4] = {0, 0, 0, 0};
  size_t i = 0;
  for (; prefix >= 8; prefix -= 8) octets[i++] = 255;
  if (i < 4) octets[i] = kPartialOctet[prefix];
  uint32_t mask;
  memcpy(&mask, octets, sizeof mask);
  return mask;
}
