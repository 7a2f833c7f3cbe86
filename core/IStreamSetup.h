#pragma once
// IStreamSetup: a processor's set-up path. It takes the changes of a host's
// set-up calls (core/IStreamChange.h) and has them applied whole, between
// two blocks, so that no block ever runs with part of a change, no set-up
// call ever waits for a block, and the audio thread never waits, locks or
// allocates for one.
//
// How a change travels:
// - Change (set-up side, any thread) checks it, makes the scratch memory a
//   larger block size needs and offers it (core/IHandover.h), then publishes
//   the settings the stream should have. Set-up calls take turns under a
//   short lock of their own; none of them waits for a block.
// - Whoever holds the set-up gate (core/ISetupGate.h) applies what was
//   published: the set-up call itself when no block runs, else the block
//   that runs, when it ends (a block also applies, when it starts, what it
//   finds unapplied). A block that ends finds every change published while
//   it ran, before its thread leaves. Applying
//   takes up the offered scratch when the new block size needs it, hands the
//   settings before and after to the processor (ITarget), which changes what
//   its blocks use, and then gives the old scratch back; it is freed by the
//   next set-up call that offers memory, or by the destructor.
// - Published settings are read without a lock: set-up calls write them
//   under a sequence count, odd while a write is under way, and a reader
//   that meets a write, or sees the count move, applies nothing this time;
//   the writer then finds the gate free, or the block that holds it applies
//   the change when it leaves.
//
// Threads: Change on any thread, also on the audio thread inside a block
// (the change then waits for the end of that block; a larger block size's
// scratch is made there, on the thread the host chose); EnterBlock and
// LeaveBlock on the audio thread, pairwise; Applied() and the target's
// calls belong to the holder of the gate. The destructor frees all scratch;
// no block may run then.

#include <atomic>
#include <cstdint>

#include "core/IHandover.h"
#include "core/IPortDirection.h"
#include "core/ISectionLock.h"
#include "core/ISetupGate.h"
#include "core/IStreamChange.h"

namespace plugkit {

class IStreamSetup {
public:
  // The settings a stream runs with, as set-up calls left them.
  struct ISettings {
    uint32_t version = 0;
    double sampleRate = 44100.0;
    int32_t blockSize = 0; // 0 until a change sets one
    // The first connected[d] channels of direction d are connected (0 or
    // more; beyond the channels there are, all); the count of changes asked
    // for tells a new one from the last.
    int32_t connected[kPortDirectionCount] = {0, 0};
    uint32_t connections[kPortDirectionCount] = {0, 0};
    bool active = false;
    uint32_t activations = 0; // changes of active asked for
    uint32_t resets = 0;      // stream restarts asked for
  };

  // Scratch for slots channels at one capacity (frames per channel), zeroed.
  struct IScratch {
    ~IScratch() { delete[] samples; }
    int32_t capacity = 0;
    double* samples = nullptr; // channel i at samples + i * capacity
    IScratch* nextGivenBack = nullptr;
  };

  // The processor, which changes what its blocks use. ApplySettings runs for
  // the holder of the gate, with no block beside it: from are the settings
  // applied last, to the new ones (already Applied()); scratch is the memory
  // in use, and moved tells whether it is another than for from.
  // ScratchChannels: how many channels the scratch holds (fixed).
  class ITarget {
  public:
    virtual void ApplySettings(const ISettings& from, const ISettings& to, const IScratch* scratch,
                               bool moved) = 0;
    virtual int32_t ScratchChannels() const = 0;

  protected:
    ~ITarget() = default;
  };

  // maxBlockSize: the largest block size taken (a larger one counts as it).
  IStreamSetup(ITarget& target, int32_t maxBlockSize);
  ~IStreamSetup();
  IStreamSetup(const IStreamSetup&) = delete;
  IStreamSetup& operator=(const IStreamSetup&) = delete;

  // Set-up side: false, with nothing changed, for a field out of its range
  // or when the scratch for a larger block size could not be made; else
  // true, the change applied or left to the running block.
  bool Change(const IStreamChange& change);

  // Audio thread: a block's start, with the address of its scope object (see
  // ISetupGate::TryEnterBlock); true when the block may run, having applied
  // what was published. Then LeaveBlock follows: it applies what was
  // published meanwhile and gives the gate back.
  bool EnterBlock(const void* frame);
  void LeaveBlock();

  // The settings applied last: for the holder of the gate, or once nothing
  // runs.
  const ISettings& Applied() const { return mApplied; }

private:
  struct IPublished {
    std::atomic<uint32_t> version{0};
    std::atomic<double> sampleRate{44100.0};
    std::atomic<int32_t> blockSize{0};
    std::atomic<int32_t> connected[kPortDirectionCount] = {{0}, {0}};
    std::atomic<uint32_t> connections[kPortDirectionCount] = {{0}, {0}};
    std::atomic<bool> active{false};
    std::atomic<uint32_t> activations{0};
    std::atomic<uint32_t> resets{0};
  };

  void Publish(const IStreamChange& change, int32_t blockSize);
  // False while a set-up call writes, or when one wrote meanwhile.
  bool ReadPublished(ISettings& settings) const;
  // Whether settings were published whole that are not applied yet.
  bool HasUnapplied() const;
  // Holder of the gate only. False when nothing could be applied although
  // something unapplied was published (a write under way).
  bool Apply();

  ITarget& mTarget;
  const int32_t mMaxBlockSize;
  ISetupGate mGate;
  // Set-up side: calls take turns under the lock; the capacity of the newest
  // scratch offered or in use.
  ISectionLock mLock;
  int32_t mNewestCapacity = 0;
  IPublished mPublished;
  // Holder of the gate; the version is also read by a block that has left.
  ISettings mApplied;
  std::atomic<uint32_t> mAppliedVersion{0};
  IScratch* mScratchInUse = nullptr;
  IHandover<IScratch> mScratch;
};

} // namespace plugkit
