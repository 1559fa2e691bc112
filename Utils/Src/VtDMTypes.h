// Fixed-size scalar types of the management interfaces. C and C++ clients of
// the management C API include it alike.
#ifndef VTDM_TYPES_H
#define VTDM_TYPES_H

#ifdef __cplusplus
#include <cstdint>
#else
#include <stdint.h>
#endif

typedef uint8_t VtDM_UINT8;
typedef uint16_t VtDM_UINT16;
typedef uint32_t VtDM_UINT32;
typedef uint64_t VtDM_UINT64;
typedef int32_t VtDM_INT32;
typedef int64_t VtDM_INT64;
typedef uint8_t VtDM_Boolean;

#endif
