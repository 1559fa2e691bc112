// The agent's properties file, /etc/vtlxagent.properties under the platform
// root: key=value lines holding the configuration password, the polling
// interval and the log settings. Keys are read when they are needed; the
// agent never creates the file, and every rewrite replaces it atomically with
// mode 0600 (it holds the configuration password's hash).
#ifndef VTLX_AGENT_PROPERTIES_H
#define VTLX_AGENT_PROPERTIES_H

#include <cstddef>
#include <cstdio>
#include <string>

// Builds the paths of the properties file and of the agent's update scripts
// ("vtlxremote-install-linux.sh", "get-agent-version.sh" in /usr/local/bin).
void getAgentConfigFilePath();
// The properties file's path (under the root).
std::string CoreGetConfigFileName();
// The update scripts' paths (under the root).
std::string CoreGetInstallScriptName();
std::string CoreGetVersionScriptName();

// The name of a second properties file for merges and port aliases. It is
// never set: every operation on it fails, as the empty name cannot be opened.
std::string CoreGetConfig1FileName();

// The file as a stream: an existing file opened for reading and writing
// (none for an empty name or a failure, which is logged), a file opened for
// writing (created with mode 0600 or emptied; never through a link), and its
// close (0, or -1 when closing fails; no stream: 0).
FILE* PrefOpenPreferenceFile(const std::string& name);
FILE* PrefOpenPreferenceFileWriteMode(const std::string& name);
int PrefClosePreferenceFile(FILE* stream);

// The value of key in the file's text: lines (read in pieces of at most
// 1,023 characters) are split into tokens at "=" and line ends; the first
// line whose first token is key, letter case counting, gives its second
// token. A key with nothing after its "=" counts as missing. A key elsewhere
// in a line (in another setting's value) is never read.
bool PrefGetProperty(const std::string& text, const char* key, std::string* value);

// The text with every line whose first token is key (as PrefGetProperty reads
// it) replaced by key=value; without one, the line is appended.
std::string PrefSetProperty(const std::string& text, const char* key, const char* value);

// 1 when a line of the text has key as its key (letter case counting, a key
// without a value included), else 0.
int PrefSearchProperty(const std::string& text, const char* key);

// The file's whole text; false when it cannot be read.
bool PrefReadPreferenceFile(std::string* text);
// Replaces the file's text atomically (mode 0600); false on failure, the file
// then keeps its old contents.
bool PrefRewritePreferenceFile(const std::string& text);

// The value of key, cut to fit a buffer of size bytes (always terminated);
// 0 when found, -1 when the file cannot be read or the key is missing (the
// buffer is then untouched).
int CoreGetNetAgentPropertyV2(const char* key, char* buffer, size_t size);
int CoreGetNetAgentProperty(const char* key, char* buffer, size_t size);
// The same on the file named.
int CoreGetFileProperty(const std::string& fileName, const char* key, char* buffer, size_t size);

// Sets key to value in the properties file (PrefSetProperty's rule): 0, or -1
// when the file cannot be read or rewritten.
int CoreSetNetAgentPropertyV2(const char* key, const char* value);
int CoreSetNetAgentProperty(const char* key, const char* value);

// Copies each setting of the second properties file whose key the main one
// lacks into the main one; a failed write ends the merge. As the second file
// is never named, it merges nothing.
void MergeFile();

// Procedure 158's lookup: the rest of the first line whose first "=" token is
// key (letter case counting), up to its line end, cut to fit result. 0, also
// when the key is missing (result empty); -1 when the file cannot be read.
int CoreGetStringValueFromPropertiesFile(const char* key, char* result, size_t size);

// Whether procedure 159 may store the request: neither the key nor the value
// holds a control character (a line break would read back as another
// setting, an escape reaches a terminal), and the value holds no "=" (it
// would read back as another setting).
bool IsStorableSetting(const char* request);

// Procedure 159's rewrite: request is "key=value" (or "key" to remove the
// setting). The file keeps only its settings, one key=value per line in their
// old order, with the request applied. -1 when the file cannot be read or
// rewritten, when the request names no key or when it is not storable (the
// file is left alone).
int CoreSetStringIntoPropertiesFile(const char* request);

// Whether a remote client may read or set key through procedures 158 and 159:
// the documented keys other than the configuration password.
bool IsRemotePropertyKey(const char* key);

#endif
