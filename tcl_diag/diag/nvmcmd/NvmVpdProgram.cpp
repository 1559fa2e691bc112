// Changing one field of a Zr4 adapter's VPD and the version fields of the
// Ardent editions.
#include "NvmVpd.h"

#include "FwUpgInterp.h"
#include "Zr4Editions.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4Version.h"
#include "NvmCmdContext.h"

#include <cstring>
#include <vector>

namespace {

constexpr u32_t kZr4VpdFirstWord = 1;
constexpr size_t kVersionText = 64;

// The procedure of both field writers; `what` names the writer in its log
// line.
int ProgramField(Tcl_Interp* interp, const char* what, const char* keyword, const char* value, const char* file) {
  if (keyword == nullptr || value == nullptr || keyword[0] == '\0' || keyword[1] == '\0') return 1;
  _vpd_table_t table;
  u32_t imageSize = 0;
  if (get_vpd_info_from_image_zr4(interp, &table, &imageSize, file) != 0) return 1;
  u32_t content = 0;
  if (!set_vpd_table_field(&table, keyword, value, imageSize, &content)) return 1;
  std::vector<u8_t> image = create_vpd_image_zr4(&table, content, kZr4VpdFirstWord);
  if (image.empty()) {
    printfWrapper("Failed to create VPD image!\n");
    return -1;
  }
  if (vpd_upgrade_image(interp, image.data(), static_cast<u32_t>(image.size())) != 0) {
    printfWrapper("Failed to program updated VPD image !!\n");
    return -1;
  }
  printfWrapper("%s: VPD (%c%c) programmed\n", what, keyword[0], keyword[1]);
  return 0;
}

}  // namespace

int prog_extended_vpd_v0_zr4(Tcl_Interp* interp, const char* keyword, const char* value, const char* file) {
  return ProgramField(interp, "prog_extended_vpd_v0_zr4", keyword, value, file);
}

int prog_vpd_values_zr4(Tcl_Interp* interp, const char* keyword, const char* value, const char* file) {
  return ProgramField(interp, "prog_vpd_values_zr4", keyword, value, file);
}

int set_vpd_values_if_zr4_ardent(Tcl_Interp* interp, const char* file) {
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(interp, &vid, &did, &svid, &ssid);
  if (!is_ardent_adapter(static_cast<uint16_t>(vid), static_cast<uint16_t>(svid), static_cast<uint16_t>(ssid)))
    return 0;
  char rbx[kVersionText] = "", efi[kVersionText] = "", mfw[kVersionText] = "";
  get_rbx_efi_mfw_versions_zr4(rbx, efi, mfw, kVersionText);
  const struct {
    const char* keyword;
    const char* value;
  } fields[] = {{"V1", efi}, {"V3", mfw}, {"V6", rbx}};
  int rc = 0;
  for (const auto& f : fields)
    if (f.value[0] != '\0') rc = prog_vpd_values_zr4(interp, f.keyword, f.value, file);
  return rc;
}
