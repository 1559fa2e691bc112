// What the command line utility keeps between runs: the remembered hosts
// ("PelorPersist.dat", an encrypted XML document of connection profiles) and
// its options ("PelorSettings.xml"), both in the user's own settings folder,
// and the file routines they share. Statuses are the model's numbers: 19 an
// entry without a host name; 30 no container, no path, or a document that does
// not parse or has the wrong root or version; 100 no memory; 124 the XML writer
// could not be set up; 125 an element or attribute could not be written; 135
// the file is too large; 139 encryption failed; 140 the file cannot be
// examined, read or written.
#ifndef VTDM_CLI_MODEL_PERSISTEDSETTINGS_H
#define VTDM_CLI_MODEL_PERSISTEDSETTINGS_H

#include <cstddef>
#include <cstdint>
#include <string>

struct _xmlDoc;
struct _xmlNode;
struct _xmlTextWriter;

extern const char kPersistHostsFileName[];     // "PelorPersist.dat"
extern const char kPersistSettingsFileName[];  // "PelorSettings.xml"

// Files of 200,001 bytes or more are refused when read.
enum : long long { kPersistMaxFileSize = 200000 };

// Reads up to size bytes from the start of a file: 0 (also for a shorter
// file), 140 when it cannot be opened.
uint32_t read_from_file(const char* path, char* buffer, size_t size);
// Replaces a file with length bytes, readable by this user alone: written
// beside it, then renamed into place. 0, or 140 when it could not be written
// (the old file then stays).
uint32_t write_To_File(const char* path, const char* buffer, size_t length);

// One remembered host as the file holds it; the reader's defaults.
struct HostSettingsFields {
  std::string Host;
  uint32_t Port = 0;
  std::string Scheme;
  std::string AuthMethod;
  std::string CAPath;
  std::string UserName;
  std::string Password;
  uint32_t ConnType = 1;
};

// The element names of one entry: its own name, then the eight fields in the
// order they are written (host, port, scheme, authentication method, CA path,
// user name, password, connection type).
struct HostSettingsNames {
  const char* Entry;
  const char* Field[8];
};
extern const HostSettingsNames kHostSettingsNames;  // "HostSettings", "Host", ...
extern const HostSettingsNames kTMSettingsNames;    // "TMSettings", "TMTarget", ...

// Writes one entry: 0, or 125 when a write failed.
uint32_t WriteHostSettingsFields(const HostSettingsFields& fields, const HostSettingsNames& names,
                                 _xmlTextWriter* writer);
// Reads one "HostSettings" element: 0, or 19 without a host name. Values
// longer than the reader's fields are cut to fit; an empty scheme becomes
// "http", an empty authentication method "basic".
uint32_t ParseHostSettingsFields(_xmlNode* element, HostSettingsFields& fields);

// True when the element's first attribute is "Version" holding "1.0".
bool PersistVersionMatches(_xmlNode* root);

// The text of a remembered-hosts file of either form: the sealed form
// (authenticated, with its own nonce) or the first form (CBC under the fixed
// IV, read only). 0 with the text, *sealed telling the form; or 140, 135,
// 100, 139 (cannot be opened or fails its check).
uint32_t ReadPersistedHostsText(const char* path, std::string& text, bool* sealed);

// Reads and parses a file of the settings folder (decrypting it first when
// encrypted): 0 with the document (the caller frees it), or 140, 135, 100,
// 139, 30.
uint32_t LoadPersistDocument(const char* path, bool encrypted, _xmlDoc** doc);

#endif
