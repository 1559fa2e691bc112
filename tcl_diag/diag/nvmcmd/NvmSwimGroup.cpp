// The SWIM image groups (see NvmSwimGroup.h).
#include "NvmSwimGroup.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmDelete.h"
#include "NvmRoom.h"

#include <cstdint>

namespace {

constexpr uint32_t kGroupA = 1, kGroupB = 2, kBothGroups = 3;

bool Zr3() { return COMMON_NVM_IS_Zr3() != 0 || COMMON_NVM_IS_Zr3_K8W67() != 0; }

}  // namespace

int show_active_swim_group() {
  if (!Zr3()) return -1;
  uint32_t active = 0, target = 0;
  const int status = common_nvm_find_active_unused_swim_images(&active, &target);
  if (status != 0) return status;
  if (active == kGroupA) printfWrapper("%-25s: %s\n", "Active SWIM", "SWIM1");
  if (active == kGroupB) printfWrapper("%-25s: %s\n", "Active SWIM", "SWIM1B");
  return status;
}

int delete_same_ver_swimb_group() {
  if (!Zr3()) return -1;
  uint32_t active = 0, target = 0;
  const int status = common_nvm_find_same_version_active(&active, &target);
  if (status == 0 && active == kBothGroups) return common_nvm_delete_swim_group_b_images();
  return status;
}
