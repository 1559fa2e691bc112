// The per-adapter folder, the advanced-parameter file and the DCBX file.
#include "LinkTestUtil.h"
#include "PersistFiles.h"
#include "Vtmapi.h"
#include "VtmapiLog.h"

#include "DiscoveryCache.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

constexpr const char* kMac = "0010180000AB";

class PersistFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&rec_, 0, sizeof rec_);
    snprintf(rec_.service_name, sizeof rec_.service_name, "eth9");
    snprintf(rec_.adapter.permanent_mac_addr, sizeof rec_.adapter.permanent_mac_addr, "%s", kMac);
  }
  std::string Dir() const { return vtdm::RootPath(std::string("/opt/Veltrin_Corporation/vtmapilnx/") + kMac); }
  std::string File() const { return Dir() + "/advParam"; }
  std::string Dcbx() const { return Dir() + "/dcbxParam"; }
  void WriteAdv(const std::string& text) { WriteText(File(), text); }
  int Read(const char* key, std::string* value) {
    char buf[64] = {};
    int r = ReadAdvKeyInPersistentFile(&rec_, key, buf, sizeof buf);
    *value = buf;
    return r;
  }

  ADAPTER_INFO rec_;
};

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(PersistFiles, FirstRecordCreatesPrivateFoldersAndOneLine) {
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_INFO;
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000"));
  tmapi.debug_level = saved;
  const std::string log = ReadText(vtdm::RootPath("/var/tmp/vtmapilnx.log"));
  const std::string platformPath = std::string("/opt/Veltrin_Corporation/vtmapilnx/") + kMac + "/advParam";
  EXPECT_NE(std::string::npos, log.find(platformPath + " is created successfully\n")) << log;
  EXPECT_NE(std::string::npos, log.find("fputs() return successfully...\n")) << log;
  EXPECT_EQ(0700u, ModeOf(vtdm::RootPath("/opt/Veltrin_Corporation")));
  EXPECT_EQ(0700u, ModeOf(vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx")));
  EXPECT_EQ(0700u, ModeOf(Dir()));
  EXPECT_EQ("JumboPacket=9000\n", ReadText(File()));
}

// An adapter's folder found stands for the folders above it; once the
// folders are gone, the next record makes all three again.
TEST_F(PersistFiles, ARecordAfterTheFoldersWentMakesThemAgain) {
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000"));
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "FlowControl", "1"));
  EXPECT_EQ("JumboPacket=9000\nFlowControl=1\n", ReadText(File()));
  std::error_code gone;
  std::filesystem::remove_all(vtdm::RootPath("/opt/Veltrin_Corporation"), gone);
  ASSERT_FALSE(gone) << gone.message();
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "FlowControl", "0"));
  EXPECT_EQ(0700u, ModeOf(vtdm::RootPath("/opt/Veltrin_Corporation")));
  EXPECT_EQ(0700u, ModeOf(vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx")));
  EXPECT_EQ(0700u, ModeOf(Dir()));
  EXPECT_EQ("FlowControl=0\n", ReadText(File()));
}

// Under an adapter's lock its folder is known to be there; a folder removed
// while the lock is held is still made again by the next record, and the
// lock's holder records there as well once the lock is let go.
TEST_F(PersistFiles, AFolderRemovedUnderTheLockIsMadeAgain) {
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000"));
  for (int round = 0; round < 2; ++round) {
    {
      AdvParamLock lock(&rec_);
      ASSERT_TRUE(lock.Held());
      ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "FlowControl", "1"));
      std::error_code gone;
      std::filesystem::remove_all(vtdm::RootPath("/opt/Veltrin_Corporation"), gone);
      ASSERT_FALSE(gone) << gone.message();
      ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "FlowControl", "0")) << round;
      EXPECT_EQ("FlowControl=0\n", ReadText(File())) << round;
      EXPECT_EQ(0700u, ModeOf(Dir())) << round;
    }
    std::error_code gone;
    std::filesystem::remove_all(Dir(), gone);
    ASSERT_FALSE(gone) << gone.message();
    ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "1500")) << round;
    EXPECT_EQ("JumboPacket=1500\n", ReadText(File())) << round;
  }
}

