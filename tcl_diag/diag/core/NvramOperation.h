// One NVRAM operation of the firmware front end (an upgrade, a dump): the
// many EEPROM transfers it is made of form one batch of driver requests, so
// the simulated adapter is opened and locked once for them all, and the
// device's pause after a transfer is taken once, when the operation ends,
// instead of after each transfer. Operations nest; the outermost one ends the
// operation. A transfer outside any operation pauses after itself.
#ifndef VTDM_CORE_NVRAM_OPERATION_H
#define VTDM_CORE_NVRAM_OPERATION_H

#include <cstdint>

#include "DriverBatch.h"

namespace vtdm {

class NvramOperation {
 public:
  NvramOperation();
  ~NvramOperation();
  NvramOperation(const NvramOperation&) = delete;
  NvramOperation& operator=(const NvramOperation&) = delete;

 private:
  DriverBatch batch_;
};

// After an EEPROM transfer of the calling thread that moved `moved` bytes:
// the device's pause, now or at the end of the operation under way.
void NvramTransferDone(uint32_t moved);

}  // namespace vtdm

#endif
