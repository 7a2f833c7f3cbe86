// IApiBase: which thread is the user-interface thread, how it moves to the
// thread of the host's calls, and the tasks that wait for it. Kept apart
// because it is the one part of the base that needs Windows calls.

#include "core/IApiBase.h"

#include "core/ISectionLock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plugkit {

// The Win32 thread id: a read of the thread's own record, so it is safe on a
// host's audio thread (it never allocates, unlike the C runtime's thread ids
// for threads it did not create). Ids are never 0.
uint32_t IApiBase::CurrentThreadTag() { return static_cast<uint32_t>(GetCurrentThreadId()); }

void IApiBase::TakeCallingThread() {
  // The handle keeps the thread's id from being given to a new thread once
  // this one has ended, as Windows does with the ids of ended threads.
  HANDLE handle = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
  ForgetUserInterfaceThread();
  mUserInterfaceThreadHandle = handle;
  mUserInterfaceThread.store(CurrentThreadTag(), std::memory_order_release);
}

void IApiBase::ForgetUserInterfaceThread() {
  if (mUserInterfaceThreadHandle) CloseHandle(static_cast<HANDLE>(mUserInterfaceThreadHandle));
  mUserInterfaceThreadHandle = nullptr;
}

void IApiBase::AdoptUserInterfaceThread() {
  if (OnUserInterfaceThread() || mEditorShown.load(std::memory_order_acquire)) return;
  // Ticks come through the message loop of the thread that scheduled the
  // timer. The old thread's stop first, a tick running there waited for:
  // none runs there once the thread has changed.
  const bool ticking = HasEditorTimer();
  StopEditorTimer();
  {
    // Preset calls on the old thread take the title for the editor under
    // this lock: one still running finishes before the thread changes.
    ISectionGuard guard(StateLock());
    TakeCallingThread();
  }
  if (ticking) StartEditorTimer();
}

bool IApiBase::OnUserInterfaceThread() const {
  return mUserInterfaceThread.load(std::memory_order_acquire) == CurrentThreadTag();
}

void IApiBase::ListTask(IUserInterfaceTask& task) {
  IUserInterfaceTask** end = &mTasks;
  while (*end) end = &(*end)->mNext;
  *end = &task;
}

void IApiBase::UnlistTask(IUserInterfaceTask& task) {
  for (IUserInterfaceTask** at = &mTasks; *at; at = &(*at)->mNext) {
    if (*at != &task) continue;
    *at = task.mNext;
    return;
  }
}

} // namespace plugkit
