// A double of host API calls for the tests of this program (linked with
// --wrap): a parameter write can be made to answer a status of the test's
// choosing after the real write, host refreshes are counted, and a
// function's resource configuration can be served and its writes recorded
// (no simulated host keeps one).
#ifndef VTDM_TESTS_CLI_MODEL_HOST_API_DOUBLE_H
#define VTDM_TESTS_CLI_MODEL_HOST_API_DOUBLE_H

#include "HostApi.h"

#include <string>
#include <utility>
#include <vector>

namespace api_double {

// The status every parameter write answers once the real write succeeded; 0
// leaves the real answer.
extern GAM_STATUS writeAnswer;
// Host refreshes asked since the last reset.
extern int refreshes;
// While resourceServed is set, resource reads answer 0 with resourceRecord,
// and resource writes are recorded in resourceWrites and answer
// resourceAnswer; otherwise both calls go to the host API.
extern bool resourceServed;
extern GAM_RESOURCE_CONFIG_PARAMS resourceRecord;
extern std::vector<GAM_RESOURCE_CONFIG_PARAMS> resourceWrites;
extern GAM_STATUS resourceAnswer;

// The iSCSI device whose general configuration reads as on IPv4 DHCP (the
// addresses it lists kept), with the IPv6 address text iscsiExtraIPv6
// added to its list when not empty; 0 leaves every device as read.
extern uint32_t iscsiDevice;
extern std::string iscsiExtraIPv6;

// While nivServed is set, NIV reads answer 0 with nivRecord, and NIV writes
// are recorded in nivWrites and answer nivAnswer; otherwise both calls go
// to the host API.
extern bool nivServed;
extern GAM_NIV_CFG nivRecord;
extern std::vector<GAM_NIV_CFG> nivWrites;
extern GAM_STATUS nivAnswer;
// Every TOE switch asked of a NIC device (its handle and the enable byte),
// after which the call goes on to the host API.
extern std::vector<std::pair<uint32_t, uint8_t>> toeSwitches;

// While not 0, every adapter entry the host API reads answers this chip
// revision word, the rest of the entry as read (the simulated adapters carry
// no other chip numbers than their devices').
extern uint32_t adapterChipRevID;
// While adapterLinkSettingServed is set, every adapter entry answers this
// link setting word (its low 16 bits are the boot link speeds it offers).
extern bool adapterLinkSettingServed;
extern uint32_t adapterLinkSetting;
// While adapterEditionServed is set, the entry of the adapter whose handle
// is adapterEditionHandle answers these device and subsystem ids (an OEM
// edition no simulated adapter is).
extern bool adapterEditionServed;
extern uint32_t adapterEditionHandle;
extern uint32_t adapterDeviceID;
extern uint32_t adapterSubsystemVendorID;
extern uint32_t adapterSubsystemID;

// While portRecordServed is set, every port record the host API reads
// answers these two external PHY configuration words, the rest as read.
extern bool portRecordServed;
extern uint32_t portExtPhyConfig;
extern uint32_t portExtPhyConfig2;
// While linkServed is set, every link status the host API reads answers
// these driver-loaded word and supported flags, the rest as read.
extern bool linkServed;
extern uint32_t linkDriverLoaded;
extern uint32_t linkSupportedFlags;
// While linkAddressZeroed is set, every link status the host API reads
// carries the IPv4 address 0.0.0.0, the rest as read.
extern bool linkAddressZeroed;
// While partitionUnflagged is set, every partitioning record the host API
// reads answers flags 0 (not in force), the rest as read.
extern bool partitionUnflagged;
// While partitionPreventsFcoe is set, every partitioning record the host API
// reads prevents FCoE.
extern bool partitionPreventsFcoe;
// While functionPhyServed is set, every function record the host API reads
// answers these external PHY configuration and port default configuration
// words, the rest as read.
extern bool functionPhyServed;
extern uint32_t functionExtPhyConfig;
extern uint32_t functionPortDefaultCfg;
// While vpdServed is set, every VPD read answers these keyword and value
// pairs, in order.
extern bool vpdServed;
extern std::vector<std::pair<std::string, std::string>> vpdRecords;

}  // namespace api_double

#endif
