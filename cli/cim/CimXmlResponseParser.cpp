/*
 * Turns a CIM-XML response into entries of a CimResponse, reading it as a stream without building
 * a tree of its elements. libxml2 is pushed the text in small pieces; its SAX callbacks queue
 * tokens, ReadNode hands them out one at a time, and the recursive-descent readers from Run down
 * consume them. Each token's text and attributes lie in shared buffers that are reused as tokens
 * are used up, so a reader takes what it needs from the current token before it moves on. Readers
 * bracket their element with Begin and Finish, so unknown content is passed over and the next
 * reader starts in the right place.
 */
#include "CimXmlResponseParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include "CimInstance.h"
#include "CimXmlLimits.h"

namespace {

// The CIM-XML elements in token order: element k (from 1) starts with code
// 2k and ends with 2k + 1. "responsedestinaton" is matched in this form.
constexpr const char* kElements[] = {
    "cim", "declaration", "declgroup", "declgroup.withname", "declgroup.withpath",
    "qualifier.declaration", "scope", "value", "value.array", "value.reference",
    "value.refarray", "value.object", "value.namedinstance", "value.namedobject",
    "value.objectwithpath", "value.objectwithlocalpath", "value.null", "namespacepath",
    "localnamespacepath", "host", "namespace", "classpath", "localclasspath", "classname",
    "instancepath", "localinstancepath", "instancename", "objectpath", "keybinding",
    "keyvalue", "class", "instance", "qualifier", "property", "property.array",
    "property.reference", "method", "parameter", "parameter.reference", "parameter.array",
    "parameter.refarray", "tablecell.declaration", "tablecell.reference",
    "tablerow.declaration", "table", "tablerow", "message", "multireq", "simplereq",
    "methodcall", "paramvalue", "imethodcall", "iparamvalue", "multirsp", "simplersp",
    "methodresponse", "imethodresponse", "error", "returnvalue", "ireturnvalue",
    "multiexpreq", "simpleexpreq", "expmethodcall", "multiexprsp", "simpleexprsp",
    "expmethodresponse", "expparamvalue", "responsedestinaton", "simplereqack"};
// Codes follow from the position in the list, so a name added or lost in the middle renumbers all
// those after it. The count catches that, but not two names that changed places.
static_assert(sizeof(kElements) / sizeof(kElements[0]) == 69, "the CIM-XML element list");

// A name that is not in the table gives kCimTokOther here and no error, so a misspelt constant
// below would match unknown elements instead of its own.
int32_t Start(const char* name) { return CimXmlStartCode(name); }

// The start codes the parser looks for.
const int32_t kValue = Start("value");
// "value.array" is the ninth name of the list, so its start code is 18 and its end code 19.
const int32_t kValueArray = Start("value.array");
const int32_t kValueReference = Start("value.reference");
const int32_t kValueNamedInstance = Start("value.namedinstance");
const int32_t kValueObjectWithPath = Start("value.objectwithpath");
const int32_t kNamespacePath = Start("namespacepath");
const int32_t kLocalNamespacePath = Start("localnamespacepath");
const int32_t kHost = Start("host");
const int32_t kNamespace = Start("namespace");
const int32_t kClassPath = Start("classpath");
const int32_t kLocalClassPath = Start("localclasspath");
const int32_t kClassName = Start("classname");
const int32_t kInstancePath = Start("instancepath");
const int32_t kLocalInstancePath = Start("localinstancepath");
const int32_t kInstanceName = Start("instancename");
const int32_t kObjectPath = Start("objectpath");
const int32_t kKeyBinding = Start("keybinding");
const int32_t kKeyValue = Start("keyvalue");
const int32_t kInstance = Start("instance");
const int32_t kQualifier = Start("qualifier");
const int32_t kProperty = Start("property");
const int32_t kPropertyArray = Start("property.array");
const int32_t kPropertyReference = Start("property.reference");
const int32_t kMessage = Start("message");
const int32_t kParamValue = Start("paramvalue");
const int32_t kMultiRsp = Start("multirsp");
const int32_t kSimpleRsp = Start("simplersp");
const int32_t kMethodResponse = Start("methodresponse");
const int32_t kIMethodResponse = Start("imethodresponse");
const int32_t kError = Start("error");
const int32_t kReturnValue = Start("returnvalue");
const int32_t kIReturnValue = Start("ireturnvalue");

}  // namespace

namespace {

// Longer names cannot match, so CimXmlStartCode needs no larger buffer. A longer name added to
// kElements needs this raised too, or it would never be found.
constexpr size_t kLongestElement = 25;  // "value.objectwithlocalpath"

// The start codes by lower-case element name: every tag of a response is
// classified, and comparing it with each name in turn was a sixth of a
// parse.
const std::unordered_map<std::string_view, int32_t>& StartCodes() {
  // Built on first use, so the constants above can call it during static initialisation although
  // it stands below them. The map is never deleted and so outlives static destruction. Its keys
  // are views of the literals in kElements and copy nothing.
  static const auto* codes = [] {
    auto* m = new std::unordered_map<std::string_view, int32_t>;
    // k counts from 0 here and element numbers from 1: "value" has index 7 and gets 2 * 8 = 16.
    for (size_t k = 0; k < sizeof(kElements) / sizeof(kElements[0]); ++k)
      m->emplace(kElements[k], static_cast<int32_t>(2 * (k + 1)));
    return m;
  }();
  return *codes;
}

}  // namespace

