// The converters of the iSCSI configuration procedures (RpcIscsiCfg.h): the
// requests' texts are taken terminated and bounded, counts and lengths are
// checked before anything is allocated, iface names before they reach the
// library, and no secret is ever written to the log.
#include "RpcIscsiCfg.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AgentLog.h"
#include "IscsiWrappers.h"
#include "RpcFieldRules.h"
#include "WireLimits.h"

namespace vtlx {

// explicit_bzero, unlike a plain memset, is not dropped by the optimizer when the buffer is never
// read again. That matters here because the callers clear memory just before it goes out of scope
// or is freed.
void ClearSecret(void* data, size_t size) { explicit_bzero(data, size); }

// Works as an allow-list: a '/' is in no accepted class, so a name can't lead out of its folder.
// "eth0.5:1" passes, "../x" fails at its '/', and "-m" fails on its first character before the
// loop runs.
bool IsIfaceFileName(const char* name) {
  // The scan stops at 65, one more than the limit, so a result of 65 means "too long" without
  // reading the rest of the text.
  const size_t n = strnlen(name, 65);
  if (n == 0) return true;
  if (n > 64 || name[0] == '-' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    // isalnum is defined only for unsigned char values and EOF; a plain char above 127 could
    // arrive negative.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!isalnum(c) && c != '.' && c != '_' && c != ':' && c != '-') return false;
  }
  return true;
}

}  // namespace vtlx

namespace {

using vtlx::RequestText;

// The handles of an object's children by the two-call protocol; empty when
// it has none or the call fails.
template <class Api>
std::vector<VtDM_UINT32> IscsiCfgRecordChildren(Api api, VtDM_UINT32 parent, VtDM_Status* status) {
  // The first call, with no buffer, asks for the number of handles; the second fills a vector of
  // that size. The caller must look at *status, since each failure returns the same empty vector.
  VtDM_UINT32 n = 0;
  *status = api(parent, &n, nullptr);
  if (*status != VtDM_eOk) return {};
  if (n == 0) {
    *status = VtDM_eFailed;
    // A parent without children is reported as VtDM_eFailed, so a status of VtDM_eOk means the
    // vector was really filled.
    return {};
  }
  std::vector<VtDM_UINT32> handles(n);
  *status = api(parent, &n, handles.data());
  if (*status != VtDM_eOk) return {};
  // The set of children may change between the two calls; the number the second call leaves in n
  // is the one that counts.
  handles.resize(n);
  return handles;
}

// The IPv4 and IPv6 texts of a discovery portal's record, in that order.
std::vector<std::string> PortalTexts(const VtDM_PORTAL_R_INFO& record) {
  // The result has two elements in every case. An address that doesn't convert becomes an empty
  // text instead of being left out, because the caller tells IPv4 from IPv6 by the index.
  std::vector<std::string> texts;
  vtlx::AddressScratch scratch;
  if (VtDM_IPv4NumToStr(record.IpV4Address, scratch.text) == VtDM_eOk)
    texts.emplace_back(reinterpret_cast<const char*>(scratch.text));
  else
    texts.emplace_back();
  // The scratch is used twice; without this the tail of a longer IPv4 text could remain behind the
  // second one.
  memset(scratch.text, 0, sizeof scratch.text);
  if (VtDM_IPv6NumToStr(const_cast<VtDM_UINT8*>(record.IpV6Address), scratch.text) == VtDM_eOk)
    texts.emplace_back(reinterpret_cast<const char*>(scratch.text));
  else
    texts.emplace_back();
  return texts;
}

}  // namespace

