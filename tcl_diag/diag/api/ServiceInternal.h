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

  // The frame's first step: CanDoDiag into *copy and *inDiag; a failure is
  // logged with the entry point's name and returned.
  static VTMAPI_STATUS Check(const char* name, uint32_t handle, uint32_t* inDiag, ADAPTER_INFO* copy);
  // The frame's device-up test: the interface must be up (no power-state
  // fallback, unlike the handle frame's test); 255 otherwise, logged.
  static VTMAPI_STATUS DeviceUp(const char* name, const ADAPTER_INFO* copy);
  // The routine's status as the frame's result, logged with the routine's
  // name on failure.
  static VTMAPI_STATUS Result(const char* name, const char* routine, VTMAPI_STATUS s);
  // The chip routines of one entry point by NIC type (null: none named);
  // Name picks the adapter's (a KLP device takes klp when it is given).
  struct Routines {
    const char* k377;
    const char* k373;
    const char* k8v47;
    const char* k8yxx;
    const char* klp;
  };
  static const char* Name(const ADAPTER_INFO* copy, const Routines& routines);

 private:
  const char* name_;
  uint32_t handle_;
  bool entered_ = false;
};

#endif
