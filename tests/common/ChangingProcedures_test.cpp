// Every procedure of the agent that changes something, in one table, served
// in process on the demo host: a wrong and an empty configuration password
// answer -3 and change nothing (no request reaches an adapter's driver, no
// file of the host's root changes, the library announces no change), and the
// right password gets past the check to the work (the request reaches a
// driver or a file of the root or is announced, or the work answers its own
// status). A new configuration password (SETPASSWORD) is asked by the host's
// root account, which the test gives the host.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <crypt.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "ApiTestUtil.h"
#include "SeamRecorder.h"
#include "TreeExpect.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "AgentUpdate.h"
#include "Blowfish.h"
#include "RequestFrame.h"

namespace {

using vtlx_test::Kids;

const char kChangingRight[] = "Change-Pw9";
const char kChangingWrong[] = "change-pw9";

template <size_t N>
void ChangingPut(char (&field)[N], const std::string& text) {
  memset(field, 0, N);
  memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

template <class R>
R ChangingZeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

// The configuration password into a request's Security record, where the
// request has one.
template <class R, class = void>
struct ChangingHasSecurity : std::false_type {};
template <class R>
struct ChangingHasSecurity<R, std::void_t<decltype(&R::security)>> : std::true_type {};
template <class R>
void ChangingStamp(R& r, const char* password) {
  if constexpr (ChangingHasSecurity<R>::value) ChangingPut(r.security.acPassword, password);
}

// The status of a Status slot, released after reading.
int ChangingAnswer(PStatus* slot) {
  if (slot == nullptr || *slot == nullptr) return -99;
  const int status = (*slot)->iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(slot));
  return status;
}

// Every file and folder under a folder with what a change of it changes:
// its size, time of change, inode and mode; links by their targets. The
// library's lock of its shared segment is taken by its own threads at any
// time and is left out.
void ChangingFiles(const std::string& dir, const std::string& rel, std::map<std::string, std::string>* out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || (rel == "/tmp/" && name == "VtDM_SM_MUTEX")) continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    std::string& seen = (*out)[rel + name + (S_ISDIR(st.st_mode) ? "/" : "")];
    if (S_ISDIR(st.st_mode)) {
      ChangingFiles(path, rel + name + "/", out);
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      seen = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else {
      seen = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
             std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino) + " " +
             std::to_string(st.st_mode & 07777);
    }
  }
  closedir(d);
}

// What a request may leave behind: the files of the root and the requests
// that reached a driver.
struct ChangingTrace {
  std::map<std::string, std::string> files;
  int driverRequests = 0;
  size_t events = 0;  // the changes the library announced
};

// The names of the files that differ between two views of the root.
std::string ChangingDiff(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& f : a) {
    auto it = b.find(f.first);
    if (it == b.end()) out += " -" + f.first;
    else if (it->second != f.second) out += " ~" + f.first;
  }
  for (const auto& f : b)
    if (a.count(f.first) == 0) out += " +" + f.first;
  return out;
}

// A right password's answer: kChangingReaches (the work reached a driver or a
// file of the root, or the library announced a change) or a status the work
// itself answers.
constexpr int kChangingReaches = 0x7EA5;

// The parts of the table: adapters, ports, functions and NIC devices; the
// iSCSI settings of the host and its devices; iSCSI discovery, logins and
// targets; the FCoE side; the host's teams and the agent's own settings.
enum { kChangingPorts, kChangingIscsiHost, kChangingIscsiTargets, kChangingFcoe, kChangingHost };

struct ChangingCase {
  int number;
  const char* name;
  std::function<int(const char* password)> call;
  int right;
};

