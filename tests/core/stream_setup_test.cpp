// The set-up path through the processor base: a change made while a block
// runs waits for the end of that block and then arrives whole, and no block
// ever sees part of one.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/IProcessor.h"
#include "tests/support/wait.h"

using namespace plugkit;

namespace {

constexpr IPortDirection kIn = IPortDirection::Input;
constexpr IPortDirection kOut = IPortDirection::Output;

IPluginDescriptor Stereo() {
  IPluginDescriptor d;
  d.channelIO = "2-2";
  return d;
}

// Counts the stream hooks, and what blocks see: part of a change (a rate
// that does not belong to the block size, by the rule the test's changes
// keep), or a change beside them.
class TWatchedProcessor : public IProcessor {
public:
  TWatchedProcessor() : IProcessor(Stereo()) {}

  bool SendMidiToHost(const IMidiShortMessage&) override { return true; }
  void ProcessAudio(double** inputs, double** outputs, int32_t frames) override {
    inBlock.store(true);
    if (inHook.load()) overlaps.fetch_add(1);
    if (frames > BlockSize() || SampleRate() != 1000.0 * BlockSize()) halfChanges.fetch_add(1);
    // Every frame of the scratch is written: a scratch shorter than the
    // block size would show as a crash or as a neighbour overwritten.
    IProcessor::ProcessAudio(inputs, outputs, frames);
    inBlock.store(false);
  }

  std::atomic<int32_t> resets{0}, activations{0};
  std::atomic<bool> lastActive{false};
  std::atomic<int64_t> overlaps{0}, halfChanges{0};
  std::atomic<bool> inBlock{false}, inHook{false};

private:
  void OnStreamReset() override {
    Hook();
    resets.fetch_add(1);
  }
  void OnActiveChange(bool active) override {
    Hook();
    activations.fetch_add(1);
    lastActive.store(active);
  }
  void Hook() {
    inHook.store(true);
    if (inBlock.load()) overlaps.fetch_add(1);
    inHook.store(false);
  }
};

IStreamChange RateAndBlockSize(int32_t blockSize) {
  IStreamChange change;
  change.sampleRate = 1000.0 * blockSize;
  change.blockSize = blockSize;
  change.resetStream = true;
  return change;
}

// Changes made while a block runs, on another thread and on the block's own
// (a host answering one of the block's calls), return at once and leave the
// block as it began; the block applies them, all of them, when it ends.
TEST(StreamSetup, ChangesMadeWhileABlockRunsReachItsEndWhole) {
  TWatchedProcessor p;
  IStreamChange start = RateAndBlockSize(64);
  start.connectedInputs = 2;
  ASSERT_TRUE(p.ChangeStream(start));
  ASSERT_EQ(p.resets.load(), 1);
  ASSERT_TRUE(p.IsChannelConnected(kIn, 1));
  ASSERT_FALSE(p.IsChannelConnected(kOut, 1));
  double* scratch = p.Channel(kOut, 0)->Scratch();
  {
    IProcessor::IBlockScope block(p);
    ASSERT_TRUE(block.Runs());
    bool taken = false;
    std::thread host([&] {
      IStreamChange change = RateAndBlockSize(4096);
      change.active = true;
      change.connectedInputs = 1;
      change.connectedOutputs = 99; // all there are
      taken = p.ChangeStream(change);
    });
    ASSERT_TRUE(plugkit::test::WaitUntil("the host's set-up call", [&] { return taken; }));
    host.join();
    IStreamChange fromInside = RateAndBlockSize(32);
    ASSERT_TRUE(p.ChangeStream(fromInside));

    EXPECT_EQ(p.BlockSize(), 64);
    EXPECT_EQ(p.SampleRate(), 64000.0);
    EXPECT_EQ(p.Channel(kOut, 0)->Scratch(), scratch);
    EXPECT_EQ(p.resets.load(), 1);
    EXPECT_EQ(p.activations.load(), 0);
    EXPECT_TRUE(p.IsChannelConnected(kIn, 1));
  }
  EXPECT_EQ(p.BlockSize(), 32);
  EXPECT_EQ(p.SampleRate(), 32000.0);
  EXPECT_EQ(p.resets.load(), 2) << "one restart for the changes that waited";
  EXPECT_EQ(p.activations.load(), 1);
  EXPECT_TRUE(p.lastActive.load());
  EXPECT_TRUE(p.IsChannelConnected(kIn, 0));
  EXPECT_FALSE(p.IsChannelConnected(kIn, 1));
  EXPECT_TRUE(p.IsChannelConnected(kOut, 1));
  EXPECT_NE(p.Channel(kOut, 0)->Scratch(), nullptr);

  // With no block running, a change is applied before the call returns.
  ASSERT_TRUE(p.ChangeStream(RateAndBlockSize(512)));
  EXPECT_EQ(p.BlockSize(), 512);
  EXPECT_EQ(p.resets.load(), 3);
}

// An audio thread runs blocks back to back while two host threads change the
// rate and the block size together (every change keeps rate = 1000 x block
// size) and switch the processor on and off: no block ever sees a rate that
// belongs to another block size, more frames than its block size, or a
// stream hook beside it.
TEST(StreamSetup, NoBlockSeesPartOfAChange) {
  TWatchedProcessor p;
  ASSERT_TRUE(p.ChangeStream(RateAndBlockSize(512)));
  IStreamChange connect;
  connect.connectedInputs = 2;
  connect.connectedOutputs = 2;
  ASSERT_TRUE(p.ChangeStream(connect));

  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0}, refused{0};
  std::thread audio([&] {
    constexpr int32_t kFrames = 3000;
    std::vector<float> buffers[4];
    for (std::vector<float>& b : buffers) b.assign(kFrames, 0.25f);
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    for (uint32_t n = 0; !stop.load(); ++n) {
      IProcessor::IBlockScope block(p);
      if (!block.Runs()) {
        refused.fetch_add(1);
        continue;
      }
      // Mostly short blocks, so that blocks begin and end, and apply
      // changes, as often as they can.
      const int32_t frames = n % 8 == 0 ? kFrames : 1 + int32_t(n % 16);
      p.ProcessFloatBlock(inputs, 2, outputs, 2, frames, EBlockWrite::Replace);
      blocks.fetch_add(1);
    }
  });
  std::atomic<int64_t> changes{0};
  std::vector<std::thread> hosts;
  for (int t = 0; t < 2; ++t) {
    hosts.emplace_back([&, t] {
      const int32_t sizes[] = {16, 4096, 1, 700, 64, 2048, 333};
      for (uint32_t n = 0; !stop.load(); ++n) {
        IStreamChange change = RateAndBlockSize(sizes[(n + uint32_t(t)) % 7]);
        if (n % 3 == 0) change.active = (n / 3) % 2 == 0;
        EXPECT_TRUE(p.ChangeStream(change));
        changes.fetch_add(1);
      }
    });
  }
  EXPECT_TRUE(plugkit::test::WaitUntil("changes that met blocks", [&] {
    return changes.load() > 20000 && blocks.load() > 20000 && refused.load() > 0;
  }));
  stop.store(true);
  for (std::thread& t : hosts) t.join();
  audio.join();
  EXPECT_EQ(p.halfChanges.load(), 0);
  EXPECT_EQ(p.overlaps.load(), 0);
  EXPECT_EQ(p.SampleRate(), 1000.0 * p.BlockSize());
}

} // namespace
