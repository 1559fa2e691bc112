// The command tree: descriptors, lookup, running and the help listing.
#include "CmdProcessor.h"

#include "CliConsole.h"
#include "CliStatus.h"

namespace {

bool CmdProcessorSameNoCase(const TslyStringT<char>& a, const char* b) { return a.CompareNoCase(b) == 0; }

// A command runs when it is an ordinary one, or an engineering one (bit 0)
// in engineering mode.
bool IsAllowed(int flags) {
  if (flags == 0) return true;
  return (flags & 1) != 0 && (g_uFlags.load() & kCliFlagEngineering) != 0;
}

}  // namespace

int FindOptionPair(const CmdArgs& args, const char* param, const char* name) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (CmdProcessorSameNoCase(args[i], param) && CmdProcessorSameNoCase(args[i + 1], name)) return static_cast<int>(i);
  }
  return -1;
}

CmdProcessor::CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
                           const char* description, int id, int flags, CmdCallback pre,
                           CmdCallback post, CmdCallback isNotApplicable, CmdCallback execute,
                           CmdUsageCallback usage, CmdCallback list, CmdCallback isVisible)
    : mName(name), mParam(param), mDescription(description), mbHidden(false), mId(id),
      mFlags(flags), mfnPreExecute(pre), mfnPostExecute(post),
      mfnIsNotApplicable(isNotApplicable), mfnExecute(execute), mfnUsage(usage), mfnList(list),
      mfnIsVisible(isVisible), mpParent(parent) {}

CmdProcessor::CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
                           const char* description, bool hidden, int id, int flags,
                           CmdCallback pre, CmdCallback post, CmdCallback isNotApplicable,
                           CmdCallback execute, CmdUsageCallback usage, CmdCallback list)
    : mName(name), mParam(param), mDescription(description), mbHidden(hidden), mId(id),
      mFlags(flags), mfnPreExecute(pre), mfnPostExecute(post),
      mfnIsNotApplicable(isNotApplicable), mfnExecute(execute), mfnUsage(usage), mfnList(list),
      mpParent(parent) {}

CmdProcessor::CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
                           const char* description, bool hidden, int id, int flags,
                           CmdCallback execute, CmdUsageCallback usage)
    : mName(name), mParam(param), mDescription(description), mbHidden(hidden), mId(id),
      mFlags(flags), mfnExecute(execute), mfnUsage(usage), mpParent(parent) {}

CmdProcessor::CmdProcessor(MultipleCmdsProcessor* parent, const char* name, const char* param,
                           const char* description, bool hidden, int id, int flags)
    : mName(name), mParam(param), mDescription(description), mbHidden(hidden), mId(id),
      mFlags(flags), mpParent(parent) {}

CmdProcessor::~CmdProcessor() = default;

MultipleCmdsProcessor* CmdProcessor::GetParent() { return mpParent; }

int CmdProcessor::PreExecute(CmdArgs& args) {
  return mfnPreExecute ? mfnPreExecute(mpParent, args) : 0;
}

int CmdProcessor::PostExecute(CmdArgs& args) {
  return mfnPostExecute ? mfnPostExecute(mpParent, args) : 0;
}

int CmdProcessor::IsNotApplicable(CmdArgs& args) {
  return mfnIsNotApplicable ? mfnIsNotApplicable(mpParent, args) : 0;
}

int CmdProcessor::IsLeaf() { return kCliNotHandled; }

bool CmdProcessor::IsHidden() {
  if (mfnIsVisible) {
    CmdArgs none;
    return mfnIsVisible(mpParent, none) == 0;
  }
  return mbHidden;
}

TslyStringT<char> CmdProcessor::GetName() { return mName; }
TslyStringT<char> CmdProcessor::GetParam() { return mParam; }
int CmdProcessor::GetId() { return mId; }
TslyStringT<char> CmdProcessor::GetDescription() { return mDescription; }
int CmdProcessor::GetFlags() { return mFlags; }

int CmdProcessor::ShowUsage(CmdArgs& args, unsigned int id) {
  // A runnable command always has its usage; one without prints nothing.
  return mfnUsage ? mfnUsage(mpParent, args, id) : kCliNotHandled;
}

int CmdProcessor::Execute(CmdArgs& args) {
  return mfnExecute ? mfnExecute(mpParent, args) : kCliNotHandled;
}