class ChangingProcedures : public ::testing::Test {
 protected:
  // One library start on one demo host for the suite: each case compares
  // the host with itself just before it.
  static void SetUpTestSuite() {
    vtlx_test::StartRequestFrame();
    api_ = new vtdm_test::ApiOnHost();
  }
  static void TearDownTestSuite() {
    delete api_;
    api_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_->status);
    root_ = api_->root();
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n";
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kChangingRight));
    // The host's root account, for a new configuration password.
    const char* hash = crypt("Root-Sys-Pw3", "$6$changing$");
    ASSERT_NE(nullptr, hash);
    vtdm_test::WriteText(root_ + "/etc/shadow", std::string("root:") + hash + ":19000:0:99999:7:::\n");
    vtdm_test::WriteText(root_ + "/etc/group", "root:x:0:\nadm:x:4:\n");
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    host_ = info.Handle;
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host_))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a)) {
        ports_.push_back(p);
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) {
          functions_.push_back(f);
          for (VtDM_UINT32 n : Kids(VtDM_GetNdisHandles, f)) nics_.push_back(n);
          for (VtDM_UINT32 d : Kids(VtDM_GetISCSIHandles, f)) iscsi_.push_back(d);
          for (VtDM_UINT32 d : Kids(VtDM_GetFCoEHandles, f)) fcoe_.push_back(d);
        }
      }
    ASSERT_FALSE(ports_.empty());
    ASSERT_FALSE(nics_.empty());
    ASSERT_FALSE(iscsi_.empty());
    ASSERT_FALSE(fcoe_.empty());
    // A port whose DCBX settings the library reads, a NIC whose frame size
    // is 1500, a function that takes SR-IOV settings.
    for (VtDM_UINT32 p : ports_) {
      auto dcbx = ChangingZeroed<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
      dcbx.Version = 1;
      if (dcbxPort_ == 0 && VtDM_GetPhyPortDCBXConfig(p, &dcbx) == VtDM_eOk) dcbxPort_ = p;
    }
    for (VtDM_UINT32 n : nics_)
      if (jumboNic_ == 0 && Jumbo(n) == 1500) jumboNic_ = n;
    for (VtDM_UINT32 f : functions_) {
      VtDM_UINT32 sriov = 0, vfs = 0;
      if (sriovFunction_ == 0 && VtDM_GetSRIOVforSF(f, &sriov, &vfs) == VtDM_eOk) {
        sriovFunction_ = f;
        sriovOn_ = sriov == 0 ? 1 : 0;
      }
    }
    ASSERT_NE(0u, dcbxPort_);
    ASSERT_NE(0u, jumboNic_);
    ASSERT_NE(0u, sriovFunction_);
    // A SendTargets server at 10.0.0.9 that offers a target at 10.0.0.7:3260,
    // and the offload iface file of the first iSCSI device (eth1's, whose
    // address is the lowest: the first name in order, whatever order the
    // folder lists them in).
    vtdm_test::WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9",
                         "10.0.0.7:3260,1 iqn.2024-01.com.example:changing\n");
    if (DIR* d = opendir((root_ + "/var/lib/iscsi/ifaces").c_str())) {
      while (dirent* e = readdir(d))
        if (strncmp(e->d_name, "kzx2i.", 6) == 0 && (iface_.empty() || iface_ > e->d_name)) iface_ = e->d_name;
      closedir(d);
    }
    ASSERT_FALSE(iface_.empty());
  }
  // A NIC's frame size as the library reads it; 0 when absent.
  static VtDM_UINT32 Jumbo(VtDM_UINT32 handle) {
    auto params = vtlx_test::CountedRecords<VtDM_ADVANCED_PARAM_INFO>(
        [handle](VtDM_UINT32* n, VtDM_ADVANCED_PARAM_INFO** l) { return VtDM_GetAdvancedParams(handle, n, l); }, 1);
    for (const auto& p : params)
      if (vtlx_test::Text(p.Name) == "JumboPacket") return p.IntCurrentValue;
    return 0;
  }
  void TearDown() override { FinishAgentUpdate(); }

  // The trace of one request: the root's files after it and the driver
  // requests it made.
  ChangingTrace Serve(const std::function<int(const char*)>& call, const char* password, int* status) {
    vtdm_test::DrainEvents();
    vtdm_test::SeamRecorder seam;
    *status = call(password);
    ChangingTrace t;
    t.driverRequests = static_cast<int>(seam.Events().size());
    t.events = vtdm_test::DrainEvents().size();
    ChangingFiles(root_, "/", &t.files);
    return t;
  }

  // ---- the requests, each a change on the demo host ----

  int Generic(PStatus* (*svc)(GenericRequest*, struct svc_req*), const char* pw, VtDM_UINT32 hash,
              VtDM_UINT32 hash1 = 0, int value = 0, int value1 = 0) {
    auto r = ChangingZeroed<GenericRequest>();
    r.hash = static_cast<int>(hash);
    r.hash1 = static_cast<int>(hash1);
    r.iValue = value;
    r.iValue1 = value1;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(svc(&r, nullptr));
  }
  int Boot(const char* pw) {
    auto r = ChangingZeroed<SetPhyPortBootConfigRequest>();
    r.iHash = static_cast<int>(ports_[0]);
    r.cfg.iVLANID = 77;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setphyportbootconfig_1_svc(&r, nullptr));
  }
  int Lldp(const char* pw) {
    auto r = ChangingZeroed<SetPhyPortLLDPConfigRequest>();
    r.phyPortHandle = static_cast<int>(ports_[0]);
    r.config.iMsgTxInterval = 12;
    r.config.iMsgTxHold = 3;
    r.config.iTxCreditMax = 7;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setphyportlldpconfig_1_svc(&r, nullptr));
  }
  int Dcbx(const char* pw) {
    auto r = ChangingZeroed<SetPhyPortDCBXConfigRequest>();
    r.phyPortHandle = static_cast<int>(dcbxPort_);
    r.config.iAdminPfcBitmap = 0x55;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setphyportdcbxconfig_1_svc(&r, nullptr));
  }
  int Params(const char* pw) {
    auto r = ChangingZeroed<SetParametersRequest>();
    r.iUniqueId = static_cast<int>(jumboNic_);
    r.iParamCount = 1;
    auto p = ChangingZeroed<FunctionParameter>();
    ChangingPut(p.acName, "JumboPacket");
    p.iCurrentValue = 9000;
    r.params = &p;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setfunctionadvancedparams_1_svc(&r, nullptr));
  }
  int Partitions(const char* pw) {
    auto f = ChangingZeroed<NicPartFunctionConfig>();
    f.iMaxBW = 60;
    f.iMinBW = 1;
    auto port = ChangingZeroed<NicPartPortConfig>();
    port.iFlowControl = 1;
    port.funcConfig = &f;
    auto cfg = ChangingZeroed<NicPartConfig>();
    cfg.portCfg = &port;
    auto r = ChangingZeroed<SetNicPartConfigRequest>();
    r.iFunctionHash = static_cast<int>(functions_[0]);
    r.nicPartCfg = &cfg;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setnicpartconfig_1_svc(&r, nullptr));
  }
  int Vlan(const char* pw) {
    auto cfg = ChangingZeroed<NicVLANConfig>();
    auto r = ChangingZeroed<SetNicVLANConfigRequest>();
    r.iFunctionHash = static_cast<int>(functions_[0]);
    r.nicVLANCfg = &cfg;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setnicvlanconfig_1_svc(&r, nullptr));
  }
  int Team(PStatus* (*svc)(TeamConfigRequest*, struct svc_req*), const char* pw) {
    static char text[] = "team1 = eth0 eth1\n";
    auto r = ChangingZeroed<TeamConfigRequest>();
    r.iHostHash = static_cast<int>(host_);
    r.config.iLength = static_cast<int>(sizeof text);
    r.config.acConfig.acConfig_len = sizeof text - 1;
    r.config.acConfig.acConfig_val = text;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(svc(&r, nullptr));
  }
  int FcoeGeneral(const char* pw) {
    auto r = ChangingZeroed<SetFCoEGeneralConfigRequest>();
    r.fcoeHash = static_cast<int>(fcoe_[0]);
    r.config.iLinkDownTimeout = 21;
    r.config.iPortDownTimeout = 22;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setfcoegeneralconfig_1_svc(&r, nullptr));
  }
  int FcoeBoot(const char* pw) {
    auto get = ChangingZeroed<GenericRequest>();
    get.hash = static_cast<int>(fcoe_[0]);
    PGetFCoEBootConfigResponse* slot = getfcoebootconfig_1_svc(&get, nullptr);
    auto r = ChangingZeroed<SetFCoEBootConfigRequest>();
    if (slot != nullptr && *slot != nullptr) r.config = (*slot)->config;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetFCoEBootConfigResponse), reinterpret_cast<char*>(slot));
    r.fcoeHash = static_cast<int>(fcoe_[0]);
    r.config.iLinkUpDelay = 13;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setfcoebootconfig_1_svc(&r, nullptr));
  }
  int VirtualPort(PStatus* (*svc)(VirtualPortRequest*, struct svc_req*), const char* pw) {
    auto r = ChangingZeroed<VirtualPortRequest>();
    const char wwpn[8] = {0x20, 0x00, 0x00, 0x10, 0x18, 0x01, 0x02, 0x03};
    const char wwnn[8] = {0x10, 0x00, 0x00, 0x10, 0x18, 0x01, 0x02, 0x03};
    memcpy(r.wwpn.acWWN, wwpn, 8);
    memcpy(r.wwnn.acWWN, wwnn, 8);
    r.fcoeHash = static_cast<int>(fcoe_[0]);
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(svc(&r, nullptr));
  }
  int ChapSecret(const char* pw) {
    auto r = ChangingZeroed<SetISCSICHAPSecretRequest>();
    r.hostHandle = static_cast<int>(host_);
    ChangingPut(r.acCHAPSecret, "Chap-Secret-15x");
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setiscsichapsecret_1_svc(&r, nullptr));
  }
  int InitiatorName(const char* pw) {
    auto r = ChangingZeroed<SetISCSIInitiatorNameRequest>();
    r.iHostHash = static_cast<int>(host_);
    ChangingPut(r.acInitiatorName, "iqn.2024-01.com.example:changed");
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setiscsiinitiatorname_1_svc(&r, nullptr));
  }
  int IscsiBoot(const char* pw) {
    auto get = ChangingZeroed<GenericRequest>();
    get.hash = static_cast<int>(iscsi_[0]);
    PGetISCSIBootCfgResponse* slot = getiscsibootcfg_1_svc(&get, nullptr);
    auto r = ChangingZeroed<SetISCSIBootConfigRequest>();
    if (slot != nullptr && *slot != nullptr) r.config = (*slot)->config;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetISCSIBootCfgResponse), reinterpret_cast<char*>(slot));
    r.iscsiHash = static_cast<int>(iscsi_[0]);
    r.config.iLinkUpDelay = 12;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setiscsibootconfig_1_svc(&r, nullptr));
  }
  int Isns(const char* pw, int flag) {
    auto r = ChangingZeroed<ISNSServerRequest>();
    r.iHostHash = static_cast<int>(host_);
    r.iAddRemoveFlag = flag;
    r.isnsServer.iLength = 8;
    ChangingPut(r.isnsServer.acServer, "10.0.0.5");
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(addremoverefreshisnsserver_1_svc(&r, nullptr));
  }
  int DiscoveryPortal(const char* pw) {
    auto r = ChangingZeroed<AddISCSIDiscoveryPortalRequest>();
    r.iISCSIHandle = static_cast<int>(iscsi_[0]);
    r.iPortNumber = 3260;
    ChangingPut(r.acIPAddress, "10.0.0.9");
    ChangingPut(r.acifaceFileName, iface_);
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(addiscsidiscoveryportal_1_svc(&r, nullptr));
  }
  int Login(const char* pw) {
    auto r = ChangingZeroed<ISCSITargetLoginRequest>();
    r.iISCSIHandle = static_cast<int>(iscsi_[0]);
    r.iISCSITargetPortalHandle = static_cast<int>(FirstTargetPortal());
    ChangingPut(r.acifaceFileName, iface_);
    r.bPersist = 1;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(iscsilogintotarget_1_svc(&r, nullptr));
  }
  int Logout(const char* pw) {
    auto r = ChangingZeroed<ISCSILogoutRequest>();
    r.iISCSIHandle = static_cast<int>(iscsi_[0]);
    r.iSessionHandle = static_cast<int>(FirstSession());
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(iscsilogout_1_svc(&r, nullptr));
  }
  int StaticTarget(const char* pw) {
    auto r = ChangingZeroed<AddIscsiStaticTargetRequest>();
    r.iHostHash = static_cast<int>(host_);
    r.iPortalCount = 1;
    ChangingPut(r.acTargetName, "iqn.2024-01.com.example:static");
    auto portal = ChangingZeroed<IscsiPortalInfo>();
    portal.bIsIPv4 = 1;
    ChangingPut(portal.acIPv4Str, "192.168.1.20");
    portal.iPortNumber = 3260;
    r.portals = &portal;
    ChangingPut(r.security.acPassword, pw);
    PAddIscsiStaticTargetResponse* slot = addiscsistatictarget_1_svc(&r, nullptr);
    if (slot == nullptr || *slot == nullptr) return -99;
    const int status = (*slot)->status.iStatus;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PAddIscsiStaticTargetResponse), reinterpret_cast<char*>(slot));
    return status;
  }
  int IscsiGeneral(const char* pw) {
    auto e = ChangingZeroed<GeneralConfigEntry>();
    e.iEntryType = 2;
    e.IfaceCfg = NewIface("kzx2i.general", "10.1.1.62");
    auto r = ChangingZeroed<SetIscsiGeneralConfigRequest>();
    r.iISCSIHash = static_cast<int>(iscsi_[0]);
    r.cfg.iMTU = -1;
    r.cfg.iCfgEntryCount = 1;
    r.cfg.CfgEntry = &e;
    ChangingPut(r.security.acPassword, pw);
    PStatus* slot = setiscsigeneralconfig_1_svc(&r, nullptr);
    return ChangingAnswer(slot);
  }
  int Ifaces(const char* pw) {
    IfaceFileInfo f = NewIface("kzx2i.changed", "10.1.1.61");
    auto r = ChangingZeroed<SetIscsiIFaceFileInfoRequest>();
    r.iISCSIHash = static_cast<int>(iscsi_[0]);
    r.iCount = 1;
    r.fileInfos = &f;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(setiscsiifacefileinfo_1_svc(&r, nullptr));
  }
  int Upgrade(const char* pw) {
    static FlashData piece;
    memset(&piece, 0, sizeof piece);
    piece.iSize = 64;
    memset(piece.data, 'p', 64);
    auto r = ChangingZeroed<FWUpgRequest>();
    r.iVersion = 1;
    r.iHash = static_cast<int>(functions_[0]);
    r.FlashData = &piece;
    ChangingPut(r.szFWType, "mbi");
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(fwupg_1_svc(&r, nullptr));
  }
  int AgentUpdate(PStatus* (*svc)(AgentUpdateRequest*, struct svc_req*), const char* pw) {
    static AgentData chunk;
    memset(&chunk, 0, sizeof chunk);
    chunk.iSize = 16;
    memset(chunk.data, 'z', 16);
    auto r = ChangingZeroed<AgentUpdateRequest>();
    ChangingPut(r.acAgentName, "agent.zip");
    r.agentData = &chunk;
    ChangingPut(r.security.acPassword, pw);
    return ChangingAnswer(svc(&r, nullptr));
  }
  int Endpoint(const char* pw) {
    // The identity service's address is one no server listens on: the
    // network operation on it fails (-45).
    auto r = ChangingZeroed<EndpointServiceRequest>();
    ChangingPut(r.serviceData.OS_AUTH_URL, "http://127.0.0.1:1/v2.0/tokens");
    ChangingPut(r.serviceData.OS_TENANT_NAME, "t1");
    ChangingPut(r.serviceData.OS_USERNAME, "admin");
    EXPECT_EQ(0, CoreEncryptHexBuffer(reinterpret_cast<unsigned char*>(r.serviceData.OS_PASSWORD),
                                      reinterpret_cast<const unsigned char*>("Identity-Pw5")));
    // The request has no security record: the configuration password
    // travels in its reserved text.
    ChangingPut(r.acReserved, pw);
    testing::internal::CaptureStdout();
    PEndpointResponse* slot = getserviceendpoint_1_svc(&r, nullptr);
    testing::internal::GetCapturedStdout();
    if (slot == nullptr || *slot == nullptr) return -99;
    const int status = (*slot)->status.iStatus;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PEndpointResponse), reinterpret_cast<char*>(slot));
    return status;
  }
  int Diagnostics(const char* pw) {
    auto r = ChangingZeroed<DiagnosticsRequest>();
    r.iUniqueId = static_cast<int>(functions_[0]);
    r.parameters.iDiagType = VtDM_kTestControlRegisters;
    char field[128] = {};
    strncpy(field, pw, sizeof field - 1);
    memcpy(r.parameters.acReserved, field, 64);
    memcpy(r.parameters.acReserved2, field + 64, 64);
    return ChangingAnswer(rundiagnostics_1_svc(&r, nullptr));
  }
  // A new configuration password, the same text as the right one (stored
  // under a fresh salt), asked by the host's root account.
  int NewPassword(const char* pw) {
    auto r = ChangingZeroed<SecurityUpdate>();
    ChangingPut(r.acSysLogin, "root");
    unsigned char hex[sizeof r.acSysPassword] = {};
    EXPECT_EQ(0, CoreEncryptHexBuffer(hex, reinterpret_cast<const unsigned char*>("Root-Sys-Pw3")));
    memcpy(r.acSysPassword, hex, sizeof r.acSysPassword);
    ChangingPut(r.acOldPassword, pw);
    ChangingPut(r.acNewPassword, kChangingRight);
    testing::internal::CaptureStdout();
    const int status = ChangingAnswer(setpassword_1_svc(&r, nullptr));
    testing::internal::GetCapturedStdout();
    return status;
  }

  // A static IPv4 iface file to be made.
  static IfaceFileInfo NewIface(const std::string& key, const std::string& address) {
    auto f = ChangingZeroed<IfaceFileInfo>();
    ChangingPut(f.acKey, key);
    ChangingPut(f.acIPv4Address, address);
    ChangingPut(f.acIPv4SubnetMask, "255.255.255.0");
    f.isIPv4 = 1;
    f.iVLANID = 5;
    f.iMTU = -1;
    f.iIfaceNum = -1;
    f.iIPCategory = 2;
    f.iModifiedState = 2;
    return f;
  }
  VtDM_UINT32 FirstTarget() {
    const auto targets = Kids(VtDM_GetHostiSCSITargetHandles, host_);
    return targets.empty() ? 0 : targets[0];
  }
  VtDM_UINT32 FirstTargetPortal() {
    for (VtDM_UINT32 t : Kids(VtDM_GetHostiSCSITargetHandles, host_))
      for (VtDM_UINT32 p : Kids(VtDM_GetISCSITargetPortalHandles, t)) return p;
    return 0;
  }
  VtDM_UINT32 FirstSession() {
    for (VtDM_UINT32 d : iscsi_) {
      VtDM_UINT32 n = 0;
      if (VtDM_GetISCSISessionHandles(d, &n, nullptr, 1) != VtDM_eOk || n == 0) continue;
      std::vector<VtDM_UINT32> sessions(n);
      if (VtDM_GetISCSISessionHandles(d, &n, sessions.data(), 1) == VtDM_eOk) return sessions[0];
    }
    return 0;
  }

  // The part of the table a procedure belongs to.
  static int PartOf(int number) {
    switch (number) {
      case 15: case 16: case 27: case 28:
        return kChangingFcoe;
      case 20: case 26: case 30: case 53: case 56: case 75:
        return kChangingIscsiHost;
      case 33: case 34: case 38: case 39: case 40: case 41: case 42: case 57:
        return kChangingIscsiTargets;
      case 60: case 64: case 80: case 160: case 161:
        return kChangingHost;
      default:
        return kChangingPorts;
    }
  }
  std::vector<ChangingCase> CasesOf(int part) {
    std::vector<ChangingCase> out;
    for (ChangingCase& c : Cases())
      if (PartOf(c.number) == part) out.push_back(c);
    return out;
  }

  std::vector<ChangingCase> Cases() {
    return {
        {4, "SETPHYPORTBOOTCONFIG", [this](const char* pw) { return Boot(pw); }, kChangingReaches},
        {6, "RUNDIAGNOSTICS", [this](const char* pw) { return Diagnostics(pw); }, kChangingReaches},
        {15, "SETFCOEGENERALCONFIG", [this](const char* pw) { return FcoeGeneral(pw); }, kChangingReaches},
        {16, "SETFCOEBOOTCONFIG", [this](const char* pw) { return FcoeBoot(pw); }, kChangingReaches},
        {17, "SETFUNCTIONADVANCEDPARAMS", [this](const char* pw) { return Params(pw); }, kChangingReaches},
        // The host does not support a CHAP shared secret: the right password
        // gets the host's answer.
        {20, "SETISCSICHAPSECRET", [this](const char* pw) { return ChapSecret(pw); },
         static_cast<int>(VtDM_eNotSupported)},
        // The first port is the Wexa adapter's, outside the families with
        // DCB: the library refuses its LLDP settings as not supported.
        {24, "SETPHYPORTLLDPCONFIG", [this](const char* pw) { return Lldp(pw); }, VtDM_eNotSupported},
        {25, "SETPHYPORTDCBXCONFIG", [this](const char* pw) { return Dcbx(pw); }, kChangingReaches},
        {26, "SETISCSIBOOTCONFIG", [this](const char* pw) { return IscsiBoot(pw); }, kChangingReaches},
        {27, "CREATEVIRTUALPORT", [this](const char* pw) { return VirtualPort(createvirtualport_1_svc, pw); },
         kChangingReaches},
        {28, "DELETEVIRTUALPORT", [this](const char* pw) { return VirtualPort(deletevirtualport_1_svc, pw); },
         kChangingReaches},
        {30, "ADDREMOVEREFRESHISNSSERVER add", [this](const char* pw) { return Isns(pw, 0); }, kChangingReaches},
        {30, "ADDREMOVEREFRESHISNSSERVER remove", [this](const char* pw) { return Isns(pw, 1); }, kChangingReaches},
        // A discovery, a login, its logout, a login again and its session
        // detached, its persistent login and the portal removed.
        {33, "ADDISCSIDISCOVERYPORTAL", [this](const char* pw) { return DiscoveryPortal(pw); }, kChangingReaches},
        {39, "ISCSILOGINTOTARGET", [this](const char* pw) { return Login(pw); }, kChangingReaches},
        {40, "ISCSILOGOUT", [this](const char* pw) { return Logout(pw); }, kChangingReaches},
        {39, "ISCSILOGINTOTARGET again", [this](const char* pw) { return Login(pw); }, kChangingReaches},
        {41, "ISCSISESSIONDETACHFROMTARGET",
         [this](const char* pw) { return Generic(iscsisessiondetachfromtarget_1_svc, pw, FirstSession()); },
         kChangingReaches},
        {38, "REMOVEISCSIPERSISTENTLOGIN",
         [this](const char* pw) { return Generic(removeiscsipersistentlogin_1_svc, pw, FirstTarget()); },
         kChangingReaches},
        {34, "REMOVEISCSIDISCOVERYPORTAL",
         [this](const char* pw) {
           const auto portals = Kids(VtDM_GetISCSIDiscoveryPortalHandles, iscsi_[0]);
           return Generic(removeiscsidiscoveryportal_1_svc, pw, portals.empty() ? 0 : portals[0]);
         },
         kChangingReaches},
        // A static target made and removed.
        {57, "ADDISCSISTATICTARGET", [this](const char* pw) { return StaticTarget(pw); }, kChangingReaches},
        {42, "REMOVEHOSTTARGET",
         [this](const char* pw) {
           const auto targets = Kids(VtDM_GetHostiSCSITargetHandles, host_);
           return Generic(removehosttarget_1_svc, pw, host_, targets.empty() ? 0 : targets.back());
         },
         kChangingReaches},
        {48, "SETNICPARTCONFIG", [this](const char* pw) { return Partitions(pw); }, kChangingReaches},
        {51, "SETSRIOVVF",
         [this](const char* pw) { return Generic(setsriovvf_1_svc, pw, sriovFunction_, 0, sriovOn_, 8); },
         kChangingReaches},
        {53, "SETISCSIGENERALCONFIG", [this](const char* pw) { return IscsiGeneral(pw); }, kChangingReaches},
        {56, "SETISCSIINITIATORNAME", [this](const char* pw) { return InitiatorName(pw); }, kChangingReaches},
        // Teaming is not the library's on this host: its answer comes back.
        {60, "FALLBACKTOPRIMARY", [this](const char* pw) { return Generic(fallbacktoprimary_1_svc, pw, host_); },
         static_cast<int>(VtDM_FallbackToPrimary(host_))},
        {64, "COMMITTEAMCONFIG", [this](const char* pw) { return Team(committeamconfig_1_svc, pw); }, 2},
        {75, "SETISCSIIFACEFILEINFO", [this](const char* pw) { return Ifaces(pw); }, kChangingReaches},
        // An upload that is no archive (1), and an update without a verified
        // upload (-1).
        {160, "GETAGENTVERSION", [this](const char* pw) { return AgentUpdate(getagentversion_1_svc, pw); }, 1},
        {161, "UPDATEAGENT", [this](const char* pw) { return AgentUpdate(updateagent_1_svc, pw); }, -1},
        {181, "FWUPG", [this](const char* pw) { return Upgrade(pw); }, kChangingReaches},
        {187, "SETNICVLANCONFIG", [this](const char* pw) { return Vlan(pw); }, kChangingReaches},
        // Last: it stores the password anew.
        {80, "SETPASSWORD", [this](const char* pw) { return NewPassword(pw); }, kChangingReaches},
    };
  }

  // Each case with a wrong and an empty password, then the right one.
  void RunTable(const std::vector<ChangingCase>& cases) {
    for (const ChangingCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.number) + " " + c.name);
      ChangingTrace before;
      ChangingFiles(root_, "/", &before.files);
      for (const char* refused : {kChangingWrong, ""}) {
        int status = 0;
        const ChangingTrace after = Serve(c.call, refused, &status);
        EXPECT_EQ(-3, status) << "password \"" << refused << "\"";
        EXPECT_EQ(0, after.driverRequests) << "password \"" << refused << "\"";
        EXPECT_EQ(0u, after.events) << "password \"" << refused << "\"";
        EXPECT_EQ("", ChangingDiff(before.files, after.files)) << "password \"" << refused << "\"";
      }
      int status = 0;
      const ChangingTrace after = Serve(c.call, kChangingRight, &status);
      EXPECT_NE(-3, status);
      if (c.right == kChangingReaches)
        EXPECT_TRUE(after.driverRequests > 0 || after.events > 0 || !ChangingDiff(before.files, after.files).empty())
            << "status " << status << ": the request reached neither a driver nor the root, nor was it announced";
      else
        EXPECT_EQ(c.right, status);
    }
  }

  static inline vtdm_test::ApiOnHost* api_ = nullptr;
  std::string root_;
  VtDM_UINT32 host_ = 0;
  std::vector<VtDM_UINT32> ports_, functions_, nics_, iscsi_, fcoe_;
  VtDM_UINT32 dcbxPort_ = 0, jumboNic_ = 0, sriovFunction_ = 0;
  int sriovOn_ = 0;
  std::string iface_;
};

