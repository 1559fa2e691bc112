// The general configuration's transforms (IscsiGenCfgTransforms.h): the
// shared converters of its parts (wire/IscsiGenCfgWire.h) with the client's
// side.
#include "IscsiGenCfgTransforms.h"

#include "GamTrace.h"
#include "IscsiGenCfgWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstdlib>
#include <cstring>

namespace {

// Counts the entries by walking the chain, not by the wire's iCfgEntryCount, so the size check and
// the copy loop that follow rest on the same number. The chain must end in a null next.
size_t EntryCount(const IscsiGeneralConfig& wire) {
  size_t n = 0;
  for (const GeneralConfigEntry* e = wire.CfgEntry; e != nullptr; e = e->next) ++n;
  return n;
}

}  // namespace

// Only the host API record is cleared here. Toward the wire the rows are written over what the
// record holds, so the caller clears it first, as the entry transform does before it comes here.
void gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(GAM_IFACE_FILE_INFO* record, IfaceFileInfo* wire, int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo")) return;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    vtwire::IscsiIfaceFromWire(*record, *wire, kClientSide);
  } else {
    vtwire::IscsiIfaceToWire(*wire, *record, kClientSide);
  }
}

// Clears as the iface file's transform does: the host API record here, the wire record by the
// caller.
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

namespace {

// A part of the general configuration both ways by its shared converters,
// the target cleared first.
template <class R, class W>
void GenCfgPart(R* record, W* wire, int toHostApi, void (*from)(R&, const W&, const vtwire::Side&),
                void (*to)(W&, const R&, const vtwire::Side&)) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamISCSI_And_RpcISCSI")) return;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    from(*record, *wire, kClientSide);
  } else {
    memset(wire, 0, sizeof *wire);
    to(*wire, *record, kClientSide);
  }
}

}  // namespace

void gu_xform_GamGenCfgIpv4_And_RpcGenCfgIpv4(GAM_GENERAL_CFG_IPV4* record, IscsiIpv4Addresses* wire, int toHostApi) {
  GenCfgPart(record, wire, toHostApi, vtwire::GeneralIpv4FromWire, vtwire::GeneralIpv4ToWire);
}

void gu_xform_GamGenCfgIpv6_And_RpcGenCfgIpv6(GAM_GENERAL_CFG_IPV6* record, GeneralConfigIpv6Address* wire,
                                              int toHostApi) {
  GenCfgPart(record, wire, toHostApi, vtwire::GeneralIpv6FromWire, vtwire::GeneralIpv6ToWire);
}

// The iface file's IPv6 address goes the way the whole iface file does: in
// a cleared IPv6 iface file, taken from the converted one.
void gu_xform_GamIscsiIpv6Addr_And_RpcGenCfgIpv6Addr(GAM_ISCIS_IPV6_ADDR* record, GeneralConfigIpv6Address* wire,
                                                     int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamISCSI_And_RpcISCSI")) return;
  GAM_IFACE_FILE_INFO file;
  memset(&file, 0, sizeof file);
  IfaceFileInfo wireFile;
  // Both temporaries start as zeros, so the converter sees nothing but the address; the rest of
  // the converted file is discarded.
  memset(&wireFile, 0, sizeof wireFile);
  if (toHostApi != 0) {
    wireFile.IPv6Address = *wire;
    vtwire::IscsiIfaceFromWire(file, wireFile, kClientSide);
    *record = file.IPv6Address;
  } else {
    file.IPv6Address = *record;
    vtwire::IscsiIfaceToWire(wireFile, file, kClientSide);
    *wire = wireFile.IPv6Address;
  }
}

void gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(GAM_GENERAL_CFG_ENTRY* record, GeneralConfigEntry* wire,
                                                int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamLunSession_And_RpcLunSession")) return;
  int type = 0;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    type = wire->iEntryType;
    // The agent's number as it came, also one the enumeration does not name.
    static_assert(sizeof record->EntryType == sizeof type, "the type is a 32-bit word");
    memcpy(&record->EntryType, &type, sizeof type);
  } else {
    // The memset below would otherwise cut off every entry after this one.
    GeneralConfigEntry* next = wire->next;  // the chain the entry is in stays
    memset(wire, 0, sizeof *wire);
    wire->next = next;
    memcpy(&type, &record->EntryType, sizeof type);  // the caller's number, as given
    wire->iEntryType = type;
  }
  // The type picks the one part that is converted. An entry of another type still passes on its
  // number, with its parts left zero.
  if (type == VtDM_kIPV4Type)
    gu_xform_GamGenCfgIpv4_And_RpcGenCfgIpv4(&record->IPv4Cfg, &wire->IPv4Cfg, toHostApi);
  else if (type == VtDM_kIPV6Type)
    gu_xform_GamGenCfgIpv6_And_RpcGenCfgIpv6(&record->IPv6Cfg, &wire->IPv6Cfg, toHostApi);
  else if (type == VtDM_kIfaceType)
    gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(&record->IfaceCfg, &wire->IfaceCfg, toHostApi);
}

