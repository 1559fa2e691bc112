// Demonstration wire records and two print routines of the agent's service
// layer, kept for trying a client without hardware; the running agent never
// uses them.
#ifndef VTLX_CORE_DEMO_H
#define VTLX_CORE_DEMO_H

#include <cstddef>

#include "vtlxremote.h"

// Fills the record with one port's worth of fixed demonstration values and
// returns it.
PortInfo* demo_fillPortInfo(PortInfo* port);
NicFunction* demo_fillNicFunctionInfo(NicFunction* nic);

// Logs " MAC Address    : [00:0E:1E:AB:CD:EF] " (INFO) for the six bytes.
void AppPrintMACAdress(const unsigned char* mac);
// Prints the bytes as upper-case hexadecimal pairs on standard output, a
// blank after every group bytes when group is not 0; length + 1.
int AppPrintHexString(const unsigned char* bytes, int length, int group);

#endif
