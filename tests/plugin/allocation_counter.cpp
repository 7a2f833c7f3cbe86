// The heap, counted where the calls leave a module: the import table entries
// of the test program (and of the modules handed over) that lead to the
// heap functions, and those of the C runtime each of them takes, are pointed
// at counting forwarders. Every C runtime allocator (malloc, _strdup,
// _aligned_malloc, ...) ends in one of the runtime's heap calls, so none
// escapes, and none is counted twice.

#include "tests/plugin/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// --- Who counts -------------------------------------------------------------------

constexpr int32_t kSlots = 32;
// A slot being taken: no thread has this id (they are multiples of 4).
constexpr DWORD kTaking = ~DWORD{0};

struct Slot {
  std::atomic<DWORD> thread{0};
  std::atomic<int64_t> allocations{0};
  std::atomic<int64_t> frees{0};
};

Slot gSlots[kSlots];
std::atomic<int32_t> gLiveCounters{0};

void Note(bool allocation) {
  if (gLiveCounters.load(std::memory_order_relaxed) == 0) return;
  const DWORD self = GetCurrentThreadId();
  for (Slot& slot : gSlots) {
    if (slot.thread.load(std::memory_order_relaxed) != self) continue;
    (allocation ? slot.allocations : slot.frees).fetch_add(1, std::memory_order_relaxed);
  }
}

// --- The forwarders ---------------------------------------------------------------

// kernel32's heap functions and ntdll's, which they are: the same arguments,
// and a result whose low byte tells success (RtlFreeHeap's BOOLEAN).
using AllocFn = void*(WINAPI*)(HANDLE, DWORD, SIZE_T);
using ReAllocFn = void*(WINAPI*)(HANDLE, DWORD, void*, SIZE_T);
using FreeFn = BOOL(WINAPI*)(HANDLE, DWORD, void*);

// The functions the entries led to, learnt from the first entry patched.
struct Heap {
  AllocFn alloc = nullptr;
  ReAllocFn reAlloc = nullptr;
  FreeFn free = nullptr;
  AllocFn rtlAlloc = nullptr;
  ReAllocFn rtlReAlloc = nullptr;
  FreeFn rtlFree = nullptr;
} gHeap;

void* WINAPI CountedAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  Note(true);
  return gHeap.alloc(heap, flags, size);
}
void* WINAPI CountedReAlloc(HANDLE heap, DWORD flags, void* block, SIZE_T size) {
  Note(true);
  return gHeap.reAlloc(heap, flags, block, size);
}
BOOL WINAPI CountedFree(HANDLE heap, DWORD flags, void* block) {
  if (block) Note(false);
  return gHeap.free(heap, flags, block);
}
void* WINAPI CountedRtlAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  Note(true);
  return gHeap.rtlAlloc(heap, flags, size);
}
void* WINAPI CountedRtlReAlloc(HANDLE heap, DWORD flags, void* block, SIZE_T size) {
  Note(true);
  return gHeap.rtlReAlloc(heap, flags, block, size);
}
BOOL WINAPI CountedRtlFree(HANDLE heap, DWORD flags, void* block) {
  if (block) Note(false);
  return gHeap.rtlFree(heap, flags, block);
}

struct Hook {
  const char* name;
  void* counted;
  void** original;
};

const Hook kHooks[] = {
    {"HeapAlloc", reinterpret_cast<void*>(&CountedAlloc), reinterpret_cast<void**>(&gHeap.alloc)},
    {"HeapReAlloc", reinterpret_cast<void*>(&CountedReAlloc), reinterpret_cast<void**>(&gHeap.reAlloc)},
    {"HeapFree", reinterpret_cast<void*>(&CountedFree), reinterpret_cast<void**>(&gHeap.free)},
    {"RtlAllocateHeap", reinterpret_cast<void*>(&CountedRtlAlloc), reinterpret_cast<void**>(&gHeap.rtlAlloc)},
    {"RtlReAllocateHeap", reinterpret_cast<void*>(&CountedRtlReAlloc), reinterpret_cast<void**>(&gHeap.rtlReAlloc)},
    {"RtlFreeHeap", reinterpret_cast<void*>(&CountedRtlFree), reinterpret_cast<void**>(&gHeap.rtlFree)},
};

const Hook* FindHook(const char* name) {
  for (const Hook& hook : kHooks)
    if (std::strcmp(hook.name, name) == 0) return &hook;
  return nullptr;
}

