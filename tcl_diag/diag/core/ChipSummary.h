// The chip-level summary of a NIC for the device-access API's information
// call (the extended chip-level record), and the refresh of an adapter
// record's IPv4 and IPv6 configuration.
#ifndef VTDM_CORE_CHIP_SUMMARY_H
#define VTDM_CORE_CHIP_SUMMARY_H

#include "VtmapiTslyTypes.h"

#include <cstdint>

struct _ADAPTER_INFO;

// Copies the chip-level facts of the record into the extended record; the
// caller sets its version and the fields not written here.
void UpdateTslyInfoEx(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info);

// Refreshes the record's DHCP flag, IPv4 address, mask and gateway texts and
// its IPv6 address and gateway. 1 when every lookup worked, else 0. The
// caller holds the library lock.
int ReadTcpipInfoNET(_ADAPTER_INFO* adapter);

// The line-speed code of a speed in bit/s (0 for a speed without one), and
// the kbit/s of a line-speed code (0 for 0, 4 and codes above 10).
uint32_t SpeedCodeOfBits(uint64_t bitsPerSecond);
uint32_t KbpsOfSpeedCode(uint32_t code);

#endif