// Checks the length, builds a terminated copy of the name and hands it to one of three library
// calls chosen by the flag. Nothing reaches the library when the length or the flag is refused.
VtDM_Status VTLX_RPC_Add_Remove_RefreshISNSServer(const ISNSServerRequest* request) {
  const int length = request->isnsServer.iLength;
  if (length < 0 || static_cast<size_t>(length) > sizeof request->isnsServer.acServer) {
    Log(VTLX_INFO, "VTLX_RPC_Add_Remove_RefreshISNSServer Invalid server length %d", length);
    return VtDM_eInvalidParameter;
  }
  // The first iLength characters, up to a NUL among them.
  char name[sizeof request->isnsServer.acServer + 1] = {};
  // The buffer is one byte wider than the field and zero-filled, so even a name using the full
  // width stays terminated. With iLength 4 and "host1" in the field, the name becomes "host".
  memcpy(name, request->isnsServer.acServer, static_cast<size_t>(length));
  auto* text = reinterpret_cast<VtDM_UINT8*>(name);
  const auto host = static_cast<VtDM_UINT32>(request->iHostHash);
  VtDM_Status status;
  switch (request->iAddRemoveFlag) {
    case 0:
      Log(VTLX_INFO, "VTLX_RPC_Add_Remove_RefreshISNSServer Adding server %s for host handle %u",
          LogText(name).c_str(), host);
      status = VtDM_ISNSServerAdd(host, text);
      break;
    case 1:
      Log(VTLX_INFO, "VTLX_RPC_Add_Remove_RefreshISNSServer Removing server %s for host handle %u",
          LogText(name).c_str(), host);
      status = VtDM_ISNSServerRemove(host, text);
      break;
    case 2:
      Log(VTLX_INFO, "VTLX_RPC_Add_Remove_RefreshISNSServer Refreshing server %s for host handle %u",
          LogText(name).c_str(), host);
      status = VtDM_ISNSServerRefresh(host, text);
      break;
    default:
      Log(VTLX_INFO, "VTLX_RPC_Add_Remove_RefreshISNSServer Invalid request Type %d", request->iAddRemoveFlag);
      // Returned before the common status line, as no library call was made.
      return VtDM_eFailed;
  }
  Log(VTLX_INFO, "VTLX_RPC_Add_Remove_RefreshISNSServer Status: %d", static_cast<int>(status));
  return status;
}

// The names belong to this function until FreeIsnsServerNames, which every path reaches. *count is
// written only when the fetch succeeds; on a failed status the caller's value stays.
VtDM_Status VTLX_RPC_GetISNSServer(VtDM_UINT32 host, ISNSServer** head, int* count) {
  VtDM_INT32 n = 0;
  VtDM_Status status = VtDM_eOk;
  char** names = VTLX_VtDM_GetISNSServer(host, &n, &status);
  if (names != nullptr && status == VtDM_eOk) {
    Log(VTLX_INFO, "VTLX_RPC_GetISNSServer status %d count %d", static_cast<int>(status), static_cast<int>(n));
    *count = n;
    // Starts behind whatever the chain already holds, so existing records are kept.
    vtlx::ChainEnd<ISNSServer> end(head);
    for (VtDM_INT32 i = 0; i < n; ++i) {
      ISNSServer* record = vtlx::NewWire<ISNSServer>();
      if (record == nullptr) {
        // The records appended so far stay on the caller's chain, and *count still holds the full
        // number; the status is what tells the caller that the list is incomplete.
        status = VtDM_eFailed;
        break;
      }
      // The last byte is left out of the copy and is already zero from NewWire, so a long name is
      // cut but terminated.
      strncpy(record->acServer, names[i], sizeof record->acServer - 1);
      end.Append(record);
    }
  } else if (status == VtDM_eOk) {
    *count = 0;
  }
  FreeIsnsServerNames(names, n);
  Log(VTLX_INFO, "VTLX_RPC_GetISNSServer exit");
  return status;
}

