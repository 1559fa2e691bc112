// The converters of RpcIscsiGenCfg.h. The general configuration's entries
// and the iface files cross by the shared converters (wire/IscsiGenCfgWire.h)
// with the agent's side; counts and iface file names from a client are
// checked before anything is allocated or reaches the library.
#include "RpcIscsiGenCfg.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "IscsiWrappers.h"
#include "IscsiGenCfgWire.h"
#include "RpcConverters.h"
#include "RpcIscsiCfg.h"
#include "RpcShapes.h"
#include "RpcStorageRows.h"
#include "RpcWireSide.h"

namespace {

// Takes the library's record, so reads and writes log an iface in the same form. IsIPv4 decides
// which address fields are shown; the others are not looked at.
void LogIface(const VtDM_IFACE_FILE_INFO& r) {
  Log(VTLX_DETAIL, "IFACE NUM %d", static_cast<int>(r.IFACE_NUM));
  Log(VTLX_DETAIL, "IPCategory %d", static_cast<int>(r.IPCategory));
  Log(VTLX_DETAIL, "ModifiedState %d", static_cast<int>(r.ModifiedState));
  Log(VTLX_DETAIL, "MTU %d", static_cast<int>(r.MTU));
  Log(VTLX_DETAIL, "ReturnCode %d", static_cast<int>(r.ReturnCode));
  Log(VTLX_DETAIL, "VLAN_ID %d", static_cast<int>(r.VLAN_ID));
  Log(VTLX_DETAIL, "IsIPv4 %d", static_cast<int>(r.IsIPv4));
  Log(VTLX_DETAIL, "Key %s", LogText(r.Key, 256).c_str());
  Log(VTLX_DETAIL, "InitiatorName %s", LogText(r.InitiatorName, 256).c_str());
  if (r.IsIPv4 != 0) {
    Log(VTLX_DETAIL, "IPv4 Address %s", LogText(r.IPv4Address, 64).c_str());
    Log(VTLX_DETAIL, "IPv4 DefaultGateway %s", LogText(r.IPv4DefaultGateway, 64).c_str());
    Log(VTLX_DETAIL, "IPv4 SubnetMask %s", LogText(r.IPv4SubnetMask, 64).c_str());
  } else {
    Log(VTLX_DETAIL, "IPv6 Address %s", LogText(r.IPv6Address.Address, 64).c_str());
  }
}

// Both callers log after CfgEntryCount has its final value: the read after it is limited to the
// block, the write after unknown types are left out.
void LogHeader(const VtDM_ISCSI_GENERAL_CFG_EX_INFO& r) {
  Log(VTLX_DETAIL, "MTU %d", static_cast<int>(r.MTU));
  Log(VTLX_DETAIL, "VLANID %d", static_cast<int>(r.VLANID));
  Log(VTLX_DETAIL, "CfgEntryCount %d", static_cast<int>(r.CfgEntryCount));
  Log(VTLX_DETAIL, "IPv4EnableDHCP %d", static_cast<int>(r.IPv4EnableDHCP));
  Log(VTLX_DETAIL, "IPv6EnableDHCP %d", static_cast<int>(r.IPv6EnableDHCP));
  Log(VTLX_DETAIL, "ProcessRouterAdvertisements %d", static_cast<int>(r.ProcessRouterAdvertisements));
}

// The general configuration's block for count entries: the head alone for
// none, the record with its declared entry plus one entry per further one.
size_t GeneralBlockSize(size_t count) {
  // Counts from the offset of the entry array, so the declared entry isn't counted twice: for 3
  // entries the size is the head plus 3 entries, the first being the declared one.
  return offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry) + count * sizeof(VtDM_GENERAL_CFG_ENTRY);
}

