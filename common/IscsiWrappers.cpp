// The wrapper of the static target's addition and the iSNS server names.
#include "IscsiWrappers.h"

#include <cstdlib>
#include <cstring>

#include "AgentLog.h"

namespace {

constexpr VtDM_UINT32 kIsnsNameRoom = 512;

// One server's name into a text of its own: a buffer of 512 bytes first, one
// of the size the library asks for when that is too small. The text is cut
// to the size the call left and always ends; empty when the name could not
// be read.
char* IsnsServerName(VtDM_UINT32 host, VtDM_INT32 index, VtDM_Status* status) {
  VtDM_UINT32 size = kIsnsNameRoom;
  auto* buffer = static_cast<VtDM_UINT8*>(calloc(size + 1, 1));
  if (buffer == nullptr) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  *status = VtDM_GetISNSServer(host, index, &size, buffer);
  if (*status == VtDM_eBufferTooSmall) {
    free(buffer);
    buffer = static_cast<VtDM_UINT8*>(calloc(static_cast<size_t>(size) + 1, 1));
    if (buffer == nullptr) {
      *status = VtDM_eFailed;
      return nullptr;
    }
    *status = VtDM_GetISNSServer(host, index, &size, buffer);
  }
  const size_t room = *status == VtDM_eOk ? strnlen(reinterpret_cast<const char*>(buffer), size) : 0;
  auto* name = static_cast<char*>(calloc(room + 1, 1));
  if (name != nullptr) memcpy(name, buffer, room);
  if (*status == VtDM_eOk) {
    Log(VTLX_INFO, "VTLX_VtDM_GetISNSServer servers[%d]=%s", index, name != nullptr ? name : "");
  } else {
    Log(VTLX_INFO, "VTLX_VtDM_GetISNSServer failed with status %d", *status);
  }
  free(buffer);
  if (name == nullptr) *status = VtDM_eFailed;
  return name;
}

}  // namespace

VtDM_Status VTLX_VtDM_AddISCSIStaticTarget(VtDM_UINT32 host, VtDM_UINT8* name, VtDM_UINT8* alias,
                                           VtDM_PORTAL_R_INFO* portals, VtDM_UINT32 count, VtDM_UINT32* newTarget,
                                           VtDM_UINT8* iface) {
  const VtDM_Status status = VtDM_AddISCSIStaticTarget(host, name, alias, portals, count, newTarget, iface);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_AddISCSIStaticTarget failed with status %d", status);
  } else {
    Log(VTLX_INFO, "VtDM_AddISCSIStaticTarget success. New target Handle %u", newTarget != nullptr ? *newTarget : 0);
  }
  return status;
}

char** VTLX_VtDM_GetISNSServer(VtDM_UINT32 host, VtDM_INT32* count, VtDM_Status* status) {
  VtDM_INT32 n = 0;
  *status = VtDM_GetISNSServerCount(host, &n);
  if (*status != VtDM_eOk && *status != VtDM_eBufferTooSmall) return nullptr;
  Log(VTLX_INFO, "VTLX_VtDM_GetISNSServer found %d servers", n);
  *count = n;
  if (n <= 0) return nullptr;
  auto** names = static_cast<char**>(calloc(static_cast<size_t>(n), sizeof(char*)));
  if (names == nullptr) {
    *count = 0;
    *status = VtDM_eFailed;
    return nullptr;
  }
  for (VtDM_INT32 i = 0; i < n; ++i) {
    names[i] = IsnsServerName(host, i, status);
    if (names[i] == nullptr) {
      // Out of memory: nothing is handed out half made.
      FreeIsnsServerNames(names, i);
      *count = 0;
      *status = VtDM_eFailed;
      return nullptr;
    }
  }
  return names;
}

void FreeIsnsServerNames(char** names, VtDM_INT32 count) {
  if (names == nullptr) return;
  for (VtDM_INT32 i = 0; i < count; ++i) free(names[i]);
  free(names);
}
