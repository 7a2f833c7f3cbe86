// Hosts that make set-up calls while their audio thread runs blocks: a
// device switched during playback, a host that skips the suspend, one that
// holds a lock of its own around a set-up call while its audio thread waits
// for that lock inside a block, one that answers a call of the block with a
// set-up call, and one that ends a stuck audio thread and starts another.
// Every set-up call returns without waiting for a block; every block runs
// whole, with all of a change or none of it; the audio thread neither
// allocates nor frees; and once the calls stop the instance sounds exactly
// like a fresh one at the last settings.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "api/vst2/VST2Interface.h"
#include "plugin/Tessivo.h"
#include "tests/plugin/allocation_counter.h"
#include "tests/plugin/tessivo_support.h"
#include "tests/plugin/watched_tessivo.h"
#include "tests/support/poisoned.h"
#include "tests/support/wait.h"

namespace vst2test {
namespace {

using tessivo_test::AllocationCounter;
using tessivo_test::LineLengthFor;
using tessivo_test::TWatchedTessivo;

constexpr double kRates[] = {22050.0, 44100.0, 88200.0, 96000.0, 192000.0};
constexpr intptr_t kBlockSizes[] = {512, 64, 4096, 1000, 128, 2048};
// Host blocks shorter and longer than any block size announced.
constexpr int32_t kHostBlocks[] = {512, 37, 4096, 1000, 8000, 64};
constexpr int32_t kLongestHostBlock = 8000;

// A host whose answers a test scripts: what happens on the audio thread
// inside a block's audioMasterGetTime and audioMasterGetCurrentProcessLevel
// before they answer. The record's user field points at it.
struct TScriptedHost {
  std::function<void()> onGetTime;
  std::function<void()> onProcessLevel;
  VstTimeInfo time{};

