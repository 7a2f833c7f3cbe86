#pragma once
// IEditorThreadWork: work that other threads leave for the thread an open
// editor belongs to, and their bounded wait for it. IApiBase keeps one: a
// close of the editor asked for on another thread is done on the editor's
// thread (IApiBase, "The editor's thread").
//
// - Leave (any thread) lists a piece of work and answers it, for Wait.
// - RunAll runs every piece listed so far, in the order left: on the
//   editor's thread, when its window gets the wake-up message or at its tick,
//   or on any thread once the editor's thread has ended. Whoever takes a
//   piece first runs it; it runs once.
// - Wait (the thread that left the piece) waits, at most limitMs, until the
//   piece has run. It wakes the editor's thread with a message sent to the
//   editor's window, when there is one (a thread takes sent messages in
//   whatever message loop it runs, a modal one too); without a window the
//   editor's tick takes the piece. Meanwhile it takes the messages other
//   threads send to its own thread, which the editor's thread may be waiting
//   for. When the editor's thread ends first, Wait runs the piece itself. A
//   piece not run in time stays listed for when the editor's thread pumps
//   again. Wait touches nothing but the piece, so the list, and whatever owns
//   it, may go as soon as the piece has run.
//
// Threads: as above, never the audio thread. The list has a lock of its own,
// held only while it changes, never while work runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ISectionLock.h"

namespace plugkit {

class IEditorThreadWork {
public:
  // One piece of work left (defined with the functions).
  class IPiece;
  // Where a Wait saw its piece run.
  enum class EWaited {
    kRanThere,  // on the editor's thread (or by another thread's RunAll)
    kRanHere,   // by Wait itself, the editor's thread having ended
    kNotRun,    // not within the limit; it stays listed
  };

  IEditorThreadWork() = default;
  IEditorThreadWork(const IEditorThreadWork&) = delete;
  IEditorThreadWork& operator=(const IEditorThreadWork&) = delete;

  // Lists work; the answer is for Wait.
  std::shared_ptr<IPiece> Leave(std::function<void()> work);
  // Runs every piece listed; answers how many this call ran.
  int32_t RunAll();
  // thread: a handle of the editor's thread with SYNCHRONIZE access; window:
  // the editor's window, or null; wakeMessage: the message whose answer
  // there is RunAll.
  static EWaited Wait(IPiece& piece, void* thread, void* window, uint32_t wakeMessage, uint32_t limitMs);

private:
  ISectionLock mLock;
  std::vector<std::shared_ptr<IPiece>> mPieces;  // under the lock
};

} // namespace plugkit