// The table in five parts, each a test of its own.
TEST_F(ChangingProcedures, AWrongOrEmptyPasswordChangesNothingOfPortsAndFunctions) {
  RunTable(CasesOf(kChangingPorts));
}

TEST_F(ChangingProcedures, AWrongOrEmptyPasswordChangesNothingOfIscsiSettings) {
  RunTable(CasesOf(kChangingIscsiHost));
}

TEST_F(ChangingProcedures, AWrongOrEmptyPasswordChangesNothingOfIscsiTargets) {
  RunTable(CasesOf(kChangingIscsiTargets));
}

TEST_F(ChangingProcedures, AWrongOrEmptyPasswordChangesNothingOfFcoe) {
  RunTable(CasesOf(kChangingFcoe));
}

TEST_F(ChangingProcedures, AWrongOrEmptyPasswordChangesNothingOfTheHostAndTheAgent) {
  RunTable(CasesOf(kChangingHost));
}

// The table holds every procedure that changes something: the procedures
// whose password column says yes (the iSNS servers' refresh aside), the
// disruptive diagnostics and the new configuration password.
TEST_F(ChangingProcedures, TheTableHoldsEveryChangingProcedure) {
  const std::set<int> changing = {4,  6,  15, 16, 17, 20, 24, 25, 26, 27, 28, 30, 33,  34,  38,  39,  40,
                                  41, 42, 48, 51, 53, 56, 57, 60, 64, 75, 80, 160, 161, 181, 187};
  std::set<int> held;
  for (const ChangingCase& c : Cases()) held.insert(c.number);
  EXPECT_EQ(changing, held);
}

