#include "core/IStreamSetup.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace plugkit {

namespace {

IStreamSetup::IScratch* MakeScratch(int32_t channels, int32_t capacity) {
  auto* scratch = new (std::nothrow) IStreamSetup::IScratch;
  if (!scratch) return nullptr;
  scratch->capacity = capacity;
  const int64_t samples = static_cast<int64_t>(channels) * capacity;
  if (samples > 0) {
    if (static_cast<uint64_t>(samples) > SIZE_MAX / sizeof(double)) {
      delete scratch;
      return nullptr;
    }
    scratch->samples = new (std::nothrow) double[static_cast<size_t>(samples)]();
    if (!scratch->samples) {
      delete scratch;
      return nullptr;
    }
  }
  return scratch;
}

} // namespace

IStreamSetup::IStreamSetup(ITarget& target, int32_t maxBlockSize) : mTarget(target), mMaxBlockSize(maxBlockSize) {}

IStreamSetup::~IStreamSetup() { delete mScratchInUse; }

bool IStreamSetup::Change(const IStreamChange& change) {
  if (change.sampleRate && !(std::isfinite(*change.sampleRate) && *change.sampleRate > 0.0)) return false;
  if (change.blockSize && *change.blockSize <= 0) return false;
  const int32_t blockSize =
      change.blockSize ? (*change.blockSize > mMaxBlockSize ? mMaxBlockSize : *change.blockSize) : 0;

  ISectionGuard guard(mLock);
  if (blockSize > mNewestCapacity) {
    IScratch* fresh = MakeScratch(mTarget.ScratchChannels(), blockSize);
    if (!fresh) return false;
    mScratch.Collect();
    mScratch.Offer(fresh);
    mNewestCapacity = blockSize;
  }
  Publish(change, blockSize);
  // No block runs: applied here and now. Otherwise the block that runs
  // applies it when it ends. A stream hook that made a change of its own
  // while this one was applied leaves it to the next round.
  while (HasUnapplied() && mGate.TryHold()) {
    const bool applied = Apply();
    mGate.Release();
    if (!applied) break;
  }
  return true;
}

void IStreamSetup::Publish(const IStreamChange& change, int32_t blockSize) {
  IPublished& p = mPublished;
  const uint32_t version = p.version.load(std::memory_order_relaxed);
  p.version.store(version + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  if (change.sampleRate) p.sampleRate.store(*change.sampleRate, std::memory_order_relaxed);
  if (change.blockSize) p.blockSize.store(blockSize, std::memory_order_relaxed);
  const std::optional<int32_t> connected[kPortDirectionCount] = {change.connectedInputs, change.connectedOutputs};
  for (int32_t d = 0; d < kPortDirectionCount; ++d) {
    if (!connected[d]) continue;
    p.connected[d].store(*connected[d] > 0 ? *connected[d] : 0, std::memory_order_relaxed);
    p.connections[d].store(p.connections[d].load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  if (change.active) {
    p.active.store(*change.active, std::memory_order_relaxed);
    p.activations.store(p.activations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  if (change.resetStream) p.resets.store(p.resets.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  // Sequentially consistent, like the gate's operations: a set-up call that
  // then finds a block holding the gate has published before that block,
  // which leaves the gate after, looks for changes.
  p.version.store(version + 2);
}

bool IStreamSetup::ReadPublished(ISettings& s) const {
  const IPublished& p = mPublished;
  const uint32_t version = p.version.load(std::memory_order_acquire);
  if (version & 1) return false;
  s.version = version;
  s.sampleRate = p.sampleRate.load(std::memory_order_relaxed);
  s.blockSize = p.blockSize.load(std::memory_order_relaxed);
  for (int32_t d = 0; d < kPortDirectionCount; ++d) {
    s.connected[d] = p.connected[d].load(std::memory_order_relaxed);
    s.connections[d] = p.connections[d].load(std::memory_order_relaxed);
  }
  s.active = p.active.load(std::memory_order_relaxed);
  s.activations = p.activations.load(std::memory_order_relaxed);
  s.resets = p.resets.load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  return p.version.load(std::memory_order_relaxed) == version;
}

bool IStreamSetup::HasUnapplied() const {
  const uint32_t version = mPublished.version.load();
  return !(version & 1) && version != mAppliedVersion.load();
}

bool IStreamSetup::Apply() {
  ISettings wanted;
  if (!ReadPublished(wanted)) return false;
  if (wanted.version == mApplied.version) return true;
  IScratch* const before = mScratchInUse;
  if (wanted.blockSize > (before ? before->capacity : 0)) {
    // The newest scratch is in use or offered, and covers every block size
    // published: Change offers a larger one before it publishes a size it
    // does not cover. So here it is offered.
    IScratch* fresh = mScratch.TakeUp();
    if (!fresh) return false;
    mScratchInUse = fresh;
  }
  const ISettings from = mApplied;
  mApplied = wanted;
  mTarget.ApplySettings(from, wanted, mScratchInUse, mScratchInUse != before);
  // Nothing points into the old scratch any more.
  if (mScratchInUse != before) mScratch.GiveBack(before);
  mAppliedVersion.store(wanted.version);
  return true;
}

bool IStreamSetup::EnterBlock(const void* frame) {
  if (!mGate.TryEnterBlock(frame)) return false;
  Apply();
  return true;
}

void IStreamSetup::LeaveBlock() {
  Apply();
  mGate.LeaveBlock();
  // A set-up call that published after the Apply above, and found the gate
  // still held, left its change to this block: taken up again for it. A
  // set-up call still writing finds the gate free and applies its own.
  int32_t frame = 0; // on the stack, as the gate needs it (see TryEnterBlock)
  while (HasUnapplied() && mGate.TryEnterBlock(&frame)) {
    const bool applied = Apply();
    mGate.LeaveBlock();
    if (!applied) break;
  }
}

} // namespace plugkit
