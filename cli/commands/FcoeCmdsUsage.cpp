#include "FcoeCmdsUsage.h"

namespace {

const char* const kFcoeUsageTexts[] = {
    nullptr,
    // 1 info
    "Usage: info {all | [ vitalsigns | driver | hardware | resource ]}\r\n"
    "    - 'vitalsigns': display vitalsigns for the selected adapter.\r\n"
    "    - 'driver'    : display driver information for the selected adapter.\r\n"
    "    - 'hardware'  : display hardware information for the selected adapter.\r\n"
    "    - 'resource'  : display resource information for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n",
    // 2 cfg
    "Usage: cfg {Advanced [[parameter]|[parameter=value]]}\r\n"
    "    Get/set configuration parameters of the selected FCoE device.\r\n"
    "    All command/option/parameter/value are case insensitive.\r\n"
    "    All parameter/key/value have to be specified within the double quotes.\r\n"
    "    No space is allowed before or after the '=' in the \"parameter=value\"\r\n"
    "    or the \"key=value\".\r\n\n",
    // 3 createnpivport
    "Usage: createnpivport {-s <x:xx>} | {-p <WWPN>}\r\n"
    "    - 'WWPN'  : World Wide Port Name.It consists of 16 hexadecimal digits grouped as 8 pairs.\r\n"
    "                Example for the WWPN is 21:00:02:c4:19:05:05:04 (Veltrin FCoE HBA Card)\r\n"
    "    - 'x:xx'  : It indicates the only 3 digits (1-3) of current WWPN.\r\n"
    "                For example: Only <x:xx> part in WWPN - 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-s'    : Safe Mode, in this mode, only 3 digits (1-3) of current WWPN (only <x:xx> part) will be "
    "allowed to change.\r\n"
    "                Other digits will be taken automatically from the current WWPN.\r\n"
    "                For example: createnpivport -s x:xx\r\n"
    "    - '-p'    : Expert Mode, in this mode, The complete WWPN (World Wide Port Name) will be passed.\r\n"
    "                For example: createnpivport -p 21:00:02:c4:19:05:05:04\r\n",
    // 4 createmultinpivport
    "Usage: createmultinpivport {{-s <x:xx>} {-e <x:xx>} {-n <num>}}\r\n"
    "    - '-s'    : starting name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-e'    : ending name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-n'    : Number of NPIV ports need to be created.\r\n",
    // 5 removenpivport
    "Usage: removenpivport {-p <WWPN>}\r\n"
    "    - 'WWPN'  : world wide port name.\r\n",
    // 6 stats
    "Usage: stats \r\n"
    "       display FCoE statistics for the currently selected adapter.\r\n",
    // 7 resetstats
    "Usage: resetstats\r\n"
    "       Reset the statistics.\r\n",
    // 8 removemultinpivport
    "Usage: removemultinpivport {{-s <x:xx>} {-e <x:xx>}}\r\n"
    "    - '-s'    : starting name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-e'    : ending name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n",
};

}  // namespace

const char kFcoeCfgAdvancedUsage[] =
    "    - \"cfg Advanced\" : display all Advanced parameters and their \r\n"
    "           current settings.\r\n"
    "    - \"cfg Advanced parameter\" : display the current setting\r\n"
    "           and all valid settings of the specified parameter.\r\n"
    "    - \"cfg Advanced parameter=value\" : set the specified value\r\n"
    "           to the specified parameter.\r\n"
    "    Note:\r\n"
    "    - parameter specified has to be one that are displayed by \"cfg Advanced\".\r\n"
    "    - value specified has to be one of the valid settings of the parameter\r\n"
    "      that are displayed in \"cfg Advanced parameter\".\r\n\n";

const char* FcoeUsageText(unsigned int id) {
  return id >= 1 && id < sizeof kFcoeUsageTexts / sizeof kFcoeUsageTexts[0] ? kFcoeUsageTexts[id] : nullptr;
}
