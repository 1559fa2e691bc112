// DCBX, LLDP, DCB NVRAM, SR-IOV, resource, transceiver, configuration-method
// and OEM-inventory entry points: each runs the entry frame, refuses the NIC
// types it does not serve and hands the caller's record to one family
// routine, whose status it returns.
#include "VtmapiApi.h"

#include "AdapterInfo.h"
#include "ApiFrame.h"
#include "ChipApiServices.h"
#include "ChipFamily.h"
#include "OsUtil.h"
#include "SysRoot.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

using vtdm::api::AdapterList;
using vtdm::api::FrameText;

namespace {

FrameText Text(const char* name) { return FrameText{name, "\r\n", "() invald adapter handle", VTMAPI_LOG_DEBUG}; }

// The NULL check some entry points make before the lock.
bool DcbMissing(const void* p, const char* name, const char* arg) {
  if (p != nullptr) return false;
  LogMsg(VTMAPI_LOG_DEBUG, "%s() %s=NULL\r\n", name, arg);
  return true;
}

VTMAPI_STATUS NotServed(const char* name) {
  LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported NIC card\r\n", name);
  return VTMAPI_NOT_SUPPORTED_NIC;
}

// The routine's result, logged as the entry points do.
VTMAPI_STATUS DcbResult(const char* name, const char* routine, uint32_t r, bool sriov = false) {
  if (r != VTMAPI_OK)
    LogMsg(VTMAPI_LOG_DEBUG, sriov ? "%s() %s() failed (%lu)\r\n" : "%s() %s() failed %lu\r\n", name, routine,
           static_cast<unsigned long>(r));
  else
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  return r;
}

// The lspci probe of the SR-IOV statistics and information calls: their
// routines read the verbose PCI listing, so the tool must be there.
bool LspciPresent(const char* name) {
  char out[1024] = {};
  if (ExecCmdStr({"which", "lspci"}, out, sizeof out - 1) != 0 || out[0] == '\0') {
    LogMsg(VTMAPI_LOG_DEBUG, "%s(): ExecCmdStr() failed\r\n", name);
    return false;
  }
  return true;
}

typedef uint32_t (*DcbxRoutine)(_ADAPTER_INFO*, Vt_DCBX_PARAMS*);

}  // namespace

// --- DCBX and LLDP --------------------------------------------------------------------

