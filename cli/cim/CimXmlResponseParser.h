// The reader of one CIM-XML response message: a recursive descent over the
// elements responses carry, pulling tokens from libxml2's text reader and
// reporting what it finds to a CimResponse (instances through AddInstance,
// results through AddInstanceEntry and AddValueEntry).
//
// Every element reader consumes its element whole, also when it stops early
// on content it does not expect, so the parse always moves on and a reader
// never runs past its element. An element written as an empty-element tag
// reads as a start tag followed by its end tag. The parse ends at the end
// of input, at an XML error, and at elements nested deeper than
// kCimMaxXmlDepth; the text is refused whole above kCimMaxXmlBytes and when
// an element has more than kCimMaxXmlAttributes attributes.
#ifndef VTDM_CLI_CIM_CIM_XML_RESPONSE_PARSER_H
#define VTDM_CLI_CIM_CIM_XML_RESPONSE_PARSER_H

#include <cstdint>
#include <string>
#include <vector>

#include <libxml/xmlreader.h>

#include "CimResponse.h"
#include "TslyString.h"

class CimInstance;

// Token codes: 0 text, 1 an XML declaration, 2k and 2k + 1 the start and end
// tag of the k-th element of the CIM-XML element list, 140 anything else.
enum : int32_t { kCimTokText = 0, kCimTokXmlDecl = 1, kCimTokOther = 140, kCimTokNone = -1 };
int32_t CimXmlStartCode(const char* elementName);  // 140 for a name not in the list

class CimXmlResponseParser {
 public:
  CimXmlResponseParser(const TslyString& text, const TslyString& defaultNamespace,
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
    bool IsEmpty = false;     // an empty-element start tag
    bool IsBlank = false;     // whitespace
    bool IsElement = false;   // a real start tag (attributes readable)
    uint64_t Seq = 0;
  };
  struct Elem {
    uint64_t Seq;
    int Depth;
  };
  // A start code found before: the reader hands out each element name from
  // its dictionary, so the same name comes back at the same address; the
  // text is compared too, so an address used again for another name is no
  // harm.
  struct KnownName {
    const char* At = nullptr;
    std::string Text;
    int32_t Code = kCimTokOther;
  };
  static constexpr size_t kKnownNames = 64;

  // Token operations.
  bool Ok() const { return m_readResult == 1; }
  bool ReadNode();
  void SkipWhitespace();
  int32_t Classify();
  int32_t StartCodeOf(const char* name);
  bool Advance();
  bool At(int32_t startCode) { return Classify() == startCode; }
  bool AtEnd(const Elem& e);
  Elem Begin();
  void Finish(const Elem& e);
  void SkipElement();
  bool ReadAttr(const char* name, TslyString& out) const;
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

  TslyString m_responseText;
  TslyString m_defaultNamespace;
  xmlTextReaderPtr m_reader = nullptr;
  int32_t m_readResult = -1;
  CimResponse* m_response;
  const char* m_error = nullptr;
  Node m_node;
  uint64_t m_seq = 0;
  KnownName m_known[kKnownNames];
};

#endif
