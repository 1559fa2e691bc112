// The agent's converters of the iSCSI configuration procedures: iSNS
// servers, discovery portals, logins and logouts, static targets, and the
// checks every such request passes before anything reaches the library.
// Secrets in these requests (CHAP and initiator secrets) are handed to the
// library and never logged.
#ifndef VTLX_RPC_ISCSI_CFG_H
#define VTLX_RPC_ISCSI_CFG_H

#include <cstddef>
#include <cstring>

#include "VtDMAPI.h"
#include "vtlxremote.h"

namespace vtlx {

// A text of a request, terminated and zero behind whatever the peer sent:
// at most N - 1 characters of the field. Cleared when it goes out of scope,
// so a secret does not stay in the agent's memory.
template <size_t N>
class RequestText {
 public:
  template <size_t M>
  explicit RequestText(const char (&field)[M]) {
    const size_t n = strnlen(field, M < N - 1 ? M : N - 1);
    memcpy(text_, field, n);
  }
  ~RequestText();
  VtDM_UINT8* bytes() { return reinterpret_cast<VtDM_UINT8*>(text_); }
  const char* c_str() const { return text_; }
  size_t size() const { return strlen(text_); }

 private:
  char text_[N] = {};
};

void ClearSecret(void* data, size_t size);

template <size_t N>
RequestText<N>::~RequestText() {
  ClearSecret(text_, sizeof text_);
}

// An iface file name from a client: empty (the default iface), or at most 64
// characters of letters, digits, '.', '_', ':' and '-', not "." or ".." and
// not starting with '-', so it names one file of the iface folder and reads
// as no option of iscsiadm.
bool IsIfaceFileName(const char* name);

}  // namespace vtlx

// Procedure 30: flag 0 adds, 1 removes, 2 refreshes the iSNS server; the name
// is the first iLength characters of acServer (0 to 512, else refused with
// VtDM_eInvalidParameter); another flag answers 1.
VtDM_Status VTLX_RPC_Add_Remove_RefreshISNSServer(const ISNSServerRequest* request);
// The host's iSNS servers appended to the chain, their number in *count.
VtDM_Status VTLX_RPC_GetISNSServer(VtDM_UINT32 host, ISNSServer** head, int* count);
// Adds the discovery portal; on 0, 76 or 436 the new portal's handle (the last
// of the device's discovery portals whose address text is the request's).
VtDM_Status VTLX_RPC_ISCSIAddDiscoveryPortal(const AddISCSIDiscoveryPortalRequest* request,
                                             VtDM_UINT32* newPortal);
VtDM_Status VTLX_RPC_ISCSIRemoveDiscoveryPortal(VtDM_UINT32 portal);
VtDM_Status VTLX_RPC_ISCSILoginToTarget(const ISCSITargetLoginRequest* request);
VtDM_Status VTLX_RPC_ISCSILogout(const ISCSILogoutRequest* request);
// Adds the static target with the first iPortalCount portals of the list
// (0 to the deepest list a request carries, else VtDM_eInvalidParameter).
VtDM_Status VTLX_RPC_AddISCSIStaticTarget(const AddIscsiStaticTargetRequest* request,
                                          VtDM_UINT32* newTarget);

// The boot configuration of an iSCSI device (or a Zr4 function): read with its
// CHAP secrets blank; written with a blank secret kept as stored.
VtDM_Status VTLX_RPC_GetISCSIBootCfgInfo(VtDM_UINT32 handle, IscsiBootCfg* config);
VtDM_Status VTLX_RPC_SetISCSIBootConfig(VtDM_UINT32 handle, const IscsiBootCfg* config);

#endif
