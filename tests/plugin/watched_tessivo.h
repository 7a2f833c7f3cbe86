#pragma once
// Tessivo, watched by the set-up tests. It counts:
// - overlaps: stream resets that ran while a block was inside ProcessAudio,
//   and blocks that ran while a reset was under way;
// - halfChanges: blocks during which the sample rate, the block size, the
//   line length or the scratch they write changed, or that were handed more
//   frames than the block size: what a block sees when a set-up change
//   reaches it other than whole and between blocks;
// and it keeps the largest number of frames one ProcessAudio call was
// handed since the last Forget(). insideBlock, when set, runs inside every
// ProcessAudio call (on the audio thread), before the engine; insideReset
// inside every stream reset, where a change is being applied.
// Built on whichever binding the test program's Tessivo has (constructed
// with the host callback for VST 2.4, without for VST 3).

#include <atomic>
#include <cstdint>
#include <functional>

#include "plugin/Tessivo.h"

namespace tessivo_test {

class TWatchedTessivo : public Tessivo {
public:
  template <typename... Args>
  explicit TWatchedTessivo(Args... args) : Tessivo(args...) {}

  void ProcessAudio(double** inputs, double** outputs, int32_t frames) override {
    mInBlock.store(true);
    if (mInReset.load()) overlaps.fetch_add(1);
    const int32_t blockSize = BlockSize();
    const double rate = SampleRate();
    const int32_t length = LineLength;
    const plugkit::IChannelSlot* slot = Channel(plugkit::IPortDirection::Output, 0);
    double* scratch = slot->Scratch();
    if (frames > blockSize) halfChanges.fetch_add(1);
    if (insideBlock) insideBlock();
    Tessivo::ProcessAudio(inputs, outputs, frames);
    if (BlockSize() != blockSize || SampleRate() != rate || LineLength != length || slot->Scratch() != scratch)
      halfChanges.fetch_add(1);
    if (frames > largestBlock.load()) largestBlock.store(frames);
    mInBlock.store(false);
  }

  void Forget() { largestBlock.store(0); }

  std::atomic<int64_t> overlaps{0};
  std::atomic<int64_t> halfChanges{0};
  std::atomic<int32_t> largestBlock{0};
  std::function<void()> insideBlock;
  std::function<void()> insideReset;

protected:
  void OnStreamReset() override {
    mInReset.store(true);
    if (mInBlock.load()) overlaps.fetch_add(1);
    if (insideReset) insideReset();
    Tessivo::OnStreamReset();
    mInReset.store(false);
  }

private:
  std::atomic<bool> mInBlock{false};
  std::atomic<bool> mInReset{false};
};

} // namespace tessivo_test
