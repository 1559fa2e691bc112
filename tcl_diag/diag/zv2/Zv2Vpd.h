// The VPD area of the second-generation NVRAM (256 bytes at 0x300): the
// front end's VPD services (VpdInfo.h) under the engine's names.
#ifndef VTDM_ZV2_ZV2_VPD_H
#define VTDM_ZV2_ZV2_VPD_H

#include "VpdInfo.h"

namespace zv2 {

using vpd::_vpd_info_t;
using vpd::_vpd_region_t;
using vpd::get_vpd_info;
using vpd::kVpdDefaultsAll;
using vpd::kVpdDefaultsKeepId;
using vpd::media_vpd_t;
using vpd::set_vpd_info;
using vpd::vpd_check_field;
using vpd::vpd_check_region;
using vpd::vpd_set_defaults;

}  // namespace zv2

#endif