  static intptr_t VST2_CALL Callback(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float) {
    auto* host = effect != nullptr ? static_cast<TScriptedHost*>(effect->user) : nullptr;
    if (host == nullptr) return 0;
    switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    case audioMasterGetTime:
      if (host->onGetTime) host->onGetTime();
      return reinterpret_cast<intptr_t>(&host->time);
    case audioMasterGetCurrentProcessLevel:
      if (host->onProcessLevel) host->onProcessLevel();
      return kVstProcessLevelRealtime;
    default: return 0;
    }
  }
};

// A plug-in object with the scripted host. Made on the heap: a test whose
// set-up call never returns leaves it behind to the thread that still uses it.
TWatchedTessivo* MakeWithHost(TScriptedHost& host) {
  auto* plugin = new TWatchedTessivo(&TScriptedHost::Callback);
  plugin->EffectRecord()->user = &host;
  return plugin;
}

intptr_t Dispatch(AEffect* effect, int32_t opcode, intptr_t value = 0, float opt = 0.0f, void* ptr = nullptr) {
  return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
}

// Opened, shifted by 5 semitones and 20 cents, 60 % wet, at rate and block
// size, switched on.
void StartShifted(AEffect* effect, double rate, intptr_t blockSize) {
  Dispatch(effect, effOpen);
  effect->setParameter(effect, Coarse, float((5.0 + 12.0) / 24.0));
  effect->setParameter(effect, Fine, float((20.0 + 100.0) / 200.0));
  effect->setParameter(effect, Mix, 0.6f);
  Dispatch(effect, effSetSampleRate, 0, float(rate));
  Dispatch(effect, effSetBlockSize, blockSize);
  Dispatch(effect, effMainsChanged, 1);
}

// Two channels of a noise, block after block the same sequence.
struct Noise {
  uint32_t state = 99u;
  void Fill(std::vector<float> (&channels)[2], int32_t frames) {
    for (std::vector<float>& channel : channels)
      for (int32_t i = 0; i < frames; ++i)
        channel[size_t(i)] = float((state = state * 1664525u + 1013904223u) >> 9) / 8388608.0f - 1.0f;
  }
};

// What the blocks of a render allocated and freed.
struct TBlockHeap {
  int64_t allocations = 0;
  int64_t frees = 0;
};

// The left and right outputs of a stereo noise run through the replacing
// entry in host blocks of `block` frames. With heap, what the blocks
// themselves allocate and free is counted there.
std::vector<float> Render(AEffect* effect, int32_t frames, int32_t block, TBlockHeap* heap = nullptr) {
  std::vector<float> heard;
  heard.reserve(2 * (size_t(frames) + size_t(block)));
  std::vector<float> in[2] = {std::vector<float>(size_t(block)), std::vector<float>(size_t(block))};
  std::vector<float> out[2] = {std::vector<float>(size_t(block)), std::vector<float>(size_t(block))};
  Noise noise;
  for (int32_t start = 0; start < frames; start += block) {
    noise.Fill(in, block);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    {
      AllocationCounter counter;
      effect->processReplacing(effect, inputs, outputs, block);
      if (heap) heap->allocations += counter.Count(), heap->frees += counter.Frees();
    }
    for (const std::vector<float>& channel : out) heard.insert(heard.end(), channel.begin(), channel.end());
  }
  return heard;
}

// What a fresh instance, started at rate and block size, renders.
std::vector<float> FreshRender(double rate, intptr_t blockSize, int32_t frames, int32_t block) {
  Tessivo fresh(nullptr);
  StartShifted(fresh.EffectRecord(), rate, blockSize);
  return Render(fresh.EffectRecord(), frames, block);
}

// The record's three process entries, and one block through the entry given
// (the double one takes the double buffers, the others the float ones).
enum class Entry { Replacing, DoubleReplacing, Accumulating };
constexpr Entry kEntries[] = {Entry::Replacing, Entry::DoubleReplacing, Entry::Accumulating};

void ProcessThrough(AEffect* effect, Entry entry, float** inputs, float** outputs, double** doubleInputs,
                    double** doubleOutputs, int32_t frames) {
  switch (entry) {
  case Entry::Replacing: effect->processReplacing(effect, inputs, outputs, frames); break;
  case Entry::DoubleReplacing: effect->processDoubleReplacing(effect, doubleInputs, doubleOutputs, frames); break;
  case Entry::Accumulating: effect->process(effect, inputs, outputs, frames); break;
  }
}

// An audio thread that runs replacing blocks of one host block size until
// told to stop, counting what matters to the tests.
class TAudioThread {
public:
  TAudioThread(AEffect* effect, int32_t frames) : mEffect(effect), mFrames(frames) {
    mThread = std::thread([this] { Run(); });
  }
  ~TAudioThread() { Stop(); }
  void Stop() {
    mStop.store(true);
    if (mThread.joinable()) mThread.join();
  }
  // The next block is the last one.
  void StopAfterThisBlock() { mLast.store(true); }
  int64_t Blocks() const { return mBlocks.load(); }
  bool Finished() const { return mFinished.load(); }

  int64_t nonFinite = 0, allocations = -1, frees = -1;

private:
  void Run() {
    std::vector<float> in[2] = {std::vector<float>(size_t(mFrames)), std::vector<float>(size_t(mFrames))};
    std::vector<float> out[2] = {std::vector<float>(size_t(mFrames)), std::vector<float>(size_t(mFrames))};
    Noise noise;
    noise.Fill(in, mFrames);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    AllocationCounter counter;
    while (!mStop.load()) {
      mEffect->processReplacing(mEffect, inputs, outputs, mFrames);
      for (const std::vector<float>& channel : out)
        for (float sample : channel)
          if (!std::isfinite(sample)) ++nonFinite;
      mBlocks.fetch_add(1);
      // Told while this block ran (waiting for the host's lock).
      if (mLast.load()) break;
    }
    allocations = counter.Count();
    frees = counter.Frees();
    mFinished.store(true);
  }

