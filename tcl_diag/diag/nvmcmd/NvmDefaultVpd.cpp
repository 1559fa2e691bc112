// The default VPD texts of the editions (see NvmDefaultVpd.h): data, and
// the image built from them with the VPD table's builder.
#include "NvmDefaultVpd.h"

#include "NvmVpdTable.h"

#include <cstring>

namespace {

constexpr uint32_t kRevision = 1, kVpdRSize = 180;

struct VpdField {
  const char* keyword;
  const char* value;
};

// Product data of an edition, field by field in the order of the VPD; "SN"
// and "V4" hold the placeholders the board's identity replaces.
struct DefaultVpd {
  uint16_t subsys_id;
  const char* product_name;
  VpdField fields[12];
};

const DefaultVpd kDefaults[] = {
    {0x00CF,
     "Zr4 2P 25GbE CNA",
     {{"PN", "ZR4-25-2P-CF"},
      {"EC", "A1"},
      {"MN", "1E6E"},
      {"V0", "25W PCIe Gen3 x8"},
      {"V1", "0.0.0"},
      {"V2", "0.0.0"},
      {"V3", "0.0.0"},
      {"V5", "0.0.0"},
      {"V6", "0.0.0"},
      {"V7", "ZR4-25G-2P"},
      {"SN", "0987654321"},
      {"V4", "000000000000"}}},
    {0x0223,
     "Zr4 2P 10GbE CNA",
     {{"PN", "ZR4-10-2P-23"},
      {"EC", "A1"},
      {"MN", "1E6E"},
      {"V0", "15W PCIe Gen3 x8"},
      {"V1", "0.0.0"},
      {"V2", "0.0.0"},
      {"V3", "0.0.0"},
      {"V5", "0.0.0"},
      {"V6", "0.0.0"},
      {"V7", "ZR4-10G-2P"},
      {"SN", "0987654321"},
      {"V4", "000000000000"}}},
};

void NvmDefaultVpdPutField(_vpd_field_t* f, const char* keyword, const char* value) {
  memcpy(f->keyword, keyword, 2);
  const size_t n = strnlen(value, kVpdValueMax);
  f->length = static_cast<u8_t>(n);
  memcpy(f->value, value, n);
}

}  // namespace

std::vector<uint8_t> get_default_vpd_image(uint16_t subsys_id, const char* serial, const char* mac) {
  for (const DefaultVpd& d : kDefaults) {
    if (d.subsys_id != subsys_id) continue;
    _vpd_table_t table = {};
    table.product_name_len = static_cast<uint16_t>(strlen(d.product_name));
    memcpy(table.product_name, d.product_name, table.product_name_len);
    for (const VpdField& f : d.fields) {
      const char* value = f.value;
      if (strcmp(f.keyword, "SN") == 0 && serial != nullptr && serial[0] != '\0') value = serial;
      if (strcmp(f.keyword, "V4") == 0 && mac != nullptr && mac[0] != '\0') value = mac;
      NvmDefaultVpdPutField(&table.fields[table.field_count++], f.keyword, value);
    }
    return create_vpd_image_zr4(&table, kVpdRSize, kRevision);
  }
  return {};
}
