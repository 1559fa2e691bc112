// First-generation firmware information from the simulated NVRAM header: the
// CRC checks, the members each version fills, the manufacturing region
// written back, the temporary diagnostics mode; service name and ioctl.
#include "LinkTestUtil.h"
#include "ServiceTestUtil.h"

#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>
#include <zlib.h>

using namespace vtdm_test;

namespace {

std::string Le32Bytes(uint32_t v) {
  std::string s(4, '\0');
  // Least significant byte first: 0x11223344 becomes 44 33 22 11.
  for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string Be32Bytes(uint32_t v) {
  std::string s(4, '\0');
  // The same bytes in the opposite order: 0x11223344 becomes 11 22 33 44.
  for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * (3 - i)));
  return s;
}

// The CRC-32 of the manufacturing region's first 136 bytes as the NVRAM holds them.
uint32_t ManufactCrc(const std::string& root) {
  // The region starts at 116 and its stored CRC at 116 + 136 = 252, so the sum does not include
  // itself.
  std::string m = NvramBytes(root, "eth0", 116, 136);
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(m.data()), 136));
}

}  // namespace

TEST(ServiceFwInfo, ReadsTheHeaderAndChecksItsCrcs) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  Vt_FW_INFO info;
  // Filling with ones makes a member the call does not write show up as 0xFFFFFFFF, which a zeroed
  // record could not tell from a written 0.
  memset(&info, 0xFF, sizeof info);
  info.version = 1;
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_EQ(NvramBytes(host.root(), "eth0", 0, 512),
            std::string(reinterpret_cast<const char*>(&info.eeprom_info), 512));
  EXPECT_STREQ("v1.39", info.firmware_ver_desc) << "the boot code revision of the manufacturing region";
  EXPECT_EQ(0xFFFFFFFFu, info.is_selfboot) << "version 1 fills the header image and the version text only";
  EXPECT_FALSE(InDiag("eth0")) << "the call's own diagnostics mode is left";

  // Refilled, so that the zeros expected below must come from the version 7 call.
  memset(&info, 0xFF, sizeof info);
  info.version = 7;
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_EQ(0u, info.is_selfboot);
  EXPECT_EQ(0u, info.is_hw_selfboot);
  EXPECT_EQ(0u, info.is_otp_selfboot);
  EXPECT_EQ(0xFFFFFFFFu, info.has_extended_vpd) << "a version 8 member";

  // The manufacturing CRC stored most significant byte first fails the check;
  // the bytes read are left for the caller.
  PatchNvram(host.root(), "eth0", 252, Be32Bytes(ManufactCrc(host.root())));
  info.version = 2;
  EXPECT_EQ(58u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_EQ(NvramBytes(host.root(), "eth0", 252, 4), std::string(reinterpret_cast<const char*>(&info.eeprom_info.manufact.cksum), 4));
  EXPECT_FALSE(InDiag("eth0")) << "left also after a failure";
  // The same CRC value in the right byte order passes again, which shows that the order alone
  // caused the failure. It also gives the next step a good manufacturing region to start from.
  PatchNvram(host.root(), "eth0", 252, Le32Bytes(ManufactCrc(host.root())));
  EXPECT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  // A bootstrap record that no longer matches its CRC, then a bad magic value.
  PatchNvram(host.root(), "eth0", 8, std::string("\x00\x00\x20\x00", 4));
  // The bootstrap failure gives the same 58 as the manufacturing one; the status does not tell
  // which check refused.
  EXPECT_EQ(58u, VtmapiGetFirmwareInfo(eth0, &info));
  PatchNvram(host.root(), "eth0", 0, std::string("\x66\x99\x55\xAB", 4));
  EXPECT_EQ(58u, VtmapiGetFirmwareInfo(eth0, &info));
}