  AEffect* mEffect;
  int32_t mFrames;
  std::atomic<bool> mStop{false}, mLast{false}, mFinished{false};
  std::atomic<int64_t> mBlocks{0};
  std::thread mThread;
};

// A host whose audioMasterGetTime takes a lock of the host's own. Made on
// the heap and left behind, with its audio thread, when a set-up call made
// under that lock never returns.
struct TLockingHost {
  TLockingHost() {
    InitializeCriticalSection(&lock);
    host.onGetTime = [this] {
      timeAsked.fetch_add(1);
      EnterCriticalSection(&lock);
      lockTaken.fetch_add(1);
      LeaveCriticalSection(&lock);
    };
  }
  ~TLockingHost() { DeleteCriticalSection(&lock); }

  TScriptedHost host;
  CRITICAL_SECTION lock;
  // Blocks that asked for the time, and those of them that got the lock
  // (counted under it).
  std::atomic<int64_t> timeAsked{0}, lockTaken{0};
};

// The host's user-interface thread holds the host's lock around each set-up
// call while the audio thread, inside a block, waits in audioMasterGetTime
// for that same lock. Each set-up call returns (waiting for the block would
// never end), and the block, once the lock is free, takes the change whole
// when it ends: the last change, a rate, leaves exactly a fresh instance's
// sound. Three runs, as a host repeats such calls.
TEST(SetupWhileProcessing, ASetUpCallUnderTheHostsLockReturnsWhileTheBlockWaitsForTheLock) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    auto world = std::make_unique<TLockingHost>();
    TWatchedTessivo* plugin = MakeWithHost(world->host);
    AEffect* effect = plugin->EffectRecord();
    StartShifted(effect, 44100.0, 512);
    auto audio = std::make_unique<TAudioThread>(effect, 1000);

    struct Change {
      int32_t opcode;
      intptr_t value;
      float rate;
    };
    const Change changes[] = {{effSetSampleRate, 0, 96000.0f}, {effSetBlockSize, 256, 0.0f},
                              {effMainsChanged, 0, 0.0f},       {effMainsChanged, 1, 0.0f},
                              {effSetBlockSize, 4096, 0.0f},    {effSetSampleRate, 0, float(kRates[run])}};
    for (const Change& change : changes) {
      EnterCriticalSection(&world->lock);
      // While this thread holds the lock, a block that asked for the time and
      // has not got the lock waits for it.
      ASSERT_TRUE(plugkit::test::WaitUntil("a block to wait for the host's lock", [&] {
        return world->timeAsked.load() > world->lockTaken.load();
      }));
      const ::testing::AssertionResult returned =
          plugkit::test::WaitUntilReturned("the set-up call made under the host's lock",
                                           [=] { Dispatch(effect, change.opcode, change.value, change.rate); });
      if (!returned) {
        // The block waits for the lock, the set-up call for the block: both
        // threads stay there, and what they use is left to them.
        audio.release();
        world.release();
        FAIL() << returned.message();
      }
      if (&change == &changes[std::size(changes) - 1]) audio->StopAfterThisBlock();
      LeaveCriticalSection(&world->lock);
    }
    ASSERT_TRUE(plugkit::test::WaitUntil("the last block", [&] { return audio->Finished(); }));
    audio->Stop();
    EXPECT_EQ(audio->nonFinite, 0);
    EXPECT_EQ(audio->allocations, 0) << "the audio thread allocated";
    EXPECT_EQ(audio->frees, 0) << "the audio thread freed";
    EXPECT_EQ(plugin->overlaps.load(), 0);
    EXPECT_EQ(plugin->halfChanges.load(), 0);
    // The block that waited took the last rate when it ended.
    EXPECT_EQ(plugin->LineLength, LineLengthFor(kRates[run]));
    EXPECT_EQ(plugin->BlockSize(), 4096);
    EXPECT_EQ(Dispatch(effect, effGetTailSize), LineLengthFor(kRates[run]));
    world->host.onGetTime = nullptr;
    EXPECT_EQ(Render(effect, 20000, 4096), FreshRender(kRates[run], 4096, 20000, 4096));
    Dispatch(effect, effClose);
  }
}

