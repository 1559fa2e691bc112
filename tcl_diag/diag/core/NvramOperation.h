// One NVRAM operation of the firmware front end (an upgrade, a dump): the
// many EEPROM transfers it is made of form one batch of driver requests, so
// the simulated adapter is opened and locked once for them all, and the
// device's pause after a transfer is taken once, when the operation ends,
// instead of after each transfer. Operations nest; the outermost one ends the
// operation. A transfer outside any operation pauses after itself.
//
// An operation also reads and writes hundreds of single words of an
// adapter's registers and shared memory through pages of /dev/mem. Outside
// an operation each access opens /dev/mem, maps the page, moves its word and
// unmaps and closes again; within one, the page an access mapped stays
// mapped (kept here) for the accesses after it, and the operation's end
// unmaps every page it kept. Only mappings that succeeded are kept: an
// access whose open or mapping fails leaves nothing behind, and the next
// access tries again. Pages are kept for the driver and root they were
// mapped on; an access on another lets go of them first.
//
// Every such access first asks whether the adapter's interface answers (the
// register paths are closed while it does not and the function is not in
// power state D0). Within an operation an interface that answered once is
// not asked again until the operation ends; one that did not answer is asked
// at every access, as outside an operation.
//
// Every raw access of the device-access API (NVRAM words, NIC memory) first
// looks its adapter up under the library lock and checks that it is in
// diagnostics mode: two semaphore operations and a copy of the record for
// each word an operation moves. Within an operation the record the first
// such access of a handle found in diagnostics mode serves the later ones of
// the same handle, until the operation ends or any adapter enters or leaves
// diagnostics mode or the adapter lists are freed (AdapterRecordsChanged);
// a record that failed the check is not kept.
#ifndef VTDM_CORE_NVRAM_OPERATION_H
#define VTDM_CORE_NVRAM_OPERATION_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "DriverBatch.h"
#include "DriverSeam.h"

struct _ADAPTER_INFO;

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

// The page of /dev/mem at physical address phys (len bytes, mapped with
// prot through a handle opened with openFlags) that the operation under way
// on the calling thread keeps; null when none is kept (or no operation is
// under way).
MemWindow* KeptNvramWindow(int openFlags, uint64_t phys, size_t len, int prot);
// Hands a page just mapped to the operation under way, which keeps it until
// it ends, and answers it (*window is then empty). Outside an operation the
// page stays with the caller (*window), which answers it.
MemWindow* KeepNvramWindow(int openFlags, uint64_t phys, size_t len, int prot, std::unique_ptr<MemWindow>* window);
// How many pages the operation under way keeps (0 outside one).
size_t KeptNvramWindowCount();

// GetIfconfigInfo (IfiInfo.h) for the register and NVRAM paths: within an
// operation, an interface found up is answered up again without asking.
int NvramInterfaceUp(const char* ifname, uint32_t* up);

// The record the operation under way on the calling thread keeps for the
// handle, copied into *dest; false when none is kept (or no operation is
// under way, or the records changed since it was kept).
bool KeptNvramAdapter(uint32_t handle, _ADAPTER_INFO* dest);
// Keeps a record a raw access of the operation under way found in
// diagnostics mode (nothing outside an operation); epoch: AdapterRecordsEpoch
// as it was before the record was looked up, so that a change made while it
// was checked is not missed.
void KeepNvramAdapter(uint32_t handle, const _ADAPTER_INFO& record, uint64_t epoch);
uint64_t AdapterRecordsEpoch();
// An adapter entered or left diagnostics mode, or the adapter lists were
// freed: the records operations keep are looked up again.
void AdapterRecordsChanged();

}  // namespace vtdm

#endif
