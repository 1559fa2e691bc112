// The OS volume query on a simulated host whose LVM and SCSI tools are the
// host's stand-ins: the tables the stand-ins answer from are written here,
// and the expected disks are read off those tables by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "SimHost.h"
#include "TestRoot.h"
#include "TreeExpect.h"

#include "OsVolumes.h"
#include "RequestFrame.h"

namespace {

using vtdm_test::Exists;
using vtdm_test::ReadText;
using vtdm_test::ScopedHost;
using vtdm_test::WriteText;

using vtlx_test::Text;

// Two LUNs behind two disks, a third disk without a LUN folder.
const char kDevNumbers[] =
    "c 21:0 /dev/sg0 3:0:0:0\n"
    "b 8:0 /dev/sda 3:0:0:0\n"
    "b 8:1 /dev/sda1 3:0:0:0\n"
    "c 21:1 /dev/sg1 3:0:0:1\n"
    "b 8:16 /dev/sdb 3:0:0:1\n"
    "b 8:17 /dev/sdb1 3:0:0:1\n";

struct Volume {
  std::string name, physical, group, device;
};

class OsVolumes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    const std::string& r = host.root();
    WriteText(r + "/sim/dev-numbers", kDevNumbers);
    for (const char* lun : {"3:0:0:0", "3:0:0:1"}) {
      const std::string d = r + "/sim/scsi/" + lun;
      WriteText(d + "/type", "0\n");
      WriteText(d + "/vendor", "VELTRIN\n");
      WriteText(d + "/product", "VtStore Disk\n");
      WriteText(d + "/revision", "1.0\n");
    }
    // data on sda alone; logs on sda1 and sdb1; lv1 and lv10 in their own groups.
    WriteText(r + "/sim/lvm/lv",
              "data vgdata 10.00g\nlogs vglogs 2.00g\nlv1 vgone 1.00g\nlv10 vgten 1.00g\n");
    WriteText(r + "/sim/lvm/pv",
              "/dev/sda vgdata 10.00g\n/dev/sda1 vglogs 1.00g\n/dev/sdb1 vglogs 1.00g\n"
              "/dev/sdb vgone 1.00g\n/dev/sdc vgten 1.00g\n/dev/sdd - 1.00g\n");
  }

  // GETOSVOLUMEINFO for the names, in order; the answered records.
  std::vector<Volume> Ask(const std::vector<std::string>& names) {
    std::vector<OSVolumeInfo> chain(names.size());
    memset(chain.data(), 0, chain.size() * sizeof(OSVolumeInfo));
    for (size_t i = 0; i < names.size(); ++i) {
      strncpy(chain[i].VolumeID, names[i].c_str(), sizeof chain[i].VolumeID - 1);
      if (i + 1 < names.size()) chain[i].next = &chain[i + 1];
    }
    GetOSVolumeInfoRequest request;
    memset(&request, 0, sizeof request);
    request.pOSVolumeInfo = names.empty() ? nullptr : chain.data();
    PGetOSVolumeInfoResponse* slot = getosvolumeinfo_1_svc(&request, nullptr);
    std::vector<Volume> got;
    EXPECT_NE(nullptr, slot);
    if (slot == nullptr || *slot == nullptr) return got;
    EXPECT_EQ(0, (*slot)->status.iStatus);
    for (const OSVolumeInfo* v = (*slot)->pOSVolumeInfo; v != nullptr; v = v->next)
      got.push_back({Text(v->VolumeID), Text(v->VolumePhysicalPath), Text(v->VolumeVirtualPath),
                     Text(v->GenericDeviceName)});
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetOSVolumeInfoResponse), reinterpret_cast<char*>(slot));
    return got;
  }

  // The host's stand-in of a tool fails with 127, as a missing program would.
  void Fail(const std::string& tool) {
    const std::string path = host.root() + "/" + tool;
    WriteText(path, "#!/bin/sh\nexit 127\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0755));
  }

  ScopedHost host{"demo"};
};

void ExpectVolumes(const std::vector<Volume>& want, const std::vector<Volume>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].name, got[i].name) << i;
    EXPECT_EQ(want[i].physical, got[i].physical) << want[i].name;
    EXPECT_EQ(want[i].group, got[i].group) << want[i].name;
    EXPECT_EQ(want[i].device, got[i].device) << want[i].name;
  }
}

TEST_F(OsVolumes, EachFoundVolumeNamesItsGroupDisksAndGenericDevice) {
  // "gone" is not listed by lvs and is left out; lv1 is not lv10's prefix
  // match; a group on two disks has no single generic device.
  ExpectVolumes({{"data", "/dev/sda ", "vgdata", "/dev/sg0"},
                 {"logs", "/dev/sda1 /dev/sdb1 ", "vglogs", ""},
                 {"lv1", "/dev/sdb ", "vgone", "/dev/sg1"},
                 {"lv10", "/dev/sdc ", "vgten", ""}},
                Ask({"gone", "data", "logs", "lv1", "lv10"}));
}

TEST_F(OsVolumes, NamesTheToolsCouldReadAsCommandsChangeNothing) {
  const std::string marker = host.root() + "/marker";
  ExpectVolumes({}, Ask({"x' /p; w " + marker + " ;'", "data; touch " + marker, "$(touch " + marker + ")", ""}));
  EXPECT_FALSE(Exists(marker));
  ExpectVolumes({{"data", "/dev/sda ", "vgdata", "/dev/sg0"}}, Ask({"data"}));
}

TEST_F(OsVolumes, AVolumeIsLeftOutWhenAToolCannotAnswer) {
  // A failing lsscsi leaves the device empty; a failing pvs leaves no disk and
  // a failing lvs no group, and the volume is left out.
  Fail("usr/bin/lsscsi");
  ExpectVolumes({{"data", "/dev/sda ", "vgdata", ""}}, Ask({"data"}));
  Fail("usr/sbin/pvs");
  ExpectVolumes({}, Ask({"data"}));
  Fail("usr/sbin/lvs");
  ExpectVolumes({}, Ask({"logs"}));
}

}  // namespace