// Matches without regard to ASCII case, so "VALUE" and "value" share a code. Null, overlong and
// unknown names all give kCimTokOther.
int32_t CimXmlStartCode(const char* elementName) {
  if (elementName == nullptr) return kCimTokOther;
  char lower[kLongestElement];
  size_t n = 0;
  for (; elementName[n] != '\0'; ++n) {
    // Tested before the write, so lower is never overrun. A name of exactly 25 characters ends the
    // loop at its terminator and is still looked up.
    if (n == kLongestElement) return kCimTokOther;
    const char c = elementName[n];
    // Folded by hand, so the result does not depend on the locale.
    lower[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto& codes = StartCodes();
  auto it = codes.find(std::string_view(lower, n));
  return it == codes.end() ? kCimTokOther : it->second;
}

namespace {

// The parser is given the text in pieces of this size after its first four
// bytes (from which it guesses the encoding).
constexpr size_t kPieceBytes = 512;
// A text shorter than this gives the parser nothing when it is created, and all of it comes
// through Feed.
constexpr size_t kFirstBytes = 4;

// These four are the white space of XML itself; other Unicode spaces count as text.
inline bool IsBlankChar(unsigned char c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Compared as integers because p may point into another buffer, and ordering pointers of unrelated
// arrays has no defined meaning. The end is exclusive.
bool Within(const unsigned char* p, const unsigned char* begin, const unsigned char* end) {
  const auto at = reinterpret_cast<uintptr_t>(p);
  return begin != nullptr && at >= reinterpret_cast<uintptr_t>(begin) && at < reinterpret_cast<uintptr_t>(end);
}

// True when the input just before `cur` is a character or entity reference
// ("&#32;", "&#x20;", "&lt;"): text the parser reports for one is never
// judged blank.
bool ReferenceEndsAt(const unsigned char* base, const unsigned char* cur) {
  // cur stands just past the reference, so its semicolon is the byte before it.
  if (cur == nullptr || cur <= base || cur[-1] != ';') return false;
  const unsigned char* p = cur - 2;
  while (p > base && IsAsciiAlnum(*p)) --p;
  // The walk back stops at the first byte that is no letter or digit. For "&#x20;" that is '#',
  // one step short of the '&'; for "&lt;" it is the '&' already.
  if (*p == '#' && p > base) --p;
  return *p == '&';
}

}  // namespace

// Reads up to the first token, so that the readers find a current one. The text is not parsed as a
// whole here: Feed goes on taking pieces from m_text while Run reads, so the bytes must stay in
// place until then.
CimXmlResponseParser::CimXmlResponseParser(const char* text, size_t length,
                                           const TslyString& defaultNamespace,
                                           CimResponse* response)
    : m_text(text), m_length(length), m_defaultNamespace(defaultNamespace), m_response(response) {
  // Leaves without a context, which makes Run return false. A text of exactly kCimMaxXmlBytes is
  // still accepted.
  if (m_length > static_cast<size_t>(kCimMaxXmlBytes)) return;
  if (!CimXmlAttributesWithinLimit(m_text, m_length)) {
    m_error = kCimTooManyAttributes;
    return;
  }
  StartParse();
  if (m_ctxt != nullptr) ReadNode();
}

// xmlFreeParserCtxt does not free the document a context holds, so that goes first, and the
// pointer is cleared so that nothing reaches it afterwards.
CimXmlResponseParser::~CimXmlResponseParser() {
  if (m_ctxt == nullptr) return;
  if (m_ctxt->myDoc != nullptr) xmlFreeDoc(m_ctxt->myDoc);
  m_ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(m_ctxt);
}

// ---- The push parse ----

// libxml2's own SAX2 handlers keep the document type (its entities and
// attribute defaults, in a document without elements) and build the
// replacement text of an entity when it is first referenced; the elements,
// text and other tokens of the response come to this parser.
void CimXmlResponseParser::StartParse() {
  memset(&m_sax, 0, sizeof(m_sax));
  // Fills in libxml2's default handlers, so it must come before the assignments below, which
  // replace some of them.
  xmlSAXVersion(&m_sax, 2);
  m_sax.startElementNs = StartElement;
  m_sax.endElementNs = EndElement;
  m_sax.characters = Characters;
  m_sax.comment = Comment;
  m_sax.processingInstruction = Instruction;
  m_sax.reference = Reference;
  const char* text = m_text;
  const size_t length = m_length;
  const size_t first = length >= kFirstBytes ? kFirstBytes : 0;
  // Only stores the first bytes and parses nothing, so there is still time to set the fields below
  // before a callback runs.
  m_ctxt = xmlCreatePushParserCtxt(&m_sax, nullptr, first != 0 ? text : nullptr, static_cast<int>(first),
                                   nullptr);
  if (m_ctxt == nullptr) return;
  // These bytes must not be pushed twice. A text of 1200 bytes goes in as 4, then 512, 512 and
  // 172, and then the call that ends it.
  m_pushed = first;
  // MainOf finds the parser through this, so it has to be set before the first xmlParseChunk.
  m_ctxt->_private = this;
  m_ctxt->linenumbers = 1;
  // Names must come from the dictionary: ElementCode compares their addresses, and an Attr keeps
  // the pointer to its name, not a copy.
  m_ctxt->dictNames = 1;
  m_ctxt->docdict = 1;
  // With CDATA merged into text, the content of a CDATA section arrives in Characters like any
  // other run.
  xmlCtxtUseOptions(m_ctxt, kCimXmlReadOptions | XML_PARSE_COMPACT);
  // The text is read as UTF-8 unless its declaration names another
  // encoding: an encoding guessed from its first bytes (UTF-16, UCS-4,
  // EBCDIC) gives way to UTF-8, and a declaration of UTF-16 is taken as one
  // of UTF-8, as it is when UTF-8 is given to libxml2 as the text's
  // encoding. UTF-8 is libxml2's own: no decoder copies the text through
  // when none was guessed.
  if (m_ctxt->input != nullptr && m_ctxt->input->buf != nullptr && m_ctxt->input->buf->encoder != nullptr) {
    xmlCharEncodingHandlerPtr utf8 = xmlFindCharEncodingHandler("UTF-8");
    if (utf8 != nullptr) xmlSwitchToEncoding(m_ctxt, utf8);
  } else if (m_ctxt->encoding == nullptr) {
    // The context frees its encoding itself, so it is given a copy made with libxml2's allocator,
    // not the literal.
    m_ctxt->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
  }
}

// Gives the parser its next piece, or tells it the text ended; false when
// it had been told already.
bool CimXmlResponseParser::Feed() {
  if (m_ended) return false;
  const char* text = m_text;
  const size_t length = m_length;
  int status;
  if (m_pushed < length) {
    // The last piece is whatever remains and may be shorter.
    const size_t piece = std::min(kPieceBytes, length - m_pushed);
    status = xmlParseChunk(m_ctxt, text + m_pushed, static_cast<int>(piece), 0);
    m_pushed += piece;
  } else {
    // An empty chunk with the terminate flag makes libxml2 check that the document is complete;
    // without it a text cut off in the middle would raise no error.
    status = xmlParseChunk(m_ctxt, nullptr, 0, 1);
    m_ended = true;
  }
  // Fail ran in a callback of this chunk. The tokens before the one too deep are still to be read,
  // so this returns ahead of the branch below, which would drop them.
  if (m_failed) return true;
  if (status != 0 || m_ctxt->wellFormed == 0) {
    // What came before the error in this piece is not read either.
    m_failed = true;
    // No more input is pushed after an error, so the next Feed returns false and ReadNode reports
    // the failure.
    m_ended = true;
    // An open text is among the tokens dropped next. If the flag stayed set, CloseText would work
    // on a token that is no longer there.
    m_textOpen = false;
    m_tokens.resize(m_nextToken);
  }
  return true;
}

inline bool CimXmlResponseParser::TokenReady() const {
  // Text that is still open is always the last token and may grow with the next piece, so it does
  // not count. With m_nextToken 2 and three tokens, the third being open text, nothing is ready.
  return m_nextToken + (m_textOpen ? 1 : 0) < m_tokens.size();
}

// A token deeper than the parse reads: those before it are read, then the
// parse ends.
void CimXmlResponseParser::Fail() {
  // Sets no read result: ReadNode reports the failure only when the tokens already queued have
  // been given out.
  m_failed = true;
  m_ended = true;
  xmlStopParser(m_ctxt);
}

// Appends a token and returns it for the caller to fill in. The pointer holds only until the next
// Emit, as the vector may move. Null means the depth limit was passed and the caller must stop.
// The root has depth 0, so an element with 64 ancestors is the deepest accepted.
inline CimXmlResponseParser::Node* CimXmlResponseParser::Emit(int depth) {
  CloseText();
  if (depth > kCimMaxXmlDepth) {
    Fail();
    return nullptr;
  }
  m_tokens.emplace_back();
  Node& node = m_tokens.back();
  node.Depth = depth;
  node.Code = kCimTokOther;
  return &node;
}

// Open text must be the last thing in m_chars, as later runs are appended straight to it. Whoever
// else writes to m_chars therefore calls Emit first, which comes here.
inline void CimXmlResponseParser::CloseText() {
  if (!m_textOpen) return;
  m_textOpen = false;
  Node& text = m_tokens.back();
  const auto* at = reinterpret_cast<const unsigned char*>(m_chars.data()) + text.TextBegin;
  // Judged once the text is complete: a run that starts with blanks may yet be followed by letters
  // that belong to the same token.
  text.IsBlank = std::all_of(at, at + text.TextLength, IsBlankChar);
  text.Code = text.IsBlank ? kCimTokOther : kCimTokText;
  // Ends the text as a C string for CurrentText. TextLength does not count this byte.
  m_chars.push_back('\0');
}

// Notes the kind of child on the innermost open element, for BlankDropped to ask later. It must
// run before a new element is pushed onto m_open, or the element would count as its own child.
// Outside the root there is no parent to note it on.
inline void CimXmlResponseParser::AddChild(bool isText) {
  if (m_open.empty()) return;
  Open& parent = m_open.back();
  if (!parent.HasChildren) parent.FirstIsText = isText;
  parent.HasChildren = true;
  parent.LastIsText = isText;
}

// Whether a tree built with XML_PARSE_NOBLANKS would drop this text: libxml2
// judges it blank from xml:space, the internal subset's word on the element,
// and else from what follows it in the input and what the element holds so
// far.
bool CimXmlResponseParser::BlankDropped(const unsigned char* ch, int len) const {
  // Needs an open element, which OnCharacters checks before it asks.
  const Open& element = m_open.back();
  // 1 stands for xml:space="preserve", and -2 is set by OnCharacters once it has kept a text it
  // had to judge; from then on blanks in this element are kept.
  if (element.Space == 1 || element.Space == -2) return false;
  if (!std::all_of(ch, ch + len, IsBlankChar)) return false;
  // 0 means the internal subset declares the element to hold elements only, 1 that it may hold
  // text; -1, nothing known, falls through to the guess below.
  if (element.Mixed == 0) return true;
  if (element.Mixed == 1) return false;
  const unsigned char* next = m_ctxt->input->cur;
  if (next == nullptr || (next[0] != '<' && next[0] != 0x0D)) return false;
  // Blanks directly before the end tag are the whole content, as in "<VALUE>  </VALUE>", and are
  // kept. Blanks before a first child, as between "<INSTANCE>" and "<PROPERTY", are indentation
  // and are dropped.
  if (!element.HasChildren) return !(next[0] == '<' && next[1] == '/');
  // After a child element, blanks are dropped only if no text was seen as the first or last child:
  // in "<A>x<B/> </A>" they are kept because of the x.
  return !element.LastIsText && !element.FirstIsText;
}

void CimXmlResponseParser::OnCharacters(const unsigned char* ch, int len) {
  if (m_failed || m_open.empty() || len <= 0) return;
  // libxml2 asks whether text is blank for a run of character data that
  // starts with a blank (the input then stands just past the run), and for
  // each run it had to copy; not for CDATA or references.
  const xmlParserInputPtr input = m_ctxt->input;
  bool asked;
  if (Within(ch, input->base, input->end)) {
    // Text inside the input buffer is reported in place, so its position tells whether this is the
    // run just read.
    asked = ch + len == input->cur && IsBlankChar(ch[0]);
  } else {
    // Text outside the input buffer is either a copied run or the character a reference stands
    // for; only the input before the cursor tells which.
    asked = !ReferenceEndsAt(input->base, input->cur);
  }
  if (asked) {
    if (BlankDropped(ch, len)) return;
    if (m_open.back().Space == -1) m_open.back().Space = -2;
  }
  // libxml2 may report one text in several calls: "a&lt;b" comes as "a", "<" and "b" and becomes
  // one token of length 3. Since it is one child, AddChild is called only for the first part.
  if (m_textOpen) {
    m_chars.append(reinterpret_cast<const char*>(ch), static_cast<size_t>(len));
    m_tokens.back().TextLength += static_cast<size_t>(len);
    return;
  }
  AddChild(true);
  // Text lies one level below its element: the element at depth 2 was the third one opened, so its
  // text gets depth 3.
  Node* text = Emit(static_cast<int>(m_open.size()));
  if (text == nullptr) return;
  text->TextBegin = m_chars.size();
  text->TextLength = static_cast<size_t>(len);
  m_chars.append(reinterpret_cast<const char*>(ch), static_cast<size_t>(len));
  m_textOpen = true;
}

// The start code of an element. One with a prefix bound to no namespace is
// named with its prefix, as no CIM-XML element is. Names come from the
// parser's dictionary, which lives as long as the parse: the same address is
// the same name.
inline int32_t CimXmlResponseParser::ElementCode(const unsigned char* localName, const unsigned char* prefix,
                                          const unsigned char* uri) {
  if (prefix != nullptr && uri == nullptr) return kCimTokOther;
  // A small cache with one entry per slot. Two names that fall in the same slot replace each
  // other, which costs another lookup but never gives a wrong code, as the address is compared.
  KnownName& k = m_known[(reinterpret_cast<uintptr_t>(localName) >> 3) % kKnownNames];
  if (k.At != localName) {
    k.At = localName;
    k.Code = CimXmlStartCode(reinterpret_cast<const char*>(localName));
  }
  return k.Code;
}

// The parser of this response when ctx is its context; null for the context
// libxml2 makes to read an entity's replacement text, which goes to
// libxml2's own tree builder.
inline CimXmlResponseParser* CimXmlResponseParser::MainOf(void* ctx) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* parser = static_cast<CimXmlResponseParser*>(ctxt->_private);
  // A context made for an entity may carry the same _private value, so the address of the context
  // decides.
  return parser != nullptr && parser->m_ctxt == ctxt ? parser : nullptr;
}

void CimXmlResponseParser::StartElement(void* ctx, const unsigned char* localName, const unsigned char* prefix,
                                        const unsigned char* uri, int namespaceCount,
                                        const unsigned char** namespaces, int attributeCount,
                                        int defaultedCount, const unsigned char** attributes) {
  CimXmlResponseParser* self = MainOf(ctx);
  if (self == nullptr) {
    xmlSAX2StartElementNs(ctx, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
    return;
  }
  if (self->m_failed) return;
  self->AddChild(false);
  // The depth is the number of elements open before this one, as the element is pushed only at the
  // end of this function.
  Node* element = self->Emit(static_cast<int>(self->m_open.size()));
  if (element == nullptr) return;
  element->IsElement = true;
  element->Code = self->ElementCode(localName, prefix, uri);
  element->AttrBegin = static_cast<uint32_t>(self->m_attrs.size());
  xmlDocPtr doc = self->m_ctxt->myDoc;
  for (int i = 0; i < attributeCount; ++i) {
    // SAX2 gives five pointers for each attribute: local name, prefix, namespace, and the start
    // and end of the value.
    const unsigned char** a = attributes + 5 * i;
    if (a[1] != nullptr) continue;  // a prefixed name is not asked for
    const char* value = reinterpret_cast<const char*>(a[3]);
    // The value is not zero-terminated, so its length comes from the two pointers and a terminator
    // is added to the copy.
    const size_t length = static_cast<size_t>(a[4] - a[3]);
    // A value from the document type's default is taken as written there.
    const bool defaulted = i >= attributeCount - defaultedCount;
    const bool references = !defaulted && memchr(value, '&', length) != nullptr;
    // Keeps an offset into m_chars and not a pointer, as the string may move while it grows.
    const Attr attr{reinterpret_cast<const char*>(a[0]), self->m_chars.size(), references};
    self->m_chars.append(value, length);
    self->m_chars.push_back('\0');
    self->m_attrs.push_back(attr);
  }
  element->AttrCount = static_cast<uint32_t>(self->m_attrs.size()) - element->AttrBegin;
  // Without an internal subset Mixed stays -1, and blank text is judged from what surrounds it.
  Open open{element->Code, -1, -1, false, false, false};
  // libxml2 has already read this tag's xml:space, so the value is the one in force for this
  // element. Later changes are made to the copy in m_open.
  if (self->m_ctxt->space != nullptr) open.Space = *self->m_ctxt->space;
  if (doc != nullptr && doc->intSubset != nullptr) {
    if (prefix != nullptr && uri == nullptr) {
      // A prefix bound to no namespace is part of the name, so the declaration is looked up as
      // "prefix:name". The joined name is newly allocated and freed here.
      xmlChar* name = xmlBuildQName(localName, prefix, nullptr, 0);
      open.Mixed = xmlIsMixedElement(doc, name);
      xmlFree(name);
    } else {
      open.Mixed = xmlIsMixedElement(doc, localName);
    }
  }
  self->m_open.push_back(open);
}

void CimXmlResponseParser::EndElement(void* ctx, const unsigned char* localName, const unsigned char* prefix,
                                      const unsigned char* uri) {
  CimXmlResponseParser* self = MainOf(ctx);
  if (self == nullptr) {
    xmlSAX2EndElementNs(ctx, localName, prefix, uri);
    return;
  }
  if (self->m_failed || self->m_open.empty()) return;
  const int32_t start = self->m_open.back().Code;
  // Popped before Emit, so the end token has the same depth as its start; AtEnd and Finish rely on
  // that.
  self->m_open.pop_back();
  Node* end = self->Emit(static_cast<int>(self->m_open.size()));
  if (end == nullptr) return;
  end->IsEnd = true;
  // The end of "value" is 16 + 1 = 17. An unknown element has no end code of its own, but IsEnd
  // and Depth still mark where it ends.
  end->Code = start == kCimTokOther ? kCimTokOther : start + 1;
}

void CimXmlResponseParser::Characters(void* ctx, const unsigned char* ch, int len) {
  CimXmlResponseParser* self = MainOf(ctx);
  if (self == nullptr) {
    xmlSAX2Characters(ctx, ch, len);
    return;
  }
  self->OnCharacters(ch, len);
}

void CimXmlResponseParser::Comment(void* ctx, const unsigned char* value) {
  CimXmlResponseParser* self = MainOf(ctx);
  if (self == nullptr) {
    xmlSAX2Comment(ctx, value);
    return;
  }
  // Comments inside the document type are not part of the content. Elsewhere a comment is a token
  // with code kCimTokOther: it splits the text around it, and SkipWhitespace does not pass over
  // it.
  if (self->m_failed || self->m_ctxt->inSubset != 0) return;
  self->AddChild(false);
  self->Emit(static_cast<int>(self->m_open.size()));
}

void CimXmlResponseParser::Instruction(void* ctx, const unsigned char* target, const unsigned char* data) {
  CimXmlResponseParser* self = MainOf(ctx);
  if (self == nullptr) {
    xmlSAX2ProcessingInstruction(ctx, target, data);
    return;
  }
  if (self->m_failed || self->m_ctxt->inSubset != 0) return;
  self->AddChild(false);
  Node* node = self->Emit(static_cast<int>(self->m_open.size()));
  if (node != nullptr && target != nullptr && strcmp(reinterpret_cast<const char*>(target), "xml") == 0) {
    node->Code = kCimTokXmlDecl;
  }
}

// An entity reference other than the five predefined ones; its replacement
// text is not read.
void CimXmlResponseParser::Reference(void* ctx, const unsigned char* name) {
  CimXmlResponseParser* self = MainOf(ctx);
  if (self == nullptr) {
    xmlSAX2Reference(ctx, name);
    return;
  }
  if (self->m_failed) return;
  self->AddChild(false);
  // The reference is a token of its own, so text before and after it is not joined, and ReadValue
  // takes only what comes before.
  self->Emit(static_cast<int>(self->m_open.size()));
}

// ---- Tokens ----

bool CimXmlResponseParser::ReadNode() {
  // Gives out the next token, feeding the parser until one is complete. Attributes and text of the
  // previous token may be gone afterwards, as the buffers are reused.
  if (m_ctxt == nullptr) return false;
  m_node = Node();
  while (!TokenReady()) {
    if (m_nextToken == m_tokens.size()) {
      // Everything given out: the store starts again.
      m_tokens.clear();
      // Clearing here, and not at the end of the parse, keeps the store about as large as what a
      // few pieces yield, however long the response is.
      m_attrs.clear();
      m_chars.clear();
      m_nextToken = 0;
    } else if (m_nextToken + 1 == m_tokens.size() && m_nextToken > 0) {
      // Only text that may grow is left: it moves to the front.
      Node text = m_tokens.back();
      // All before the text belongs to tokens already given out. Text that began at 40 begins at 0
      // afterwards, and the next runs are still appended right behind it.
      m_chars.erase(0, text.TextBegin);
      text.TextBegin = 0;
      m_tokens.assign(1, text);
      m_attrs.clear();
      m_nextToken = 0;
    }
    // With the input ended, open text can grow no further, so it is closed and given out before
    // the end is reported.
    if (!Feed()) {
      if (m_textOpen) {
        CloseText();
        continue;
      }
      // 0 is a clean end and -1 a failure, and Run counts only 0 as success.
      m_readResult = m_failed ? -1 : 0;
      return false;
    }
  }
  m_node = m_tokens[m_nextToken++];
  // Numbers start at 1 and never repeat, so Finish can tell the start tag of an element from other
  // tokens of the same depth.
  m_node.Seq = ++m_seq;
  m_readResult = 1;
  return true;
}

inline void CimXmlResponseParser::SkipWhitespace() {
  while (Ok() && m_node.IsBlank) ReadNode();
}

// Not a mere query: it may move the current token past blank text. At the end of input or after a
// failure it gives kCimTokNone, so loops that wait for a given code stop.
inline int32_t CimXmlResponseParser::Classify() {
  SkipWhitespace();
  return Ok() ? m_node.Code : kCimTokNone;
}

// Steps past the token the reader stands on, so attributes must have been read before.
inline bool CimXmlResponseParser::Advance() {
  SkipWhitespace();
  if (!Ok()) return false;
  return ReadNode();
}

// Ends of child elements lie deeper, so equal depth means it is this element that closes.
inline bool CimXmlResponseParser::AtEnd(const Elem& e) {
  SkipWhitespace();
  return Ok() && m_node.IsEnd && m_node.Depth == e.Depth;
}

// To be called while still on the start tag: the number and depth noted here are what AtEnd and
// Finish compare with.
inline CimXmlResponseParser::Elem CimXmlResponseParser::Begin() {
  SkipWhitespace();
  return Elem{m_node.Seq, m_node.Depth};
}

// Moves past the end of the element begun as e, from wherever inside it
// its reader stopped; never past a token outside it.
void CimXmlResponseParser::Finish(const Elem& e) {
  for (;;) {
    SkipWhitespace();
    if (!Ok()) return;
    // Still on the start tag, or somewhere inside. For an element at depth 2 all its content has
    // depth 3 or more.
    if (m_node.Seq == e.Seq || m_node.Depth > e.Depth) {
      ReadNode();
      continue;
    }
    // Steps past the element's own end. A start tag of the same depth is the next sibling and
    // stays current for the caller.
    if (m_node.Depth == e.Depth && m_node.IsEnd) ReadNode();
    return;
  }
}

void CimXmlResponseParser::SkipElement() { Finish(Begin()); }

// Attribute names are compared with case, unlike element names. Prefixed attributes were never
// stored, so they are not found.
const CimXmlResponseParser::Attr* CimXmlResponseParser::FindAttr(const char* name) const {
  if (!Ok() || !m_node.IsElement) return nullptr;
  for (uint32_t i = 0; i < m_node.AttrCount; ++i) {
    const Attr& attr = m_attrs[m_node.AttrBegin + i];
    // The names a tag carries mostly differ in their first letter.
    if (attr.Name[0] == name[0] && strcmp(attr.Name, name) == 0) return &attr;
  }
  return nullptr;
}

void CimXmlResponseParser::AttrText(const Attr& attr, TslyString& out) const {
  const char* value = m_chars.data() + attr.ValueBegin;
  if (!attr.HasReferences) {
    out = value;
    return;
  }
  // A reference in a value reaches here as "&#38;" or "&name;". A tree
  // holds such a value as text and entity references and reads it back
  // with their replacement text; so it is read here, when it is asked for.
  xmlDocPtr doc = m_ctxt->myDoc;
  // Builds text and entity nodes from the raw value; the next call joins them with the entities
  // replaced. Both results belong to this function and are freed below.
  xmlNodePtr list = xmlStringGetNodeList(doc, reinterpret_cast<const xmlChar*>(value));
  xmlChar* read = xmlNodeListGetString(doc, list, 1);
  out = read != nullptr ? reinterpret_cast<const char*>(read) : "";
  xmlFree(read);
  xmlFreeNodeList(list);
}

// Leaves out untouched when the attribute is absent, so a caller can set a default first or let an
// earlier value stand.
bool CimXmlResponseParser::ReadAttr(const char* name, TslyString& out) const {
  const Attr* attr = FindAttr(name);
  if (attr == nullptr) return false;
  AttrText(*attr, out);
  return true;
}

// Like ReadAttr, changes nothing when the attribute is missing; callers start from kCimNull and
// test for it.
bool CimXmlResponseParser::ReadType(const char* name, int32_t& type) const {
  const Attr* attr = FindAttr(name);
  if (attr == nullptr) return false;
  // Read in place: a type name is looked up, not kept.
  if (!attr->HasReferences) {
    type = CimTypeFromName(m_chars.data() + attr->ValueBegin);
  } else {
    TslyString typeName;
    AttrText(*attr, typeName);
    type = CimTypeFromName(typeName);
  }
  return true;
}

TslyString CimXmlResponseParser::CurrentText() const {
  // Meant for a text token only, and before the next read, which may reuse the characters.
  return TslyString(m_chars.data() + m_node.TextBegin);
}

// The response creates the instance, but it becomes part of a result only when a caller passes it
// to AddInstanceEntry. The default namespace holds until a path names another.
CimInstance* CimXmlResponseParser::NewInstance(const TslyString& className) {
  CimInstance* instance = m_response->AddInstance(className);
  instance->SetNamespace(m_defaultNamespace);
  return instance;
}

// ---- Structure ----

bool CimXmlResponseParser::Run() {
  // Without a context the text was refused by the constructor, or libxml2 could not create one.
  if (m_ctxt == nullptr || !Ok()) return false;
  // A document type, comments and processing instructions may come before
  // the root element; none of them is read.
  while (Ok() && !m_node.IsElement) ReadNode();
  if (!Ok()) return false;
  CimMessageHeader header;
  // The root is taken whatever its name; what is required is that its first child is a MESSAGE.
  Elem root = Begin();
  ReadAttr("ID", header.MessageId);
  ReadAttr("PROTOCOLVERSION", header.ProtocolVersion);
  Advance();
  if (Classify() != kMessage) return false;
  ReadMessage(header);
  Finish(root);
  // Read on to the end of input: what follows the root must be well-formed too.
  while (Ok()) ReadNode();
  // Entries are added as they are read, so the response may already hold some when this returns
  // false.
  return m_readResult == 0;
}

void CimXmlResponseParser::ReadMessage(CimMessageHeader& header) {
  Elem e = Begin();
  // Replaces the ID taken from the root only if this element has one of its own.
  ReadAttr("ID", header.MessageId);
  ReadAttr("PROTOCOLVERSION", header.ProtocolVersion);
  Advance();
  int32_t code = Classify();
  if (code == kMultiRsp) {
    ReadMultiRsp(header);
  } else if (code == kSimpleRsp) {
    header.IsMultiple = false;
    header.ResponseIndex = 0;
    ReadSimpleRsp(header);
  }
  Finish(e);
}

void CimXmlResponseParser::ReadMultiRsp(CimMessageHeader& header) {
  Elem e = Begin();
  Advance();
  header.IsMultiple = true;
  header.ResponseIndex = 0;
  while (At(kSimpleRsp)) {
    ReadSimpleRsp(header);
    // Counts each response, also one that gave no entry, so the index is its position in the
    // message, from 0.
    header.ResponseIndex += 1;
  }
  Finish(e);
}

void CimXmlResponseParser::ReadSimpleRsp(CimMessageHeader& header) {
  Elem e = Begin();
  Advance();
  int32_t code = Classify();
  if (code == kMethodResponse) {
    ReadMethodResponse(header);
  } else if (code == kIMethodResponse) {
    ReadIMethodResponse(header);
  }
  Finish(e);
}

void CimXmlResponseParser::ReadMethodResponse(CimMessageHeader& header) {
  Elem e = Begin();
  // The header is shared by all responses of a message, so without this a response lacking a NAME
  // would pass under the name of the one before.
  header.MethodName.Empty();
  ReadAttr("NAME", header.MethodName);
  if (!header.MethodName.IsEmpty()) {
    Advance();
    if (At(kError)) {
      TslyString description = ReadError();
      m_response->AddValueEntry(header, description, true);
    } else {
      // One instance without a class name collects the return value and the output parameters as
      // its properties.
      CimInstance* instance = NewInstance(TslyString());
      bool whole = true;
      // Each branch must consume a token or leave the loop, or it would not end; the readers do so
      // through their Finish.
      while (Ok() && !AtEnd(e)) {
        int32_t code = Classify();
        if (code == kParamValue) {
          ReadParamValues(instance);
        } else if (code == kReturnValue) {
          ReadReturnValue(instance);
        } else {
          // One unexpected child discards the result as a whole: the instance gets no entry.
          whole = false;
          break;
        }
      }
      if (whole) m_response->AddInstanceEntry(header, instance);
    }
  }
  Finish(e);
}

void CimXmlResponseParser::ReadIMethodResponse(CimMessageHeader& header) {
  Elem e = Begin();
  header.MethodName.Empty();
  ReadAttr("NAME", header.MethodName);
  if (!header.MethodName.IsEmpty()) {
    Advance();
    int32_t code = Classify();
    if (code == kError) {
      TslyString description = ReadError();
      m_response->AddValueEntry(header, description, true);
    } else if (code == kIReturnValue) {
      ReadIReturnValue(header);
    }
  }
  Finish(e);
}

TslyString CimXmlResponseParser::ReadError() {
  Elem e = Begin();
  TslyString description;
  // Only the description is kept; the other attributes of the error are not read.
  ReadAttr("DESCRIPTION", description);
  Advance();
  // Instances inside an error go to no entry.
  CimInstance* instance = nullptr;
  while (At(kInstance)) ReadInstance(instance);
  Finish(e);
  return description;
}

void CimXmlResponseParser::ReadReturnValue(CimInstance* instance) {
  Elem e = Begin();
  int32_t type = kCimNull;
  ReadType("PARAMTYPE", type);
  // Without a PARAMTYPE no property is set. With one, "returnValue" is set even when the text is
  // empty.
  if (type != kCimNull) {
    Advance();
    TslyString text;
    if (At(kValue)) text = ReadValue();
    Finish(e);
    instance->SetPropertyValue("returnValue", text, type, true);
    return;
  }
  Finish(e);
}

void CimXmlResponseParser::ReadParamValues(CimInstance* instance) {
  // Takes the whole run of parameters; the caller's loop goes on with whatever follows them.
  while (At(kParamValue)) {
    Elem e = Begin();
    TslyString name;
    ReadAttr("NAME", name);
    int32_t type = kCimNull;
    ReadType("PARAMTYPE", type);
    Advance();
    // A parameter without a known type or without a name is passed over.
    if (type != kCimNull && !name.IsEmpty()) {
      int32_t code = Classify();
      if (code == kValueReference) {
        CimInstance* referenced = ReadValueReference();
        if (referenced != nullptr) instance->SetPropertyInstance(name, *referenced, kCimReference, true);
      } else if (code == kValue) {
        TslyString text = ReadValue();
        // An empty value sets no property, whereas an array below is set even when it has no
        // elements.
        if (!text.IsEmpty()) instance->SetPropertyValue(name, text, type, true);
      } else if (code == kValueArray) {
        instance->SetPropertyArray(name, ReadValueArray(), type, true);
      }
    }
    Finish(e);
  }
}

void CimXmlResponseParser::ReadIReturnValue(CimMessageHeader& header) {
  Elem e = Begin();
  Advance();
  // The first child decides the kind of result. Only the run of elements of that kind is read, and
  // Finish passes over anything after it.
  int32_t code = Classify();
  if (code == kClassName) {
    while (At(kClassName)) m_response->AddValueEntry(header, ReadClassName(), false);
  } else if (code == kValueNamedInstance) {
    while (At(kValueNamedInstance)) m_response->AddInstanceEntry(header, ReadValueNamedInstance());
  } else if (code == kValueObjectWithPath) {
    while (At(kValueObjectWithPath)) m_response->AddInstanceEntry(header, ReadValueObjectWithPath());
  } else if (code == kValue) {
    m_response->AddValueEntry(header, ReadValue(), false);
  } else if (code == kObjectPath) {
    while (At(kObjectPath)) m_response->AddInstanceEntry(header, ReadObjectPath());
  } else if (code == kInstanceName) {
    while (At(kInstanceName)) m_response->AddInstanceEntry(header, ReadInstanceName(nullptr));
  } else if (code == kInstance) {
    while (At(kInstance)) {
      // Null again for each element, so ReadInstance makes a new one every time and does not add
      // to the last.
      CimInstance* instance = nullptr;
      ReadInstance(instance);
      m_response->AddInstanceEntry(header, instance);
    }
  } else if (AtEnd(e)) {
    // A return value without content still gives one entry, with empty text.
    m_response->AddValueEntry(header, TslyString(), false);
  }
  Finish(e);
}

// ---- Objects ----

TslyString CimXmlResponseParser::ReadValue() {
  Elem e = Begin();
  Advance();
  TslyString text;
  // Blank text is skipped by Classify, so a value of blanks alone reads as empty. Only the first
  // text is taken.
  if (Classify() == kCimTokText) {
    text = CurrentText();
    Advance();
  }
  Finish(e);
  return text;
}

std::vector<TslyString> CimXmlResponseParser::ReadValueArray() {
  Elem e = Begin();
  Advance();
  // An empty VALUE adds an empty string, so later elements keep their positions. Anything other
  // than a VALUE ends the list.
  std::vector<TslyString> values;
  while (At(kValue)) values.push_back(ReadValue());
  Finish(e);
  return values;
}

void CimXmlResponseParser::ReadKeyValue(int32_t& type, TslyString& text) {
  Elem e = Begin();
  type = kCimNull;
  ReadType("VALUETYPE", type);
  // Read second, so TYPE wins over VALUETYPE when both are there.
  ReadType("TYPE", type);
  Advance();
  if (!AtEnd(e) && Classify() == kCimTokText) {
    text = CurrentText();
    Advance();
  }
  Finish(e);
}

void CimXmlResponseParser::ReadKeyBinding(CimInstance* instance) {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  int32_t code = Classify();
  if (code == kValueReference) {
    CimInstance* referenced = ReadValueReference();
    if (referenced != nullptr) {
      instance->SetPropertyInstance(name, *referenced, kCimEmbeddedInstance, true);
    }
  } else if (code == kKeyValue) {
    int32_t type = kCimNull;
    TslyString text;
    ReadKeyValue(type, text);
    // Set even when the text is empty, so the instance keeps every key that has a KEYVALUE.
    instance->SetPropertyValue(name, text, type, true);
  }
  Finish(e);
}

// Adds the keys to the instance handed in, or to a new one made at the first key. With null handed
// in and no keys the result is null.
CimInstance* CimXmlResponseParser::ReadInstanceName(CimInstance* instance) {
  Elem e = Begin();
  CimInstance* before = instance;
  TslyString className;
  ReadAttr("CLASSNAME", className);
  Advance();
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kValueReference) {
      // A reference takes the place of the instance: what it points to becomes the result.
      instance = ReadValueReference();
    } else if (code == kKeyBinding) {
      if (instance == nullptr) instance = NewInstance(className);
      ReadKeyBinding(instance);
    } else {
      break;
    }
  }
  Finish(e);
  // An instance made here got its class name when it was created; one handed in gets it now, even
  // when a reference has replaced it as the result.
  if (before != nullptr) before->SetClassName(className);
  return instance;
}

TslyString CimXmlResponseParser::ReadNamespace() {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  Finish(e);
  return name;
}

TslyString CimXmlResponseParser::ReadLocalNamespacePath() {
  Elem e = Begin();
  Advance();
  TslyString path;
  bool first = true;
  // "root" and "cimv2" are joined to "root/cimv2", with no slash at either end.
  while (At(kNamespace)) {
    if (!first) path += "/";
    path += ReadNamespace();
    first = false;
  }
  Finish(e);
  return path;
}

// The host is not kept; an instance records only its namespace.
void CimXmlResponseParser::ReadHost() { SkipElement(); }

bool CimXmlResponseParser::ReadNamespacePath(CimInstance* instance) {
  Elem e = Begin();
  Advance();
  // Set first, so a path without a local namespace part leaves the default. A later unknown child
  // makes the result false but does not undo a namespace already read.
  instance->SetNamespace(m_defaultNamespace);
  bool ok = true;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kLocalNamespacePath) {
      instance->SetNamespace(ReadLocalNamespacePath());
    } else if (code == kHost) {
      ReadHost();
    } else {
      ok = false;
      break;
    }
  }
  Finish(e);
  return ok;
}

