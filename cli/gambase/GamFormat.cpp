/*
 * Turns the numeric codes, hardware and IP addresses and information structures of the adapter
 * interface into text, and reads IP addresses back from text. Names come from value tables through
 * one lookup, which makes up a text with the number for an unlisted value. Functions that return a
 * pointer mostly use a static buffer per function and thread, so the text lasts until that
 * function's next call on the same thread; the others fill a buffer the caller owns. MAC, WWN and
 * IPv4 numbers keep their first byte in the lowest eight bits, and the readers and writers here
 * rely on that order.
 */
#include "GamFormat.h"

#include "GamTrace.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One row of a name table. Lookup searches by value, so rows need neither order nor gapless
// numbers, but of two rows with the same value the first wins.
struct Name {
  int32_t value;
  const char* text;
};

constexpr Name kObjectTypes[] = {
    {1, "Host"},           {2, "Adapter"},          {3, "Port"},
    {4, "Function"},       {5, "NDIS Function"},    {6, "iSCSI Function"},
    {7, "FCOE Function"},  {8, "Portal"},           {9, "VNPort"},
    {10, "Team"},          {11, "iSCSI Session"},   {12, "iSCSI Connection"},
    {13, "iSCSI Target"},  {14, "iSCSI LUN"},       {15, "FCOE Target"},
    {16, "FCOE LUN"},      {17, "Virtual NIC"},     {18, "Portal Group"}};
constexpr Name kMediaTypes[] = {{1, "UTP"},    {2, "BNC"},          {3, "AUI"},  {4, "Fiber"},
                                {5, "Serdes"}, {6, "Serdes_SGMII"}, {7, "XGXS"}, {8, "XGXS_SGMII"}};
constexpr Name kLinkStates[] = {{0, "Link Down"}, {1, "Link Up"}};
constexpr Name kArchitectures[] = {{0, "x86"}, {1, "x64"}, {2, "IA64"}, {3, "PPC"}, {4, "PPCLE"}};
constexpr Name kOSTypes[] = {{0, "Windows"}, {1, "Linux"}, {2, "Solaris"}};
constexpr Name kFirmwareTypes[] = {
    {0, "BootCode"}, {1, "BootCode2"}, {2, "PXE"},      {3, "ISCSI"},    {4, "UMP"},
    {5, "IPMI"},     {6, "NCSI"},      {7, "ASF"},      {8, "DASH"},     {9, "TSTORM"},
    {10, "CSTORM"},  {11, "XSTORM"},   {12, "USTORM"},  {13, "FCoE"},    {14, "FCode"},
    {15, "EFI_X86"}, {16, "EFI_IPF"},  {17, "EFI_EBC"}, {18, "EFI_X64"}, {19, "MFW"},
    {20, "SMASH"},   {21, "MGMT_NA"},  {22, "RQK"}};
constexpr Name kTeamTypes[] = {{0, "LBFO Team"},     {1, "FECGEC Team"}, {2, "802.1 Team"},
                               {3, "Reserved Team"}, {4, "KVOAFD Team"}, {5, "Invalid Team"}};
constexpr Name kTargetTypes[] = {{0, "Static Target"},
                                 {1, "ISNS Discovered Target"},
                                 {2, "Send Target Discovered Target"},
                                 {3, "Persistent Target"},
                                 {4, "Other Target"},
                                 {5, "HBA Discovered Target"}};
constexpr Name kPCIeSpeeds[] = {{1, "2.5 GT/s"}, {2, "5.0 GT/s"}, {3, "7.5 GT/s"}};
constexpr Name kNicTypes[] = {{0, "Non-Veltrin"}, {1, "Reserved_1"}, {2, "Reserved_2"},
                              {3, "UnknownNIC"},  {4, "TSLYK373"},   {5, "TSLYK8V47"},
                              {6, "TSLYK8YXX"}};
constexpr Name kBusWidths[] = {{1, "32bit"},   {2, "64bit"},   {3, "PCIe_1x"},
                               {4, "PCIe_2x"}, {5, "PCIe_4x"}, {6, "PCIe_8x"},
                               {7, "PCIe_12x"}, {8, "PCIe_16x"}, {9, "PCIe_32x"}};
