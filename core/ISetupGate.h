#pragma once
// ISetupGate: who may touch a processor's stream state (sample rate, block
// size, scratch buffers, channel connections and what the product keeps for
// the stream) at a given moment: the thread running a block, or one set-up
// call between blocks. Nobody ever waits for it.
//
// - A block asks for the gate at its start (TryEnterBlock) and gives it back
//   at its end (LeaveBlock). A block that does not get it touches nothing of
//   the stream state, and its binding leaves silence.
// - A set-up call asks for it (TryHold) to apply its change at once, and gives
//   it back (Release). A set-up call that does not get it leaves its change to
//   the holder, which applies it before giving the gate back (see
//   IProcessor::ChangeStream). So a host that holds a lock of its own around a
//   set-up call, while its audio thread waits for that lock inside a block,
//   never deadlocks.
// - A set-up call made on a thread that is inside a block of this gate (a host
//   answering one of the block's own calls with a set-up call) does not get
//   the gate: its change is applied when that block ends.
// - A block started on a thread that is already inside a block of this gate
//   (a host answering one of the block's calls by processing again) is
//   refused; the outer block goes on undisturbed.
// - A thread that ends inside a block (a host ending an audio thread that got
//   stuck) never gives the gate back. Whoever asks for it next and finds a
//   block of another thread marked as running asks the system whether that
//   thread still exists, and takes the gate over when it has ended. A block of
//   a thread that got the ended thread's number takes it over too. Asking the
//   system is the one call a block may make here, and only then: a host that
//   processes one block at a time never has a block meet another thread's.
//
// Whatever a holder wrote, the next holder sees. TryEnterBlock and LeaveBlock
// neither wait, lock nor allocate; TryHold and Release neither wait nor lock.

#include <atomic>
#include <cstdint>

namespace plugkit {

class ISetupGate {
public:
  ISetupGate() = default;
  ISetupGate(const ISetupGate&) = delete;
  ISetupGate& operator=(const ISetupGate&) = delete;

  // Audio thread, at the start of a block: true when the block may run, and
  // then LeaveBlock must follow on the same thread. frame is the address of
  // an object on the stack that lives for the whole block (the block's scope
  // object); it tells an outer block of this thread from a new one.
  bool TryEnterBlock(const void* frame);
  void LeaveBlock();

  // Set-up side, any thread: true when no block runs and no other set-up
  // call holds the gate; then Release must follow on the same thread.
  bool TryHold();
  void Release();

private:
  // 0: nobody; kSetupHolder: a set-up call; otherwise the id of the thread
  // whose block holds the gate (thread ids are multiples of 4, never 1).
  static constexpr uint32_t kIdle = 0;
  static constexpr uint32_t kSetupHolder = 1;
  // Whether the block whose frame was recorded runs on this thread, in a
  // frame outside here (the caller's own frame).
  bool BlockRunsAround(const void* here) const;

  std::atomic<uint32_t> mHolder{kIdle};
  // The frame the holding block passed in; read only by that block's thread.
  std::atomic<uintptr_t> mBlockFrame{0};
};

} // namespace plugkit