VTMAPI_STATUS VtmapiGetDcbxParams(uint32_t handle, Vt_DCBX_PARAMS* params) {
  const char* name = "VtmapiGetDcbxParams";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (DcbMissing(params, name, "pDcbxParams")) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::LookUpFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  if (!FamilyOf(a)->Serves(kFamilyDcbxSriovFcoe)) return NotServed(name);
  if (vtdm::api::IsStorageFunction(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported storage protocol\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return DcbResult(name, "GetDcbxParams", GetDcbxParams(a, params));
}

namespace {

// The configuration calls share one form: the fact of the families served,
// routine.
VTMAPI_STATUS DcbxCall(const char* name, uint32_t handle, Vt_DCBX_PARAMS* params, ChipFamilyFact served,
                       const char* routineName, DcbxRoutine routine, bool needsUp) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (DcbMissing(params, name, "pDcbxParams")) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::LookUpFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  if (!FamilyOf(a)->Serves(served)) return NotServed(name);
  if (needsUp && !vtdm::api::DeviceIsUp(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s: The device is not up and running, can't set DCBX params.\r\n", name);
    return VTMAPI_DEVICE_IS_NOT_UP;
  }
  return DcbResult(name, routineName, routine(a, params));
}

}  // namespace

VTMAPI_STATUS VtmapiGetDcbxCfgParams(uint32_t handle, Vt_DCBX_PARAMS* params) {
  return DcbxCall("VtmapiGetDcbxCfgParams", handle, params, kFamilyDcbxSriovFcoe, "GetDcbxCfgParams",
                  GetDcbxCfgParams, false);
}

VTMAPI_STATUS VtmapiSetDcbxCfgParams(uint32_t handle, Vt_DCBX_PARAMS* params) {
  return DcbxCall("VtmapiSetDcbxCfgParams", handle, params, kFamilySwitchDependent, "SetDcbxCfgParams",
                  SetDcbxCfgParams, false);
}

VTMAPI_STATUS VtmapiCommitDcbxCfgParams(uint32_t handle, Vt_DCBX_PARAMS* params) {
  return DcbxCall("VtmapiCommitDcbxCfgParams", handle, params, kFamilySwitchDependent, "CommitDcbxCfgParams",
                  CommitDcbxCfgParams, true);
}

VTMAPI_STATUS VtmapiGetLldpParams(uint32_t handle, Vt_LLDP_PARAMS* params) {
  const char* name = "VtmapiGetLldpParams";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (DcbMissing(params, name, "pLldpParams")) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::LookUpFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  if (!FamilyOf(a)->Serves(kFamilySwitchDependent)) return NotServed(name);
  return DcbResult(name, "GetLldpParams", GetLldpParams(a, params));
}

// --- DCB NVRAM ----------------------------------------------------------------------------

VTMAPI_STATUS VtmapiGetDcbNvramCfg(uint32_t handle, Vt_DCB_NVRAM_CFG* cfg) {
  const char* name = "VtmapiGetDcbNvramCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (DcbMissing(cfg, name, "pDcbNvramCfg")) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::LookUpFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  const ChipFamilyHooks& hooks = FamilyOf(a)->hooks;
  if (hooks.dcb_nvram_get == nullptr) return NotServed(name);
  const char* routine = nullptr;
  uint32_t r = hooks.dcb_nvram_get(a, cfg, &routine);
  return DcbResult(name, routine, r);
}

VTMAPI_STATUS VtmapiSetDcbNvramCfg(uint32_t handle, Vt_DCB_NVRAM_CFG* cfg) {
  const char* name = "VtmapiSetDcbNvramCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (DcbMissing(cfg, name, "pDcbNvramCfg")) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::LookUpFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  const ChipFamilyHooks& hooks = FamilyOf(a)->hooks;
  if (hooks.dcb_nvram_set == nullptr) return NotServed(name);
  const char* routine = nullptr;
  uint32_t r = hooks.dcb_nvram_set(a, cfg, &routine);
  // The NVRAM change takes effect at the next boot: 201 is a result, not a failure.
  if (r == VTMAPI_OK || r == VTMAPI_REBOOT_REQUIRED)
    LogMsg(VTMAPI_LOG_INFO, "%s() return %lu\r\n", name, static_cast<unsigned long>(r));
  else
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s() failed %lu\r\n", name, routine, static_cast<unsigned long>(r));
  return r;
}

// --- SR-IOV --------------------------------------------------------------------------------

namespace {

// The lspci probe, then the frame; the live record of a Morvik or Zr4 NIC.
ADAPTER_INFO* SriovFrame(const char* name, uint32_t handle, ADAPTER_INFO* copy, VTMAPI_STATUS* st) {
  if (!LspciPresent(name)) {
    *st = VTMAPI_INTERNAL_DATA_ERROR;
    return nullptr;
  }
  ADAPTER_INFO* a = vtdm::api::EnterFrame(Text(name), handle, {AdapterList::kPhy}, copy, st);
  if (a == nullptr) return nullptr;
  if (FamilyOf(a)->hooks.sriov_switch_info == nullptr) {
    *st = NotServed(name);
    return nullptr;
  }
  return a;
}

}  // namespace

VTMAPI_STATUS VtmapiGetSRIOVSwitchStats(uint32_t handle, Vt_SRIOV_SWITCH_STATS* stats) {
  const char* name = "VtmapiGetSRIOVSwitchStats";
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = SriovFrame(name, handle, &copy, &st);
  if (a == nullptr) return st;
  const char* routine = nullptr;
  uint32_t r = FamilyOf(a)->hooks.sriov_switch_stats(a, stats, &routine);
  return DcbResult(name, routine, r, true);
}

VTMAPI_STATUS VtmapiGetSRIOVSwitchInfo(uint32_t handle, Vt_SRIOV_SWITCH_INFO* info) {
  const char* name = "VtmapiGetSRIOVSwitchInfo";
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = SriovFrame(name, handle, &copy, &st);
  if (a == nullptr) return st;
  const char* routine = nullptr;
  uint32_t r = FamilyOf(a)->hooks.sriov_switch_info(a, info, &routine);
  return DcbResult(name, routine, r, true);
}

VTMAPI_STATUS VtmapiGetSRIOVVFStats(uint32_t handle, Vt_SRIOV_SWITCH_STATS* switchStats, uint32_t numEntries,
                                    Vt_SRIOV_VF_STATS* vfStats) {
  const char* name = "VtmapiGetSRIOVVFStats";
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = SriovFrame(name, handle, &copy, &st);
  if (a == nullptr) return st;
  const char* routine = nullptr;
  uint32_t r = FamilyOf(a)->hooks.sriov_vf_stats(a, switchStats, numEntries, vfStats, &routine);
  return DcbResult(name, routine, r, true);
}

VTMAPI_STATUS VtmapiGetSRIOVVFInfo(uint32_t handle, uint32_t* count, Vt_SRIOV_VF_INFO* vfInfo) {
  const char* name = "VtmapiGetSRIOVVFInfo";
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = SriovFrame(name, handle, &copy, &st);
  if (a == nullptr) return st;
  const char* routine = nullptr;
  uint32_t r = FamilyOf(a)->hooks.sriov_vf_info(a, count, vfInfo, &routine);
  return DcbResult(name, routine, r, true);
}

VTMAPI_STATUS VtmapiSetSRIOVforSF(uint32_t handle, uint32_t sriov, uint32_t numOfVF) {
  const char* name = "VtmapiSetSRIOVforSF";
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  const ChipFamilyHooks& hooks = FamilyOf(a)->hooks;
  if (hooks.sriov_sf_set == nullptr) return NotServed(name);
  const char* routine = nullptr;
  uint32_t r = hooks.sriov_sf_set(a, sriov, numOfVF, &routine);
  return DcbResult(name, routine, r, true);
}

VTMAPI_STATUS VtmapiGetSRIOVforSF(uint32_t handle, uint32_t* sriov, uint32_t* numOfVF) {
  const char* name = "VtmapiGetSRIOVforSF";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (DcbMissing(sriov, name, "pSriov") || DcbMissing(numOfVF, name, "pNumOfVF")) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::LookUpFrame(Text(name), handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  const ChipFamilyHooks& hooks = FamilyOf(a)->hooks;
  if (hooks.sriov_sf_get == nullptr) return NotServed(name);
  const char* routine = nullptr;
  uint32_t r = hooks.sriov_sf_get(a, sriov, numOfVF, &routine);
  return DcbResult(name, routine, r, true);
}

VTMAPI_STATUS VtmapiGetSRIOVVFVC(uint32_t handle, Vt_SRIOV_VF_VC* record, uint32_t* numVfVc) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetSRIOVVFVC()");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetSRIOVVFVC() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* a = FindAdapter(handle, tmapi.phy_list, &copy);
  if (a == nullptr && record != nullptr && record->version > 8) {
    a = FindAdapter(handle, tmapi.iscsi_list, &copy);
    if (a == nullptr) a = FindAdapter(handle, tmapi.fcoe_list, &copy);
  }
  if (a == nullptr) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetSRIOVVFVC() invald adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  uint32_t count = 0;
  get_num_vf_vc(a, &count);
  lock.Leave();
  if (numVfVc != nullptr) *numVfVc = count;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetSRIOVVFVC() return VTMAPI_OK");
  return VTMAPI_OK;
}

// --- Resources, transceiver, configuration method ---------------------------------------

namespace {

VTMAPI_STATUS ResourceCall(const char* name, uint32_t handle, Vt_RES_CFG* cfg, bool set) {
  const FrameText text{name, "\r\n", "() invalid adapter handle", VTMAPI_LOG_DEBUG};
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  if (cfg == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() pResCfg == NULL, return VTMAPI_INVALID_PARAMETER\r\n", name);
    return VTMAPI_INVALID_PARAMETER;
  }
  if (cfg->version != VT_RES_CFG_VERSION) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() invalid version of pResCfg %u, return VTMAPI_UNSUPPORTED_VERSION\r\n", name,
           cfg->version);
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  const ChipFamilyHooks& hooks = FamilyOf(a)->hooks;
  auto hook = set ? hooks.res_cfg_set : hooks.res_cfg_get;
  if (hook == nullptr) return NotServed(name);
  const char* routine = nullptr;
  uint32_t r = hook(a, cfg, &routine);
  return routine != nullptr ? DcbResult(name, routine, r) : r;
}

}  // namespace

VTMAPI_STATUS VtmapiSetResourceConfig(uint32_t handle, Vt_RES_CFG* cfg) {
  return ResourceCall("VtmapiSetResourceConfig", handle, cfg, true);
}

VTMAPI_STATUS VtmapiGetResourceConfig(uint32_t handle, Vt_RES_CFG* cfg) {
  return ResourceCall("VtmapiGetResourceConfig", handle, cfg, false);
}

VTMAPI_STATUS VtmapiGetDecodedSFPData(uint32_t handle, Vt_DECODED_SFP_DATA* data) {
  const char* name = "VtmapiGetDecodedSFPData";
  const FrameText text{name, "\r\n", "(): invalid adapter handle", VTMAPI_LOG_DEBUG};
  ADAPTER_INFO copy;
  VTMAPI_STATUS st = VTMAPI_OK;
  // The fifth list of the library state is never filled on this platform:
  // phy_list is the only one that can hold the handle.
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &st);
  if (a == nullptr) return st;
  if (!FamilyOf(a)->Serves(kFamilySfpReport)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_NOT_SUPPORTED_NIC\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return DcbResult(name, "Zr4_SFP_Decode_Cmd", Zr4_SFP_Decode_Cmd(a, data));
}

VTMAPI_STATUS VtmapiGetConfigMethod(uint32_t handle, uint32_t* method) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetConfigMethod()");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetConfigMethod return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* a = FindAdapter(handle, tmapi.phy_list, &copy);
  if (a == nullptr) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetConfigMethod invald adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  uint32_t value = 0;
  uint32_t r = get_curr_config_method(a, &value);
  lock.Leave();
  if (r == VTMAPI_OK && method != nullptr) *method = value;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetConfigMethod() get_curr_config_method() returns %u", r);
  return VTMAPI_OK;
}

