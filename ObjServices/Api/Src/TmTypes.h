// Scalar types of the object model's signatures.
#ifndef VTDM_TM_TYPES_H
#define VTDM_TM_TYPES_H

#include <cstdint>

typedef uint8_t U8;
typedef uint16_t U16;
typedef uint32_t U32;
typedef uint64_t U64;
typedef int8_t S8;
typedef int32_t S32;

#endif
