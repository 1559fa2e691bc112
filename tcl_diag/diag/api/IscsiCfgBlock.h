// Where a function's iSCSI boot configuration block lies in the NVRAM of the
// first and second generations (a Morvik port's block is where the NVRAM
// directory lists it), and the two sizes (the older block of the first and
// second generations, the longer Morvik block).
#ifndef VTDM_API_ISCSI_CFG_BLOCK_H
#define VTDM_API_ISCSI_CFG_BLOCK_H

#include <cstdint>

constexpr uint32_t kNvramIscsiCfgBase = 0x2000;
constexpr uint32_t kNvramIscsiCfgPortStride = 0x800;
constexpr uint32_t kNvramIscsiCfgPorts = 4;
constexpr uint32_t kIscsiCfgBlockSizeV1 = 1024;
constexpr uint32_t kIscsiCfgBlockSizeV2 = 2048;

#endif
