// A function's resource configuration between the host API's record and the
// wire, expanded from the record's field list (GamResourceFields.h).
#include "ResourceTransforms.h"

#include <cstring>

namespace {

#define GU_RES_IN(a, kind, n, name, wire, ...) VTDM_CAT(GU_RES_IN_, wire)(name)
#define GU_RES_IN_W(name) out.name = static_cast<decltype(out.name)>(in.i##name);
#define GU_RES_IN_W_B(name) out.name = in.b##name ? 1 : 0;
#define GU_RES_IN_NO_W(name)
#define GU_RES_OUT(a, kind, n, name, wire, ...) VTDM_CAT(GU_RES_OUT_, wire)(name)
#define GU_RES_OUT_W(name) out.i##name = static_cast<int>(in.name);
#define GU_RES_OUT_W_B(name) out.b##name = in.name != 0;
#define GU_RES_OUT_NO_W(name)

void ResourceFromWire(GAM_RESOURCE_CONFIG_PARAMS& out, const ResourceConfigParams& in) {
  GAM_RESOURCE_CONFIG_FIELDS(GU_RES_IN, _)
}
void ToWire(ResourceConfigParams& out, const GAM_RESOURCE_CONFIG_PARAMS& in) {
  GAM_RESOURCE_CONFIG_FIELDS(GU_RES_OUT, _)
}

}  // namespace

void gu_xform_GamResCfgParm_And_RpcResCfgParm(GAM_RESOURCE_CONFIG_PARAMS* config, ResourceConfigParams* wire,
                                              int toHostApi) {
  if (config == nullptr || wire == nullptr) return;
  if (toHostApi == 1) {
    memset(config, 0, sizeof *config);
    config->Version = 1;
    ResourceFromWire(*config, *wire);
  } else {
    memset(wire, 0, sizeof *wire);
    ToWire(*wire, *config);
  }
}

#undef GU_RES_IN
#undef GU_RES_IN_W
#undef GU_RES_IN_W_B
#undef GU_RES_IN_NO_W
#undef GU_RES_OUT
#undef GU_RES_OUT_W
#undef GU_RES_OUT_W_B
#undef GU_RES_OUT_NO_W