TslyString CimXmlResponseParser::ReadClassName() {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  Finish(e);
  return name;
}

bool CimXmlResponseParser::ReadClassPath(CimInstance* instance, bool local) {
  Elem e = Begin();
  Advance();
  instance->SetNamespace(m_defaultNamespace);
  bool ok = true;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    // local selects which namespace element is accepted; the other kind ends the reading like any
    // unknown element.
    if (!local && code == kNamespacePath) {
      ReadNamespacePath(instance);
    } else if (local && code == kLocalNamespacePath) {
      instance->SetNamespace(ReadLocalNamespacePath());
    } else if (code == kClassName) {
      instance->SetClassName(ReadClassName());
    } else {
      ok = false;
      break;
    }
  }
  Finish(e);
  return ok;
}

CimInstance* CimXmlResponseParser::ReadInstancePath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kNamespacePath) {
      // Always a new instance, so anything read before the namespace is dropped.
      instance = NewInstance(TslyString());
      ReadNamespacePath(instance);
    } else if (code == kLocalNamespacePath) {
      if (instance == nullptr) instance = NewInstance(TslyString());
      instance->SetNamespace(ReadLocalNamespacePath());
    } else if (code == kInstanceName) {
      // Hands over the instance that already carries the namespace, so the keys are added to it.
      instance = ReadInstanceName(instance);
    } else if (code == kClassName) {
      if (instance == nullptr) instance = NewInstance(TslyString());
      instance->SetClassName(ReadClassName());
    } else {
      // An unexpected child voids the whole path, also what was read before it.
      instance = nullptr;
      break;
    }
  }
  Finish(e);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadLocalInstancePath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  TslyString nameSpace;
  bool haveNamespace = false;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kLocalNamespacePath) {
      nameSpace = ReadLocalNamespacePath();
      haveNamespace = true;
    } else if (code == kInstanceName) {
      // Makes its own instance with the default namespace; the one from the path is set at the
      // end, so the order of the two elements does not matter.
      instance = ReadInstanceName(nullptr);
    } else {
      instance = nullptr;
      break;
    }
  }
  Finish(e);
  if (instance != nullptr && haveNamespace) instance->SetNamespace(nameSpace);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadObjectPath() {
  Elem e = Begin();
  Advance();
  // Stays null when the child is neither a class path nor an instance path.
  CimInstance* instance = nullptr;
  int32_t code = Classify();
  if (code == kClassPath) {
    instance = NewInstance(TslyString());
    ReadClassPath(instance, false);
  } else if (code == kInstancePath) {
    instance = ReadInstancePath();
  }
  Finish(e);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadValueReference() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  int32_t code = Classify();
  if (code == kClassPath || code == kLocalClassPath) {
    instance = NewInstance(TslyString());
    ReadClassPath(instance, code == kLocalClassPath);
  } else if (code == kClassName) {
    TslyString className = ReadClassName();
    // A bare class name has no path, so the instance keeps the default namespace.
    instance = NewInstance(className);
  } else if (code == kInstancePath) {
    instance = ReadInstancePath();
  } else if (code == kLocalInstancePath) {
    instance = ReadLocalInstancePath();
  } else if (code == kInstanceName) {
    instance = ReadInstanceName(nullptr);
  }
  Finish(e);
  return instance;
}

