// Start of the device-access library. The layers above the core register
// their hooks (the family descriptors' chip support, the link layer's and
// this API's services of the core) before the core starts, so every program
// that links the library and starts it has them.
#include "VtmapiService.h"

#include "AdvParams.h"
#include "ApiFrame.h"
#include "ChipSupport.h"
#include "UpperServices.h"
#include "Vtmapi.h"

void RegisterDeviceLayers() {
  static const bool registered = [] {
    RegisterLinkServices();
    RegisterChipFamilies();
    vtdm::api::RegisterApiFamilyRoutines();
    UpperServices& up = Upper();
    up.init_diag = VtmapiInitDiag;
    up.uninit_diag = VtmapiUnInitDiag;
    return true;
  }();
  (void)registered;
}

VTMAPI_STATUS VtmapiInitializeEx(int /*unused*/) {
  RegisterDeviceLayers();
  return StartCore();
}

VTMAPI_STATUS VtmapiInitialize(void) { return VtmapiInitializeEx(1); }
