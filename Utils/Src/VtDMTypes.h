// Fixed-size scalar types of the management interfaces.
#ifndef VTDM_TYPES_H
#define VTDM_TYPES_H

#include <cstdint>

typedef uint8_t VtDM_UINT8;
typedef uint16_t VtDM_UINT16;
typedef uint32_t VtDM_UINT32;
typedef uint64_t VtDM_UINT64;
typedef int32_t VtDM_INT32;
typedef int64_t VtDM_INT64;
typedef uint8_t VtDM_Boolean;

#endif
