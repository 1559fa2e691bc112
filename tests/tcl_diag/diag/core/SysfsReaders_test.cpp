// sysfs and procfs readers: directory listings, the power state, storage
// link state, interface flags, virtual-function links and interrupts.
#include "CoreTestUtil.h"
#include "PciDev.h"
#include "SimAdapter.h"
#include "SysfsReaders.h"
#include "Vtmapi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DriverSeam.h"

using namespace vtdm_test;

namespace {

// Copies the node strings into a sorted vector, so the order in which the folder is read does not
// matter and the list can be freed afterwards. The walk starts from a null node and ends when
// GetNextNode gives null. The sort is by byte value, so "VIRTFN2" comes before "virtfn0".
std::vector<std::string> Names(LIST* list) {
  std::vector<std::string> out;
  for (LIST_NODE* n = GetNextNode(list, nullptr); n != nullptr; n = GetNextNode(list, n))
    out.push_back(static_cast<const char*>(GetNodeData(n)));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SysfsReaders, DirectoryListings) {
  ScopedFreshRoot root;
  root.Write("/sys/fn/file1", "x");
  root.Write("/sys/fn/file2", "x");
  char name[8] = "keep";
  EXPECT_EQ(ReadDir("/sys/fn", name, sizeof name), 0);  // no subdirectory: unchanged
  EXPECT_STREQ(name, "keep");
  root.Write("/sys/fn/subdirectory/x", "x");
  // "subdirectory" has 12 letters and the buffer 8 bytes, so seven letters and the terminator fit,
  // and the call still reports success.
  EXPECT_EQ(ReadDir("/sys/fn", name, sizeof name), 0);
  EXPECT_STREQ(name, "subdire");  // cut to the buffer
  // Two kinds of failure: a folder that cannot be opened gives the errno value, a null argument
  // gives -1.
  EXPECT_EQ(ReadDir("/sys/none", name, sizeof name), ENOENT);
  EXPECT_EQ(ReadDir(nullptr, name, sizeof name), -1);

  std::string dir = root.dir() + "/sys/pf";
  root.Write("/sys/pf/virtfn9/x", "x");  // a folder, not a link
  // The targets do not exist under the root, so the listing has to go by the type of the entry
  // itself. "VIRTFN2" shows that the prefix is compared without regard to case, and "physfn" that
  // other links are left out.
  for (const char* link : {"virtfn0", "virtfn1", "VIRTFN2", "physfn"})
    ASSERT_EQ(symlink("../0000:03:02.1", (dir + "/" + link).c_str()), 0);
  LIST* list = nullptr;
  EXPECT_EQ(EnumerateDirectories("/sys/pf", "virtfn", DT_LNK, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"VIRTFN2", "virtfn0", "virtfn1"}));
  FreeDirList(list);
  list = nullptr;
  // Without a prefix the type alone selects. The entries "." and ".." are folders too, but must
  // not be listed.
  EXPECT_EQ(EnumerateDirectories("/sys/pf", DT_DIR, &list), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"virtfn9"}));
  FreeDirList(list);
  // Null again before the failing call, so that the check after it shows that no list was handed
  // out.
  list = nullptr;
  EXPECT_EQ(EnumerateDirectories("/sys/missing", "virtfn", DT_LNK, &list), ENOENT);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(EnumerateDirectories("/sys/pf", nullptr, DT_LNK, &list), -1);

  uint8_t bus = 0, dev = 0, fn = 0;
  ASSERT_EQ(symlink("../0000:81:0a.3", (dir + "/vf").c_str()), 0);
  // The address is taken from the text of the link and read as hexadecimal: "0000:81:0a.3" gives
  // bus 0x81, device 0x0A (10) and function 3.
  EXPECT_EQ(GetVFBusDeviceFunction("/sys/pf/vf", &bus, &dev, &fn), 0);
  EXPECT_EQ(bus, 0x81);
  EXPECT_EQ(dev, 0x0A);
  EXPECT_EQ(fn, 3);
  ASSERT_EQ(symlink("../0000:81", (dir + "/short").c_str()), 0);
  // A target that ends after the bus still counts as success. The parts that are missing become
  // 255, so a caller has to look at the values and not only at the return code.
  EXPECT_EQ(GetVFBusDeviceFunction("/sys/pf/short", &bus, &dev, &fn), 0);
  EXPECT_EQ(bus, 0x81);
  EXPECT_EQ(dev, 255);
  EXPECT_EQ(fn, 255);
  EXPECT_EQ(GetVFBusDeviceFunction("/sys/pf/none", &bus, &dev, &fn), 8);
}

