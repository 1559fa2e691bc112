// The commands of the storage objects below an FCoE device: an FC port (a
// VN port, target types 12 and 5), an FCoE target (14 and 5) and a LUN of
// an FCoE or iSCSI target (18 and 5). Each has one command, "info".
#ifndef VTDM_CLI_COMMANDS_FCOE_CHILD_CMDS_PROCESSORS_H
#define VTDM_CLI_COMMANDS_FCOE_CHILD_CMDS_PROCESSORS_H

#include <cstddef>

#include "CmdProcessor.h"

struct CommandRow;

// What the three processors share: the context checks of their kind and the
// command table of their one "info" command.
class InfoOnlyCmdsProcessor : public MultipleCmdsProcessor {
 public:
  struct Kind {
    int targetType;           // the processor's own target type (beside devcon)
    int objectKind;           // the DataObject kind it serves
    const char* typeMessage;  // PreExecute: the target type is not served
    const char* selectMessage;  // PreExecute: the selection is not listed
    const char* kindMessage;  // PreExecute: another kind is selected
    const CommandRow* rows;   // its command table
    size_t rowCount;
    const char* helpHeader;   // the header of its command listing
  };

  InfoOnlyCmdsProcessor(const Kind& kind, MultipleCmdsProcessor* parent, TslyStringT<char> name,
                        TslyStringT<char> param, TslyStringT<char> description, int id, int flags);

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

 private:
  const Kind& m_kind;
};

class FCPortCmdsProcessor : public InfoOnlyCmdsProcessor {
 public:
  FCPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                      TslyStringT<char> description, int id, int flags);
  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Id 0 lists the context's commands, id 1 is "info"'s usage; 8 for any
  // other id.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

class FcoeTargetCmdsProcessor : public InfoOnlyCmdsProcessor {
 public:
  FcoeTargetCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                          TslyStringT<char> description, int id, int flags);
  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Id 0 lists the context's commands, id 1 is "info"'s usage; 8 for any
  // other id.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

class LunCmdsProcessor : public InfoOnlyCmdsProcessor {
 public:
  LunCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                   TslyStringT<char> description, int id, int flags);
  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Id 0 lists the context's commands, id 1 is "info"'s usage; 8 for any
  // other id.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
};

#endif
