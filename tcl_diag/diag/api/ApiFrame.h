// The frame every handle-named entry point of the device-access API runs:
// entry log, library lock, initialised test, handle look-up in the lists the
// entry point names, lock left, not-found log. Also the small tests the entry
// points share (storage function, device up).
//
// The look-up copies the whole record under the lock; everything after it
// runs without the lock on the live record (or on the copy).
#ifndef VTDM_API_API_FRAME_H
#define VTDM_API_API_FRAME_H

#include "AdapterInfo.h"
#include "VtmapiStatus.h"

#include <cstdint>
#include <initializer_list>

namespace vtdm {
namespace api {

// The lists of the library state a look-up may search.
enum class AdapterList { kPhy, kVirtual, kIscsi, kFcoe };

// How one entry point writes its frame lines.
struct FrameText {
  const char* name;        // "VtmapiGetPhyNic"
  const char* eol;         // "\r\n" or ""
  const char* notFound;    // e.g. "(): invald adapter handle"
  uint32_t failLevel;      // log level of the 39 and 4 lines
};

// Runs steps 1 to 6 of the handle frame. Returns the live record (copy holds
// a full copy) or null with *status 39 or 4. The lock is free on return.
ADAPTER_INFO* EnterFrame(const FrameText& text, uint32_t handle,
                         std::initializer_list<AdapterList> lists, ADAPTER_INFO* copy,
                         VTMAPI_STATUS* status);

// The same with the entry line already written (entry points that check
// arguments before the lock).
ADAPTER_INFO* LookUpFrame(const FrameText& text, uint32_t handle,
                          std::initializer_list<AdapterList> lists, ADAPTER_INFO* copy,
                          VTMAPI_STATUS* status);

// A Zr4 storage function: NIC type 6 with VTMAPI_FCOE_FUNC or VTMAPI_ISCSI_FUNC.
bool IsStorageFunction(const ADAPTER_INFO* adapter);

// Whether the interface's IFF_UP flag is set. The core's GetIfconfigInfo
// answers whether the driver can be asked at all (1 also for an interface
// that is administratively down), so the entry points that must tell a down
// interface apart ask the flag themselves.
bool InterfaceIsUp(const char* ifname);

// The device-up test: stores whether the interface is up in the live
// record's driver_loaded; false only when it is down and the device is not
// in power state D0.
bool DeviceIsUp(ADAPTER_INFO* adapter);

// A speed in Mb/s as a line-speed code (0 for speeds without one).
uint32_t LineSpeedCode(uint32_t mbps);
// The management firmware's media code of a K8YXX port as a media type.
uint32_t K8YxxMediaType(uint32_t code);

// Fill the family descriptors' hooks that this layer serves (the extended
// NIC record's family refresh, the iSCSI boot configuration block); called
// when the library starts.
void RegisterApiFamilyRoutines();
void RegisterIscsiCfgBlocks();

}  // namespace api
}  // namespace vtdm

#endif
