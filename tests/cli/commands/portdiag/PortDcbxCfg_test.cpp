// The DCBX and FLR configuration classes in-process on a model of the demo
// host, with the Morvik adapter's first port selected: the rows they show,
// the file they save, what a restored file or a changed parameter writes
// (the adapter's DCBX file, kept for its next start, while the driver's DCB
// state stays as it was), and every refusal.
#include <dirent.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "PhysicalPort.h"
#include "PortCfgDcbxCxtInfo.h"
#include "ShellTestUtil.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TargetItem.h"
#include "TestRoot.h"

using vtdm_test::ConsoleOf;

namespace {

std::string GoldenText(const std::string& name) { return vtdm_test::ReadText(std::string(GOLDEN_DIR) + "/" + name); }

typedef std::map<std::string, std::string> KeyValues;

// Every DCBX file of the host's adapters, by the name of its adapter folder:
// the file's "key=value" lines; a line without "=" is kept under "?".
std::map<std::string, KeyValues> DcbxFiles() {
  std::map<std::string, KeyValues> files;
  const std::string base = vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx");
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return files;
  while (const dirent* e = readdir(dir)) {
    const std::string path = base + "/" + e->d_name + "/dcbxParam";
    if (e->d_name[0] == '.' || !vtdm_test::Exists(path)) continue;
    KeyValues& lines = files[e->d_name];
    std::istringstream in(vtdm_test::ReadText(path));
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos)
        lines["?"] = line;
      else
        lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  closedir(dir);
  return files;
}

// The priority word of the file's valid application entry whose id is appId,
// or "none". The library keeps an entry's priority as a bit mask: bit p for
// priority p.
std::string AppPriority(const KeyValues& file, const std::string& appId) {
  for (int i = 0; i < 4; ++i) {
    const std::string entry = "AdminPriorityAppTable" + std::to_string(i);
    auto id = file.find(entry + "AppId");
    auto valid = file.find(entry + "Valid");
    auto priority = file.find(entry + "Priority");
    if (id != file.end() && id->second == appId && valid != file.end() && valid->second == "1" &&
        priority != file.end())
      return priority->second;
  }
  return "none";
}

// The demo host's model, connected through the local road.
class PortDcbxCfg : public vtdm_test::DemoModel {
 protected:
  // Selects the port whose address is bdf; the item stays valid until the
  // next selection.
  TargetItem* SelectPort(const std::string& bdf) {
    EXPECT_TRUE(ctx()->BuildTargetList(kCliTargetPort, false));
    for (const TargetItem& item : ctx()->GetTargetList()) {
      auto* port = static_cast<PhysicalPort*>(item.GetDataObject());
      TslyStringT<char> text;
      if (port == nullptr || port->GetType() != 3 || port->GetBDF(text) != 0) continue;
      if (bdf == text.GetString()) {
        item_ = item;
        return &item_;
      }
    }
    ADD_FAILURE() << "no port " << bdf;
    return nullptr;
  }

  TargetItem item_;
  vtdm_test::ScopedTempDir files_{"dcbx"};
};

TEST_F(PortDcbxCfg, TheMorvikPortShowsItsConfiguration) {
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("04:00.00"));
  bool shown = false;
  EXPECT_EQ(GoldenText("dcbx_display_morvik_p0.txt"), ConsoleOf([&] { shown = dcbx.Display(); }));
  EXPECT_TRUE(shown);
  EXPECT_EQ("DCBX version                             CEE\r\n",
            ConsoleOf([&] { shown = dcbx.ShowDcbx("negotiationversion"); }));
  EXPECT_TRUE(shown);
  EXPECT_EQ("Invalid parameter.\r\n", ConsoleOf([&] { shown = dcbx.ShowDcbx("Bandwidth"); }));
  EXPECT_FALSE(shown);
}

TEST_F(PortDcbxCfg, SaveWritesTheConfigurationFile) {
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("04:00.00"));
  const std::string path = files_.path() + "/dcbx.xml";
  bool saved = false;
  EXPECT_EQ("Please wait while configurations are being saved...\r\n",
            ConsoleOf([&] { saved = dcbx.SaveDcbxFile(path.c_str()); }));
  EXPECT_TRUE(saved);
  EXPECT_EQ(GoldenText("dcbx_saved_morvik_p0.xml"), vtdm_test::ReadText(path));
}

TEST_F(PortDcbxCfg, ARestoredFileReachesTheAdapter) {
  // The port's configuration gets an iSCSI application entry of priority 4.
  ASSERT_TRUE(vtdm::SetSimState(host_.root(), "eth3", "dcb.app", "0:35078:3;1:3260:4", nullptr));
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("04:00.00"));
  const std::string path = files_.path() + "/restore.xml";
  vtdm_test::WriteText(path, GoldenText("dcbx_restore_valid.xml"));
  bool applied = false;
  EXPECT_EQ("Please wait while changes are being applied...\r\n"
            "You must restart your computer for the new settings to take effect.\r\n",
            ConsoleOf([&] { applied = dcbx.RestoreDcbxFile(path.c_str()); }));
  EXPECT_TRUE(applied);
  // The Morvik adapter takes the settings for its next start.
  EXPECT_TRUE(DataContainer::GetInstance()->IsRebootRequired());
}

