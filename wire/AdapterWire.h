// An adapter's records between the C API's records and the wire's,
// expanded from their field lists (VtDMAdapterFields.h): the adapter entry
// with its interrupt data, its VPD keywords and firmware versions, and a PCI
// function's record. A
// converter writes only the fields its rows carry; the caller clears the
// target where it must start empty.
#ifndef VTDM_WIRE_ADAPTER_WIRE_H
#define VTDM_WIRE_ADAPTER_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// The entry: the backup MAC address and the serial number (W_CLIENT) and the
// handle (W_ID) as the side says, the interrupt data as InterruptToWire and
// InterruptFromWire say.
void AdapterEntryToWire(AdapterEntry& w, const VtDM_AdapterEntry& r, const Side& side);
void AdapterEntryFromWire(VtDM_AdapterEntry& r, const AdapterEntry& w, const Side& side);
// Toward the wire the agent sends every view's field (the first byte of the
// characteristics is the pin in the line-based view and the MSI version in
// the other, and the wire carries it in both members); the client sends
// none, the wire's interrupt data cleared. Toward the record the rows of the
// view that IntType names, the record cleared first.
void InterruptToWire(InterruptInfo& w, const VtDM_INTERRUPT_INFO& r, const Side& side);
void InterruptFromWire(VtDM_INTERRUPT_INFO& r, const InterruptInfo& w);
// A PCI function's record. Toward the record a text of W_FILL is read
// without its fill bytes (0xCC), and a W_CHILD address or name from the
// first record of its chain where there is one, the wire's field without.
void FunctionInfoToWire(Function& w, const VtDM_FUNCTION_R_INFO& r, const Side& side);
void FunctionInfoFromWire(VtDM_FUNCTION_R_INFO& r, const Function& w, const Side& side);
void VpdToWire(VPDInfo& w, const VtDM_VPD_INFO& r, const Side& side);
void VpdFromWire(VtDM_VPD_INFO& r, const VPDInfo& w, const Side& side);
void FirmwareToWire(FirmwareInfo& w, const VtDM_FIRMWARE_INFO& r, const Side& side);
void FirmwareFromWire(VtDM_FIRMWARE_INFO& r, const FirmwareInfo& w, const Side& side);

}  // namespace vtwire

#endif
