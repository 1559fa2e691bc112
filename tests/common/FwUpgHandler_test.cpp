// FWUPG in process on the demo host: the package is stored only behind the
// configuration password, its pieces are checked before anything is
// written, it is joined whole into "MBI.bin" in a private folder of the
// function under the root's /tmp (mode 0700, the file 0600), a function's
// next upgrade replaces its folder, and an upgrade that stops before the
// library writes a return code answers that status, never 0.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"
#include "SysRoot.h"

namespace {

const char kUpgradePassword[] = "Fw-Pw-1";

// The pieces of one request: sizes as given, each filled with its own byte.
struct Pieces {
  explicit Pieces(const std::vector<int>& sizes) : chain(sizes.size()) {
    memset(chain.data(), 0, chain.size() * sizeof(FlashData));
    for (size_t i = 0; i < sizes.size(); ++i) {
      chain[i].iSize = sizes[i];
      memset(chain[i].data, 'a' + static_cast<int>(i), sizeof chain[i].data);
      chain[i].next = i + 1 < sizes.size() ? &chain[i + 1] : nullptr;
    }
  }
  std::vector<FlashData> chain;
};

std::string Joined(const std::vector<int>& sizes) {
  std::string bytes;
  for (size_t i = 0; i < sizes.size(); ++i) bytes.append(static_cast<size_t>(sizes[i]), static_cast<char>('a' + i));
  return bytes;
}

class FwUpgHandler : public ::testing::Test {
 protected:
  // One library start for the suite.
  static void SetUpTestSuite() {
    vtlx_test::StartRequestFrame();
    api = new vtdm_test::ApiOnHost();
  }
  static void TearDownTestSuite() {
    delete api;
    api = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api->status);
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n";
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kUpgradePassword));
  }

  static int Upgrade(VtDM_UINT32 function, Pieces& pieces, const char* type, const char* password) {
    FWUpgRequest request;
    memset(&request, 0, sizeof request);
    request.iVersion = 1;
    request.iHash = static_cast<int>(function);
    request.bForce = 257;
    request.FlashData = pieces.chain.data();
    strncpy(request.szFWType, type, sizeof request.szFWType);
    strncpy(request.security.acPassword, password, sizeof request.security.acPassword - 1);
    PStatus* slot = fwupg_1_svc(&request, nullptr);
    EXPECT_NE(nullptr, slot);
    if (slot == nullptr || *slot == nullptr) return -99;
    const int status = (*slot)->iStatus;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(slot));
    return status;
  }

  // The upload folders of the function under the root's /tmp.
  static std::vector<std::string> Folders(VtDM_UINT32 function) {
    const std::string prefix = "vtlxremote-fwupg-" + std::to_string(function) + ".";
    std::vector<std::string> found;
    for (const std::string& name : vtdm_test::DirEntries(vtdm::RootPath("/tmp"), prefix))
      found.push_back(vtdm::RootPath("/tmp") + "/" + name);
    return found;
  }
  static std::vector<std::string> AllFolders() { return vtdm_test::DirEntries(vtdm::RootPath("/tmp"), "vtlxremote-fwupg-"); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static unsigned Mode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  static inline vtdm_test::ApiOnHost* api = nullptr;
};

}  // namespace

TEST_F(FwUpgHandler, AWrongPasswordAnswersMinusThreeAndStoresNothing) {
  const std::vector<std::string> before = AllFolders();
  Pieces pieces({65536, 100});
  EXPECT_EQ(-3, Upgrade(vtdm_test::FunctionOf("eth5"), pieces, "-mbi", "Wrong-Pw"));
  EXPECT_EQ(before, AllFolders());
}

TEST_F(FwUpgHandler, PiecesOutOfRangeAreRefusedBeforeAnythingIsWritten) {
  const std::vector<std::string> before = AllFolders();
  // The last: one full piece more than a request can carry (1,024).
  for (const std::vector<int>& sizes :
       std::vector<std::vector<int>>{{100, -1}, {65537}, {65536, 65536, 70000}, std::vector<int>(1025, 65536)}) {
    Pieces pieces(sizes);
    EXPECT_EQ(2, Upgrade(vtdm_test::FunctionOf("eth5"), pieces, "-mbi", kUpgradePassword));
  }
  EXPECT_EQ(before, AllFolders());
}

// A package of 200,000 bytes in four pieces arrives whole. The handle names
// no function: the library stops before writing a return code, and the
// answer is its status (149), not 0.
TEST_F(FwUpgHandler, APackageIsJoinedWholeInAPrivateFolderOfTheFunction) {
  const VtDM_UINT32 unknown = 0x1234;
  const std::vector<int> sizes = {65536, 65536, 65536, 3392};
  Pieces pieces(sizes);
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidTmFunctionHash), Upgrade(unknown, pieces, "-mbi", kUpgradePassword));
  std::vector<std::string> folders = Folders(unknown);
  ASSERT_EQ(1u, folders.size());
  EXPECT_EQ(0700u, Mode(folders[0]));
  EXPECT_EQ(0600u, Mode(folders[0] + "/MBI.bin"));
  const std::string joined = ReadFile(folders[0] + "/MBI.bin");
  EXPECT_EQ(200000u, joined.size());
  EXPECT_TRUE(joined == Joined(sizes));

  // The function's next upgrade replaces its folder.
  Pieces second({10});
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidTmFunctionHash), Upgrade(unknown, second, "-mbi", kUpgradePassword));
  const std::vector<std::string> after = Folders(unknown);
  ASSERT_EQ(1u, after.size());
  EXPECT_NE(folders[0], after[0]);
  EXPECT_EQ(std::string(10, 'a'), ReadFile(after[0] + "/MBI.bin"));
}

// The firmware type comes from the request: a word that is no image option
// never reaches the upgrade command, whose return code 2 is the answer.
TEST_F(FwUpgHandler, AFirmwareTypeThatIsNoImageOptionIsRefusedByTheLibrary) {
  Pieces pieces({16});
  EXPECT_EQ(2, Upgrade(vtdm_test::FunctionOf("eth5"), pieces, "/etc", kUpgradePassword));
}