// A host that answers audioMasterGetCurrentProcessLevel, on the audio thread
// inside a block, with a set-up call: the call returns, the block completes
// as it began, and the next block runs with the new settings. The block side
// allocates and frees nothing; a larger block size's scratch is made by the
// host's set-up call itself, on the thread the host chose.
TEST(SetupWhileProcessing, ASetUpCallFromInsideTheBlockTakesEffectWithTheNextBlock) {
  const struct {
    const char* what;
    int32_t from, to;
    double rate;
  } cases[] = {
      {"a shorter block size", 512, 128, 44100.0},
      {"a longer block size", 128, 2048, 44100.0},
      {"a sample rate", 512, 512, 96000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedHost host;
    TWatchedTessivo* plugin = MakeWithHost(host);
    AEffect* effect = plugin->EffectRecord();
    StartShifted(effect, 44100.0, c.from);
    constexpr int32_t kHostBlock = 3000;
    std::vector<float> in[2] = {std::vector<float>(kHostBlock), std::vector<float>(kHostBlock)};
    std::vector<float> out[2] = {std::vector<float>(kHostBlock), std::vector<float>(kHostBlock)};
    Noise().Fill(in, kHostBlock);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};

    int64_t outside = -1, insideSetUp = -1, freesOutside = -1, freesInsideSetUp = -1;
    int32_t largestBefore = -1, largestAfter = -1, lengthInside = -1;
    bool armed = true;
    host.onProcessLevel = [&] {
      if (!armed) return;
      armed = false;
      AllocationCounter setUp;
      if (c.to != c.from) Dispatch(effect, effSetBlockSize, c.to);
      if (c.rate != 44100.0) Dispatch(effect, effSetSampleRate, 0, float(c.rate));
      lengthInside = plugin->LineLength;
      insideSetUp = setUp.Count();
      freesInsideSetUp = setUp.Frees();
    };
    const bool returned = plugkit::test::WaitUntilReturned("the block and the set-up call made inside it", [&] {
      AllocationCounter block;
      for (std::vector<float>& channel : out) std::fill(channel.begin(), channel.end(), 9.0f);
      effect->processReplacing(effect, inputs, outputs, kHostBlock);
      largestBefore = plugin->largestBlock.load();
      plugin->Forget();
      effect->processReplacing(effect, inputs, outputs, kHostBlock);
      largestAfter = plugin->largestBlock.load();
      outside = block.Count() - insideSetUp;
      freesOutside = block.Frees() - freesInsideSetUp;
    });
    ASSERT_TRUE(returned);
    EXPECT_EQ(largestBefore, c.from) << "the block did not run as it began";
    EXPECT_EQ(lengthInside, LineLengthFor(44100.0)) << "the block met the change while it ran";
    EXPECT_EQ(largestAfter, c.to) << "the next block did not use the new block size";
    EXPECT_EQ(plugin->LineLength, LineLengthFor(c.rate));
    EXPECT_EQ(plugin->halfChanges.load(), 0);
    EXPECT_EQ(plugin->overlaps.load(), 0);
    for (const std::vector<float>& channel : out)
      for (float sample : channel) ASSERT_TRUE(std::isfinite(sample) && sample != 9.0f);
    EXPECT_EQ(outside, 0) << "the blocks allocated";
    EXPECT_EQ(freesOutside, 0) << "the blocks freed";
    if (c.to <= c.from) {
      EXPECT_EQ(insideSetUp, 0) << "a set-up call that needs no memory allocated";
    }
    EXPECT_EQ(freesInsideSetUp, 0);
    Dispatch(effect, effClose);
  }
}

