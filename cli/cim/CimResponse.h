// A parsed CIM-XML response: the object a caller keeps and asks to parse a
// response text (CimResponse), the message with the header texts of its
// "MESSAGE" element (CimResponseMessage), and its results in the order the
// parser reported them (CimResponseEntry: a returned instance, a returned
// value text or an error text).
//
// Ownership: an entry owns the instance it holds. The response lists every
// instance the parser made, in order; it deletes, at its end or on
// DeleteInstances, those that no entry took, so every instance is deleted
// exactly once.
#ifndef VTDM_CLI_CIM_CIM_RESPONSE_H
#define VTDM_CLI_CIM_CIM_RESPONSE_H

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "CimObjectHeap.h"
#include "TslyString.h"

class CimInstance;

// The header of the message being parsed.
struct CimMessageHeader {
  TslyString Text1;  // left empty by the parser
  TslyString Text2;  // left empty by the parser
  TslyString MessageId;
  TslyString ProtocolVersion;
  TslyString MethodName;   // of the current (I)METHODRESPONSE
  bool IsMultiple = false;
  int32_t ResponseIndex = 0;  // of the current SIMPLERSP in a MULTIRSP
};

enum : int32_t { kCimEntryInstance = 0, kCimEntryValue = 1, kCimEntryError = 2 };

class CimResponseEntry {
 public:
  VTDM_CIM_HEAP_RECORD(CimResponseEntry)

  explicit CimResponseEntry(int32_t kind) : m_kind(kind) {}
  ~CimResponseEntry();
  CimResponseEntry(const CimResponseEntry&) = delete;
  CimResponseEntry& operator=(const CimResponseEntry&) = delete;

  CimInstance* GetInstance() const { return m_instance; }
  // Deletes the instance held before and keeps the new one.
  void SetInstance(CimInstance* instance);
  int32_t GetKind() const { return m_kind; }
  TslyString GetText() const { return m_text; }
  void SetText(const TslyString& text) { m_text = text; }
  TslyString GetMethodName() const { return m_methodName != nullptr ? *m_methodName : TslyString(); }
  void SetMethodName(const TslyString& name) { m_methodName = std::make_shared<const TslyString>(name); }
  // Takes a name that other entries hold too: none of them changes it, a
  // new name replaces the entry's own reference.
  void ShareMethodName(std::shared_ptr<const TslyString> name) { m_methodName = std::move(name); }

 private:
  CimInstance* m_instance = nullptr;
  TslyString m_text;
  // The entries of one method response share its name: a parse makes an
  // entry for every instance.
  std::shared_ptr<const TslyString> m_methodName;
  int32_t m_kind;
};

class CimResponseMessage {
 public:
  explicit CimResponseMessage(const CimMessageHeader& header);
  ~CimResponseMessage();
  CimResponseMessage(const CimResponseMessage&) = delete;
  CimResponseMessage& operator=(const CimResponseMessage&) = delete;

  size_t GetEntryCount() const { return m_entries.size(); }
  // std::out_of_range for a position outside the list.
  CimResponseEntry* GetEntry(size_t position) const { return m_entries.at(position); }
  CimResponseEntry* GetLastEntry() const { return m_entries.empty() ? nullptr : m_entries.back(); }
  void AppendEntry(CimResponseEntry* entry) { m_entries.push_back(entry); }

  TslyString GetHeaderText1() const { return m_headerText1; }
  TslyString GetHeaderText2() const { return m_headerText2; }
  TslyString GetHeaderText3() const { return m_headerText3; }  // the MESSAGE "ID"
  TslyString GetHeaderText4() const { return m_headerText4; }  // its "PROTOCOLVERSION"
  void SetHeaderText1(const TslyString& text) { m_headerText1 = text; }
  void SetHeaderText2(const TslyString& text) { m_headerText2 = text; }
  void SetHeaderText3(const TslyString& text) { m_headerText3 = text; }
  void SetHeaderText4(const TslyString& text) { m_headerText4 = text; }

 private:
  // In blocks that stay where they are as the list grows: a message may
  // hold an entry for each of many thousand instances.
  std::deque<CimResponseEntry*> m_entries;
  TslyString m_headerText1;
  TslyString m_headerText2;
  TslyString m_headerText3;
  TslyString m_headerText4;
};

class CimResponse {
 public:
  CimResponse() = default;
  ~CimResponse();
  CimResponse(const CimResponse&) = delete;
  CimResponse& operator=(const CimResponse&) = delete;

  // The message of the text, or null when the parse fails; the message
  // stays the response's until the next Parse.
  CimResponseMessage* Parse(const TslyString& text, const TslyString& nameSpace);
  // The same for a text given as its bytes (a NUL among them is one of the
  // text's bytes, as in a TslyString), read where they are: a response held
  // in a buffer of the caller's is not copied first. The bytes stay
  // unchanged until Parse returns.
  CimResponseMessage* Parse(const char* text, size_t length, const TslyString& nameSpace);
  CimResponseMessage* GetMessage() const { return m_message.get(); }
  // Why the last Parse refused its text before reading it; empty when it
  // did not.
  TslyString GetParseError() const { return m_parseError; }

  // Called by the parser.
  CimInstance* AddInstance(const TslyString& className);
  void AddValueEntry(const CimMessageHeader& header, const TslyString& text, bool isError);
  void AddInstanceEntry(const CimMessageHeader& header, CimInstance* instance);

  // Every instance the parser made, in order of creation.
  const std::vector<CimInstance*>& GetInstances() const { return m_instances; }
  // Deletes the listed instances that no entry holds and empties the list.
  void DeleteInstances();

 private:
  // Appends entries of the kind until the count passes the response index;
  // at least one. The last entry.
  CimResponseEntry* AppendEntries(const CimMessageHeader& header, int32_t kind);

  std::unique_ptr<CimResponseMessage> m_message;
  std::vector<CimInstance*> m_instances;
  // The instances of m_instances that no entry has taken.
  std::vector<std::unique_ptr<CimInstance>> m_unclaimed;
  // The method name the last entries took, for the next ones of its name.
  std::shared_ptr<const TslyString> m_methodName;
  TslyString m_parseError;
};

#endif
