// Text formatters and address conversions, against the texts they must give.
#include "GamFormat.h"
#include "HostApi.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(GamFormat, NamesAndTheirFallbacks) {
  struct Case {
    const char* (*name)(int32_t);
    int32_t value;
    const char* text;
  } cases[] = {
      {gu_ObjectTypeName, 1, "Host"},          {gu_ObjectTypeName, 18, "Portal Group"},
      {gu_ObjectTypeName, 19, "Unknown-19"},   {gu_TeamTypeName, 7, "Unknown Team-7"},
      {gu_TeamTypeName, 2, "802.1 Team"},      {gu_BusModeName, 2, "PICX"},
      {gu_FirmwareTypeName, 22, "RQK"},        {gu_FirmwareTypeName, -1, "Unknown--1"},
      {gu_NicTypeName, 6, "TSLYK8YXX"},        {gu_PCIeSpeedName, 2, "5.0 GT/s"},
      {gu_LinkStateName, 1, "Link Up"},        {gu_BusWidthName, 9, "PCIe_32x"},
      {gu_MediaTypeName, 8, "XGXS_SGMII"},     {gu_TargetTypeName, 5, "HBA Discovered Target"},
      {gu_OSTypeName, 2, "Solaris"},           {gu_ArchitectureName, 4, "PPCLE"},
      {gu_BusTypeName, 4, "1394"},             {gu_BusSpeedName, 5, "50MHz"},
      {gu_TeamTypeName, INT32_MIN, "Unknown Team--2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.text), c.name(c.value)) << c.value;
  char buffer[4];
  gu_OSTypeNameTo(1, buffer, sizeof buffer);
  EXPECT_EQ(std::string("Lin"), buffer);
}

TEST(GamFormat, MacWwnAndHexTexts) {
  uint64_t mac = 0;
  const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  memcpy(&mac, bytes, 8);
  EXPECT_EQ(std::string("11:22:33:44:55:66"), gu_MacToString(mac));
  EXPECT_EQ(std::string("11:22:33:44:55:66:77:88"), gu_WWNToString(mac));
  char hex[10];
  const uint8_t seq[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(0, gu_BytesToHexText(hex, sizeof hex, seq, 8));
  EXPECT_EQ(std::string("01:02:03"), hex);
}

TEST(GamFormat, AddressTexts) {
  GAM_IPADDR a;
  memset(&a, 0, sizeof a);
  a.addr[0] = 0xC0, a.addr[1] = 0xA8, a.addr[2] = 1, a.addr[3] = 1;
  a.addr[9] = 0x77;  // ignored: the flag byte says IPv4
  EXPECT_EQ(std::string("192.168.1.1"), gu_GamIP_Address_ToString(a));
  char text[128];
  EXPECT_EQ(0, GAM_IPv4NumToStr(0x0100007F, text));
  EXPECT_EQ(std::string("127.0.0.1"), text);
  EXPECT_EQ(0x7000005A, GAM_IPv4NumToStr(1, nullptr));
  uint32_t v4 = 0;
  EXPECT_EQ(-1, GAM_IPv4StrToNum("1.2.3", &v4));
  gu_IPAddrToDotted(sizeof text, text, GAM_IPADDR{});
  EXPECT_EQ(std::string(""), text);

  struct V6 {
    uint8_t bytes[16];
    const char* text;
  } v6[] = {
      {{}, "::"},
      {{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "fe80::0001"},
      {{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2}, "2001:0db8::0001:0000:0000:0002"},
      {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "   1::"},
      // A zero last group after full groups still reads back as the address.
      {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}, "   1:0002:0003:0004:0005:0006:0007::"},
  };
  for (const V6& c : v6) {
    EXPECT_EQ(0, GAM_IPv6NumToStr(c.bytes, text));
    EXPECT_EQ(std::string(c.text), text);
    uint8_t back[16];
    EXPECT_EQ(0, gu_IPv6StrToNum(back, text)) << text;
    EXPECT_EQ(0, memcmp(back, c.bytes, 16)) << text;
  }
}

TEST(GamFormat, AddressKindFollowsTheColon) {
  struct Case {
    const char* text;
    uint8_t kind;
    uint8_t first, second, last;
  } cases[] = {
      {"10.1.2.3", 0, 10, 1, 0},
      {"fe80::", 1, 0xfe, 0x80, 0},
      {"fe80::5", 1, 0xfe, 0x80, 5},
      {"2001:db8::", 1, 0x20, 0x01, 0},
      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GAM_IPADDR a;
    memset(&a, 0xEE, sizeof a);
    gu_To_GamIPAddr_FromString(&a, c.text);
    EXPECT_EQ(c.kind, a.Padding[0]) << c.text;
    EXPECT_EQ(c.first, a.addr[0]) << c.text;
    EXPECT_EQ(c.second, a.addr[1]) << c.text;
    EXPECT_EQ(c.last, a.addr[15]) << c.text;
  }
}

TEST(GamFormat, FirmwareAndAdapterSummaries) {
  GAM_FIRMWARE_INFO fw;
  memset(&fw, 0, sizeof fw);
  fw.Version = 1;
  fw.FirmwareType = static_cast<eVtDM_FirmwareType>(19);
  strcpy(fw.FirmwareVersion, "7.10.4");
  EXPECT_EQ(std::string("FirmwareType=MFW, FirmwareVersion=7.10.4, Version=1"), gu_FirmwareInfoText(&fw));

  GAM_AdapterEntry e;
  memset(&e, 0, sizeof e);
  e.Handle = 0xAB;
  e.AdapterType = static_cast<eVtDM_AdapterType>(4);
  strcpy(e.Description, "Dual port");
  strcpy(e.Title, "T");
  e.InterruptInfo.IntType = 0;
  e.InterruptInfo.Charactristic.LineBased.IntPin = 1;
  e.InterruptInfo.Charactristic.LineBased.IntLine = 11;
  const std::string text = gu_AdapterEntryText(3, 0x55, &e);
  EXPECT_EQ(0u, text.find("Adapter[3]-HashIDFromHost=0x55; HandleFromStruct=0xab; Info: NicType=TSLYK373,"));
  EXPECT_NE(std::string::npos, text.find("InterruptType=0x0; LINE_BASED: IntPin=1  IntLine=11 \n"));
  EXPECT_NE(std::string::npos, text.find("BusType=Unknown-0, BusWidth=Unknown-0, BusMode=Unknown-0"));
  EXPECT_EQ(text.size() - strlen("Description=Dual port; Title=T"), text.rfind("Description=Dual port; Title=T"));
}

}  // namespace

TEST(GamFormat, DottedAndMixedTextsToNumbers) {
  struct Case {
    const char* text;
    int result;
    uint32_t value;  // lowest byte the first octet; untouched (0xEEEEEEEE) on failure
  } cases[] = {
      {"1.2.3", 1, 0xEEEEEEEE},
      {"1.2.3.4.5", 0, 0x04030201},
      {"300.1.1.1", 0, 0x0101012C},
      {"192.168.1.1", 0, 0x0101A8C0},
  };
  for (const Case& c : cases) {
    uint32_t v = 0xEEEEEEEE;
    EXPECT_EQ(c.result, gu_IPv4StrToNum(&v, c.text)) << c.text;
    EXPECT_EQ(c.value, v) << c.text;
  }
  uint8_t mapped[16];
  EXPECT_EQ(0, gu_IPv6StrToNum(mapped, "::ffff:192.168.1.1"));
  const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xc0, 0xa8, 1, 1};
  EXPECT_EQ(0, memcmp(expected, mapped, 16));
}
