/*
 * Gives a bypassed processor a per-channel delay line of a reported length. Prepare builds a
 * zeroed ring on the user-interface thread and offers it through mRings. BeginBlock, on the audio
 * thread, takes it up, gives the old ring back for a later Collect to free, and carries out a
 * pending clear. Feed only stores input; Pass swaps each stored sample for the incoming one, so
 * output lags input by exactly the ring's length.
 */
#include "api/vst3/ILatencyDelay.h"

#include <cstring>
#include <new>

namespace plugkit {

ILatencyDelay::~ILatencyDelay() { delete mActive; }

bool ILatencyDelay::Prepare(int32_t channels, int32_t frames) {
  // A non-positive count on either side makes a zero-length ring, which Pass declines.
  if (channels <= 0 || frames <= 0) channels = frames = 0;
  const int64_t count = static_cast<int64_t>(channels) * frames;
  // E.g. 3 channels x 100,000,000 frames is 3e8, above 2^28 (268,435,456): refused before any
  // allocation, and the ring in use stays.
  if (count > kMaxSamples) return false;
  IRing* ring = new (std::nothrow) IRing;
  if (!ring) return false;
  if (count > 0) {
    ring->samples = new (std::nothrow) double[static_cast<size_t>(count)];
    if (!ring->samples) {
      delete ring;
      return false;
    }
    std::memset(ring->samples, 0, sizeof(double) * static_cast<size_t>(count));
  }
  ring->channels = channels;
  ring->length = frames;
  // Freeing what the audio thread gave back earlier keeps every delete on this thread.
  mRings.Collect();
  mRings.Offer(ring);
  return true;
}

void ILatencyDelay::Collect() { mRings.Collect(); }

void ILatencyDelay::BeginBlock() {
  if (IRing* fresh = mRings.TakeUp()) {
    mRings.GiveBack(mActive);
    mActive = fresh;
  }
  IRing* ring = mActive;
  // The flag is consumed even when there is no ring to clear.
  if (mClearRequested.exchange(false, std::memory_order_acq_rel) && ring && ring->samples) {
    std::memset(ring->samples, 0,
                sizeof(double) * static_cast<size_t>(ring->channels) * static_cast<size_t>(ring->length));
    ring->write = 0;
  }
}

int32_t ILatencyDelay::ActiveLength() const { return mActive ? mActive->length : 0; }

template <typename Sample>
void ILatencyDelay::Feed(Sample* const* inputs, int32_t inputCount, int32_t frames) {
  IRing* ring = mActive;
  if (!ring || ring->length <= 0 || frames <= 0) return;
  const int32_t length = ring->length;
  // Only the last `length` frames of a long block stay in the ring.
  const int32_t skip = frames > length ? frames - length : 0;
  // E.g. length 4, write 1, frames 6: skip 2, start 3, frames 2..5 land at 3, 0, 1, 2, and write
  // becomes 7 % 4 = 3, the oldest frame.
  const int32_t start = static_cast<int32_t>((static_cast<int64_t>(ring->write) + skip) % length);
  for (int32_t c = 0; c < ring->channels; ++c) {
    const Sample* in = inputs && c < inputCount ? inputs[c] : nullptr;
    double* line = ring->samples + static_cast<size_t>(c) * static_cast<size_t>(length);
    int32_t w = start;
    for (int32_t i = skip; i < frames; ++i) {
      line[w] = in ? static_cast<double>(in[i]) : 0.0;
      if (++w == length) w = 0;
    }
  }
  ring->write = static_cast<int32_t>((static_cast<int64_t>(ring->write) + frames) % length);
}

template <typename Sample>
bool ILatencyDelay::Pass(Sample* const* inputs, int32_t inputCount, Sample* const* outputs, int32_t outputCount,
                         int32_t frames) {
  IRing* ring = mActive;
  if (!ring || ring->length <= 0) return false;
  // A ring exists, so an empty block still counts as passed.
  if (frames <= 0) return true;
  const int32_t length = ring->length;
  for (int32_t c = 0; c < ring->channels; ++c) {
    const Sample* in = inputs && c < inputCount ? inputs[c] : nullptr;
    Sample* out = outputs && c < outputCount ? outputs[c] : nullptr;
    double* line = ring->samples + static_cast<size_t>(c) * static_cast<size_t>(length);
    int32_t w = ring->write;
    // Each input sample is read before its output sample is written, so a
    // host that processes in place loses nothing.
    for (int32_t i = 0; i < frames; ++i) {
      // This slot was written length frames ago, whether by Feed or by Pass.
      const double delayed = line[w];
      line[w] = in ? static_cast<double>(in[i]) : 0.0;
      if (out) out[i] = static_cast<Sample>(delayed);
      if (++w == length) w = 0;
    }
  }
  for (int32_t c = ring->channels; outputs && c < outputCount; ++c)
    if (outputs[c]) std::memset(outputs[c], 0, sizeof(Sample) * static_cast<size_t>(frames));
  ring->write = static_cast<int32_t>((static_cast<int64_t>(ring->write) + frames) % length);
  return true;
}

// The templates are defined here, so only these two sample types link.
template void ILatencyDelay::Feed<float>(float* const*, int32_t, int32_t);
template void ILatencyDelay::Feed<double>(double* const*, int32_t, int32_t);
template bool ILatencyDelay::Pass<float>(float* const*, int32_t, float* const*, int32_t, int32_t);
template bool ILatencyDelay::Pass<double>(double* const*, int32_t, double* const*, int32_t, int32_t);

} // namespace plugkit
