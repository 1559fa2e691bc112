// The management library's own start-up on a root: start the library, read
// the host record and the adapter handles, stop it. Exits 0 on success.
#include <cstdio>
#include <vector>

#include "VtDMAPI.h"

int main() {
  if (VtDM_Initialize(0, 1) != 0) return 1;
  VtDM_HostInfo host = {};
  host.Version = 1;
  VtDM_GetHostInfo(&host);
  VtDM_UINT32 count = 0;
  if (VtDM_GetAdapterHandles(host.Handle, &count, nullptr) == 0 && count != 0) {
    std::vector<VtDM_UINT32> handles(count);
    VtDM_GetAdapterHandles(host.Handle, &count, handles.data());
  }
  VtDM_UnInitialize();
  return 0;
}
