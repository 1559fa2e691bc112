// VtDM_Status: the result of every management C API function and the status
// number of every agent response, with its one-line text.
#ifndef VTDM_STATUS_H
#define VTDM_STATUS_H

#include "VtDMTypes.h"

typedef enum {
#define VTDM_STATUS(code, name, body) name = code,
#define VTDM_STATUS_NOTEXT(code, name) name = code,
#include "VtDMStatusList.h"
#undef VTDM_STATUS
#undef VTDM_STATUS_NOTEXT
} VtDM_Status;

// Size of the buffer Vt_getErrorString fills.
#define VTDM_ERROR_STRING_SIZE 128

// Fills strErr (128 bytes) with "Error Code %d: " and the code's text:
// 0 for a code with a text, VtDM_eNotFound (84) with a generic text for any
// other code, VtDM_eBadSecondParams (90) for a null buffer (nothing written).
VtDM_UINT32 Vt_getErrorString(VtDM_UINT32 nErrCode, char* strErr);

// The body of a code's text, or null when the code has none.
const char* VtStatusBody(VtDM_UINT32 code);

#endif
