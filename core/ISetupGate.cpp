#include "core/ISetupGate.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "core/ThreadLife.h"

namespace plugkit {

// A frame of the current call chain lies between the caller's frame and the
// top of this thread's stack (stacks grow downwards). The frame of a thread
// that ended, even one whose stack this thread now has, lies there only when
// the ended thread had entered the block from a shallower frame than this
// thread's caller, which the same host code path does not.
bool ISetupGate::BlockRunsAround(const void* here) const {
  // The 32-bit headers read the thread block through an intrinsic that
  // GCC's bounds check misreads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  const auto top = reinterpret_cast<uintptr_t>(reinterpret_cast<const NT_TIB*>(NtCurrentTeb())->StackBase);
#pragma GCC diagnostic pop
  const uintptr_t frame = mBlockFrame.load(std::memory_order_relaxed);
  return frame > reinterpret_cast<uintptr_t>(here) && frame < top;
}

bool ISetupGate::TryEnterBlock(const void* frame) {
  const uint32_t self = GetCurrentThreadId();
  uint32_t holder = mHolder.load();
  for (;;) {
    if (holder == kSetupHolder) return false;
    if (holder != kIdle) {
      const bool stillRuns = holder == self ? BlockRunsAround(frame) : !ThreadHasEnded(holder);
      if (stillRuns) return false;
    }
    // Idle, or held by a block whose thread has ended.
    if (mHolder.compare_exchange_strong(holder, self)) break;
  }
  mBlockFrame.store(reinterpret_cast<uintptr_t>(frame), std::memory_order_relaxed);
  return true;
}

void ISetupGate::LeaveBlock() {
  uint32_t self = GetCurrentThreadId();
  mHolder.compare_exchange_strong(self, kIdle);
}

bool ISetupGate::TryHold() {
  const uint32_t self = GetCurrentThreadId();
  uint32_t holder = mHolder.load();
  for (;;) {
    // Another set-up call applies, or this thread is inside its own block.
    if (holder == kSetupHolder || holder == self) return false;
    if (holder != kIdle && !ThreadHasEnded(holder)) return false;
    if (mHolder.compare_exchange_strong(holder, kSetupHolder)) return true;
  }
}

void ISetupGate::Release() { mHolder.store(kIdle); }

} // namespace plugkit