constexpr Name kBusTypes[] = {{1, "Unsupported"}, {2, "PCI"}, {3, "PCMCIA"}, {4, "1394"}, {5, "USB"}};
constexpr Name kBusSpeeds[] = {{1, "33MHz"}, {2, "66MHz"}, {3, "133MHz"}, {4, "100MHz"}, {5, "50MHz"}};
constexpr Name kBusModes[] = {{1, "PCI"}, {2, "PICX"}, {3, "PCIe"}};

// Longest name and the fallback for any 32-bit value fit.
constexpr size_t kNameBuffer = 64;

// Copies the name into buffer, which must hold kNameBuffer bytes, and returns that buffer. Without
// a match the number is kept in the text: 42 gives "Unknown-42", or "Unknown Team-42" with the
// team fallback.
template <size_t N>
const char* Lookup(const Name (&table)[N], int32_t value, const char* fallback, char* buffer) {
  for (const Name& n : table)
    if (n.value == value) {
      snprintf(buffer, kNameBuffer, "%s", n.text);
      return buffer;
    }
  if (fallback != nullptr)
    snprintf(buffer, kNameBuffer, "%s%d", fallback, value);
  else
    snprintf(buffer, kNameBuffer, "%s-%d", "Unknown", value);
  return buffer;
}

// The text before the number of a value without a name: a team's own,
// "Unknown-" for the others.
const char* FallbackOf(const Name* table) { return table == kTeamTypes ? "Unknown Team-" : nullptr; }

}  // namespace

// gu_<Kind>Name over the table k<Kind>s.
#define GAM_NAME_FUNCTION(Kind)                                 \
  const char* gu_##Kind##Name(int32_t value) {                  \
    static thread_local char buffer[kNameBuffer];               \
    return Lookup(k##Kind##s, value, FallbackOf(k##Kind##s), buffer); \
  }
// Each kind in the list needs a table here named k, the kind and s. Every generated function has
// its own buffer, so names of different kinds can be used in one printf call, but two names of the
// same kind cannot.
GAM_NAMED_KINDS(GAM_NAME_FUNCTION)

template <size_t N>
void NameTo(const Name (&table)[N], int32_t value, char* buffer, size_t length) {
  // A buffer of length 0 has no room even for the closing zero, so it is left alone.
  if (buffer == nullptr || length == 0) return;
  memset(buffer, 0, length);
  char name[kNameBuffer];
  snprintf(buffer, length, "%s", Lookup(table, value, nullptr, name));
}

// Writes to the caller's buffer, so the name survives later lookups; a name too long for it is
// cut.
void gu_ArchitectureNameTo(int32_t value, char* buffer, size_t length) {
  NameTo(kArchitectures, value, buffer, length);
}

void gu_OSTypeNameTo(int32_t value, char* buffer, size_t length) { NameTo(kOSTypes, value, buffer, length); }

// Writes count bytes, lowest first: 0x665544332211 with count 6 gives 11:22:33:44:55:66. The
// buffer must hold 3 * count characters, closing zero included; in a smaller one used could pass
// size, and size - used would wrap to a huge value.
static const char* HexBytes(uint64_t value, int count, char* buffer, size_t size) {
  size_t used = 0;
  buffer[0] = '\0';
  for (int i = 0; i < count; ++i)
    used += snprintf(buffer + used, size - used, i ? ":%.2x" : "%.2x",
                     static_cast<unsigned>((value >> (8 * i)) & 0xFF));
  return buffer;
}

const char* gu_MacToString(uint64_t mac) {
  // Six bytes need 17 characters and the closing zero, 18 of these 24.
  static thread_local char buffer[24];
  return HexBytes(mac, 6, buffer, sizeof buffer);
}

const char* gu_WWNToString(uint64_t wwn) {
  static thread_local char buffer[32];
  return HexBytes(wwn, 8, buffer, sizeof buffer);
}

