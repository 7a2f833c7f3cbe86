#pragma once
// Counts the heap allocations and frees that one thread makes while a counter
// lives, so that tests can show that a code path allocates and frees nothing.
//
// What is counted: every call to the heap that the C runtime makes (its
// malloc, calloc, realloc and free, and everything built on them: _strdup,
// _wcsdup, _aligned_malloc, _recalloc, operator new and delete, the standard
// containers, the framework's heap blocks), and every heap call that the
// test program, or a module handed to CountAllocationsIn, makes itself:
// HeapAlloc, HeapReAlloc and HeapFree, or ntdll's RtlAllocateHeap,
// RtlReAllocateHeap and RtlFreeHeap. The program's calls are counted from
// the start; a module's from the moment it is handed over (a loaded
// plug-in), until the process ends.
//
// A counter counts the calls of the thread that created it, whatever other
// threads do meanwhile; several counters may live at once, on one thread or
// on several. Count and Frees may be read on any thread once the counted
// thread is done.

#include <cstdint>

namespace tessivo_test {

class AllocationCounter {
public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Heap allocations and reallocations since this counter was created.
  int64_t Count() const;
  // Frees of allocated memory (frees of null do not count) since then.
  int64_t Frees() const;

private:
  int32_t mSlot;
};

// Counts the allocations of a loaded module (an HMODULE) too: its own heap
// calls and those of the C runtime it takes. False when they could not all
// be counted: its import table, or its C runtime's, is unreadable, or its
// heap calls lead elsewhere than the program's.
bool CountAllocationsIn(void* module);

} // namespace tessivo_test