// A stuck block, in a driver or a host call that never returns on the audio
// thread, whose host gives up on it: it ends the thread and starts another.
struct TStuckAudioThread {
  AEffect* effect = nullptr;
  std::atomic<DWORD> thread{0};
  std::atomic<bool> stuck{false};
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  ~TStuckAudioThread() { CloseHandle(never); }
  // In audioMasterGetTime: the stuck thread's third block stays there.
  void OnGetTime() {
    if (GetCurrentThreadId() != thread.load()) return;
    if (++mBlocks < 3) return;
    stuck.store(true);
    WaitForSingleObject(never, INFINITE);
  }
  static DWORD WINAPI Run(void* context) {
    auto& s = *static_cast<TStuckAudioThread*>(context);
    std::vector<float> buffers[4] = {std::vector<float>(256), std::vector<float>(256), std::vector<float>(256),
                                     std::vector<float>(256)};
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    s.thread.store(GetCurrentThreadId());
    for (;;) s.effect->processReplacing(s.effect, inputs, outputs, 256);
  }

private:
  int mBlocks = 0;
};

// A host ends an audio thread that got stuck inside a block and starts a new
// one. Nothing is left held: the set-up calls made meanwhile return, the new
// thread's blocks sound, with the change those calls made, exactly as a
// fresh instance at its settings sounds (and without allocating), and the
// suspend and the close that hosts send then return.
TEST(SetupWhileProcessing, AnAudioThreadEndedInsideABlockLeavesNothingHeld) {
  TScriptedHost host;
  TStuckAudioThread stuck;
  host.onGetTime = [&] { stuck.OnGetTime(); };
  TWatchedTessivo* plugin = MakeWithHost(host);
  AEffect* effect = plugin->EffectRecord();
  StartShifted(effect, 44100.0, 512);
  stuck.effect = effect;
  HANDLE first = CreateThread(nullptr, 0, &TStuckAudioThread::Run, &stuck, 0, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(plugkit::test::WaitUntil("the block to get stuck", [&] { return stuck.stuck.load(); }));
  ASSERT_TRUE(plugkit::test::WaitUntilReturned("a rate set while the block is stuck",
                                               [&] { Dispatch(effect, effSetSampleRate, 0, 48000.0f); }));

  ASSERT_TRUE(TerminateThread(first, 1));
  ASSERT_EQ(WaitForSingleObject(first, plugkit::test::kWaitLimitMs), WAIT_OBJECT_0);
  CloseHandle(first);

  std::vector<float> heard;
  TBlockHeap heap;
  ASSERT_TRUE(plugkit::test::WaitUntilReturned("the new audio thread's blocks",
                                               [&] { heard = Render(effect, 20000, 512, &heap); }));
  EXPECT_EQ(heap.allocations, 0);
  EXPECT_EQ(heap.frees, 0);
  EXPECT_EQ(heard, FreshRender(48000.0, 512, 20000, 512));
  EXPECT_EQ(plugin->LineLength, LineLengthFor(48000.0));

  EXPECT_TRUE(plugkit::test::WaitUntilReturned("the suspend", [&] { Dispatch(effect, effMainsChanged, 0); }));
  EXPECT_TRUE(plugkit::test::WaitUntilReturned("the close", [&] { Dispatch(effect, effClose); }));
}

// A host that closes the plug-in while a block runs: from inside one of the
// block's own host calls, on the audio thread, or from its user-interface
// thread while the audio thread waits inside such a call. The close returns
// at once, the block runs to its end and writes its output, and the object
// goes only when the block has returned: nothing of the block touches it
// after the delete (it is kept poisoned).
TEST(SetupWhileProcessing, AClosedPlugInGoesWhenTheRunningBlockReturns) {
  using PoisonedTessivo = plugkit::test::Poisoned<Tessivo>;
  for (Entry entry : kEntries)
    for (bool fromAnotherThread : {false, true}) {
      SCOPED_TRACE(testing::Message() << "entry " << static_cast<int>(entry)
                                      << (fromAnotherThread ? ", closed on another thread" : ", closed inside"));
      TScriptedHost host;
      PoisonedTessivo* plugin = PoisonedTessivo::Make(&TScriptedHost::Callback);
      AEffect* effect = plugin->EffectRecord();
      effect->user = &host;
      StartShifted(effect, 44100.0, 512);
      const int before = PoisonedTessivo::Deleted();
      std::atomic<bool> closed{false};
      bool closeReturned = false;
      int deletedInside = -1;
      bool armed = true;
      host.onGetTime = [&] {
        if (!armed) return;
        armed = false;
        if (fromAnotherThread) {
          std::thread closer([&] {
            Dispatch(effect, effClose);
            closed.store(true);
          });
          closeReturned = plugkit::test::WaitUntil("the close", [&] { return closed.load(); });
          closer.join();
        } else {
          Dispatch(effect, effClose);
          closeReturned = true;
        }
        deletedInside = PoisonedTessivo::Deleted() - before;
      };

      constexpr int32_t kFrames = 300;
      std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
      Noise().Fill(in, kFrames);
      float* inputs[2] = {in[0].data(), in[1].data()};
      std::vector<float> out[2] = {std::vector<float>(kFrames, 9.0f), std::vector<float>(kFrames, 9.0f)};
      float* outputs[2] = {out[0].data(), out[1].data()};
      std::vector<double> inD[2] = {std::vector<double>(kFrames, 0.25), std::vector<double>(kFrames, 0.25)};
      std::vector<double> outD[2] = {std::vector<double>(kFrames, 9.0), std::vector<double>(kFrames, 9.0)};
      double* inputsD[2] = {inD[0].data(), inD[1].data()};
      double* outputsD[2] = {outD[0].data(), outD[1].data()};
      ProcessThrough(effect, entry, inputs, outputs, inputsD, outputsD, kFrames);

      EXPECT_TRUE(closeReturned);
      EXPECT_EQ(deletedInside, 0) << "deleted while its block ran";
      EXPECT_EQ(PoisonedTessivo::Deleted(), before + 1) << "not deleted once the block returned";
      EXPECT_TRUE(PoisonedTessivo::Untouched(before));
      // What the block added to the outputs (the accumulating entry adds to
      // what is there): the shifted noise, nowhere 0 throughout.
      int32_t written = 0;
      for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kFrames; ++i) {
          const double heard = entry == Entry::DoubleReplacing ? outD[c][size_t(i)] : double(out[c][size_t(i)]);
          ASSERT_TRUE(std::isfinite(heard));
          written += heard != 9.0;
        }
      EXPECT_GT(written, kFrames) << "the block left its output unwritten";
    }
}

