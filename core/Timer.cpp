#include "core/Timer.h"

#include <new>
#include <utility>

#include <windows.h>

#include "core/IPointerArray.h"
#include "core/ThreadLife.h"

namespace plugkit {

namespace {

class Timer_impl;

// Every running timer of the process, whichever plug-in instance or control
// made it, so that the one timer procedure can find the callback of an id.
// The list does not own the timers; their owners delete them. The lock is
// held only for looking up and changing entries, never while a callback
// runs; CallbackEnded wakes a thread of another thread's timer waiting for
// its callback to return.
struct ITimerList {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE CallbackEnded = CONDITION_VARIABLE_INIT;
  IPointerArray<Timer_impl> Running;
};

ITimerList& TimerList() {
  static ITimerList list;
  return list;
}

// Set the list up while the module loads, before any host thread can race to
// create the first timer.
const ITimerList& kTimerListAtLoad = TimerList();

class IListGuard {
public:
  IListGuard() { AcquireSRWLockExclusive(&TimerList().Lock); }
  ~IListGuard() { ReleaseSRWLockExclusive(&TimerList().Lock); }
  IListGuard(const IListGuard&) = delete;
  IListGuard& operator=(const IListGuard&) = delete;
};

// The callback lives apart from the timer so that a callback may delete its
// own timer: a tick holds a reference on the slot until the call returns.
// References and Busy change only under the list lock.
struct ICallbackSlot {
  explicit ICallbackSlot(ITimerCallback&& callback) : Callback(std::move(callback)) {}
  ITimerCallback Callback;
  int32_t References = 1;
  bool Busy = false;
};

// Drops one reference under the list lock; true when it was the last one and
// the caller now deletes the slot.
bool ReleaseSlot(ICallbackSlot* slot) { return slot && --slot->References == 0; }

class Timer_impl final : public Timer {
public:
  Timer_impl(ITimerCallback&& callback, int32_t intervalMs)
    : mSlot(new (std::nothrow) ICallbackSlot(std::move(callback))), mInterval(intervalMs),
      mThread(GetCurrentThreadId()) {}

  ~Timer_impl() override {
    Stop();
    bool last;
    {
      IListGuard guard;
      last = ReleaseSlot(mSlot);
    }
    // The callback's captures are destroyed outside the lock, unless a tick on
    // this thread is still inside the callback (then the tick frees it).
    if (last) delete mSlot;
  }

  void Cancel() override { Stop(); }

  void Start() {
    if (!mSlot || !mSlot->Callback || mInterval < 0) return;
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(mInterval), &Timer_impl::OnTimerMessage);
    if (id == 0) return;
    IListGuard guard;
    if (!TimerList().Running.Add(this)) {
      // Not listed, it could never be found by its ticks nor stopped again.
      KillTimer(nullptr, id);
      return;
    }
    mId = id;
  }

  static void CALLBACK OnTimerMessage(HWND, UINT, UINT_PTR id, DWORD);

private:
  void Stop() {
    const bool here = GetCurrentThreadId() == mThread;
    bool orphaned = false;
    {
      IListGuard guard;
      ITimerList& list = TimerList();
      if (mId != 0) {
        if (here) {
          KillTimer(nullptr, mId);
        } else {
          // KillTimer cannot reach another thread's timer: its next tick
          // there finds no entry and kills it (OnTimerMessage), so the
          // module that holds the timer procedure stays loaded for it. A
          // thread that has ended took its timers with it.
          orphaned = !ThreadHasEnded(mThread);
        }
        list.Running.Remove(list.Running.Find(this));
        mId = 0;
      }
      // Unlisted, no tick can start the callback again. One that runs on the
      // timer's own thread is waited for, so that whatever it uses may go
      // once this returns; on the timer's own thread it is the caller itself.
      while (!here && mSlot && mSlot->Busy)
        SleepConditionVariableSRW(&list.CallbackEnded, &list.Lock, INFINITE, 0);
    }
    if (orphaned) PinModuleForProcess();
  }

  ICallbackSlot* mSlot; // null when it could not be allocated (never started)
  UINT_PTR mId = 0; // 0 while stopped or never started; guarded by the list lock
  int32_t mInterval;
  DWORD mThread;    // ids are only unique per thread
};

void CALLBACK Timer_impl::OnTimerMessage(HWND, UINT, UINT_PTR id, DWORD) {
  const DWORD thread = GetCurrentThreadId();
  Timer_impl* found = nullptr;
  ICallbackSlot* slot = nullptr;
  {
    IListGuard guard;
    for (Timer_impl* timer : TimerList().Running) {
      if (timer->mId != id || timer->mThread != thread) continue;
      found = timer;
      slot = timer->mSlot;
      break;
    }
    if (found) {
      // A tick that comes while the callback runs a nested message loop.
      if (slot->Busy) return;
      ++slot->References;
      slot->Busy = true;
    }
  }
  if (!found) {
    // A tick of a timer that was stopped from another thread, or one already
    // queued when its timer was stopped: make sure the system timer is gone.
    KillTimer(nullptr, id);
    return;
  }
  // Without the lock: the callback may build, delete or wait for other
  // timers, on any thread. The slot's reference keeps the callback alive
  // should the callback delete its own timer; a delete from another thread
  // waits until Busy is cleared.
  slot->Callback(*found);
  bool last;
  {
    IListGuard guard;
    slot->Busy = false;
    last = ReleaseSlot(slot);
  }
  WakeAllConditionVariable(&TimerList().CallbackEnded);
  if (last) delete slot;
}

} // namespace

Timer* Timer::Schedule(ITimerCallback callback, int32_t intervalMs) {
  Timer_impl* timer = new (std::nothrow) Timer_impl(std::move(callback), intervalMs);
  if (timer) timer->Start();
  return timer;
}

int32_t Timer::RunningCount() {
  IListGuard guard;
  return TimerList().Running.Count();
}

} // namespace plugkit
