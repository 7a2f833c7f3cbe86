#include "tests/support/wait.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace plugkit::test {

namespace detail {

::testing::AssertionResult WaitedInVain(const std::string& what, uint32_t limitMs) {
  return ::testing::AssertionFailure() << "waited " << limitMs << " ms for " << what << ", in vain";
}

uint64_t SteadyMilliseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

} // namespace detail

::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& done, uint32_t limitMs) {
  const uint64_t start = detail::SteadyMilliseconds();
  while (!done()) {
    // The condition gets one last look after the limit: a thread that was
    // not scheduled for the whole wait still sees what happened meanwhile.
    if (detail::SteadyMilliseconds() - start >= limitMs)
      return done() ? ::testing::AssertionSuccess() : detail::WaitedInVain(what, limitMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ::testing::AssertionSuccess();
}

namespace {

struct TReturningJob {
  std::function<void()> job;
  std::shared_ptr<std::atomic<bool>> returned;
};

DWORD WINAPI RunJob(void* context) {
  std::unique_ptr<TReturningJob> run(static_cast<TReturningJob*>(context));
  run->job();
  run->returned->store(true);
  return 0;
}

} // namespace

// A thread of the system's own rather than a detached std::thread: under
// Wine such a std::thread was seen, now and then, to end without running its
// function.
::testing::AssertionResult WaitUntilReturned(const std::string& what, std::function<void()> job, uint32_t limitMs) {
  auto returned = std::make_shared<std::atomic<bool>>(false);
  auto* run = new TReturningJob{std::move(job), returned};
  HANDLE thread = CreateThread(nullptr, 0, &RunJob, run, 0, nullptr);
  if (!thread) {
    delete run;
    return ::testing::AssertionFailure() << "no thread to run " << what;
  }
  CloseHandle(thread);
  return WaitUntil(what, [returned] { return returned->load(); }, limitMs);
}

} // namespace plugkit::test
