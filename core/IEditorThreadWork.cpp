/*
 * Each piece pairs its work with a manual-reset Win32 event and an atomic taken flag, so the
 * editor's thread, a RunAll on another thread and Wait itself may all reach for it while exactly
 * one runs it. Pieces are shared between the list and the waiter, so a piece that RunAll has
 * already removed from the list stays alive while Wait still reads it.
 */
#include "core/IEditorThreadWork.h"

#include <atomic>
#include <utility>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plugkit {

class IEditorThreadWork::IPiece {
public:
  // Manual-reset and created unsignalled: once set it stays set, so every later IsDone and every
  // wait on it sees the piece as run.
  explicit IPiece(std::function<void()> work)
      : mWork(std::move(work)), mDone(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~IPiece() {
    if (mDone) CloseHandle(mDone);
  }
  IPiece(const IPiece&) = delete;
  IPiece& operator=(const IPiece&) = delete;

  // True when this call ran the work.
  bool RunOnce() {
    // Only the first caller gets false back from the exchange and runs the work; every later
    // caller returns without touching mWork.
    if (mTaken.exchange(true, std::memory_order_acq_rel)) return false;
    mWork();
    // Dropping the function releases whatever it captured before any waiter is woken.
    mWork = nullptr;
    if (mDone) SetEvent(mDone);
    return true;
  }
  bool IsDone() const { return mDone && WaitForSingleObject(mDone, 0) == WAIT_OBJECT_0; }
  HANDLE DoneEvent() const { return mDone; }

private:
  std::function<void()> mWork;
  HANDLE mDone;
  std::atomic<bool> mTaken{false};
};

std::shared_ptr<IEditorThreadWork::IPiece> IEditorThreadWork::Leave(std::function<void()> work) {
  auto piece = std::make_shared<IPiece>(std::move(work));
  ISectionGuard guard(mLock);
  mPieces.push_back(piece);
  return piece;
}

int32_t IEditorThreadWork::RunAll() {
  std::vector<std::shared_ptr<IPiece>> pieces;
  {
    ISectionGuard guard(mLock);
    // Run outside the lock: work left while these run lands in the emptied list for the next
    // RunAll.
    pieces.swap(mPieces);
  }
  int32_t ran = 0;
  for (const std::shared_ptr<IPiece>& piece : pieces) ran += piece->RunOnce() ? 1 : 0;
  return ran;
}

IEditorThreadWork::EWaited IEditorThreadWork::Wait(IPiece& piece, void* thread, void* window, uint32_t wakeMessage,
                                                   uint32_t limitMs) {
  const ULONGLONG start = GetTickCount64();
  if (window) {
    DWORD_PTR answer = 0;
    // Blocks until the window's thread has handled the message or limitMs passes; that time counts
    // against the same limit through start.
    SendMessageTimeoutA(static_cast<HWND>(window), wakeMessage, 0, 0, SMTO_NORMAL, limitMs, &answer);
  }
  // Without a window (or with one gone meanwhile) the tick takes it.
  HANDLE waits[2] = {piece.DoneEvent(), static_cast<HANDLE>(thread)};
  while (!piece.IsDone()) {
    const ULONGLONG spent = GetTickCount64() - start;
    if (spent >= limitMs) break;
    // Index 0 is the piece's event and 1 is the thread ending; WAIT_OBJECT_0 + 2 means a message
    // was sent to this thread.
    const DWORD woken = MsgWaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(limitMs - spent), QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0 + 1) {
      // The thread ended before it took the piece: it is this one's now.
      if (piece.RunOnce()) return EWaited::kRanHere;
      break;
    }
    if (woken == WAIT_OBJECT_0 + 2) {
      MSG message;
      // With PM_QS_SENDMESSAGE the peek handles pending sent messages and leaves posted ones
      // queued.
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } else if (woken != WAIT_OBJECT_0) {
      // A timeout or a failed wait ends the loop.
      break;
    }
  }
  return piece.IsDone() ? EWaited::kRanThere : EWaited::kNotRun;
}

} // namespace plugkit