TEST(SysfsReaders, StorageFunctionLinkStateAndSpeed) {
  ScopedFreshRoot root;
  // One case: the flag decides which sysfs class folder is read, the two texts are the file
  // contents, and the numbers are what the record must hold afterwards. "25 Gbit" gives 25000 Mbps
  // and 25000 * 1000 = 25000000 Kbps. The texts come with and without a newline, as both must be
  // understood. "1 Gbit" is not a known speed and gives zero in all three speed fields, while the
  // link state is still set.
  struct Row {
    uint32_t flags;
    const char* dir;
    const char* state;
    const char* speed;
    uint32_t link, code, kbps, mbps;
  } rows[] = {
      {VTMAPI_FCOE_FUNC, "/sys/class/fc_host/host5", "Online\n", "25 Gbit\n", 4, 7, 25000000, 25000},
      {VTMAPI_ISCSI_FUNC, "/sys/class/scsi_host/host5", "Online", "100 Gbit", 4, 10, 100000000, 100000},
      {VTMAPI_FCOE_FUNC, "/sys/class/fc_host/host5", "Linkdown\n", "10 Gbit\n", 5, 5, 10000000, 10000},
      {VTMAPI_FCOE_FUNC, "/sys/class/fc_host/host5", "Online\n", "1 Gbit\n", 4, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // Both files are written anew for each row, since three of the rows use the same folder.
    root.Write(std::string(r.dir) + "/port_state", r.state);
    root.Write(std::string(r.dir) + "/speed", r.speed);
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    a.adapter.nic_type = VT_NIC_K8YXX;
    a.flags = r.flags;
    strcpy(a.service_name, "host5");
    // Starts at a value that no row expects, so the "1 Gbit" row proves that an unknown speed is
    // set to 0 and not just left as it was.
    a.line_speed_Kbps = 9;
    UpdateK8YXXStorageLinkStateAndSpeed(&a);
    SCOPED_TRACE(std::string(r.state) + r.speed);
    EXPECT_EQ(a.link_status, r.link);
    EXPECT_EQ(a.line_speed, r.code);
    EXPECT_EQ(a.line_speed_Kbps, r.kbps);
    EXPECT_EQ(a.phy_link_speed_mbps, r.mbps);
  }
  // Another function, or another NIC type, is left alone.
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = VT_NIC_K8YXX;
  strcpy(a.service_name, "host5");
  // 9 is neither of the two link states in the table, so any write to the field would show. The
  // files of the last row still say "Online", so it is the function or the NIC type that stops the
  // update, not a missing file.
  a.link_status = 9;
  UpdateK8YXXStorageLinkStateAndSpeed(&a);
  EXPECT_EQ(a.link_status, 9u);
  a.adapter.nic_type = VT_NIC_K8V47;
  a.flags = VTMAPI_FCOE_FUNC;
  UpdateK8YXXStorageLinkStateAndSpeed(&a);
  EXPECT_EQ(a.link_status, 9u);

  char buf[8];
  // The buffer is zeroed and longer than the 4 bytes asked for, so the text ends after "Onli"
  // whether or not the reader adds a terminator.
  memset(buf, 0, sizeof buf);
  ReadFileData("/sys/class/fc_host/host5", "port_state", buf, 4);
  EXPECT_STREQ(buf, "Onli");
}

const char kHost[] =
    "host sysfs\n"
    "adapter wexa device=0x1687 bus=0x02\n"
    "port eth1 ipv4=10.1.0.5/24\n"
    "adapter wexa device=0x1687 bus=0x03\n"
    "port eth10 state=down\n"
    "adapter zr4 bus=0x05\n"
    "port eth5\n";

// A record with only the type, name and bus set and zero everywhere else. The bus has to match the
// one in the host description where a test expects the device to be found. A name that is too long
// is cut and still terminated.
ADAPTER_INFO Function(uint32_t nicType, const char* name, uint32_t bus) {
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = nicType;
  snprintf(a.service_name, sizeof a.service_name, "%s", name);
  a.bus_no = bus;
  return a;
}

TEST(SysfsReaders, PowerStateFlagsAndEnabled) {
  std::string root = BuildHost(kHost);
  ScopedRoot r(root);
  ADAPTER_INFO eth1 = Function(VT_NIC_K377, "eth1", 2), eth10 = Function(VT_NIC_K377, "eth10", 3),
               eth5 = Function(VT_NIC_K8YXX, "eth5", 5);
  EXPECT_EQ(IsDeviceInD0State(&eth1), 1);
  EXPECT_EQ(IsDeviceInD0State(&eth5), 0);  // a Zr4 function is not asked
  // No such device: the answer is 0, the same as for a device in another power state.
  ADAPTER_INFO missing = Function(VT_NIC_K377, "eth9", 9);
  EXPECT_EQ(IsDeviceInD0State(&missing), 0);
  // The power-management control register in state D3.
  std::string cfgPath = root + "/sys/bus/pci/devices/0000:02:00.0/config";
  std::string cfg = ReadText(cfgPath);
  ASSERT_GE(cfg.size(), 256u);
  // 0x34 is the PCI capabilities pointer. The edits below rely on the power-management capability
  // being the first one, at 0x40, which puts its control register at 0x40 + 4 = 0x44. The low two
  // bits there are the power state, 3 being D3.
  ASSERT_EQ(static_cast<uint8_t>(cfg[0x34]), 0x40);
  cfg[0x44] = 3;
  WriteText(cfgPath, cfg);
  EXPECT_EQ(IsDeviceInD0State(&eth1), 0);
  // A capability list that points at itself ends.
  cfg[0x40] = 0x05;
  // Id 0x05 is MSI, so a search for power management goes on to the next pointer, which is 0x40
  // again. The call has to return, with 0, as the capability is not found.
  cfg[0x41] = 0x40;
  WriteText(cfgPath, cfg);
  EXPECT_EQ(IsDeviceInD0State(&eth1), 0);

  // Enabled: the driver-loaded indication, also for an interface that is down.
  EXPECT_EQ(IsNICEnabled(&eth1), 1);
  EXPECT_EQ(IsNICEnabled(&eth10), 1);
  EXPECT_EQ(IsNICEnabled(&eth5), 0);

  vtdm::Driver& drv = vtdm::GetDriver();
  int sock = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  uint16_t flags = 0;
  EXPECT_EQ(GetIfFlags(sock, "eth1", &flags), 0);
  EXPECT_TRUE(flags & IFF_UP);
  // Each step works on the flags the step before left: up, then cleared, then set again.
  EXPECT_EQ(ClrIfFlags(sock, "eth1", IFF_UP), 0);
  EXPECT_EQ(GetIfFlags(sock, "eth1", &flags), 0);
  EXPECT_FALSE(flags & IFF_UP);
  EXPECT_EQ(SetIfFlags(sock, "eth1", IFF_UP | IFF_RUNNING), 0);
  EXPECT_EQ(GetIfFlags(sock, "eth1", &flags), 0);
  EXPECT_TRUE(flags & IFF_UP);
  EXPECT_EQ(GetIfFlags(sock, "eth9", &flags), -1);
  // The successful read before left IFF_UP in this variable, so 0 shows that a failed read clears
  // it.
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(SetIfFlags(sock, "eth9", IFF_UP), -1);
  drv.Close(sock);
}

TEST(SysfsReaders, InterruptsFile) {
  ScopedFreshRoot root;
  char* text = nullptr;
  EXPECT_EQ(readProcInterruptsFile(&text), 0);
  EXPECT_EQ(text, nullptr);
  std::string big;
  // The text is 7980 bytes long, so a first buffer of 1024 bytes has to double three times, to
  // 8192, with the content kept each time.
  for (int i = 0; i < 200; ++i) big += " " + std::to_string(i) + ": 1 2 3 PCI-MSI-X-edge eth1-TxRx-" + std::to_string(i) + "\n";
  ASSERT_GT(big.size(), 1536u);
  root.Write("/proc/interrupts", big);
  // On success the caller owns the text and releases it with free().
  ASSERT_EQ(readProcInterruptsFile(&text), 1);
  EXPECT_EQ(std::string(text), big);
  free(text);
  root.Write("/proc/interrupts", std::string(1024, 'x'));  // exactly the first buffer
  ASSERT_EQ(readProcInterruptsFile(&text), 1);
  // The content fills the first buffer to the last byte, so the terminator needs room beyond it;
  // without that strlen would run past the end.
  EXPECT_EQ(strlen(text), 1024u);
  free(text);
}

// A long file costs a few reads (one log line each), not one per 512 bytes.
TEST(SysfsReaders, LongInterruptsFileIsReadInDoublingChunks) {
  ScopedFreshRoot root;
  // Creates the folder that the log file is written to.
  WriteText(root.dir() + "/var/tmp/.keep", "");
  // 63 characters and a newline make 64 bytes, which divides 4 MiB evenly, so the file is exactly
  // 4194304 bytes long.
  std::string line(63, 'x');
  line += '\n';
  std::string big;
  big.reserve(4u << 20);
  while (big.size() < (4u << 20)) big += line;  // 4 MiB
  root.Write("/proc/interrupts", big);
  char* text = nullptr;
  {
    // The level has to be set before the log is opened, and the log is closed before the test
    // reads it back.
    ScopedEnv env("DebugLevel", "1");
    InitializeLogFile();
    testing::internal::CaptureStderr();
    ASSERT_EQ(readProcInterruptsFile(&text), 1);
    testing::internal::GetCapturedStderr();
    UnInitializeLogFile();
  }
  EXPECT_EQ(std::string(text), big);
  free(text);
  const std::string log = ReadText(root.dir() + "/var/tmp/vtmapilnx.log");
  size_t reads = 0;
  for (size_t at = log.find("readCnt = "); at != std::string::npos; at = log.find("readCnt = ", at + 1)) ++reads;
  // 1 KiB doubled twelve times holds 4 MiB: thirteen reads, and one more
  // that meets the end when the file fills the last buffer exactly.
  EXPECT_GE(reads, 13u);
  // Reading 512 bytes at a time would take 8192 reads for this file.
  EXPECT_LE(reads, 14u);
}

TEST(SysfsReaders, MsiXVectorsOfExactlyThatInterface) {
  // Two Wexa ports whose names share a prefix.
  std::string root = BuildHost(
      "host msi\nadapter wexa device=0x1687 bus=0x02\nport eth1\nadapter wexa device=0x1687 bus=0x03\nport eth10\n");
  ScopedRoot r(root);
  ScopedLists lists;
  // GetMsiInfo looks the device up in this list by its bus, so the list is read after the root is
  // set and before the first call.
  tmapi.pci_dev_list = GetAllPciDevInfo();
  std::string interrupts = ReadText(root + "/proc/interrupts");
  int eth1Lines = 0;
  // The dash keeps the lines of eth10 out, as "eth10" has a 0 in that place. The vector named
  // plain "eth1" is not counted here either, hence the + 1 below.
  for (size_t at = interrupts.find("eth1-"); at != std::string::npos; at = interrupts.find("eth1-", at + 1)) ++eth1Lines;
  ASSERT_GT(eth1Lines, 0);
  ADAPTER_INFO eth1 = Function(VT_NIC_K377, "eth1", 2);
  Vt_INTERRUPT_INFO info;
  EXPECT_EQ(GetMsiInfo(&eth1, &info), 0u);
  EXPECT_EQ(info.IntType, 1u);
  EXPECT_EQ(info.Charactristic.Msi.MsiVersion, 2);
  EXPECT_EQ(info.Charactristic.Msi.NumOfCapableMsgs, 5u);
  // The vectors named eth1-TxRx-n and the one named eth1; none of eth10.
  EXPECT_EQ(info.Charactristic.Msi.NumOfEnabledMsgs, static_cast<uint32_t>(eth1Lines + 1));

  // Other NIC types report the line only.
  ADAPTER_INFO zr = Function(VT_NIC_K8YXX, "eth1", 2);
  EXPECT_EQ(GetMsiInfo(&zr, &info), 0u);
  EXPECT_EQ(info.IntType, 0u);
  EXPECT_EQ(info.Charactristic.LineBased.IntPin, 1);
  // No device is on bus 7, which gives the same code as the missing interrupts file below.
  ADAPTER_INFO none = Function(VT_NIC_K377, "eth1", 7);
  EXPECT_EQ(GetMsiInfo(&none, &info), 98u);
  unlink((root + "/proc/interrupts").c_str());
  EXPECT_EQ(GetMsiInfo(&eth1, &info), 98u);
  FreePciDevList(tmapi.pci_dev_list);
}

TEST(SysfsReaders, MsiCapability) {
  ScopedFreshRoot root;
  ScopedLists lists;
  pci_dev d;
  memset(&d, 0, sizeof d);
  d.bus_num = 4;
  d.config_size = 256;
  // 0x3C and 0x3D are the interrupt line and pin of PCI configuration space, and 0x34 points to
  // the first capability.
  d.config[0x3C] = 11;
  d.config[0x3D] = 1;
  d.config[0x34] = 0x50;
  // MSI at 0x50: enabled, 4 messages enabled (2^2), 8 capable (2^3); then PM.
  const uint8_t msi[] = {0x05, 0x60, 0x01 | (3 << 1) | (2 << 4), 0x00, 0x00, 0x10, 0xE0, 0xFE,
                         0x01, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00};
  // The control byte comes to 0x27 and lands at 0x52. Values are little-endian: 00 10 E0 FE reads
  // as 0xFEE01000 and 34 12 as 0x1234.
  memcpy(d.config + 0x50, msi, sizeof msi);
  d.config[0x60] = 0x01;
  tmapi.pci_dev_list = static_cast<LIST*>(AllocBuffer(sizeof(LIST)));
  InitList(tmapi.pci_dev_list);
  AddNode(tmapi.pci_dev_list, &d, sizeof d);
  Vt_INTERRUPT_INFO info;
  ADAPTER_INFO wexa = Function(VT_NIC_K377, "eth0", 4);
  EXPECT_EQ(GetMsiInfo(&wexa, &info), 0u);
  EXPECT_EQ(info.IntType, 1u);
  EXPECT_EQ(info.Charactristic.Msi.MsiVersion, 1);
  EXPECT_EQ(info.Charactristic.Msi.NumOfEnabledMsgs, 4u);
  EXPECT_EQ(info.Charactristic.Msi.NumOfCapableMsgs, 8u);
  EXPECT_EQ(info.Charactristic.Msi.MsgAddressLow, 0xFEE01000u);
  EXPECT_EQ(info.Charactristic.Msi.MsgAddressHigh, 1u);
  EXPECT_EQ(info.Charactristic.Msi.MsgData, 0x1234);
  EXPECT_EQ(info.Charactristic.Msi.Reserved, 11);  // the line byte stays
  // Second generation: the counts without the message.
  ADAPTER_INFO kzx2 = Function(VT_NIC_K373, "eth0", 4);
  EXPECT_EQ(GetMsiInfo(&kzx2, &info), 0u);
  EXPECT_EQ(info.Charactristic.Msi.NumOfEnabledMsgs, 4u);
  // The same structure held 0xFEE01000 from the call before, so 0 shows that it does not keep old
  // values.
  EXPECT_EQ(info.Charactristic.Msi.MsgAddressLow, 0u);
  // MSI not enabled: the line-based form.
  reinterpret_cast<pci_dev*>(GetNodeData(GetNextNode(tmapi.pci_dev_list, nullptr)))->config[0x52] &= ~1;
  EXPECT_EQ(GetMsiInfo(&wexa, &info), 0u);
  EXPECT_EQ(info.IntType, 0u);
  EXPECT_EQ(info.Charactristic.LineBased.IntPin, 1);
  EXPECT_EQ(info.Charactristic.LineBased.IntLine, 11);
  FreePciDevList(tmapi.pci_dev_list);
}

}  // namespace
