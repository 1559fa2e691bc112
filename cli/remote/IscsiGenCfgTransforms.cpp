// The general configuration's transforms (IscsiGenCfgTransforms.h): the
// shared converters of its parts (wire/IscsiGenCfgWire.h) with the client's
// side.
#include "IscsiGenCfgTransforms.h"

#include "IscsiGenCfgWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstdlib>
#include <cstring>

namespace {

size_t EntryCount(const IscsiGeneralConfig& wire) {
  size_t n = 0;
  for (const GeneralConfigEntry* e = wire.CfgEntry; e != nullptr; e = e->next) ++n;
  return n;
}

}  // namespace

void gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(GAM_IFACE_FILE_INFO* record, IfaceFileInfo* wire, int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo")) return;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    vtwire::IscsiIfaceFromWire(*record, *wire, kClientSide);
  } else {
    vtwire::IscsiIfaceToWire(*wire, *record, kClientSide);
  }
}

void gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo(GAM_ISCSI_IFACE_INFO* record, IscsiIFaceFileInfo* wire,
                                                      int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo")) return;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    vtwire::IscsiIfaceNameFromWire(*record, *wire, kClientSide);
  } else {
    vtwire::IscsiIfaceNameToWire(*wire, *record, kClientSide);
  }
}

size_t gu_IscsiGenCfgSize(size_t count) {
  const size_t head = offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry);
  return head + count * sizeof(VtDM_GENERAL_CFG_ENTRY);
}

int gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(GAM_ISCSI_GENERAL_CFG_EX_INFO* record, IscsiGeneralConfig* wire,
                                               int toHostApi, size_t capacity) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg")) return 0;
  if (toHostApi != 0) {
    const size_t n = EntryCount(*wire);
    if (n > 0xFFFF || gu_IscsiGenCfgSize(n) > capacity) return 0;
    memset(record, 0, gu_IscsiGenCfgSize(n));
    vtwire::GeneralCfgHeaderFromWire(*record, *wire);
    record->CfgEntryCount = static_cast<VtDM_UINT16>(n);
    size_t k = 0;
    for (const GeneralConfigEntry* w = wire->CfgEntry; w != nullptr; w = w->next, ++k) {
      VtDM_GENERAL_CFG_ENTRY& e = record->CfgEntry[k];
      // An entry of another type keeps only a type the library ignores.
      if (w->iEntryType == VtDM_kIPV4Type) {
        e.EntryType = VtDM_kIPV4Type;
        vtwire::GeneralIpv4FromWire(e.IPv4Cfg, w->IPv4Cfg, kClientSide);
      } else if (w->iEntryType == VtDM_kIPV6Type) {
        e.EntryType = VtDM_kIPV6Type;
        vtwire::GeneralIpv6FromWire(e.IPv6Cfg, w->IPv6Cfg, kClientSide);
      } else if (w->iEntryType == VtDM_kIfaceType) {
        e.EntryType = VtDM_kIfaceType;
        vtwire::IscsiIfaceFromWire(e.IfaceCfg, w->IfaceCfg, kClientSide);
      }
    }
    return 1;
  }
  wire->iMTU = static_cast<int>(record->MTU);
  wire->iVLANID = static_cast<int>(record->VLANID);
  wire->bProcessRouterAdvertisements = record->ProcessRouterAdvertisements != 0;
  wire->bIPv4EnableDHCP = record->IPv4EnableDHCP != 0;
  wire->bIPv6EnableDHCP = record->IPv6EnableDHCP != 0;
  wire->iCfgEntryCount = 0;
  wire->CfgEntry = nullptr;
  GeneralConfigEntry** tail = &wire->CfgEntry;
  for (VtDM_UINT16 k = 0; k < record->CfgEntryCount; ++k) {
    const VtDM_GENERAL_CFG_ENTRY& e = record->CfgEntry[k];
    auto* w = static_cast<GeneralConfigEntry*>(calloc(1, sizeof(GeneralConfigEntry)));
    if (w == nullptr) break;
    int type = 0;
    memcpy(&type, &e.EntryType, sizeof type);  // the caller's number, as given
    w->iEntryType = type;
    if (type == VtDM_kIPV4Type)
      vtwire::GeneralIpv4ToWire(w->IPv4Cfg, e.IPv4Cfg, kClientSide);
    else if (type == VtDM_kIPV6Type)
      vtwire::GeneralIpv6ToWire(w->IPv6Cfg, e.IPv6Cfg, kClientSide);
    else if (type == VtDM_kIfaceType)
      vtwire::IscsiIfaceToWire(w->IfaceCfg, e.IfaceCfg, kClientSide);
    *tail = w;
    tail = &w->next;
    ++wire->iCfgEntryCount;
  }
  return 1;
}

void gu_FreeIscsiGenCfgEntries(IscsiGeneralConfig* wire) {
  if (wire == nullptr) return;
  while (GeneralConfigEntry* e = wire->CfgEntry) {
    wire->CfgEntry = e->next;
    free(e);
  }
  wire->iCfgEntryCount = 0;
}
