// Loading a Morvik-family function's resource reservations.
#include "MorvikResourceCxtInfo.h"

#include <cstring>

#include "CliConsole.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "Utility.h"

namespace {

constexpr int kLoadFailed = 1041;
constexpr uint32_t kRdma = 0x10;

}  // namespace

Function* MorvikResourceCxtInfo::SelectedFunction() const {
  DataObject* object = GetSelectedObject();
  if (!Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

int MorvikResourceCxtInfo::LoadResourceInfo() {
  Function* function = SelectedFunction();
  Host* host = nullptr;
  if (function == nullptr || function->GetHost(host) != 0 || host == nullptr) return kLoadFailed;
  int chimney = 4;
  if (host->GetTOEChimneyState(chimney) == 0) m_systemChimney = chimney;
  if (function->GetResourceCfg(m_record) != 0) return kLoadFailed;
  m_record.Flags &= ~kRdma;
  m_teamMember = false;
  m_iscsiFlag = false;
  m_pendingFlags = m_record.Flags;
  m_privileged = function->HasAdminPrivilege();
  m_available = m_systemChimney == 0 ? 14 : 15;
  uint8_t state = 1;
  if (function->GetToeChimney(state) != 0) {
    LogPrintf(kColourError, "Get TOE parameter failed.\n");
    return kLoadFailed;
  }
  m_chimneyRead = m_chimneyRequested = state != 0;
  if (m_record.ToeRssPossible == 0) {
    m_rssRead = m_rssRequested = false;
  } else {
    uint8_t rss = 0;
    if (function->GetToeRss(rss) != 0) {
      m_rssRead = m_rssRequested = m_chimneyRead;
      m_forceRss = true;
    } else if (rss != 0 && !m_chimneyRead) {
      m_rssRead = m_rssRequested = false;
      m_forceRss = true;
    } else {
      m_rssRead = m_rssRequested = rss != 0;
    }
  }
  m_mode = function->IsMFMode() ? 2 : 1;
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  Ndis* ndis = nullptr;
  m_teamMember = function->GetSystemInfo(system) == 0 && !gUtil.IsVistaOrLater(system) &&
                 function->GetNDIS(ndis) == 0 && ndis != nullptr && ndis->IsTeamMember() &&
                 (m_available & 0x1) != 0;
  if ((m_record.Flags & 0x8) == 0) m_record.IscsiMaxConnections = 0;
  if ((m_record.Flags & 0x20) == 0) m_record.FcoeMaxConnections = 0;
  return 0;
}