// Measures from the start of the entry array instead of the struct's sizeof, so entries declared
// inside the struct are not counted twice: count 0 gives the head alone, count 2 the head and two
// entries.
size_t gu_IscsiGenCfgSize(size_t count) {
  const size_t head = offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry);
  return head + count * sizeof(VtDM_GENERAL_CFG_ENTRY);
}

// Returns 1 when converted and 0 when a record is missing or, toward the host API, when the
// entries do not fit. capacity is the byte size of the record's buffer and is not looked at toward
// the wire.
int gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(GAM_ISCSI_GENERAL_CFG_EX_INFO* record, IscsiGeneralConfig* wire,
                                               int toHostApi, size_t capacity) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg")) return 0;
  if (toHostApi != 0) {
    const size_t n = EntryCount(*wire);
    // CfgEntryCount has 16 bits, so 65536 entries would be stored as 0. Three entries in a buffer
    // sized for two also return 0, before anything is written to the record.
    if (n > 0xFFFF || gu_IscsiGenCfgSize(n) > capacity) return 0;
    memset(record, 0, gu_IscsiGenCfgSize(n));
    vtwire::GeneralCfgHeaderFromWire(*record, *wire);
    // Set after the header rows, so the count is the number of entries walked, whatever the header
    // carried.
    record->CfgEntryCount = static_cast<VtDM_UINT16>(n);
    size_t k = 0;
    for (GeneralConfigEntry* w = wire->CfgEntry; w != nullptr; w = w->next, ++k)
      gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(&record->CfgEntry[k], w, 1);
    return 1;
  }
  // Toward the wire the record is not cleared as a whole; fields not assigned here keep what the
  // caller put in them.
  wire->iMTU = static_cast<int>(record->MTU);
  wire->iVLANID = static_cast<int>(record->VLANID);
  wire->bProcessRouterAdvertisements = record->ProcessRouterAdvertisements != 0;
  wire->bIPv4EnableDHCP = record->IPv4EnableDHCP != 0;
  wire->bIPv6EnableDHCP = record->IPv6EnableDHCP != 0;
  wire->iCfgEntryCount = 0;
  // Drops the old chain without freeing it, so a wire record that still owns entries goes through
  // gu_FreeIscsiGenCfgEntries first.
  wire->CfgEntry = nullptr;
  // tail points at the link to fill next: first the head, then the next of the last entry. The
  // record's order is kept without a special case for the first entry.
  GeneralConfigEntry** tail = &wire->CfgEntry;
  for (VtDM_UINT16 k = 0; k < record->CfgEntryCount; ++k) {
    const VtDM_GENERAL_CFG_ENTRY& e = record->CfgEntry[k];
    auto* w = static_cast<GeneralConfigEntry*>(calloc(1, sizeof(GeneralConfigEntry)));
    if (w == nullptr) {
      // The entries linked so far stay in the request.
      OSSLogMessage(GAM_LOG_TRACE, "gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg -pCurrentYxCfgEntry == NULL\n");
      break;
    }
    // The const_cast is needed for the two-way signature; direction 0 only reads the record.
    gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(const_cast<VtDM_GENERAL_CFG_ENTRY*>(&e), w, 0);
    *tail = w;
    tail = &w->next;
    // Raised only once the entry is linked, so the count matches the chain even when the loop
    // stops early.
    ++wire->iCfgEntryCount;
  }
  return 1;
}

// Unlinks each entry before freeing it, so next is never read from freed memory. The head ends
// null and the count 0, which makes a second call harmless. The entries must come from calloc or
// its kin, as those built above do.
void gu_FreeIscsiGenCfgEntries(IscsiGeneralConfig* wire) {
  if (wire == nullptr) return;
  while (GeneralConfigEntry* e = wire->CfgEntry) {
    wire->CfgEntry = e->next;
    free(e);
  }
  wire->iCfgEntryCount = 0;
}
