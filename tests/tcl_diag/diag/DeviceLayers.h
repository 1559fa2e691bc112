// Tests that call core, link or chip-support routines without starting the
// library register the upper layers' hooks first, as a started library has
// them (VtmapiInitializeEx registers them the same way).
#ifndef VTDM_TESTS_DEVICE_LAYERS_H
#define VTDM_TESTS_DEVICE_LAYERS_H

#include "VtmapiService.h"

namespace vtdm_test {
inline const bool kDeviceLayersRegistered = (RegisterDeviceLayers(), true);
}  // namespace vtdm_test

#endif
