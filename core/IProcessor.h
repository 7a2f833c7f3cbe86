#pragma once
// IProcessor: the audio side of the plug-in object, the second base of the
// product class beside the plug-in base. It turns the channel-input/output
// text of the configuration record into layouts, keeps one IChannelSlot per
// possible input and output channel, and runs the block processor
// (ProcessAudio) on double-precision buffers, whatever precision the host
// speaks.
//
// Set-up and blocks. A host changes the stream (sample rate, block size,
// switching, channel arrangements) through set-up calls, which the bindings
// turn into ChangeStream, and each of its process calls runs inside an
// IBlockScope. Nothing else changes what a block uses: the operations that
// do are private here, and the stream hooks (OnStreamReset, OnActiveChange)
// are called only by the processor. ChangeStream never waits for a block:
// with no block running it applies the change at once, on the calling
// thread; otherwise the running block applies it, whole, when it ends, so a
// host's set-up call returns even while its audio thread waits, inside a
// block, for something that call holds. How a change travels and who frees
// what is in core/IStreamSetup.h; a thread that ends inside a block leaves
// nothing held (core/ISetupGate.h). Outside a binding (a test, a benchmark)
// one thread may drive both sides directly, changes then applied at once.
// The block operations (BindChannelBuffers, ReplaceBlock, AccumulateBlock,
// ProcessFloatBlock, ProcessDoubleBlock, SetChannelsConnected) and the hooks
// they reach (ProcessAudio, OnMidiIn, OnSysExIn) run on the host's audio
// thread, inside a scope: they never allocate, lock or throw.
//
// Blocks longer than the block size. The scratch buffers hold BlockSize()
// frames, the size the host announced. A host that then hands over a longer
// block is served in sub-blocks of at most BlockSize() frames: ProcessAudio
// is called once per sub-block with consecutive parts of the host buffers, so
// it never sees more than BlockSize() frames and nothing is written past a
// scratch buffer. With a block size of 0 ProcessAudio is not called at all
// and the output is silence (replacing calls zero the host outputs,
// accumulating calls add nothing).
//
// How a binding drives a block:
// - single precision, one call: ProcessFloatBlock(inputs, n, outputs, m,
//   frames, Replace or Accumulate) binds, processes and writes back;
// - single precision, in steps (when the binding does other work between
//   binding and processing): BindChannelBuffers(Input, ...) and
//   BindChannelBuffers(Output, ...), then ReplaceBlock(frames) or
//   AccumulateBlock(frames). Calling ProcessAudio and CopyDoublesToFloats by
//   hand instead is only safe for blocks of at most BlockSize() frames;
// - double precision: ProcessDoubleBlock(inputs, n, outputs, m, frames)
//   processes in place on the host's buffers through the channel-pointer
//   arrays, in sub-blocks as above.
// Host buffers are consumed in order by the connected slots only (an
// unconnected slot takes none). A null host buffer, or a connected slot left
// without one, is silence on input and is skipped on output. Host buffers are
// borrowed for the one block and forgotten once it has run.
//
// The bypass flag is the one value both threads write: the binding sets it
// from the host's user-interface thread while processing is off and from the
// audio thread at the start of each block, and ProcessAudio reads it. It is
// atomic so that each side sees the other's last write; it is read once per
// block and guards no other data, so relaxed ordering is enough.

#include <atomic>
#include <cstdint>

#include "core/IChannelLayout.h"
#include "core/IChannelSlot.h"
#include "core/IHeapBlock.h"
#include "core/IMidiShortMessage.h"
#include "core/IPluginDescriptor.h"
#include "core/IPointerArray.h"
#include "core/IPortDirection.h"
#include "core/IStreamChange.h"
#include "core/IStreamSetup.h"
#include "core/ISysExView.h"
#include "core/ITransportState.h"

namespace plugkit {

// How a processed single-precision block reaches the host's output buffers.
enum class EBlockWrite { Replace, Accumulate };

class IProcessor : private IStreamSetup::ITarget {
public:
  // Scratch buffers never hold more frames than this; a larger announced
  // block size is taken as this one, and longer host blocks run in sub-blocks.
  static constexpr int32_t kMaxBlockSize = 65536;

  // Copies kind, MIDI switches and latency from the record, parses its
  // channel-input/output text and creates the channel slots (unconnected,
  // without scratch until a change sets a block size).
  explicit IProcessor(const IPluginDescriptor& descriptor);
  virtual ~IProcessor();
  IProcessor(const IProcessor&) = delete;
  IProcessor& operator=(const IProcessor&) = delete;

  // --- Hooks, in the order the bindings and products rely on ---------------