// --- OEM inventory -------------------------------------------------------------------------

VTMAPI_STATUS VtmapiGetOEMRequestedInfo(uint32_t handle, const char* path) {
  const char* name = "VtmapiGetOEMRequestedInfo";
  if (path == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_INVALID_PARAMETER\r\n", name);
    return VTMAPI_INVALID_PARAMETER;
  }
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n", name);
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  uint32_t zr4 = 0;
  for (const ADAPTER_INFO* r = tmapi.phy_list; r != nullptr; r = r->next) {
    LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
    if (FamilyOf(r)->Serves(kFamilySfpReport)) ++zr4;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* a = FindAdapter(handle, tmapi.phy_list, &copy);
  lock.Leave();
  if (a == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() invald adapter handle\r\n", name);
    return VTMAPI_INVALID_HANDLE;
  }
  LogMsg(VTMAPI_LOG_INFO, "K8Yxx func  count %d %s\n", static_cast<int>(zr4), copy.service_name);
  if (!FamilyOf(&copy)->Serves(kFamilySfpReport)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s(): VTMAPI_NOT_SUPPORTED_NIC ", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  // The document replaces whatever is at the path: it is built in memory and
  // written to a new file that is renamed over the path, so a link planted at
  // the path is replaced, never followed, and a failed build leaves the old
  // file as it was.
  char* text = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&text, &size);
  if (file == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() open_memstream() failed %s\r\n", name, strerror(errno));
    return VTMAPI_MEMALLOC;
  }
  uint32_t r = create_json_response(file, zr4, copy.service_name);
  fclose(file);
  std::string document(text != nullptr ? text : "", size);
  free(text);
  if (r != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() create_json_response() failed %lu\r\n", name, static_cast<unsigned long>(r));
    return r;
  }
  if (!vtdm::WriteFileAtomic(path, document, 0644)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() cannot write %s: %s\r\n", name, path, strerror(errno));
    return VTMAPI_FILE_OPEN_FAILED;
  }
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  return VTMAPI_OK;
}
