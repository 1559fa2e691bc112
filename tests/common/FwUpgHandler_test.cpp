// FWUPG in process on the demo host: the package is stored only behind the
// configuration password and for a handle that names a PCI function, its
// pieces are checked before anything is written, it reaches the upgrade
// joined whole from a private folder under the root's /tmp (mode 0700, the
// file 0600) that is gone once the upgrade ends, and an upgrade that stops
// before the library writes a return code answers that status, never 0.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TestRoot.h"
#include "TreeExpect.h"

#include "FwUpgInterp.h"  // g_szUpgCommand: the command the package reached

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"
#include "SysRoot.h"
#include "UploadFiles.h"
#include "VtDMConfigTypes.h"
#include "VtSharedMem.h"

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

  // The upload folders under the root's /tmp.
  static std::vector<std::string> AllFolders() { return vtdm_test::DirEntries(vtdm::RootPath("/tmp"), "vtlxremote-fwupg-"); }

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

// Each piece's size from 0 to its data field's 65,536 bytes, the sum up to
// the cap, each bound from both sides: an empty piece is a piece, the
// first piece out of range is named, and a sum one over the cap is too
// large.
TEST(FwUpgPackage, PieceSizesAndTheCapFromBothSides) {
  const struct {
    std::vector<int> sizes;
    uint64_t cap;
    bool ok, tooLarge;
    int badPiece;
    uint64_t total;  // when ok
  } rows[] = {
      {{0}, 0, true, false, 0, 0},
      {{-1}, 100, false, false, -1, 0},
      {{1, 0, 1}, 2, true, false, 0, 2},
      {{1, 0, 1}, 1, false, true, 0, 0},
      {{65536}, 65536, true, false, 0, 65536},
      {{65537}, 200000, false, false, 65537, 0},
      {{65535, 1}, 65536, true, false, 0, 65536},
      {{65536, 1}, 65536, false, true, 0, 0},
      {{7, 65537, -1}, 200000, false, false, 65537, 0},
  };
  for (const auto& r : rows) {
    Pieces pieces(r.sizes);
    const UploadSize size = CheckUpload(pieces.chain.data(), r.cap);
    const std::string what = ::testing::PrintToString(r.sizes) + " cap " + std::to_string(r.cap);
    EXPECT_EQ(r.ok, size.ok) << what;
    EXPECT_EQ(r.tooLarge, size.tooLarge) << what;
    EXPECT_EQ(r.badPiece, size.badPiece) << what;
    if (r.ok) {
      EXPECT_EQ(r.total, size.total) << what;
    }
  }
}

// A package of 200,000 bytes in four pieces is joined whole into the file,
// which is the upload's own (0600 in a 0700 folder).
TEST(FwUpgPackage, PiecesAreJoinedWholeIntoAFileOfAPrivateFolder) {
  vtdm_test::ScopedTempDir dir;
  const std::vector<int> sizes = {65536, 65536, 65536, 3392};
  Pieces pieces(sizes);
  const UploadSize size = CheckUpload(pieces.chain.data(), 200000);
  EXPECT_TRUE(size.ok);
  EXPECT_EQ(200000u, size.total);
  EXPECT_FALSE(CheckUpload(pieces.chain.data(), 199999).ok);
  std::string path;
  {
    ScopedUploadFolder folder(dir.path() + "/upload.");
    path = folder.path();
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(StoreUpload(pieces.chain.data(), path, "MBI.bin"));
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    ASSERT_EQ(0, lstat((path + "/MBI.bin").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    const std::string joined = vtdm_test::ReadText(path + "/MBI.bin");
    EXPECT_EQ(200000u, joined.size());
    EXPECT_TRUE(joined == Joined(sizes));
    // The file exists: a second store under its name is refused.
    EXPECT_FALSE(StoreUpload(pieces.chain.data(), path, "MBI.bin"));
  }
  struct stat st;
  EXPECT_NE(0, lstat(path.c_str(), &st)) << "the folder outlived its scope";
}

// A handle that names no PCI function answers what the upgrade answers for
// it (149), and nothing is stored for it, however often it is tried.
TEST_F(FwUpgHandler, AHandleThatNamesNoFunctionStoresNothing) {
  const std::vector<std::string> before = AllFolders();
  for (VtDM_UINT32 unknown : {0x1234u, 0xFFFFFFFFu, 0u}) {
    for (int i = 0; i < 3; ++i) {
      Pieces pieces({65536, 65536, 65536, 3392});
      EXPECT_EQ(static_cast<int>(VtDM_eInvalidTmFunctionHash), Upgrade(unknown, pieces, "-mbi", kUpgradePassword))
          << unknown;
    }
  }
  EXPECT_EQ(before, AllFolders());
}

// The package reaches the upgrade joined: the first line of a VPD value
// file, split over two pieces, is one word of the command. Its folder is
// gone once the upgrade has ended.
TEST_F(FwUpgHandler, APackageReachesTheUpgradeJoinedAndItsFolderGoesWithIt) {
  const std::vector<std::string> before = AllFolders();
  strcpy(g_szUpgCommand, "untouched");
  Pieces pieces({4, 5});
  Upgrade(vtdm_test::FunctionOf("eth5"), pieces, "-vpdv0", kUpgradePassword);
  EXPECT_EQ("cfg -noreset -vpdv0 aaaabbbbb", std::string(g_szUpgCommand));
  EXPECT_EQ(before, AllFolders());
}

// Another process's upgrade of the function (its firmware counter advanced
// in the shared segment, as that upgrade leaves it) is read before the
// upgrade: the package reaches the upgrade command, where the agent's stale
// view of the function would have had it refused (381).
TEST_F(FwUpgHandler, AnUpgradeByAnotherProcessIsReadBeforeTheUpgrade) {
  const VtDM_UINT32 function = vtdm_test::FunctionOf("eth5");
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(function, VtDM_FIRMWARE_UPGRADE_MASK_1, 0));
  strcpy(g_szUpgCommand, "untouched");
  Pieces pieces({4, 5});
  EXPECT_NE(static_cast<int>(VtDM_eInvalidSequenceNumber), Upgrade(function, pieces, "-vpdv0", kUpgradePassword));
  EXPECT_EQ("cfg -noreset -vpdv0 aaaabbbbb", std::string(g_szUpgCommand));
}

// The firmware type comes from the request: a word that is no image option
// never reaches the upgrade command, whose return code 2 is the answer.
TEST_F(FwUpgHandler, AFirmwareTypeThatIsNoImageOptionIsRefusedByTheLibrary) {
  const std::vector<std::string> before = AllFolders();
  Pieces pieces({16});
  EXPECT_EQ(2, Upgrade(vtdm_test::FunctionOf("eth5"), pieces, "/etc", kUpgradePassword));
  EXPECT_EQ(before, AllFolders());
}