// Writes as many whole bytes as fit, at most 31. The result is 0 on every path, so a caller cannot
// learn from it that bytes were left out.
int gu_BytesToHexText(char* out, size_t outLength, const uint8_t* bytes, size_t count) {
  if (out == nullptr || outLength == 0) return 0;
  memset(out, 0, outLength);
  if (bytes == nullptr) return 0;
  size_t groups = count;
  if (groups > 31) groups = 31;
  // Each group takes three characters, the last one's third being the closing zero. An outLength
  // of 10 allows 3 groups, which use 9, so snprintf never has to cut one.
  if (groups > outLength / 3) groups = outLength / 3;
  size_t used = 0;
  for (size_t i = 0; i < groups; ++i)
    used += snprintf(out + used, outLength - used, i ? ":%.2x" : "%.2x", bytes[i]);
  return 0;
}

// The lowest byte is the first octet: 0x04030201 gives the octets 1, 2, 3 and 4. Returns 0 for
// success and 1 for a missing buffer.
int gu_IPv4NumToStr(uint32_t address, char* out, size_t outLength) {
  if (out == nullptr || outLength == 0) return 1;
  memset(out, 0, outLength);
  snprintf(out, outLength, "%d.%d.%d.%d", address & 0xFF, (address >> 8) & 0xFF,
           (address >> 16) & 0xFF, (address >> 24) & 0xFF);
  return 0;
}

// The reverse of gu_IPv4NumToStr, with the first octet in the lowest byte. On a result of 1, *out
// is left unchanged.
int gu_IPv4StrToNum(uint32_t* out, const char* text) {
  if (out == nullptr || text == nullptr) return 1;
  char buffer[128] = {};
  // strtok_r writes zeros over the dots, so it needs a copy of the text, here at most 127
  // characters.
  snprintf(buffer, sizeof buffer, "%s", text);
  uint8_t octets[4] = {};
  int tokens = 0;
  char* save = nullptr;
  for (char* t = strtok_r(buffer, ".", &save); t != nullptr && tokens < 18;
       t = strtok_r(nullptr, ".", &save)) {
    // Parts after the fourth are counted but not stored, which keeps the index within octets.
    if (tokens < 4) octets[tokens] = static_cast<uint8_t>(atoi(t));
    ++tokens;
  }
  if (tokens < 4) return 1;
  *out = octets[0] | (octets[1] << 8) | (octets[2] << 16) | (static_cast<uint32_t>(octets[3]) << 24);
  return 0;
}

// Writes the eight groups in four hex digits and shortens the first run of zero groups. The groups
// 1, 0, 0, 0, 0, 0, 0, 2 give "   1:", then ":" for the whole run, then "0002". The first group is
// padded with blanks, which gu_IPv6StrToNum skips.
int gu_IPv6NumToStr(const uint8_t* a, char* out, size_t outLength) {
  if (a == nullptr || out == nullptr || outLength == 0) return 1;
  std::string text;
  bool runStarted = false, runEnded = false;
  char group[8];
  for (int k = 0; k < 8; ++k) {
    const unsigned value = (a[2 * k] << 8) | a[2 * k + 1];
    if (value != 0 || runEnded) {
      // Becomes true at the first nonzero group after the run; from then on zero groups are
      // written as 0000, because "::" may stand only once in an address.
      runEnded = runStarted;
      snprintf(group, sizeof group, k == 0 ? "%4x" : "%04x", value);
      text += group;
      if (k < 7) text += ':';
    } else if (!runStarted) {
      // The first run of zero groups, whatever its length, becomes "::"; a
      // zero last group closes the text with the second colon, so the text
      // always reads back as the same address.
      runStarted = true;
      // A group before the run has already left its colon, so one more completes "::"; at the
      // start of the text both are needed.
      text += k == 0 ? "::" : ":";
    }
  }
  memset(out, 0, outLength);
  snprintf(out, outLength, "%s", text.c_str());
  return 0;
}

// Returns 0, or -1 when the text is refused. out16 is cleared first, so a refused text leaves
// sixteen zero bytes rather than old contents.
int gu_IPv6StrToNum(uint8_t* out16, const char* text) {
  if (out16 == nullptr || text == nullptr) return -1;
  memset(out16, 0, 16);
  // The number-to-text form pads its first group with blanks.
  while (*text == ' ') ++text;
  char buffer[128] = {};
  snprintf(buffer, sizeof buffer, "%s", text);
  in6_addr address;
  if (inet_pton(AF_INET6, buffer, &address) != 1) return -1;
  // inet_pton stores the bytes in network order, the order gu_IPv6NumToStr reads them in, so they
  // are copied unswapped.
  memcpy(out16, &address, 16);
  return 0;
}