// The sized-buffer fetch: the size the library asks for, then the block.
VtDM_ISCSI_GENERAL_CFG_EX_INFO* VTLX_VtDM_GetISCSIGeneralCfgInfo(VtDM_UINT32 device, VtDM_Status* status) {
  // Returns a block the caller must free, or null with a failed status. The block also comes back
  // when the second call fails, so a caller has to check *status and not just the pointer.
  VtDM_UINT32 size = 0;
  *status = VtDM_GetISCSIGeneralCfgInfo(device, nullptr, &size);
  // VtDM_eBufferTooSmall is an expected answer to a size query made without a buffer.
  if (*status != VtDM_eOk && *status != VtDM_eBufferTooSmall) {
    Log(VTLX_INFO, "VtDM_GetISCSIGeneralCfgInfo failed(1) with status %d", *status);
    return nullptr;
  }
  // The record's head at least, whatever size came back.
  const size_t bytes = size < sizeof(VtDM_ISCSI_GENERAL_CFG_EX_INFO) ? sizeof(VtDM_ISCSI_GENERAL_CFG_EX_INFO) : size;
  // Zero-filled, so fields the library doesn't write read as 0.
  auto* block = static_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(calloc(1, bytes));
  if (block == nullptr) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  block->Version = 1;
  // Tells the library the true capacity, which is more than it asked for when the size was raised
  // to a whole record.
  size = static_cast<VtDM_UINT32>(bytes);
  *status = VtDM_GetISCSIGeneralCfgInfo(device, block, &size);
  Log(VTLX_INFO, *status == VtDM_eOk ? "VtDM_GetISCSIGeneralCfgInfo success" : "VtDM_GetISCSIGeneralCfgInfo failed(2) with status %d",
      *status);
  // Entries the block cannot hold are never read.
  const size_t room = (bytes - offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry)) / sizeof(VtDM_GENERAL_CFG_ENTRY);
  // With space for 3 entries, a reported count of 5 becomes 3. The cast loses nothing, since room
  // is below a 16-bit count here.
  if (block->CfgEntryCount > room) block->CfgEntryCount = static_cast<VtDM_UINT16>(room);
  return block;
}

}  // namespace

// The handle array belongs to this function. It starts as null, so the free is harmless when the
// fetch gave none.
VtDM_Status VTLX_RPC_GetiSCSIDiscoveryPortals(VtDM_UINT32 device, IscsiPortalInfo** head) {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* handles = nullptr;
  VtDM_Status status = VTLX_VtDM_GetISCSIDiscoveryPortalHandles(device, &count, &handles);
  if (status == VtDM_eOk) status = VTLX_RPC_GetISCSIPortalInfos(handles, count, head, 1);
  free(handles);
  return status;
}

// Copies the header fields, then turns each entry of the block into a wire record at the end of
// the chain. The block is freed on every path.
VtDM_Status VTLX_RPC_GetISCSIGeneralCfgInfo(VtDM_UINT32 device, IscsiGeneralConfig* config) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_GENERAL_CFG_EX_INFO* block = VTLX_VtDM_GetISCSIGeneralCfgInfo(device, &status);
  if (block == nullptr || status != VtDM_eOk) {
    free(block);
    // A missing block is never reported as success, whatever the status says.
    return block == nullptr && status == VtDM_eOk ? VtDM_eFailed : status;
  }
  config->iMTU = static_cast<int>(block->MTU);
  config->iVLANID = static_cast<int>(block->VLANID);
  // Matches the number of records appended below, because entries of an unknown type are appended
  // too.
  config->iCfgEntryCount = block->CfgEntryCount;
  config->bIPv4EnableDHCP = block->IPv4EnableDHCP;
  config->bIPv6EnableDHCP = block->IPv6EnableDHCP;
  config->bProcessRouterAdvertisements = block->ProcessRouterAdvertisements;
  LogHeader(*block);
  vtlx::ChainEnd<GeneralConfigEntry> end(&config->CfgEntry);
  // The 16-bit index can't wrap: the count is at most 65535, and the loop ends when i reaches it.
  for (VtDM_UINT16 i = 0; i < block->CfgEntryCount; ++i) {
    const VtDM_GENERAL_CFG_ENTRY& e = block->CfgEntry[i];
    GeneralConfigEntry* w = vtlx::NewWire<GeneralConfigEntry>();
    if (w == nullptr) {
      // Entries already appended stay on config's chain; only the library's block is released
      // here.
      free(block);
      return VtDM_eFailed;
    }
    const int type = static_cast<int>(e.EntryType);
    w->iEntryType = type;
    if (type == VtDM_kIPV4Type) {
      vtwire::GeneralIpv4ToWire(w->IPv4Cfg, e.IPv4Cfg, vtlx::kAgentSide);
      Log(VTLX_DETAIL, "IP Address %s", LogText(w->IPv4Cfg.acIPv4Str, 16).c_str());
      Log(VTLX_DETAIL, "DefaultGateway %s", LogText(w->IPv4Cfg.acDefaultGateway, 16).c_str());
      Log(VTLX_DETAIL, "SubnetMask %s", LogText(w->IPv4Cfg.acSubnetMask, 16).c_str());
    } else if (type == VtDM_kIPV6Type) {
      vtwire::GeneralIpv6ToWire(w->IPv6Cfg, e.IPv6Cfg, vtlx::kAgentSide);
    } else if (type == VtDM_kIfaceType) {
      vtwire::IscsiIfaceToWire(w->IfaceCfg, e.IfaceCfg, vtlx::kAgentSide);
      LogIface(e.IfaceCfg);
    } else {
      // The record still goes on the chain, with its type set and the configurations zero, so that
      // count and chain agree.
      Log(VTLX_DETAIL, "Invalid config entry type %d", type);
    }
    end.Append(w);
  }
  free(block);
  return VtDM_eOk;
}

