// The paragraphs that the "cfg" usage texts of several target kinds share,
// as string literals so that each usage text stays one constant.
#ifndef VTDM_CLI_COMMANDS_CFG_USAGE_TEXTS_H
#define VTDM_CLI_COMMANDS_CFG_USAGE_TEXTS_H

// How parameters, keys and values are typed.
#define CFG_USAGE_TYPING_RULES                                                    \
  "    All command/option/parameter/value are case insensitive.\r\n"            \
  "    All parameter/key/value have to be specified within the double quotes.\r\n" \
  "    No space is allowed before or after the '=' in the \"parameter=value\"\r\n" \
  "    or the \"key=value\".\r\n"

// The forms of "cfg Advanced" and what they take.
#define CFG_ADVANCED_USAGE_FORMS                                                          \
  "    - \"cfg Advanced\" : display all Advanced parameters and their \r\n"                \
  "           current settings.\r\n"                                                     \
  "    - \"cfg Advanced default\" : set all Advanced parameters to their default values\r\n" \
  "    - \"cfg Advanced parameter\" : display the current setting\r\n"                     \
  "           and all valid settings of the specified parameter.\r\n"                      \
  "    - \"cfg Advanced parameter=value\" : set the specified value\r\n"                   \
  "           to the specified parameter.\r\n"                                             \
  "    Note:\r\n"                                                                          \
  "    - parameter specified has to be one that are displayed by \"cfg Advanced\".\r\n"    \
  "    - value specified has to be one of the valid settings of the parameter\r\n"         \
  "      that are displayed in \"cfg Advanced parameter\".\r\n"

#endif