TEST_F(PortDcbxCfg, ARestoredFileIsKeptInTheAdaptersDcbxFile) {
  // The port's FCoE entry on priority 2 and an iSCSI entry on priority 6: the
  // file moves them to 3 and 4.
  ASSERT_TRUE(vtdm::SetSimState(host_.root(), "eth3", "dcb.app", "0:35078:2;1:3260:6", nullptr));
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("04:00.00"));
  ASSERT_TRUE(DcbxFiles().empty()) << "no DCBX file before the restore";
  const std::string path = files_.path() + "/restore.xml";
  vtdm_test::WriteText(path, GoldenText("dcbx_restore_valid.xml"));
  bool applied = false;
  ConsoleOf([&] { applied = dcbx.RestoreDcbxFile(path.c_str()); });
  ASSERT_TRUE(applied);
  // What the file says: overwriting "no", PFC and ETS on, willing; networking
  // on priority 0 in group 3 without PFC, FCoE on priority 3 in group 1 and
  // iSCSI on priority 4 in group 2, both with PFC; groups 1 to 3 at 50, 30
  // and 20 percent. What the file does not name is cleared.
  const KeyValues expected = {
      {"DcbEnable", "1"},
      {"OverwriteSettings", "0"},
      {"AdminEtsEnable", "1"},
      {"AdminPfcEnable", "1"},
      {"AdminEtsRecommendationTxEnable", "0"},
      {"AdminEtxRecoValid", "0"},
      {"AdminEtsWilling", "1"},
      {"AdminPfcWilling", "1"},
      {"AppPriorityWilling", "1"},
      {"AdminDefaultPriority", "0"},
      {"AdminPfcBitmap", "24"},
      {"AdminConfigurationBwPercentage0", "0"},
      {"AdminConfigurationBwPercentage1", "50"},
      {"AdminConfigurationBwPercentage2", "30"},
      {"AdminConfigurationBwPercentage3", "20"},
      {"AdminConfigurationBwPercentage4", "0"},
      {"AdminConfigurationBwPercentage5", "0"},
      {"AdminConfigurationBwPercentage6", "0"},
      {"AdminConfigurationBwPercentage7", "0"},
      {"AdminConfigurationEtsPg0", "3"},
      {"AdminConfigurationEtsPg1", "0"},
      {"AdminConfigurationEtsPg2", "0"},
      {"AdminConfigurationEtsPg3", "1"},
      {"AdminConfigurationEtsPg4", "2"},
      {"AdminConfigurationEtsPg5", "0"},
      {"AdminConfigurationEtsPg6", "0"},
      {"AdminConfigurationEtsPg7", "0"},
  };
  const std::map<std::string, KeyValues> files = DcbxFiles();
  ASSERT_FALSE(files.empty()) << "the restore wrote no DCBX file";
  for (const auto& f : files) {
    SCOPED_TRACE(f.first);
    EXPECT_EQ(65u, f.second.size()) << "one line per key, each with its value";
    for (const auto& kv : expected)
      EXPECT_EQ(kv.second, f.second.count(kv.first) ? f.second.at(kv.first) : "absent") << kv.first;
    EXPECT_EQ("8", AppPriority(f.second, "35078")) << "FCoE on priority 3";
    EXPECT_EQ("16", AppPriority(f.second, "3260")) << "iSCSI on priority 4";
  }
  // Nothing is sent to the driver until the next start.
  EXPECT_EQ("8", vtdm::GetSimState(host_.root(), "eth3", "dcb.pfc"));
  EXPECT_EQ("0,0,0,1,0,0,0,0", vtdm::GetSimState(host_.root(), "eth3", "dcb.pgid"));
  EXPECT_EQ("50,50,0,0,0,0,0,0", vtdm::GetSimState(host_.root(), "eth3", "dcb.bw"));
}