// Walks the list twice: the first pass checks names and counts what will be kept, the second fills
// a block of exactly that size. A refused name therefore leaves nothing to undo.
VtDM_Status VTLX_RPC_SetISCSIGeneralCfgInfo(VtDM_UINT32 device, const IscsiGeneralConfig* config) {
  const int n = config->iCfgEntryCount;
  if (n < 0 || n > kVtlxMaxGeneralCfgEntries) {
    Log(VTLX_INFO, "VTLX_RPC_SetISCSIGeneralCfgInfo: invalid entry count %d", n);
    return VtDM_eInvalidParameter;
  }
  // Every iface entry's name is checked before anything is allocated. Only
  // the entries the request carries are written (a count beyond its list
  // would add empty entries), and an entry of a type the library does not
  // know is left out, as the library would ignore it.
  int known = 0;
  // walked counts the entries looked at, known those that will be written. A count of 5 over a
  // list of 4 with one unknown type gives walked 4 and known 3.
  int walked = 0;
  for (const GeneralConfigEntry* w = config->CfgEntry; w != nullptr && walked < n; w = w->next, ++walked) {
    const int type = w->iEntryType;
    // The key is checked only for iface entries; in other types it has no meaning.
    if (type == VtDM_kIfaceType && !vtlx::IsIfaceFileName(w->IfaceCfg.acKey)) {
      Log(VTLX_INFO, "VTLX_RPC_SetISCSIGeneralCfgInfo: invalid iface file name");
      return VtDM_eInvalidParameter;
    }
    if (type == VtDM_kIPV4Type || type == VtDM_kIPV6Type || type == VtDM_kIfaceType) ++known;
  }
  // At least one entry is allocated even when none is known, so the block covers the record's
  // declared entry.
  auto* block = static_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(
      calloc(1, GeneralBlockSize(static_cast<size_t>(known < 1 ? 1 : known))));
  if (block == nullptr) return VtDM_eFailed;
  block->Version = 1;
  vtwire::GeneralCfgHeaderFromWire(*block, *config);
  // Set after the header conversion so that the number of entries really filled stands, not the
  // count the client sent.
  block->CfgEntryCount = static_cast<VtDM_UINT16>(known);
  LogHeader(*block);
  // k is the next free slot of the block, seen the position in the list. They drift apart at each
  // unknown type: IPv4, unknown, iface fill slots 0 and 1.
  int k = 0;
  int seen = 0;
  // Bounded by walked, so this pass sees exactly the entries the first one checked and counted.
  // Both passes must accept the same types, or k would run past the block.
  for (const GeneralConfigEntry* w = config->CfgEntry; w != nullptr && seen < walked; w = w->next, ++seen) {
    // Written only in the branches of known types. After the last known entry k equals known, and
    // the slot must not be touched.
    VtDM_GENERAL_CFG_ENTRY& e = block->CfgEntry[k];
    if (w->iEntryType == VtDM_kIPV4Type) {
      e.EntryType = VtDM_kIPV4Type;
      vtwire::GeneralIpv4FromWire(e.IPv4Cfg, w->IPv4Cfg, vtlx::kAgentSide);
      Log(VTLX_DETAIL, "IPv4 Address %s", LogText(e.IPv4Cfg.IPv4Address, 16).c_str());
      Log(VTLX_DETAIL, "IPv4 Default Gateway %s", LogText(e.IPv4Cfg.IPv4DefaultGateways, 16).c_str());
      Log(VTLX_DETAIL, "IPv4 Subnet Mask %s", LogText(e.IPv4Cfg.IPv4SubnetMasks, 16).c_str());
    } else if (w->iEntryType == VtDM_kIPV6Type) {
      e.EntryType = VtDM_kIPV6Type;
      vtwire::GeneralIpv6FromWire(e.IPv6Cfg, w->IPv6Cfg, vtlx::kAgentSide);
      Log(VTLX_DETAIL, "IPv6 Address %s", LogText(e.IPv6Cfg.IPv6Address, 64).c_str());
      Log(VTLX_DETAIL, "IPv6 Default Gateway %s", LogText(e.IPv6Cfg.IPv6Gateways, 64).c_str());
      Log(VTLX_DETAIL, "IPv6 PrefixLength %u", static_cast<unsigned>(e.IPv6Cfg.Padding[0]));
    } else if (w->iEntryType == VtDM_kIfaceType) {
      e.EntryType = VtDM_kIfaceType;
      vtwire::IscsiIfaceFromWire(e.IfaceCfg, w->IfaceCfg, vtlx::kAgentSide);
      LogIface(e.IfaceCfg);
    } else {
      Log(VTLX_DETAIL, "Invalid config entry type %d", w->iEntryType);
      // Skips the step of k, so the next known entry takes this slot; the loop still advances w
      // and seen.
      continue;
    }
    ++k;
  }
  const VtDM_Status status = VTLX_VtDM_SetISCSIGeneralCfgInfo(device, block);
  // The library call has returned, and the block isn't needed for the status.
  free(block);
  return status;
}

