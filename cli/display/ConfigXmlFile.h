// The XML files of the adapter configuration commands: a bounded, safe read
// (no external entity, no DTD loading, no network; size bounded), element
// helpers for the walks, and a writer that builds the document in memory and
// replaces the target file through a temporary file in the same folder, so
// a save never leaves a half-written file under the name asked for.
#ifndef VTDM_CLI_DISPLAY_CONFIG_XML_FILE_H
#define VTDM_CLI_DISPLAY_CONFIG_XML_FILE_H

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <string>
#include <sys/types.h>

namespace cfgxml {

// Larger files are refused unread.
constexpr long kMaxConfigFileBytes = 1024 * 1024;

enum class ReadResult { kOk, kUnreadable, kUnparsable };

// Owns a parsed document.
class Document {
 public:
  Document() = default;
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  xmlDocPtr get() const { return doc_; }
  void reset(xmlDocPtr doc);

 private:
  xmlDocPtr doc_ = nullptr;
};

// Reads and parses the file. kUnparsable leaves in *line the line of the
// first error libxml2 reported (0 when it gave none). The file is read as
// every file an administrator names (NamedFile.h) and parsed from memory: a
// missing or unreadable file, a FIFO, a device or another user's link is
// kUnreadable, with a message that names it printed here.
ReadResult ReadFile(const char* path, Document& out, int* line);

// Element names and words compared without regard to case.
bool NameIs(const xmlNode* node, const char* name);
bool WordIs(const std::string& value, const char* word);
// An element that has at least one child node.
bool HasChildren(const xmlNode* node);
// The text of the element's first child node.
std::string ValueOf(const xmlNode* node);
// The C library's decimal conversion: leading blanks and a sign accepted,
// stops at the first non-digit, 0 without digits.
long Number(const std::string& value);
// The first child element of that name; null when there is none.
const xmlNode* FirstChild(const xmlNode* parent, const char* name);

// Builds a document in memory and puts it in place at Commit.
class Writer {
 public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  bool ok() const { return writer_ != nullptr; }
  // The XML declaration (version 1.0, encoding UTF-8); false on failure.
  bool StartDocument();
  // Each write answers false when the writer refused it (or there is none);
  // Failed() tells whether any write since the start was refused.
  bool Start(const char* name);
  bool End();
  bool Element(const char* name, const char* value);
  bool Element(const char* name, unsigned long value);
  bool Failed() const { return failed_; }
  // Ends the document and replaces the file with it, created with the mode
  // (less the umask); false when the file could not be written (the old
  // file, if any, is left as it was).
  bool Commit(const char* path, mode_t mode = 0666);

 private:
  xmlBufferPtr buffer_ = nullptr;
  xmlTextWriterPtr writer_ = nullptr;
  bool failed_ = false;
  bool Took(int result);
};

}  // namespace cfgxml

#endif
