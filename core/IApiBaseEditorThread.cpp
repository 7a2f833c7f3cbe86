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

namespace {

bool ThreadRuns(HANDLE thread) { return thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }

} // namespace

// One piece of work left for the editor's thread. Whoever takes it first
// runs it: the editor's thread, or the thread that left it once the
// editor's thread has ended.
struct IApiBase::IEditorThreadWork {
  explicit IEditorThreadWork(std::function<void()> work)
      : Work(std::move(work)), Done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~IEditorThreadWork() {
    if (Done) CloseHandle(Done);
  }
  IEditorThreadWork(const IEditorThreadWork&) = delete;
  IEditorThreadWork& operator=(const IEditorThreadWork&) = delete;

  // True when this call ran the work.
  bool RunOnce() {
    if (Taken.exchange(true, std::memory_order_acq_rel)) return false;
    Work();
    Work = nullptr;
    if (Done) SetEvent(Done);
    return true;
  }
  bool IsDone() const { return Done && WaitForSingleObject(Done, 0) == WAIT_OBJECT_0; }

  std::function<void()> Work;
  HANDLE Done;
  std::atomic<bool> Taken{false};
};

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
  auto request = std::make_shared<IEditorThreadWork>(std::move(work));
  HoldForEditorCall();  // let go of by whoever runs the work
  {
    ISectionGuard guard(mEditorWorkLock);
    mEditorWork.push_back(request);
  }
  mEditorWorkTask.Mark();
  // From here on nothing of this object is touched: once the work has run,
  // the editor's thread may have let go of the last hold.
  const ULONGLONG start = GetTickCount64();
  if (HWND window = static_cast<HWND>(mEditorWindow.load(std::memory_order_acquire))) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, kEditorThreadWorkMessage, 0, 0, SMTO_NORMAL, kEditorThreadWaitMs, &answer);
  }
  // Without a window (or with one gone meanwhile) the tick takes it. The
  // editor's thread may need this one meanwhile: messages sent to it are
  // taken while it waits.
  HANDLE waits[2] = {request->Done, thread};
  while (!request->IsDone()) {
    const ULONGLONG spent = GetTickCount64() - start;
    if (spent >= kEditorThreadWaitMs) break;
    const DWORD woken =
        MsgWaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(kEditorThreadWaitMs - spent), QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0 + 1) {
      // The thread ended before it took the work: it is this one's now.
      if (request->RunOnce()) ReleaseEditorHold();
      break;
    }
    if (woken == WAIT_OBJECT_0 + 2) {
      MSG message;
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } else if (woken != WAIT_OBJECT_0) {
      break;
    }
  }
  CloseHandle(thread);
  // The editor's thread may still be returning through the module's code
  // once this call has returned to its host.
  PinModuleForProcess();
  return request->IsDone();
}

void IApiBase::RunEditorThreadWork() {
  std::vector<std::shared_ptr<IEditorThreadWork>> work;
  {
    ISectionGuard guard(mEditorWorkLock);
    work.swap(mEditorWork);
  }
  int32_t ran = 0;
  for (const std::shared_ptr<IEditorThreadWork>& request : work) ran += request->RunOnce() ? 1 : 0;
  // Last: the last hold may delete the object.
  for (; ran > 0; --ran) ReleaseEditorHold();
}

} // namespace plugkit
