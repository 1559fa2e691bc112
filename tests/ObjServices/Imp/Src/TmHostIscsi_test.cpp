// The host's iSCSI targets, iSNS servers and initiator name on simulated
// hosts, through the host's interface; and the unique ids of the functions.
#include "TmHost.h"
#include "TmHostImp.h"
#include "TmISCSITarget.h"
#include "TmObjImpRegistry.h"
#include "TmUtility.h"

#include "HandleMgmt.h"
#include "ModelOnHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "VtmapiApi.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>

// The mode of the file renamed onto a file named "iscsid.conf", seen at the
// rename; 0 while none was.
static mode_t g_confRenamedMode = 0;

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to) {
  const size_t n = to != nullptr ? strlen(to) : 0;
  struct stat st;
  if (n >= 11 && strcmp(to + n - 11, "iscsid.conf") == 0 && lstat(from, &st) == 0)
    g_confRenamedMode = st.st_mode & 07777;
  return __real_rename(from, to);
}

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

// Targets are built with their implementation (TmObjImps.def): they take
// their portals, answer their record and are found by name.
bool TargetsHavePortals() {
  RegisterTmObjImplementations();
  return TmImpFactory<TmISCSITarget, char const*, eTargetType>::make != nullptr;
}

const char kOffloadHost[] =
    "host iscsi-host\n"
    "os redhat 7.6\n"
    "adapter morvik device=0x168E bus=0x04 slot=1\n"
    "port eth0 ipv4=10.1.1.1/24\n"
    "iscsi\n";

class HostIscsiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override {
    host_ = nullptr;
    model_.reset();
  }
  // Builds a host (a bundled name or a description), makes it the root and starts the host.
  void Start(const std::string& nameOrText) {
    model_.reset(new vtdm_test::ModelOnHost(nameOrText));
    root_ = model_->root();
    host_ = model_->Start();
    ASSERT_NE(nullptr, host_.p);
    ASSERT_EQ(eOk, host_->GetInitStatus());
  }
  std::string Nodes() { return root_ + "/var/lib/iscsi/nodes"; }
  std::string Ifaces() { return root_ + "/var/lib/iscsi/ifaces"; }
  // The first iface file of the offload transport.
  std::string OffloadIface() {
    std::list<TslyString> files;
    TmUtility::EnumerateDirectories("/var/lib/iscsi/ifaces", "kzx2i", 0x8000, files);
    return files.empty() ? std::string() : files.front().GetString();
  }
  // One node record: target, portal folder, iface file, its transport, discovery type and start-up.
  void Node(const std::string& target, const std::string& portal, const std::string& iface, const std::string& transport,
            const std::string& discovery, const std::string& startup = "manual") {
    WriteText(Nodes() + "/" + target + "/" + portal + "/" + iface,
              "# BEGIN RECORD 2.0-874\nnode.name = " + target + "\nnode.startup = " + startup +
                  "\niface.hwaddress = 02:6b:00:00:00:01\niface.iscsi_ifacename = " + iface +
                  "\niface.transport_name = " + transport + "\nnode.discovery_address = 10.9.9.9\n"
                  "node.discovery_type = " + discovery + "\n# END RECORD\n");
  }
  bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_;
  TmHostPtr host_;
};

TEST_F(HostIscsiTest, OnlyOffloadAndIserTransportsAreListed) {
  Start(kOffloadHost);
  ASSERT_TRUE(TargetsHavePortals());
  EXPECT_TRUE(host_->impObj() != nullptr);
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));  // an empty node database
  const struct {
    const char* transport;
    U32 listed;
  } cases[] = {{"tcp", 0}, {"kzx2i", 1}, {"ozdi", 1}, {"iser", 1}, {"cxgb4i", 0}};
  for (const auto& c : cases) {
    vtdm_test::RemoveTree(Nodes() + "/iqn.2024-01.test:t");
    Node("iqn.2024-01.test:t", "10.0.0.9,3260,1", "if0", c.transport, "send_targets");
    ErrorStatus rc = host_->EnumISCSITargets(false);
    EXPECT_EQ(c.listed, host_->GetISCSITargetsCount(false)) << c.transport;
    EXPECT_EQ(eOk, rc) << c.transport;
    EXPECT_EQ(c.listed, host_->refreshISCSITargets(false)) << c.transport;
  }
  // A node without an iface hardware address line is not listed.
  vtdm_test::RemoveTree(Nodes() + "/iqn.2024-01.test:t");
  WriteText(Nodes() + "/iqn.2024-01.test:t/10.0.0.9,3260,1/if0", "node.name = iqn.2024-01.test:t\niface.transport_name = kzx2i\n");
  EXPECT_EQ(eOk, host_->EnumISCSITargets(false));
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));
  // A node database that cannot be listed fails the enumeration.
  vtdm_test::RemoveTree(Nodes());
  EXPECT_EQ(eFailed, host_->EnumISCSITargets(false));
  EXPECT_EQ(eOk, host_->ClearISCSITargetList());
}

