#include "CimResponse.h"

#include <algorithm>

#include "CimInstance.h"
#include "CimXmlResponseParser.h"

CimResponseEntry::~CimResponseEntry() { delete m_instance; }

void CimResponseEntry::SetInstance(CimInstance* instance) {
  if (instance == m_instance) return;
  delete m_instance;
  m_instance = instance;
}

CimResponseMessage::CimResponseMessage(const CimMessageHeader& header)
    : m_headerText1(header.Text1),
      m_headerText2(header.Text2),
      m_headerText3(header.MessageId),
      m_headerText4(header.ProtocolVersion) {}

CimResponseMessage::~CimResponseMessage() {
  for (CimResponseEntry* entry : m_entries) delete entry;
  m_entries.clear();
}

CimResponse::~CimResponse() {
  m_message.reset();
  m_instances.clear();
  m_unclaimed.clear();
}

CimResponseMessage* CimResponse::Parse(const TslyString& text, const TslyString& nameSpace) {
  return Parse(text.GetString(), static_cast<size_t>(text.GetLength()), nameSpace);
}

CimResponseMessage* CimResponse::Parse(const char* text, size_t length, const TslyString& nameSpace) {
  m_message.reset();
  bool ok;
  {
    CimXmlResponseParser parser(text, length, nameSpace, this);
    ok = parser.Run();
    m_parseError = parser.Error() != nullptr ? parser.Error() : "";
  }
  return ok ? m_message.get() : nullptr;
}

CimInstance* CimResponse::AddInstance(const TslyString& className) {
  auto instance = std::make_unique<CimInstance>(className);
  m_instances.push_back(instance.get());
  m_unclaimed.push_back(std::move(instance));
  return m_instances.back();
}

CimResponseEntry* CimResponse::AppendEntries(const CimMessageHeader& header, int32_t kind) {
  if (!m_message) m_message = std::make_unique<CimResponseMessage>(header);
  if (m_methodName == nullptr || *m_methodName != header.MethodName) {
    m_methodName = std::make_shared<const TslyString>(header.MethodName);
  }
  do {
    auto* entry = new CimResponseEntry(kind);
    entry->ShareMethodName(m_methodName);
    m_message->AppendEntry(entry);
  } while (static_cast<int64_t>(m_message->GetEntryCount()) <= header.ResponseIndex);
  return m_message->GetLastEntry();
}

void CimResponse::AddValueEntry(const CimMessageHeader& header, const TslyString& text, bool isError) {
  CimResponseEntry* last;
  if (isError) {
    if (!m_message) m_message = std::make_unique<CimResponseMessage>(header);
    last = new CimResponseEntry(kCimEntryError);
    m_message->AppendEntry(last);
  } else {
    last = AppendEntries(header, kCimEntryValue);
  }
  if (last->GetText().IsEmpty()) last->SetText(text);
}

void CimResponse::AddInstanceEntry(const CimMessageHeader& header, CimInstance* instance) {
  CimResponseEntry* last = AppendEntries(header, kCimEntryInstance);
  if (last->GetInstance() != nullptr || instance == nullptr) return;
  // The entry takes the instance over from the unclaimed ones; one that
  // another entry holds already, or that the parser did not make, stays
  // where it is.
  auto owned = std::find_if(m_unclaimed.begin(), m_unclaimed.end(),
                            [instance](const std::unique_ptr<CimInstance>& p) { return p.get() == instance; });
  if (owned == m_unclaimed.end()) return;
  owned->release();
  m_unclaimed.erase(owned);
  last->SetInstance(instance);
}

void CimResponse::DeleteInstances() {
  m_unclaimed.clear();
  m_instances.clear();
}
