// The usage texts of the iSCSI device context's commands, by command id.
#include "IscsiCmdsUsage.h"

#include "LoginUsageTexts.h"

namespace {

const char kIscsiUsageInfoUsage[] =
    "Usage: info {all | [ vitalsigns | driver | params ]}\r\n"
    "    - 'vitalsigns': display vitalsigns for the selected adapter.\r\n"
    "    - 'driver'    : display driver information for the selected adapter.\r\n"
    "    - 'params'    : display driver parameters for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n";

const char kIscsiUsageCfgUsage[] =
    "Usage: cfg {iSCSIMgmt [[key]|[key=value]]\r\n"
    "    get/set configuration parameters of the selected iSCSI device.\r\n"
    "    All command/key/value are case insensitive.\r\n"
    "    All key/value have to be specified within the double quotes.\r\n"
    "    No space is allowed before or after the '=' in the \"key=value\"\r\n"
    "\n    - \"cfg iSCSIMgmt\" : display all iSCSIMgmt Keys and their\r\n"
    "           current settings.\r\n"
    "    - \"cfg iSCSIMgmt key\" : display the current setting and all\r\n"
    "           valid settings of the specified key.\r\n"
    "    - \"cfg iSCSIMgmt key=value\" : set the specified value\r\n"
    "           to the specified key.\r\n"
    "    Note:\r\n"
    "    - The value specified has to be one of the valid settings of the key\r\n"
    "      that are displayed in \"cfg iSCSIMgmt key\".\r\n"
    "\n";

const char kCfgIfaceUsage[] =
    "Usage: cfg iSCSIMgmt {{-a|-e|-d} <IFace file name>} \r\n"
    "[[-dhcp4 | -dhcp6] | \r\n"
    "[{-ipv4 | -ipv6} <IP address>] \r\n"
    "[-m <Subnet mask>] \r\n"
    "[-p <Subnet Prefix Length>] \r\n"
    "[-i <Initiator name>] \r\n"
    "[-v <VLAN ID>] \r\n"
    "[-n <IFace NUM>] ] \r\n"
    "[-mtu < IFace MTU> ] \r\n"
    "- This variant of 'cfg iSCSIMgmt' command is used to manage and edit \r\n"
    "  IFace files in Linux host. \r\n"
    "- Both key and value are case insensitive except <Initiator name> and \r\n"
    "  have to be specified within the double quotes. If it doesn't have any \r\n"
    "  space or special characters inside, double quotes is optional. \r\n"
    " \r\n"
    "The command options are listed as following: \r\n"
    " \r\n"
    "  -a <IFace file name> is used to add new IFace file. \r\n"
    " \r\n"
    "  -e <IFace file name> is used to edit existing IFace file. \r\n"
    " \r\n"
    "  -d <IFace file name> is used to delete existing IFace file. \r\n"
    " \r\n"
    "The 'add' and 'edit' commands have the following options: \r\n"
    " \r\n"
    "  -dhcp4 is used to enable DHCP for IPv4 configuration. \r\n"
    " \r\n"
    "  -dhcp6 is used to enable DHCP for IPv6 configuration. \r\n"
    " \r\n"
    "  -ipv4 <IP address> is used to set or modify IPv4 address. \r\n"
    " \r\n"
    "  -ipv6 <IP address> is used to set or modify IPv6 address. \r\n"
    " \r\n"
    "  -m <Subnet mask> is used to set or modify Subnet mask for \r\n"
    "   IPv4 configuration. \r\n"
    " \r\n"
    "  -p <Subnet Prefix Length> is used to set or modify Subnet Prefix \r\n"
    "   Length for IPv6 configuration. \r\n"
    " \r\n"
    "  -i <Initiator name> is used to set or modify Initiator name. \r\n"
    " \r\n"
    "  -v <VLAN ID> is used to set or modify Vlan ID in IFace file. \r\n"
    "   The <VLAN ID> is the range of 0 - 4094. \r\n"
    " \r\n"
    "  -n <IFace NUM> is used to set or modify IFace Number in IFace file. \r\n"
    "   The <IFace NUM> is a integer started from 0. \r\n"
    " \r\n"
    "\r -mtu < IFace MTU> is used to set or modify MTU for iface file. \r\n"
    " Range is 1500 to 9600.\n\r\n"
    "Example: \r\n"
    "1) cfg iSCSIMgmt -a new_dhcp_ipv4 -dhcp \r\n"
    "2) cfg iSCSIMgmt -d kzx2i.02:5d:7a:a7:1b:11_2001::3742 \r\n"
    "3) cfg iSCSIMgmt -e dhcpv6 -v 10 -n 55 \r\n"
    "4) cfg iSCSIMgmt -e -mtu 3000 \r\n";

const char kIscsiUsageStatsUsage[] =
    "Usage: stats [all | login | instance | custom]\r\n"
    "    - 'login'    : display login statistics of the selected iSCSI adapter.\r\n"
    "    - 'instance' : display instance statistics of the selected iSCSI adapter.\r\n"
    "    - 'custom'   : display the custom statistics of the selected iSCSI adapter.\r\n"
    "    - 'all'      : display all the statistics information for the selected \r\n"
    "                   iSCSI adapter.\r\n"
    "    Note:\r\n"
    "    - If the no parameter was specified, the stats command will \r\n"
    "      display all the statistics information for the selected iSCSI adapter.\r\n";

const char kSessionsUsage[] =
    "Usage: sessions\r\n"
    "    Displays list of iSCSI sessions on the selected iSCSI adapter.\r\n";

const char kSessionStatsUsage[] =
    "Usage: sessionstats [<sessionid>]\r\n"
    "    Displays statistics information of all sessions or a specified session.\r\n"
    "    If 'sessionid' was specified, the statistics for that session will be displayed\r\n";

const char kIscsiUsageResetStatsUsage[] =
    "Usage: resetstats\r\n"
    "       resets the statistics.\r\n";

const char kResetSessionStatsUsage[] =
    "Usage: resetsessionstats [<sessionid>]\r\n"
    "    Reset statistics information of all sessions or a specified session.\r\n"
    "    If 'sessionid' was specified, the statistics for that session will be reset.\r\n";

const char kPingTestUsage[] =
    "Usage: pingtest <ip> <iface-file name for Linux>\r\n"
    "       run iSCSI ping test.\r\n";

const char kLoginUsage[] =
    "Usage: login [-m <iSCSI HBA MAC Address>] {-t <TargetName>}\r\n"
    "             [-h <host>] {-i <TargetPortalAddress>} [-n <TargetPortalSocket>]\r\n"
    "             [-u <CHAP name>] [-p <CHAP secret>]\r\n"
    LOGIN_USAGE_OPTIONS;

const char kLogoutUsage[] =
    "Usage: logout {-s <SessionId>}\r\n"
    "     - logout operation will be performed on the specified session.\r\n";
const char* const kIscsiUsageTexts[] = {kIscsiUsageInfoUsage,       kIscsiUsageCfgUsage,          kIscsiUsageStatsUsage,
                              kSessionsUsage,   kSessionStatsUsage, kIscsiUsageResetStatsUsage,
                              kResetSessionStatsUsage, kPingTestUsage, kLoginUsage,
                              kLogoutUsage};

}  // namespace

const char* IscsiUsageText(unsigned int id) {
  if (id < 1 || id > sizeof(kIscsiUsageTexts) / sizeof(kIscsiUsageTexts[0])) return nullptr;
  return kIscsiUsageTexts[id - 1];
}

const char* IscsiCfgIfaceUsageText() { return kCfgIfaceUsage; }
