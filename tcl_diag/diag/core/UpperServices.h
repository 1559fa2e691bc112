// Services of the layers above the core that core routines use: the link
// layer's re-application of persisted advanced parameters and its link
// settings, the device-access API's diagnostics mode by handle. The API
// registers them when the library starts (VtmapiInitializeEx), before the
// core builds its lists. A service left null is not served: the caller
// answers the status its own contract gives for that case.
#ifndef VTDM_CORE_UPPER_SERVICES_H
#define VTDM_CORE_UPPER_SERVICES_H

#include <cstdint>

struct _ADAPTER_INFO;

struct UpperServices {
  // Re-applies the persisted advanced parameters after the first start; the
  // number of parameters it set on a device.
  int (*restore_adv_params)();
  // The port type (PORT_*) of the interface's link settings; 0, else
  // non-zero.
  int (*link_port_type)(_ADAPTER_INFO* adapter, uint32_t* port);
  // Diagnostics mode of a NIC and its port group, by handle; 0 or a status.
  uint32_t (*init_diag)(uint32_t handle);
  uint32_t (*uninit_diag)(uint32_t handle);
};

// The registered services (zero until registration).
UpperServices& Upper();

#endif
