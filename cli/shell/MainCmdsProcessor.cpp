// The main command processor: the singleton, the one-shot and interactive
// processing, the main command table with its usage texts, the general main
// commands and the word splitter of typed lines.
#include "MainCmdsProcessor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliModelWalk.h"
#include "CliStartup.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "Host.h"
#include "ListCmdProcessor.h"

int32_t mIdx_iSCSItrgt = -1;

MainCmdsProcessor* MainCmdsProcessor::mpMainCmdsProcessor = nullptr;
MainCmdsProcessor::SubProcessorFactory MainCmdsProcessor::msSubProcessorFactory = nullptr;

void MainCmdsProcessor::SetSubProcessorFactory(SubProcessorFactory factory) {
  msSubProcessorFactory = factory;
}
CCriticalSectionPelorCli MainCmdsProcessor::m_CS;

namespace {

const char kMainCmdsParameterError[] = "Command parameter Error!\r\n";

bool MainCmdsSameNoCase(const TslyStringT<char>& a, const char* b) { return a.CompareNoCase(b) == 0; }

// The file the log command writes: a new file is made for its owner alone,
// to read and write (it may receive everything typed), exclusively and never
// through a link. An existing name is used only when it is this user's own regular
// file with no other name: a file, link or FIFO that another user planted in
// a shared folder is never written through or truncated. -1 with errno.
int OpenCommandLog(const char* name) {
  int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd != -1 || errno != EEXIST) return fd;
  // Opened without waiting, so a FIFO without a reader fails at once.
  fd = open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

MainCmdsProcessor::MainCmdsProcessor()
    : MultipleCmdsProcessor(nullptr, "main", "", "the main commands processor", false, 0, 0) {}

MainCmdsProcessor::~MainCmdsProcessor() {
  for (CmdProcessor*& sub : mpSubProcessors) {
    delete sub;
    sub = nullptr;
  }
  DeleteCmdLineParser();
  if (g_hLogFile != -1) {
    close(g_hLogFile);
    g_hLogFile = -1;
  }
}

MainCmdsProcessor* MainCmdsProcessor::GetInstance() {
  ScopedLock lock(&m_CS);
  if (mpMainCmdsProcessor == nullptr) mpMainCmdsProcessor = new MainCmdsProcessor();
  return mpMainCmdsProcessor;
}

void MainCmdsProcessor::DeleteInstance() {
  ScopedLock lock(&m_CS);
  delete mpMainCmdsProcessor;
  mpMainCmdsProcessor = nullptr;
}

int MainCmdsProcessor::PreExecute(CmdArgs& args) { return Init(args); }

int MainCmdsProcessor::PostExecute(CmdArgs& args) { return ReleaseModel(args); }

int MainCmdsProcessor::Execute(CmdArgs& args) { return Process(args); }

int MainCmdsProcessor::ShowUsage(CmdArgs&, unsigned int) {
  LogPrintf(15, "Usage: legacy\r\n    legacy commands are supported in this mode.\r\n");
  return 0;
}

namespace {

const char kMainCmdsHelp[] = "list of available commands";

// The main commands (word, id, help, usage, applies, handler, words
// min/max, count status and text, hidden, flags, usage routine, sub-words);
// the target-kind processors follow them.
const CommandRow kMainRows[] = {
    {"q", 1, "quit the program", "Usage: q\r\n    return to the parent prompt.\r\n", nullptr,
     &MainCmdsProcessor::CmdQuit, 0, 0, kCliStatusImproperUsage, kMainCmdsParameterError, false, 0, nullptr, nullptr, 0},
    {"log", 2, "log all command input and output to a file",
     "Usage: log [<filename>]\r\n    filename    : The file to log all the output to. \r\n"
     "                    If no filename is supplied, the currently open log \r\n"
     "                    file will be closed.\r\n",
     nullptr, &MainCmdsProcessor::CmdLog, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"version", 3, "display version of this program", "Usage: version\r\n    display version of this program.\r\n",
     nullptr, &MainCmdsProcessor::CmdVersion, 0, 0, kCliStatusImproperUsage, kMainCmdsParameterError, false, 0, nullptr, nullptr, 0},
    {"list", 0, "list target items in different views", kListUsage, nullptr, &MainCmdsProcessor::CmdList, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"select", 4, "select a target item from the list of available targets",
     "Usage: select [<index>]\r\n    index    : The target item to select. \r\n"
     "               If no index value is supplied, the current selection is displayed. \r\n",
     nullptr, &MainCmdsProcessor::CmdSelect, 0, 1, kCliStatusImproperUsage, kMainCmdsParameterError, false, 0, nullptr, nullptr, 0},
    {"showsel", 5, "show the selected target item",
     "Usage: showsel\r\n    index    : Displays the currently selected target item information. \r\n", nullptr,
     &MainCmdsProcessor::CmdShowSel, 0, 0, kCliStatusImproperUsage, kMainCmdsParameterError, false, 0, nullptr, nullptr, 0},
    {"help", 0, kMainCmdsHelp, nullptr, nullptr, &MainCmdsProcessor::CmdHelp, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0,
     &MainCmdsProcessor::CmdHelp, nullptr, 0},
    {"?", 0, kMainCmdsHelp, nullptr, nullptr, &MainCmdsProcessor::CmdHelp, 0, kAnyWords, kCliStatusImproperUsage, nullptr, true, 0,
     &MainCmdsProcessor::CmdHelp, nullptr, 0},
    {"/h", 0, kMainCmdsHelp, nullptr, nullptr, &MainCmdsProcessor::CmdHelp, 0, kAnyWords, kCliStatusImproperUsage, nullptr, true, 0,
     &MainCmdsProcessor::CmdHelp, nullptr, 0},
    {"/help", 0, kMainCmdsHelp, nullptr, nullptr, &MainCmdsProcessor::CmdHelp, 0, kAnyWords, kCliStatusImproperUsage, nullptr, true, 0,
     &MainCmdsProcessor::CmdHelp, nullptr, 0},
    {"/?", 0, kMainCmdsHelp, nullptr, nullptr, &MainCmdsProcessor::CmdHelp, 0, kAnyWords, kCliStatusImproperUsage, nullptr, true, 0,
     &MainCmdsProcessor::CmdHelp, nullptr, 0},
    {"dev", 6, "select an adapter or List available adapters",
     "Usage: dev [<number>]\r\n    number      : Index of the adapter to be selected as target device\r\n",
     nullptr, &MainCmdsProcessor::CmdDev, 0, 1, kCliStatusImproperUsage, kMainCmdsParameterError, true, 0, nullptr, nullptr, 0},
    {"bdf", 7, "display Bus/Device/Function number of all available adapters",
     "Usage: bdf\r\n    display Bus/Device/Function numbers of all available devices.\r\n", nullptr,
     &MainCmdsProcessor::CmdBdf, 0, 1, kCliStatusImproperUsage, kMainCmdsParameterError, true, 0, nullptr, nullptr, 0},
    {"addhost", 9, "add a host to managed host list",
     "Usage: addhost < [ < localhost | <local host name> | <local host IP> ] |\r\n"
     "               [ -p <password> <host name | IP address> ] >\r\n"
     "               [-protocol <rpc|local>]\r\n"
     "               [-capath <certificate authority path>]\r\n"
     "               [-persist]\r\n"
     "       add a host to managed host list by its name or IP address.\r\n"
     "       Note: -p shows the password to other users; without -p it is asked for.\r\n",
     nullptr, &MainCmdsProcessor::CmdAddHost, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"removehost", 10, "remove a host from managed host list",
     "Usage: removehost <host name | IP address>\r\n"
     "       remove a host from managed host list by its name or IP address.\r\n",
     nullptr, &MainCmdsProcessor::CmdRemoveHost, 1, 1, kCliStatusImproperUsage, "host name parameter is incorrect\r\n", false, 0, nullptr,
     nullptr, 0},
    {"removeallhosts", 12, "remove all hosts from managed host list",
     "Usage: removeallhosts\r\n       remove all hosts from managed host list.\r\n", nullptr,
     &MainCmdsProcessor::CmdRemoveAllHosts, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"discoverhost", 11, "discover hosts from a range of IP address and add them to host list",
     "Usage: discoverhost -s <starting IP address> -e <ending IP address>\r\n"
     "                    -p <password>\r\n"
     "                    [-protocol <rpc|local>]\r\n"
     "                    [-persist]\r\n"
     "       discover hosts from the specified IP range and add them to managed host list.\r\n"
     "       Note: IP addresses can either be IPv4 or IPv6.\r\n"
     "       Note: -p shows the password to other users; without -p it is asked for.\r\n",
     nullptr, &MainCmdsProcessor::CmdDiscoverHost, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
};

}  // namespace

std::vector<CmdProcessor*>& MainCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  AddCommandRows(this, kMainRows);
  // The target-kind processors, in their order (the ones that exist).
  for (CmdProcessor* sub : mpSubProcessors) {
    if (sub != nullptr) mpCmdList->push_back(sub);
  }
  return *mpCmdList;
}

int MainCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  for (const CommandRow& row : kMainRows) {
    if (row.handler == &CmdList || static_cast<unsigned int>(row.id) != id) continue;
    return PrintRowUsage(parent, &row, 1, id);
  }
  return kCliStatusUnknownCommand;
}

