// Named context entries: a process-wide store that maps names to entries
// (an entry kind and a model object, which the entry does not own) and
// remembers one current name. The store owns its entries, also those it
// refuses to store.
#ifndef VTDM_CLI_MODEL_CONTEXT_DATA_OBJ_H
#define VTDM_CLI_MODEL_CONTEXT_DATA_OBJ_H

#include <cstdint>
#include <map>

#include "CliSync.h"
#include "TslyString.h"

class DataObject;

// Statuses of the store.
enum : uint32_t {
  kContextNameTaken = 36,    // a name already stored, without replace
  kContextNameUnknown = 38,  // a name not stored
};

// Kind of an entry that stays stored when it is removed.
enum : uint32_t { kContextKindPinned = 13 };

class ContextDataObj {
 public:
  ContextDataObj(uint32_t kind, DataObject* object) : m_kind(kind), m_object(object) {}
  // Releases nothing: the object is not the entry's.
  virtual ~ContextDataObj() = default;
  ContextDataObj(const ContextDataObj&) = delete;
  ContextDataObj& operator=(const ContextDataObj&) = delete;

  uint32_t GetKind() const { return m_kind; }
  DataObject* GetDataObject() const { return m_object; }
  bool IsKind13() const { return m_kind == kContextKindPinned; }

 private:
  uint32_t m_kind;
  DataObject* m_object;
};

// The entry of a LUN as a target shows it (kind 29): it owns its view and
// keeps the view's LUN number (132 when the view had no implementation).
enum : uint32_t { kContextKindLunOfTarget = 29 };
class ContextLun4TargetView : public ContextDataObj {
 public:
  explicit ContextLun4TargetView(DataObject* view);
  // Deletes the view when it is a LUN4IScsiTargetView.
  ~ContextLun4TargetView() override;

  uint32_t GetNumber() const { return m_number; }

 private:
  uint32_t m_number;
};

class ContextDataObjContainer {
 public:
  static ContextDataObjContainer* GetInstance();
  static void DeleteInstance();

  virtual ~ContextDataObjContainer();
  ContextDataObjContainer(const ContextDataObjContainer&) = delete;
  ContextDataObjContainer& operator=(const ContextDataObjContainer&) = delete;

  // Takes the entry in every case: stores it (deleting the one it replaces)
  // and answers 0, or deletes it and answers 36.
  uint32_t Add(const TslyString& name, ContextDataObj* entry, bool replace);
  // 38 for a name not stored; an entry of kind 13 stays stored.
  uint32_t Remove(const TslyString& name);
  ContextDataObj* Get(const TslyString& name);
  uint32_t SetCurrent(const TslyString& name);
  ContextDataObj* GetCurrent();
  // Deletes every entry; the current name stays.
  void Clear();

  static ContextDataObjContainer* mpData;
  static CCriticalSectionPelorCli mCS;

 private:
  ContextDataObjContainer() = default;

  std::map<TslyString, ContextDataObj*> m_entries;
  TslyString m_current;
};

#endif
