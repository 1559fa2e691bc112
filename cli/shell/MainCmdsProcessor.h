// The root of the command tree and the shell of the command line utility:
// start-up of the model and the hosts, the one-shot command, the interactive
// prompt with its line editing and history, and the main commands (quit,
// log, version, list, select, showsel, help, the legacy dev and bdf, and the
// host commands).
#ifndef VTDM_CLI_SHELL_MAIN_CMDS_PROCESSOR_H
#define VTDM_CLI_SHELL_MAIN_CMDS_PROCESSOR_H

#include <cstdint>
#include <memory>
#include <vector>

#include "CliSync.h"
#include "CmdProcessor.h"
#include "TslyString.h"

class CmdLineParser;
class ListCmdProcessor;
struct editline;

// Position in the devcon list of the iSCSI target selected last; -1 when
// none. The prompt shows it while the target type stays devcon.
extern int32_t mIdx_iSCSItrgt;

class MainCmdsProcessor : public MultipleCmdsProcessor {
 public:
  // Number of sub-processors: the fourteen target-kind processors.
  static constexpr int kSubProcessorCount = 14;

  // Creates the target-kind processors into their slots (the root's order:
  // Ndis, VBD, iSCSI, Team, VirNic, Host, Adapter, Port, FCoE, FCPort,
  // FcoeTarget, Lun, iScsiPortal, iScsiTarget); slots it leaves null stay
  // absent. The processors live above the shell, so the program registers
  // the factory before the root initialises.
  typedef void (*SubProcessorFactory)(MainCmdsProcessor* root, CmdProcessor** slots, int count);
  static void SetSubProcessorFactory(SubProcessorFactory factory);

  // The one main processor, created on first call.
  static MainCmdsProcessor* GetInstance();
  // Deletes the main processor when there is one.
  static void DeleteInstance();

  ~MainCmdsProcessor() override;

  // PreExecute: the initialisation; 0, or a status that ends the run (6).
  int PreExecute(CmdArgs& args) override;
  // PostExecute: releases the model; 0.
  int PostExecute(CmdArgs& args) override;
  // Prints the legacy usage line; 0.
  int ShowUsage(CmdArgs& args, unsigned int id) override;
  // Execute: the processing (the one-shot command or the interactive shell).
  int Execute(CmdArgs& args) override;
  // The main commands (`list` among them) and the target-kind processors,
  // in order.
  std::vector<CmdProcessor*>& GetCmdList() override;

  int Init(CmdArgs& args);
  int Process(CmdArgs& args);
  int ReleaseModel(CmdArgs& args);

  // The root's lookup and run of one command's words; 1046 (with its
  // message) when no command matches.
  int RunOneCommand(CmdArgs& args);
  // The prompt loop on the terminal: 0 after quit, 2 after an input failure.
  int RunInteractive();
  // Connects the local host (unless -r names another machine) and the
  // remembered hosts, and selects the first host; the status of reading the
  // remembered hosts.
  int InitHosts();

  // What `list` does and remembers, made on first use.
  ListCmdProcessor* GetList();
  // The host named with -r; empty when none.
  TslyStringT<char> GetRemoteHost() const { return mstrRemoteHost; }
  bool IsQuickExit() const { return mbQuickExit; }

  // Handlers of the main commands (parent: the main processor).
  static int CmdQuit(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdLog(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdVersion(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Runs the main processor's ListCmdProcessor with the words.
  static int CmdList(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdSelect(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdShowSel(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdDev(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdBdf(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The host commands (HostCommands.cpp).
  static int CmdAddHost(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveHost(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveAllHosts(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdDiscoverHost(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Prints the usage of the main command with the id from its row; 0, or 8
  // for an id without one (nothing printed). Id 0 is the help words'
  // (list's row, id 0 as well, is passed over).
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);

 private:
  MainCmdsProcessor();
  void DeleteCmdLineParser();

  CmdLineParser* mpCmdLineParser = nullptr;
  CmdProcessor* mpSubProcessors[kSubProcessorCount] = {};
  std::unique_ptr<ListCmdProcessor> mpList;
  TslyStringT<char> mstrRemoteHost;
  bool mbQuickExit = false;

  static MainCmdsProcessor* mpMainCmdsProcessor;
  static SubProcessorFactory msSubProcessorFactory;
  static CCriticalSectionPelorCli m_CS;
};

// Whether any word is "version" or "q", ignoring case.
bool HasQuickExitWord(const CmdArgs& args);
// Whether the name is "localhost" or this machine's host name, ignoring case.
bool IsLocalHostName(const TslyStringT<char>& name);
// Whether every character is a decimal digit (true for an empty text).
bool IsAllDigits(const TslyStringT<char>& text);

// The prompt text without its ">": the selected item's host, the target
// type's segment and the position; "INVALID" when nothing is selected.
TslyStringT<char> BuildPrompt();
// The prompt callback of the line editor: BuildPrompt() and ">".
const char* myPrompt(editline* editor);

// Splits a typed line into words: blanks, tabs and line ends separate words,
// double quotes group blanks into a word and are removed. Null when the text
// ends inside quotes. The table and the words live in one allocation that
// the caller releases with free(); count receives the number of words.
char** SplitCommandLine(const char* text, int* count);
// The words of a line as a word vector (cleared first); false when the text
// ends inside quotes.
bool TokenizeCommand(const char* text, CmdArgs& args);

#endif