// The open descriptors of this process.
size_t PersistFilesOpenDescriptors() {
  size_t n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return 0;
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// In a discovery the file read last serves the next read while it is the
// same file: a file another writer put in its place (as every record does,
// here with a text of the same length) is read again, and what was kept goes
// with the discovery.
TEST_F(PersistFiles, ADiscoverySeesTheFileAnotherWriterPutInPlace) {
  WriteAdv("FlowControl=1\nJumboPacket=9000\n");
  const size_t before = PersistFilesOpenDescriptors();
  {
    vtdisc::DiscoveryScope discovery;
    std::string value;
    ASSERT_EQ(0, Read("JumboPacket", &value));
    EXPECT_EQ("9000", value);
    const std::string other = File() + ".other";
    WriteText(other, "FlowControl=0\nJumboPacket=1500\n");
    ASSERT_EQ(0, rename(other.c_str(), File().c_str()));
    ASSERT_EQ(0, Read("JumboPacket", &value));
    EXPECT_EQ("1500", value);
    ASSERT_EQ(0, Read("FlowControl", &value));
    EXPECT_EQ("0", value);
    // A record of this process replaces the file too.
    ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9014"));
    ASSERT_EQ(0, Read("JumboPacket", &value));
    EXPECT_EQ("9014", value);
  }
  EXPECT_EQ(before, PersistFilesOpenDescriptors()) << "nothing kept once the discovery ended";
  WriteAdv("FlowControl=1\nJumboPacket=9000\n");  // rewritten in place
  std::string value;
  ASSERT_EQ(0, Read("JumboPacket", &value));
  EXPECT_EQ("9000", value);
}

TEST_F(PersistFiles, RecordingRewritesOnlyTheKeysValue) {
  struct Case {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      // present: only its value changes, the length by the difference
      {"FlowControl=0\nJumboPacket=1500\nFECMode=3\n", "JumboPacket", "9000",
       "FlowControl=0\nJumboPacket=9000\nFECMode=3\n"},
      {"FlowControl=0\nJumboPacket=1500\n", "FlowControl", "12",
       "FlowControl=12\nJumboPacket=1500\n"},
      // absent: one line appended, also to an empty file
      {"FlowControl=0\n", "FECMode", "1", "FlowControl=0\nFECMode=1\n"},
      {"", "FECMode", "1", "FECMode=1\n"},
      // present twice: the first is replaced, the second never touched
      {"FECMode=1\nFECMode=2\n", "FECMode", "3", "FECMode=3\nFECMode=2\n"},
      // keys compare in full and by case
      {"FecMode=1\n", "FECMode", "3", "FecMode=1\nFECMode=3\n"},
      {"FECModeX=1\n", "FECMode", "3", "FECModeX=1\nFECMode=3\n"},
      // an empty value is filled in where it stands
      {"FECMode=\nSpeedDuplex=6\n", "FECMode", "4", "FECMode=4\nSpeedDuplex=6\n"},
      // a hand-edited last line without its line feed
      {"FlowControl=0\nJumboPacket=1500", "JumboPacket", "9000", "FlowControl=0\nJumboPacket=9000\n"},
      {"FlowControl=0", "JumboPacket", "9000", "FlowControl=0\nJumboPacket=9000\n"},
  };
  for (const Case& c : cases) {
    WriteAdv(c.before);
    ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, c.key, c.value)) << c.before;
    EXPECT_EQ(c.after, ReadText(File())) << c.before;
  }
}

