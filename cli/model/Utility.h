// The command line utility's stateless tests and conversions (one global
// instance, gUtil). This file holds the network address routines: address
// texts and records, MAC and world-wide-name texts, byte strings, IPv6 prefix
// masks, the discovery address range, the local broadcast addresses and the
// address lists of an adapter's IP configuration.
#ifndef VTDM_CLI_MODEL_UTILITY_H
#define VTDM_CLI_MODEL_UTILITY_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

// Address families as the host API's records number them.
enum : uint16_t { kModelFamilyIPv4 = 2, kModelFamilyIPv6 = 23 };

// An address as the model's portal and connection records carry it.
#pragma pack(push, 1)
struct ModelIPAddress {
  uint16_t Family;
  uint16_t Reserved;
  uint8_t Address[16];  // IPv4: bytes 0-3, network byte order
  uint32_t Port;
  uint32_t Unused;
};
// The short form: family and address only.
struct ModelShortIPAddress {
  uint16_t Family;
  uint16_t Reserved;
  uint8_t Address[16];
};
// An IPv6 entry whose socket address starts at its byte 8.
struct ModelIPv6AddrEntry {
  uint8_t Header[8];
  uint8_t SockAddr[28];  // struct sockaddr_in6
};
#pragma pack(pop)
static_assert(sizeof(ModelIPAddress) == 28, "address record layout");
static_assert(sizeof(ModelShortIPAddress) == 20, "short address record layout");

// A typed address value: kind 1 IPv4 (4 bytes), kind 2 IPv6 (16 bytes), any
// other kind a text.
struct TypedAddress {
  uint32_t Kind;
  uint8_t Bytes[16];
  TslyStringT<char> Text;
};

// The IP configuration of one network connection.
struct AdapterIpConfiguration {
  struct IPv4WithMask { char Address[20]; char Mask[20]; };
  struct IPv6WithPrefix { char Address[40]; char Prefix[5]; };
  struct IPv4Text { char Address[20]; };
  struct IPv6Text { char Address[40]; };
  uint32_t AddressAdded = 0;  // set once an address was added
  std::vector<IPv4WithMask> IPv4Addresses;
  std::vector<IPv6WithPrefix> IPv6Addresses;
  std::vector<IPv4Text> IPv4Gateways;
  std::vector<IPv6Text> IPv6Gateways;
  std::vector<IPv4Text> IPv4DnsServers;
  std::vector<IPv6Text> IPv6DnsServers;
};

class Utility {
 public:
  typedef TslyStringT<char> Text;

  // Results of GetDiscoveryIPRange.
  enum { IPRange_Ok = 0, IPRange_BadFirst = 1, IPRange_BadLast = 2, IPRange_NotLastByte = 3 };
  // Result of the Add... routines for a text that is no address.
  enum { kNotAnAddress = 238 };
  // Result of StringToIPAddress and TypedAddressToIPAddress for no address.
  enum { kNoAddress = 30 };

  // Where console errors go (stderr unless the shell sets its printer).
  typedef void (*ConsoleErrorPrinter)(const char* text);
  static void SetConsoleErrorPrinter(ConsoleErrorPrinter printer);

  // Texts and records.
  bool ParseIPv4Address(const char* text, uint32_t* address) const;
  bool IsValidIPv4Address(const char* text, uint32_t* address = nullptr) const;
  bool IsValidIPv6Address(const char* text, uint8_t* address16 = nullptr) const;
  uint32_t StringToIPAddress(const char* text, ModelIPAddress* out) const;
  uint32_t TypedAddressToIPAddress(const TypedAddress& typed, ModelIPAddress* out) const;
  Text IPv4ToString(uint32_t address) const;  // empty for 0
  Text IPv6ToString(const uint8_t* address16) const;
  Text SockAddrToString(const ModelIPAddress& address, bool addressOnly) const;
  Text IPAddrToString(const ModelShortIPAddress& address) const;
  Text SockAddrIn6ToString(const void* sockaddrIn6) const;
  Text IPv6AddrEntryToString(const ModelIPv6AddrEntry& entry) const;
  bool IsSameIPAddress(bool withPort, const ModelIPAddress& a, const ModelIPAddress& b) const;
  bool NormalizeIPv4Text(const char* text, Text& out) const;
  bool IsNumberInRange(const char* text, int min, int max) const;
  bool IsValidIPv4Text(const char* text) const;
  uint32_t ResolveHostName(const char* name, Text& out) const;

  // MAC addresses, world-wide names and byte strings.
  bool HexStringToMac(const char* text, uint8_t* mac6) const;
  bool ParseWwnText(const char* text, uint8_t* wwn8) const;
  const uint8_t* HexTextToBytes(const char* text) const;
  const char* BytesToPrintableText(const uint8_t* bytes, uint32_t count, bool* isBinary,
                                   bool networkOrder) const;
  void TextToByteString(const char* text, uint8_t* data20, uint32_t* length, bool isHex,
                        bool networkOrder) const;

  // IPv6 prefixes.
  Text PrefixLengthToIPv6Mask(int prefixLength) const;
  bool IPv6MaskToPrefixLength(const char* text, int* length) const;

  // Interfaces, ranges and lists.
  bool GetLocalBroadcastAddresses(std::vector<Text>& out) const;
  uint32_t GetDiscoveryIPRange(const char* first, const char* last, bool* isIPv4,
                               uint8_t* firstV4, uint8_t* lastV4, uint8_t* firstV6,
                               uint8_t* lastV6) const;
  uint32_t CheckDiscoveryIPRange(const char* first, const char* last,
                                 bool* isIPv4 = nullptr) const;
  uint32_t AddIPAddressWithMask(AdapterIpConfiguration& config, const char* address,
                                const char* mask) const;
  uint32_t AddGatewayAddress(AdapterIpConfiguration& config, const char* address) const;
  uint32_t AddDnsServerAddress(AdapterIpConfiguration& config, const char* address) const;
};

extern Utility gUtil;

#endif