// A null instance is created here and handed back through the reference. One that exists, from a
// name or a path read earlier, gets the properties added and keeps its class name.
void CimXmlResponseParser::ReadInstance(CimInstance*& instance) {
  Elem e = Begin();
  TslyString className;
  ReadAttr("CLASSNAME", className);
  Advance();
  if (instance == nullptr) instance = NewInstance(className);
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kProperty) {
      // A property without a name or type ends the instance: those read before it stay, and Finish
      // passes over the rest.
      if (!ReadProperty(instance)) break;
    } else if (code == kPropertyArray) {
      if (!ReadPropertyArray(instance)) break;
    } else if (code == kPropertyReference) {
      ReadPropertyReference(instance);
    } else if (code == kQualifier) {
      SkipElement();
    } else {
      break;
    }
  }
  Finish(e);
}

bool CimXmlResponseParser::ReadProperty(CimInstance* instance) {
  TslyString name;
  ReadAttr("NAME", name);
  int32_t type = kCimNull;
  ReadType("TYPE", type);
  // Tested before Begin and Advance, so on false the current token is still this start tag and the
  // caller's Finish skips it.
  if (name.IsEmpty() || type == kCimNull) return false;
  Elem e = Begin();
  Advance();
  TslyString text;
  while (At(kQualifier)) SkipElement();
  if (At(kValue)) text = ReadValue();
  Finish(e);
  // A missing value and an empty one are alike here: the property is left out.
  if (!text.IsEmpty()) instance->SetPropertyValue(name, text, type, false);
  return true;
}