TEST_F(PersistFiles, RewriteReplacesTheFileInsteadOfTruncatingIt) {
  WriteAdv("FlowControl=0\nJumboPacket=1500\n");
  // A reader that opened the file before the rewrite keeps the whole old file.
  int fd = open(File().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000"));
  char buf[64] = {};
  ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  close(fd);
  EXPECT_EQ("FlowControl=0\nJumboPacket=1500\n", std::string(buf, n > 0 ? n : 0));
  EXPECT_EQ("FlowControl=0\nJumboPacket=9000\n", ReadText(File()));
  // No temporary file is left beside it.
  std::vector<std::string> names;
  if (DIR* d = opendir(Dir().c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  EXPECT_EQ(std::vector<std::string>{"advParam"}, names);
}

TEST_F(PersistFiles, RecordingTheStoredValueLeavesTheFileAlone) {
  WriteAdv("FlowControl=0\nJumboPacket=1500\n");
  struct stat before;
  ASSERT_EQ(0, stat(File().c_str(), &before));
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "1500"));
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "FlowControl", "0"));
  struct stat after;
  ASSERT_EQ(0, stat(File().c_str(), &after));
  // A rewrite would have renamed a new file over it.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ("FlowControl=0\nJumboPacket=1500\n", ReadText(File()));
  // A different value still replaces it.
  ASSERT_EQ(0, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000"));
  ASSERT_EQ(0, stat(File().c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ("FlowControl=0\nJumboPacket=9000\n", ReadText(File()));
}

TEST_F(PersistFiles, FailedRewriteLeavesTheOldFile) {
  const std::string old = "FlowControl=0\nJumboPacket=1500\n";
  WriteAdv(old);
  // A child whose writes stop after 20 bytes: the rewrite fails part-way.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{20, 20};
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000") == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(old, ReadText(File()));  // whole, not cut short
}

TEST_F(PersistFiles, ReadFindsTheFirstLineWithAValue) {
  WriteAdv("FECMode=\nFlowControl=3\nSpeedDuplex=06\nFlowControl=5\n");
  std::string v;
  EXPECT_EQ(1, Read("FECMode", &v));  // empty value: absent
  EXPECT_EQ(0, Read("FlowControl", &v));
  EXPECT_EQ("3", v);
  EXPECT_EQ(0, Read("SpeedDuplex", &v));
  EXPECT_EQ("06", v);
  EXPECT_EQ(1, Read("flowcontrol", &v));
  EXPECT_EQ(1, Read("Flow", &v));
}

TEST_F(PersistFiles, ReadBoundsTheValueToTheBuffer) {
  WriteAdv("JumboPacket=123456789\n");
  char small[5];
  memset(small, 'x', sizeof small);
  ASSERT_EQ(0, ReadAdvKeyInPersistentFile(&rec_, "JumboPacket", small, sizeof small));
  EXPECT_STREQ("1234", small);
}

TEST_F(PersistFiles, ReadCreatesTheFolderAndReportsAbsent) {
  std::string v;
  EXPECT_EQ(1, Read("JumboPacket", &v));
  EXPECT_EQ(0700u, ModeOf(Dir()));
  EXPECT_NE(0, access(File().c_str(), F_OK));
  DCBX_ADMIN_CFG cfg{};
  EXPECT_EQ(-1, GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg));
}

TEST_F(PersistFiles, GetAlwaysAnswersNotRecorded) {
  WriteAdv("JumboPacket=9000\n");
  char buf[64] = {};
  EXPECT_EQ(1, GetAdvKeyInPersistentFile(&rec_, "JumboPacket", buf));
  EXPECT_STREQ("", buf);
}

TEST_F(PersistFiles, MacTextThatCannotNameAFolderIsRefused) {
  for (const char* mac : {"", "..", "00/10"}) {
    snprintf(rec_.adapter.permanent_mac_addr, sizeof rec_.adapter.permanent_mac_addr, "%s", mac);
    EXPECT_EQ(-1, SetAdvKeyInPersistentFile(&rec_, "JumboPacket", "9000")) << mac;
  }
  EXPECT_NE(0, access(vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx/advParam").c_str(), F_OK));
  EXPECT_NE(0, access(vtdm::RootPath("/opt/Veltrin_Corporation/advParam").c_str(), F_OK));
}

TEST_F(PersistFiles, PreparedPathIsThePlatformPath) {
  char path[kPersistPathSize];
  ASSERT_EQ(0, PrepareFileToOpen(&rec_, "dcbxParam", path));
  EXPECT_EQ(std::string("/opt/Veltrin_Corporation/vtmapilnx/") + kMac + "/dcbxParam", path);
  EXPECT_EQ(1, FindDir("/opt/Veltrin_Corporation/vtmapilnx"));
  EXPECT_EQ(0, FindDir("/opt/Veltrin_Corporation/none"));
}

TEST_F(PersistFiles, DcbxFileHasEveryKeyInTableOrder) {
  DCBX_ADMIN_CFG cfg{};
  cfg.dcb_enable = 1;
  cfg.admin_ets_reco_valid = 1;
  cfg.admin_recommendation_ets_pg[7] = 15;
  cfg.admin_pfc_bitmap = 0x08;
  cfg.admin_priority_app[1].valid = 1;
  cfg.admin_priority_app[1].app_id = 0x8906;
  cfg.admin_priority_app[3].priority = 3;
  cfg.admin_priority_app[2].reserve[0] = 77;  // never persisted
  cfg.admin_default_priority = static_cast<uint32_t>(-2);
  ASSERT_EQ(0, SetDcbxCfgInfoToPersistentFile(&rec_, &cfg));
  std::string text = ReadText(Dcbx());
  std::vector<std::string> lines;
  for (size_t p = 0, e; (e = text.find('\n', p)) != std::string::npos; p = e + 1)
    lines.push_back(text.substr(p, e - p));
  ASSERT_EQ(65u, lines.size());
  EXPECT_EQ("DcbEnable=1", lines[0]);
  EXPECT_EQ("AdminEtxRecoValid=1", lines[12]);
  EXPECT_EQ("AdminRecommendationEtsPg7=15", lines[46]);
  EXPECT_EQ("AdminPfcBitmap=8", lines[47]);
  EXPECT_EQ("AdminPriorityAppTable1Valid=1", lines[52]);
  EXPECT_EQ("AdminPriorityAppTable1AppId=35078", lines[55]);
  EXPECT_EQ("AdminPriorityAppTable3Priority=3", lines[61]);
  EXPECT_EQ("AdminDefaultPriority=-2", lines[64]);
  EXPECT_EQ(std::string::npos, text.find("=77"));

  DCBX_ADMIN_CFG back{};
  ASSERT_EQ(0, GetDcbxCfgInfoFromPersistentFile(&rec_, &back));
  cfg.admin_priority_app[2].reserve[0] = 0;
  EXPECT_EQ(0, memcmp(&cfg, &back, sizeof cfg));
}

TEST_F(PersistFiles, DcbxReadFillsOnlyTheKeysPresent) {
  WriteText(Dcbx(), "AdminPfcWilling=1\nUnknownKey=5\nAdminPriorityAppTable2TrafficType= -7x\n"
                    "AdminDcbxVersion=junk\n");
  DCBX_ADMIN_CFG cfg;
  memset(&cfg, 0xAB, sizeof cfg);
  ASSERT_EQ(0, GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg));
  EXPECT_EQ(1u, cfg.admin_pfc_willing);
  EXPECT_EQ(static_cast<uint32_t>(-7), cfg.admin_priority_app[2].traffic_type);
  EXPECT_EQ(0u, cfg.admin_dcbx_version);  // nothing numeric gives 0
  EXPECT_EQ(0xABABABABu, cfg.dcb_enable);  // absent keys keep the caller's words
  EXPECT_EQ(0xABABABABu, cfg.admin_default_priority);
}

TEST_F(PersistFiles, EmptyDcbxFileFails) {
  WriteText(Dcbx(), "");
  DCBX_ADMIN_CFG cfg{};
  EXPECT_EQ(-1, GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg));
}

TEST_F(PersistFiles, RestoreKeyLists) {
  std::vector<std::string> zr4, others;
  for (const char* const* k = Zr4AdvParamKeyList; *k; ++k) zr4.push_back(*k);
  for (const char* const* k = Zr3AdvParamKeyList; *k; ++k) others.push_back(*k);
  EXPECT_EQ(13u, zr4.size());
  EXPECT_EQ(10u, others.size());
  for (const char* k : {"RDMAMode", "RDMACurrMTU", "FECMode"}) {
    EXPECT_NE(zr4.end(), std::find(zr4.begin(), zr4.end(), k));
    EXPECT_EQ(others.end(), std::find(others.begin(), others.end(), k));
  }
  EXPECT_EQ(zr4.end(), std::find(zr4.begin(), zr4.end(), "InterruptModeration"));
}