TEST_F(HostIscsiTest, TargetsByPositionAndId) {
  Start(kOffloadHost);
  Node("iqn.2024-01.test:a", "10.0.0.9,3260,1", "if0", "kzx2i", "static");
  host_->EnumISCSITargets(false);
  ASSERT_EQ(1u, host_->GetISCSITargetsCount(false));
  TmISCSITargetPtr target;
  EXPECT_EQ(eOk, host_->GetISCSITarget(U16{0}, target, false));
  EXPECT_NE(nullptr, target.p);
  TmISCSITargetPtr none;
  EXPECT_EQ(eFailed, host_->GetISCSITarget(U16{1}, none, false));
  EXPECT_EQ(nullptr, none.p);
  EXPECT_EQ(eFailed, host_->GetISCSITarget("iqn.2024-01.test:none", none, true));
  // By name: the target's id.
  EXPECT_EQ(eOk, host_->GetISCSITarget("iqn.2024-01.test:a", none, false));
  EXPECT_EQ(target.p, none.p);
  none = nullptr;  // the rebuild below deletes the target
  // Every enumeration builds new objects.
  target = nullptr;
  EXPECT_EQ(1u, host_->refreshISCSITargets(false));
  EXPECT_EQ(eOk, host_->ClearISCSITargetList());
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(true));  // already enumerated once: no new enumeration
}

TEST_F(HostIscsiTest, BootFirmwareTargets) {
  Start("demo");
  // The boot target comes from the boot firmware's table (kzx2i) and is
  // also in the node database: it is listed once.
  EXPECT_EQ(1u, host_->GetISCSITargetsCount(false));
  // A boot record on the software transport is not listed.
  WriteText(root_ + "/sim/iscsi/fw",
            "# BEGIN RECORD 2.0-874\niface.transport_name = tcp\nnode.name = iqn.2024-01.fw:tcp\n"
            "node.conn[0].address = 10.0.0.1\nnode.conn[0].port = 3260\n# END RECORD\n");
  host_->ClearISCSITargetList();
  EXPECT_EQ(eOk, static_cast<TmHostImp*>(host_->impObj())->AddBFSNodesforSLES());
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));
  // Two offload records: the second takes the values it lacks from the first.
  WriteText(root_ + "/sim/iscsi/fw",
            "# BEGIN RECORD\niface.transport_name = kzx2i\nnode.name = iqn.2024-01.fw:one\nnode.conn[0].address = 10.0.0.1\n"
            "node.conn[0].port = 3260\n# END RECORD\n# BEGIN RECORD\niface.transport_name = ozdi\n"
            "node.name = iqn.2024-01.fw:two\n# END RECORD\n");
  EXPECT_EQ(eOk, static_cast<TmHostImp*>(host_->impObj())->AddBFSNodesforSLES());
  EXPECT_EQ(2u, host_->GetISCSITargetsCount(false));
  unlink((root_ + "/sim/iscsi/fw").c_str());
  EXPECT_EQ(eFailed, static_cast<TmHostImp*>(host_->impObj())->AddBFSNodesforSLES());
}

