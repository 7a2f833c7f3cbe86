// Hosts that call setupProcessing with new sample rates and block sizes
// while their audio thread processes. Through Tessivo.vst3
// (test_module.h): while processing is on, every such set-up is refused, no
// block goes wrong, the audio thread neither allocates nor frees, and
// afterwards the instance plays exactly what a fresh one plays at the rate
// set before processing began. In process: a host that never switches
// processing on has its set-ups taken, each between two blocks and never
// waiting for one; a set-up without a block size is refused; a block that
// meets a set-up being applied leaves silence; and a host that ends an audio
// thread stuck inside a block finds nothing held.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tests/api/vst3/test_module.h"
#include "tests/api/vst3/vst3_fixture.h"
#include "tests/hosts/vst3/HostApplication.h"
#include "tests/hosts/vst3/ParameterChanges.h"
#include "tests/hosts/vst3/PluginInstance.h"
#include "tests/hosts/vst3/PluginModule.h"
#include "tests/plugin/allocation_counter.h"
#include "tests/plugin/tessivo_support.h"
#include "tests/plugin/watched_tessivo.h"
#include "tests/support/poisoned.h"
#include "tests/support/wait.h"

namespace vst3test {
namespace {

using vst3host::PluginInstance;
using vst3host::PluginModule;

constexpr double kStartRate = 44100.0;
constexpr int32 kStartBlock = 512;
constexpr double kRates[] = {22050.0, 44100.0, 88200.0, 96000.0, 192000.0};
constexpr int32 kBlockSizes[] = {64, 4096, 512, 1000, 128};
constexpr int32 kHostBlocks[] = {512, 37, 256, 500, 64};

// Shifted by 5 semitones and 20 cents, 60 % wet, as a host's automation sets it.
void Shift(PluginInstance& plugin) {
  plugin.Controller()->setParamNormalized(0, (5.0 + 12.0) / 24.0);
  plugin.Controller()->setParamNormalized(1, (20.0 + 100.0) / 200.0);
  plugin.Controller()->setParamNormalized(2, 0.6);
}

void Shift(plugkit::IVST3Binding& plugin) {
  plugin.setParamNormalized(0, (5.0 + 12.0) / 24.0);
  plugin.setParamNormalized(1, (20.0 + 100.0) / 200.0);
  plugin.setParamNormalized(2, 0.6);
}

// Both outputs of a stereo noise run through process in blocks of frames.
template <typename Process>
std::vector<float> RenderWith(Process process, int32_t blocks, int32_t frames) {
  std::vector<float> heard;
  std::vector<float> in[2] = {std::vector<float>(size_t(frames)), std::vector<float>(size_t(frames))};
  std::vector<float> out[2] = {std::vector<float>(size_t(frames)), std::vector<float>(size_t(frames))};
  uint32_t noise = 7u;
  for (int32_t b = 0; b < blocks; ++b) {
    for (std::vector<float>& channel : in)
      for (float& sample : channel) sample = float((noise = noise * 1664525u + 1013904223u) >> 9) / 8388608.0f - 1.0f;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    EXPECT_EQ(process(inputs, outputs, frames), kResultOk);
    for (const std::vector<float>& channel : out) heard.insert(heard.end(), channel.begin(), channel.end());
  }
  return heard;
}

std::vector<float> Render(PluginInstance& plugin, int32_t blocks) {
  return RenderWith([&](float** in, float** out, int32 frames) { return plugin.Process32(in, out, frames); }, blocks,
                    kStartBlock);
}

std::vector<float> Render(plugkit::IVST3Binding& plugin, int32_t blocks, int32_t frames) {
  return RenderWith([&](float** in, float** out, int32 n) { return ProcessBlock(plugin, in, 2, out, 2, n); }, blocks,
                    frames);
}

// What a fresh in-process instance, started at rate and block size and
// shifted, renders.
std::vector<float> FreshRender(double rate, int32 maxBlock, int32_t blocks, int32_t frames) {
  Held<Tessivo> fresh(new Tessivo());
  Start(*fresh, rate, maxBlock);
  Shift(*fresh);
  return Render(*fresh, blocks, frames);
}

TEST(SetupWhileProcessing, ModuleRefusesEverySetUpWhileBlocksRun) {
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(TestModulePath(), &error);
  ASSERT_TRUE(module) << error;
  ASSERT_TRUE(tessivo_test::CountAllocationsIn(module->Handle()));
  vst3host::ClassRecord tessivo;
  ASSERT_TRUE(module->FindAudioClass(tessivo));
  IPtr<vst3host::HostApplication> host{new vst3host::HostApplication(), false};
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(*module, tessivo.cid, host, &error);
  ASSERT_TRUE(plugin) << error;

  {
    // The counter sees the module's own allocations: a larger block size
    // grows its buffers, which the host's side of the call does not.
    ProcessSetup larger{kRealtime, kSample32, 8192, kStartRate};
    tessivo_test::AllocationCounter counter;
    ASSERT_EQ(plugin->Processor()->setupProcessing(larger), kResultOk);
    ASSERT_GT(counter.Count(), 0) << "the module's allocations are not counted";
  }
  ASSERT_TRUE(plugin->Start(kStartRate, kStartBlock, kSample32, &error)) << error;
  Shift(*plugin);

  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  int64_t nonFinite = 0, failed = 0, allocations = -1, frees = -1;
  std::thread audio([&] {
    std::vector<float> in[2] = {std::vector<float>(kStartBlock), std::vector<float>(kStartBlock)};
    std::vector<float> out[2] = {std::vector<float>(kStartBlock), std::vector<float>(kStartBlock)};
    for (int c = 0; c < 2; ++c)
      for (int32 i = 0; i < kStartBlock; ++i) in[c][size_t(i)] = float(std::sin(0.01 * (c + 1) * i));
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    tessivo_test::AllocationCounter counter;
    for (uint32_t n = 0; !stop.load(); ++n) {
      const int32 frames = kHostBlocks[n % std::size(kHostBlocks)];
      if (plugin->Process32(inputs, outputs, frames) != kResultOk) ++failed;
      for (int c = 0; c < 2; ++c)
        for (int32 i = 0; i < frames; ++i)
          if (!std::isfinite(out[c][size_t(i)])) ++nonFinite;
      blocks.fetch_add(1);
    }
    allocations = counter.Count();
    frees = counter.Frees();
  });

  ASSERT_TRUE(plugkit::test::WaitUntil("the first blocks", [&] { return blocks.load() > 10; }));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int64_t setups = 0, accepted = 0;
  for (size_t i = 0; std::chrono::steady_clock::now() < end || setups < 200; ++i) {
    ProcessSetup setup{kRealtime, kSample32, kBlockSizes[(i / 5) % std::size(kBlockSizes)],
                       kRates[i % std::size(kRates)]};
    if (plugin->Processor()->setupProcessing(setup) != kResultFalse) ++accepted;
    ++setups;
  }
  const int64_t blocksWhileChanging = blocks.load();
  stop.store(true);
  audio.join();

  EXPECT_GT(blocksWhileChanging, 100) << "the set-ups hardly met any block";
  EXPECT_EQ(accepted, 0) << "of " << setups << " set-ups while processing";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(nonFinite, 0);
  EXPECT_EQ(allocations, 0) << "the audio thread allocated";
  EXPECT_EQ(frees, 0) << "the audio thread freed";

  // Processing switched off and on again: the instance sounds like a fresh one
  // at the rate and block size it was started with.
  ASSERT_EQ(plugin->Processor()->setProcessing(false), kResultOk);
  ASSERT_EQ(plugin->Processor()->setProcessing(true), kResultOk);
  std::unique_ptr<PluginInstance> fresh = PluginInstance::Create(*module, tessivo.cid, host, &error);
  ASSERT_TRUE(fresh) << error;
  ASSERT_TRUE(fresh->Start(kStartRate, kStartBlock, kSample32, &error)) << error;
  Shift(*fresh);
  const std::vector<float> expected = Render(*fresh, 60);
  EXPECT_EQ(Render(*plugin, 60), expected);
  fresh.reset();
  plugin.reset();
}

// A host that never switches processing on (so its set-ups are taken) and
// ends processing on another thread now and then, while its audio thread
// runs blocks: every set-up and every end of processing is applied between
// two blocks, whole, no stream reset ever runs beside a block, and the audio
// thread neither allocates nor frees. Afterwards the instance holds the last
// set-up and, once the host ends and restarts processing, plays exactly what
// a fresh one plays.
TEST(SetupWhileProcessing, SetUpsThatAreTakenNeverMeetARunningBlock) {
  Held<tessivo_test::TWatchedTessivo> plugin(new tessivo_test::TWatchedTessivo());
  ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
  plugin->activateBus(kAudio, kInput, 0, true);
  plugin->activateBus(kAudio, kOutput, 0, true);
  ProcessSetup first{kRealtime, kSample32, kStartBlock, kStartRate};
  ASSERT_EQ(plugin->setupProcessing(first), kResultOk);
  ASSERT_EQ(plugin->setActive(true), kResultOk);
  Shift(*plugin);

  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  int64_t nonFinite = 0, allocations = -1, frees = -1;
  std::thread audio([&] {
    Signal<float> in = Ramp<float>(2, kStartBlock), out(2, kStartBlock);
    tessivo_test::AllocationCounter counter;
    for (uint32_t n = 0; !stop.load(); ++n) {
      const int32 frames = kHostBlocks[n % std::size(kHostBlocks)];
      ProcessBlock(*plugin, in.pointers.data(), 2, out.pointers.data(), 2, frames);
      for (const std::vector<float>& channel : out.data)
        for (int32 i = 0; i < frames; ++i)
          if (!std::isfinite(channel[size_t(i)])) ++nonFinite;
      blocks.fetch_add(1);
    }
    allocations = counter.Count();
    frees = counter.Frees();
  });

  ASSERT_TRUE(plugkit::test::WaitUntil("the first blocks", [&] { return blocks.load() > 10; }));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int64_t setups = 0, refused = 0;
  double lastRate = kStartRate;
  int32 lastBlock = kStartBlock;
  for (size_t i = 0; std::chrono::steady_clock::now() < end || setups < 200; ++i) {
    if (i % 4 == 3) {
      EXPECT_EQ(plugin->setProcessing(false), kResultOk);
      continue;
    }
    lastRate = kRates[i % std::size(kRates)];
    lastBlock = kBlockSizes[(i / 4) % std::size(kBlockSizes)];
    ProcessSetup setup{kRealtime, kSample32, lastBlock, lastRate};
    if (plugin->setupProcessing(setup) != kResultOk) ++refused;
    ++setups;
  }
  stop.store(true);
  audio.join();

  EXPECT_EQ(refused, 0) << "of " << setups << " set-ups of a host that never switched processing on";
  EXPECT_EQ(plugin->overlaps.load(), 0) << "stream resets ran beside blocks";
  EXPECT_EQ(plugin->halfChanges.load(), 0) << "blocks met part of a set-up";
  EXPECT_EQ(nonFinite, 0);
  EXPECT_EQ(allocations, 0) << "the audio thread allocated";
  EXPECT_EQ(frees, 0) << "the audio thread freed";
  EXPECT_EQ(plugin->LineLength, tessivo_test::LineLengthFor(lastRate));
  EXPECT_EQ(plugin->BlockSize(), lastBlock);

  ASSERT_EQ(plugin->setProcessing(false), kResultOk);
  ASSERT_EQ(plugin->setProcessing(true), kResultOk);
  EXPECT_EQ(Render(*plugin, 40, 300), FreshRender(lastRate, lastBlock, 40, 300));
  plugin->setActive(false);
  plugin->terminate();
}

// A set-up without a block size (0 or less) would leave every later block
// silent: it is refused, and nothing of it is taken, not even its rate.
TEST(SetupWhileProcessing, ASetUpWithoutABlockSizeIsRefusedAndChangesNothing) {
  for (int32 maxBlock : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(maxBlock);
    Held<TProbe> plugin(new TProbe());
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    plugin->activateBus(kAudio, kInput, 0, true);
    plugin->activateBus(kAudio, kOutput, 0, true);
    ProcessSetup good{kRealtime, kSample32, 256, kStartRate};
    ASSERT_EQ(plugin->setupProcessing(good), kResultOk);
    const int resets = plugin->streamResets;
    ProcessSetup bad{kRealtime, kSample32, maxBlock, 96000.0};
    EXPECT_EQ(plugin->setupProcessing(bad), kResultFalse);
    EXPECT_EQ(plugin->streamResets, resets);
    EXPECT_EQ(plugin->SampleRate(), kStartRate);
    EXPECT_EQ(plugin->BlockSize(), 256);
    EXPECT_EQ(plugin->LineLength, 2048);

    ASSERT_EQ(plugin->setActive(true), kResultOk);
    ASSERT_EQ(plugin->setProcessing(true), kResultOk);
    Shift(*plugin);
    EXPECT_EQ(Render(*plugin, 20, 300), FreshRender(kStartRate, 256, 20, 300));
    plugin->setActive(false);
    plugin->terminate();
  }
}

// The parameter changes of a block whose host, while the plug-in reads them,
// runs a hook of its own first.
class THookedChanges : public vst3host::ParameterChanges {
public:
  std::function<void()> onRead;
  int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE {
    if (onRead) std::exchange(onRead, nullptr)();
    return ParameterChanges::getParameterCount();
  }
};

// A host that lets go of its last reference while a block runs: from inside
// the block's own reading of its parameter changes, on the audio thread, or
// from its user-interface thread while the audio thread waits in that read.
// The release returns at once, the block runs to its end and writes its
// output, and the object goes only when the block has returned: nothing of
// the block touches it after the delete (it is kept poisoned).
TEST(SetupWhileProcessing, APlugInReleasedDuringABlockGoesWhenTheBlockReturns) {
  using PoisonedTessivo = plugkit::test::Poisoned<Tessivo>;
  for (int32 sampleSize : {int32(kSample32), int32(kSample64)})
    for (bool fromAnotherThread : {false, true}) {
      SCOPED_TRACE(testing::Message() << "sample size " << sampleSize
                                      << (fromAnotherThread ? ", released on another thread" : ", released inside"));
      PoisonedTessivo* plugin = PoisonedTessivo::Make();
      Start(*plugin, kStartRate, kStartBlock, sampleSize);
      Shift(*plugin);
      const int before = PoisonedTessivo::Deleted();
      std::atomic<bool> released{false};
      bool releaseReturned = false;
      int deletedInside = -1;
      THookedChanges changes;
      changes.onRead = [&] {
        if (fromAnotherThread) {
          std::thread host([&] {
            plugin->release();
            released.store(true);
          });
          releaseReturned = plugkit::test::WaitUntil("the release", [&] { return released.load(); });
          host.join();
        } else {
          plugin->release();
          releaseReturned = true;
        }
        deletedInside = PoisonedTessivo::Deleted() - before;
      };
      BlockExtras extras;
      extras.changes = &changes;
      Signal<float> in32 = Ramp<float>(2, 256), out32(2, 256);
      Signal<double> in64 = Ramp<double>(2, 256), out64(2, 256);
      for (auto& channel : out32.data) std::fill(channel.begin(), channel.end(), 9.0f);
      for (auto& channel : out64.data) std::fill(channel.begin(), channel.end(), 9.0);
      const tresult result =
          sampleSize == kSample32
              ? ProcessBlock(*plugin, in32.pointers.data(), 2, out32.pointers.data(), 2, 256, extras)
              : ProcessBlock64(*plugin, in64.pointers.data(), 2, out64.pointers.data(), 2, 256, extras);

      EXPECT_EQ(result, kResultOk);
      EXPECT_TRUE(releaseReturned);
      EXPECT_EQ(deletedInside, 0) << "deleted while its block ran";
      EXPECT_EQ(PoisonedTessivo::Deleted(), before + 1) << "not deleted once the block returned";
      EXPECT_TRUE(PoisonedTessivo::Untouched(before));
      for (int c = 0; c < 2; ++c)
        for (int32 i = 0; i < 256; ++i) {
          const double heard =
              sampleSize == kSample32 ? double(out32.data[size_t(c)][size_t(i)]) : out64.data[size_t(c)][size_t(i)];
          ASSERT_TRUE(std::isfinite(heard) && heard != 9.0) << "the block left its output unwritten at " << c << ":"
                                                            << i;
        }
    }
}

// A block that comes while a set-up is being applied (here from inside the
// stream reset it brings) may not run: it leaves silence in every output
// channel, in either sample size, and touches nothing else.
TEST(SetupWhileProcessing, ABlockThatMeetsASetUpBeingAppliedLeavesSilence) {
  for (int32 sampleSize : {int32(kSample32), int32(kSample64)}) {
    SCOPED_TRACE(sampleSize);
    Held<tessivo_test::TWatchedTessivo> plugin(new tessivo_test::TWatchedTessivo());
    Start(*plugin, kStartRate, kStartBlock, sampleSize);
    Shift(*plugin);
    Signal<float> in32 = Ramp<float>(2, 256), out32(2, 256);
    Signal<double> in64 = Ramp<double>(2, 256), out64(2, 256);
    for (auto& channel : out32.data) std::fill(channel.begin(), channel.end(), 7.0f);
    for (auto& channel : out64.data) std::fill(channel.begin(), channel.end(), 7.0);
    tresult result = kResultFalse;
    bool armed = true, blockReturned = false;
    plugin->insideReset = [&] {
      if (!armed) return;
      armed = false;
      blockReturned = plugkit::test::WaitUntilReturned("a block beside the set-up", [&] {
        if (sampleSize == kSample32)
          result = ProcessBlock(*plugin, in32.pointers.data(), 2, out32.pointers.data(), 2, 256);
        else
          result = ProcessBlock64(*plugin, in64.pointers.data(), 2, out64.pointers.data(), 2, 256);
      });
    };
    ASSERT_EQ(plugin->setProcessing(false), kResultOk); // restarts the stream
    ASSERT_TRUE(blockReturned);
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(plugin->largestBlock.load(), 0) << "the block ran";
    for (int c = 0; c < 2; ++c)
      for (int32 i = 0; i < 256; ++i) {
        if (sampleSize == kSample32) {
          ASSERT_EQ(out32.data[size_t(c)][size_t(i)], 0.0f) << c << ":" << i;
        } else {
          ASSERT_EQ(out64.data[size_t(c)][size_t(i)], 0.0) << c << ":" << i;
        }
      }
    plugin->setActive(false);
    plugin->terminate();
  }
}

// A block stuck inside the plug-in on an audio thread of the host's until
// released; the host gives up on it and ends the thread.
struct TStuckBlock {
  Held<tessivo_test::TWatchedTessivo>* plugin = nullptr;
  std::atomic<bool> stuck{false};
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~TStuckBlock() { CloseHandle(never); }

