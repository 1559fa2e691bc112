// The FCoE boot configuration block of an adapter's NVRAM, passed through
// unchanged as 32-bit big-endian words (device order). C linkage.
#ifndef VTDM_API_VTMAPI_FCOE_CFG_H
#define VTDM_API_VTMAPI_FCOE_CFG_H

#include "VtmapiStatus.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// With a null buffer only stores the block's length in *length; otherwise
// *length is the buffer's size (3 when shorter than the block, the length
// stored) and the block is read into it. 5 for a null length, 36 for an
// adapter without the block (only Morvik and Zr4 adapters have one), 255
// when the interface is down.
VTMAPI_STATUS VtmapiGetFcoeCfg(uint32_t handle, uint8_t* buffer, uint32_t* length);
// Writes the block; 5 for a null block or a length other than the block's.
VTMAPI_STATUS VtmapiSetFcoeCfg(uint32_t handle, uint32_t* block, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