TEST_F(HostIscsiTest, StaticTargetNeedsAnOffloadIface) {
  Start(kOffloadHost);
  PORTAL_R_INFO portal{};
  portal.IpV4Address = htonl(0x0A000009);  // 10.0.0.9
  portal.PortNumber = 3260;
  TmISCSITarget* made = reinterpret_cast<TmISCSITarget*>(1);
  EXPECT_EQ(eFailed, host_->AddISCSIStaticTarget("iqn.2024-01.com.example:s", "", &portal, 0, made, ""));
  EXPECT_EQ(nullptr, made);
  EXPECT_EQ(eFailed, host_->AddISCSIStaticTarget(nullptr, "", &portal, 1, made, ""));
  // Names that are not iSCSI names, and iface names that could be a path or
  // an option, are refused before iscsiadm is run.
  const std::string log = root_ + "/sim/log/iscsiadm.log";
  const std::string ranBefore = ReadText(log);
  const struct {
    const char* target;
    const char* iface;
  } refused[] = {
      {"iqn.test:s", ""},                        // no date
      {"--op=delete", ""},                       // an option
      {"iqn.2024-01.com.example:s x", ""},       // a blank
      {"iqn.2024-01.com.example:../../x", ""},   // a path
      {"eui.02004567A425678", ""},               // 15 digits
      {"iqn.2024-01.com.example:s", "../if0"},   // iface as a path
      {"iqn.2024-01.com.example:s", "-o"},       // iface as an option
  };
  for (const auto& c : refused) {
    EXPECT_EQ(eFailed, host_->AddISCSIStaticTarget(c.target, "", &portal, 1, made, c.iface)) << c.target << " " << c.iface;
    EXPECT_EQ(nullptr, made);
  }
  EXPECT_EQ(ranBefore, ReadText(log));
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));

  // With the offload iface the target gets its portal and its node record.
  ASSERT_EQ(eOk, host_->AddISCSIStaticTarget("iqn.2024-01.com.example:s", "", &portal, 1, made, ""));
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(1u, made->GetPortalsCount());
  EXPECT_TRUE(Exists(Nodes() + "/iqn.2024-01.com.example:s/10.0.0.9,3260,1/" + OffloadIface()));
  EXPECT_EQ(1u, host_->GetISCSITargetsCount(false));
  // Without an iface file of the offload transport nothing is added.
  vtdm_test::RemoveTree(Ifaces());
  vtdm::MakeDirs(Ifaces());
  U32 before = host_->GetISCSITargetsCount(false);
  EXPECT_EQ(eFailed, host_->AddISCSIStaticTarget("iqn.2024-01.com.example:s2", "", &portal, 1, made, ""));
  EXPECT_EQ(nullptr, made);
  EXPECT_EQ(before, host_->GetISCSITargetsCount(false));
  EXPECT_FALSE(Exists(Nodes() + "/iqn.2024-01.com.example:s2"));
}

TEST_F(HostIscsiTest, RemovingTargets) {
  Start(kOffloadHost);
  EXPECT_EQ(eFailed, host_->RemoveTarget("iqn.2024-01.test:none"));
  EXPECT_EQ(eFailed, host_->RemoveISCSIStaticTarget("iqn.2024-01.test:none"));
  Node("iqn.2024-01.test:st", "10.0.0.9,3260,1", "if0", "kzx2i", "static");
  host_->EnumISCSITargets(false);
  ASSERT_EQ(1u, host_->GetISCSITargetsCount(false));
  // A static target without sessions leaves with its node record.
  EXPECT_EQ(eOk, host_->RemoveTarget("iqn.2024-01.test:st"));
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));
  EXPECT_FALSE(Exists(Nodes() + "/iqn.2024-01.test:st"));
  Node("iqn.2024-01.test:st2", "10.0.0.9,3260,1", "if0", "kzx2i", "static");
  host_->EnumISCSITargets(false);
  EXPECT_EQ(eOk, host_->RemoveISCSIStaticTarget("iqn.2024-01.test:st2"));
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));
  EXPECT_FALSE(Exists(Nodes() + "/iqn.2024-01.test:st2"));
  // Any other target leaves the list only.
  Node("iqn.2024-01.test:sd", "10.0.0.9,3260,1", "if0", "kzx2i", "send_targets");
  host_->EnumISCSITargets(false);
  EXPECT_EQ(eOk, host_->RemoveTarget("iqn.2024-01.test:sd"));
  EXPECT_EQ(0u, host_->GetISCSITargetsCount(false));
  EXPECT_TRUE(Exists(Nodes() + "/iqn.2024-01.test:sd"));
}

