// Transforms of the extended link status of a function: the link, its
// addresses and its offload capabilities, from the agent's record toward the
// host API (the other direction only clears the wire record, except for the
// address, MAC and unicast parts), and the address conversions they share.
#ifndef VTDM_CLI_LINK_STATUS_TRANSFORMS_H
#define VTDM_CLI_LINK_STATUS_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamIPAddr_And_RpcIPAddr(GAM_IPADDR* address, IPAddress* wire, int toHostApi);
// The byte form of an address (no texts): wType 0 the 16 bytes raw in
// acIPAddress (family 2), 1 in wIPAddress (family 23).
void gu_xform_GamIPAddr_And_RpcIPAddr2(GAM_IPADDR* address, IPAddress* wire, int toHostApi);
void gu_xform_GamIP_Address_And_RpcIPAddr(GAM_IP_ADDRESS* address, IPAddress* wire, int toHostApi);
void gu_xform_GAM_IPADDR_And_GAM_IP_ADDRESS(GAM_IPADDR* address, GAM_IP_ADDRESS* record, int toHostApi);
void gu_To_GamIP_Address_FromString(GAM_IP_ADDRESS* record, const char* text);
void gu_xform_GamUnicastIP_And_RpcUnicastIP(VtDM_IP_UNICAST_ADDRESS* address, UnicastIPAddress* wire,
                                            int toHostApi);
void gu_xform_GamLinkStatEx_And_RpcLinkStatInfo(GAM_LINK_STATUS_EX_INFO* info, LinkStatusInfo* wire,
                                                int toHostApi);

#endif
