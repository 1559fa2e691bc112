// Records of the device-access API that the device access core fills and keeps
// in its adapter records: the basic NIC record, the IPv6 address records, the
// boot agent parameter block, and the NIC type and flag codes.
//
// These are plain records of fixed layout; the API hands them out unchanged,
// so their sizes are checked here.
#ifndef VTDM_CORE_VTMAPI_TYPES_H
#define VTDM_CORE_VTMAPI_TYPES_H

#include <cstddef>
#include <cstdint>

// NIC types (`Vt_ADAPTER_INFO::nic_type`).
constexpr uint32_t VT_NIC_NOT_SUPPORTED = 0;  // not one of the maker's supported devices
constexpr uint32_t VT_NIC_K377 = 2;           // first generation (Wexa) or another supported driver
constexpr uint32_t VT_NIC_UNKNOWN = 3;        // not yet known (initial value)
constexpr uint32_t VT_NIC_K373 = 4;           // second generation, driver "kzx2"
constexpr uint32_t VT_NIC_K8V47 = 5;          // Morvik, driver "kzx2x"
constexpr uint32_t VT_NIC_K8YXX = 6;          // Zr4, driver "ozde", and the Zr4 storage functions
constexpr uint32_t VT_NIC_RIVULET = 7;        // Rvu, driver "rivulet"
constexpr uint32_t VT_NIC_ISCSI = 103;        // iSCSI (or iSER) child of a network function
constexpr uint32_t VT_NIC_FCOE = 105;         // FCoE child of a network function

// Flag bits of an adapter record (`_ADAPTER_INFO::flags`), reported as the
// flags word of the extended NIC record.
constexpr uint32_t VTMAPI_NO_MINIPORT = 0x01;         // no network driver: not counted
constexpr uint32_t VTMAPI_ASF_POSSIBLE = 0x02;        // ASF management is possible
constexpr uint32_t VTMAPI_FCOE_FUNC = 0x04;           // Zr4 storage function, driver "ozdf"
constexpr uint32_t VTMAPI_ISCSI_FUNC = 0x08;          // Zr4 storage function, driver "ozdi"
constexpr uint32_t VTMAPI_VTMK8YXX_KLDEVICE = 0x10;   // Zr4, PCI device id 0x80xx
constexpr uint32_t VTMAPI_VTMK8YXX_JWDEVICE = 0x20;   // Zr4, PCI device id 0x16xx
constexpr uint32_t VTMAPI_VTMK8YXX_KLPDEVICE = 0x40;  // Zr4, PCI device id 0x81xx; speed_cap_mask_hi valid

// A socket address as the API hands it out: the family, then the bytes of the
// address laid out as the family's sockaddr (for AF_INET6 a sockaddr_in6, so
// the 16 address bytes start 8 bytes into the record).
typedef struct Vt_IP_ADDRESS {
  uint16_t sa_family;
  char sa_data[26];
} Vt_IP_ADDRESS;

// Offset of the IPv6 address bytes inside Vt_IP_ADDRESS.
constexpr size_t VT_IP_ADDRESS_IPV6_OFFSET = 8;

typedef enum VTMAPI_IP_PREFIX_ORIGIN : uint32_t {
  VtmapiIpPrefixOriginOther = 0,
  VtmapiIpPrefixOriginManual = 1,
  VtmapiIpPrefixOriginWellKnown = 2,
  VtmapiIpPrefixOriginDhcp = 3,
  VtmapiIpPrefixOriginRouterAdvertisement = 4,
} VTMAPI_IP_PREFIX_ORIGIN;

typedef enum VTMAPI_IP_SUFFIX_ORIGIN : uint32_t {
  VtmapiIpSuffixOriginOther = 0,
  VtmapiIpSuffixOriginManual = 1,
  VtmapiIpSuffixOriginWellKnown = 2,
  VtmapiIpSuffixOriginDhcp = 3,
  VtmapiIpSuffixOriginLinkLayerAddress = 4,
  VtmapiIpSuffixOriginRandom = 5,
} VTMAPI_IP_SUFFIX_ORIGIN;

typedef enum VTMAPI_IP_DAD_STATE : uint32_t {
  VtmapiIpDadStateInvalid = 0,
  VtmapiIpDadStateTentative = 1,
  VtmapiIpDadStateDuplicate = 2,
  VtmapiIpDadStateDeprecated = 3,
  VtmapiIpDadStatePreferred = 4,
} VTMAPI_IP_DAD_STATE;

