// C-style helpers of the device-access library: zeroed buffers, a doubly
// linked list with a sentinel node whose nodes own a copy of their data, and
// the 32-bit key derived from an MD5 digest.
#ifndef VTDM_TSLY_LIST_H
#define VTDM_TSLY_LIST_H

#include <cstddef>
#include <cstdint>

typedef struct LIST_NODE {
  void* data;              // the node's own copy, or null
  int32_t size;            // size of that copy
  struct LIST_NODE* next;  // null at the end
  struct LIST_NODE* prev;  // set when the node before it is removed
} LIST_NODE;

// The caller owns the head; the list owns the nodes and their copies.
typedef struct LIST {
  LIST_NODE* head;  // sentinel; head->next is the first node
  uint32_t count;
} LIST;

void* AllocBuffer(size_t size);
void FreeBuffer(void* buffer);
void* AllocBufWrapper(void* context, size_t size);
void ResetBuffer(void** buffer);

int InitList(LIST* list);
// Newest first. 0, or 1 when memory is short.
int AddNode(LIST* list, const void* data, int32_t size);
int RemoveNode(LIST* list, LIST_NODE* node);
LIST_NODE* FindNode(LIST* list, const void* data, int32_t length);
void* GetNodeData(LIST_NODE* node);
// The node after node, or the first node for null.
LIST_NODE* GetNextNode(LIST* list, LIST_NODE* node);
LIST_NODE* GetPrevNode(LIST* list, LIST_NODE* node);
bool IsEmptyList(LIST* list);
uint32_t GetNodeCount(LIST* list);
int DeleteList(LIST* list);
// DeleteList, then frees the head.
int FreeList(LIST* list);
void InitMemArray();
void DumpMemArray();

// Key from the MD5 digest of the bytes: words 0, 1 and 2 (little-endian) XORed.
uint32_t md_32(const void* data, size_t length);

#endif
