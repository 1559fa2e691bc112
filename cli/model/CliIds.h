// The command line utility's ids, in one place: the model's statuses, the
// kinds of its objects, the feature codes its support tests take and the
// target types of the shell's context.
#ifndef VTDM_CLI_MODEL_CLI_IDS_H
#define VTDM_CLI_MODEL_CLI_IDS_H

#include <cstdint>

// The model's statuses.
constexpr uint32_t kModelOk = 0;
constexpr uint32_t kModelNoAnswer = 30;  // not read, not valid, nothing on the chain answers
constexpr uint32_t kModelNotFound = 31;  // not found, or a host read failed
constexpr uint32_t kModelNotOnThisOS = 32;  // not supported on this host's OS or this object
constexpr uint32_t kModelNotSupported = 33;
constexpr uint32_t kModelHostCallFailed = 34;  // a host API call or the refresh after it failed
constexpr uint32_t kModelLiveDataSuspended = 128;
constexpr uint32_t kModelNotConnected = 130;  // no connected host to reach the object through
constexpr uint32_t kModelNoProfile = 131;  // no connection profile on the parent chain
constexpr uint32_t kModelNoImp = 132;  // handle without implementation object
constexpr uint32_t kModelAgentPasswordRefused = 194;  // the agent refused the current password
constexpr uint32_t kModelAgentLoginRefused = 195;     // the agent refused the host login
constexpr uint32_t kModelCancelled = 133;  // cancelled, or connection type not supported
constexpr uint32_t kModelRestartNeeded = 268;  // accepted, takes effect after a restart

// Object kinds.
enum : int32_t {
  kObjHost = 1,
  kObjPhysicalAdapter = 2,
  kObjPhysicalPort = 3,
  kObjFunctionWindows = 4,
  kObjFunctionLinux = 5,
  kObjNdisWindows = 6,
  kObjIscsi = 7,
  kObjFCoE = 8,
  kObjIscsiPortal = 9,
  kObjIscsiDiscoveryPortal = 10,
  kObjVNPort = 11,
  kObjIscsiSession = 12,
  kObjIscsiTarget = 13,
  kObjFCoETarget = 14,
  kObjLun = 15,
  kObjLun4IScsiTargetView = 16,
  kObjTeam = 17,
  kObjVirNic = 18,
  kObjTeamMgrDataInfo = 19,
  kObjNdis = 20,
};

// The container's own statuses.
constexpr uint32_t kContainerHostUnreachable = 2;  // the host could not be connected
constexpr uint32_t kContainerNoHostName = 19;  // the host did not give its name
constexpr uint32_t kContainerAlreadyAdded = 121;  // the host is already added
// The connection reached a host that is listed already under another name or
// road (the same host handle); the profile's host handle names it.
constexpr uint32_t kContainerSameHost = 122;
// A reply of the host's agent was refused (too large or malformed): the host
// is not connected.
constexpr uint32_t kContainerReplyRefused = 123;

// Feature codes of the objects' support tests (IsThisFeatureSupported) and
// of Utility::IsFeatureSupported; the codes without a name here are decided
// only in that table.
constexpr uint32_t kFeatureIscsiMgmt = 1;  // iSCSI session login and logout, HBA management
constexpr uint32_t kFeatureFcoe = 3;
constexpr uint32_t kFeatureIscsi = 4;
constexpr uint32_t kFeatureDcbx = 5;
constexpr uint32_t kFeatureRbxBoot = 6;    // the option ROM's boot configuration
constexpr uint32_t kFeatureIscsiBoot = 7;  // iSCSI boot configuration
constexpr uint32_t kFeatureFcoeBoot = 8;   // FCoE boot configuration
constexpr uint32_t kFeatureCustomStats = 9;  // a port's custom statistics
constexpr uint32_t kFeatureBootAgentVendor = 10;  // the boot agent's vendor capability
constexpr uint32_t kFeatureResources = 11;  // resource configuration
constexpr uint32_t kFeatureNpar = 12;  // NIC partitioning
constexpr uint32_t kFeatureDriverDate = 13;
constexpr uint32_t kFeatureNdisAdvParams = 14;  // advanced parameters of a NIC device
constexpr uint32_t kFeatureNiv = 16;
constexpr uint32_t kFeatureEee = 19;  // Energy Efficient Ethernet
constexpr uint32_t kFeatureSriov = 20;
constexpr uint32_t kFeaturePortEee = 21;  // per-port EEE of a Windows host
constexpr uint32_t kFeatureDiagTests = 23;  // self tests and cable analysis
constexpr uint32_t kFeatureNetworkTest = 24;
constexpr uint32_t kFeaturePhyDependent = 25;  // a capability the PHY type decides
constexpr uint32_t kFeatureAdvancedParams = 27;  // advanced parameters of a function
constexpr uint32_t kFeatureResetStats = 29;
constexpr uint32_t kFeatureStorageMgmt = 30;

// Target types of the command line utility (0: none; 1 to 3 unused).
typedef int32_t CliTargetType;
enum : int32_t {
  kCliTargetNone = 0,
  kCliTargetTeam = 4,
  kCliTargetDevcon = 5,
  kCliTargetTeamview = 6,
  kCliTargetNdis = 7,
  kCliTargetVbd = 8,
  kCliTargetIscsi = 9,
  kCliTargetIscsiPortal = 10,
  kCliTargetFcoe = 11,
  kCliTargetFcPort = 12,
  kCliTargetIscsiTarget = 13,
  kCliTargetFcoeTarget = 14,
  kCliTargetAdapter = 15,
  kCliTargetPort = 16,
  kCliTargetHost = 17,
  kCliTargetLun = 18,
  kCliTargetVnic = 19,
  kCliTargetSystem = 20,
};

#endif
