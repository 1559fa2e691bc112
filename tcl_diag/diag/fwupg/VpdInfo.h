// The VPD area of an adapter's NVRAM (256 bytes, the PCI VPD resource
// format in its first 128 bytes) and the record of its fields: the parser,
// the writer and the default field values that the NVRAM engines share (the
// second generation's area at 0x300, the Morvik area at 1,344).
#ifndef VTDM_FWUPG_VPD_INFO_H
#define VTDM_FWUPG_VPD_INFO_H

#include "NvmInterface.h"

namespace vpd {

struct _vpd_info_t {
  char id_string[49];
  char part_num[17];
  char eng_change[11];
  char serial_num[17];
  char mfr_id[5];
  char spare1[17];
  char vendor_v0[17];
  char spare2[17];
  u8_t yb_data[128];
  u8_t yb_len;
};
static_assert(sizeof(_vpd_info_t) == 279, "the VPD record");
typedef _vpd_info_t vpd_info_t;

struct media_vpd_t {
  u8_t bytes[256];
};

// A tag of the area: its byte and its 16-bit length, least significant byte
// first.
struct _vpd_region_t {
  u8_t tag;
  u8_t len[2];
};
static_assert(sizeof(_vpd_region_t) == 3, "a VPD tag");

// True when the region's tag is `id` and its length at most `max`.
bool vpd_check_region(u8_t id, const _vpd_region_t* region, uint16_t max);
// When the field at *cursor of the area's parsed part has the keyword: its
// data, cut to `max` bytes (with a message when it is longer), copied into
// `dest`, *taken the bytes copied (when given), *cursor moved past the whole
// field, and 0; otherwise -1 and nothing changed.
int vpd_check_field(const media_vpd_t* vpd, u32_t* cursor, const char* keyword, u32_t max, u8_t* dest,
                    u32_t* taken = nullptr);

// The default sets the second-generation engine applies.
constexpr u32_t kVpdDefaultsAll = 0x5F, kVpdDefaultsKeepId = 0x5E;

// Default field values, one text per flag bit (0x01 the identifier string,
// then PN, EC, SN, MN, the asset tag, V0, V1): the second generation's, and
// the Morvik (K8V47) adapters' that their VPD commands apply.
struct VpdDefaults {
  const char* texts[8];
};
extern const VpdDefaults kZv2VpdDefaults, kMorvikVpdDefaults;

// Parses the area into the record (the area is only read). 0 when it parsed;
// 1 without a valid header or read-only part (the record holds what was
// read); 2 after a bad checksum or an unknown keyword (defaults 0x5E applied
// over the fields read).
int get_vpd_info(_vpd_info_t* info, const media_vpd_t* vpd, u8_t verbose,
                 const VpdDefaults& defaults = kZv2VpdDefaults);
// Builds the area from the record: 0, or 1 when fields had to be cut so that
// the read-only part ends before position 127.
int set_vpd_info(const _vpd_info_t* info, media_vpd_t* vpd);
// Sets the fields of the given flag bits to their defaults.
void vpd_set_defaults(_vpd_info_t* info, u32_t flags, const VpdDefaults& defaults = kZv2VpdDefaults);

}  // namespace vpd

// The Morvik and Zr4 engine's fixed VPD block: decoded with the Morvik
// adapters' defaults for what is damaged, encoded (always 0), and the
// Morvik adapters' defaults of the flag bits set.
void dg_get_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block, u8_t print);
int dg_set_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block);
void dg_vpd_set_defaults(vpd::_vpd_info_t* info, u32_t flags);

#endif
