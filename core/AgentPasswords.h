// The agent's two kinds of credentials: the configuration password (its own,
// kept as host.security.password in the properties file as a salted hash),
// which every changing request presents, and the host's system accounts,
// which SETPASSWORD checks (root, or a listed member of the group adm or root)
// after the old configuration password, before it lets the configuration
// password change. The account databases are the passwd, shadow and group
// files under the platform root. Passwords and hashes are compared in constant
// time. SETPASSWORD answers every failed check alike (-3). Every failed check,
// of any procedure, pauses its peer before the answer leaves
// (CredentialPauses.h).
//
// CoreValidateConfigurationPassword is declared with the request frame
// (RequestFrame.h); a mismatch notes the refusal for the transport.
#ifndef VTLX_AGENT_PASSWORDS_H
#define VTLX_AGENT_PASSWORDS_H

#include <cstdint>

#include "CredentialPauses.h"

// Stores the salted hash of the new text as host.security.password (an empty
// text stores no password). 0, or -1 when the file cannot be read or rewritten.
int CoreUpdateConfigurationPassword(const char* newPassword);

// The account against the shadow database (etc/shadow), or against the user
// database (etc/passwd), with its group rule. 0 or -1; the reason is printed
// on standard output.
int OSSValidateSystemUser(const char* account, const char* clearPassword);
int OSSValidateSystemUserV2(const char* account, const char* clearPassword);

#endif
