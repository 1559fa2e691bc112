// A PCI function's firmware upgrade and firmware dump: the function's handle
// is blocked for the firmware change kind for the whole operation, which is
// refused from a stale view; the object model runs the front end's command
// and its return code goes to the caller. After the operation every client
// is told through an event on the host.
//
// The upgrade ends with 172 (173 when its return code asks for a reboot),
// also after a successful upgrade: the return code, not the status, tells
// how the upgrade went, and the agent and the command line utility read it
// so. A dump ends with 0 once it ran, whatever its return code.
#include "VtCallFrame.h"

#include "TmFunction.h"

namespace {

constexpr VtDM_UINT32 kRebootCode = 95;
const VtChange kFirmwareChange = {FIRMWARE_UPGRADE, VtDM_FIRMWARE_UPGRADE_MASK_1, 0};
const VtLookupRule kFunctionFwUpgFuncRule = {kVtDM_Function, VtDM_eInvalidTmFunctionHash, VtLookupTrace::kBareTight};

// The frame of both operations around run(function, code): the function is
// found, blocked and checked as current before run, and the change is
// committed after it; status(code) is the end of a completed operation.
template <class Run, class End>
VtDM_Status FirmwareOperation(const char* name, const char* method, VtDM_UINT32 handle, VtDM_UINT32* pReturnCode, Run run,
                              End status) {
  VtOp op(name);
  TmFunctionPtr func;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Lookup(kFunctionFwUpgFuncRule, handle, func) || !op.Block(handle, FIRMWARE_UPGRADE) ||
      !op.Ok(VtCheckSequence(*func, handle, kFirmwareChange, &seq)))
    return op.Failed();
  U32 code = 0;
  const ErrorStatus rc = run(*func, code);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: pFunc->%s Ret %d FwupgRet %u \n", name, method, static_cast<int>(rc),
                   code);
  *pReturnCode = code;
  if (!op.Ok(VtCommitChange(*func, handle, kFirmwareChange, seq, op.host().GetObjHandle()))) return op.Failed();
  VtTraceOut(name);
  return status(code);
}

}  // namespace

VtDM_Status Vt_FwUpg(VtDM_UINT32 uFuncHandle, VtDM_Boolean bNoReset, VtDM_Boolean bForce, const char* szFW,
                     const char* szImage, const char* szSaveImage, VtDM_UINT32* pFwupgReturnCode) {
  (void)bNoReset;  // the upgrade never defers the adapter's reset
  if (szFW == nullptr || szImage == nullptr || szSaveImage == nullptr || pFwupgReturnCode == nullptr)
    return VtDM_eINVALID_PARAMETER;
  return FirmwareOperation(
      "Vt_FwUpg", "FwUpg", uFuncHandle, pFwupgReturnCode,
      [&](TmFunction& f, U32& code) { return f.FwUpg(false, bForce == 1, szFW, szImage, szSaveImage, code); },
      [](VtDM_UINT32 code) { return code == kRebootCode ? VtDM_eFWUpgradeRebootRequired : VtDM_eFWUpgardeFailed; });
}

VtDM_Status Vt_GetFirmwareDump(VtDM_UINT32 uFuncHandle, eVtDM_DumpType uFwType, const char* szSaveImage,
                               VtDM_UINT32* pReturnCode) {
  if (szSaveImage == nullptr || pReturnCode == nullptr) return VtDM_eINVALID_PARAMETER;
  return FirmwareOperation(
      "Vt_GetFirmwareDump", "GetFirmwareDump", uFuncHandle, pReturnCode,
      [&](TmFunction& f, U32& code) { return f.GetFirmwareDump(uFwType, szSaveImage, code); },
      [](VtDM_UINT32) { return VtDM_eOk; });
}
