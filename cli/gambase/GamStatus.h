// The host API's status space: 0, the library's statuses moved to 0x70000000
// and up, and the negative statuses of the agent and its client; the
// translation of a library status into it and the text of each status.
#ifndef VTDM_CLI_GAM_STATUS_H
#define VTDM_CLI_GAM_STATUS_H

#include "GamRecords.h"

// The statuses of the agent and the agent client: value and name, each one
// GAM_eRPC_STATUS_<name>, whose text is "Error Code %d: GAM_eRPC_STATUS_<name>".
#define GAM_RPC_STATUSES(X) \
  X(-1, BAD) \
  X(-2, INVALID_SEQUENCE) \
  X(-3, CONFIG_INVALID_PASSWORD) \
  X(-4, SYSTEM_INVALID_PASSWORD) \
  X(-5, DIAGNOSTICS_MODE) \
  X(-6, ADAPTER_NOT_FOUND) \
  X(-7, HOST_NOT_FOUND) \
  X(-8, PATH_NOT_FOUND) \
  X(-9, NOT_IMPLEMENTED) \
  X(-10, NO_PORTS_OR_DRIVER) \
  X(-11, ADAPTER_UNAVAILABLE) \
  X(-12, ADAPTER_RESETTING) \
  X(-17, MEMORY_ALLOC_ERROR) \
  X(-18, HOST_NOT_ALLOWED) \
  X(-21, GET_ADAPTERS_FAILED) \
  X(-22, CONNECTION_FAILED) \
  X(-23, NO_CONNECTION) \
  X(-24, NO_ADAPTER) \
  X(-25, BUFFER_TOO_SMALL) \
  X(-26, RPC_CALL_FAILED) \
  X(-27, BAD_DEVICE) \
  X(-28, FILE_READ_ERROR) \
  X(-29, CAN_NOT_OPEN_FILE) \
  X(-30, CAN_NOT_RESERVE_MUTEX) \
  X(-31, CAN_NOT_RELEASE_MUTEX) \
  X(-32, CAN_NOT_CREATE_MUTEX) \
  X(-37, NO_TEAMS) \
  X(-40, KSERR_INIT_FAILED) \
  X(-41, KSERR_INVARG) \
  X(-42, KSERR_AUTH_REJECTED) \
  X(-43, KSERR_NOTFOUND) \
  X(-44, KSERR_PARSING_ERROR) \
  X(-45, KSERR_URL_FAILED) \
  X(-133, GET_VNPORTS_FAILED) \
  X(-134, NO_VNPORT) \
  X(-135, NO_HOST_ISCSI_TARGETS) \
  X(-136, HOST_ISCSI_TARGET_NOT_FOUND) \
  X(-137, ISCSI_PORTAL_NOT_FOUND) \
  X(-138, ISCSI_TARGET_NOT_FOUND) \
  X(-139, FCOE_TARGET_NOT_FOUND) \
  X(-140, ADVANCED_PARAM_NOT_FOUND) \
  X(-141, END_POINT_NOT_FOUND) \
  X(-142, ISCSI_IF_FILE_NOT_FOUND) \
  X(-143, LINK_STATE_NOT_FOUND) \
  X(-801, DATA_NOT_FOUND) \
  X(-2049, BAD_PARAMETER)
enum GAM_eRPC_STATUS {
#define GAM_RPC_STATUS_ENUM(value, name) GAM_eRPC_STATUS_##name = value,
  GAM_RPC_STATUSES(GAM_RPC_STATUS_ENUM)
#undef GAM_RPC_STATUS_ENUM
};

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