// Each refusal is set up so that the other arguments are acceptable: a known version for the wrong
// family and the unknown handle, option bit 0 set for the bad version of the write.
TEST(ServiceFwInfo, RefusalsTouchNothing) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  Vt_FW_INFO info;
  memset(&info, 0xAA, sizeof info);
  info.version = 12;
  EXPECT_EQ(54u, VtmapiGetFirmwareInfo(eth0, &info));
  // The 528 bytes are counted from the start of the header image, 16 more than its 512. The boot
  // agent text lies outside them and must keep its 0xAA fill.
  for (size_t i = 0; i < 528; i++)
    ASSERT_EQ(0, reinterpret_cast<const uint8_t*>(&info.eeprom_info)[i]) << "cleared before the version check, byte " << i;
  EXPECT_EQ(0xAAu, static_cast<uint8_t>(info.pxe_ver_desc[0]));
  info.version = 1;
  EXPECT_EQ(36u, VtmapiGetFirmwareInfo(HandleOf("eth3"), &info)) << "a Morvik port";
  EXPECT_EQ(4u, VtmapiGetFirmwareInfo(0xFFFF, &info));
  // 140 bytes are the 136 covered by the CRC and the four of the CRC itself, so a change to either
  // would be noticed.
  const std::string before = NvramBytes(host.root(), "eth0", 116, 140);
  // A pattern unlike the stored region, so that a write that slipped through would change the
  // bytes compared below.
  memset(&info.eeprom_info.manufact, 0x11, sizeof info.eeprom_info.manufact);
  EXPECT_EQ(5u, VtmapiWriteFirmwareInfo(eth0, &info, 0)) << "option bit 0 clear";
  EXPECT_EQ(before, NvramBytes(host.root(), "eth0", 116, 140)) << "nothing written";
  info.version = 0;
  EXPECT_EQ(54u, VtmapiWriteFirmwareInfo(eth0, &info, 1));
  EXPECT_EQ(before, NvramBytes(host.root(), "eth0", 116, 140));
  EXPECT_FALSE(InDiag("eth0"));
}

// Read, change, write, then read again: the first read supplies the rest of the region, so the
// write changes the part number and CRC and puts the other fields back as they were.
TEST(ServiceFwInfo, WritesTheManufacturingRegionWithAFreshCrc) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  Vt_FW_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 11;
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  memcpy(info.eeprom_info.manufact.part_number, "VTW-SIM-0002", 12);
  // Zeroed so that the CRC found in the record afterwards must have been put there by the write.
  info.eeprom_info.manufact.cksum = 0;
  DiagScope diag("eth0");  // the caller holds the mode: it keeps it
  ASSERT_EQ(0u, diag.status);
  ASSERT_EQ(0u, VtmapiWriteFirmwareInfo(eth0, &info, 1));
  EXPECT_TRUE(InDiag("eth0"));
  // The expected value is computed anew from the NVRAM after the write, so this ties the record's
  // CRC to the bytes really stored.
  EXPECT_EQ(Le32Bytes(ManufactCrc(host.root())),
            std::string(reinterpret_cast<const char*>(&info.eeprom_info.manufact.cksum), 4))
      << "the caller's record carries the new CRC";
  // The part number lies 16 bytes into the region, at 132 of the NVRAM.
  EXPECT_EQ("VTW-SIM-0002", NvramBytes(host.root(), "eth0", 116 + 16, 12));
  Vt_FW_INFO again;
  memset(&again, 0, sizeof again);
  again.version = 1;
  EXPECT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &again)) << "the written region passes the check";
  EXPECT_TRUE(InDiag("eth0"));
}

TEST(ServiceHandle, ServiceNameOfAnyHandleAndThePrivateIoctl) {
  ServiceHost host("demo");
  char name[32] = {};
  ASSERT_EQ(0u, VtmapiGetServiceName(HandleOf("eth3"), name, sizeof name));
  EXPECT_STREQ("eth3", name);
  ASSERT_NE(nullptr, tmapi.iscsi_list);
  // A storage child's handle: good for asking the name, but refused with 4 by the ioctl call at
  // the end of this test.
  const uint32_t child = tmapi.iscsi_list->handle;
  const std::string childName = tmapi.iscsi_list->service_name;
  ASSERT_EQ(0u, VtmapiGetServiceName(child, name, sizeof name));
  EXPECT_EQ(childName, name);
  // "eth3" needs five bytes with its terminator, one more than the four offered.
  EXPECT_EQ(3u, VtmapiGetServiceName(HandleOf("eth3"), name, 4)) << "too short";
  EXPECT_EQ(4u, VtmapiGetServiceName(0xFFFF, name, sizeof name));

  ifreq ifr{};
  snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "eth3");
  // A value the call must overwrite: success has to store 0 here, not just leave the variable
  // alone.
  uint32_t err = 99;
  ASSERT_EQ(0u, VtmapiDoNicIOCTL(HandleOf("eth3"), SIOCGIFFLAGS, &ifr, 0, nullptr, nullptr, &err));
  EXPECT_EQ(0u, err);
  EXPECT_NE(0, ifr.ifr_flags & IFF_UP);
  Fault("eth3", "ioctl.siocgifflags", EIO);
  // A failing ioctl gives the library's own status 28, while the system's errno comes back through
  // the last argument.
  EXPECT_EQ(28u, VtmapiDoNicIOCTL(HandleOf("eth3"), SIOCGIFFLAGS, &ifr, 0, nullptr, nullptr, &err));
  EXPECT_EQ(static_cast<uint32_t>(EIO), err);
  EXPECT_EQ(4u, VtmapiDoNicIOCTL(child, SIOCGIFFLAGS, &ifr, 0, nullptr, nullptr, &err)) << "network functions only";
}