ListCmdProcessor* MainCmdsProcessor::GetList() {
  if (!mpList) mpList.reset(new ListCmdProcessor());
  return mpList.get();
}

int MainCmdsProcessor::CmdList(MultipleCmdsProcessor* parent, CmdArgs& args) {
  MainCmdsProcessor* main = dynamic_cast<MainCmdsProcessor*>(parent);
  if (main == nullptr) main = GetInstance();
  return main->GetList()->Execute(args);
}

int MainCmdsProcessor::Process(CmdArgs& args) {
  if ((g_uFlags.load() & kCliFlagOneShot) != 0 || !args.empty()) {
    if (HasQuickExitWord(args)) return 0;
    return RunOneCommand(args);
  }
  return RunInteractive();
}

int MainCmdsProcessor::RunOneCommand(CmdArgs& args) {
  CmdProcessor* cmd = FindCmd(this, args);
  const CommandRow* row = CommandRowOf(cmd);
  if (row == nullptr || row->handler != &CmdList) {
    // Any command but list may change a host: its lists build the tree anew.
    for (Host* host : cliwalk::Hosts()) host->TakeConnectBuild();
  }
  if (cmd != nullptr) return ExecuteCmd(this, cmd, args);
  LogPrintf(12, "Unknown command or invalid target identifier!\r\n");
  return kCliUnknownCommandOrTarget;
}