int gu_IPTextEndsWithDoubleColon(const char* text, size_t bound) {
  if (text == nullptr || bound == 0) return 0;
  // Reads no more than bound - 1 characters, so a field without a closing zero is not overrun.
  const size_t length = strnlen(text, bound - 1);
  return length > 1 && text[length - 1] == ':' && text[length - 2] == ':' ? 1 : 0;
}

void gu_To_GamIPAddr_FromString(GAM_IPADDR* address, const char* text) {
  if (address == nullptr || text == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_To_GamIP_Address_FromString-Error Null Input structure");
    return;
  }
  char buffer[64] = {};
  // Copied before the address is cleared, so the text may even lie inside the structure being
  // filled.
  snprintf(buffer, sizeof buffer, "%s", text);
  memset(address, 0, sizeof *address);
  if (strchr(buffer, ':') != nullptr) {
    // Any text with a colon is an IPv6 address, also one that ends in "::".
    gu_IPv6StrToNum(address->addr, buffer);
    // This byte marks the address as IPv6; gu_GamIP_Address_ToString picks the format by it. For
    // IPv4 it stays 0 from the memset.
    address->Padding[0] = 1;
  } else if (strchr(buffer, '.') != nullptr) {
    // v4 stays 0 unless the text parses, and the address then keeps its zero bytes. Text with
    // neither a colon nor a dot ends the same way.
    uint32_t v4 = 0;
    if (gu_IPv4StrToNum(&v4, buffer) == 0)
      for (int i = 0; i < 4; ++i) address->addr[i] = static_cast<uint8_t>(v4 >> (8 * i));
  }
}

int gu_IPAddrToDotted(size_t size, char* buffer, GAM_IPADDR address) {
  if (buffer == nullptr) return 1;
  memset(buffer, 0, size);
  const uint8_t* b = address.addr;
  // An address of four zero bytes gives an empty text here, whereas gu_GamIP_Address_ToString
  // writes the zeros out.
  if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) return 0;
  snprintf(buffer, size, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return 0;
}

const char* gu_GamIP_Address_ToString(GAM_IPADDR address) {
  static thread_local char buffer[64];
  memset(buffer, 0, sizeof buffer);
  if (address.Padding[0] != 0) {
    gu_IPv6NumToStr(address.addr, buffer, sizeof buffer);
  } else {
    uint32_t v4 = 0;
    // Puts addr[0] in the lowest byte, which gu_IPv4NumToStr prints first.
    for (int i = 0; i < 4; ++i) v4 |= static_cast<uint32_t>(address.addr[i]) << (8 * i);
    gu_IPv4NumToStr(v4, buffer, sizeof buffer);
  }
  return buffer;
}

const char* gu_FirmwareInfoText(const GAM_FIRMWARE_INFO* info) {
  static thread_local char buffer[128];
  memset(buffer, 0, sizeof buffer);
  if (info == nullptr) return buffer;
  // The precision stops at the end of the FirmwareVersion field, so a version that fills it
  // without a closing zero is not read past. The call also replaces the text gu_FirmwareTypeName
  // last returned on this thread.
  snprintf(buffer, sizeof buffer, "FirmwareType=%s, FirmwareVersion=%.*s, Version=%d",
           gu_FirmwareTypeName(info->FirmwareType), static_cast<int>(sizeof info->FirmwareVersion),
           info->FirmwareVersion, static_cast<int>(info->Version));
  return buffer;
}

// Puts byte 0 lowest, so that gu_MacToString prints the bytes in the order of the array.
static uint64_t MacValue(const VtDM_MAC& mac) {
  uint64_t value = 0;
  for (int i = 0; i < 6; ++i) value |= static_cast<uint64_t>(mac.MAC_Address[i]) << (8 * i);
  return value;
}

