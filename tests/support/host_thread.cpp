/*
 * Stands in for a host thread. The constructor starts a thread on Main, which records its id, runs
 * the first job, and then either ends or pumps messages until Stop. Posted jobs wait in a locked
 * queue and run between pump rounds. Counters for posted jobs, run jobs and timer ticks let the
 * owner wait on them through WaitUntil.
 */
#include "tests/support/host_thread.h"

#include <utility>

namespace plugkit::test {

namespace {

// Sets both the counting timer's period and the loop's longest idle wait, so each pass of the loop
// comes round at least this often.
constexpr UINT kPumpTickMs = 10;

} // namespace

HostThread::HostThread(std::function<void()> job, bool keepsPumping)
    : mThread([this, job = std::move(job), keepsPumping] { Main(job, keepsPumping); }) {}

HostThread::~HostThread() { Stop(); }

void HostThread::Main(const std::function<void()>& job, bool keepsPumping) {
  mId = GetCurrentThreadId();
  job();
  mJobDone = true;
  if (!keepsPumping) return;
  // A timer with no window is told apart by its returned id, so only this timer's messages count
  // as ticks, not timers the jobs set.
  const UINT_PTR own = SetTimer(nullptr, 0, kPumpTickMs, nullptr);
  while (!mStop.load()) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_TIMER && m.hwnd == nullptr && m.wParam == own) ++mPumpTicks;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    RunPostedJobs();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpTickMs, QS_ALLINPUT);
  }
  KillTimer(nullptr, own);
}

// The lock is held only to pop a job, so a running job can itself Post without deadlocking.
void HostThread::RunPostedJobs() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> guard(mJobsLock);
      if (mJobs.empty()) return;
      job = std::move(mJobs.front());
      mJobs.pop_front();
    }
    job();
    ++mJobsRun;
  }
}

void HostThread::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> guard(mJobsLock);
    mJobs.push_back(std::move(job));
  }
  ++mJobsPosted;
  // Wakes the loop's wait at once.
  if (const DWORD id = mId.load()) PostThreadMessageA(id, WM_NULL, 0, 0);
}

::testing::AssertionResult HostThread::Run(std::function<void()> job) {
  Post(std::move(job));
  // Jobs run in posting order, so a run count that reaches this post count includes the job just
  // posted.
  const int target = mJobsPosted.load();
  return WaitUntil("the host thread to run a job", [&] { return mJobsRun.load() >= target; });
}

::testing::AssertionResult HostThread::WaitJobDone() {
  return WaitUntil("the host thread's job", [&] { return mJobDone.load(); });
}

::testing::AssertionResult HostThread::WaitPumped(int ticks) {
  const int target = mPumpTicks.load() + ticks;
  return WaitUntil("the host thread to pump on", [&] { return mPumpTicks.load() >= target; });
}

void HostThread::Stop() {
  mStop = true;
  if (mThread.joinable()) mThread.join();
}

} // namespace plugkit::test