// Adds the portal, then searches the device's portals for the one just added, because the add call
// itself gives back no handle. *newPortal is written only on a match, so the caller should set it
// beforehand.
VtDM_Status VTLX_RPC_ISCSIAddDiscoveryPortal(const AddISCSIDiscoveryPortalRequest* request,
                                             VtDM_UINT32* newPortal) {
  // Each copy is one byte wider than its field, so a text that fills the field loses no character
  // to the terminator. The destructors clear the copies on every return, the refusals included.
  RequestText<sizeof request->acIPAddress + 1> address(request->acIPAddress);
  RequestText<sizeof request->acCHAPID + 1> chapId(request->acCHAPID);
  RequestText<sizeof request->acCHAPPW + 1> chapSecret(request->acCHAPPW);
  RequestText<sizeof request->acID + 1> id(request->acID);
  RequestText<sizeof request->acPW + 1> secret(request->acPW);
  RequestText<sizeof request->acifaceFileName + 1> iface(request->acifaceFileName);
  if (!vtlx::IsIfaceFileName(iface.c_str())) {
    Log(VTLX_INFO, "VTLX_RPC_ISCSIAddDiscoveryPortal: invalid iface file name");
    return VtDM_eInvalidParameter;
  }
  const auto device = static_cast<VtDM_UINT32>(request->iISCSIHandle);
  const LogText shown(address.c_str(), address.size());
  Log(VTLX_INFO, "VTLX_RPC_ISCSIAddDiscoveryPortal Adding discovery portal %s for handle %u", shown.c_str(), device);
  const VtDM_Status status = VTLX_VtDM_ISCSIAddDiscoveryPortal(
      device, address.bytes(), static_cast<VtDM_UINT16>(request->iPortNumber),
      static_cast<VtDM_UINT8>(request->iAuthType), chapId.bytes(), chapSecret.bytes(), id.bytes(), secret.bytes(),
      iface.bytes(), request->iReserved == 1 ? 1 : 0);
  // These three statuses go on to the handle search; with another one the function ends here and
  // *newPortal is untouched.
  if (status != VtDM_eOk && status != VtDM_eISDSC_CONNECTION_FAILED && status != VtDM_eISDSC_TRANSPORT_ERROR)
    return status;
  // The portal exists even when discovery through it failed: find its handle.
  VtDM_Refresh(device, 0);
  // Kept apart from status: a failed search must not replace the result of the add, which is what
  // the caller is told.
  VtDM_Status fetched = VtDM_eOk;
  std::vector<VtDM_UINT32> handles = IscsiCfgRecordChildren(VtDM_GetISCSIDiscoveryPortalHandles, device, &fetched);
  if (fetched != VtDM_eOk) return status;
  Log(VTLX_DETAIL, "VTLX_RPC_ISCSIAddDiscoveryPortal: VTLX_VtDM_GetISCSIDiscoveryPortalHandles nCount %d",
      static_cast<int>(handles.size()));
  // There is no break after a match, so with two portals of the same address text the later handle
  // wins.
  for (VtDM_UINT32 handle : handles) {
    VtDM_PORTAL_R_INFO record;
    // The record goes in zeroed with its version set, and the library takes an array of record
    // pointers, here with one element.
    memset(&record, 0, sizeof record);
    record.Version = 1;
    VtDM_PORTAL_R_INFO* list[] = {&record};
    // A portal whose record can't be read is passed over and the search goes on.
    if (VtDM_GetISCSIDiscoveryPortalInfos(1, &handle, list) != VtDM_eOk) continue;
    Log(VTLX_DETAIL, "VTLX_RPC_ISCSIAddDiscoveryPortal: request ->acIPAddress %s", shown.c_str());
    const std::vector<std::string> texts = PortalTexts(record);
    for (size_t k = 0; k < texts.size(); ++k) {
      // Empty texts are excluded, or a request with an empty address would match a portal whose
      // address didn't convert. The comparison is by characters: an address spelled differently
      // from the library's own text doesn't match.
      if (!texts[k].empty() && texts[k] == address.c_str()) {
        *newPortal = handle;
        Log(VTLX_DETAIL, "VTLX_RPC_ISCSIAddDiscoveryPortal: Portal INFO for Portal Hash %u", handle);
      }
      Log(VTLX_DETAIL, k == 0 ? "VTLX_RPC_ISCSIAddDiscoveryPortal: IpV4Address = %s"
                              : "VTLX_RPC_ISCSIAddDiscoveryPortal: IpV6Address = %s",
          texts[k].c_str());
    }
  }
  return status;
}