TEST_F(HostIscsiTest, IsnsServersThroughDiscoveryRecords) {
  Start(kOffloadHost);
  EXPECT_EQ(0, host_->GetISNSServerCount());
  TslyString server;
  EXPECT_EQ(eFailed, host_->GetISNSServer(0, server));

  // The server offers two targets; each gets a node record on the offload iface.
  WriteText(root_ + "/sim/iscsi/isns-server/10.0.0.5",
            "10.0.0.7:3260,1 iqn.2024-01.isns:a\n10.0.0.8:3260,1 iqn.2024-01.isns:b\n");
  ASSERT_EQ(eOk, host_->ISNSServerAdd("10.0.0.5"));
  EXPECT_EQ(1, host_->GetISNSServerCount());
  EXPECT_EQ(eOk, host_->GetISNSServer(0, server));
  EXPECT_STREQ("10.0.0.5", server.GetString());
  EXPECT_EQ(eFailed, host_->GetISNSServer(-1, server));
  EXPECT_EQ(eFailed, host_->GetISNSServer(1, server));
  std::string iface = OffloadIface();
  ASSERT_FALSE(iface.empty());
  EXPECT_TRUE(Exists(Nodes() + "/iqn.2024-01.isns:a/10.0.0.7,3260,1/" + iface));
  EXPECT_TRUE(Exists(Nodes() + "/iqn.2024-01.isns:b/10.0.0.8,3260,1/" + iface));

  // A listed server is not asked again (its offer is gone: asking would fail).
  unlink((root_ + "/sim/iscsi/isns-server/10.0.0.5").c_str());
  EXPECT_EQ(eOk, host_->ISNSServerAdd("10.0.0.5"));
  EXPECT_EQ(1, host_->GetISNSServerCount());
  EXPECT_EQ(eFailed, host_->ISNSServerAdd("10.0.0.6"));  // nobody answers there

  // The servers are read back from the discovery records.
  EXPECT_EQ(eOk, static_cast<TmHostImp*>(host_->impObj())->EnumISNSServers());
  EXPECT_EQ(1, host_->GetISNSServerCount());

  // Removing the server deletes the node records of the targets found through it.
  EXPECT_EQ(eOk, host_->ISNSServerRemove("10.0.0.5"));
  EXPECT_EQ(0, host_->GetISNSServerCount());
  EXPECT_FALSE(Exists(Nodes() + "/iqn.2024-01.isns:a"));
  EXPECT_FALSE(Exists(Nodes() + "/iqn.2024-01.isns:b"));
  EXPECT_EQ(eFailed, host_->ISNSServerRemove("10.0.0.5"));  // no discovery record left

  EXPECT_EQ(eNotSupported, host_->ISNSServerRefresh("10.0.0.5"));
  // The CHAP shared secret is not supported on this platform: nothing is
  // written anywhere.
  const std::string conf = root_ + "/etc/iscsi/iscsid.conf";
  const std::string kept = ReadText(conf);
  g_confRenamedMode = 0;
  EXPECT_EQ(eNotSupported, host_->SetISCSICHAPSharedSecret("secret-12345xyz", 12));
  EXPECT_EQ(eNotSupported, host_->SetISCSICHAPSharedSecret("secret 12345", 12));
  EXPECT_EQ(0u, g_confRenamedMode) << "no file was replaced";
  EXPECT_EQ(kept, ReadText(conf));
  EXPECT_EQ(eOk, host_->refreshISCSIDevice());
}