  static DWORD WINAPI Run(void* context) {
    auto& s = *static_cast<TStuckBlock*>(context);
    Signal<float> in = Ramp<float>(2, 256), out(2, 256);
    for (;;) ProcessBlock(**s.plugin, in.pointers.data(), 2, out.pointers.data(), 2, 256);
  }
};

// A host ends an audio thread that got stuck inside a block, ends
// processing, sets up anew and starts processing on a new thread: every one
// of those calls returns, the new thread's blocks sound exactly as a fresh
// instance's at the new set-up, and the instance switches off and goes.
TEST(SetupWhileProcessing, AnAudioThreadEndedInsideABlockLeavesNothingHeld) {
  auto* stuck = new TStuckBlock; // left to the thread when a call below never returns
  Held<tessivo_test::TWatchedTessivo> plugin(new tessivo_test::TWatchedTessivo());
  stuck->plugin = &plugin;
  Start(*plugin, kStartRate, kStartBlock);
  Shift(*plugin);
  HANDLE first = nullptr;
  plugin->insideBlock = [stuck, &first] {
    if (!first || GetCurrentThreadId() != GetThreadId(first)) return;
    stuck->stuck.store(true);
    WaitForSingleObject(stuck->never, INFINITE);
  };
  first = CreateThread(nullptr, 0, &TStuckBlock::Run, stuck, 0, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(plugkit::test::WaitUntil("the block to get stuck", [&] { return stuck->stuck.load(); }));
  ASSERT_TRUE(TerminateThread(first, 1));
  ASSERT_EQ(WaitForSingleObject(first, plugkit::test::kWaitLimitMs), WAIT_OBJECT_0);
  CloseHandle(first);
  first = nullptr;

  tresult results[3] = {kResultFalse, kResultFalse, kResultFalse};
  ASSERT_TRUE(plugkit::test::WaitUntilReturned("the host's end of processing and new set-up", [&] {
    results[0] = plugin->setProcessing(false);
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    results[1] = plugin->setupProcessing(setup);
    results[2] = plugin->setProcessing(true);
  }));
  for (tresult result : results) EXPECT_EQ(result, kResultOk);
  std::vector<float> heard;
  ASSERT_TRUE(plugkit::test::WaitUntilReturned("the new audio thread's blocks",
                                               [&] { heard = Render(*plugin, 30, 256); }));
  EXPECT_EQ(heard, FreshRender(48000.0, 256, 30, 256));
  EXPECT_TRUE(plugkit::test::WaitUntilReturned("the switch-off", [&] {
    plugin->setProcessing(false);
    plugin->setActive(false);
    plugin->terminate();
  }));
  delete stuck;
}

} // namespace
} // namespace vst3test
