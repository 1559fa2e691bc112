// Helpers shared by the shared-memory operations (not for other layers).
#ifndef VTDM_SM_INTERNAL_H
#define VTDM_SM_INTERNAL_H

#include "VtSharedMem.h"

// The first of the first four sections of that kind: 0, VtDM_eOpCodeNotFound,
// or VtDM_eNullPointer when nothing is mapped. A section that would reach past
// the mapping ends the search.
VtDM_Status VtSMFindSection(VtDM_UINT16 opCode, Vt_SM_ENTRY** section);

// True when a registered client record belongs to a process that still
// exists (no lock taken: the caller holds it).
bool VtSMHasLiveClient();

template <typename T>
T* VtSMRecords(Vt_SM_ENTRY* section) {
  return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(section) + kVtSMRecordOffset);
}

#endif