  // The block processor. inputs and outputs hold one buffer per input and
  // output slot (ChannelCount), each of at least frames samples, frames never
  // above BlockSize() when called from the block operations. The default
  // copies input i to output i and zeroes outputs without an input.
  virtual void ProcessAudio(double** inputs, double** outputs, int32_t frames);
  // A MIDI message for this block; the default passes it on to the host.
  virtual void OnMidiIn(const IMidiShortMessage& message);
  // A SysEx message for this block; the bytes live only during the call.
  virtual void OnSysExIn(const ISysExView& view);

private:
  // The stream hooks keep their places among the hooks but are private: the
  // processor alone calls them, where a change is applied (above), never
  // beside a block and on whichever thread applies it: the audio thread
  // between two blocks, or a set-up call's thread under the set-up path's own
  // lock. So a hook neither allocates, waits nor calls the host. Products
  // override them; the bindings reach them only through ChangeStream.
  // The stream restarts (new sample rate or block size, switch-off).
  virtual void OnStreamReset();
  virtual void OnActiveChange(bool active);

public:
  // Sends one message to the host; implemented by each binding.
  virtual bool SendMidiToHost(const IMidiShortMessage& message) = 0;
  // Sends count messages in order, every one of them even after a failure;
  // true when all were sent (also for count 0). A null list with a positive
  // count sends nothing and fails.
  virtual bool SendMidiListToHost(const IMidiShortMessage* messages, int32_t count);
  // The base cannot send SysEx: false.
  virtual bool SendSysExToHost(const ISysExView& view);
  // Stores the latency in frames; bindings override it to tell the host first.
  virtual void ChangeLatency(int32_t frames);

  // --- Configuration and per-block state ----------------------------------

  int32_t PluginKind() const { return mPluginKind; }
  bool TakesMidiInput() const { return mMidiIn; }
  bool SendsMidiOutput() const { return mMidiOut; }
  bool IsMpe() const { return mMpe; }
  int32_t Latency() const { return mLatency; }
  // Frames the output rings on after the input stops (0: none). Hosts read it
  // to know how long to keep processing past the end of a region. The
  // product sets it from its set-up calls (its stream reset); any thread may
  // read it, since hosts ask from whichever thread they like.
  int32_t TailSize() const { return mTailSize.load(std::memory_order_relaxed); }
  void SetTailSize(int32_t frames) { mTailSize.store(frames > 0 ? frames : 0, std::memory_order_relaxed); }

  // The sample rate and block size the blocks run with: the last ones
  // applied. Read them from a block or a stream hook, or once the stream is
  // quiet (no set-up call or block in progress).
  double SampleRate() const { return mSetup.Applied().sampleRate; }
  int32_t BlockSize() const { return mSetup.Applied().blockSize; }

  bool IsRenderingOffline() const { return mRenderingOffline; }
  void SetRenderingOffline(bool offline) { mRenderingOffline = offline; }
  bool IsBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }

  const ITransportState& Transport() const { return mTransport; }
  void SetTransport(const ITransportState& transport) { mTransport = transport; }

  // --- Set-up (any thread) ---------------------------------------------------

  // A host's set-up call (see above): false, with nothing changed, when a
  // field of change is out of its range (core/IStreamChange.h) or the
  // scratch for a larger block size could not be made. Otherwise true: the
  // change is applied at once, or by the running block when it ends. Applying
  // it sets the sample rate; for a new block size resizes every slot's
  // scratch and zeroes it (the same size changes nothing, not even the
  // scratch contents); connects the channels; calls OnActiveChange; and last
  // OnStreamReset. Never waits for a block.
  bool ChangeStream(const IStreamChange& change);

  // --- Blocks (audio thread) ---------------------------------------------------

  // Every host process call runs inside one scope, from its start to its
  // end. The scope takes the set-up gate (core/ISetupGate.h) and applies the
  // changes set-up calls published; when Runs() is false the block must touch
  // nothing of the processor's stream state (a set-up call is applying a
  // change, or the host started this block inside another one on the same
  // thread), and its binding leaves silence. At its end the scope applies
  // what set-up calls published meanwhile, before it gives the gate back.
  // Neither waits, locks nor allocates (see ISetupGate for the one system
  // query a block makes after a thread ended inside a block).
  class IBlockScope {
  public:
    explicit IBlockScope(IProcessor& processor);
    ~IBlockScope();
    IBlockScope(const IBlockScope&) = delete;
    IBlockScope& operator=(const IBlockScope&) = delete;
    bool Runs() const { return mRuns; }

  private:
    IProcessor& mProcessor;
    const bool mRuns;
  };

  // --- Layouts --------------------------------------------------------------

  int32_t LayoutCount() const { return mLayouts.Count(); }
  const IChannelLayout* Layout(int32_t index) const { return mLayouts.Get(index); }
  const IChannelLimits& Limits() const { return mLimits; }
  // True when some layout's input buses add up to inputs and, unless outputs
  // is -1, its output buses to outputs.
  bool LegalIO(int32_t inputs, int32_t outputs) const;

