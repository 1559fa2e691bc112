#include "ConfigXmlFile.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliConsole.h"
#include "NamedFile.h"

namespace cfgxml {

namespace {

// No error or warning output, blank text nodes dropped, CDATA merged into
// text, no network access; entities are not substituted and no DTD is read.
constexpr int kReadOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA |
                             XML_PARSE_NONET;

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// The file's bytes, read as every file an administrator names is read; a
// file that is not there, cannot be read, or is a FIFO, a device or another
// user's link is refused with a message naming it.
bool ReadWhole(const char* path, std::string& out) {
  const vtdm::NamedFileRefusal why = vtdm::ReadNamedFile(path, out, static_cast<size_t>(kMaxConfigFileBytes));
  if (why == vtdm::NamedFileRefusal::kNone) return true;
  const int error = errno;
  const std::string refusal = vtdm::NamedFileRefusalText(path, why);
  if (!refusal.empty()) {
    LogPrintf(kColourError, "%s\r\n", refusal.c_str());
  } else if (why == vtdm::NamedFileRefusal::kCannotOpen && error == ENOENT) {
    LogPrintf(kColourError, "Configuration file %s is not existing\n", path);
  } else {
    LogPrintf(kColourError, "Cannot open file (%s).\n", path);
  }
  return false;
}

// Keeps the line of the first error of a parse: the element that is
// malformed, rather than the end of the file where the parse gave up.
void FirstErrorLine(void* userData, xmlErrorPtr error) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
  int* line = ctxt != nullptr ? static_cast<int*>(ctxt->_private) : nullptr;
  if (line != nullptr && *line == 0 && error != nullptr) *line = error->line;
}

}  // namespace

Document::~Document() { reset(nullptr); }

void Document::reset(xmlDocPtr doc) {
  if (doc_ != nullptr) xmlFreeDoc(doc_);
  doc_ = doc;
}

ReadResult ReadFile(const char* path, Document& out, int* line) {
  *line = 0;
  std::string text;
  if (path == nullptr || !ReadWhole(path, text)) return ReadResult::kUnreadable;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) return ReadResult::kUnreadable;
  ctxt->_private = line;
  if (ctxt->sax != nullptr) ctxt->sax->serror = FirstErrorLine;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr, kReadOptions);
  if (doc == nullptr) {
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    if (*line == 0 && error != nullptr) *line = error->line;
    xmlFreeParserCtxt(ctxt);
    return ReadResult::kUnparsable;
  }
  xmlFreeParserCtxt(ctxt);
  *line = 0;
  out.reset(doc);
  return ReadResult::kOk;
}

bool NameIs(const xmlNode* node, const char* name) {
  return node != nullptr && node->name != nullptr && strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool WordIs(const std::string& value, const char* word) { return strcasecmp(value.c_str(), word) == 0; }

bool HasChildren(const xmlNode* node) { return node != nullptr && node->children != nullptr; }

std::string ValueOf(const xmlNode* node) {
  if (!HasChildren(node)) return std::string();
  xmlChar* text = xmlNodeGetContent(node->children);
  std::string value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return value;
}

long Number(const std::string& value) { return strtol(value.c_str(), nullptr, 10); }

const xmlNode* FirstChild(const xmlNode* parent, const char* name) {
  for (const xmlNode* c = parent != nullptr ? parent->children : nullptr; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE && NameIs(c, name) && HasChildren(c)) return c;
  return nullptr;
}

Writer::Writer() {
  buffer_ = xmlBufferCreate();
  if (buffer_ != nullptr) writer_ = xmlNewTextWriterMemory(buffer_, 0);
}

Writer::~Writer() {
  if (writer_ != nullptr) xmlFreeTextWriter(writer_);
  if (buffer_ != nullptr) xmlBufferFree(buffer_);
}

bool Writer::StartDocument() { return writer_ != nullptr && xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr) >= 0; }

bool Writer::Took(int result) {
  if (result < 0) failed_ = true;
  return result >= 0;
}

bool Writer::Start(const char* name) { return Took(writer_ != nullptr ? xmlTextWriterStartElement(writer_, X(name)) : -1); }

bool Writer::End() { return Took(writer_ != nullptr ? xmlTextWriterEndElement(writer_) : -1); }

bool Writer::Element(const char* name, const char* value) {
  return Took(writer_ != nullptr ? xmlTextWriterWriteElement(writer_, X(name), X(value)) : -1);
}

bool Writer::Element(const char* name, unsigned long value) {
  char text[24];
  snprintf(text, sizeof text, "%lu", value);
  return Element(name, text);
}

bool Writer::Commit(const char* path, mode_t mode) {
  if (writer_ == nullptr || path == nullptr || *path == '\0') return false;
  if (xmlTextWriterEndDocument(writer_) < 0) return false;
  xmlFreeTextWriter(writer_);  // flushes into the buffer
  writer_ = nullptr;
  const std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                         static_cast<size_t>(xmlBufferLength(buffer_)));
  // As every file written for an administrator: put in place whole, never
  // through a link, nor through another user's folder link on the way.
  return vtdm::WriteNamedFile(path, text, mode) == vtdm::NamedFileRefusal::kNone;
}

}  // namespace cfgxml