TEST_F(PortDcbxCfg, FilesThatBreakTheRulesWriteNothing) {
  ASSERT_TRUE(vtdm::SetSimState(host_.root(), "eth3", "dcb.app", "0:35078:3;1:3260:4", nullptr));
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("04:00.00"));
  const std::string failed = "DCBX cfg command failed due to incorrect parameters.\r\n";
  const struct {
    const char* file;
    std::string printed;
  } cases[] = {
      {"dcbx_restore_sum.xml",
       "The sum of PGID(1)BW, PGID(2)BW and PGID(3)BW should be equal to 100.\r\n" + failed},
      {"dcbx_restore_pfc.xml",
       "The PFC of Networking and FCoE should be the same since they have the same PGID.\r\n" + failed},
      {"dcbx_restore_root.xml",
       "The sum of PGID(1)BW, PGID(2)BW and PGID(3)BW should be equal to 100.\r\n"
       "Invalid PGID. PGID can only be 1,2 or 3.\r\n" + failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = files_.path() + "/" + c.file;
    vtdm_test::WriteText(path, GoldenText(c.file));
    bool applied = true;
    EXPECT_EQ(c.printed, ConsoleOf([&] { applied = dcbx.RestoreDcbxFile(path.c_str()); }));
    EXPECT_FALSE(applied);
    EXPECT_FALSE(DataContainer::GetInstance()->IsRebootRequired()) << "nothing was written";
    EXPECT_TRUE(DcbxFiles().empty()) << "nothing was written";
  }
  const std::string broken = files_.path() + "/broken.xml";
  vtdm_test::WriteText(broken, "<DcbxConfiguration><PgidBW1>");
  bool applied = true;
  EXPECT_EQ("Failed to open the DCBX configuration file.\r\n",
            ConsoleOf([&] { applied = dcbx.RestoreDcbxFile(broken.c_str()); }));
  EXPECT_FALSE(applied);
}

TEST_F(PortDcbxCfg, OneParameterIsChangedAndWritten) {
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("04:00.00"));
  bool done = false;
  // Networking into FCoE's group 1: their PFC states differ, which is told,
  // and the configuration is written all the same.
  EXPECT_EQ("The sum of PGID(1)BW, PGID(2)BW and PGID(3)BW should be equal to 100.\r\n"
            "Invalid PGID. PGID can only be 1,2 or 3.\r\n"
            "The PFC of Networking and FCoE should be the same since they have the same PGID.\r\n",
            ConsoleOf([&] { done = dcbx.SetDcbxParameter("NetPgid=1"); }));
  EXPECT_TRUE(done);
  const struct {
    const char* text;
    const char* printed;
    bool answer;
  } refused[] = {
      {"DcbEnable=Disable", "ReadOnly parameter.\r\n", false},
      {"Speed=10", "Invalid parameter.\r\n", false},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.printed, ConsoleOf([&] { done = dcbx.SetDcbxParameter(r.text); }));
    EXPECT_EQ(r.answer, done);
  }
}

TEST_F(PortDcbxCfg, PortsWithoutTheFeaturesAreRefused) {
  // The second-generation port has no DCBX; no port of this host has FLR.
  PhysicalPortCfgDcbxCxtInfo dcbx(SelectPort("03:00.01"));
  bool answer = false;
  EXPECT_EQ("Invalid command context.\r\n", ConsoleOf([&] { answer = dcbx.Display(); }));
  EXPECT_TRUE(answer);
  EXPECT_EQ("Invalid command context.\r\n", ConsoleOf([&] { answer = dcbx.RestoreDcbxFile("x.xml"); }));
  EXPECT_FALSE(answer);
  EXPECT_EQ("Invalid command context.\r\n", ConsoleOf([&] { answer = dcbx.SaveDcbxFile("x.xml"); }));
  EXPECT_TRUE(answer);
  for (const char* bdf : {"03:00.01", "04:00.00"}) {
    SCOPED_TRACE(bdf);
    PhysicalPortCfgFlrCxtInfo flr(SelectPort(bdf));
    EXPECT_EQ("Invalid command context.\r\n", ConsoleOf([&] { answer = flr.Display(); }));
    EXPECT_TRUE(answer);
    int status = 0;
    EXPECT_EQ("Invalid command context.\r\n", ConsoleOf([&] { status = flr.SetFlr("enabled"); }));
    EXPECT_EQ(1004, status);
  }
}

TEST(DcbxAppEntries, FoundByTheirAppId) {
  DcbxConfig cfg{};
  cfg.AdminPriorityApp[1] = {0, 1u << 5, 1, kDcbxIscsiAppId};
  cfg.AdminPriorityApp[2] = {1, 1u << 3, 0, kDcbxFcoeAppId};
  EXPECT_EQ(3, GetAppPriority(cfg, kDcbxFcoeAppId));
  EXPECT_EQ(-1, GetAppPriority(cfg, kDcbxIscsiAppId)) << "an entry that is not valid has no priority";
  SetAppPriority(cfg, kDcbxIscsiAppId, 6);
  EXPECT_EQ(1u, cfg.AdminPriorityApp[1].Valid);
  EXPECT_EQ(0x40u, cfg.AdminPriorityApp[1].Priority);
  EXPECT_EQ(6, GetAppPriority(cfg, kDcbxIscsiAppId));
  const DcbxConfig before = cfg;
  SetAppPriority(cfg, 0x1234, 2);
  EXPECT_EQ(0, memcmp(&before, &cfg, sizeof cfg)) << "no entry has that AppId";
}

}  // namespace
