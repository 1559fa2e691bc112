// The usage texts of the host context's commands, by command id.
#include "HostCmdsUsage.h"

#include "LoginUsageTexts.h"

namespace {

const char* const kHostUsage[] = {
    nullptr,  // id 0 is the help listing
    // id 1
    "Usage: info \r\n",
    // id 2
    "Usage: refresh \r\n",
    // id 3
    "Usage: refreshall \r\n",
    // id 4
    "Usage: cfg {iSCSIInitiator [InitiatorName]} \r\n"
    "     cfg iSCSIInitiator: display iSCSI Initiator Name of selected host\r\n"
    "     cfg iSCSIInitiator name: set iSCSI Initiator Name of selected host\r\n",
    // id 5
    "Usage: updatepassword {-hu <Host Username>}\r\n"
    "                      {-hp <Host Password>}\r\n"
    "                      {-p <Current Password>}\r\n"
    "                      {-n <New Password>}\r\n"
    "                      {-v <Verify Password>}\r\n"
    "     - will update the agent password with the new password.\r\n"
    "     - this command is only valid on remote hosts.\r\n",
    // id 6
    "Usage: adddiscoveryportal {-m <iSCSI HBA MAC Address>}\r\n"
    "                          {-i <TargetPortalAddress>}\r\n"
    "                          [-n <TargetPortalSocket>]\r\n"
    "                          [-u <CHAP name>]\r\n"
    "                          [-p <CHAP secret>]\r\n"
    "                          [-iu <Initiator CHAP name>]\r\n"
    "                          [-ip <Initiator CHAP secret>]\r\n"
    "                          [-mu]\r\n"
    "                          [-if <iface file name>]\r\n"
    "                          [-ir]\r\n"
    "     - will add a static target portal to the list of target portals\r\n"
    "\t  to which the iSCSI initiator service transmits SendTarget requests.\r\n"
    "     - if a value was not specified for the -n option, the default 3260\r\n"
    "     port number will be used.\r\n"
    "     - if CHAP name and CHAP secret are both not empty, then CHAP\r\n"
    "     authentication will be used.\r\n"
    "     - '-mu' option specify Mutual CHAP Authentication type is used.\r\n"
    "     - '-ir' option specify iSER target type is used.\r\n"
    "     - '-if', '-iu', '-ip' and '-ir' only apply to Linux hosts.\r\n",
    // id 7
    "Usage: removediscoveryportal {-m <iSCSI HBA MAC Address>}{-i <TargetPortalAddress>}\r\n"
    "                          [-n <TargetPortalSocket>]\r\n"
    "     - will remove a portal from the list of portals that the iSCSI initiator service \r\n"
    "     sends SendTarget requests to discovertargets.\r\n"
    "     - if a value was not specified for the -n option, the default 3260\r\n"
    "     port number will be used.\r\n",
    // id 8
    "Usage: refreshdiscoveryportal {-m <iSCSI HBA MAC Address>}{-i <TargetPortalAddress>}\r\n"
    "                          [-n <TargetPortalSocket>]\r\n"
    "     - will perform a SendTargets operation to the target portal and include\r\n"
    "     the discovered targets into the list of targets maintained by the service\r\n"
    "     - if a value was not specified for the -n option, the default 3260\r\n"
    "     port number will be used.\r\n",
    // id 9
    "Usage: listdiscoveryportals {-h <host>}\r\n"
    "     - will display the list of persisted target portals that the iSCSI\r\n"
    "     initiator service will use for discovery for the specified host.\r\n",
    // id 10
    "Usage: addisnsserver {-i <iSNS Server Address>}\r\n"
    "     - will add the iSNS server as identified by the '-i' option\r\n"
    "     input parameter.\r\n",
    // id 11
    "Usage: removeisnsserver {-i <iSNS Server Address>}\r\n"
    "     - will remove the iSNS server as identified by the '-i' option\r\n"
    "     input parameter.\r\n",
    // id 12
    "Usage: refreshisnsserver {-i <iSNS Server Address>}\r\n"
    "     - will refresh the list of targets discovered from the\r\n"
    "     specified iSNS server.\r\n",
    // id 13
    "Usage: listisnsservers\r\n"
    "     - displays list of iSNS servers.\r\n",
    // id 14
    "Usage: addtarget {-t <TargetName>} {-i <TargetPortalAddress>}\r\n"
    "                 {-n <TargetPortalSocket>} [-f <IfaceName>] \r\n"
    "       - adds the specified target to the list of static targets. \r\n"
    "       - [-f <IfaceName>] specifies the Iface file name to which\r\n"
    "       the static target will be added. Only applies to Linux hosts.\r\n",
    // id 15
    "Usage: removetarget {-t <TargetName>}\r\n"
    "       - removes the static target specified by the '-t' option. \r\n",
    // id 16
    "Usage: removepersistenttarget  {-t <TargetName>} [-h <host>]\r\n"
    "    - will remove a target from the list of persistent targets.\r\n",
    // id 17
    "Usage: login {-m <iSCSI HBA MAC Address>} {-t <TargetName>}\r\n"
    "             [-h <host>] {-i <TargetPortalAddress>} [-n <TargetPortalSocket>]\r\n"
    "             [-u <CHAP name>] [-p <CHAP secret>] \r\n"
    LOGIN_USAGE_OPTIONS
    "    - '-if', '-iu', '-ip' and '-ir' only apply to Linux hosts.\r\n",
    // id 18
    "Usage: logout {-s <SessionId>}\r\n"
    "     - logout operation will be performed on the specified session.\r\n",
};

}  // namespace

const char* HostUsageText(unsigned int id) {
  return id < sizeof kHostUsage / sizeof kHostUsage[0] ? kHostUsage[id] : nullptr;
}