// What an iSNS server answers reaches iscsiadm only as a well-formed target
// name and portal address; the server given by the caller only as an
// address. A hostile answer is skipped, the rest of it is used.
TEST_F(HostIscsiTest, NamesFromTheNetworkAreCheckedBeforeTheyReachIscsiadm) {
  Start(kOffloadHost);
  const std::string log = root_ + "/sim/log/iscsiadm.log";
  WriteText(root_ + "/sim/iscsi/isns-server/10.0.0.5",
            "10.0.0.7:3260,1 --op=delete\n10.0.0.7:3260,1 ../../../../etc/evil\n-h:3260,1 iqn.2024-01.isns:bad\n"
            "10.0.0.8:3260,1 iqn.2024-01.isns:good\n");
  ASSERT_EQ(eOk, host_->ISNSServerAdd("10.0.0.5"));
  std::string iface = OffloadIface();
  ASSERT_FALSE(iface.empty());
  EXPECT_TRUE(Exists(Nodes() + "/iqn.2024-01.isns:good/10.0.0.8,3260,1/" + iface));
  const std::string ran = ReadText(log);
  for (const char* word : {"--op=delete", "etc/evil", "-p -h"}) EXPECT_EQ(std::string::npos, ran.find(word)) << word;
  EXPECT_FALSE(Exists(Nodes() + "/iqn.2024-01.isns:bad/-h,3260,1/" + iface)) << "no node record made for it";
  // A server text that is no address never reaches a command.
  const size_t before = ReadText(log).size();
  for (const char* server : {"-h", "--op=delete", "10.0.0.5 -o delete", "../x", "10.0.0.5:99999", ""}) {
    EXPECT_EQ(eInvalidParameter, host_->ISNSServerAdd(server)) << server;
    EXPECT_EQ(eInvalidParameter, host_->ISNSServerRemove(server)) << server;
  }
  EXPECT_EQ(before, ReadText(log).size());
  // A node folder planted with an option's name is not asked about.
  Node("--op=delete", "10.0.0.9,3260,1", "if0", "kzx2i", "static");
  EXPECT_EQ(eOk, host_->EnumISCSITargets(false));
  EXPECT_EQ(std::string::npos, ReadText(log).find("--op=delete"));
  TmISCSITargetPtr none;
  EXPECT_EQ(eFailed, host_->GetISCSITarget("--op=delete", none, false));
}

TEST_F(HostIscsiTest, IsnsIsNotOfferedOnSles10) {
  Start("host old\nos suse 10.4\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n");
  WriteText(root_ + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.2024-01.isns:a\n");
  EXPECT_EQ(eNotSupported, host_->ISNSServerAdd("10.0.0.5"));
  EXPECT_EQ(0, host_->GetISNSServerCount());
}

TEST_F(HostIscsiTest, InitiatorName) {
  Start(kOffloadHost);
  TslyString name;
  ASSERT_EQ(eOk, host_->GetISCSIInitiatorName(name));
  EXPECT_STREQ("iqn.2001-04.com.veltrin:iscsi-host", name.GetString());

  std::string file = root_ + "/etc/iscsi/initiatorname.iscsi";
  WriteText(file, "## the initiator\n#InitiatorName=iqn.example:old\nInitiatorName=iqn.example:live\n");
  EXPECT_EQ(eOk, host_->SetISCSIInitiatorName("iqn.2001-04.com.veltrin:renamed"));
  EXPECT_EQ("## the initiator\n#InitiatorName=iqn.example:old\nInitiatorName=iqn.2001-04.com.veltrin:renamed\n",
            ReadText(file));
  ASSERT_EQ(eOk, host_->GetISCSIInitiatorName(name));
  EXPECT_STREQ("iqn.2001-04.com.veltrin:renamed", name.GetString());

  // A name with a line break would add a line of its own: refused, file unchanged.
  EXPECT_EQ(eInvalidParameter, host_->SetISCSIInitiatorName("iqn.x\nDiscovery=evil"));
  ASSERT_EQ(eOk, host_->GetISCSIInitiatorName(name));
  EXPECT_STREQ("iqn.2001-04.com.veltrin:renamed", name.GetString());

  unlink(file.c_str());
  EXPECT_EQ(eFailed, host_->GetISCSIInitiatorName(name));
  EXPECT_EQ(eFailed, host_->SetISCSIInitiatorName("iqn.2001-04.com.veltrin:x"));  // the file must exist
}

TEST_F(HostIscsiTest, UniqueIdsOfTheFunctions) {
  Start("demo");
  U32 count = 0;
  ASSERT_EQ(0u, VtmapiGetNumPhyNicEx(&count));
  std::vector<U32> handles(count);
  ASSERT_EQ(0u, VtmapiGetAllPhyNicHandles(handles.data(), count));
  std::set<std::string> ids;
  for (U32 h : handles) {
    TslyString id;
    ASSERT_EQ(eOk, TmUtility::GetUniqueID(h, id)) << h;
    ids.insert(id.GetString());
  }
  // eth1 and eth2: bus 3, device 0, functions 0 and 1 (the domain is not part of the id).
  EXPECT_EQ(1u, ids.count("3:0:0:eth1"));
  EXPECT_EQ(1u, ids.count("3:0:1:eth2"));
  TslyString kept("kept");
  EXPECT_NE(eOk, TmUtility::GetUniqueID(0xFFFFu, kept));
  EXPECT_STREQ("kept", kept.GetString());
}

}  // namespace
