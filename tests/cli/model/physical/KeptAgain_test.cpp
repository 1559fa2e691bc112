// What the model reads once and keeps (an iSCSI device's general
// configuration, an FCoE device's general configuration) is read afresh when
// the host is read again after another process changed it: one read, the
// change by another process, the same model still answering what it kept,
// then the host's refresh as the model's container makes it (the host's data
// refreshed through the host API, the host read again) and the new value.
#include "PhysicalTreeView.h"

#include "Storage.h"
#include "StorageRecords.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tree_test::ModelHost;

class KeptAgain : public tree_test::LocalDemoTree {};

void KeptAgainInAnotherProcess(const std::function<bool()>& change) {
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) _exit(change() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's change failed";
}

bool KeptAgainWrite(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool ok = fputs(text.c_str(), f) >= 0;
  return fclose(f) == 0 && ok;
}

// The iface file of eth1's iSCSI device, as the host description gives it
// (sim/builder/hosts/demo.host: VLAN 23, address 192.168.20.11).
const char kKeptIface[] = "kzx2i.02:6b:00:03:00:01";

std::string KeptIfaceOf(ModelHost& m) {
  std::string out;
  for (DataObject* d : m.host->GetIscsiHBAs()) {
    IscsiGeneralSettings settings;
    if (static_cast<iSCSI*>(d)->GetGeneralConfig(settings) != 0) continue;
    auto it = settings.ifaceFiles.find(kKeptIface);
    if (it != settings.ifaceFiles.end())
      out += it->second.ipv4Address + " vlan " + std::to_string(it->second.vlanId);
  }
  return out;
}

// Every FCoE device's port down time-out, in the model's order.
std::string KeptFcoeTimeouts(ModelHost& m) {
  std::string out;
  for (DataObject* d : m.host->GetFCoEHBAs()) {
    FCoEGeneralCfg cfg;
    out += static_cast<FCoE*>(d)->GetConfig(cfg) == 0 ? std::to_string(cfg.PortDownTimeout) + " " : "(unread) ";
  }
  return out;
}

// The FC hosts' port down time-out files of the root.
std::vector<std::string> KeptFcHostFiles(const std::string& root) {
  std::vector<std::string> out;
  const std::string dir = root + "/sys/class/fc_host";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name + "/dev_loss_tmo");
    closedir(d);
  }
  return out;
}

TEST_F(KeptAgain, AKeptConfigurationIsReadAfreshWhenTheHostIsReadAgain) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const std::string root = host.root();
  const std::vector<std::string> fcHosts = KeptFcHostFiles(root);
  ASSERT_FALSE(fcHosts.empty());
  // Every FC host of the root holds a port down time-out of 60 seconds.
  for (const std::string& f : fcHosts) ASSERT_EQ("60\n", vtdm_test::ReadText(f)) << f;
  const size_t fcoeDevices = m.host->GetFCoEHBAs().size();
  ASSERT_GT(fcoeDevices, 0u);
  std::string fcBefore, fcAfter;
  for (size_t i = 0; i < fcoeDevices; ++i) {
    fcBefore += "60 ";
    fcAfter += "45 ";
  }

  struct Row {
    const char* what;
    std::function<std::string()> read;
    std::function<bool()> change;
    std::string before, after;
  };
  const std::string iface = root + "/var/lib/iscsi/ifaces/" + kKeptIface;
  const Row rows[] = {
      {"an iSCSI device's iface file", [&] { return KeptIfaceOf(m); },
       [&] {
         std::string text = vtdm_test::ReadText(iface);
         const size_t vlan = text.find("iface.vlan_id = 23\n");
         const size_t address = text.find("iface.ipaddress = 192.168.20.11\n");
         if (vlan == std::string::npos || address == std::string::npos) return false;
         text.replace(vlan, 19, "iface.vlan_id = 31\n");  // as long as the line it replaces
         text.replace(address, 32, "iface.ipaddress = 192.168.20.31\n");
         return KeptAgainWrite(iface, text);
       },
       "192.168.20.11 vlan 23", "192.168.20.31 vlan 31"},
      {"an FCoE device's port down time-out", [&] { return KeptFcoeTimeouts(m); },
       [&] {
         for (const std::string& f : fcHosts)
           if (!KeptAgainWrite(f, "45\n")) return false;
         return true;
       },
       fcBefore, fcAfter},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(r.before, r.read());
    ASSERT_NO_FATAL_FAILURE(KeptAgainInAnotherProcess(r.change));
    EXPECT_EQ(r.before, r.read()) << "kept until the host is read again";
    // The host's refresh as the container makes it.
    ASSERT_EQ(0u, m.host->RefreshHostData());
    ASSERT_EQ(0u, m.host->ReInit(0xFFFFFFFF, true));
    EXPECT_EQ(r.after, r.read()) << "read afresh";
  }
}

}  // namespace