  // --- Channels ---------------------------------------------------------------

  int32_t ChannelCount(IPortDirection direction) const;
  // The slot at index, or null when out of range.
  IChannelSlot* Channel(IPortDirection direction, int32_t index) const;
  // The array that ProcessAudio receives for the direction (ChannelCount
  // entries), or null without channels.
  double** ChannelPointers(IPortDirection direction) const;
  bool IsChannelConnected(IPortDirection direction, int32_t index) const;

  // --- Block operations (audio thread, inside a scope) ---------------------

  // Binds count host buffers (single precision, frames samples each) to the
  // direction's connected slots, in order; the buffers are remembered for
  // the block. Inputs: the first min(frames, BlockSize()) frames are
  // converted into the slots' scratch at once. Outputs: the slots' entries
  // point at their scratch. A null buffer array counts as no buffers.
  void BindChannelBuffers(IPortDirection direction, int32_t count, float* const* hostBuffers, int32_t frames);
  // Runs the bound block: ProcessAudio in sub-blocks, then the scratch
  // outputs replace (ReplaceBlock) or are added to (AccumulateBlock) the
  // bound host outputs. frames is cut to the frames that were bound.
  void ReplaceBlock(int32_t frames);
  void AccumulateBlock(int32_t frames);
  // Bind both directions and run, in one call.
  void ProcessFloatBlock(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                         int32_t frames, EBlockWrite write);
  // Double-precision hosts: ProcessAudio works directly on the host's buffers
  // (the channel pointers point into them), in sub-blocks of at most
  // BlockSize() frames. Channels without a host buffer use their scratch.
  void ProcessDoubleBlock(double* const* inputs, int32_t inputCount, double* const* outputs, int32_t outputCount,
                          int32_t frames);

protected:
  // Parses the channel-input/output text into the layouts and limits; the
  // number of configurations read. Called once, by the constructor.
  int32_t ReadChannelLayouts(const char* text);

  // Inside a block, for a binding whose host says per block which channels it
  // provides: sets the connected flag of the slots [first, first + count)
  // that exist. A slot that becomes unconnected points at its own scratch,
  // zeroed so that it reads as silence. Set-up calls connect channels through
  // ChangeStream instead.
  void SetChannelsConnected(IPortDirection direction, int32_t first, int32_t count, bool connected);

private:
  // The set-up path's side here (core/IStreamSetup.h): makes the blocks use
  // the settings and scratch of a change.
  void ApplySettings(const IStreamSetup::ISettings& from, const IStreamSetup::ISettings& to,
                     const IStreamSetup::IScratch* scratch, bool moved) override;
  int32_t ScratchChannels() const override;
  IPointerArray<IChannelSlot>& Slots(IPortDirection direction);
  const IPointerArray<IChannelSlot>& Slots(IPortDirection direction) const;
  void CreateSlots(IPortDirection direction, int32_t count);
  void PointEntriesAtScratch();
  void StageInputs(int32_t offset, int32_t frames);
  void WriteOutputs(int32_t offset, int32_t frames, EBlockWrite write);
  void SilenceBoundOutputs(int32_t frames);
  void RunBoundBlock(int32_t frames, EBlockWrite write);
  void ForgetHostBuffers();
  void MapDoubleBuffers(IPortDirection direction, double* const* buffers, int32_t count, int32_t offset,
                        int32_t frames);

  int32_t mPluginKind = 0;
  bool mMidiIn = false;
  bool mMidiOut = false;
  bool mMpe = false;
  int32_t mLatency = 0;
  std::atomic<int32_t> mTailSize{0};
  bool mRenderingOffline = false;
  std::atomic<bool> mBypassed{false};
  IPointerArray<IChannelLayout> mLayouts;
  IChannelLimits mLimits;
  IHeapBlock mChannelPointers[kPortDirectionCount];
  IPointerArray<IChannelSlot> mSlots[kPortDirectionCount];
  ITransportState mTransport;
  IStreamSetup mSetup{*this, kMaxBlockSize};
  // Frames covered by the host buffers bound per direction since the last
  // block ran (-1: none bound), and how many input frames sit converted in
  // the scratch already.
  int32_t mBoundFrames[kPortDirectionCount] = {-1, -1};
  int32_t mStagedFrames = 0;
};

// dst[j] = float(src[j]) for j < count; nothing for count <= 0 or null buffers.
void CopyDoublesToFloats(float* dst, const double* src, int32_t count);
// samples[j] = 0.0 for j < count; nothing for count <= 0 or a null buffer.
void ZeroDoubles(double* samples, int32_t count);

// Zeroes frames samples of each of the count host channels (a block that may
// not run leaves silence); null arrays and channels are skipped.
void ZeroHostChannels(float* const* channels, int32_t count, int32_t frames);
void ZeroHostChannels(double* const* channels, int32_t count, int32_t frames);

} // namespace plugkit