// The best IPv6 unicast address of an interface with its DHCP lifetimes.
typedef struct Vt_IP_UNICAST_ADDRESS {
  uint32_t valid;
  uint32_t Flags;
  Vt_IP_ADDRESS Address;
  uint8_t PrefixLength;
  uint8_t reserved1[35];
  VTMAPI_IP_PREFIX_ORIGIN PrefixOrigin;
  VTMAPI_IP_SUFFIX_ORIGIN SuffixOrigin;
  VTMAPI_IP_DAD_STATE DadState;
  uint32_t ValidLifetime;      // seconds
  uint32_t PreferredLifetime;  // seconds
  uint32_t LeaseLifetime;      // seconds
  uint8_t reserved2[32];
} Vt_IP_UNICAST_ADDRESS;

// The IPv6 default gateway of an interface.
typedef struct Vt_IP_ADAPTER_GATEWAY_ADDRESS {
  uint32_t valid;
  Vt_IP_ADDRESS Address;
} Vt_IP_ADAPTER_GATEWAY_ADDRESS;

// The basic NIC record. Text fields are NUL-terminated; MAC addresses are 12
// upper-case hexadecimal digits.
typedef struct Vt_ADAPTER_INFO {
  uint32_t nic_type;  // VT_NIC_*
  uint32_t handle;    // NIC handle
  char title[120];
  char product_name[80];
  uint32_t member_type;  // team member type (not set on this platform)
  char description[120];
  uint32_t dhcp_enabled;
  char ip_addr[20];
  char subnet_mask[20];
  char default_gateway[20];
  uint32_t driver_loaded;
  char current_mac_addr[20];
  char permanent_mac_addr[20];
  char driver_version[40];
  uint32_t vlan_id;
  char vlan_name[40];
  uint32_t state;
  uint32_t link_speed;  // Mbit/s
} Vt_ADAPTER_INFO;

// Boot agent (option ROM) parameters of a port: 14 words; the caller sets
// `version` (3 across the core).
typedef struct Vt_RBX_PARAMS {
  uint32_t version;
  uint32_t rbx_enable;
  uint32_t boot_prot;  // boot protocol: 4 iSCSI, 5 FCoE
  uint32_t bootstrap;
  uint32_t banner_enable;
  uint32_t banner_timeout;
  uint32_t hot_key;
  uint32_t link_speed;
  uint32_t wol_enable;
  uint32_t vlan_enable;
  uint32_t vlan_id;
  uint32_t retry;
  uint32_t prevent_fcoe;
  uint32_t prevent_iscsi;
} Vt_RBX_PARAMS;

static_assert(sizeof(Vt_IP_ADDRESS) == 28, "Vt_IP_ADDRESS is 28 bytes");
static_assert(sizeof(Vt_IP_UNICAST_ADDRESS) == 128, "Vt_IP_UNICAST_ADDRESS is 128 bytes");
static_assert(offsetof(Vt_IP_UNICAST_ADDRESS, Address) == 8 &&
                  offsetof(Vt_IP_UNICAST_ADDRESS, PrefixLength) == 36 &&
                  offsetof(Vt_IP_UNICAST_ADDRESS, PrefixOrigin) == 72 &&
                  offsetof(Vt_IP_UNICAST_ADDRESS, LeaseLifetime) == 92,
              "Vt_IP_UNICAST_ADDRESS layout");
static_assert(sizeof(Vt_IP_ADAPTER_GATEWAY_ADDRESS) == 32, "Vt_IP_ADAPTER_GATEWAY_ADDRESS is 32 bytes");
static_assert(sizeof(Vt_ADAPTER_INFO) == 532, "Vt_ADAPTER_INFO is 532 bytes");
static_assert(offsetof(Vt_ADAPTER_INFO, driver_loaded) == 396 &&
                  offsetof(Vt_ADAPTER_INFO, driver_version) == 440 &&
                  offsetof(Vt_ADAPTER_INFO, link_speed) == 528,
              "Vt_ADAPTER_INFO layout");
static_assert(sizeof(Vt_RBX_PARAMS) == 14 * 4, "Vt_RBX_PARAMS is 14 words");

#endif
