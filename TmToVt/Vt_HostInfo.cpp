// Host identity and system information: the host's handle, name, platform,
// operating system and GUID, the device-access library's version, the
// adapter and iSNS server counts, the system-information record and the
// administrator check behind its IsAdmin flag.
#include "VtCallFrame.h"

#include "CoreLog.h"
#include "TmHostName.h"
#include "TmHostTypes.h"
#include "TmUtility.h"
#include "Vtmapi.h"

#include <grp.h>
#include <shadow.h>

#include <cstring>

// Not declared elsewhere: the record, counts and the administrator check.
VtDM_Status Vt_getPhyAdaptersCount(VtDM_UINT32* adapterCnt);
VtDM_Status Vt_setUpdateDiscoveryFlag(VtDM_UINT32 HostHandle);
VtDM_Boolean isSuperUserOrRoot();
VtDM_Boolean Vt_ValidateSystemUserGroup(struct spwd* pw);
VtDM_Boolean Vt_ValidateSystemUserGroupType(struct spwd* pw, const char* group);

namespace {

constexpr int kCoreMsgDebug = 100;
constexpr size_t kTextLen = 256;

void CopyText256(char* dst, const char* src) { strncpy(dst, src != nullptr ? src : "", kTextLen); }

// The distribution code of an operating-system type text (first match wins).
VtDM_UINT32 DistributionCode(const TslyString& osType) {
  TslyString upper = osType;
  upper.MakeUpper();
  const char* text = upper.GetString();
  static const struct {
    const char* name;
    VtDM_UINT32 code;
  } kRows[] = {{"SUSE", 1},     {"SLES", 1},   {"RED HAT", 2},   {"VMWARE", 3},
               {"UBUNTU", 4},   {"DEBIAN", 7}, {"POWERKVM", 5},  {"ORACLE", 6},
               {"CENTOS", 9},   {"SUNOS", 8},  {"XENSERVER", 10}, {"CITRIX", 11}};
  for (const auto& row : kRows)
    if (strstr(text, row.name) != nullptr) return row.code;
  return 0;
}

}  // namespace

VtDM_Status Vt_getHostHandle(VtDM_UINT32* pHandle) {
  VtOp op("Vt_getHostHandle");
  if (!op.Host()) return op.Failed();
  *pHandle = op.host().GetObjHandle();
  return op.Done();
}

VtDM_Status Vt_getHostName(char* strHostName_256) {
  VtOp op("Vt_getHostName", VtOp::kHostThenTraceIn);
  if (!op.Host()) return op.Failed();
  if (OSSGetHostName(strHostName_256, kTextLen) == 0) return VtDM_eFailed;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getHostName: %.256s\n", strHostName_256);
  return op.Done();
}

VtDM_Status Vt_getPlatformType(eVtDM_Platform* pPlatform) {
  VtOp op("Vt_getPlatformType");
  if (!op.Host()) return op.Failed();
  ePlatform type = kX86;
  ErrorStatus rc = op.host().getPlatformType(type);
  if (rc == eOk) {
    *pPlatform = static_cast<eVtDM_Platform>(type);
    CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_getPlatformType type = 0x%x \n",
                   static_cast<unsigned>(type));
  } else {
    CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_getPlatformType stat = 0x%x \n",
                   static_cast<unsigned>(rc));
  }
  op.Done();
  return getStatusCode(rc);
}

VtDM_Status Vt_getOSType(eVtDM_OSType* pOSType) {
  VtOp op("Vt_getOSType");
  if (!op.Host()) return op.Failed();
  eOSType type = kLinux;
  ErrorStatus rc = op.host().getOSType(type);
  if (rc == eOk) {
    *pOSType = static_cast<eVtDM_OSType>(type);
    CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_getOSType type = 0x%x \n",
                   static_cast<unsigned>(type));
  } else {
    CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_getOSType stat = 0x%x \n",
                   static_cast<unsigned>(rc));
  }
  op.Done();
  return getStatusCode(rc);
}

VtDM_Status Vt_getOSVersion(char* strOSVersion_256) {
  VtOp op("Vt_getOSVersion", VtOp::kHostThenTraceIn);
  if (!op.Host()) return op.Failed();
  TslyString version;
  ErrorStatus rc = op.host().getOSVersion(version);
  if (rc == eOk) CopyText256(strOSVersion_256, version.GetString());
  op.Done();
  return getStatusCode(rc);
}

