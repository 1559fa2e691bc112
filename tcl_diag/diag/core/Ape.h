// The APE management processor of the later first-generation chips (HasAPE):
// register access through the second PCI window, the hardware mutexes shared
// with the host driver and the APE firmware, the event mailbox, and the halt,
// run, shutdown and reset sequences.
//
// Mutexes: Ninder chips use the old block (request 0x2C + 4n, grant 0x4C + 4n),
// all others the newer one (request 0x8400 + 4n, grant 0x8420 + 4n); a request
// or grant is the bit 0x2000; mutex 4 guards the event mailbox.
//
// Statuses: 8 a failed window access, 232 a timeout (event never posted, or
// the APE not running after RunAPE), 233 event data larger than the
// firmware's data area.
#ifndef VTDM_CORE_APE_H
#define VTDM_CORE_APE_H

#include <cstdint>

struct _ADAPTER_INFO;

constexpr uint32_t kApeMutexCount = 8;
constexpr uint32_t kApeEventMutex = 4;

// The mutex register tables.
extern const uint32_t MUTEX_REQUEST_REG[kApeMutexCount];
extern const uint32_t MUTEX_GRANT_REG[kApeMutexCount];
extern const uint32_t MUTEX_REQUEST_REG_K342[kApeMutexCount];
extern const uint32_t MUTEX_GRANT_REG_K342[kApeMutexCount];

// One APE register: 0, or 8 when the window access fails. Offsets up to
// 0x3FFF are read again (up to ten reads, no delay) while they read 0.
uint32_t ReadAPE(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
uint32_t WriteAPE(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);

// -1 (all bits set) when the mutex (0..7) was granted, 0 when not (the
// request is then withdrawn).
int32_t OBTAIN_APE_MUTEX(_ADAPTER_INFO* adapter, uint32_t index);
void RELEASE_APE_MUTEX(_ADAPTER_INFO* adapter, uint32_t index);
// Writes 0xFFFF to the eight grant registers of the newer block.
void RELEASE_ALL_APE_MUTEX_K342(_ADAPTER_INFO* adapter);

// 1 halted (mode bit 1, or firmware status 0x10000000 and above), 0 not
// halted or unreadable.
int IsAPEHalted(_ADAPTER_INFO* adapter);
// 1 when the APE runs with its firmware ready.
int IsAPERunning(_ADAPTER_INFO* adapter);
uint32_t HaltAPE(_ADAPTER_INFO* adapter);
// 0, 1 (management firmware state unreadable), 232, or the failing access status.
uint32_t RunAPE(_ADAPTER_INFO* adapter);
// Posts an event (type, two parameter bytes, optional data for the
// firmware's data area): 0, 232 or 233.
uint32_t SendApeEvent(_ADAPTER_INFO* adapter, uint8_t type, uint8_t param1, uint8_t param2, const void* data,
                      uint32_t length);
// Port 0 only (others answer 0): the firmware's shutdown event, else a halt.
uint32_t ShutdownAPE(_ADAPTER_INFO* adapter);
// Port 0 only: the firmware's reset event, else halt and run.
uint32_t ResetAPE(_ADAPTER_INFO* adapter);

#endif
