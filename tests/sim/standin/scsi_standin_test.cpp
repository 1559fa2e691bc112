// The SCSI tools of a simulated host (sg_inq, sg_readcap, lsblk), run as the
// library runs them: by name, from an argument vector, found in the root's
// usr/bin. The expected texts are the tools' own formats filled in with the
// demo host's LUNs (sim/builder/hosts/demo.host): the iSCSI disk of 10240 MiB
// mounted at /data and tape, the FC disks of 20480 and 4096 MiB.
#include "ProgramRunner.h"
#include "SimHost.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtdm_test {
namespace {

const char kInquiryMiddle[] =
    "  [AERC=0]  [TrmTsk=0]  NormACA=0  HiSUP=1  Resp_data_format=2\n"
    "  SCCS=0  ACC=0  TPGS=1  3PC=0  Protect=0  BQue=0\n"
    "  EncServ=0  MultiP=1 (VS=0)  [MChngr=0]  [ACKREQQ=0]  Addr16=0\n"
    "  [RelAdr=0]  WBus16=0  Sync=0  Linked=0  [TranDis=0]  CmdQue=1\n";

std::string Inquiry(const char* type, const char* rmb, const char* kind, const char* product) {
  return std::string("standard INQUIRY:\n  PQual=0  Device_type=") + type + "  RMB=" + rmb +
         "  version=0x05  [SPC-3]\n" + kInquiryMiddle + "    length=66 (0x42)   Peripheral device type: " + kind +
         "\n Vendor identification: VELTRIN\n Product identification: " + product +
         "\n Product revision level: 1.00\n";
}

std::string Capacity(const char* last, const char* lastHex, const char* blocks, const char* bytes, const char* mib,
                     const char* gb) {
  return std::string("Read Capacity results:\n   Last logical block address=") + last + " (0x" + lastHex +
         "), Number of blocks=" + blocks + "\n   Logical block length=512 bytes\nHence:\n   Device size: " + bytes +
         " bytes, " + mib + ".0 MiB, " + gb + " GB\n";
}

struct ScsiRun {
  std::vector<std::string> argv;
  int exit;
  std::string out;
  std::string err;
};

void ExpectRuns(const std::string& root, const std::vector<ScsiRun>& runs) {
  std::string inqLog, capLog, blkLog;
  for (const ScsiRun& c : runs) {
    vtdm::RunResult r;
    vtdm::RunProgram(c.argv, r);
    std::string line;
    for (size_t i = 1; i < c.argv.size(); ++i) line += (i == 1 ? "" : " ") + c.argv[i];
    SCOPED_TRACE(c.argv[0] + " " + line);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(c.exit, r.exitStatus);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(c.err, r.err);
    (c.argv[0] == "sg_inq" ? inqLog : c.argv[0] == "sg_readcap" ? capLog : blkLog) += line + "\n";
  }
  // Every run's argument vector, in order, in the program's own log.
  EXPECT_EQ(inqLog, Exists(root + "/sim/log/sg_inq.log") ? ReadText(root + "/sim/log/sg_inq.log") : "");
  EXPECT_EQ(capLog, Exists(root + "/sim/log/sg_readcap.log") ? ReadText(root + "/sim/log/sg_readcap.log") : "");
  EXPECT_EQ(blkLog, Exists(root + "/sim/log/lsblk.log") ? ReadText(root + "/sim/log/lsblk.log") : "");
}

TEST(ScsiStandIn, AnswersEachLunOfTheDemoHostWithTheToolsTexts) {
  ScopedHost host("demo");
  const std::string disk = Inquiry("0", "0", "disk", "VtStore Disk");
  const std::string tape = Inquiry("1", "1", "tape", "VtStore Tape");
  const std::string fcDisk = Inquiry("0", "0", "disk", "VtStore FC Disk");
  const std::string tenGiB = Capacity("20971519", "13fffff", "20971520", "10737418240", "10240", "10.74");
  ExpectRuns(host.root(),
             {
                 {{"sg_inq", "/dev/sg1"}, 0, disk, ""},
                 {{"sg_inq", "/dev/sg2"}, 0, tape, ""},
                 {{"sg_inq", "/dev/sg3"}, 0, fcDisk, ""},
                 // Options are passed over; the last other word is the device.
                 {{"sg_inq", "-v", "/dev/sg4", "--len=36"}, 0, fcDisk, ""},
                 {{"sg_inq", "/dev/st0"}, 0, tape, ""},
                 {{"sg_readcap", "/dev/sg1"}, 0, tenGiB, ""},
                 {{"sg_readcap", "/dev/sdb"}, 0, tenGiB, ""},
                 {{"sg_readcap", "/dev/sg3"},
                  0,
                  Capacity("41943039", "27fffff", "41943040", "21474836480", "20480", "21.47"),
                  ""},
                 {{"sg_readcap", "/dev/sg4"},
                  0,
                  Capacity("8388607", "7fffff", "8388608", "4294967296", "4096", "4.29"),
                  ""},
                 {{"lsblk", "-l", "-n", "/dev/sdb", "--output", "NAME,MAJ:MIN,MOUNTPOINT"},
                  0,
                  "sdb 8:16 \nsdb1 8:17 /data\n",
                  ""},
                 {{"lsblk", "-o", "NAME", "/dev/sdc"}, 0, "sdc 8:32 \nsdc1 8:33 \n", ""},
             });
}

TEST(ScsiStandIn, RefusesANodeNoLunOwnsAndWhatTheLunIsNot) {
  ScopedHost host("demo");
  ExpectRuns(host.root(),
             {
                 {{"sg_inq", "/dev/sg99"}, 15, "", "sg_inq: error opening file: /dev/sg99: No such file or directory\n"},
                 {{"sg_inq"}, 15, "", "sg_inq: error opening file: : No such file or directory\n"},
                 {{"sg_inq", "sg1"}, 15, "", "sg_inq: error opening file: sg1: No such file or directory\n"},
                 {{"sg_readcap", "/dev/sg2"}, 9, "", "READ CAPACITY (10) not supported\n"},
                 {{"sg_readcap", "/dev/nope"},
                  15,
                  "",
                  "sg_readcap: error opening file: /dev/nope: No such file or directory\n"},
                 // The tape has no lsblk lines.
                 {{"lsblk", "/dev/st0"}, 32, "", "lsblk: /dev/st0: not a block device\n"},
                 {{"lsblk", "/dev/zz"}, 32, "", "lsblk: /dev/zz: not a block device\n"},
                 {{"lsblk", "/dev/sdb", "-o"}, 2, "", "lsblk: shift: can't shift that many\n"},
             });
}

// The sizes at the ends of what a host description allows (1 MiB and 2^40
// MiB), a LUN file without its last line feed, and sim/dev-numbers lines
// with more blanks than the builder writes and an unended last line, which
// the tools never read.
TEST(ScsiStandIn, ReadsTheLunFilesAsTheyAreWritten) {
  ScopedHost host("demo");
  const std::string r = host.root();
  WriteText(r + "/sim/dev-numbers",
            "c 21:3 /dev/sg3 5:0:0:0\n"
            "  c\t21:4   /dev/sg4 \t 5:0:0:1 \t\n"
            "b 8:32 /dev/sdc 5:0:0:0\n"
            "c 21:9 /dev/sg9 5:0:0:0");
  WriteText(r + "/sim/scsi/5:0:0:0/size", "1\n");
  WriteText(r + "/sim/scsi/5:0:0:1/size", "1099511627776\n");
  WriteText(r + "/sim/scsi/5:0:0:0/lsblk", "sdc 8:32 \nsdc1 8:33 /x");
  ExpectRuns(r, {
                    {{"sg_readcap", "/dev/sg3"}, 0, Capacity("2047", "7ff", "2048", "1048576", "1", "0.00"), ""},
                    {{"sg_readcap", "/dev/sg4"},
                     0,
                     Capacity("2251799813685247", "7ffffffffffff", "2251799813685248", "1152921504606846976",
                              "1099511627776", "1152921504.61"),
                     ""},
                    {{"lsblk", "/dev/sdc"}, 0, "sdc 8:32 \nsdc1 8:33 /x\n", ""},
                    {{"sg_inq", "/dev/sg9"}, 15, "", "sg_inq: error opening file: /dev/sg9: No such file or directory\n"},
                    {{"sg_inq", "/dev/sdb"}, 15, "", "sg_inq: error opening file: /dev/sdb: No such file or directory\n"},
                });
}

}  // namespace
}  // namespace vtdm_test
