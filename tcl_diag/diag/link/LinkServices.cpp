// The link layer's services of the core (UpperServices.h), registered when the
// library starts.
#include "AdvParams.h"

#include "Ethtool.h"
#include "UpperServices.h"

#include <cstring>

namespace {

int LinkPortType(_ADAPTER_INFO* adapter, uint32_t* port) {
  EthtoolLinkInfo info;
  memset(&info, 0, sizeof info);
  int err = GetEthtoolLinkInfo(adapter, &info);
  if (err == 0) *port = info.media;
  return err;
}

}  // namespace

void RegisterLinkServices() {
  UpperServices& up = Upper();
  up.restore_adv_params = RestoreAdvNicParameters;
  up.link_port_type = LinkPortType;
}
