// The main processor's initialisation: libraries, sub-processors, hosts and
// the one-shot command line; and the release of the model at exit.
#include <libxml/xmlerror.h>

#include "CliConsole.h"
#include "CliStatus.h"
#include "CmdLineParser.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "HostCommands.h"
#include "ListCmdProcessor.h"
#include "MainCmdsProcessor.h"
#include "PersistedHosts.h"

namespace {

// Swallows every message of the XML library.
void _nullGenericXmlErrorFunc(void*, const char*, ...) {}

}  // namespace

int MainCmdsProcessor::Init(CmdArgs& args) {
  xmlSetGenericErrorFunc(nullptr, _nullGenericXmlErrorFunc);
  xmlThrDefSetGenericErrorFunc(nullptr, _nullGenericXmlErrorFunc);
  if (HasQuickExitWord(args)) {
    mbQuickExit = true;
    return 0;
  }
  // The target-kind processors come from the registered factory, once.
  bool none = true;
  for (int i = 0; i < kSubProcessorCount; ++i) {
    if (mpSubProcessors[i] != nullptr) none = false;
  }
  if (none && msSubProcessorFactory != nullptr) {
    msSubProcessorFactory(this, mpSubProcessors, kSubProcessorCount);
  }
  mstrRemoteHost = "";
  CmdArgs copy = args;
  for (size_t i = 0; i < copy.size(); ++i) {
    if (copy[i].CompareNoCase("-r") == 0) {
      if (i + 1 < copy.size()) mstrRemoteHost = copy[i + 1];
      break;
    }
  }
  InitHosts();
  if ((g_uFlags.load() & kCliFlagOneShot) != 0 || !args.empty()) {
    if (args.empty()) return 0;
    TslyStringT<char> first = args[0];
    if (first.CompareNoCase("dev") == 0 || first.CompareNoCase("bdf") == 0 ||
        first.CompareNoCase("-mac") == 0 || first.CompareNoCase("-bdf") == 0) {
      return 0;
    }
    DeleteCmdLineParser();
    mpCmdLineParser = new CmdLineParser(args);
    const int rc = mpCmdLineParser->Parse();
    if (rc != 0) return rc;
    CmdArgs words = mpCmdLineParser->GetArgs();
    args.clear();
    if (words.size() == 1) {
      TokenizeCommand(words[0].GetString(), args);
      return 0;
    }
    LogPrintf(12, "%s\n", CliStatusText(kCliStatusCmdNotQuoted));
    return kCliStatusCmdNotQuoted;
  }
  LogPrintf(7, "Please add a host that you want to manage.\r\n");
  CmdArgs hosts{TslyStringT<char>("hosts")};
  GetList()->Execute(hosts);
  return 0;
}

int MainCmdsProcessor::InitHosts() {
  // Remembered hosts reconnect with the same progress dots as addhost.
  SetConnectHostWithProgress(
      [](CmdSettingsObj* remembered) -> uint32_t { return ConnectHostWithProgress(remembered); });
  int rc = kContainerNoHostName;
  auto* profile = new CmdSettingsObj("localhost", 5985, "http", "", "", kConnTypeLocal, false,
                                     "basic", nullptr);
  if (mstrRemoteHost.IsEmpty() || IsLocalHostName(mstrRemoteHost)) {
    rc = ConnectHostWithProgress(profile);
  }
  bool connected = rc == 0;
  // The host keeps its own copy of the profile.
  delete profile;
  rc = static_cast<int>(Dunmar::ReadPersitHost(mstrRemoteHost));
  connected = connected || rc == 0;
  LogPrintf(0, "\r\n");
  if (connected) RefreshHostList(false);
  return rc;
}

int MainCmdsProcessor::ReleaseModel(CmdArgs&) {
  DataContainer::DeleteInstance();
  return 0;
}

void MainCmdsProcessor::DeleteCmdLineParser() {
  delete mpCmdLineParser;
  mpCmdLineParser = nullptr;
}