VtDM_Status VTLX_RPC_ISCSIRemoveDiscoveryPortal(VtDM_UINT32 portal) {
  Log(VTLX_INFO, "VTLX_RPC_ISCSIRemoveDiscoveryPortal Removing discovery portal handle %u", portal);
  return VTLX_VtDM_ISCSIRemoveDiscoveryPortal(portal);
}

// The credentials live only in the RequestText copies, which are cleared on return, and the log
// gets the status alone.
VtDM_Status VTLX_RPC_ISCSILoginToTarget(const ISCSITargetLoginRequest* request) {
  RequestText<sizeof request->acChapUsername + 1> chapUser(request->acChapUsername);
  RequestText<sizeof request->acChapPassword + 1> chapSecret(request->acChapPassword);
  RequestText<sizeof request->acInitiatorUsername + 1> initiatorUser(request->acInitiatorUsername);
  RequestText<sizeof request->acInitiatorSecret + 1> initiatorSecret(request->acInitiatorSecret);
  RequestText<sizeof request->acifaceFileName + 1> iface(request->acifaceFileName);
  if (!vtlx::IsIfaceFileName(iface.c_str())) {
    Log(VTLX_INFO, "VTLX_RPC_ISCSILoginToTarget: invalid iface file name");
    return VtDM_eInvalidParameter;
  }
  // The bytes() pointers lead into this function's locals and are valid only during the call.
  // Flags are reduced to 0 or 1; for iReserved only the value 1 counts as set.
  const VtDM_Status status = VTLX_VtDM_ISCSILoginToTarget(
      static_cast<VtDM_UINT32>(request->iISCSIHandle), static_cast<VtDM_UINT32>(request->iISCSITargetPortalHandle),
      static_cast<VtDM_UINT32>(request->iAuthType), chapUser.bytes(), chapSecret.bytes(), initiatorUser.bytes(),
      initiatorSecret.bytes(), iface.bytes(), request->bUseHeaderDigest ? 1 : 0, request->bUseDataDigest ? 1 : 0,
      request->bPersist ? 1 : 0, request->bEnableMPIO ? 1 : 0, request->iReserved == 1 ? 1 : 0);
  Log(VTLX_INFO, "VTLX_RPC_ISCSILoginToTarget status %d", static_cast<int>(status));
  return status;
}

VtDM_Status VTLX_RPC_ISCSILogout(const ISCSILogoutRequest* request) {
  return VTLX_VtDM_ISCSILogout(static_cast<VtDM_UINT32>(request->iISCSIHandle),
                               static_cast<VtDM_UINT32>(request->iSessionHandle));
}

