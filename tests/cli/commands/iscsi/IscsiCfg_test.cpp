// "cfg iSCSIMgmt" in this process on a demo host of the test's own (a
// Linux host: the iface files are the device's configuration): an iface
// file added with its options reaches the iface folder, a deleted one
// leaves it, and refused words write nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IscsiDeviceRun.h"

namespace {

using IscsiCfg = IscsiDeviceRun;

// Walks one iface file through its life: add, read back, refused duplicate, delete. The steps
// depend on each other: the duplicate needs the file from the add, and the delete needs the
// refused add to have left it in place.
TEST_F(IscsiCfg, AnAddedIfaceFileIsWrittenAndADeletedOneRemoved) {
  const std::string file = root_ + "/var/lib/iscsi/ifaces/new4";
  std::string out;
  ASSERT_EQ(0, Run({"cfg", "iSCSIMgmt", "-a", "new4", "-ipv4", "10.1.1.5", "-m", "255.255.255.0", "-v", "7", "-n",
                    "3", "-mtu", "9000"},
                   out));
  EXPECT_EQ("", out);
  // The write rebuilt the iSCSI device list it ran in, with eth1's device
  // selected again.
  CliMgmt* ctx = CliMgmt::GetInstance();
  EXPECT_EQ(kCliTargetIscsi, ctx->GetTargetType());
  // The cast gives null when the selected object is not an iSCSI device, so the pointer is
  // asserted before it is used.
  auto* selected = dynamic_cast<iSCSI*>(ctx->GetSelection(kCliTargetIscsi).GetDataObject());
  IscsiDeviceInfo info;
  ASSERT_NE(nullptr, selected);
  ASSERT_EQ(0u, selected->GetISCSIInfo(info));
  EXPECT_EQ("026B00030001", std::string(info.MacAddress.GetString()));
  // -1 would mean that the selection is no item of the list as it stands now, for example one kept
  // from before the rebuild.
  EXPECT_NE(-1, ctx->FindTargetItem(ctx->GetSelection(kCliTargetIscsi)));
  ASSERT_TRUE(vtdm_test::Exists(file));
  const std::string text = vtdm_test::ReadText(file);
  for (const char* line : {"iface.iscsi_ifacename = new4\n", "iface.hwaddress = 02:6b:00:03:00:01\n",
                           "iface.ipaddress = 10.1.1.5/24\n", "iface.vlan_id = 7\n", "iface.iface_num = 3\n",
                           "iface.mtu = 9000\n"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << text;

  // The table now lists it second, by name.
  ASSERT_EQ(0, Run({"cfg", "iSCSIMgmt", "IFIPV4ADDR"}, out));
  // The display turns the stored /24 back into a dotted mask.
  EXPECT_NE(std::string::npos, out.find("   IFace File Name:\t\t\t\tnew4\r\n"
                                        "   IPv4 Address (IPV4ADDR1):\t\t\t10.1.1.5\n"
                                        "   IPv4 Subnet Mask (IPV4MASK1):\t\t255.255.255.0\n"))
      << out;

  // "-dhcp4" is a complete address choice, so the taken name is the only reason left to refuse.
  ASSERT_EQ(50, Run({"cfg", "iSCSIMgmt", "-a", "new4", "-dhcp4"}, out));
  EXPECT_EQ("Duplicated IFace File Name specified: new4\r\n", out);
  ASSERT_EQ(0, Run({"cfg", "iSCSIMgmt", "-d", "new4"}, out));
  EXPECT_FALSE(vtdm_test::Exists(file));
}

// The iface file's MTU (1,500 to 9,600) and VLAN (0 to 4,094) from both
// sides of each bound: a value at a bound is written, one past it refused
// with nothing written.
TEST_F(IscsiCfg, MtuAndVlanBoundsFromBothSides) {
  // A row with status 0 carries the line to find in the file; a refused row carries null, which
  // also selects the branch below.
  const struct {
    const char* option;
    const char* value;
    int status;
    const char* line;  // the iface file's line when written
  } rows[] = {
      {"-mtu", "1499", 24, nullptr},          {"-mtu", "1500", 0, "iface.mtu = 1500\n"},
      {"-mtu", "9600", 0, "iface.mtu = 9600\n"}, {"-mtu", "9601", 24, nullptr},
      {"-v", "1", 0, "iface.vlan_id = 1\n"},     {"-v", "4094", 0, "iface.vlan_id = 4094\n"},
      {"-v", "4095", 24, nullptr},
  };
  for (const auto& r : rows) {
    const std::string what = std::string(r.option) + " " + r.value;
    // All rows share this one file name, so an accepted row has to delete its file: the next add
    // would otherwise be refused as a duplicate (50) and not judged by its value.
    const std::string file = root_ + "/var/lib/iscsi/ifaces/bound";
    SelectEth1();
    std::string out;
    // "-dhcp4" supplies the address choice an add cannot go without (52), so the value under test
    // alone decides the status.
    EXPECT_EQ(r.status, Run({"cfg", "iSCSIMgmt", "-a", "bound", "-dhcp4", r.option, r.value}, out)) << what;
    if (r.line == nullptr) {
      // Only the text before the usage is compared. Without a "Usage:" in it, find gives npos and
      // substr keeps the whole output.
      EXPECT_EQ(std::string("Invalid iSCSI parameter value: ") + r.value + "\n", out.substr(0, out.find("Usage:")))
          << what;
      EXPECT_FALSE(vtdm_test::Exists(file)) << what;
      continue;
    }
    EXPECT_EQ("", out) << what;
    ASSERT_TRUE(vtdm_test::Exists(file)) << what;
    EXPECT_NE(std::string::npos, vtdm_test::ReadText(file).find(r.line)) << what << vtdm_test::ReadText(file);
    SelectEth1();
    // A failed delete ends the test here, since the leftover file would spoil the rows after it.
    ASSERT_EQ(0, Run({"cfg", "iSCSIMgmt", "-d", "bound"}, out)) << what;
    EXPECT_FALSE(vtdm_test::Exists(file)) << what;
  }
}

TEST_F(IscsiCfg, RefusedWordsWriteNothing) {
  const std::string folder = root_ + "/var/lib/iscsi/ifaces/";
  // Taken before any case runs, as the reference for the existing file that one of the "-e" cases
  // names.
  const std::string before = vtdm_test::ReadText(folder + "kzx2i.02:6b:00:03:00:01");
  const struct {
    std::vector<std::string> words;
    int status;
    const char* text;
  } cases[] = {
      {{"cfg", "iSCSIMgmt", "-e", "nosuch", "-v", "3"}, 49, "Invalid IFace File Name specified: nosuch\r\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-ipv4", "10.1.1.5", "-m", "255.255.255.0", "-p", "64"}, 51,
       "Incompatible iSCSI Management Parameter specified: -ipv4, -p\r\n"},
      {{"cfg", "iSCSIMgmt", "-e", "kzx2i.02:6b:00:03:00:01", "-dhcp6", "-m", "255.0.0.0"}, 51,
       "Incompatible iSCSI Management Parameter specified: -dhcp, {-p|-m}\r\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-m", "255.255.0.0"}, 52,
       "iSCSI Management Parameter is missing: -ipv4|-ipv6|-dhcp4|-dhcp6\r\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-dhcp4", "-v", "4095"}, 24, "Invalid iSCSI parameter value: 4095\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-dhcp4", "-mtu", "9601"}, 24, "Invalid iSCSI parameter value: 9601\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-dhcp4", "-v"}, 23, "Invalid iSCSI parameter(s): -v\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-ipv6", "ff02::1"}, 35, "Invalid IP Address\n"},
      {{"cfg", "iSCSIMgmt", "-a", "n1", "-ipv4", "10.1.1.5", "-m", "255.0.255.0"}, 40,
       "IPv4 Subnet Mask - Invalid subnet mask specified.\r\n\n"},
      {{"cfg", "iSCSIMgmt", "IPV4VLANID0=4095"}, 24, "Invalid iSCSI parameter value: 4095\n"},
      {{"cfg", "iSCSIMgmt", "IPV4VLANID3=5"}, 23, "Invalid iSCSI parameter: IPV4VLANID3\n"},
      {{"cfg", "iSCSIMgmt", "VLANID", "=", "5"}, 2, "Invalid iSCSI parameter: VLANID\n"},
      {{"cfg", "iSCSIMgmt", "NOSUCH"}, 2, "Unknown parameter NOSUCH\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(c.status, Run(c.words, out)) << c.words[3];
    EXPECT_EQ(c.text, out.substr(0, out.find("Usage:"))) << c.words[3];
  }
  // One look after the loop covers every refused add, because they all use the name n1.
  EXPECT_FALSE(vtdm_test::Exists(folder + "n1"));
  // Comparing the whole text also catches an edit that was written in part before its refusal.
  EXPECT_EQ(before, vtdm_test::ReadText(folder + "kzx2i.02:6b:00:03:00:01"));
}

}  // namespace
