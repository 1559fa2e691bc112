// Ethtool request transport and link settings.
//
// Every ethtool request of the link and parameter code goes through
// send_ethtool_ioctl, which opens a fresh datagram socket through the driver
// seam, issues SIOCETHTOOL for the adapter's interface and closes the socket.
// On top of it: the link settings in both kernel forms (the current
// ETHTOOL_GLINKSETTINGS/SLINKSETTINGS with its word-count handshake, and the
// legacy ETHTOOL_GSET), the table of link modes the system knows by name, and
// the small queries built on it.
//
// Results are signed 32-bit; a transport result of 0 or more is success.
#ifndef VTDM_LINK_ETHTOOL_H
#define VTDM_LINK_ETHTOOL_H

#include <cstddef>
#include <cstdint>
#include <linux/ethtool.h>
#include <net/if.h>

struct _ADAPTER_INFO;

// Ethtool command numbers used here (the kernel's).
constexpr uint32_t kEthtoolGset = 0x1;
constexpr uint32_t kEthtoolGlink = 0xa;
constexpr uint32_t kEthtoolGlinkSettings = 0x4c;
constexpr uint32_t kEthtoolSlinkSettings = 0x4d;

// Status numbers of the link queries.
constexpr int kEthtoolStatusMissingArg = 5;
constexpr int kEthtoolStatusLegacyFailed = 8;
constexpr int kEthtoolStatusDataNotFound = 235;

// The kernel's 48-byte link-settings header (struct ethtool_link_settings
// without its trailing mode words).
struct EthtoolLinkSettingsHeader {
  uint32_t cmd;
  uint32_t speed;
  uint8_t duplex;
  uint8_t port;
  uint8_t phy_address;
  uint8_t autoneg;
  uint8_t mdio_support;
  uint8_t eth_tp_mdix;
  uint8_t eth_tp_mdix_ctrl;
  int8_t link_mode_masks_nwords;
  uint8_t reserved1[4];
  uint32_t reserved[7];
};
static_assert(sizeof(EthtoolLinkSettingsHeader) == 48, "kernel link-settings header");

// Words of the request buffer after the header, and the largest mode-word
// count the kernel can announce (a signed 8-bit count).
constexpr int kLinkModeBufferWords = 381;
constexpr int kLinkModeMaxWords = 127;

// The link-settings request buffer as the kernel takes it: the header and
// the three mode bitmaps packed one after another, each nwords long.
struct EthtoolLinkSettingsRequest {
  EthtoolLinkSettingsHeader hdr;
  uint32_t link_mode_data[kLinkModeBufferWords];
};
static_assert(sizeof(EthtoolLinkSettingsRequest) == 1572, "link-settings request buffer");

// Link settings as they travel inside the system; allocated zeroed by
// get_ethtool_linksettings, freed by the caller with free_ethtool_linksettings.
struct ethtool_linksettings_record {
  uint8_t flag;  // always 0; set_ethtool_linksettings refuses another value
  EthtoolLinkSettingsHeader hdr;
  uint32_t supported[kLinkModeMaxWords];
  uint32_t advertising[kLinkModeMaxWords];
  uint32_t lp_advertising[kLinkModeMaxWords];
};

// What GetEthtoolLinkInfo reports.
struct EthtoolLinkInfo {
  uint32_t speed;    // Mbps as the kernel reports it
  uint32_t duplex;   // the kernel's duplex byte
  uint32_t media;    // the kernel's port byte
  uint32_t autoneg;  // 1 when autonegotiation is among the supported modes
};

// One link mode the system knows by name.
struct LinkModeDef {
  uint32_t bit;      // the kernel's link-mode bit number
  const char* name;
};
constexpr size_t kModeDefCount = 37;
extern const LinkModeDef mode_defs[kModeDefCount];

// The kernel's autonegotiation link-mode bit (not a row of mode_defs).
constexpr uint32_t kLinkModeAutonegBit = 6;

// Issues SIOCETHTOOL with the envelope (name and ifr_data already filled);
// an answer of EOPNOTSUPP is retried once under "p" + the interface name when
// that name fits the name field (the envelope then keeps it). -1 when no
// socket can be opened.
int send_ethtool_ioctl(_ADAPTER_INFO* adapter, struct ifreq* envelope);

// ETHTOOL_GSET into a record the caller zeroed.
int EthtoolGetSettingsInfo(_ADAPTER_INFO* adapter, struct ethtool_cmd* settings);

// Sends a link-settings request buffer (command and word count set by the caller).
int EthtoolGetNewLinkSettingsInfo(_ADAPTER_INFO* adapter, EthtoolLinkSettingsRequest* request);

// The kernel handshake; null when the driver does not offer the current
// interface or memory is short.
ethtool_linksettings_record* get_ethtool_linksettings(_ADAPTER_INFO* adapter);
void free_ethtool_linksettings(ethtool_linksettings_record* record);

// ETHTOOL_SLINKSETTINGS from a record read by get_ethtool_linksettings;
// -1 (nothing sent) when the record is refused.
int set_ethtool_linksettings(_ADAPTER_INFO* adapter, const ethtool_linksettings_record* record);

// ETHTOOL_GLINK; *link_status is 1 only when the query succeeded and the
// kernel reported a link.
int EthtoolGetLinkStatus(_ADAPTER_INFO* adapter, uint32_t* link_status);

// The legacy supported-modes word; 8 when ETHTOOL_GSET fails.
int GetSpeedDuplexEnumInformation(_ADAPTER_INFO* adapter, uint32_t* supported);

// 1 when bit is below 4064 and set in the bitmap, else 0.
int ethtool_link_mode_test_bit(uint32_t bit, const uint32_t* bitmap);

// 0 with *supported 1 when the mode of mode_defs with that bit is supported;
// 235 when not; 5 for a missing argument.
int GetSpeedDuplexInfoFromEthtoolV2(_ADAPTER_INFO* adapter, uint32_t bit, uint32_t* supported);

// Speed, duplex, media and autonegotiation support; 235 when the link
// settings cannot be read, 5 for a missing argument.
int GetEthtoolLinkInfo(_ADAPTER_INFO* adapter, EthtoolLinkInfo* info);

#endif
