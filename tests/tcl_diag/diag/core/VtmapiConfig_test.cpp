// The configuration table: "$HOME/.tmapi.conf" first, "/etc/tmapi.conf"
// otherwise, both under the root, with the line rules.
#include "CoreTestUtil.h"
#include "Vtmapi.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vtdm_test;

namespace {

// Copies the pairs in table order, so a comparison covers order and count as well. With an empty
// table the loop never touches the null params pointer.
std::vector<std::pair<std::string, std::string>> Table() {
  std::vector<std::pair<std::string, std::string>> out;
  for (uint32_t i = 0; i < tmapi.param_count; i++) out.emplace_back(tmapi.params[i].key, tmapi.params[i].value);
  return out;
}

// Loads the table on entry and frees it on exit, checking that nothing is left. The root and HOME
// must be set before it is created, because the files are looked for in the constructor. The
// destructor uses EXPECT, since a fatal assertion cannot return from there.
class ParamsScope {
 public:
  ParamsScope() { InitializeParams(); }
  ~ParamsScope() {
    UnInitializeParams();
    EXPECT_EQ(tmapi.param_count, 0u);
    EXPECT_EQ(tmapi.params, nullptr);
  }
};

TEST(VtmapiConfig, LineRules) {
  ScopedFreshRoot root;
  ScopedEnv home("HOME", "/home/nobody");  // no file there
  root.Write("/etc/tmapi.conf",
             "# comment=1\n"
             "=novalue\n"
             "  \t key1=value1\n"
             "ends=\n"
             "a=b\n"
             "k2=v=w\n"
             "k3=v3   \n"
             "noequals\n"
             "\t\n"
             "\n"
             "my key = spaced\n"
             "#=x\n"
             "last=1");
  ParamsScope scope;
  using T = std::vector<std::pair<std::string, std::string>>;
  // Blanks before a key are dropped, but those inside or after the key and in the value stay. The
  // first "=" splits the line, so "k2=v=w" gives "v=w". An empty key or value drops the line, and
  // so is the short "a=b". The last line counts without a newline.
  EXPECT_EQ(Table(), (T{{"key1", "value1"}, {"k2", "v=w"}, {"k3", "v3   "}, {"my key ", " spaced"}, {"last", "1"}}));
}

TEST(VtmapiConfig, HomeFileComesFirst) {
  ScopedFreshRoot root;
  root.Write("/etc/tmapi.conf", "from=etc\n");
  // Both files use the same key, so the value tells which one was read. The table has one entry:
  // the files are not merged.
  root.Write("/home/op/.tmapi.conf", "from=home\n");
  {
    ScopedEnv home("HOME", "/home/op");
    ParamsScope scope;
    EXPECT_EQ(Table(), (std::vector<std::pair<std::string, std::string>>{{"from", "home"}}));
  }
  {
    ScopedEnv home("HOME", nullptr);
    ParamsScope scope;
    EXPECT_EQ(Table(), (std::vector<std::pair<std::string, std::string>>{{"from", "etc"}}));
  }
}

TEST(VtmapiConfig, NoFileOrNoPairGivesAnEmptyTable) {
  ScopedFreshRoot root;
  ScopedEnv home("HOME", nullptr);
  {
    ParamsScope scope;
    EXPECT_EQ(tmapi.param_count, 0u);
    EXPECT_EQ(tmapi.params, nullptr);
  }
  // A file that exists but holds no pair must look the same as no file: count 0 and a null
  // pointer.
  root.Write("/etc/tmapi.conf", "# only a comment\nab\n");
  {
    ParamsScope scope;
    EXPECT_EQ(tmapi.param_count, 0u);
    EXPECT_EQ(tmapi.params, nullptr);
  }
}

// Only a regular file in the home folder is read: a FIFO there (nobody
// writes it) would hang the start-up, and a link could hand over any file.
// Either is passed over and "/etc/tmapi.conf" is read instead.
TEST(VtmapiConfig, HomeFileThatIsNoPlainFileIsPassedOver) {
  ScopedFreshRoot root;
  root.Write("/etc/tmapi.conf", "from=etc\n");
  root.Write("/home/op/elsewhere", "from=link\n");
  ASSERT_EQ(0, mkfifo((root.dir() + "/home/op/.tmapi.conf").c_str(), 0644));
  ScopedEnv home("HOME", "/home/op");
  {
    ParamsScope scope;
    EXPECT_EQ(Table(), (std::vector<std::pair<std::string, std::string>>{{"from", "etc"}}));
  }
  // The FIFO has to go first, as symlink() fails when the name exists. The link leads to a
  // readable file with its own value, so following it would show as "link".
  ASSERT_EQ(0, unlink((root.dir() + "/home/op/.tmapi.conf").c_str()));
  ASSERT_EQ(0, symlink((root.dir() + "/home/op/elsewhere").c_str(), (root.dir() + "/home/op/.tmapi.conf").c_str()));
  {
    ParamsScope scope;
    EXPECT_EQ(Table(), (std::vector<std::pair<std::string, std::string>>{{"from", "etc"}}));
  }
}

}  // namespace
