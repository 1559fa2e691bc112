// What the target-kind command processors share: the context checks (the
// current target type, the selection and its model object), the help
// lister, the applicability tests of the command rows and the answer of a
// command whose work this build cannot do yet.
#ifndef VTDM_CLI_COMMANDS_TARGET_KIND_COMMON_H
#define VTDM_CLI_COMMANDS_TARGET_KIND_COMMON_H

#include <initializer_list>

#include "CliMgmt.h"
#include "CmdProcessor.h"

class DataObject;

namespace cmds {

// The current target type of the command context.
CliTargetType CurrentTargetType();
// Whether the type is one of the list.
bool IsTypeOneOf(CliTargetType type, std::initializer_list<int> types);
// The selection of the current target type (an empty item when none).
TargetItem CurrentSelection();
// The model object of the selection of the current target type; null when
// nothing is selected.
DataObject* SelectedObject();

// IsNotApplicable, form A: 1004 when the current target type is not one of
// types; 1002 when the selection has no object, an object of another kind
// than kind, or no object of type own exists; else 0.
int NotApplicableFormA(std::initializer_list<int> types, int kind, CliTargetType own);
// IsNotApplicable, form B: for one of types, 1004 for a selection without
// object or of another kind, 1002 when no object of type own exists, else
// 0; 1004 for any other target type.
int NotApplicableFormB(std::initializer_list<int> types, int kind, CliTargetType own);

// PreExecute: a target type not in types prints contextMessage and answers
// 1004; a selection not in the current target list prints failureMessage
// (when not null) and answers failureStatus; with kind >= 0 a selection
// whose object is of another kind prints contextMessage and answers 1004;
// else 0.
int PreExecuteCheck(std::initializer_list<int> types, const char* contextMessage,
                    const char* failureMessage, int failureStatus, int kind);

// The help lister: header (colour 11; null: none), "All commands are case
// insensitive.", then "name        : description" for each entry of the
// parent's table that is allowed (flags 0, or bit 0 with -eng) and whose
// applicability test answers 0 for args. Answers 0.
int ListCommandsOf(MultipleCmdsProcessor* parent, CmdArgs& args, const char* header);

// A command whose work this build does not carry: prints the status text of
// 16 ("Feature not supported for the NIC.") and answers 16. Nothing is
// changed.
int ReportUnavailable();

}  // namespace cmds

// Creates the target-kind processors for the root (MainCmdsProcessor's
// factory) and registers the factory; the program calls it once before the
// root initialises.
void RegisterTargetKindProcessors();

#endif
