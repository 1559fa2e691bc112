// The reader of one CIM-XML response message: a recursive descent over the
// elements responses carry, pulling tokens that libxml2's SAX2 push parser
// reports (element starts and ends, text, comments, processing instructions,
// entity references), and reporting what it finds to a CimResponse
// (instances through AddInstance, results through AddInstanceEntry and
// AddValueEntry).
//
// The text is pushed to libxml2 in pieces as the descent asks for tokens, so
// only the tokens of the piece at hand are held. The tokens are those a tree
// of the text would have: a text token is a whole text node (its pieces, its
// character and entity references and CDATA sections joined), and blank
// text is dropped or kept where libxml2 drops or keeps it in a tree built
// with XML_PARSE_NOBLANKS.
//
// Every element reader consumes its element whole, also when it stops early
// on content it does not expect, so the parse always moves on and a reader
// never runs past its element. An empty-element tag reads as a start tag
// followed by its end tag. The parse ends at the end of input, at an XML
// error, and at a token nested deeper than kCimMaxXmlDepth; the text is
// refused whole above kCimMaxXmlBytes and when an element has more than
// kCimMaxXmlAttributes attributes.
#ifndef VTDM_CLI_CIM_CIM_XML_RESPONSE_PARSER_H
#define VTDM_CLI_CIM_CIM_XML_RESPONSE_PARSER_H

#include <cstdint>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "CimResponse.h"
#include "TslyString.h"

class CimInstance;

// Token codes: 0 text, 1 an XML declaration, 2k and 2k + 1 the start and end
// tag of the k-th element of the CIM-XML element list, 140 anything else.
enum : int32_t { kCimTokText = 0, kCimTokXmlDecl = 1, kCimTokOther = 140, kCimTokNone = -1 };
int32_t CimXmlStartCode(const char* elementName);  // 140 for a name not in the list

class CimXmlResponseParser {
 public:
  // The text's bytes stay the caller's, unchanged, for the parser's life.
  CimXmlResponseParser(const char* text, size_t length, const TslyString& defaultNamespace,
                       CimResponse* response);
  ~CimXmlResponseParser();
  CimXmlResponseParser(const CimXmlResponseParser&) = delete;
  CimXmlResponseParser& operator=(const CimXmlResponseParser&) = delete;

  // True when a message was found and the text was read to its end without
  // an XML error.
  bool Run();
  // Why the text was refused before it was read; null when it was not.
  const char* Error() const { return m_error; }

 private:
  struct Node {
    int32_t Code = kCimTokNone;
    int Depth = 0;
    bool IsEnd = false;
    bool IsBlank = false;     // whitespace
    bool IsElement = false;   // a start tag (attributes readable)
    uint64_t Seq = 0;
    uint32_t AttrBegin = 0;   // in m_attrs
    uint32_t AttrCount = 0;
    size_t TextBegin = 0;     // in m_chars (ended by a NUL once the text is whole)
    size_t TextLength = 0;
  };
  struct Elem {
    uint64_t Seq;
    int Depth;
  };
  // An attribute of a start tag without a prefix: its name from the
  // parser's dictionary, its value as the parser gave it in m_chars (ended
  // by a NUL).
  struct Attr {
    const char* Name;
    size_t ValueBegin;
    bool HasReferences;  // "&#38;" or "&name;" to be read when asked for
  };
  // An element open in the push parse, with what a tree would know of its
  // children so far: whether blank text is dropped depends on it.
  struct Open {
    int32_t Code;
    int Space;       // xml:space as the parser keeps it: -1, 0, 1, -2
    int Mixed;       // the internal subset's word: 1 mixed, 0 elements only, -1 none
    bool HasChildren;
    bool FirstIsText;
    bool LastIsText;
  };
  // An element name's start code found before: the parser hands out each
  // name from its dictionary, so the same name comes back at the same
  // address.
  struct KnownName {
    const void* At = nullptr;
    int32_t Code = kCimTokOther;
  };
  static constexpr size_t kKnownNames = 64;

