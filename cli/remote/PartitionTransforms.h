// Transforms of a function's partitioning configuration (both generations),
// its NIV configuration, its VLAN table and its SR-IOV records between the host API's flat records
// and the agent's trees. toHostApi 1 clears the host API's record and fills
// it from the wire, 0 builds the wire from the record. With P ports, the
// function k of port i (k counted along the port's chain) is the entry
// i + k * P of the record; the callers give P, at least 1.
#ifndef VTDM_CLI_PARTITION_TRANSFORMS_H
#define VTDM_CLI_PARTITION_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

// The partitioning trees: building allocates every node with calloc (the
// caller frees the tree with gu_FreeNparTree); false when memory ran out,
// with what was built still linked.
bool gu_xform_GamNparCfg_And_RpcNparCfg(GAM_NIC_PART_CFG* config, NicPartConfig* wire, int toHostApi,
                                        uint32_t ports);
bool gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(GAM_K8YXX_NIC_PART_CFG* config, NicPartConfig* wire, int toHostApi,
                                             uint32_t ports);
void gu_FreeNparTree(NicPartConfig* wire);
// The VLAN table: reading takes P from the number of port nodes the agent
// sent (at most four are kept); building takes the caller's P.
bool gu_xform_GamVlanCfg_And_RpcVlanCfg(GAM_NIC_VLAN_TABLE_CFG* table, NicVLANConfig* wire, int toHostApi,
                                        uint32_t ports);
void gu_FreeVlanTree(NicVLANConfig* wire);

// The NIV configuration: building (0) fills a tree the caller has built,
// whose first four port nodes carry two function nodes each for the
// record's eight function entries (the n-th function node the n-th entry,
// counted across the ports), and changes none of its links: 1, converting
// nothing, for a tree without that room. Reading (1) clears the record,
// sets its version 3 and takes the first four port nodes and at most eight
// function nodes. The port and function entries cross one by one.
int gu_xform_GamNivCfg_And_RpcNivCfg(GAM_NIV_CFG* config, NIVConfig* wire, int toHostApi);
void gu_xform_GamNivPortCfg_And_RpcNivPortCfg(VtDM_NIV_PORT_CFG* port, NIVPortConfig* wire, int toHostApi);
void gu_xform_GamNivFuncCfg_And_RpcNivFuncCfg(VtDM_NIV_FUNC_CFG* function, NIVFunctionConfig* wire, int toHostApi);
// Frees every port and function node of a NIV tree built with calloc.
void gu_FreeNivTree(NIVConfig* wire);

void gu_xform_GamSriovSwitchAndRpcSriovSwitch(GAM_SRIOV_SWITCH_INFO* info, SRIOVSwitchInfo* wire, int toHostApi);
void gu_xform_GamSriovSwitchStatsAndRpcSriovSwitchStats(GAM_SRIOV_SWITCH_STATS* stats, SRIOVSwitchStats* wire,
                                                        int toHostApi);
void gu_xform_GamSriovVfInfo_And_RpcSriovVfInfo(GAM_SRIOV_VF_INFO* info, SriovVFInfo* wire, int toHostApi);
void gu_xform_GamSriovVfStats_And_RpcSriovVfStats(GAM_SRIOV_VF_STATS* stats, SriovVFStats* wire, int toHostApi);
// A VF's header and one of its names on their own (no version stamped).
void gu_xform_GamSriovHeader_And_RpcSriovHeader(GAM_SRIOV_VF_HDR* header, SriovVFHeader* wire, int toHostApi);
void gu_xform_GamSriovName_And_RpcSriovName(GAM_SRIOV_NAME* name, SRIOVName* wire, int toHostApi);

#endif
