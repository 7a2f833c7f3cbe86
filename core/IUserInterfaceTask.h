#pragma once
// IUserInterfaceTask: work that belongs to the plug-in's user-interface thread
// (the editor's controls, the host calls a host takes only there) and that
// any thread may ask for: done on the user-interface thread at once, marked
// for the editor tick anywhere else. The base keeps two (the editor's values
// after a dropped update, and the work other threads left for the editor's
// thread), the VST 3 binding one (the host's preset notice) and the product
// one (the strip's title).
//
// A task is a member of the plug-in object and lists itself with the
// object's IApiBase when it is constructed.
//
// - Request (any thread): on the user-interface thread
//   (IApiBase::OnUserInterfaceThread) the work runs at once, inside a scope
//   holding the plug-in and the open editor (ICanvas::ICallScope), since the
//   work may call the host and the host may release the plug-in or close the
//   editor there; on any other thread it only marks the task.
// - Mark (any thread, the audio thread too): marks the task, one atomic
//   store; never allocates, locks, waits or throws.
// - The editor tick (IApiBase::OnEditorTimer, user-interface thread, inside
//   such a scope) runs every marked task once, in the order they were
//   constructed. However many marks came, one run follows.
//
// Order: a run clears the mark first and only then reads the values it
// shows or sends. A mark set while it reads (another thread changed those
// values meanwhile) therefore stays for the next tick, which runs again and
// reads them anew; cleared after the read, that mark would be lost and the
// editor or the host would keep the old values for good.
//
// The work answers false when it cannot be done now (a lock another thread
// holds, the user-interface thread moved while it waited): the task is then
// marked again for the next tick. It is told how it runs: for a Request, the
// caller's own call, it may wait for a lock that other threads hold only for
// short, host-free work (the state lock), so that what the caller asked for is
// done when it returns; from the tick it never waits, since a host thread may
// hold such a lock across ticks and the tick has other work to go on with.
//
// Threads: the work runs on the user-interface thread only. Tasks are
// constructed and destroyed with the plug-in object, which no tick overlaps:
// ticks come through the constructing thread's message loop, and the editor
// timer is stopped before the object's members go.

#include <atomic>
#include <functional>

namespace plugkit {

class IApiBase;

class IUserInterfaceTask {
public:
  // How a run came: the caller's Request, or the tick.
  enum class ERun { Requested, Ticked };
  // True when done; false to be run again at the next tick.
  using IWork = std::function<bool(ERun)>;

  IUserInterfaceTask(IApiBase& owner, IWork work);
  ~IUserInterfaceTask();
  IUserInterfaceTask(const IUserInterfaceTask&) = delete;
  IUserInterfaceTask& operator=(const IUserInterfaceTask&) = delete;

  // Now on the user-interface thread, else at the next tick (see above).
  void Request();
  // At the next tick, from any thread.
  void Mark() { mMarked.store(true, std::memory_order_release); }

private:
  friend class IApiBase;

  // The tick's run: the work, when marked.
  void RunIfMarked();
  // Clears the mark, then runs the work; marks again when it answers false.
  void Run(ERun how);

  IApiBase& mOwner;
  IWork mWork;
  std::atomic<bool> mMarked{false};
  IUserInterfaceTask* mNext = nullptr;  // the owner's list
};

} // namespace plugkit
