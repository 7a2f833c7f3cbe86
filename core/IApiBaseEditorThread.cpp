// IApiBase: the editor's thread. An open editor is opened, closed and
// touched only on the thread that opened it; a close that comes from another
// thread is handed to it and waited for.

#include "core/IApiBase.h"

#include <utility>

#include "core/ThreadLife.h"
#include "graphics/ICanvas.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plugkit {

void* IApiBase::AttachEditor(void* parentWindow) {
  // The open editor stays where it is; only its own thread opens it again.
  if (EditorOpenOnAnotherThread()) return nullptr;
  // What an ended thread left of its editor goes before a new one opens.
  if (mEditorShown.load(std::memory_order_acquire) && !OnUserInterfaceThread()) DetachEditor();
  // So do closes left for an editor's thread that never ran them (it stopped
  // pumping, then ended or closed that editor itself): they were asked for
  // the editor open then, and a later tick must not take them for this one.
  RunEditorThreadWork();
  AdoptUserInterfaceThread();
  // Shown from here on, so that a close from another thread comes here.
  mEditorShown.store(true, std::memory_order_release);
  void* view = IPluginBase::AttachEditor(parentWindow);
  mEditorWindow.store(view, std::memory_order_release);
  mEditorShown.store(EditorGraphics() != nullptr, std::memory_order_release);
  return view;
}

void IApiBase::DetachEditor() {
  if (EditorOpenOnAnotherThread()) {
    RunOnEditorThread([this] { DetachEditor(); });
    return;
  }
  IPluginBase::DetachEditor();
  if (EditorGraphics() != nullptr) return;
  mEditorWindow.store(nullptr, std::memory_order_release);
  mEditorShown.store(false, std::memory_order_release);
}

void* IApiBase::OtherEditorThread() const {
  if (!mEditorShown.load(std::memory_order_acquire) || OnUserInterfaceThread()) return nullptr;
  HANDLE copy = nullptr;
  // The handle changes only under this lock (TakeCallingThread).
  ISectionGuard guard(StateLock());
  if (mUserInterfaceThreadHandle)
    DuplicateHandle(GetCurrentProcess(), static_cast<HANDLE>(mUserInterfaceThreadHandle), GetCurrentProcess(),
                    &copy, SYNCHRONIZE, FALSE, 0);
  return copy;
}

bool IApiBase::EditorOpenOnAnotherThread() const {
  HANDLE thread = static_cast<HANDLE>(OtherEditorThread());
  const bool runs = ThreadRuns(thread);
  if (thread) CloseHandle(thread);
  return runs;
}

bool IApiBase::RunOnEditorThread(std::function<void()> work) {
  HANDLE thread = static_cast<HANDLE>(OtherEditorThread());
  if (!ThreadRuns(thread)) {
    // No editor elsewhere, or its thread has ended and its windows with it:
    // nothing of it runs anywhere else now.
    if (thread) CloseHandle(thread);
    work();
    return true;
  }
  HoldForEditorCall();  // let go of by whoever runs the work
  const std::shared_ptr<IEditorThreadWork::IPiece> piece = mEditorWork.Leave(std::move(work));
  mEditorWorkTask.Mark();
  void* window = mEditorWindow.load(std::memory_order_acquire);
  // From here on nothing of this object is touched: once the work has run,
  // the editor's thread may have let go of the last hold.
  const IEditorThreadWork::EWaited waited =
      IEditorThreadWork::Wait(*piece, thread, window, kEditorThreadWorkMessage, kEditorThreadWaitMs);
  // Run here, its thread having ended: the hold is this call's to let go of.
  if (waited == IEditorThreadWork::EWaited::kRanHere) ReleaseEditorHold();
  CloseHandle(thread);
  // The editor's thread may still be returning through the module's code
  // once this call has returned to its host.
  PinModuleForProcess();
  return waited != IEditorThreadWork::EWaited::kNotRun;
}

void IApiBase::RunEditorThreadWork() {
  // Last: the last hold may delete the object.
  for (int32_t ran = mEditorWork.RunAll(); ran > 0; --ran) ReleaseEditorHold();
}

} // namespace plugkit
