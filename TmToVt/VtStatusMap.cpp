// Status translation into VtDM_Status: object-model statuses (ErrorStatus)
// and device-access return codes. Both maps are tables of ranges: each row
// maps a run of inputs onto a run of outputs by a fixed offset; inputs in no
// row give VtDM_eFailed.
#include "VtOps.h"

#include "TmPortDiagTypes.h"

#include <cstddef>

namespace {

struct StatusRun {
  VtDM_UINT32 first;
  VtDM_UINT32 last;
  VtDM_UINT32 out;  // output of the first input; the run keeps its order
};

// ErrorStatus: each value goes to its namesake. The two "reboot" statuses
// both go to VtDM_eREBOOT_REQUIRED, eVTMAPI_NOT_INITIALIZED (135) to
// VtDM_eVtDM_NOT_INITIALIZED (213), and eDiagNotSupported (320) and above
// to VtDM_eFailed.
constexpr StatusRun kObjectModelRuns[] = {
    {0, 15, 0},      {16, 16, 307},   {17, 22, 16},    {23, 23, 307},   {24, 71, 23},
    {72, 75, 427},   {76, 88, 71},    {89, 89, 396},   {90, 90, 395},   {91, 97, 397},
    {98, 98, 405},   {99, 100, 431},  {101, 228, 179}, {229, 282, 308}, {283, 295, 407},
    {296, 301, 421}, {302, 302, 433}, {303, 304, 436}, {305, 316, 439}, {317, 319, 454},
};

// Device-access return codes: each code to the status of its name.
constexpr StatusRun kDeviceAccessRuns[] = {
    {0, 0, 0},       {1, 20, 176},    {22, 131, 196},  {200, 226, 306}, {228, 228, 355},
    {231, 248, 337}, {250, 253, 356}, {254, 254, 335}, {255, 256, 360},
};

template <size_t N>
VtDM_Status Translate(const StatusRun (&runs)[N], VtDM_UINT32 code) {
  for (const StatusRun& r : runs) {
    if (code >= r.first && code <= r.last) return static_cast<VtDM_Status>(r.out + (code - r.first));
  }
  return VtDM_eFailed;
}

}  // namespace

VtDM_Status getStatusCode(VtDM_UINT32 ObjSvcCode) { return Translate(kObjectModelRuns, ObjSvcCode); }

VtDM_Status getVtDMStatusCode(VtDM_UINT32 tmapiCode) {
  return Translate(kDeviceAccessRuns, tmapiCode);
}

// A port's diagnostics thread (object model) records its outcomes as
// management statuses through these two maps; they are handed down when the
// library is loaded, as the object model may not call up into this layer.
namespace {
U32 DiagFromObjectModel(U32 code) { return static_cast<U32>(getStatusCode(code)); }
U32 DiagFromDeviceAccess(U32 code) { return static_cast<U32>(getVtDMStatusCode(code)); }
const bool kDiagMapsRegistered = (SetDiagStatusMaps({DiagFromObjectModel, DiagFromDeviceAccess}), true);
}  // namespace
