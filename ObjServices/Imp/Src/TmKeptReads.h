// What the object model read of a device through the device-access API,
// kept per handle so that one refresh reads each fact of an object once.
//
// The object model asks the same records of a device many times while it
// answers (the link status for the port, its function, its NIC device and the
// adapter's firmware versions; the NIC records for ids and records): each
// read goes to the driver. These calls answer a kept copy instead, read the
// first time with the same handle and record version, and kept:
//   - until the next refresh: every refresh through the C API, of the host or
//     of one object, and every start of the library begins a new operation
//     (vtdm::KeptAnswersOperation), and the host's own refresh and start
//     forget everything (ForgetAll), since they may give handles to new
//     objects;
//   - until anything may have changed a device: every request of the driver
//     seam that is not a plain read and every program run advances
//     vtdm::DeviceChangeCount (DriverSeam.h), whichever setter, road or
//     layer made it. So a setter needs nothing of its own to be covered; a
//     road that changes a device past the seam and the program runner (none
//     today) calls vtdm::NoteDeviceChange() after its change.
// A read is kept with its status (a refusal too), and only when nothing
// changed while it ran. The link comes and goes by itself: a kept link
// status is handed out only while the interface's running flag still says
// what it says (one request), else it is read again. A change made by another process (or on the device itself) is seen
// after the next refresh.
#ifndef TM_KEPT_READS_H
#define TM_KEPT_READS_H

#include "ErrorStatus.h"
#include "TmAdvParamTypes.h"
#include "TmTypes.h"

#include <vector>

struct Vt_ADAPTER_INFO_EX;
struct Vt_TSLY_ADAPTER_INFO_EX;
struct Vt_LINK_STATUS_EX;

namespace TmKeptReads {

// As VtmapiRetrieveLinkStatusEx, VtmapiGetPhyNic and VtmapiGetTSLYNicInfoEx;
// the record's version (set by the caller) is part of what is kept.
U32 RetrieveLinkStatusEx(U32 handle, Vt_LINK_STATUS_EX* record);
U32 GetPhyNic(U32 handle, Vt_ADAPTER_INFO_EX* record);
U32 GetTSLYNicInfoEx(U32 handle, Vt_TSLY_ADAPTER_INFO_EX* record);

// Whether the driver serves the handle (the link status record's
// driver_loaded, read in the record's version): kept like the records above
// but never checked against the link, since a driver is loaded, unloaded or
// bound only by a change (a program run, a write) or behind the library's
// back, seen after the next refresh. An iSCSI or FCoE device has no interface
// of its own to check a kept link status against, so its full record would
// otherwise be read again each time its information is asked.
bool DriverLoaded(U32 handle, U32 version);

// As GetAdvancedParams (TmAdvParams.h), kept the same way: a PCI function
// and its NIC device share one handle, and an adapter tree asks the list of
// each, so one refresh reads the parameters of a handle once. A read during
// which a device changed (the speed getter puts a port whose link tells
// nothing back to autonegotiation) is not kept; every parameter write counts
// as a change (SetCurrentVal), so a list is never kept past one.
ErrorStatus GetAdvancedParams(U32 handle, std::vector<ADVANCED_PARAM_INFO>& params,
                              std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& enums);

// Forgets everything kept.
void ForgetAll();

}  // namespace TmKeptReads

#endif
