// The adapter record, the library state and the list operations.
#include "AdapterInfo.h"

#include "DriverSeam.h"
#include "NvramOperation.h"
#include "VtmapiLock.h"

#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>
#include <strings.h>
#include <unordered_map>

TMAPI tmapi = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, 0, 0,
               nullptr, nullptr, nullptr, 0, 0, 0, nullptr};

ADAPTER_INFO* AllocateAdapter(void) {
  ADAPTER_INFO* a = static_cast<ADAPTER_INFO*>(calloc(1, sizeof(ADAPTER_INFO)));
  if (a == nullptr) return nullptr;
  a->diag_fd = -1;
  a->diag_sem = -1;
  a->adapter.nic_type = VT_NIC_UNKNOWN;
  a->vendor_id = a->device_id = a->subsystem_vendor_id = a->subsystem_id = 0xFFFFFFFFu;
  a->revision = 0xFFFFFFFFu;
  a->bus_no = a->device_no = 0xFFFFFFFFu;
  a->function_no = 0;
  a->ui_number = 0xFFFFFFFFu;
  a->irq = 0xFFFFFFFFu;
  a->media_type = 0xFFFFFFFFu;
  a->bond_id = 0xFFFFFFFFu;
  a->function_per_port = 1;
  return a;
}

int FreeAdapter(ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 1;
  if (adapter->diag_fd != -1) vtdm::GetDriver().Close(adapter->diag_fd);
  // A record freed in diagnostics mode gives its semaphore set back, so the
  // last user still removes it and the adapter is not held until exit.
  if (adapter->diag_sem != -1) {
    SemSignal(adapter->diag_sem);
    SemClose(adapter->diag_sem);
  }
  free(adapter);
  return 1;
}

int FreeAdapterList(ADAPTER_INFO* first) {
  // Records an NVRAM operation keeps copies of are gone.
  if (first != nullptr) vtdm::AdapterRecordsChanged();
  while (first != nullptr) {
    ADAPTER_INFO* next = first->next;
    FreeAdapter(first);
    first = next;
  }
  return 1;
}

int AppendAdapterList(ADAPTER_INFO* adapter, ADAPTER_INFO** head, ADAPTER_INFO** tail) {
  if (adapter == nullptr || head == nullptr || tail == nullptr) return 0;
  adapter->next = nullptr;
  adapter->prev = *tail;
  if (*tail != nullptr)
    (*tail)->next = adapter;
  else
    *head = adapter;
  *tail = adapter;
  return 1;
}

ADAPTER_INFO* PopAdapterList(ADAPTER_INFO** head, ADAPTER_INFO** tail) {
  if (head == nullptr || tail == nullptr || *head == nullptr) return nullptr;
  ADAPTER_INFO* first = *head;
  *head = first->next;
  if (*head != nullptr)
    (*head)->prev = nullptr;
  else
    *tail = nullptr;
  first->next = first->prev = nullptr;
  return first;
}

ADAPTER_INFO* RemoveAdapterFromList(uint32_t handle, ADAPTER_INFO** head, ADAPTER_INFO** tail) {
  if (head == nullptr || tail == nullptr) return nullptr;
  for (ADAPTER_INFO* a = *head; a != nullptr; a = a->next) {
    if (a->handle != handle) continue;
    if (a->prev != nullptr)
      a->prev->next = a->next;
    else
      *head = a->next;
    if (a->next != nullptr)
      a->next->prev = a->prev;
    else
      *tail = a->prev;
    a->next = a->prev = nullptr;
    return a;
  }
  return nullptr;
}

ADAPTER_INFO* FindAdapter(uint32_t handle, ADAPTER_INFO* first, ADAPTER_INFO* dest) {
  if (dest == nullptr) return nullptr;
  for (ADAPTER_INFO* a = first; a != nullptr; a = a->next) {
    if (a->handle == handle) {
      memcpy(dest, a, sizeof(ADAPTER_INFO));
      return a;
    }
  }
  return nullptr;
}

ADAPTER_INFO* FindAdapterByService(const char* name, ADAPTER_INFO* first, ADAPTER_INFO* dest) {
  if (dest == nullptr || name == nullptr) return nullptr;
  for (ADAPTER_INFO* a = first; a != nullptr; a = a->next) {
    if (strcasecmp(a->service_name, name) == 0) {
      memcpy(dest, a, sizeof(ADAPTER_INFO));
      return a;
    }
  }
  return nullptr;
}

static void SetHandle(ADAPTER_INFO* a, uint32_t handle) {
  a->handle = handle;
  a->adapter.handle = handle;
}

void TakeNextHandle(ADAPTER_INFO* adapter, int skip_zero) {
  if (skip_zero && tmapi.handle_count == 0) tmapi.handle_count = 1;
  SetHandle(adapter, tmapi.handle_count);
  tmapi.handle_count++;
}

namespace {

// A service name as strcasecmp compares it: each byte through tolower.
std::string FoldedName(const char* name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

void ReAssignHandle(ADAPTER_INFO* old_phy, ADAPTER_INFO* old_aux, ADAPTER_INFO* old_iscsi,
                    ADAPTER_INFO* old_fcoe) {
  ADAPTER_INFO* const fresh[] = {tmapi.phy_list, tmapi.aux_list, tmapi.iscsi_list, tmapi.fcoe_list};
  ADAPTER_INFO* const old[] = {old_phy, old_aux, old_iscsi, old_fcoe};

  // Survivors keep their handle (of the first old record of the same name,
  // case aside); the others wait for one.
  uint32_t largest = 0;
  bool any = false;
  for (int i = 0; i < 4; i++) {
    std::unordered_map<std::string, uint32_t> handles;
    for (ADAPTER_INFO* o = old[i]; o != nullptr; o = o->next) handles.emplace(FoldedName(o->service_name), o->handle);
    for (ADAPTER_INFO* a = fresh[i]; a != nullptr; a = a->next) {
      any = true;
      auto it = handles.find(FoldedName(a->service_name));
      const uint32_t handle = it == handles.end() ? 0 : it->second;
      SetHandle(a, handle);
      if (handle > largest) largest = handle;
    }
  }

  // New functions get handles above every handle in use; 0 is never given
  // out (the counter skips it when it wraps).
  tmapi.handle_count = any ? largest + 1 : 0;
  for (int i = 0; i < 4; i++) {
    for (ADAPTER_INFO* a = fresh[i]; a != nullptr; a = a->next) {
      if (a->handle == 0) {
        if (tmapi.handle_count == 0) tmapi.handle_count = 1;
        SetHandle(a, tmapi.handle_count++);
      }
    }
  }
}
