#include "TslyList.h"

#include "Md5.h"

#include <cstdlib>
#include <cstring>

void* AllocBuffer(size_t size) { return calloc(1, size); }

void FreeBuffer(void* buffer) {
  if (buffer != nullptr) free(buffer);
}

void* AllocBufWrapper(void* /*context*/, size_t size) { return AllocBuffer(size); }

void ResetBuffer(void** buffer) {
  if (buffer == nullptr) return;
  FreeBuffer(*buffer);
  *buffer = nullptr;
}

int InitList(LIST* list) {
  if (list == nullptr) return 1;
  list->count = 0;
  list->head = static_cast<LIST_NODE*>(AllocBuffer(sizeof(LIST_NODE)));
  return list->head != nullptr ? 0 : 1;
}

int AddNode(LIST* list, const void* data, int32_t size) {
  if (list == nullptr || list->head == nullptr || size < 0) return 1;
  LIST_NODE* node = static_cast<LIST_NODE*>(AllocBuffer(sizeof(LIST_NODE)));
  if (node == nullptr) return 1;
  if (data != nullptr && size != 0) {
    node->data = malloc(static_cast<size_t>(size));
    if (node->data == nullptr) {
      FreeBuffer(node);
      return 1;
    }
    memcpy(node->data, data, static_cast<size_t>(size));
  }
  node->size = size;
  // Newest first: a walk from the head visits nodes in reverse order of addition.
  node->next = list->head->next;
  list->head->next = node;
  list->count++;
  return 0;
}

int RemoveNode(LIST* list, LIST_NODE* node) {
  if (list == nullptr || list->head == nullptr || node == nullptr) return 0;
  LIST_NODE* prev = nullptr;
  LIST_NODE* cur = list->head->next;
  while (cur != nullptr && cur != node) {
    prev = cur;
    cur = cur->next;
  }
  if (cur == nullptr) return 0;
  if (prev != nullptr)
    prev->next = cur->next;
  else
    list->head->next = cur->next;
  if (cur->next != nullptr) cur->next->prev = prev;
  FreeBuffer(cur->data);
  FreeBuffer(cur);
  list->count--;
  return 0;
}

LIST_NODE* FindNode(LIST* list, const void* data, int32_t length) {
  if (list == nullptr || list->head == nullptr) return nullptr;
  for (LIST_NODE* n = list->head->next; n != nullptr; n = n->next) {
    if (n->size != length) continue;
    if (length <= 0) return n;
    if (n->data != nullptr && data != nullptr &&
        memcmp(n->data, data, static_cast<size_t>(length)) == 0)
      return n;
  }
  return nullptr;
}

void* GetNodeData(LIST_NODE* node) { return node != nullptr ? node->data : nullptr; }

LIST_NODE* GetNextNode(LIST* list, LIST_NODE* node) {
  if (list != nullptr && list->count == 0) return nullptr;
  if (node != nullptr) return node->next;
  if (list == nullptr || list->head == nullptr) return nullptr;
  return list->head->next;
}

LIST_NODE* GetPrevNode(LIST* /*list*/, LIST_NODE* node) {
  return node != nullptr ? node->prev : nullptr;
}

bool IsEmptyList(LIST* list) {
  return list == nullptr || list->head == nullptr || list->head->next == nullptr ||
         list->count == 0;
}

uint32_t GetNodeCount(LIST* list) { return IsEmptyList(list) ? 0 : list->count; }

int DeleteList(LIST* list) {
  if (list == nullptr) return 0;
  if (list->head != nullptr) {
    while (list->head->next != nullptr) RemoveNode(list, list->head->next);
    FreeBuffer(list->head);
  }
  list->head = nullptr;
  list->count = 0;
  return 0;
}

int FreeList(LIST* list) {
  DeleteList(list);
  FreeBuffer(list);
  return 0;
}

void InitMemArray() {}
void DumpMemArray() {}

uint32_t md_32(const void* data, size_t length) {
  MD5_CTX ctx;
  unsigned char digest[16];
  MD5Init(&ctx);
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // Fed in pieces so that any length fits the 32-bit length of MD5Update.
  while (length > 0) {
    const uint32_t piece = length > 0x10000000u ? 0x10000000u : static_cast<uint32_t>(length);
    MD5Update(&ctx, p, piece);
    p += piece;
    length -= piece;
  }
  MD5Final(digest, &ctx);
  // The machine's (little-endian) word order, as every process derives it.
  uint32_t w[4];
  memcpy(w, digest, sizeof w);
  return w[0] ^ w[1] ^ w[2];
}
