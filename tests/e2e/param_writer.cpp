// Another process on the agent's root: through the management C API it finds
// the first two NIC devices with an integer driver parameter that has two
// values in range, and sets that parameter of each, in turn, to a value other
// than its current one. It prints the two devices' handles in the order of the
// writes; the exit code names the step that failed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "VtDMAPI.h"

namespace {

using Getter = VtDM_Status (*)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*);

std::vector<VtDM_UINT32> Children(Getter get, VtDM_UINT32 parent) {
  VtDM_UINT32 count = 0;
  if (get(parent, &count, nullptr) != VtDM_eOk || count == 0) return {};
  std::vector<VtDM_UINT32> handles(count);
  if (get(parent, &count, handles.data()) != VtDM_eOk) return {};
  handles.resize(count);
  return handles;
}

std::vector<VtDM_ADVANCED_PARAM_INFO> Params(VtDM_UINT32 nic) {
  VtDM_UINT32 count = 0;
  if (VtDM_GetAdvancedParams(nic, &count, nullptr) != VtDM_eOk || count == 0) return {};
  std::vector<VtDM_ADVANCED_PARAM_INFO> records(count);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> pointers;
  for (auto& r : records) {
    memset(&r, 0, sizeof r);
    r.Version = 1;
    pointers.push_back(&r);
  }
  if (VtDM_GetAdvancedParams(nic, &count, pointers.data()) != VtDM_eOk) return {};
  return records;
}

}  // namespace

int main() {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  if (VtDM_GetHostInfo(&host) != VtDM_eOk) return 11;
  int written = 0;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, host.Handle)) {
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a)) {
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
        for (VtDM_UINT32 n : Children(VtDM_GetNdisHandles, f)) {
          for (const VtDM_ADVANCED_PARAM_INFO& r : Params(n)) {
            const VtDM_UINT32 step = r.IntStep > 1 ? r.IntStep : 1;
            if (r.Type != VtDM_kIntParam || r.IntMax < r.IntMin + step) continue;
            VtDM_ADVANCED_PARAM_INFO record = r;
            record.IntCurrentValue = r.IntCurrentValue != r.IntMin ? r.IntMin : r.IntMin + step;
            VtDM_ADVANCED_PARAM_INFO* pointer = &record;
            if (VtDM_SetAdvancedParams(n, 1, &pointer, 1, 0) != VtDM_eOk) return 12;
            printf("%u\n", n);
            if (++written == 2) {
              VtDM_UnInitialize();
              return 0;
            }
            break;
          }
        }
      }
    }
  }
  return 13;
}
