// Helpers shared by the service entry points' source files: the token check
// and the diagnostics frame of the raw-access entry points.
#ifndef VTDM_API_SERVICE_INTERNAL_H
#define VTDM_API_SERVICE_INTERNAL_H

#include "AdapterInfo.h"
#include "VtmapiService.h"

enum class TokenKind { kAccess, kRefused, kUnknown };

// Which token the text is (ignoring case); a null text is unknown.
TokenKind CheckToken(const char* token);

// Raw-access frame: logs the entry line, runs ValidateDiag into *copy and,
// when ethtoolCheck is set, refuses (36) a NIC whose driver allows no
// ethtool access unless it is a Wexa3 part. 0 when the entry point may go on.
VTMAPI_STATUS RawAccessFrame(const char* name, uint32_t handle, ADAPTER_INFO* copy, bool ethtoolCheck);

// The temporary diagnostics frame: enters diagnostics mode for the call when
// the NIC is not in it (entered is set), and leaves it in the destructor.
class TempDiag {
 public:
  TempDiag(const char* name, uint32_t handle) : name_(name), handle_(handle) {}
  ~TempDiag();
  // 0, or VtmapiInitDiag's status (logged).
  VTMAPI_STATUS Enter(bool inDiag);

 private:
  const char* name_;
  uint32_t handle_;
  bool entered_ = false;
};

#endif