bool Redirect(ULONG_PTR* entry, void* target) {
  DWORD protection = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) return false;
  // One aligned store: a thread calling through the entry meanwhile reaches
  // either function, and both allocate alike.
  reinterpret_cast<std::atomic<ULONG_PTR>*>(entry)->store(reinterpret_cast<ULONG_PTR>(target));
  VirtualProtect(entry, sizeof *entry, protection, &protection);
  return true;
}

// The module's import descriptors, or null without a readable import table.
const IMAGE_IMPORT_DESCRIPTOR* Imports(HMODULE module) {
  auto* base = reinterpret_cast<const uint8_t*>(module);
  if (!base) return nullptr;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  return reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
}

// Calls visit(name, entry) for each import by name of the descriptor (those
// without a name table cannot be told apart and are skipped).
template <typename Visit>
void ForEachImport(HMODULE module, const IMAGE_IMPORT_DESCRIPTOR& d, Visit visit) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  if (d.OriginalFirstThunk == 0) return;
  auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d.OriginalFirstThunk);
  auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d.FirstThunk);
  for (; names->u1.AddressOfData != 0; ++names, ++entries) {
    if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
    const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
    visit(reinterpret_cast<const char*>(byName->Name), entries->u1.Function);
  }
}

// Points the module's heap imports at the forwarders. False when an entry
// leads elsewhere than the same entry of the modules patched before, or
// could not be changed.
bool CountHeapCalls(HMODULE module) {
  const IMAGE_IMPORT_DESCRIPTOR* d = Imports(module);
  if (!d) return false;
  bool whole = true;
  for (; d->Name; ++d) {
    ForEachImport(module, *d, [&](const char* name, ULONG_PTR& entry) {
      const Hook* hook = FindHook(name);
      if (!hook) return;
      void* current = reinterpret_cast<void*>(entry);
      if (current == hook->counted) return;
      if (*hook->original == nullptr) *hook->original = current;
      if (*hook->original != current || !Redirect(&entry, hook->counted)) whole = false;
    });
  }
  return whole;
}

// The module's own heap calls and those of the C runtime it takes (the
// loaded module its malloc comes from). False when either could not be
// counted, or when the module takes no C runtime that is loaded.
bool CountModule(HMODULE module) {
  const IMAGE_IMPORT_DESCRIPTOR* d = Imports(module);
  if (!d) return false;
  bool whole = CountHeapCalls(module);
  bool runtimeFound = false;
  for (; d->Name; ++d) {
    bool hasMalloc = false;
    ForEachImport(module, *d, [&](const char* name, ULONG_PTR&) { hasMalloc |= std::strcmp(name, "malloc") == 0; });
    if (!hasMalloc) continue;
    const HMODULE runtime = GetModuleHandleA(reinterpret_cast<const char*>(module) + d->Name);
    runtimeFound = runtimeFound || runtime;
    whole = runtime && CountHeapCalls(runtime) && whole;
  }
  return whole && runtimeFound;
}

// The test program counts from before its first test.
const bool gProgramCounted = CountModule(GetModuleHandleW(nullptr));

} // namespace

namespace tessivo_test {

bool CountAllocationsIn(void* module) { return gProgramCounted && CountModule(static_cast<HMODULE>(module)); }

AllocationCounter::AllocationCounter() : mSlot(-1) {
  for (int32_t i = 0; i < kSlots && mSlot < 0; ++i) {
    DWORD free = 0;
    if (!gSlots[i].thread.compare_exchange_strong(free, kTaking)) continue;
    gSlots[i].allocations.store(0);
    gSlots[i].frees.store(0);
    gSlots[i].thread.store(GetCurrentThreadId());
    mSlot = i;
  }
  gLiveCounters.fetch_add(1);
}

AllocationCounter::~AllocationCounter() {
  gLiveCounters.fetch_sub(1);
  if (mSlot >= 0) gSlots[mSlot].thread.store(0);
}

// Without a slot (too many counters at once) or without the program's
// heap calls counted, the answers make any "allocates nothing" check fail.
int64_t AllocationCounter::Count() const {
  return mSlot >= 0 && gProgramCounted ? gSlots[mSlot].allocations.load() : -1;
}

int64_t AllocationCounter::Frees() const { return mSlot >= 0 && gProgramCounted ? gSlots[mSlot].frees.load() : -1; }

} // namespace tessivo_test
