// The iSCSI configuration's transforms (IscsiCfgTransforms.h): the shared
// converter of the boot configuration (wire/IscsiBootWire.h) with the
// client's side and the host API's address texts.
#include "IscsiCfgTransforms.h"

#include "GamFormat.h"
#include "IscsiBootWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstring>

namespace {

constexpr VtDM_UINT16 kFamilyIPv4 = 2;
constexpr VtDM_UINT16 kFamilyIPv6 = 23;

// Toward the wire: the address's text by its own family.
void AddressOut(IPAddress& out, const VtDM_IPADDR& in, const char*) {
  if (in.sin_family == kFamilyIPv4) {
    if (in.addr_ipv4 != 0) gu_IPv4NumToStr(in.addr_ipv4, out.acIPAddress, sizeof out.acIPAddress);
  } else if (in.sin_family == kFamilyIPv6) {
    gu_IPv6NumToStr(in.addr_ipv6, out.acIPv6Str, sizeof out.acIPv6Str);
  }
}

// Toward the host API: the text of the type the first address gives; an
// empty or unreadable text leaves the address zero with its family.
void AddressIn(VtDM_IPADDR& out, const IPAddress& in, short type, const char*) {
  memset(&out, 0, sizeof out);
  char text[65] = {};
  if (type == 0) {
    gu_CopyText(text, in.acIPAddress);
    out.sin_family = kFamilyIPv4;
    uint32_t number = 0;
    if (text[0] != '\0' && gu_IPv4StrToNum(&number, text) == 0) out.addr_ipv4 = number;
  } else {
    gu_CopyText(text, in.acIPv6Str);
    out.sin_family = kFamilyIPv6;
    if (text[0] != '\0') gu_IPv6StrToNum(out.addr_ipv6, text);
  }
}

}  // namespace

void gu_xform_GamIscsiBootCfg_And_RpcIscsiBootCfg(GAM_ISCSI_BOOT_CFG_INFO* record, IscsiBootCfg* wire,
                                                  int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiBootSI_And_RpcIscsiBootSI")) return;
  if (toHostApi != 0)
    vtwire::IscsiBootCfgFromWire(*record, *wire, kClientSide, AddressIn);
  else
    vtwire::IscsiBootCfgToWire(*wire, *record, kClientSide, AddressOut);
}
