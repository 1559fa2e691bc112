// The agent's reads and writes of the iSCSI boot configuration, converted by
// the shared converter (wire/IscsiBootWire.h) with the agent's side and its
// address texts, which log each conversion. The agent answers the CHAP
// secrets blank, since a read needs no password, and a write whose secret is
// blank keeps the secret stored, so a client that reads, changes and writes
// back never clears it.
#include "RpcIscsiCfg.h"

#include <cstring>

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "IscsiBootWire.h"
#include "RpcFieldRules.h"
#include "RpcWireSide.h"

namespace {

constexpr VtDM_UINT16 kFamilyIPv4 = 2;
constexpr VtDM_UINT16 kFamilyIPv6 = 23;

// An address toward the wire by its own family.
void AddressOut(IPAddress& out, const VtDM_IPADDR& in, const char* what) {
  vtlx::AddressScratch scratch;
  if (in.sin_family == kFamilyIPv4) {
    vtlx::IPv4Text(out.acIPAddress, in.addr_ipv4, scratch);
    if (out.acIPAddress[0] == '\0')
      Log(VTLX_DETAIL, "Conversion %s to string failed", what);
    else
      Log(VTLX_DETAIL, "%s.addr_ipv4 = %.16s", what, out.acIPAddress);
  } else if (in.sin_family == kFamilyIPv6) {
    vtlx::IPv6Text(out.acIPv6Str, in.addr_ipv6, scratch);
    Log(VTLX_DETAIL, "%s.addr_ipv6 = %.64s", what, out.acIPv6Str);
  } else {
    Log(VTLX_DETAIL, "%s empty string", what);
  }
}

// An address toward the library by the type of the record's first address:
// its text converted, or, when it does not convert, the text's first bytes
// for the library to refuse.
void AddressIn(VtDM_IPADDR& out, const IPAddress& in, short type, const char* what) {
  vtlx::AddressScratch scratch;
  const bool v4 = type == 0;
  const char* text = v4 ? in.acIPAddress : in.acIPv6Str;
  const size_t n = strnlen(text, v4 ? sizeof in.acIPAddress : sizeof in.acIPv6Str);
  memcpy(scratch.text, text, n < sizeof scratch.text ? n : sizeof scratch.text - 1);
  memset(&out, 0, sizeof out);
  memcpy(out.addr, scratch.text, n < sizeof out.addr ? n : sizeof out.addr);
  out.sin_family = v4 ? kFamilyIPv4 : kFamilyIPv6;
  // The record is packed: the number is made in an aligned word, then copied in.
  VtDM_UINT32 ipv4 = 0;
  const VtDM_Status status =
      v4 ? VtDM_IPv4StrToNum(scratch.text, &ipv4) : VtDM_IPv6StrToNum(scratch.text, out.addr_ipv6);
  if (v4 && status == VtDM_eOk) memcpy(&out.addr_ipv4, &ipv4, sizeof ipv4);
  if (status != VtDM_eOk)
    Log(VTLX_DETAIL, "VTLX_VtDM_SetISCSIBootConfig %s failed on str = %s",
        v4 ? "VtDM_IPv4StrToNum" : "VtDM_IPv6StrToNum", LogText(text, n).c_str());
  else
    Log(VTLX_DETAIL, "VTLX_VtDM_SetISCSIBootConfig iscsiConfig.%s converted", what);
}

// A blank secret of a write takes the stored one.
#define BOOT_KEEP(a, kind, n, name, wire, wname, ...) VTDM_CAT(BOOT_KEEP_, wire)(name)
#define BOOT_KEEP_W_SECRET(name) \
  if (r.name[0] == '\0') memcpy(r.name, stored.name, sizeof r.name);
#define BOOT_KEEP_W_SOURCES(name) \
  for (int k = 0; k < 2; ++k) SourceKeep(r.name[k], stored.name[k]);
#define BOOT_KEEP_W(name)
#define BOOT_KEEP_W_TEXT(name)
#define BOOT_KEEP_W_SET(name)
#define BOOT_KEEP_W_FIRST(name)
#define BOOT_KEEP_W_ADDR(name)
#define BOOT_KEEP_W_MAC(name)
#define BOOT_KEEP_W_MPIO(name)
#define BOOT_KEEP_W_VERSION(name)
#define BOOT_KEEP_NO_W(name)

void SourceKeep(VtDM_ISCSI_BOOT_SOURCE_INFO& r, const VtDM_ISCSI_BOOT_SOURCE_INFO& stored) {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(BOOT_KEEP, _)
}

// The configuration of the handle through its logged wrapper into *out; the
// wrapper's record, which holds the secrets, is cleared before it is freed.
VtDM_Status BootCfgOf(VtDM_UINT32 handle, VtDM_ISCSI_BOOT_CFG_INFO& out) {
  memset(&out, 0, sizeof out);
  VtDM_Status status = VtDM_eFailed;
  VtDM_ISCSI_BOOT_CFG_INFO** list = VTLX_VtDM_GetISCSIBootCfgInfo(&handle, 1, 1, &status);
  if (list == nullptr) return status;
  if (status == VtDM_eOk) out = *list[0];
  vtlx::ClearSecret(list[0], sizeof *list[0]);
  FreeRecordList(list, 1);
  return status;
}

// The stored configuration of the handle; false when it cannot be read.
bool Stored(VtDM_UINT32 handle, VtDM_ISCSI_BOOT_CFG_INFO& stored) { return BootCfgOf(handle, stored) == VtDM_eOk; }

}  // namespace