// Fetches the records and leaves status, count and chain to BuildList; the lambda only fills one
// wire record from one library record.
VtDM_Status VTLX_RPC_GetiSCSITargetPersistentLoginInfos(VtDM_UINT32 target, IscsiPersistentLoginInfo** head) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_PERSISTENT_LOGIN_INFO** list = VTLX_VtDM_GetiSCSITargetPersistentLoginInfos(target, &count, &status);
  return vtlx::BuildList(list, count, status, head,
                         [](IscsiPersistentLoginInfo& w, const VtDM_ISCSI_PERSISTENT_LOGIN_INFO& r) {
                           vtlx::CopyText(w.acHBAInstanceName, r.HBAInstanceName);
                           vtlx::FillPortal(w.portal, r.Portal, vtwire::PortalPlace::kStandAlone);
                         });
}

// Same path as the persistent logins. The texts are logged from the wire record, so the log shows
// what the client receives.
VtDM_Status VTLX_RPC_GetiSCSIIFaceFileInfo(VtDM_UINT32 device, IscsiIFaceFileInfo** head) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_IFACE_INFO** list = VTLX_VtDM_GetiSCSIIFaceFileInfo(device, &count, &status);
  return vtlx::BuildList(list, count, status, head, [](IscsiIFaceFileInfo& w, const VtDM_ISCSI_IFACE_INFO& r) {
    vtwire::IscsiIfaceNameToWire(w, r, vtlx::kAgentSide);
    Log(VTLX_DETAIL, "File name %s", LogText(w.acFileName, 64).c_str());
    Log(VTLX_DETAIL, "VLAN Id %s", LogText(w.acVLANId, 8).c_str());
  });
}

// Collects and checks the files first, then converts them, so one bad name refuses the request
// before any record is built.
VtDM_Status VTLX_RPC_SetiSCSIIFaceFileInfo(const SetIscsiIFaceFileInfoRequest* request) {
  const int n = request->iCount;
  if (n < 0 || n > kVtlxMaxGeneralCfgEntries) {
    Log(VTLX_INFO, "VTLX_RPC_SetiSCSIIFaceFileInfo: invalid count %d", n);
    return VtDM_eInvalidParameter;
  }
  // Borrowed pointers into the request, which has to outlive this call.
  std::vector<const IfaceFileInfo*> files;
  // Stops at the shorter of list and count. The cast is exact, as the size never passes n, at most
  // 65535.
  for (const IfaceFileInfo* w = request->fileInfos; w != nullptr && static_cast<int>(files.size()) < n; w = w->next) {
    // The key names the file: at most 64 characters of a plain name.
    if (strnlen(w->acKey, sizeof w->acKey) > 64 || !vtlx::IsIfaceFileName(w->acKey)) {
      Log(VTLX_INFO, "VTLX_RPC_SetiSCSIIFaceFileInfo: invalid iface file name");
      return VtDM_eInvalidParameter;
    }
    files.push_back(w);
  }
  // Both vectors get their full size at once and never grow; list holds pointers into records,
  // which a reallocation would break.
  std::vector<VtDM_ISCSI_IFACE_INFO_EX> records(files.size());
  std::vector<VtDM_ISCSI_IFACE_INFO_EX*> list(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    VtDM_ISCSI_IFACE_INFO_EX& r = records[i];
    memset(&r, 0, sizeof r);
    vtwire::IscsiIfaceFromWire(r.IFaceFileInfo, *files[i], vtlx::kAgentSide, vtwire::IfaceBorder::kIfaceWrite);
    // The key serves twice: inside the converted iface record and here as the name of the file.
    vtlx::CopyRequestText(r.IFaceFileName, files[i]->acKey);
    LogIface(r.IFaceFileInfo);
    list[i] = &r;
  }
  // The call is made even without files, then with a count of 0. The records are released on
  // return, after the library is done with them.
  return VTLX_VtDM_SetiSCSIIFaceFileInfo(static_cast<VtDM_UINT32>(request->iISCSIHash),
                                         static_cast<VtDM_UINT32>(list.size()), list.data());
}
