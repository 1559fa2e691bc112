// Advanced-parameter operations of ports and adapters, the adapter read by
// index, the QoS stubs of the port, and the conversions between the
// object model's parameter lists and the caller's VtDM_ records that the
// port, adapter and function operations share.
#ifndef VTDM_VT_PARAM_OPS_H
#define VTDM_VT_PARAM_OPS_H

#include "VtDMAPI.h"

#include "KzxAutoRefCountObjPtr.h"
#include "TmAdvParams.h"

#include <functional>
#include <vector>

class TmPhysicalAdapter;
class TmPhysicalPort;
class TmTslyObj;

// Port link settings (physical-port handle; nParamType is not used).
VtDM_Status Vt_getAdvancedParams_V2(VtDM_UINT32 nHash, VtDM_UINT32* pParamCount,
                                    VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_UINT32 nParamType);
VtDM_Status Vt_getParamValuesDesc(VtDM_UINT32 nHash, VtDM_UINT32* pEnumValuesCount,
                                  VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs,
                                  VtDM_UINT32 nParamType);
VtDM_Status Vt_setAdvancedParams_V2(VtDM_UINT32 nHash, VtDM_UINT32 nParamCount,
                                    VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_Boolean bDeferReset,
                                    VtDM_Boolean bIgnoreNonMatchingParams, VtDM_UINT32 nParamType);

// The adapter's port-mode parameter (physical-adapter handle).
VtDM_Status Vt_getAdvancedParams_adapter(VtDM_UINT32 nHash, VtDM_UINT32* pParamCount,
                                         VtDM_ADVANCED_PARAM_INFO** pParams,
                                         VtDM_UINT32 nParamType);
VtDM_Status Vt_getParamValuesDesc_adapter(VtDM_UINT32 nHash, VtDM_UINT32* pEnumValuesCount,
                                          VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs,
                                          VtDM_UINT32 nParamType);
VtDM_Status Vt_setAdvancedParams_adapter(VtDM_UINT32 nHash, VtDM_UINT32 nParamCount,
                                         VtDM_ADVANCED_PARAM_INFO** pParams,
                                         VtDM_Boolean bDeferReset,
                                         VtDM_Boolean bIgnoreNonMatchingParams,
                                         VtDM_UINT32 nParamType);

// The adapter at a position of the host's list (no facade entry).
VtDM_Status Vt_getPhysicalAdapterInfo(VtDM_UINT32 adapterID, VtDM_AdapterEntry* pAdapterEntries);

// Not supported on this platform: always VtDM_eFeatureNotSupported.
VtDM_Status Vt_getQoSDCBXParams(VtDM_UINT32 uPhyPortHandle, VtDM_QOS_DCBX_PARAMS* pQosDcbxParams);
VtDM_Status Vt_getQoSDCBXParamsBuffer(VtDM_UINT32 uPhyPortHandle, VtDM_UINT8* pQosDcbxParamsBuffer,
                                      VtDM_UINT32* nBufferLen);
// The library-side routine of the custom diagnostic data: nothing calls it;
// always VtDM_eFeatureNotSupported.
VtDM_Status Vt_getCustomDiagnosticData(VtDM_UINT32 uFuncHandle, VtDM_UINT8* pBuffer, VtDM_UINT32 uBufferLen);

// Pieces of the driver-parameter write: whether "SpeedDuplex" of an object
// differs from a value (1) or not (0); the re-read after a write (always 0);
// the carrying of a new speed to the other functions (or their NIC devices)
// of one port or of every port of the adapter.
VtDM_UINT32 IsSpeedChanged(VtDM_UINT32 uHash, VtDM_UINT32 uNewSpeed);
VtDM_Status GetAfterSetAdvancedParams(VtDM_UINT32 uHash);
VtDM_Status updateSpeedDuplexOnOnePort(VtDM_UINT32 uHash, VtDM_UINT32 uPortHash,
                                       VtDM_UINT32 isFunc, VtDM_UINT32 uNewSpeed);
