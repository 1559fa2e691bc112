// The status maps a port's diagnostics thread records its outcomes with.
#include "TmPortDiagTypes.h"

#include <atomic>

namespace {

U32 ZeroOrFailed(U32 code) { return code == 0 ? 0 : 1; }

const TmDiagStatusMaps kUnmapped = {ZeroOrFailed, ZeroOrFailed};
std::atomic<const TmDiagStatusMaps*> gMaps{&kUnmapped};
TmDiagStatusMaps gRegistered = kUnmapped;

}  // namespace

void SetDiagStatusMaps(const TmDiagStatusMaps& maps) {
  gRegistered.fromObjectModel = maps.fromObjectModel != nullptr ? maps.fromObjectModel : ZeroOrFailed;
  gRegistered.fromDeviceAccess = maps.fromDeviceAccess != nullptr ? maps.fromDeviceAccess : ZeroOrFailed;
  gMaps.store(&gRegistered);
}

const TmDiagStatusMaps& GetDiagStatusMaps() { return *gMaps.load(); }
