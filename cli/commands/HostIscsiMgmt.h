// The host context's management of its iSCSI initiator: SendTargets
// discovery portals, iSNS servers, static and persistent targets, logins
// and logouts through a chosen HBA, the initiator name and its CHAP secret;
// and the host's TCP chimney offload state.
// Built on the stack by the host processor for one command with the
// selected host; each operation takes the words after the command name and
// answers the command's status, printing its own texts.
#ifndef VTDM_CLI_COMMANDS_HOST_ISCSI_MGMT_H
#define VTDM_CLI_COMMANDS_HOST_ISCSI_MGMT_H

#include <cstdint>

#include "BaseCategoryItem.h"
#include "CmdProcessor.h"

class Host;

class HostMgmt : public BaseCategoryItem {
 public:
  explicit HostMgmt(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override { return true; }

  int Login(const CmdArgs& args);
  int Logout(const CmdArgs& args);
  int RemovePersistentTarget(const CmdArgs& args);
  int RemoveTarget(const CmdArgs& args);
  int AddTarget(const CmdArgs& args);
  int ListIsnsServer(const CmdArgs& args);
  int AddIsnsServer(const CmdArgs& args);
  int RemoveIsnsServer(const CmdArgs& args);
  int RefreshIsnsServer(const CmdArgs& args);
  int ListDiscoveryPortal(const CmdArgs& args);
  int AddDiscoveryPortal(const CmdArgs& args);
  int RemoveDiscoveryPortal(const CmdArgs& args);
  int RefreshDiscoveryPortal(const CmdArgs& args);
  int DisplayIscsiInitiatorName(const CmdArgs& args);
  int SetIscsiInitiatorName(const CmdArgs& args);
  // The secret is one word, never printed or traced.
  int SetChapSecret(const TslyStringT<char>& secret);
  // The agent password of the selected host, from the options "-hu", "-hp",
  // "-p", "-n" and "-v" (HostPassword.cpp).
  int UpdatePassword(const CmdArgs& args);
  // The host's TCP chimney offload state (HostSystemToe.cpp): shown, or set
  // from "systoe" and a state word. No command offers them.
  int DisplaySystemToe(const CmdArgs& args);
  int SetSystemToe(const CmdArgs& args);

 private:
  Host* SelectedHost() const;
};

#endif
