#pragma once
// A thread of a test standing for a host's loader or worker thread: it runs
// a job (building a plug-in instance, say), then ends, or keeps a message
// loop of its own running until stopped, as a host thread that owns windows
// or timers does. While it pumps, a timer of its own counts how long it has
// pumped, so that a test can wait until the thread had the time to do what
// must not happen (WaitPumped).
//
// A pumping thread also runs the jobs handed to it later (Post, Run), one at
// a time between rounds of its message loop, as a host's user-interface
// thread runs its own work: a job that opens an editor there makes that
// thread the editor's.
//
// Threads: the owner (the test's thread) calls everything; the jobs run on
// the new thread, which the destructor stops and joins.

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/support/wait.h"

namespace plugkit::test {

class HostThread {
public:
  HostThread(std::function<void()> job, bool keepsPumping);
  ~HostThread();
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Waits until the job has run.
  ::testing::AssertionResult WaitJobDone();
  // Waits until the thread's own timer has ticked `ticks` times more than
  // now: it has pumped messages that long since the call. Pumping threads
  // only.
  ::testing::AssertionResult WaitPumped(int ticks);
  // Hands job to the pumping thread and returns at once.
  void Post(std::function<void()> job);
  // Hands job to the pumping thread and waits until it has run there.
  ::testing::AssertionResult Run(std::function<void()> job);
  // Ends the message loop (if any) and joins; nothing when already stopped.
  void Stop();
  // The thread's id, once the job has begun (0 before).
  DWORD Id() const { return mId.load(); }

private:
  void Main(const std::function<void()>& job, bool keepsPumping);
  void RunPostedJobs();

  std::atomic<DWORD> mId{0};
  std::mutex mJobsLock;
  std::deque<std::function<void()>> mJobs;  // under the lock
  std::atomic<int> mJobsPosted{0};
  std::atomic<int> mJobsRun{0};
  std::atomic<bool> mJobDone{false};
  std::atomic<bool> mStop{false};
  std::atomic<int> mPumpTicks{0};
  std::thread mThread;
};

} // namespace plugkit::test