int CmdProcessor::ListCommands(CmdArgs& args) {
  return mfnList ? mfnList(mpParent, args) : kCliNotHandled;
}

MultipleCmdsProcessor::MultipleCmdsProcessor(MultipleCmdsProcessor* parent, const char* name,
                                             const char* param, const char* description,
                                             bool hidden, int id, int flags)
    : CmdProcessor(parent, name, param, description, hidden, id, flags) {}

MultipleCmdsProcessor::~MultipleCmdsProcessor() = default;

int MultipleCmdsProcessor::IsLeaf() { return 0; }

int MultipleCmdsProcessor::ShowUsage(CmdArgs&, unsigned int) { return kCliStatusUnknownCommand; }

int MultipleCmdsProcessor::Execute(CmdArgs&) { return kCliStatusUnknownCommand; }

bool MultipleCmdsProcessor::CreateCmdList() {
  if (mpCmdList) return false;
  mpCmdList.reset(new std::vector<CmdProcessor*>());
  return true;
}

CmdProcessor* MultipleCmdsProcessor::AddOwnedCmd(CmdProcessor* cmd) {
  CreateCmdList();
  mOwned.emplace_back(cmd);
  mpCmdList->push_back(cmd);
  return cmd;
}

std::vector<CmdProcessor*>& MultipleCmdsProcessor::GetCmdList() {
  CreateCmdList();
  return *mpCmdList;
}

CmdProcessor* MultipleCmdsProcessor::FindCmd(MultipleCmdsProcessor*, CmdArgs& args) {
  const bool relaxed = (g_uFlags.load() & kCliFlagOneShot) != 0 || args.size() >= 2;
  for (CmdProcessor* child : GetCmdList()) {
    if (child == nullptr) continue;
    if (child->IsNotApplicable(args) != 0) continue;
    if (child->IsLeaf() == 0) {
      CmdProcessor* found = static_cast<MultipleCmdsProcessor*>(child)->FindCmd(this, args);
      if (found != nullptr) return found;
      continue;
    }
    TslyStringT<char> param = child->GetParam();
    TslyStringT<char> name = child->GetName();
    if (relaxed && !param.IsEmpty()) {
      int at = FindOptionPair(args, param, name);
      if (at < 0) continue;
      args.erase(args.begin() + at, args.begin() + at + 2);
      return child;
    }
    if (!args.empty() && CmdProcessorSameNoCase(args[0], name)) {
      args.erase(args.begin());
      return child;
    }
  }
  return nullptr;
}

int MultipleCmdsProcessor::ExecuteCmd(MultipleCmdsProcessor*, CmdProcessor* cmd, CmdArgs& args) {
  if (cmd == nullptr || cmd->IsNotApplicable(args) != 0) {
    LogPrintf(kColourError, "Unknown command or invalid target identifier!\r\n");
    return kCliUnknownCommandOrTarget;
  }
  int rc = cmd->PreExecute(args);
  if (rc == 0 && IsAllowed(cmd->GetFlags())) {
    if (!args.empty() && CmdProcessorSameNoCase(args[0], "?")) {
      cmd->ShowUsage(args, cmd->GetId());
      rc = 0;
    } else {
      rc = cmd->Execute(args);
      if (rc == kCliStatusImproperUsage || rc == kCliInvalidParameters ||
          rc == kCliUsageRequested) {
        cmd->ShowUsage(args, cmd->GetId());
      }
    }
  }
  int post = cmd->PostExecute(args);
  return rc != 0 ? rc : post;
}

int MultipleCmdsProcessor::ListCommands(CmdArgs& args) {
  for (CmdProcessor* child : GetCmdList()) {
    if (child == nullptr) continue;
    if (child->IsNotApplicable(args) != 0 || child->IsHidden()) continue;
    if (child->IsLeaf() == 0) {
      child->ListCommands(args);
      continue;
    }
    if (!IsAllowed(child->GetFlags())) continue;
    // The listing's own format: the 0 flag has no effect on a text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    LogPrintf(kColourHighlight, "%-012s: ", child->GetName().GetString());
#pragma GCC diagnostic pop
    LogPrintf(kColourHighlight, "%s\r\n", child->GetDescription().GetString());
  }
  return 0;
}