// A block that may not run (the host processing again from inside one of the
// block's own calls, on the same thread) touches nothing: the replacing
// entries leave silence in every output, the accumulating one adds nothing,
// and the outer block goes on undisturbed.
TEST(SetupWhileProcessing, ABlockThatMayNotRunLeavesSilence) {
  for (Entry entry : kEntries) {
    SCOPED_TRACE(static_cast<int>(entry));
    TScriptedHost host;
    TWatchedTessivo* plugin = MakeWithHost(host);
    AEffect* effect = plugin->EffectRecord();
    StartShifted(effect, 44100.0, 512);
    constexpr int32_t kFrames = 300;
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    Noise().Fill(in, kFrames);
    float* inputs[2] = {in[0].data(), in[1].data()};
    std::vector<float> innerOut[2] = {std::vector<float>(kFrames, 7.0f), std::vector<float>(kFrames, 7.0f)};
    std::vector<double> innerIn[2] = {std::vector<double>(kFrames, 0.5), std::vector<double>(kFrames, 0.5)};
    std::vector<double> innerOutD[2] = {std::vector<double>(kFrames, 7.0), std::vector<double>(kFrames, 7.0)};
    bool armed = true;
    host.onGetTime = [&] {
      if (!armed) return;
      armed = false;
      float* outputs[2] = {innerOut[0].data(), innerOut[1].data()};
      double* dInputs[2] = {innerIn[0].data(), innerIn[1].data()};
      double* dOutputs[2] = {innerOutD[0].data(), innerOutD[1].data()};
      ProcessThrough(effect, entry, inputs, outputs, dInputs, dOutputs, kFrames);
    };
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    float* outputs[2] = {out[0].data(), out[1].data()};
    effect->processReplacing(effect, inputs, outputs, kFrames);

    const float innerExpected = entry == Entry::Accumulating ? 7.0f : 0.0f;
    for (int c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kFrames; ++i) {
        if (entry == Entry::DoubleReplacing) {
          ASSERT_EQ(innerOutD[c][size_t(i)], 0.0) << c << ":" << i;
        } else {
          ASSERT_EQ(innerOut[c][size_t(i)], innerExpected) << c << ":" << i;
        }
      }
    Tessivo fresh(nullptr);
    StartShifted(fresh.EffectRecord(), 44100.0, 512);
    std::vector<float> expected[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    float* expectedOutputs[2] = {expected[0].data(), expected[1].data()};
    fresh.EffectRecord()->processReplacing(fresh.EffectRecord(), inputs, expectedOutputs, kFrames);
    EXPECT_EQ(out[0], expected[0]) << "the outer block was disturbed";
    EXPECT_EQ(out[1], expected[1]);
    Dispatch(effect, effClose);
  }
}

// Rates across every line length, block sizes, suspends and resumes and
// speaker arrangements, from two host threads and from inside the audio
// thread's own blocks, for several seconds while the audio thread runs
// every entry in host blocks of every length. No block meets half a change,
// nothing goes wrong, the audio thread neither allocates nor frees, and
// afterwards the instance holds the last settings and, suspended and resumed
// as hosts do, plays exactly what a fresh one plays.
TEST(SetupWhileProcessing, AnyMixOfSetUpCallsLeavesTheInstanceAsAFreshOne) {
  TScriptedHost host;
  std::atomic<bool> fromInside{false};
  TWatchedTessivo* plugin = MakeWithHost(host);
  AEffect* effect = plugin->EffectRecord();
  StartShifted(effect, 44100.0, 512);
  // Now and then the host resumes once more, from inside a block.
  host.onProcessLevel = [&] {
    if (fromInside.exchange(false)) Dispatch(effect, effMainsChanged, 1);
  };

  std::atomic<bool> stop{false}, audioDone{false}, otherDone{false};
  std::atomic<int64_t> blocks{0};
  int64_t nonFinite = 0, allocations = -1, frees = -1;
  std::thread audio([&] {
    // The host's buffers exist before the counting starts.
    std::vector<float> fIn[2], fOut[2];
    std::vector<double> dIn[2], dOut[2];
    for (int c = 0; c < 2; ++c) {
      fIn[c].resize(kLongestHostBlock), fOut[c].resize(kLongestHostBlock);
      dIn[c].resize(kLongestHostBlock), dOut[c].resize(kLongestHostBlock);
      for (int32_t i = 0; i < kLongestHostBlock; ++i) {
        fIn[c][size_t(i)] = float(std::sin(0.01 * (c + 1) * i));
        dIn[c][size_t(i)] = std::sin(0.013 * (c + 1) * i);
      }
    }
    float* fInputs[2] = {fIn[0].data(), fIn[1].data()};
    float* fOutputs[2] = {fOut[0].data(), fOut[1].data()};
    double* dInputs[2] = {dIn[0].data(), dIn[1].data()};
    double* dOutputs[2] = {dOut[0].data(), dOut[1].data()};
    AllocationCounter counter;
    for (uint32_t n = 0; !stop.load(); ++n) {
      const int32_t frames = kHostBlocks[n % std::size(kHostBlocks)];
      // All three entries: replacing, double replacing and accumulating.
      switch (n % 3) {
      case 0: effect->processReplacing(effect, fInputs, fOutputs, frames); break;
      case 1: effect->processDoubleReplacing(effect, dInputs, dOutputs, frames); break;
      default:
        for (std::vector<float>& channel : fOut) std::fill(channel.begin(), channel.begin() + frames, 0.0f);
        effect->process(effect, fInputs, fOutputs, frames);
        break;
      }
      for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i)
          if (!std::isfinite(n % 3 == 1 ? dOut[c][size_t(i)] : double(fOut[c][size_t(i)]))) ++nonFinite;
      blocks.fetch_add(1);
    }
    allocations = counter.Count();
    frees = counter.Frees();
    audioDone.store(true);
  });
  ASSERT_TRUE(plugkit::test::WaitUntil("the first blocks", [&] { return blocks.load() > 10; }));

  // A second host thread suspends, resumes and rearranges the speakers.
  std::atomic<int64_t> others{0};
  std::thread other([&] {
    VstSpeakerArrangement mono{}, stereo{};
    mono.numChannels = 1;
    stereo.numChannels = 2;
    for (uint32_t n = 0; !stop.load(); ++n) {
      switch (n % 4) {
      case 0: Dispatch(effect, effMainsChanged, 0); break;
      case 1: Dispatch(effect, effMainsChanged, 1); break;
      case 2: Dispatch(effect, effSetSpeakerArrangement, reinterpret_cast<intptr_t>(&mono), 0.0f, &stereo); break;
      default: Dispatch(effect, effSetSpeakerArrangement, reinterpret_cast<intptr_t>(&stereo), 0.0f, &stereo); break;
      }
      others.fetch_add(1);
    }
    otherDone.store(true);
  });

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int64_t changes = 0;
  double lastRate = 0.0;
  intptr_t lastBlockSize = 0;
  for (size_t i = 0; std::chrono::steady_clock::now() < end || changes < 200; ++i) {
    lastRate = kRates[i % std::size(kRates)];
    Dispatch(effect, effSetSampleRate, 0, float(lastRate));
    if (i % 3 == 0) {
      lastBlockSize = kBlockSizes[(i / 3) % std::size(kBlockSizes)];
      Dispatch(effect, effSetBlockSize, lastBlockSize);
    }
    if (i % 5 == 0) fromInside.store(true);
    ++changes;
  }
  const int64_t blocksWhileChanging = blocks.load();
  stop.store(true);
  const bool ended = plugkit::test::WaitUntil("the audio thread and the other host thread to stop", [&] {
    return audioDone.load() && otherDone.load();
  });
  if (!ended) {
    // A set-up call waits for a block that never ends: the threads are left behind.
    other.detach();
    audio.detach();
    FAIL() << "a set-up call never returned";
  }
  other.join();
  audio.join();
  // The host's last word on the speakers, from its user-interface thread.
  VstSpeakerArrangement stereo{};
  stereo.numChannels = 2;
  Dispatch(effect, effSetSpeakerArrangement, reinterpret_cast<intptr_t>(&stereo), 0.0f, &stereo);

  EXPECT_GT(blocksWhileChanging, 100) << "the changes hardly met any block";
  EXPECT_GT(others.load(), 100);
  EXPECT_EQ(plugin->overlaps.load(), 0) << "stream resets ran beside blocks";
  EXPECT_EQ(plugin->halfChanges.load(), 0) << "blocks met part of a change";
  EXPECT_EQ(nonFinite, 0);
  EXPECT_EQ(allocations, 0) << "the audio thread allocated";
  EXPECT_EQ(frees, 0) << "the audio thread freed";
  EXPECT_EQ(plugin->LineLength, LineLengthFor(lastRate));
  EXPECT_EQ(plugin->BlockSize(), lastBlockSize);
  EXPECT_EQ(Dispatch(effect, effGetTailSize), LineLengthFor(lastRate));

  // A host's suspend and resume, and the instance plays exactly what a fresh
  // one plays at the last rate and block size, in host blocks longer than
  // that as well.
  host.onProcessLevel = nullptr;
  Dispatch(effect, effMainsChanged, 0);
  Dispatch(effect, effMainsChanged, 1);
  for (int32_t hostBlock : {int32_t(lastBlockSize), 3000}) {
    SCOPED_TRACE(hostBlock);
    ASSERT_EQ(Render(effect, 24000, hostBlock), FreshRender(lastRate, lastBlockSize, 24000, hostBlock));
    Dispatch(effect, effMainsChanged, 0);
    Dispatch(effect, effMainsChanged, 1);
  }
  Dispatch(effect, effClose);
}

} // namespace
} // namespace vst2test
