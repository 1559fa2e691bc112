// The "SpeedDuplex" advanced parameter: the list of values a port offers, its
// current value as the driver reports it, forcing a speed and duplex or
// turning autonegotiation on, and scaling a port's speed by a bandwidth
// percentage (Morvik partitioning).
//
// Values travel as decimal text. With the kernel's current link-settings
// interface a value is the link-mode bit number of a mode_defs row (Ethtool.h)
// and 6 means autonegotiation; with the legacy interface the values of
// EnumMapping_SpeedDuplex_default (AdvParams.h) apply. 0 to 6 mean the same in
// both: 10 half, 10 full, 100 half, 100 full, 1000 half, 1000 full, autoneg.
//
// Results follow the parameter code's conventions (AdvParams.h).
#ifndef VTDM_LINK_SPEED_DUPLEX_H
#define VTDM_LINK_SPEED_DUPLEX_H

#include <cstdint>

struct _ADAPTER_INFO;

// The port's value list: 0, 3 when the list buffer is too short, 8 when the
// legacy query fails; *length is set to the size the list needs.
int GetSpeedDuplexEnumFromEthtool(_ADAPTER_INFO* adapter, char* list, uint32_t* length);

// The current value: 0 or more on success, -1 when nothing can be read, -2
// when the buffer is too short. When no value can be derived the answer is
// "6" and autonegotiation is applied (only when the buffer was large enough).
int EthtoolGetSpeedDuplexCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);

// 0 applied; 16 refused or not recorded; 201 recorded but not applied.
int EthtoolSetSpeedDuplexCurVal(_ADAPTER_INFO* adapter, const char* value);

// Writes the port's speed scaled to percent of it (the whole speed, also
// above 65535 Mbit/s); the transport's result of the write, or the read's
// result when that failed.
int EthtoolSetSpeedWithBW(_ADAPTER_INFO* adapter, uint16_t percent);

// *supported: 1 when the port can autonegotiate. 0, 5 without supported, 8
// when neither link-settings interface can be read.
int IsAutoNegSupported(_ADAPTER_INFO* adapter, uint32_t* supported);

// Zr4 board tables (0 for any other family).
int IsKL_25G_DEVICE(const _ADAPTER_INFO* adapter);
int IsKL_50G_DEVICE(const _ADAPTER_INFO* adapter);
int Is4X10SplitAdapter(const _ADAPTER_INFO* adapter);
int IsAutoNegOffAdapter(const _ADAPTER_INFO* adapter);

#endif