bool CimXmlResponseParser::ReadPropertyArray(CimInstance* instance) {
  TslyString name;
  ReadAttr("NAME", name);
  int32_t type = kCimNull;
  ReadType("TYPE", type);
  if (name.IsEmpty() || type == kCimNull) return false;
  Elem e = Begin();
  Advance();
  std::vector<TslyString> values;
  while (At(kQualifier)) SkipElement();
  if (At(kValueArray)) values = ReadValueArray();
  Finish(e);
  // Unlike a single property, an array without elements is still set.
  instance->SetPropertyArray(name, values, type, false);
  return true;
}

void CimXmlResponseParser::ReadPropertyReference(CimInstance* instance) {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  while (At(kQualifier)) SkipElement();
  if (At(kValueReference)) {
    CimInstance* referenced = ReadValueReference();
    // The reference is stored as the text of its path, not as an instance. One that cannot be
    // resolved gives the property an empty text.
    instance->SetPropertyValue(name, referenced != nullptr ? referenced->GetPathText() : TslyString(),
                               kCimEmbeddedInstance, false);
  }
  Finish(e);
}

CimInstance* CimXmlResponseParser::ReadValueNamedInstance() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kInstanceName) {
      // The name comes first and its keys go into the instance that ReadInstance then fills. A
      // name without keys gives null, and ReadInstance makes the instance from its own CLASSNAME.
      instance = ReadInstanceName(instance);
    } else if (code == kInstance) {
      ReadInstance(instance);
    } else {
      instance = nullptr;
      break;
    }
  }
  Finish(e);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadValueObjectWithPath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  if (At(kInstancePath)) {
    instance = ReadInstancePath();
    // Adds the properties to the instance from the path, so its namespace and keys are kept. If
    // the path gave null, ReadInstance makes a new one with the default namespace.
    if (At(kInstance)) ReadInstance(instance);
  }
  Finish(e);
  return instance;
}