VtDM_Status VTLX_RPC_GetISCSIBootCfgInfo(VtDM_UINT32 handle, IscsiBootCfg* config) {
  VtDM_ISCSI_BOOT_CFG_INFO r;
  const VtDM_Status status = BootCfgOf(handle, r);
  if (status != VtDM_eOk) return status;
  IscsiBootCfg& w = *config;
  vtwire::IscsiBootCfgToWire(w, r, vtlx::kAgentSide, AddressOut);
  Log(VTLX_DETAIL, "IPMode %d   ", w.iIPMode);
  Log(VTLX_DETAIL, "config -> iReserved boot cap %d   ", w.iReserved);
  vtlx::ClearSecret(&r, sizeof r);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_SetISCSIBootConfig(VtDM_UINT32 handle, const IscsiBootCfg* config) {
  const IscsiBootCfg& w = *config;
  VtDM_ISCSI_BOOT_CFG_INFO r;
  vtwire::IscsiBootCfgFromWire(r, w, vtlx::kAgentSide, AddressIn);
  Log(VTLX_DETAIL, "iscsiConfig.LUNBusyRetryCount   [%d]", r.LUNBusyRetryCount);
  Log(VTLX_DETAIL, "iscsiConfig.LinkUpDelay   [%d]", r.LinkUpDelay);
  Log(VTLX_DETAIL, "iscsiConfig.IPMode   [%d]", r.IPMode);
  Log(VTLX_DETAIL, "config.config.ipAddress.wType   [%d]", w.ipAddress.wType);
  VtDM_ISCSI_BOOT_CFG_INFO stored;
  if (Stored(handle, stored)) {
    VTDM_ISCSI_BOOT_CFG_FIELDS(BOOT_KEEP, _)
  }
  vtlx::ClearSecret(&stored, sizeof stored);
  const VtDM_Status status = VtDM_SetISCSIBootCfgInfo(handle, &r);
  vtlx::ClearSecret(&r, sizeof r);
  Log(VTLX_DETAIL, "VTLX_VtDM_SetISCSIBootConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

#undef BOOT_KEEP
#undef BOOT_KEEP_W_SECRET
#undef BOOT_KEEP_W_SOURCES
#undef BOOT_KEEP_W
#undef BOOT_KEEP_W_TEXT
#undef BOOT_KEEP_W_SET
#undef BOOT_KEEP_W_FIRST
#undef BOOT_KEEP_W_ADDR
#undef BOOT_KEEP_W_MAC
#undef BOOT_KEEP_W_MPIO
#undef BOOT_KEEP_W_VERSION
#undef BOOT_KEEP_NO_W