// The service endpoint lookup makes the agent authenticate with the
// identity service it is given: a changing request as well. The identity
// service's password in the request does not stand for the configuration
// password, which the request's Security record carries.
TEST_F(ChangingProcedures, TheServiceEndpointLookupTakesThePasswordToo) {
  RunTable({{73, "GETSERVICEENDPOINT", [this](const char* pw) { return Endpoint(pw); }, -45}});
}

}  // namespace

namespace {

// A request's text that fills its field to the end, without terminator, is
// logged whole and escaped, once the password matched, and no further than
// its field: the configuration password right behind it never reaches the
// log.
TEST_F(ChangingProcedures, AFullRequestTextIsLoggedEscapedAndNoFurtherThanItsField) {
  setLoggingLevel();
  auto r = ChangingZeroed<SetISCSIInitiatorNameRequest>();
  r.iHostHash = static_cast<int>(host_);
  memset(r.acInitiatorName, '\x1b', sizeof r.acInitiatorName);
  ChangingPut(r.security.acPassword, kChangingRight);
  testing::internal::CaptureStdout();
  const int status = ChangingAnswer(setiscsiinitiatorname_1_svc(&r, nullptr));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(-3, status);
  std::string escaped;
  for (size_t i = 0; i < sizeof r.acInitiatorName; ++i) escaped += "\\x1B";
  EXPECT_NE(std::string::npos, log.find(" INFO   ] Initiator name " + escaped + " for host hash ")) << log;
  EXPECT_EQ(std::string::npos, log.find(kChangingRight)) << log;
  EXPECT_EQ(std::string::npos, log.find('\x1b')) << log;
}

}  // namespace