VtDM_Status Vt_getSystemGUID(char* strGUID_256) {
  VtOp op("Vt_getSystemGUID");
  if (!op.Host()) return op.Failed();
  TslyString guid;
  ErrorStatus rc = op.host().getSystemGUID(guid);
  if (rc == eOk) {
    CopyText256(strGUID_256, guid.GetString());
    CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_getSystemGUID sGUID = %s \n", guid.GetString());
  } else {
    CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_getSystemGUID stat = 0x%x \n",
                   static_cast<unsigned>(rc));
  }
  op.Done();
  return getStatusCode(rc);
}

VtDM_Status Vt_getISNSSvrCnt(VtDM_UINT32 /*hostHandle*/, VtDM_INT32* ISNSServerCnt) {
  VtOp op("Vt_getISNSSvrCnt");
  if (!op.Host()) return op.Failed();
  if (!op.Check(ISNSServerCnt != nullptr, VtDM_eBadSecondParams)) return op.Failed();
  *ISNSServerCnt = op.host().GetISNSServerCount();
  CoreLogMessage(kCoreMsgDebug, "VtDMAPI: VtDM_GetISNSServerCount %d \n", *ISNSServerCnt);
  return op.Done();
}

VtDM_Status Vt_getPhyAdaptersCount(VtDM_UINT32* adapterCnt) {
  VtOp op("Vt_getPhyAdaptersCount");
  if (!op.Host()) return op.Failed();
  *adapterCnt = op.host().GetPhyAdaptersCount();
  return op.Done();
}

void Vt_getVtmapiVersion(VtDM_VersionInfo* pVersion) {
  if (pVersion == nullptr) return;
  memset(pVersion, 0, sizeof(*pVersion));
  uint32_t major = 0, minor = 0, build = 0;
  VtmapiGetVersion(&major, &minor, &build);
  pVersion->Major = major;
  pVersion->Minor = minor;
  pVersion->Build = build;
}

VtDM_Status Vt_setUpdateDiscoveryFlag(VtDM_UINT32 /*HostHandle*/) { return VtDM_eOk; }

VtDM_Status Vt_getSystemInfo(VtDM_SystemInfo* pInfo) {
  VtOp op("Vt_getSystemInfo", VtOp::kQuiet);
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadFirstParams)) return op.Failed();
  pInfo->OperatingSystem = VtDM_kLinux;
  pInfo->IsAdmin = isSuperUserOrRoot();
  OS_INFO os;
  TmUtility::getOSInfo(os);
  if (static_cast<U32>(os.platform) <= kORACLE64)
    pInfo->Architecture = static_cast<VtDM_UINT16>(os.platform);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getSystemInfo: platform %u Architecture %u\n",
                   static_cast<unsigned>(os.platform), pInfo->Architecture);
  pInfo->Linux.ProductType = DistributionCode(os.OSType);
  pInfo->Linux.MajorVersion = os.MajorVersion;
  pInfo->Linux.MinorVersion = os.MinorVersion;
  return op.Done();
}

// ---- Administrator check -------------------------------------------------------
// It tells whether this process itself can act as the administrator (it can
// read root's shadow entry); it says nothing about a remote peer.

VtDM_Boolean Vt_ValidateSystemUserGroupType(struct spwd* pw, const char* group) {
  if (pw == nullptr || group == nullptr) return 0;
  struct group* gr = getgrnam(group);
  if (gr == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "ValidateSystemUserGroupType: ERROR - %s group  does not exist", group);
    return 0;
  }
  for (char** member = gr->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (pw->sp_namp != nullptr && strcmp(*member, pw->sp_namp) == 0) return 1;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "ValidateSystemUserGroupType: ERROR - User is not of the %s group", group);
  return 0;
}

VtDM_Boolean Vt_ValidateSystemUserGroup(struct spwd* pw) {
  if (pw != nullptr && pw->sp_namp != nullptr && strcmp(pw->sp_namp, "root") == 0) return 1;
  if (Vt_ValidateSystemUserGroupType(pw, "adm")) return 1;
  return Vt_ValidateSystemUserGroupType(pw, "root");
}

// One look-up of root's entry, which opens and closes the shadow database
// itself: no walk of the database is begun or ended (ending one loads every
// service the system lists for it, only to close walks that never began).
VtDM_Boolean isSuperUserOrRoot() {
  struct spwd* pw = getspnam("root");
  if (pw == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "isSuperUserOrRoot: Invalid User Login.\n");
    return 0;
  }
  if (!Vt_ValidateSystemUserGroup(pw)) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "isSuperUserOrRoot: Invalid User not in adm or root groups.\n");
    return 0;
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "isSuperUserOrRoot: VALID USER: User in adm or root groups.\n");
  return 1;
}
