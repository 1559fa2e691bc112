// Removing the host's iSCSI targets: a static target with its node record,
// any other target from the host's list only.
#include "TmHostImp.h"

#include "TmISCSITarget.h"
#include "TmUtility.h"

#include "TslyDebug.h"

#include <cstring>

namespace {

// Takes iSCSI targets out of m_TargetList and frees them. RemoveTarget finds the object by its id
// and, for a static one, first lets RemoveISCSIStaticTarget delete the node record through
// iscsiadm and the object with it. If that does not succeed, RemoveTarget drops the object from
// the list itself and still answers eOk.
constexpr uint32_t kIscsiRemoveLogFailure = 4;

}  // namespace

ErrorStatus TmHostImp::RemoveISCSIStaticTarget(TslyString TargetName) {
  for (size_t i = 0; i < m_TargetList.size(); ++i) {
    TmISCSITarget* target = m_TargetList[i];
    ISCSI_TARGET_R_INFO info;
    if (target->GetISCSITargetInfo(info) != eOk) return eFailed;
    if (!(TargetName == info.TargetIQNName)) continue;
    // A target with discovery portals or sessions is refused before the command runs, so neither
    // its record nor its object changes.
    if (target->GetDiscoveryPortalsCount() != 0 || target->GetISCSISessionsCount() != 0) return eFailed;
    if (!TmUtility::IsIscsiNodeName(TargetName.GetString())) return eFailed;  // never an option or a path
    SHELL_COMMAND cmd;
    cmd.argv = {"iscsiadm", "-m", "node", "-o", "delete", "-T", TargetName.GetString()};
    cmd.mergeStderr = true;
    char out[1024];
    bool ok = TmUtility::ExecShellCmd(cmd, out, sizeof out, true);
    // Stderr is merged into the output, so success needs both a good run and an empty first byte;
    // a printed message counts as failure.
    if (ok && out[0] == '\0') {
      m_TargetList.erase(m_TargetList.begin() + static_cast<long>(i));
      delete target;
      return eOk;
    }
    LINENO_LOG.Print(kIscsiRemoveLogFailure,
                     "ExecShellCmd() call in TmHostImp::RemoveISCSIStaticTarget()Failed to execute the cmd: %s Error "
                     "is: %s\n",
                     cmd.Text().GetString(), out);
    return eFailed;
  }
  return eFailed;
}

ErrorStatus TmHostImp::RemoveTarget(char const* sId) {
  if (sId == nullptr) return eFailed;
  TmISCSITarget* target = nullptr;
  for (TmISCSITarget* t : m_TargetList) {
    if (strcmp(t->GetId(), sId) == 0) {
      target = t;
      break;
    }
  }
  if (target == nullptr) return eFailed;
  ISCSI_TARGET_R_INFO info;
  bool isStatic = target->GetISCSITargetInfo(info) == eOk && info.TargetType == kStaticTarget;
  // On eOk the object is already deleted, so target must not be touched after this line.
  if (isStatic && RemoveISCSIStaticTarget(TslyString(sId)) == eOk) return eOk;
  // Not static, or its node record stays: the object leaves the list only.
  for (size_t i = 0; i < m_TargetList.size(); ++i) {
    if (m_TargetList[i] == target) {
      m_TargetList.erase(m_TargetList.begin() + static_cast<long>(i));
      delete target;
      break;
    }
  }
  return eOk;
}
