// The command tree of the command line utility. A leaf is a CmdProcessor, a
// descriptor with a name, an optional parameter word, a description and the
// callbacks that run it; a composite is a MultipleCmdsProcessor that owns a
// list of children built on first use and finds, runs and lists them.
#ifndef VTDM_CLI_SHELL_CMD_PROCESSOR_H
#define VTDM_CLI_SHELL_CMD_PROCESSOR_H

#include <memory>
#include <vector>

#include "TslyString.h"

class MultipleCmdsProcessor;
struct CommandRow;

// The words of one command, its own name words already removed.
typedef std::vector<TslyStringT<char>> CmdArgs;

// Every callback receives the processor that owns the command (not the
// command itself) and the command's words.
typedef int (*CmdCallback)(MultipleCmdsProcessor* parent, CmdArgs& args);
typedef int (*CmdUsageCallback)(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);

// The first index i with args[i] equal to param and args[i + 1] equal to
// name, both ignoring case; -1 when there is none.
int FindOptionPair(const CmdArgs& args, const char* param, const char* name);

class CmdProcessor {
 public:
  // Every field given.
  CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
               const char* description, int id, int flags, CmdCallback pre, CmdCallback post,
               CmdCallback isNotApplicable, CmdCallback execute, CmdUsageCallback usage,
               CmdCallback list, CmdCallback isVisible);
  // A command with an applicability test; no visibility test.
  CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
               const char* description, bool hidden, int id, int flags, CmdCallback pre,
               CmdCallback post, CmdCallback isNotApplicable, CmdCallback execute,
               CmdUsageCallback usage, CmdCallback list);
  // A plain command: a handler and its usage.
  CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
               const char* description, bool hidden, int id, int flags, CmdCallback execute,
               CmdUsageCallback usage);
  // No callbacks (composites and commands that override the operations).
  CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
               const char* description, bool hidden, int id, int flags);
  CmdProcessor(const CmdProcessor&) = delete;
  CmdProcessor& operator=(const CmdProcessor&) = delete;
  virtual ~CmdProcessor();

  virtual MultipleCmdsProcessor* GetParent();
  virtual int PreExecute(CmdArgs& args);
  virtual int PostExecute(CmdArgs& args);
  virtual int IsNotApplicable(CmdArgs& args);
  // 1000 for a leaf, 0 for a composite.
  virtual int IsLeaf();
  virtual bool IsHidden();
  virtual TslyStringT<char> GetName();
  virtual TslyStringT<char> GetParam();
  virtual int GetId();
  virtual TslyStringT<char> GetDescription();
  virtual int GetFlags();
  virtual int ShowUsage(CmdArgs& args, unsigned int id);
  virtual int Execute(CmdArgs& args);
  virtual int ListCommands(CmdArgs& args);

 protected:
  TslyStringT<char> mName;
  TslyStringT<char> mParam;
  TslyStringT<char> mDescription;
  bool mbHidden = false;
  int mId = 0;
  int mFlags = 0;
  CmdCallback mfnPreExecute = nullptr;
  CmdCallback mfnPostExecute = nullptr;
  CmdCallback mfnIsNotApplicable = nullptr;
  CmdCallback mfnExecute = nullptr;
  CmdUsageCallback mfnUsage = nullptr;
  CmdCallback mfnList = nullptr;
  CmdCallback mfnIsVisible = nullptr;
  MultipleCmdsProcessor* mpParent = nullptr;
};

class MultipleCmdsProcessor : public CmdProcessor {
 public:
  MultipleCmdsProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
                        const char* description, bool hidden, int id, int flags);
  ~MultipleCmdsProcessor() override;

  int IsLeaf() override;                                 // 0
  int ShowUsage(CmdArgs& args, unsigned int id) override;  // 8, prints nothing
  int Execute(CmdArgs& args) override;                    // 8
  // The help listing: every applicable, visible, allowed leaf of the tree
  // below, as "name        : description".
  int ListCommands(CmdArgs& args) override;

  // The children in their fixed order, built on the first call. The base
  // builds an empty list; a subclass overrides it to create its commands.
  virtual std::vector<CmdProcessor*>& GetCmdList();
  // Runs a command found by FindCmd: its usage on "?", its handler otherwise
  // (and its usage after 2, 1042 or 1049), its post-execute always. Null or
  // not applicable: "Unknown command or invalid target identifier!" and 1046.
  virtual int ExecuteCmd(MultipleCmdsProcessor* parent, CmdProcessor* cmd, CmdArgs& args);
  // The first command of the tree below that the words name; the name words
  // are removed from args. Null when none matches.
  virtual CmdProcessor* FindCmd(MultipleCmdsProcessor* parent, CmdArgs& args);

 protected:
  // Creates the list when it does not exist yet; true when it was created
  // now (the caller then fills it).
  bool CreateCmdList();
  // Appends a command the list owns: it is deleted with this processor.
  CmdProcessor* AddOwnedCmd(CmdProcessor* cmd);

  std::unique_ptr<std::vector<CmdProcessor*>> mpCmdList;

 private:
  // The routine of the declared tables (CommandRows.h) appends their rows.
  friend void AddCommandRows(MultipleCmdsProcessor* owner, const CommandRow* rows, size_t count);

  std::vector<std::unique_ptr<CmdProcessor>> mOwned;
};

#endif
