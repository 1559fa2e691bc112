// The prompt text of the interactive shell.
#include "MainCmdsProcessor.h"

// Without a target context nothing can be selected yet.
TslyStringT<char> BuildPrompt() { return TslyStringT<char>("INVALID"); }
