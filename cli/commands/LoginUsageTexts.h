// The options of the iSCSI "login" usage texts, which the host and the iSCSI
// device contexts share, as string literals so that each usage text stays
// one constant.
#ifndef VTDM_CLI_COMMANDS_LOGIN_USAGE_TEXTS_H
#define VTDM_CLI_COMMANDS_LOGIN_USAGE_TEXTS_H

// From the iface file name to the last switch's note.
#define LOGIN_USAGE_OPTIONS \
    "             [-if <iface file name>]\r\n"                                        \
    "             [-iu <Initiator CHAP name>] [-ip <Initiator CHAP secret>]\r\n"      \
    "             [-b] [-e] [-d] [-o] [-mu] [-ir]\r\n"                                \
    "    - '-n' is an optional parameter. If '-n' option is not specified, it is\r\n" \
    "    3260 by default.\r\n"                                                        \
    "    - If CHAP name and CHAP secret are both not empty, then CHAP\r\n"            \
    "    authentication will be used for login.\r\n"                                  \
    "    - '-b' option specify whether the connection should persist\r\n"             \
    "    across reboot sessions.\r\n"                                                 \
    "    - '-e' option specify use header digest for login.\r\n"                      \
    "    - '-d' option specify use data digest for login.\r\n"                        \
    "    - '-o' option specify enable MPIO.\r\n"                                      \
    "    - '-mu' option specify Mutual CHAP Authentication type is used.\r\n"         \
    "    - '-ir' option specify iSER target type is used.\r\n"

#endif
