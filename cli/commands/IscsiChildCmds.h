// What the iSCSI portal and iSCSI target processors share: "info" and the
// session statistics commands, with their usage texts.
#ifndef VTDM_CLI_COMMANDS_ISCSI_CHILD_CMDS_H
#define VTDM_CLI_COMMANDS_ISCSI_CHILD_CMDS_H

#include <vector>

#include "CmdProcessor.h"

class DataObject;
class TargetItem;

namespace iscsi_child {

// "info": the display shown on the selection, 0 (a help word first is
// answered from the row; other words are ignored).
int Info(CmdArgs& args, bool (*show)(TargetItem* selection));
// The words of the session statistics commands are those their rows allow:
// none, or one session id.
int SessionStats(CmdArgs& args);
// Resets the counters of the sessions (of the one named by the word).
int ResetSessionStats(CmdArgs& args, const std::vector<DataObject*>& sessions);

// The usage texts of the shared commands, and the text of a wrong count of
// the session statistics commands.
extern const char kInfoUsage[];
extern const char kSessionStatsWords[];
extern const char kSessionStatsUsage[];
extern const char kResetSessionStatsUsage[];

}  // namespace iscsi_child

#endif
