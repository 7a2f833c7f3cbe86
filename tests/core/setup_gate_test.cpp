#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "core/ISetupGate.h"
#include "tests/support/wait.h"

namespace plugkit {
namespace {

// A little work inside a block or a set-up call, so that the two sides
// would meet there if the gate let them.
void Work() {
  static std::atomic<uint32_t> sink{0};
  for (int i = 0; i < 200; ++i) sink.fetch_add(1, std::memory_order_relaxed);
}

// A block entered one frame deeper than the caller's: the way a host's
// answer to one of the block's calls would start another block.
__attribute__((noinline)) bool EnterNested(ISetupGate& gate) {
  int frame = 0;
  return gate.TryEnterBlock(&frame);
}

TEST(SetupGate, OneHolderAtATimeAndNobodyWaits) {
  ISetupGate gate;
  int outer = 0;
  ASSERT_TRUE(gate.TryEnterBlock(&outer));
  EXPECT_FALSE(gate.TryHold()) << "a set-up call inside the block's own thread";
  EXPECT_FALSE(EnterNested(gate)) << "a block inside a block of the same thread";
  bool otherThreadHeld = true;
  std::thread([&] { otherThreadHeld = gate.TryHold(); }).join();
  EXPECT_FALSE(otherThreadHeld) << "a set-up call beside a running block";
  gate.LeaveBlock();

  ASSERT_TRUE(gate.TryHold());
  EXPECT_FALSE(gate.TryHold()) << "a set-up call inside another";
  bool blockPassed = true;
  std::thread([&] {
    int frame = 0;
    blockPassed = gate.TryEnterBlock(&frame);
  }).join();
  EXPECT_FALSE(blockPassed) << "a block beside a set-up call";
  gate.Release();

  ASSERT_TRUE(gate.TryEnterBlock(&outer)) << "a refusal or a release left the gate shut";
  gate.LeaveBlock();
}

// One thread runs blocks back to back, the way a busy audio thread does,
// while two others make set-up calls: no set-up call ever runs beside a
// block or beside another set-up call, and each side gets its turns
// however little room the other leaves.
TEST(SetupGate, SetUpCallsAndBlocksNeverOverlap) {
  ISetupGate gate;
  std::atomic<int32_t> blocksInside{0}, setupsInside{0}, overlaps{0};
  std::atomic<int64_t> blocks{0}, refusedBlocks{0}, setups{0};
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    while (!stop.load()) {
      int frame = 0;
      if (!gate.TryEnterBlock(&frame)) {
        refusedBlocks.fetch_add(1);
        continue;
      }
      blocksInside.fetch_add(1);
      Work();
      if (setupsInside.load() != 0) overlaps.fetch_add(1);
      blocks.fetch_add(1);
      blocksInside.fetch_sub(1);
      gate.LeaveBlock();
    }
  });
  ASSERT_TRUE(test::WaitUntil("the first blocks", [&] { return blocks.load() > 0; }));

  std::vector<std::thread> setupThreads;
  for (int t = 0; t < 2; ++t) {
    setupThreads.emplace_back([&] {
      while (!stop.load()) {
        if (!gate.TryHold()) continue;
        if (setupsInside.fetch_add(1) != 0) overlaps.fetch_add(1);
        Work();
        if (blocksInside.load() != 0) overlaps.fetch_add(1);
        setups.fetch_add(1);
        setupsInside.fetch_sub(1);
        gate.Release();
      }
    });
  }
  // On a loaded machine either side may sit out thousands of the other's turns.
  EXPECT_TRUE(test::WaitUntil("set-up calls and blocks that met", [&] {
    return setups.load() > 500 && refusedBlocks.load() > 0 && blocks.load() > 500;
  }));
  stop.store(true);
  for (std::thread& t : setupThreads) t.join();
  audio.join();

  EXPECT_EQ(overlaps.load(), 0);
  int frame = 0;
  EXPECT_TRUE(gate.TryEnterBlock(&frame));
  gate.LeaveBlock();
}

// A block that gets stuck on its own thread (in a driver, or in a host call
// that never returns) until released.
struct StuckBlock {
  ISetupGate* gate = nullptr;
  HANDLE release = nullptr;
  std::atomic<bool> inside{false};

  static DWORD WINAPI Run(void* context) {
    auto& s = *static_cast<StuckBlock*>(context);
    int frame = 0;
    if (!s.gate->TryEnterBlock(&frame)) return 1;
    s.inside.store(true);
    WaitForSingleObject(s.release, INFINITE);
    s.gate->LeaveBlock();
    return 0;
  }
};

// A host that ends an audio thread stuck inside a block: the gate that the
// block took is not left shut, whoever asks next, and whether or not the
// host still holds the ended thread's handle. While the stuck thread still
// lives, nobody takes the gate from it.
TEST(SetupGate, AThreadThatEndsInsideABlockLeavesTheGateToWhoeverAsksNext) {
  const struct {
    const char* who;
    bool setUpCall;
    bool handleKept;
  } cases[] = {
      {"a block of a new audio thread, the old thread's handle kept", false, true},
      {"a block of a new audio thread, the old thread's handle closed", false, false},
      {"a set-up call, the old thread's handle kept", true, true},
      {"a set-up call, the old thread's handle closed", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    ISetupGate gate;
    StuckBlock stuck;
    stuck.gate = &gate;
    stuck.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(stuck.release, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, &StuckBlock::Run, &stuck, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(test::WaitUntil("the block to be stuck", [&] { return stuck.inside.load(); }));

    // Asked on a thread of its own, as a new audio thread or a host's
    // user-interface thread would.
    auto ask = [&] {
      bool got = false;
      std::thread([&] {
        int frame = 0;
        got = c.setUpCall ? gate.TryHold() : gate.TryEnterBlock(&frame);
        if (got) c.setUpCall ? gate.Release() : gate.LeaveBlock();
      }).join();
      return got;
    };
    EXPECT_FALSE(ask()) << "the gate was taken from a block that still runs";

    ASSERT_TRUE(TerminateThread(thread, 1));
    ASSERT_EQ(WaitForSingleObject(thread, test::kWaitLimitMs), WAIT_OBJECT_0);
    if (!c.handleKept) CloseHandle(thread);
    EXPECT_TRUE(ask());
    EXPECT_TRUE(ask()) << "the gate was not given back after the take-over";
    if (c.handleKept) CloseHandle(thread);
    CloseHandle(stuck.release);
  }
}

} // namespace
} // namespace plugkit
