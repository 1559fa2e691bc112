// Where the CIM client makes its small records: instances, their property
// records and record lists, and the entries of a response. A parsed
// response of some thousands of instances makes a few hundred thousand of
// them, and each page they touch first costs a page fault: here they are
// cut from blocks of 2 MiB that the kernel may back with huge pages, with
// no header of their own, so that a parse touches fewer pages and takes
// few faults. A freed record's room is kept for the next record of its
// size; blocks are kept for the life of the process.
//
// Builds with AddressSanitizer make and free each record with the global
// operator new and delete instead, so that their checks (leaks, use after
// free, double deletes) see every record.
#ifndef VTDM_CLI_CIM_CIM_OBJECT_HEAP_H
#define VTDM_CLI_CIM_CIM_OBJECT_HEAP_H

#include <cstddef>
#include <limits>
#include <mutex>
#include <new>

class CimObjectHeap {
 public:
  // Rooms are whole multiples of kGrain bytes, aligned to kGrain; requests
  // above kLargest bytes go to the global operator new.
  static constexpr size_t kGrain = 8;
  static constexpr size_t kLargest = 256;
  static constexpr size_t kBlockBytes = 2 * 1024 * 1024;

  CimObjectHeap() = default;
  // Unmaps the blocks: every record made here must be freed before.
  ~CimObjectHeap();
  CimObjectHeap(const CimObjectHeap&) = delete;
  CimObjectHeap& operator=(const CimObjectHeap&) = delete;

  // Room for `bytes`; std::bad_alloc when none can be had.
  void* Allocate(size_t bytes);
  // Gives back room that Allocate made for the same number of bytes.
  void Release(void* at, size_t bytes) noexcept;
  // The blocks mapped so far.
  size_t BlockCount();

  // The process's heap, which the records use (never destroyed, so that a
  // record may be freed at any point of the program's end).
  static void* New(size_t bytes);
  static void Delete(void* at, size_t bytes) noexcept;

 private:
  struct Room {
    Room* Next;
  };
  static constexpr size_t kClasses = kLargest / kGrain + 1;
  static size_t ClassOf(size_t bytes) { return bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain; }
  void NewBlock();

  std::mutex m_lock;
  Room* m_free[kClasses] = {};
  char* m_cursor = nullptr;  // the unused rest of the last block
  char* m_end = nullptr;
  void* m_lastBlock = nullptr;  // each block begins with the address of the one before
  size_t m_blocks = 0;
};

// An allocator of the heap, for the record lists.
template <typename T>
struct CimHeapAllocator {
  using value_type = T;
  static_assert(alignof(T) <= CimObjectHeap::kGrain, "a room is aligned to the heap's grain");

  CimHeapAllocator() = default;
  template <typename U>
  CimHeapAllocator(const CimHeapAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(CimObjectHeap::New(count * sizeof(T)));
  }
  void deallocate(T* at, size_t count) noexcept { CimObjectHeap::Delete(at, count * sizeof(T)); }

  template <typename U>
  bool operator==(const CimHeapAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const CimHeapAllocator<U>&) const noexcept {
    return false;
  }
};

// Class-level operator new and delete of a record type made on the heap.
#define VTDM_CIM_HEAP_RECORD(Type)                                                                    \
  static void* operator new(size_t bytes) {                                                          \
    static_assert(alignof(Type) <= CimObjectHeap::kGrain, "a room is aligned to the heap's grain"); \
    return CimObjectHeap::New(bytes);                                                                \
  }                                                                                                  \
  static void operator delete(void* at, size_t bytes) noexcept { CimObjectHeap::Delete(at, bytes); }

#endif