  // The push parse.
  void StartParse();
  bool Feed();
  bool TokenReady() const;
  void Fail();
  Node* Emit(int depth);
  void CloseText();
  void AddChild(bool isText);
  bool BlankDropped(const unsigned char* ch, int len) const;
  void OnCharacters(const unsigned char* ch, int len);
  int32_t ElementCode(const unsigned char* localName, const unsigned char* prefix,
                      const unsigned char* uri);
  static CimXmlResponseParser* MainOf(void* ctx);
  static void StartElement(void* ctx, const unsigned char* localName, const unsigned char* prefix,
                           const unsigned char* uri, int namespaceCount, const unsigned char** namespaces,
                           int attributeCount, int defaultedCount, const unsigned char** attributes);
  static void EndElement(void* ctx, const unsigned char* localName, const unsigned char* prefix,
                         const unsigned char* uri);
  static void Characters(void* ctx, const unsigned char* ch, int len);
  static void Comment(void* ctx, const unsigned char* value);
  static void Instruction(void* ctx, const unsigned char* target, const unsigned char* data);
  static void Reference(void* ctx, const unsigned char* name);

  // Token operations.
  bool Ok() const { return m_readResult == 1; }
  bool ReadNode();
  void SkipWhitespace();
  int32_t Classify();
  bool Advance();
  bool At(int32_t startCode) { return Classify() == startCode; }
  bool AtEnd(const Elem& e);
  Elem Begin();
  void Finish(const Elem& e);
  void SkipElement();
  const Attr* FindAttr(const char* name) const;
  void AttrText(const Attr& attr, TslyString& out) const;
  bool ReadAttr(const char* name, TslyString& out) const;
  // The type code of a type-name attribute; false, with `type` untouched,
  // when the tag has no such attribute.
  bool ReadType(const char* name, int32_t& type) const;
  TslyString CurrentText() const;
  CimInstance* NewInstance(const TslyString& className);

  // Structure.
  void ReadMessage(CimMessageHeader& header);
  void ReadMultiRsp(CimMessageHeader& header);
  void ReadSimpleRsp(CimMessageHeader& header);
  void ReadMethodResponse(CimMessageHeader& header);
  void ReadIMethodResponse(CimMessageHeader& header);
  TslyString ReadError();
  void ReadReturnValue(CimInstance* instance);
  void ReadParamValues(CimInstance* instance);
  void ReadIReturnValue(CimMessageHeader& header);

  // Objects.
  TslyString ReadValue();
  std::vector<TslyString> ReadValueArray();
  void ReadKeyValue(int32_t& type, TslyString& text);
  void ReadKeyBinding(CimInstance* instance);
  CimInstance* ReadInstanceName(CimInstance* instance);
  TslyString ReadNamespace();
  TslyString ReadLocalNamespacePath();
  void ReadHost();
  bool ReadNamespacePath(CimInstance* instance);
  TslyString ReadClassName();
  bool ReadClassPath(CimInstance* instance, bool local);
  CimInstance* ReadInstancePath();
  CimInstance* ReadLocalInstancePath();
  CimInstance* ReadObjectPath();
  CimInstance* ReadValueReference();
  void ReadInstance(CimInstance*& instance);
  bool ReadProperty(CimInstance* instance);
  bool ReadPropertyArray(CimInstance* instance);
  void ReadPropertyReference(CimInstance* instance);
  CimInstance* ReadValueNamedInstance();
  CimInstance* ReadValueObjectWithPath();

  const char* m_text;
  size_t m_length;
  TslyString m_defaultNamespace;
  xmlSAXHandler m_sax;
  xmlParserCtxtPtr m_ctxt = nullptr;
  size_t m_pushed = 0;       // bytes of the text given to the parser
  bool m_ended = false;      // the parser was told the text ended, or failed
  bool m_failed = false;     // an XML error, or a token nested too deep
  bool m_textOpen = false;   // the last token is text more pieces may join
  std::vector<Node> m_tokens;
  size_t m_nextToken = 0;
  std::vector<Attr> m_attrs;
  std::string m_chars;
  std::vector<Open> m_open;
  int32_t m_readResult = -1;  // 1 a token is at hand, 0 the end, -1 an error
  CimResponse* m_response;
  const char* m_error = nullptr;
  Node m_node;
  uint64_t m_seq = 0;
  KnownName m_known[kKnownNames];
};

#endif
