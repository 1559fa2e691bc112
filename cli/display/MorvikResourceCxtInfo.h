// The offload resource reservations of a PCI function of the Morvik family
// (the K8V47 and K8V44 chips and the Zr2 and Zr3 generations): loading the
// function's configuration and TOE states. The TOE states are a Windows
// host's, so on any other host the load ends with "Get TOE parameter
// failed.". One object lives for one command.
#ifndef VTDM_CLI_MORVIK_RESOURCE_CXT_INFO_H
#define VTDM_CLI_MORVIK_RESOURCE_CXT_INFO_H

#include "BaseCategoryItem.h"
#include "FunctionResource.h"

class Function;

class MorvikResourceCxtInfo : public BaseCategoryItem {
 public:
  explicit MorvikResourceCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}

  bool Display() override { return true; }
  // 0, 1041 when the function, its host or its configuration cannot be read
  // (or the TOE chimney state, with its text), 45 when the TOE RSS state
  // cannot be reached (with its text).
  int LoadResourceInfo();
  bool IsIscsiOffloadEnabled() const { return m_iscsiFlag; }
  bool IsTeamMember() const { return m_teamMember; }

 private:
  Function* SelectedFunction() const;

  bool m_teamMember = false;
  RESOURCE_CFG m_record = {};
  uint32_t m_available = 0;
  uint32_t m_pendingFlags = 0;
  bool m_chimneyRead = false, m_chimneyRequested = false;
  bool m_rssRead = false, m_rssRequested = false, m_forceRss = false;
  bool m_iscsiFlag = false;
  int m_mode = 1;
  bool m_privileged = false;
  int m_systemChimney = 4;
};

#endif