// Converts the request's portal chain into an array for the library. The count is checked first
// because it sizes the allocation, and a single bad IPv4 text refuses the whole request before the
// target is added.
VtDM_Status VTLX_RPC_AddISCSIStaticTarget(const AddIscsiStaticTargetRequest* request, VtDM_UINT32* newTarget) {
  const int count = request->iPortalCount;
  if (count < 0 || static_cast<unsigned>(count) > vtdm::wire::kMaxRequestChainDepth) {
    Log(VTLX_INFO, "VTLX_RPC_AddISCSIStaticTarget: invalid portal count %d", count);
    return VtDM_eInvalidParameter;
  }
  RequestText<sizeof request->acTargetName + 1> name(request->acTargetName);
  RequestText<sizeof request->acTargetAlias + 1> alias(request->acTargetAlias);
  RequestText<sizeof request->acIfaceFileName + 1> iface(request->acIfaceFileName);
  if (!vtlx::IsIfaceFileName(iface.c_str())) {
    Log(VTLX_INFO, "VTLX_RPC_AddISCSIStaticTarget: invalid iface file name");
    return VtDM_eInvalidParameter;
  }
  // The nothrow form gives null on failure, which becomes a status instead of an exception. A
  // count of 0 still gets one record, so the library receives a pointer to real memory.
  std::unique_ptr<VtDM_PORTAL_R_INFO[]> portals(new (std::nothrow) VtDM_PORTAL_R_INFO[count > 0 ? count : 1]);
  if (!portals) return VtDM_eFailed;
  // new[] leaves the records unset. The zeros terminate the names copied below and fill whichever
  // address field a portal doesn't use.
  memset(portals.get(), 0, sizeof(VtDM_PORTAL_R_INFO) * (count > 0 ? count : 1));
  int k = 0;
  // Ends at the shorter of list and count: a count of 3 with two records leaves k at 2, and 2 is
  // the number passed on.
  for (const IscsiPortalInfo* p = request->portals; p != nullptr && k < count; p = p->next, ++k) {
    VtDM_PORTAL_R_INFO& out = portals[k];
    const size_t n = strnlen(p->acHBAInstanceName, sizeof p->acHBAInstanceName);
    // A name as wide as the target or wider is cut to leave the final zero byte in place.
    memcpy(out.HBAInstanceName, p->acHBAInstanceName, n < sizeof out.HBAInstanceName ? n : sizeof out.HBAInstanceName - 1);
    out.InitiatorPort = static_cast<VtDM_UINT32>(p->iInitiatorPort);
    out.PortNumber = p->iPortNumber;
    out.IsIPv4 = static_cast<VtDM_Boolean>(p->bIsIPv4 & 0xFF);
    Log(VTLX_DETAIL, "\t--- Portal %d ---", k);
    Log(VTLX_DETAIL, "InitiatorPort %d", p->iInitiatorPort);
    Log(VTLX_DETAIL, "IsIPv4 %d", static_cast<int>(out.IsIPv4));
    if (p->bIsIPv4 != 0) {
      // The address is parsed strictly: a text that is no IPv4 address
      // refuses the request (read as 0 it would become the IPv6 address ::).
      vtlx::AddressScratch scratch;
      const size_t t = strnlen(p->acIPv4Str, sizeof p->acIPv4Str);
      // The copy brings no terminator; the zero-filled scratch supplies it.
      memcpy(scratch.text, p->acIPv4Str, t);
      VtDM_UINT32 number = 0;
      Log(VTLX_DETAIL, "IPv4 %s", LogText(p->acIPv4Str).c_str());
      if (VtDM_IPv4StrToNum(scratch.text, &number) != VtDM_eOk) {
        Log(VTLX_INFO, "VTLX_RPC_AddISCSIStaticTarget: portal %d has no IPv4 address", k);
        // The array is released by its unique_ptr.
        return VtDM_eBadFourthParams;
      }
      out.IpV4Address = number;
    } else {
      // Each element carries one address byte in its low eight bits; the mask drops a sign
      // extension, so -2 becomes 254.
      for (int b = 0; b < 16; ++b) out.IpV6Address[b] = static_cast<VtDM_UINT8>(p->ipv6.wIPAddress[b] & 0xFF);
      Log(VTLX_DETAIL, "IPv6 ");
    }
    Log(VTLX_DETAIL, "PortNumber %d", p->iPortNumber);
  }
  Log(VTLX_DETAIL, "HostHash %d", request->iHostHash);
  Log(VTLX_DETAIL, "TargetName %s", LogText(name.c_str(), name.size()).c_str());
  Log(VTLX_DETAIL, "TargetAlias %s", LogText(alias.c_str(), alias.size()).c_str());
  // Logged as it is, unlike the name and alias: IsIfaceFileName has already limited its
  // characters.
  Log(VTLX_DETAIL, "IfaceFileName %s", iface.c_str());
  // The portals the list holds: a list shorter than its count is not read
  // past its end.
  return VTLX_VtDM_AddISCSIStaticTarget(static_cast<VtDM_UINT32>(request->iHostHash), name.bytes(), alias.bytes(),
                                        portals.get(), static_cast<VtDM_UINT32>(k), newTarget, iface.bytes());
}