// The library is not started, so 39 must come back whatever the handle, and even with a null ioctl
// request.
TEST(ServiceFwInfo, NotInitialised) {
  ServiceHost host("demo", false);
  Vt_FW_INFO info{};
  info.version = 1;
  char name[16];
  uint32_t err;
  EXPECT_EQ(39u, VtmapiGetFirmwareInfo(1, &info));
  EXPECT_EQ(39u, VtmapiWriteFirmwareInfo(1, &info, 1));
  EXPECT_EQ(39u, VtmapiGetServiceName(1, name, sizeof name));
  EXPECT_EQ(39u, VtmapiDoNicIOCTL(1, SIOCGIFFLAGS, nullptr, 0, nullptr, nullptr, &err));
}

TEST(ServiceFwFamilies, VersionsOfTheRunningFirmware) {
  ServiceHost host("demo");
  Vt_FW_INFO_K373 k373{};
  k373.version = 9;
  ASSERT_EQ(0u, VtmapiGetK373FwInfo(HandleOf("eth1"), &k373));
  EXPECT_STREQ("5.2.3", k373.bc1_ver);
  EXPECT_STREQ("2.0.12", k373.ncsi_common);
  Vt_FW_INFO_K8V47 morvik{};
  morvik.version = 11;
  ASSERT_EQ(0u, VtmapiGetK8V47FwInfo(HandleOf("eth3"), &morvik));
  EXPECT_STREQ("7.13.75", morvik.bc1_ver);
  EXPECT_STREQ("4.3.4", morvik.ext_phy_fw_ver);
  Vt_FW_INFO_K8YXX_EX zr4{};
  zr4.version = 6;
  ASSERT_EQ(0u, VtmapiGetK8YXXFwInfoEx(HandleOf("eth5"), &zr4));
  EXPECT_STREQ("8.59.18.0", zr4.mfw_ver);
  Vt_FW_INFO_K8YXX zr4Old{};
  zr4Old.version = 1;
  // The older record form must report the same management firmware text as the extended one for
  // the same port.
  ASSERT_EQ(0u, VtmapiGetK8YXXFwInfo(HandleOf("eth5"), &zr4Old));
  EXPECT_STREQ("8.59.18.0", zr4Old.mfw_ver);
  // None of the family calls may leave its port in diagnostics mode.
  for (const char* ifname : {"eth1", "eth3", "eth5"}) EXPECT_FALSE(InDiag(ifname)) << ifname;
}

TEST(ServiceFwFamilies, RefusalsAndTheCallersMode) {
  ServiceHost host("demo");
  // The wrong family is refused before the record pointer is looked at.
  EXPECT_EQ(36u, VtmapiGetK8V47FwInfo(HandleOf("eth1"), nullptr));
  EXPECT_EQ(36u, VtmapiGetK373FwInfo(HandleOf("eth3"), nullptr));
  EXPECT_EQ(36u, VtmapiGetK8YXXFwInfoEx(HandleOf("eth0"), nullptr));
  // With the family right, the null pointer is what gets refused. Together with the next call this
  // fixes the order of checks: handle (4), family (36), pointer (5).
  EXPECT_EQ(5u, VtmapiGetK8V47FwInfo(HandleOf("eth3"), nullptr));
  EXPECT_EQ(4u, VtmapiGetK8YXXFwInfo(0xFFFF, nullptr));
  Vt_FW_INFO_K373 k373{};
  k373.version = 9;
  Fault("", "socket", EMFILE);  // the interface cannot be asked: the device is not up
  EXPECT_EQ(255u, VtmapiGetK373FwInfo(HandleOf("eth1"), &k373));
  // Error 0 takes the fault away again, so that the calls below are refused for their own reasons.
  Fault("", "socket", 0);
  Vt_FW_INFO_K8V47 morvik{};
  // The record was zeroed and its version never set, so version 0 is what is refused.
  EXPECT_EQ(54u, VtmapiGetK8V47FwInfo(HandleOf("eth3"), &morvik));
  EXPECT_FALSE(InDiag("eth3")) << "left after the routine refused";
  PatchNvram(host.root(), "eth3", 0, std::string("\x00\x00\x00\x00", 4));
  morvik.version = 11;
  // Taken after the check above that the port is out of the mode; from here on a failing call must
  // leave the mode as it found it.
  DiagScope diag("eth3");
  ASSERT_EQ(0u, diag.status);
  EXPECT_EQ(58u, VtmapiGetK8V47FwInfo(HandleOf("eth3"), &morvik));
  EXPECT_TRUE(InDiag("eth3")) << "the caller's mode is kept";
}

