// The usage texts of the adapter context's commands, by command id.
#include "CfgUsageTexts.h"
#include "PhyAdapterCmdsUsage.h"

namespace {

// Maps a command id of the adapter context to its usage text. The texts are constants private to
// this file, and PhyAdapterUsageText is the one way to reach them: it selects by id and returns a
// pointer to the constant, so a caller has nothing to free and may keep the pointer for the life
// of the program. Nothing here prints a text or looks at the selected adapter.
const char kAdapterUsageInfoUsage[] =
    "Usage: info [all | hardware | resource]\r\n"
    "    - 'hardware'  : display hardware information for the selected adapter.\r\n"
    "    - 'resource'  : display resource information for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n";

// The two CFG_ macros stand between string literals with no operator, so each has to expand to
// string literals as well; the compiler then joins all the pieces into one constant array. A macro
// that expanded to a variable or a std::string would not compile here.
const char kAdapterUsageCfgUsage[] =
    "Usage: cfg < Multi-Function [\"Multi-Function mode\" |\r\n"
    "                            { -[s|c|o] <filename> } |\r\n"
    "                            { -p port# [-f function#] <key> }]\r\n"
    "             |                                           \r\n"
    "             sriov [-s <filename> | -c <filename>] >     \r\n"
    "       display/save/set multi-function or SRIOV config of a selected\r\n"
    "       adapter.\r\n"
    "       - 'cfg multi-function' will display the current configuration\r\n"
    "       of the selected adapter.\r\n"
    "       - 'cfg multi-function -s <filename>' will save the current \r\n"
    "       configuration into a XML file.\r\n"
    "       - 'cfg multi-function -c <filename>' will configure the selected\r\n"
    "       adapter settings with the specified XML file.\r\n"
    "       - 'cfg multi-function -o <filename>' will configure the selected\r\n"
    "       adapter settings with the specified XML file. This option will \r\n"
    "       overwrite SRIOV configuration if there is any conflict between \r\n"
    "       Multi-function configuration and SRIOV configuration.\r\n"
    "       - 'cfg sriov' will display the current sriov configuration of the\r\n"
    "       selected adapter.\r\n"
    "       - 'cfg sriov -s <filename>' will save the current sriov configuration\r\n"
    "         into a XML file.\r\n"
    "       - 'cfg sriov -c <filename>' will configure sriov settings of the \r\n"
    "       selected adapter with the specified XML file.\r\n"
    "       All keys and command operands are case insensitive.\r\n"
    "       valid key: \r\n"
    "         \"Multi-Function mode\", -p and -f options not required.\r\n"
    "         \"FlowControl\" \r\n"
    "         \"Ethernet/Ndis\" \r\n"
    "         \"iSCSI\"\r\n"
    "         \"FCoE\"\r\n"
    "         \"MaxBandwidth\"\r\n"
    "         \"RelativeBandwidth\"\r\n"
    "         \"TRELMO VIF Profile\"\r\n"
    "         \"TRELMO VIF Profile List\"\r\n"
    "Usage: cfg <Advanced [[default]|[parameter]|[parameter=value]]\r\n"
    "    Get/set configuration parameters of the selected Port.\r\n"
    CFG_USAGE_TYPING_RULES
    "\n    Examples:\r\n"
    CFG_ADVANCED_USAGE_FORMS
    "\nUsage: cfg < VLAN [\"VLAN Configuration\" |\r\n"
    "                   { -[s|c|o] <filename> }] >\r\n"
    "       display/save/set VLAN config of a selected\r\n"
    "       adapter.\r\n"
    "       - 'cfg VLAN' will display the current configuration\r\n"
    "       of the selected adapter.\r\n"
    "       - 'cfg VLAN -s <filename>' will save the current \r\n"
    "       configuration into a XML file.\r\n"
    "       - 'cfg VLAN -c <filename>' will configure the selected\r\n"
    "       adapter settings with the specified XML file.\r\n"
    "       - The 'VLAN_IDPool' is string of bits to be set. e.g  \"2 3 4-8 9\"\r\n";

// The braces around the file name are notation and are not typed: CmdUpgrade hands its second word
// whole to the upgrade as the path.
const char kUpgradeUsage[] =
    "Usage: upgrade < -mbi {<filename>} >\r\n"
    "NOTE: It will Upgrade/Downgrade the FW Image forcefully.\r\n";

}  // namespace

// The ids are those of the command table kPhyAdapterRows: info 1, cfg 2, upgrade 3. Id 0, by which
// the processor's Usage asks for the list of commands, has no text here and gives null just as 4
// does, so a caller has to test the result before printing it. A renumbered row needs the same
// change in this switch.
const char* PhyAdapterUsageText(unsigned int id) {
  switch (id) {
    case 1: return kAdapterUsageInfoUsage;
    case 2: return kAdapterUsageCfgUsage;
    case 3: return kUpgradeUsage;
    default: return nullptr;
  }
}