// Builds the text from six lines of at most 249 characters each: 6 * 249 = 1494 and the closing
// zero fit the 1560 bytes. A null entry gives an empty text. The name and MAC helpers are called
// on the way, so pointers they returned earlier on this thread now show this adapter's values.
const char* gu_AdapterEntryText(int index, uint32_t hostHashId, const GAM_AdapterEntry* e) {
  static thread_local char buffer[1560];
  memset(buffer, 0, sizeof buffer);
  if (e == nullptr) return buffer;
  // Each line is bounded to 249 characters before it joins the others.
  char line[250];
  std::string all;
  // Stops at the field's size when there is no closing zero. The strings made in a snprintf call
  // live until that call has ended, so their c_str() pointers hold long enough.
  auto text = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
  snprintf(line, sizeof line,
           "Adapter[%d]-HashIDFromHost=0x%x; HandleFromStruct=0x%x; Info: NicType=%s, ASICver=%s, "
           "ChipRevID=0x%x SN=%s, Manufacture=%s, BackupMAC=%s \n",
           index, hostHashId, e->Handle, gu_NicTypeName(e->AdapterType),
           text(e->ASICVersion, sizeof e->ASICVersion).c_str(), e->ChipRevID,
           text(e->Serialnumber, sizeof e->Serialnumber).c_str(),
           text(e->Manufacturer, sizeof e->Manufacturer).c_str(),
           gu_MacToString(MacValue(e->BackupMACAddress)));
  // A line that was cut has lost its newline as well, and the next one then follows directly.
  all += line;
  snprintf(line, sizeof line, "DeviceID=0x%x,  SubSysID=0x%x, VendorID=0x%x, SubSysVendID=0x%x \n",
           e->DeviceID, e->SubsystemID, e->VendorID, e->SubsystemVendorID);
  all += line;
  std::string busType = gu_BusTypeName(e->BusType), busWidth = gu_BusWidthName(e->BusWidth),
              busMode = gu_BusModeName(e->BusMode), busSpeed = gu_BusSpeedName(e->BusSpeed),
              pcie = gu_PCIeSpeedName(e->PCIESpeed);
  snprintf(line, sizeof line,
           "BusType=%s, BusWidth=%s, BusMode=%s, BusSpeed=%s, PCIeSpeed=%s, Handle=0x%x, Version=0x%x\n",
           busType.c_str(), busWidth.c_str(), busMode.c_str(), busSpeed.c_str(), pcie.c_str(),
           e->Handle, static_cast<unsigned>(e->Version));
  all += line;
  snprintf(line, sizeof line,
           "InternRamSize=%d, BarSize=%d NVRamSize=%d MemBaseHigh=0x%x MemBaseLow=0x%x "
           "RBXVendFlags=0x%x iSCSIBootFlags=0x%x\n",
           e->InternalRamSize, e->BarSize, e->NVRAMSize, e->MemBaseHigh2, e->MemBaseLow2,
           e->RBXVendorFlags, e->iSCSIBootFlags);
  all += line;
  const VtDM_INTERRUPT_INFO& irq = e->InterruptInfo;
  // IntType decides which part of Charactristic is printed: 0 takes the line-based pin and line,
  // any other value the MSI counts.
  if (irq.IntType != 0)
    snprintf(line, sizeof line,
             "InterruptType=0x%x; MSI: MsiVersion=%d, NumEnabledMsgs=%d, NumCapableMsgs=%d \n",
             irq.IntType, irq.Charactristic.Msi.MsiVersion, irq.Charactristic.Msi.NumOfEnabledMsgs,
             irq.Charactristic.Msi.NumOfCapableMsgs);
  else
    snprintf(line, sizeof line, "InterruptType=0x%x; LINE_BASED: IntPin=%d  IntLine=%d \n",
             irq.IntType, irq.Charactristic.LineBased.IntPin, irq.Charactristic.LineBased.IntLine);
  all += line;
  snprintf(line, sizeof line, "Description=%s; Title=%s",
           text(e->Description, sizeof e->Description).c_str(), text(e->Title, sizeof e->Title).c_str());
  all += line;
  snprintf(buffer, sizeof buffer, "%s", all.c_str());
  return buffer;
}

#undef GAM_NAME_FUNCTION
