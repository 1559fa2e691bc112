// The agent password of a one-shot run from somewhere no other user can see
// it: a file of this user's own that no one else may read, or standard input.
#ifndef VTDM_CLI_SHELL_PASSWORD_SOURCE_H
#define VTDM_CLI_SHELL_PASSWORD_SOURCE_H

#include "TslyString.h"

// Reads the password (at most kPasswordBufferSize - 1 bytes, as the hidden
// prompt takes them) from source: "-" is standard input (the hidden prompt
// on a terminal, else its first line, read without echo or prompt); any
// other word names a file whose first line is the password. The file must be
// a regular file (not reached through a link) owned by this user with no
// access for group or others. False, with the message printed, when it
// cannot be read.
bool ReadPasswordSource(const TslyStringT<char>& source, TslyStringT<char>& password);

#endif
