// The command line utility's stateless tests and conversions (one global
// instance, gUtil): the network address routines (address texts and records,
// MAC and world-wide-name texts, byte strings, IPv6 prefix masks, the
// discovery address range, the local broadcast addresses and the address
// lists of an adapter's IP configuration; UtilityAddress.cpp), the adapter
// kind, edition and feature tests (UtilityKinds.cpp over the tables of
// UtilityEditionTables.cpp) and the conversions, release tests and message
// texts (UtilityTexts.cpp; the firmware upgrade's are the library's).
#ifndef VTDM_CLI_MODEL_UTILITY_H
#define VTDM_CLI_MODEL_UTILITY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TslyString.h"

// Host API records the tests read (defined with the management C API's).
struct VtDM_AdapterEntry;
struct VtDM_FUNCTION_R_INFO;
typedef VtDM_AdapterEntry GAM_AdapterEntry;
typedef VtDM_FUNCTION_R_INFO GAM_FunctionInfo;
// Model records the tests read (ModelRecords.h).
struct LinkStatusExInfo;
struct DcbxAppEntry;
struct IscsiIPv4Info;
struct IscsiIPv6Info;
class Host;
class TeamMgrDataInfo;
struct OSVersionInfo;  // the host's operating-system record (DataObject.h)
struct FUNCTION_INFO;  // a PCI function's information (FunctionImp.h)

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

// A block of bytes owned by the object: zero-filled at construction, empty
// (null, size 0) for size 0 or when the block cannot be had.
class ByteBuffer {
 public:
  explicit ByteBuffer(uint64_t size);
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  void Clear();
  uint8_t* Data() const { return mData; }
  uint64_t Size() const { return mSize; }

 private:
  uint8_t* mData = nullptr;
  uint64_t mSize = 0;
};

class Utility {
 public:
  typedef TslyStringT<char> Text;

  Utility() = default;
  virtual ~Utility() = default;

  // Whether DCBX settings may be changed (kept in the settings file).
  static bool mbEnableDCBXConfig;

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

  // ---- Adapter kinds, editions and features (UtilityKinds.cpp) ----
  // One row of the edition table and of its three short lists: four PCI ids,
  // the adapter's model name and the edition flags.
  struct DEVICE_INFO {
    uint32_t uVendorId;
    uint32_t uDeviceId;
    uint32_t uSubSystemVendorId;
    uint32_t uSubSystemDeviceId;
    const char* ChipNumberStr;
    uint64_t uFlags;
  };
  // One row of the Ardent edition table: vendor, device, subsystem vendor,
  // subsystem id, the mode-support byte (low byte) and a second device id.
  struct ARDENT_DEVICE {
    uint16_t VendorId;
    uint16_t DeviceId;
    uint16_t SubVendorId;
    uint16_t SubDeviceId;
    uint16_t ModeSupport;
    uint16_t DeviceId2;
  };
  // The tables the edition tests scan: the first four end with a row whose
  // uDeviceId is 0xFFFFFFFF, the Ardent table has a count.
  struct EditionTables {
    const DEVICE_INFO* Editions;
    const DEVICE_INFO* ArdentEOpen;
    const DEVICE_INFO* OneGPort;
    const DEVICE_INFO* Block1G;
    const ARDENT_DEVICE* Ardent;
    uint32_t ArdentCount;
  };
  static const EditionTables& BuiltInEditionTables();
  // Tables the edition tests use from now on (null: the built-in ones).
  static void UseEditionTables(const EditionTables* tables);