int MainCmdsProcessor::CmdQuit(MultipleCmdsProcessor*, CmdArgs&) {
  TslyDebugPelorCli::Print("Exiting the program...\r\n");
  return kCliStatusQuit;
}

int MainCmdsProcessor::CmdLog(MultipleCmdsProcessor*, CmdArgs& args) {
  if (g_hLogFile != -1) {
    close(g_hLogFile);
    g_hLogFile = -1;
  }
  if (args.empty()) return 0;
  const char* name = args[0].GetString();
  g_hLogFile = OpenCommandLog(name);
  if (g_hLogFile == -1) {
    int error = errno;
    TslyDebugPelorCli::Print("open() %s failed %d (%s)\n", name, error, strerror(error));
    LogPrintf(12, "Failed to create file %s\n", name);
  }
  return 0;
}

int MainCmdsProcessor::CmdVersion(MultipleCmdsProcessor*, CmdArgs&) {
  PrintCliBanner();
  return 0;
}

int MainCmdsProcessor::CmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  LogPrintf(11,
            "\r\nFollowing is the list of available commands.\r\nFor detailed information of "
            "each command, please type 'command ?'\r\n");
  LogPrintf(10, "All commands are case insensitive.\r\n\r\n");
  int rc = parent->ListCommands(args);
  if ((g_uFlags.load() & kCliFlagOneShot) != 0) {
    LogPrintf(15, "\nFor a complete help. Please refer to PELORCLI_Readme.txt in the same folder.\r\n");
  }
  return rc;
}

int MainCmdsProcessor::CmdDev(MultipleCmdsProcessor*, CmdArgs&) {
  LogPrintf(14, "Using Legacy command is not recommended!\r\n");
  return 0;
}

int MainCmdsProcessor::CmdBdf(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return CmdDev(parent, args);
}

bool HasQuickExitWord(const CmdArgs& args) {
  for (const auto& word : args) {
    if (MainCmdsSameNoCase(word, "version") || MainCmdsSameNoCase(word, "q")) return true;
  }
  return false;
}

bool IsLocalHostName(const TslyStringT<char>& name) {
  if (MainCmdsSameNoCase(name, "localhost")) return true;
  char host[260] = {};
  if (gethostname(host, sizeof(host) - 1) != 0) return false;
  return MainCmdsSameNoCase(name, host);
}

bool IsAllDigits(const TslyStringT<char>& text) {
  for (const char* p = text.GetString(); *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

char** SplitCommandLine(const char* text, int* count) {
  size_t n = strlen(text);
  size_t slots = (n + 2) / 2 + 1;
  size_t tableBytes = slots * sizeof(char*);
  char* block = static_cast<char*>(malloc(tableBytes + n + 2));
  if (block == nullptr) return nullptr;
  char** table = reinterpret_cast<char**>(block);
  char* copy = block + tableBytes;
  size_t out = 0;
  int words = 0;
  bool inQuote = false;
  bool seenContent = false;
  bool atWordStart = true;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
      } else {
        copy[out++] = c;
      }
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (seenContent) copy[out++] = '\0';
      seenContent = true;
      atWordStart = true;
    } else if (c == '"') {
      if (atWordStart) table[words++] = copy + out;
      inQuote = true;
      seenContent = true;
      atWordStart = false;
    } else {
      if (atWordStart) table[words++] = copy + out;
      copy[out++] = c;
      seenContent = true;
      atWordStart = false;
    }
  }
  copy[out] = '\0';
  table[words] = nullptr;
  if (inQuote) {
    free(block);
    return nullptr;
  }
  if (count != nullptr) *count = words;
  return table;
}

bool TokenizeCommand(const char* text, CmdArgs& args) {
  args.clear();
  int count = 0;
  char** words = SplitCommandLine(text, &count);
  if (words == nullptr) return false;
  for (int i = 0; i < count; ++i) args.emplace_back(words[i]);
  free(words);
  return true;
}
