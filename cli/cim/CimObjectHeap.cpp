/*
 * Serves small objects from large mapped blocks and bigger ones from the global operator new.
 * Allocate reuses a released room of the same size class, or else cuts one at the cursor; Release
 * puts rooms on their class's free list, and blocks are unmapped only by the destructor. One lock
 * guards the lists, the cursor and the block count.
 */
#include "CimObjectHeap.h"

#include <sys/mman.h>

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer New and Delete use the global operators, so it sees each object by
// itself.
#define VTDM_CIM_HEAP_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VTDM_CIM_HEAP_CHECKED 1
#endif
#endif

CimObjectHeap::~CimObjectHeap() {
  while (m_lastBlock != nullptr) {
    void* before = *static_cast<void**>(m_lastBlock);
    munmap(m_lastBlock, kBlockBytes);
    m_lastBlock = before;
  }
}

// A block aligned to its size, so that the kernel can back it with one
// huge page where it makes them on request.
void CimObjectHeap::NewBlock() {
  void* mapped = mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(mapped);
  // Twice the size is mapped so that an aligned block surely fits: for block size B and a start at
  // 1.25B, the block is 2B to 3B, and both ends are unmapped.
  const uintptr_t aligned = (begin + kBlockBytes - 1) & ~static_cast<uintptr_t>(kBlockBytes - 1);
  if (aligned != begin) munmap(mapped, aligned - begin);
  if (aligned + kBlockBytes != begin + 2 * kBlockBytes) {
    munmap(reinterpret_cast<void*>(aligned + kBlockBytes), begin + 2 * kBlockBytes - aligned - kBlockBytes);
  }
  auto* block = reinterpret_cast<char*>(aligned);
  madvise(block, kBlockBytes, MADV_HUGEPAGE);  // a hint: pages of 4 KiB serve as well
  *reinterpret_cast<void**>(block) = m_lastBlock;
  m_lastBlock = block;
  ++m_blocks;
  // The first grain is skipped because it holds the link to the previous block.
  m_cursor = block + kGrain;
  m_end = block + kBlockBytes;
}

void* CimObjectHeap::Allocate(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  const size_t rank = ClassOf(bytes);
  std::lock_guard<std::mutex> hold(m_lock);
  if (Room* room = m_free[rank]) {
    m_free[rank] = room->Next;
    return room;
  }
  const size_t size = rank * kGrain;
  if (static_cast<size_t>(m_end - m_cursor) < size) NewBlock();
  void* room = m_cursor;
  m_cursor += size;
  return room;
}

// The size must be the one allocated with: it picks the free list, or the global operator delete.
void CimObjectHeap::Release(void* at, size_t bytes) noexcept {
  if (at == nullptr) return;
  if (bytes > kLargest) {
    ::operator delete(at);
    return;
  }
  const size_t rank = ClassOf(bytes);
  std::lock_guard<std::mutex> hold(m_lock);
  auto* room = static_cast<Room*>(at);
  room->Next = m_free[rank];
  m_free[rank] = room;
}

size_t CimObjectHeap::BlockCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_blocks;
}

#ifndef VTDM_CIM_HEAP_CHECKED
namespace {

CimObjectHeap& ProcessHeap() {
  // Never deleted, so objects destroyed late in process exit can still be released.
  static CimObjectHeap* heap = new CimObjectHeap;
  return *heap;
}

}  // namespace
#endif

void* CimObjectHeap::New(size_t bytes) {
#ifdef VTDM_CIM_HEAP_CHECKED
  return ::operator new(bytes);
#else
  return ProcessHeap().Allocate(bytes);
#endif
}

void CimObjectHeap::Delete(void* at, size_t bytes) noexcept {
#ifdef VTDM_CIM_HEAP_CHECKED
  (void)bytes;
  ::operator delete(at);
#else
  ProcessHeap().Release(at, bytes);
#endif
}

#undef VTDM_CIM_HEAP_CHECKED
