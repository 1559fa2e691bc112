// The VLAN table command (see NvmVlanTableCmd.h).
#include "NvmVlanTableCmd.h"

#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmPartition.h"
#include "OndlDebug.h"
#include "VendorIds.h"
#include "Zr4Editions.h"

#include <strings.h>

namespace {

constexpr int kNvmVlanTableCmdStatusUnsupported = 60;

}  // namespace

int tcl_al_nvm_vlant_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(interp, &vid, &did, &svid, &ssid);
  const bool edition = svid == vtdm::kVendorPartnerA ||
                       is_pembrin_zr3_adapter(static_cast<uint16_t>(vid), static_cast<uint16_t>(svid),
                                              static_cast<uint16_t>(ssid)) != 0;
  if (!edition || COMMON_NVM_IS_Zr3() == 0) {
    LOG_LINENO.Print(ONDL_DBG_INFO, "Feature is not supported on this adapter");
    return kNvmVlanTableCmdStatusUnsupported;
  }
  const bool reset = objc >= 2 && strcasecmp(Tcl_GetString(objv[1]), "-reset") == 0;
  return common_nvm_create_vlan_table_image(reset ? 1 : 0);
}
