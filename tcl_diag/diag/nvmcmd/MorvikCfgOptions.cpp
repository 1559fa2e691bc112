// The numbered options of a Morvik configuration view and the view's words
// (see MorvikCfg.h).
#include "MorvikCfg.h"

#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmGlue.h"

#include <cinttypes>

namespace {

// An option's field and the largest value its rule takes (the value must
// also fit the field).
struct NumberedOption {
  uint32_t option;
  MorvikBlock block;
  uint32_t byte, low, width;
  uint64_t max;
};
constexpr NumberedOption kMorvikCfgOptionsOptions[] = {
    {9, MorvikBlock::kPort, 0, 0, 16, 0xFFFF},           {16, MorvikBlock::kShared, 16, 16, 4, 14},
    {36, MorvikBlock::kPort, 388, 0, 16, 0xFFF},         {59, MorvikBlock::kPortFeature, 36, 16, 4, 7},
    {104, MorvikBlock::kPort, 356, 0, 3, 4},             {109, MorvikBlock::kPort, 352, 0, 16, 0xFFF},
    {239, MorvikBlock::kSharedExt, 8, 10, 1, 1},         {243, MorvikBlock::kSharedExt, 72, 0, 32, 0xFFFFFFFF},
    {244, MorvikBlock::kSharedExt, 76, 0, 32, 0xFFFFFFFF}, {248, MorvikBlock::kSharedExt, 8, 12, 1, 1},
};
constexpr uint32_t kDateOption = 244;

const NumberedOption* Find(uint32_t option) {
  for (const NumberedOption& o : kMorvikCfgOptionsOptions)
    if (o.option == option) return &o;
  return nullptr;
}

uint32_t MorvikCfgOptionsMask(uint32_t width) { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1); }

}  // namespace

uint32_t& morvik_cfg_word(nvm_cfg* cfg, MorvikBlock block, uint32_t byte) {
  const uint32_t i = byte / 4;
  switch (block) {
    case MorvikBlock::kShared: return cfg->shared_cfg[i];
    case MorvikBlock::kPort: return cfg->port_cfg[i];
    case MorvikBlock::kFeature: return cfg->feature_word;
    case MorvikBlock::kPortFeature: return cfg->port_feature_cfg[i];
    case MorvikBlock::kPartFunc: return cfg->nic_part_func[i];
    case MorvikBlock::kSharedExt: break;
  }
  return cfg->cfg_shared_ext[i];
}

bool is_valid_option_value_K8V47(uint32_t option, uint64_t value) {
  const NumberedOption* o = Find(option);
  return o != nullptr && value <= o->max && value <= MorvikCfgOptionsMask(o->width);
}

int show_cfg_value_K8V47(const nvm_cfg* cfg, uint32_t option) {
  const NumberedOption* o = Find(option);
  if (o == nullptr) {
    printfWrapper("Unsupported Parameter\n");
    return 1;
  }
  const uint32_t word = morvik_cfg_word(const_cast<nvm_cfg*>(cfg), o->block, o->byte);
  if (option == kDateOption) {
    const uint32_t year = ((word & 0xFF) << 8) | ((word >> 8) & 0xFF);
    printfWrapper("Option #%d: date = %02d/%02d/%04d\n", static_cast<int>(option), static_cast<int>(word >> 24),
                  static_cast<int>((word >> 16) & 0xFF), static_cast<int>(year));
    return 0;
  }
  printfWrapper("Option #%d: value = 0x%x\n", static_cast<int>(option), (word >> o->low) & MorvikCfgOptionsMask(o->width));
  return 0;
}

int update_cfg_value_K8V47(nvm_cfg* cfg, uint32_t option, uint64_t value) {
  const NumberedOption* o = Find(option);
  if (o == nullptr || !is_valid_option_value_K8V47(option, value)) {
    printfWrapper("Error: invalid param_value = 0x%" PRIx64 " for param_index = %d\n", value, static_cast<int>(option));
    return 1;
  }
  uint32_t& word = morvik_cfg_word(cfg, o->block, o->byte);
  const uint32_t mask = MorvikCfgOptionsMask(o->width) << o->low;
  word = (word & ~mask) | ((static_cast<uint32_t>(value) << o->low) & mask);
  return 0;
}

uint32_t get_available_vf(const _nvm_nic_part_cfg_t& part) {
  uint32_t function = 0;
  common_nvm_get_func_num(&function);
  function &= 7;
  uint64_t used = 0;
  for (uint32_t f = function & 1; f < 8; f += 2)
    if (f != function) used += part.words[(96 + 48 * f) / 4];
  return used > 64 ? 0 : static_cast<uint32_t>(64 - used);
}
