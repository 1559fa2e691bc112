// The host API's status space: 0, the library's statuses moved to 0x70000000
// and up, and the negative statuses of the agent and its client; the
// translation of a library status into it and the text of each status.
#ifndef VTDM_CLI_GAM_STATUS_H
#define VTDM_CLI_GAM_STATUS_H

#include "GamRecords.h"

#define GAM_STATUS_BASE 0x70000000
#define GAM_ERROR_STRING_SIZE 128

// 0 when the code already belongs to the space, else 0x70000054.
GAM_STATUS gu_CheckGamCode(GAM_STATUS code);
// The code's value in the space (a library status n gives 0x70000000 + n).
GAM_STATUS GAM_TranslateErrorCode_VtDM_TO_GAMAPI(GAM_STATUS code);
// "Error Code %d: " and the status's name into a buffer of at least 128
// bytes: 0, 0x70000054 when the code has no text, 0x7000005A for no buffer.
GAM_STATUS GAM_GetErrorString(GAM_STATUS code, char* text128);
// The same text in a buffer of this thread's own, valid until its next call.
const char* gu_ErrorString(GAM_STATUS code);

#endif
