// One CIM instance kept directly as a CIM-XML "INSTANCE" element in a
// libxml2 document tree of its own, with typed reads and writes of its
// properties: scalar "PROPERTY" elements with one "VALUE", "PROPERTY.ARRAY"
// elements with a "VALUE.ARRAY", and embedded instances held as a copy of
// their "INSTANCE" element inside a "VALUE" of a property of type "string".
// Element names, "NAME" and "TYPE" values are compared exactly.
#ifndef VTDM_CLI_CIM_CIM_XML_INSTANCE_H
#define VTDM_CLI_CIM_CIM_XML_INSTANCE_H

#include <cstdint>
#include <vector>

#include <libxml/tree.h>

#include "TslyString.h"

class CimXmlInstance {
 public:
  // An "INSTANCE" element of the class; not valid for no name or an empty one.
  explicit CimXmlInstance(const char* className);
  // The document of the text in any case; valid only when its root is an
  // "INSTANCE" with a "CLASSNAME".
  explicit CimXmlInstance(const TslyString& xmlText);
  ~CimXmlInstance();
  // A copy takes a document of its own; a move takes the document over.
  CimXmlInstance(const CimXmlInstance& other);
  CimXmlInstance(CimXmlInstance&& other) noexcept;
  CimXmlInstance& operator=(const CimXmlInstance&) = delete;
  CimXmlInstance& operator=(CimXmlInstance&&) = delete;

  bool IsValid() const { return m_valid; }
  // Replaces the tree with the text's when that is an "INSTANCE" element
  // with a "CLASSNAME"; the validity stays as it was.
  bool Load(const TslyString& xmlText);
  // The element without indentation or declaration; empty when not valid.
  TslyString GetXmlText() const;
  bool GetClassName(TslyString& name) const;

  bool FindPropertyElement(const char* name, xmlNodePtr& element, bool array) const;
  bool FindValueElement(xmlNodePtr property, xmlNodePtr& element, bool array) const;

  bool GetValueText(const char* name, const char* type, TslyString& text) const;
  bool SetValueText(const char* name, const char* type, const TslyString& text);
  bool GetValueTexts(const char* name, const char* type, std::vector<TslyString>& texts) const;
  bool SetValueTexts(const char* name, const char* type, const std::vector<TslyString>& texts);

  bool GetString(const char* name, TslyString& value) const;
  bool SetString(const char* name, const TslyString& value);
  bool GetBoolean(const char* name, bool& value) const;
  bool SetBoolean(const char* name, bool value);
  bool GetUint64(const char* name, uint64_t& value) const;
  bool SetUint64(const char* name, uint64_t value);
  bool GetUint32(const char* name, uint32_t& value) const;
  bool SetUint32(const char* name, uint32_t value);
  bool GetUint16(const char* name, uint16_t& value) const;
  bool SetUint16(const char* name, uint16_t value);
  bool GetUint8(const char* name, uint8_t& value) const;
  bool SetUint8(const char* name, uint8_t value);

  // Strings are appended to the list; numbers replace its content.
  bool GetStringArray(const char* name, std::vector<TslyString>& values) const;
  bool SetStringArray(const char* name, const std::vector<TslyString>& values);
  bool GetUint64Array(const char* name, std::vector<uint64_t>& values) const;
  bool SetUint64Array(const char* name, const std::vector<uint64_t>& values);
  bool GetUint32Array(const char* name, std::vector<uint32_t>& values) const;
  bool SetUint32Array(const char* name, const std::vector<uint32_t>& values);
  bool GetUint16Array(const char* name, std::vector<uint16_t>& values) const;
  bool SetUint16Array(const char* name, const std::vector<uint16_t>& values);
  bool GetUint8Array(const char* name, std::vector<uint8_t>& values) const;
  bool SetUint8Array(const char* name, const std::vector<uint8_t>& values);
  // count: the buffer's capacity on entry, the bytes stored on return; a
  // property with more items than the capacity stores nothing.
  bool GetUint8Array(const char* name, uint8_t* buffer, uint32_t& count) const;
  bool SetUint8Array(const char* name, const uint8_t* buffer, uint32_t count);

  bool SetEmbeddedInstance(const char* name, const CimXmlInstance& instance);
  bool SetEmbeddedInstanceArray(const char* name, const std::vector<CimXmlInstance>& instances);
  bool GetEmbeddedInstance(const char* name, CimXmlInstance& instance) const;
  // Appends one instance per embedded element (valid or not).
  bool GetEmbeddedInstanceArray(const char* name, std::vector<CimXmlInstance>& instances) const;

 private:
  CimXmlInstance() = default;
  template <typename T>
  bool GetNumber(const char* name, const char* type, T& value) const;
  template <typename T>
  bool GetNumbers(const char* name, const char* type, std::vector<T>& values) const;
  // The property of the name (scalar or array), made when missing; null
  // when it exists with another type or cannot be made.
  xmlNodePtr PropertyOfType(const char* name, const char* type, bool array);
  xmlNodePtr NewChild(xmlNodePtr parent, const char* element, const TslyString* text);

  bool m_valid = false;
  xmlDocPtr m_document = nullptr;
  xmlNodePtr m_node = nullptr;
};

#endif