TEST(ServiceFwInfo, VersionTextsFromTheDirectoryAndSelfBootImages) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  // A boot agent image (directory type 0) at 0x3000 whose first bytes are its version text.
  std::string entry(12, '\0');
  // The second word of the entry, most significant byte first, is 0x00000010: type 0 in the top
  // byte and a length of 16 words, or 64 bytes.
  entry[4] = 0x00, entry[7] = 0x10;                        // type 0, 16 words
  entry[9] = 0x00, entry[10] = 0x30, entry[11] = 0x00;     // at 0x3000
  // The entry fills bytes 20 to 31, well before the manufacturing region at 116, so that region's
  // CRC still holds.
  PatchNvram(host.root(), "eth0", 20, entry);
  // The explicit length keeps the zeros after the nine characters; without it the string would end
  // at the first one.
  PatchNvram(host.root(), "eth0", 0x3000, std::string("PXE 2.1.7\0\0\0\0\0\0\0", 16));
  Vt_FW_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 2;
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_STREQ("PXE 2.1.7", info.pxe_ver_desc);
  info.version = 1;
  // Cleared because the record still holds the text from the version 2 call, which would hide that
  // version 1 leaves it alone.
  memset(info.pxe_ver_desc, 0, sizeof info.pxe_ver_desc);
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_STREQ("", info.pxe_ver_desc) << "version 1 does not walk the directory";

  // A self-boot image (0xA5 in byte 3, format revision 32 or more in byte 2).
  std::string head(32, '\0');
  // 0x22 is 34, so the revision is in the range of 32 or more.
  head[2] = 0x22, head[3] = static_cast<char>(0xA5);
  head[16] = 0x01, head[17] = 0x10;  // version bytes
  PatchNvram(host.root(), "eth0", 0, head);
  memset(&info, 0xFF, sizeof info);
  info.version = 10;
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_EQ(1u, info.is_selfboot);
  EXPECT_EQ(0u, info.is_hw_selfboot);
  EXPECT_EQ(0xFFFFFFFFu, info.is_otp_selfboot) << "not written for self-boot NVRAM";
  EXPECT_EQ(0u, info.has_extended_vpd);
  EXPECT_EQ(0u, info.iscsi_boot_flags);
  EXPECT_EQ(0, strncmp(info.firmware_ver_desc, "sb ", 3)) << info.firmware_ver_desc;
  EXPECT_EQ(36u, VtmapiWriteFirmwareInfo(eth0, &info, 1)) << "self-boot NVRAM has no manufacturing region to write";
  // A hardware self-boot image: its first 16-bit word is 0xABCD.
  head.assign(32, '\0');
  // Stored low byte first, CD AB reads as 0xABCD. The assign before it also cleared the 0xA5 in
  // byte 3, so the image no longer carries the mark of the other self-boot kind.
  head[0] = static_cast<char>(0xCD), head[1] = static_cast<char>(0xAB);
  PatchNvram(host.root(), "eth0", 0, head);
  memset(&info, 0, sizeof info);
  info.version = 5;
  ASSERT_EQ(0u, VtmapiGetFirmwareInfo(eth0, &info));
  EXPECT_EQ(1u, info.is_hw_selfboot);
  EXPECT_EQ(0, strncmp(info.firmware_ver_desc, "hwsb", 4)) << info.firmware_ver_desc;
  EXPECT_EQ(36u, VtmapiWriteFirmwareInfo(eth0, &info, 1));
}