VtDM_Status updateSpeedDuplexOnAllPorts(VtDM_UINT32 uFuncOrNdisHandle, VtDM_UINT32 uNewSpeed);

// Every enumerated value of an object with its description, in a list this
// call allocates (malloc: the caller frees each record and the list), with
// the count in *pCount. Null when there is none: *pStatus holds the failing
// status of the count, or 1 for a count of 0; null also when the list
// cannot be allocated, or the filling call failed (its status in *pStatus).
VtDM_ENUM_VALUE_DESC_PAIR_V2** GetEnumParamValuesDescV2(VtDM_UINT32 uHandle, VtDM_UINT32* pCount,
                                                        VtDM_Status* pStatus);

namespace vtdm_params {

// Which members of a parameter cross: the link settings and the port mode
// carry no text values; the driver's parameters carry all of them.
enum class Members { kNoTextValues, kAll };

// Fills the caller's records, one per parameter of the list, in order:
// 0, VtDM_eBadThirdParams (null entry) or VtDM_eVersionNotSupported; records
// filled before a failure stay filled. count bounds the walk as well: a
// caller's array never holds more pointers than it said.
VtDM_Status FillParams(const std::vector<ADVANCED_PARAM_INFO>& params, VtDM_UINT32 count,
                       VtDM_ADVANCED_PARAM_INFO** out, Members members = Members::kNoTextValues);
// The number of value-description pairs of all enumerated parameters.
VtDM_UINT32 CountValues(const std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& enums);
// Fills the value-description pairs with one running index below count.
void FillValues(const std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& enums, VtDM_UINT32 count,
                VtDM_ENUM_VALUE_DESC_PAIR_V2** out);
// Converts the caller's records into the list a setter hands to the object
// model: 0, VtDM_eBadThirdParams (null entry), VtDM_eVersionNotSupported, or
// VtDM_eInvalidParameter for an entry without a name.
// An empty Description (and, with all members, an empty text value) keeps
// the previous entry's text.
VtDM_Status ReadParams(VtDM_UINT32 count, VtDM_ADVANCED_PARAM_INFO** in,
                       std::vector<ADVANCED_PARAM_INFO>& params,
                       Members members = Members::kNoTextValues);

// The link-settings and port-mode parameters belong to the Zr4 generation:
// function 0 of the port must be of it. 0, the object model's status of the
// function, VtDM_eInvalidTmFunction without one, or VtDM_eFeatureNotSupported.
VtDM_Status FirstFunctionIsZr4(TmPhysicalPort& port);
// Port 0 of an adapter into port; false when there is none.
bool FirstPort(TmPhysicalAdapter& adapter, KzxAutoRefCountObjPtr<TmPhysicalPort>& port);

// The steps that follow the common start of the port's link-settings and the
// adapter's port-mode operations; `op` names the operation in the trace,
// `what` the object-model call.
using ListReader = std::function<ErrorStatus(std::vector<ADVANCED_PARAM_INFO>&,
                                             std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>&)>;
using ListWriter = std::function<ErrorStatus(std::vector<ADVANCED_PARAM_INFO>&)>;
// Count query or fill call of the parameter records.
VtDM_Status ServeParams(const char* op, const char* what, const ListReader& read,
                        VtDM_UINT32* pParamCount, VtDM_ADVANCED_PARAM_INFO** pParams);
// Count query or fill call of the value-description pairs.
VtDM_Status ServeValues(const ListReader& read, VtDM_UINT32* pEnumValuesCount,
                        VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs);
// The write, with the handle already blocked: the sequence check against
// obj's counter, the conversion, the object-model write (reboot-needed counts
// as done), then obj's counter, the segment's counter and the event.
VtDM_Status WriteParams(const char* what, TmTslyObj& obj, VtDM_UINT32 nHash, VtDM_UINT32 count,
                        VtDM_ADVANCED_PARAM_INFO** pParams, const ListWriter& write);

}  // namespace vtdm_params

#endif