  bool IsUnknownAdapter(const GAM_AdapterEntry& entry) const;
  bool IsMorvikAdapter(const GAM_AdapterEntry& entry) const;
  bool IsZv2Adapter(const GAM_AdapterEntry& entry) const;
  bool IsZv2AdapterType(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsZVIII(const GAM_AdapterEntry& entry) const;
  bool IsK8YXXAdapter(const GAM_AdapterEntry& entry) const;
  bool IsK373Adapter(const GAM_AdapterEntry& entry) const;
  bool IsK372Adapter(const GAM_AdapterEntry& entry) const;
  bool IsK375Adapter(const GAM_AdapterEntry& entry) const;
  bool IsK8V47Adapter(const GAM_AdapterEntry& entry) const;
  bool IsK8V44Adapter(const GAM_AdapterEntry& entry) const;
  bool IsChipNum168A(const GAM_AdapterEntry& entry) const;
  bool IsChipNum168D(const GAM_AdapterEntry& entry) const;
  bool IsZr2Adapter(const GAM_AdapterEntry& entry) const;
  bool IsZr3Adapter(const GAM_AdapterEntry& entry) const;
  bool IsZr4Adapter(const GAM_AdapterEntry& entry) const;
  bool IsZr2OrLaterAdapter(const GAM_AdapterEntry& entry) const;
  bool IsBridgedWexaAdapter(const GAM_AdapterEntry& entry) const;
  bool IsHaldenAdapter(const GAM_AdapterEntry& entry) const;
  bool IsMorvikModelE4F7(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsKLAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsJWAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsKLPAdapter(const GAM_AdapterEntry& entry) const;

  bool GAMAPI_IsCorrinKLPAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsZr4CorrinAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsZr4ArdentAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsChannelZr4Adapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsZr4STAVROAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_IsZr3CorrinAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_Is_ArdentEOpenAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_Is_1GPortAdapter(const GAM_AdapterEntry& entry) const;
  bool GAMAPI_Is_Block1GSupportAdapter(const GAM_AdapterEntry& entry) const;
  bool IsArdentAdapter(const GAM_AdapterEntry& entry) const;
  uint32_t GetArdentModeSupport(const GAM_AdapterEntry& entry) const;

  bool IsMFMode(const GAM_FunctionInfo& info) const;
  uint32_t GetMFMode(const GAM_FunctionInfo& info) const;
  bool GAMAPI_IsBootDev(GAM_FunctionInfo info) const;
  bool GAMAPI_IsFcoeBootDev(GAM_FunctionInfo info) const;
  bool GAMAPI_IsISCSIBootDevHBA(GAM_FunctionInfo info) const;
  // The same boot roles on the model's function information.
  bool IsBootDev(const FUNCTION_INFO& info) const;
  bool IsFcoeBootDev(const FUNCTION_INFO& info) const;
  bool IsISCSIBootDevHBA(const FUNCTION_INFO& info) const;
  bool IsISCSIBootDevNDIS(const FUNCTION_INFO& info) const;

  // Driver version and offloads of the extended link status. The layout flag
  // picks the newer offload report (hosts of Windows 6.0 and later).
  bool IsDriverVersionAbove63(const LinkStatusExInfo& status) const;
  bool IsDriverMajorAbove6(const GAM_AdapterEntry& entry, const LinkStatusExInfo& status) const;
  bool IsDriverVersionAtLeast72(const GAM_AdapterEntry& entry, const LinkStatusExInfo& status) const;
  bool IsL4Unsupported(const LinkStatusExInfo& status) const;
  bool IsTOESupported(bool newerReport, const LinkStatusExInfo& status) const;
  bool IsLSOSupported(bool newerReport, const LinkStatusExInfo& status) const;
  bool IsChecksumOffloadSupported(bool newerReport, const LinkStatusExInfo& status) const;
  // Whether a feature (by its code) is offered for the adapter, function and
  // host; and whether the host's operating system offers it at all.
  bool IsFeatureSupported(uint32_t code, const GAM_AdapterEntry& entry,
                          const GAM_FunctionInfo& function, const OSVersionInfo& system) const;
  bool IsFeatureSupportedByOS(uint32_t code, const OSVersionInfo& system) const;

  // Operating-system releases (UtilityRelease.cpp).
  bool IsWin2003(const OSVersionInfo& system) const;
  bool IsVistaOrLater(const OSVersionInfo& system) const;
  bool IsWin2008R2Server(const OSVersionInfo& system) const;
  bool IsWin2008ServerOrLater(const OSVersionInfo& system) const;
  bool IsWin7OrEarlier(const OSVersionInfo& system) const;
  bool IsWin8orLater(const OSVersionInfo& system) const;
  bool IsWin10OrLater(const OSVersionInfo& system) const;
  bool IsSupportedLinuxRelease(const OSVersionInfo& system) const;
  bool IsNewerLinuxRelease(const OSVersionInfo& system) const;

 private:
  bool IsZr4Edition(const GAM_AdapterEntry& entry, uint64_t edition, const char* test,
                    const char* editionName) const;

 public:
  // ---- Conversions, release tests and texts (UtilityTexts.cpp) ----
  bool IsMinimumDriverVersion(uint32_t osKind, const char* version) const;
  bool IsDriverVersion8_10OrLater(uint32_t osKind, const char* version) const;

  uint32_t RoundUpToMultiple(uint32_t value, uint32_t step) const;
  uint32_t DivideRoundUp(uint32_t value, uint32_t divisor) const;
  uint32_t DivideRounded(uint32_t value, uint32_t divisor) const;
  uint32_t Percent(uint32_t part, uint32_t whole) const;
  int32_t HighestBitIndex(uint32_t value) const;
  uint16_t ByteSwap16(uint16_t value) const;
  uint32_t ByteSwap32(uint32_t value) const;
  void IPv4ToBytes(uint32_t address, uint8_t* bytes4) const;
  int32_t GetLastNonZeroOctetIndex(uint32_t address) const;
  int32_t ParseDecimalField(const char* chars, uint32_t count) const;

  void MacToHexString(const uint8_t* mac6, char* digits12) const;
  void Mac48ToText(Text& out, uint64_t value) const;
  void WWNToString(Text& out, const uint8_t* wwn8) const;
  void Wwn64ToText(Text& out, uint64_t value) const;
  void IPv4ToString(Text& out, uint32_t address) const;  // empty for 0
  int IPv4ToText(uint32_t address, char* buffer, size_t size = 16) const;
  void HexText(Text& out, uint32_t value, int width) const;
  const char* BytesToHex(const uint8_t* bytes, uint32_t count) const;
  const char* BytesToText(const uint8_t* bytes, uint32_t count, bool hex) const;
  void CimDateTimeToText(Text& out, const char* text, uint32_t* converted) const;
  void SplitText(std::vector<Text>& out, const char* text, char separator) const;
  Text ReadRegistryValue(const char* key) const;
  Text ReadRegistryValue(const char* key, const char* value) const;
  Text ReadRegistryValue(const char* key, const char* value, uint32_t root) const;

  bool IsValidUnicastMacText(const char* text) const;
  bool IsIPv6MulticastText(const char* text) const;
  bool IsAllDigits(const char* text) const;
  bool IsMarkedIPv4Entry(IscsiIPv4Info entry) const;
  bool IsMarkedIPv6Entry(IscsiIPv6Info entry) const;

  // Kinds of FindMarkedAddressEntry's answer.
  enum { kNoMarkedEntry = 0, kMarkedIPv4Entry = 1, kMarkedIPv6Entry = 2 };
  // The first marked IPv4 entry (kind 1), else the first marked IPv6 entry
  // (kind 2), else kind 0 with no entry.
  uint32_t FindMarkedAddressEntry(const std::vector<IscsiIPv4Info>& v4,
                                  const std::vector<IscsiIPv6Info>& v6,
                                  const void** entry) const;
  // The priority of the first valid application entry of the traffic type
  // (0 FCoE, 1 iSCSI) for the FCoE EtherType or the iSCSI port; -1 for none.
  int32_t GetAppPriority(const DcbxAppEntry* entries16, uint32_t trafficType) const;

  // The message of a firmware upgrade's result code, the library's for
  // either road (GAM_GetFwUpgStatusText).
  const char* GetFwUpgradeErrorText(int32_t code) const;
  Text& GetTeamCommitErrorText(Text& out, int32_t code) const;
  uint32_t Unsupported(const void* anything) const;

  // A named team's first member NIC device whose PCI function has an FCoE
  // device, an iSCSI device, or runs in multi-function mode: true with its
  // title and "\n" in out (UtilityTeamMembers.cpp). out starts empty.
  bool FindTeamMemberWithFCoE(TeamMgrDataInfo* teams, const Text& teamName, Text& out) const;
  bool FindTeamMemberWithISCSI(TeamMgrDataInfo* teams, const Text& teamName, Text& out) const;
  bool FindTeamMemberInMFMode(TeamMgrDataInfo* teams, const Text& teamName, Text& out) const;
  // The test for one member of the host: the device's title when it passes
  // (for the multi-function test, whenever the device is found).
  bool IsMemberWithFCoE(Host* host, uint32_t member, Text& title) const;
  bool IsMemberWithISCSI(Host* host, uint32_t member, Text& title) const;
  bool IsMemberInMFMode(Host* host, uint32_t member, Text& title) const;

  // Files of the settings folder, persisted settings and the suite's
  // configuration flags (PersistedSettings.cpp).
  void GetPersistFilePath(Text& path, const char* fileName, bool fallback) const;
  long long GetFileSize(const char* path) const;  // -1 when it cannot be examined
  bool FileExists(const char* path) const;
  // An input file an administrator names (NamedFile.h): 0; 1007 missing,
  // 1011 not opened or refused (a FIFO, a device, another user's link: the
  // message names it), 1059 too large, 1060 not read.
  uint32_t ReadInputFile(Text& text, const char* path) const;
  uint32_t SavePersistedSettings() const;
  uint32_t ReadPersistedSettings() const;
  uint32_t LoadPersistedSettingsDoc(struct _xmlDoc** doc) const;
  bool ReadSuiteConfigFlag(const char* key) const;
  bool IsAsfEnabled() const;
  bool IsSeraMgmtEnabled() const;
  // Whether a Windows host's team statistics show the fail-over and
  // fail-back counters: its "EnableFOFBStat" option on, with a teaming
  // driver that counts them.
  bool IsFOFBStatEnabled(Host* host) const;
};

extern Utility gUtil;

#endif
