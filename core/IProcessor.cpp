/*
 * Builds the processor's channel slots from the descriptor's layout text, and keeps each slot's
 * entry in a fixed channel-pointer array aimed at the slot's scratch or at a buffer bound for the
 * block. ApplySettings carries a settings change onto the slots: on a new block size it carves the
 * shared scratch into per-slot stretches, then rewires connections and calls the activation and
 * reset hooks when their fields differ. The default hooks pass input to output, send incoming MIDI
 * back to the host and ignore everything else. Small helpers clear and convert sample buffers.
 */
#include "core/IProcessor.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/TraceCall.h"

namespace plugkit {

void ZeroDoubles(double* samples, int32_t count) {
  if (samples && count > 0) std::memset(samples, 0, sizeof(double) * static_cast<size_t>(count));
}

namespace {

template <typename Sample>
void ZeroChannels(Sample* const* channels, int32_t count, int32_t frames) {
  // A null array or no frames clears nothing; null entries inside the array are skipped.
  if (!channels || frames <= 0) return;
  for (int32_t c = 0; c < count; ++c)
    if (channels[c]) std::memset(channels[c], 0, sizeof(Sample) * static_cast<size_t>(frames));
}

} // namespace

void CopyDoublesToFloats(float* dst, const double* src, int32_t count) {
  if (!dst || !src) return;
  // Each sample is narrowed to float; a count of zero or less writes nothing.
  for (int32_t j = 0; j < count; ++j) dst[j] = static_cast<float>(src[j]);
}

void ZeroHostChannels(float* const* channels, int32_t count, int32_t frames) { ZeroChannels(channels, count, frames); }

void ZeroHostChannels(double* const* channels, int32_t count, int32_t frames) {
  ZeroChannels(channels, count, frames);
}

IProcessor::IProcessor(const IPluginDescriptor& descriptor)
  : mPluginKind(descriptor.pluginKind),
    mMidiIn(descriptor.midiIn),
    mMidiOut(descriptor.midiOut),
    mMpe(descriptor.mpe),
    mLatency(descriptor.latency) {
  // Read first: the widest counts it leaves in mLimits size the slots created next.
  ReadChannelLayouts(descriptor.channelIO);
  CreateSlots(IPortDirection::Input, mLimits.inputChannels);
  CreateSlots(IPortDirection::Output, mLimits.outputChannels);
}

IProcessor::~IProcessor() {
  for (IPointerArray<IChannelSlot>& slots : mSlots) slots.DeleteAll();
  mLayouts.DeleteAll();
}

int32_t IProcessor::ReadChannelLayouts(const char* text) { return ParseChannelLayouts(text, mLayouts, mLimits); }

// The pointer array is sized first and never moves afterwards, because every
// slot keeps the address of its own entry in it.
void IProcessor::CreateSlots(IPortDirection direction, int32_t count) {
  IHeapBlock& pointers = mChannelPointers[PortIndex(direction)];
  // Two channels on a 64-bit build take 16 bytes; a failed or short SetSize leaves this direction
  // without slots.
  const int32_t bytes = count * static_cast<int32_t>(sizeof(double*));
  if (count <= 0 || !pointers.SetSize(bytes, false) || pointers.Size() != bytes) return;
  double** entries = pointers.As<double*>();
  IPointerArray<IChannelSlot>& slots = Slots(direction);
  for (int32_t i = 0; i < count; ++i) {
    entries[i] = nullptr;
    IChannelSlot* slot = new (std::nothrow) IChannelSlot;
    if (!slot) continue;
    // Once one slot cannot be made or added, Count lags i, so every later slot is dropped too; a
    // slot that exists always sits at the index of its own entry.
    if (slots.Count() != i || !slots.Add(slot)) {
      delete slot;
      continue;
    }
    slot->entry = &entries[i];
  }
}

IPointerArray<IChannelSlot>& IProcessor::Slots(IPortDirection direction) { return mSlots[PortIndex(direction)]; }

const IPointerArray<IChannelSlot>& IProcessor::Slots(IPortDirection direction) const {
  return mSlots[PortIndex(direction)];
}

// --- Hooks --------------------------------------------------------------------

void IProcessor::ProcessAudio(double** inputs, double** outputs, int32_t frames) {
  // Default pass-through: with 2 inputs and 4 outputs, outputs 0 and 1 get inputs 0 and 1, and
  // outputs 2 and 3 are zeroed.
  if (!outputs || frames <= 0) return;
  const int32_t inputCount = ChannelCount(IPortDirection::Input);
  const int32_t outputCount = ChannelCount(IPortDirection::Output);
  const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
  for (int32_t i = 0; i < outputCount; ++i) {
    double* out = outputs[i];
    if (!out) continue;
    const double* in = inputs && i < inputCount ? inputs[i] : nullptr;
    // The same buffer already holds the input; memmove still handles buffers that only partly
    // overlap.
    if (in == out) continue;
    if (in) std::memmove(out, in, bytes);
    else std::memset(out, 0, bytes);
  }
}

void IProcessor::OnMidiIn(const IMidiShortMessage& message) { SendMidiToHost(message); }

void IProcessor::OnSysExIn(const ISysExView&) {}

void IProcessor::OnStreamReset() {}

void IProcessor::OnActiveChange(bool) {}

bool IProcessor::SendMidiListToHost(const IMidiShortMessage* messages, int32_t count) {
  if (count <= 0) return true;
  if (!messages) return false;
  bool allSent = true;
  // The send comes before the && so a failure does not skip the remaining messages; the answer is
  // false if any one failed.
  for (int32_t i = 0; i < count; ++i) allSent = SendMidiToHost(messages[i]) && allSent;
  return allSent;
}

bool IProcessor::SendSysExToHost(const ISysExView&) { return false; }

void IProcessor::ChangeLatency(int32_t frames) { mLatency = frames; }

// --- Set-up and blocks ----------------------------------------------------------

bool IProcessor::ChangeStream(const IStreamChange& change) { return mSetup.Change(change); }

IProcessor::IBlockScope::IBlockScope(IProcessor& processor)
  : mProcessor(processor), mRuns(processor.mSetup.EnterBlock(this)) {}

IProcessor::IBlockScope::~IBlockScope() {
  if (mRuns) mProcessor.mSetup.LeaveBlock();
}

int32_t IProcessor::ScratchChannels() const {
  return ChannelCount(IPortDirection::Input) + ChannelCount(IPortDirection::Output);
}

void IProcessor::ApplySettings(const IStreamSetup::ISettings& from, const IStreamSetup::ISettings& to,
                               const IStreamSetup::IScratch* scratch, bool moved) {
  if (moved || to.blockSize != from.blockSize) {
    // A new size starts from silence; the same size keeps what the scratch
    // holds.
    int32_t i = 0;
    for (IPointerArray<IChannelSlot>& slots : mSlots)
      for (IChannelSlot* slot : slots) {
        // Slots take consecutive stretches of capacity samples in the order of mSlots: with
        // capacity 512, the third slot overall starts at sample 1024.
        slot->scratch = scratch && scratch->samples && to.blockSize > 0
                            ? scratch->samples + static_cast<size_t>(i) * static_cast<size_t>(scratch->capacity)
                            : nullptr;
        ZeroDoubles(slot->scratch, to.blockSize);
        ++i;
      }
    // Buffers bound for the old size are dropped, and every entry points at its freshly zeroed
    // scratch until the next block binds.
    ForgetHostBuffers();
    PointEntriesAtScratch();
  }
  for (IPortDirection direction : {IPortDirection::Input, IPortDirection::Output}) {
    const int32_t d = PortIndex(direction);
    // When the field differs, the first connected[d] channels are marked connected and the rest
    // not: with 4 channels and connected[d] of 2, channels 0 and 1 connect and 2 and 3 disconnect.
    if (to.connections[d] == from.connections[d]) continue;
    SetChannelsConnected(direction, 0, to.connected[d], true);
    SetChannelsConnected(direction, to.connected[d], ChannelCount(direction) - to.connected[d], false);
  }
  // The hooks run only when the matching field differs between from and to.
  if (to.activations != from.activations) OnActiveChange(to.active);
  if (to.resets != from.resets) OnStreamReset();
}

bool IProcessor::LegalIO(int32_t inputs, int32_t outputs) const {
  bool legal = false;
  for (const IChannelLayout* layout : mLayouts) {
    if (layout->ChannelTotal(IPortDirection::Input) != inputs) continue;
    // An outputs value of -1 matches any output count.
    if (outputs != -1 && layout->ChannelTotal(IPortDirection::Output) != outputs) continue;
    legal = true;
    break;
  }
  TraceCall("plugkit::IProcessor::LegalIO", __LINE__, "%d:%d:%s", inputs, outputs, legal ? "legal" : "illegal");
  return legal;
}

// --- Channels -------------------------------------------------------------------

int32_t IProcessor::ChannelCount(IPortDirection direction) const { return Slots(direction).Count(); }

IChannelSlot* IProcessor::Channel(IPortDirection direction, int32_t index) const {
  return Slots(direction).Get(index);
}

double** IProcessor::ChannelPointers(IPortDirection direction) const {
  // Null when the direction has no channels.
  return ChannelCount(direction) > 0 ? mChannelPointers[PortIndex(direction)].As<double*>() : nullptr;
}

bool IProcessor::IsChannelConnected(IPortDirection direction, int32_t index) const {
  const IChannelSlot* slot = Channel(direction, index);
  return slot && slot->connected;
}

void IProcessor::SetChannelsConnected(IPortDirection direction, int32_t first, int32_t count, bool connected) {
  if (count <= 0) return;
  const int32_t total = ChannelCount(direction);
  // Computed in 64 bits so that first + count cannot overflow; a negative first starts at 0.
  const int64_t stop = static_cast<int64_t>(first) + count;
  for (int32_t i = first < 0 ? 0 : first; i < total && i < stop; ++i) {
    IChannelSlot* slot = Channel(direction, i);
    if (slot->connected && !connected) {
      // A scratch that last held a connected channel's audio would otherwise
      // keep playing it back.
      ZeroDoubles(slot->Scratch(), BlockSize());
      *slot->entry = slot->Scratch();
    }
    slot->connected = connected;
  }
}

void IProcessor::PointEntriesAtScratch() {
  // Each entry is aimed at its slot's scratch, which is null while the block size is 0.
  for (IPointerArray<IChannelSlot>& slots : mSlots)
    for (IChannelSlot* slot : slots) *slot->entry = slot->Scratch();
}

} // namespace plugkit
